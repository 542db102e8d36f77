// Words of an RTF paragraph changed with the keys in the program's own
// window, as a user does: typed into its middle or at its start, deleted
// with Backspace or Delete, or a selection typed over, beside a bookmark or
// a picture in its line too. Saved as RTF, the file is the file it was with
// only those words changed: the paragraph's controls, braces and groups
// stay as the file wrote them.

#include <QtTest>

#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bxcorpus.h"
#include "bxqmlharness.h"
#include "bxwindowtest.h"
#include "canvas/bxextendedcanvas.h"

using namespace BxQmlHarness;
using namespace BxWindowTesting;

namespace {

const QString kHead = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n"
                                     "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Before.\\par}\n");
const QString kTail = QStringLiteral("\n{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 After.\\par}\n}\n");

// The text without its information group, which a save dates.
QString withoutInfo(QString text)
{
    static const QRegularExpression info(QStringLiteral("\\{\\\\info\\{[^{}]*\\}\\}"));
    return text.remove(info);
}

} // namespace

class TestRtfWordsByTheKeys : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnHome(); }
    void cleanup() { closeWindow(); }
    void changedWordsLeaveTheRestAsWritten_data();
    void changedWordsLeaveTheRestAsWritten();
};

void TestRtfWordsByTheKeys::changedWordsLeaveTheRestAsWritten_data()
{
    QTest::addColumn<QString>("corpusFile"); // an RTF file of the corpus, else the fixture
    QTest::addColumn<QString>("line");       // words of the paragraph changed; none for the fixture's second
    QTest::addColumn<QString>("paragraph");  // the fixture's second paragraph, or the corpus file's text changed
    QTest::addColumn<int>("at");            // the caret's place in its words, moved there with Right
    QTest::addColumn<int>("selected");      // characters then selected with Shift+Right
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<int>("deletes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved"); // that text as the save writes it
    const QString pandoc = QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words of the file.\\par}");
    QTest::newRow("typed in the middle") << QString() << QString() << pandoc << 13 << 0 << 0 << 0 << QStringLiteral("whole ")
                                         << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words of the whole file.\\par}");
    QTest::newRow("Backspace in the middle") << QString() << QString() << pandoc << 9 << 0 << 3 << 0 << QString()
                                             << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words the file.\\par}");
    // As Word writes words: groups of one look, each with its revision
    // number (\insrsid), which the model does not hold.
    const QString word = QStringLiteral(
        "\\pard\\plain \\ltrpar\\ql \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f0\\insrsid1 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
        "\\insrsid2 Words of }{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid3 the file.}\\par ");
    QTest::newRow("Backspace across groups of one look")
        << QString() << QString() << word << 11 << 0 << 4 << 0 << QString()
        << QStringLiteral("\\pard\\plain \\ltrpar\\ql \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f0\\insrsid1 {\\rtlch\\fcs1 \\af0 "
                          "\\ltrch\\fcs0 \\insrsid2 Words o}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid3 e file.}\\par ");
    // RTF 1.9.1: \'e9 is a byte of the 1252 code page (é); \uN a signed
    // 16-bit character with its \uc1 replacement.
    QTest::newRow("a byte typed over") << QString() << QString() << QStringLiteral("{\\pard \\f0 Caf\\'e9 cr\\'e8me.\\par}") << 3 << 1 << 0 << 0
                                       << QStringLiteral("e") << QStringLiteral("{\\pard \\f0 Cafe cr\\'e8me.\\par}");
    QTest::newRow("Delete before a Unicode character")
        << QString() << QString() << QStringLiteral("{\\pard \\f0 \\u-10916?\\u-20992? words.\\par}") << 0 << 0 << 0 << 1 << QString()
        << QStringLiteral("{\\pard \\f0 \\u-20992? words.\\par}");
    // RTF 1.9.1, "Bookmarks": words typed before a bookmark that begins
    // the paragraph stand outside it, before its {\*\bkmkstart ...}.
    const QString mark = QStringLiteral("{\\*\\bkmkstart mark}marked{\\*\\bkmkend mark}");
    QTest::newRow("typed at the start, before a bookmark")
        << QString() << QString() << QStringLiteral("{\\pard \\f0 ") + mark + QStringLiteral(" words.\\par}")
        << 0 << 0 << 0 << 0 << QStringLiteral("Now ")
        << QStringLiteral("{\\pard \\f0 Now ") + mark + QStringLiteral(" words.\\par}");
    // A picture set among the words, {\pict ...} in the paragraph's line.
    const QString picture = QStringLiteral(
        "{\\pict\\pngblip\\picw1\\pich1\\picwgoal400\\pichgoal440 89504e470d0a1a0a0000000d4948445200000001000000010802"
        "000000907753de0000000c49444154789c6360686000000104008170f6c7a50000000049454e44ae426082}");
    QTest::newRow("typed before a picture")
        << QString() << QString() << QStringLiteral("{\\pard \\ql \\f0 Here is a movie ") + picture + QStringLiteral(" icon.\\par}")
        << 8 << 0 << 0 << 0 << QStringLiteral("not ")
        << QStringLiteral("{\\pard \\ql \\f0 Here is not a movie ") + picture + QStringLiteral(" icon.\\par}");
    QTest::newRow("typed right after a picture")
        << QString() << QString() << QStringLiteral("{\\pard \\ql \\f0 Here is a movie ") + picture + QStringLiteral(" icon.\\par}")
        << 17 << 0 << 0 << 0 << QStringLiteral("Pennix")
        << QStringLiteral("{\\pard \\ql \\f0 Here is a movie ") + picture + QStringLiteral("Pennix icon.\\par}");
    QTest::newRow("typed at the start of a line with a picture")
        << QString() << QString() << QStringLiteral("{\\pard \\ql \\f0 Here is a movie ") + picture + QStringLiteral(" icon.\\par}")
        << 0 << 0 << 0 << 0 << QStringLiteral("Now ")
        << QStringLiteral("{\\pard \\ql \\f0 Now Here is a movie ") + picture + QStringLiteral(" icon.\\par}");
    QTest::newRow("Backspace after a picture")
        << QString() << QString() << QStringLiteral("{\\pard \\ql \\f0 Here is a movie ") + picture + QStringLiteral(" icon now.\\par}")
        << 22 << 0 << 4 << 0 << QString()
        << QStringLiteral("{\\pard \\ql \\f0 Here is a movie ") + picture + QStringLiteral("  now.\\par}");
    // Files of other programs.
    QTest::newRow("test_writer.rtf picture")
        << QStringLiteral("test_writer.rtf") << QStringLiteral("Here is a movie")
        << QStringLiteral("Here is a movie {\\pict") << 8 << 0 << 0 << 0
        << QStringLiteral("not ") << QStringLiteral("Here is not a movie {\\pict");
    QTest::newRow("test_rtf_bookmark.rtf")
        << QStringLiteral("test_rtf_bookmark.rtf") << QStringLiteral("Bookmark_1")
        << QStringLiteral("{\\*\\bkmkstart bookmark_1}Bookmark_1{\\*\\bkmkend bookmark_1}") << 0 << 0 << 0 << 0
        << QStringLiteral("My ") << QStringLiteral("My {\\*\\bkmkstart bookmark_1}Bookmark_1{\\*\\bkmkend bookmark_1}");
}

void TestRtfWordsByTheKeys::changedWordsLeaveTheRestAsWritten()
{
    QFETCH(QString, corpusFile);
    QFETCH(QString, line);
    QFETCH(QString, paragraph);
    QFETCH(int, at);
    QFETCH(int, selected);
    QFETCH(int, backspaces);
    QFETCH(int, deletes);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("words.rtf"));
    QString source = kHead + paragraph + kTail;
    if (!corpusFile.isEmpty()) {
        QFile corpus(QStringLiteral(BX_CORPUS_DIR "/rtf/") + corpusFile);
        if (!corpus.exists())
            BX_CORPUS_MISSING("no RTF corpus");
        QVERIFY(corpus.open(QIODevice::ReadOnly));
        source = QString::fromLatin1(corpus.readAll());
        QCOMPARE(source.count(paragraph), 1);
    }
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source.toLatin1());
    }
    QVERIFY(open(path));
    // To the start of the paragraph changed, then along its words.
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    if (line.isEmpty()) {
        QTest::keyClick(m_window, Qt::Key_Down);
    } else {
        QTextDocument *doc = m_canvas->textDocument();
        const QTextBlock block = doc->findBlock(doc->find(line).selectionStart());
        QVERIFY(block.isValid());
        for (int i = 0; i < 500 && doc->findBlock(m_canvas->cursorOffset()) != block; ++i)
            QTest::keyClick(m_window, Qt::Key_Down);
        QVERIFY(doc->findBlock(m_canvas->cursorOffset()) == block);
    }
    QTest::keyClick(m_window, Qt::Key_Home);
    for (int i = 0; i < at; ++i)
        QTest::keyClick(m_window, Qt::Key_Right);
    for (int i = 0; i < selected; ++i)
        QTest::keyClick(m_window, Qt::Key_Right, Qt::ShiftModifier);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(m_window, Qt::Key_Backspace);
    for (int i = 0; i < deletes; ++i)
        QTest::keyClick(m_window, Qt::Key_Delete);
    for (const QChar ch : typed)
        QTest::keyClick(m_window, ch.toLatin1());
    settle(m_window);

    // Saved as RTF under another name, through the real dialog.
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QVERIFY(vm && vm->property("isModified").toBool());
    const QString savedPath = temp.filePath(QStringLiteral("saved.rtf"));
    saveAsThroughTheDialog(savedPath);
    if (QTest::currentTestFailed())
        return;
    QFile file(savedPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    // The file as it was, but for the changed words (and the date).
    QCOMPARE(withoutInfo(text), withoutInfo(QString(source).replace(paragraph, saved)));
}

QTEST_MAIN(TestRtfWordsByTheKeys)
#include "tst_rtfwordsbythekeys.moc"
