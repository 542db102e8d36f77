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
// A list paragraph as Pandoc writes it: in a group of its own, its label
// for readers without lists (RTF 1.9.1, \listtext) after its \ls.
const QString kListItem =
    QStringLiteral("{\\pard \\ql \\f0 \\sa0 \\li360 \\fi-360\\ls1\\ilvl0\\tx360 {\\listtext\\tab %1.\\tab} %2\\par}\n");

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
    void labelsAfterAParagraphSetIntoAListMoveOn_data();
    void labelsAfterAParagraphSetIntoAListMoveOn();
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
    // As Word writes a bookmark round words of their own look: the words
    // in a group between its start and its end.
    const QString grouped = QStringLiteral("{\\*\\bkmkstart mark}{\\i marked words}{\\*\\bkmkend mark}");
    QTest::newRow("typed among a bookmark's words in a group")
        << QString() << QString() << QStringLiteral("{\\pard \\f0 ") + grouped + QStringLiteral(" here.\\par}")
        << 7 << 0 << 0 << 0 << QStringLiteral("new ")
        << QStringLiteral("{\\pard \\f0 {\\*\\bkmkstart mark}{\\i marked new words}{\\*\\bkmkend mark} here.\\par}");
    // Words typed right after a bookmark's last word stand after its
    // {\*\bkmkend ...}, in the look of the words before them.
    QTest::newRow("typed right after a bookmark")
        << QString() << QString() << QStringLiteral("{\\pard \\f0 ") + mark + QStringLiteral(" words.\\par}")
        << 6 << 0 << 0 << 0 << QStringLiteral("ly")
        << QStringLiteral("{\\pard \\f0 ") + mark + QStringLiteral("ly words.\\par}");
    QTest::newRow("typed right after a bookmark's words in a group")
        << QString() << QString() << QStringLiteral("{\\pard \\f0 ") + grouped + QStringLiteral(" here.\\par}")
        << 12 << 0 << 0 << 0 << QStringLiteral("new")
        << QStringLiteral("{\\pard \\f0 ") + grouped + QStringLiteral("{\\i new} here.\\par}");
    QTest::newRow("typed at the end, after a bookmark's words in a group")
        << QString() << QString() << QStringLiteral("{\\pard \\f0 Some ") + grouped + QStringLiteral("\\par}")
        << 17 << 0 << 0 << 0 << QStringLiteral("!")
        << QStringLiteral("{\\pard \\f0 Some ") + grouped + QStringLiteral("{\\i !}\\par}");
    QTest::newRow("typed before a bookmark's words in a group")
        << QString() << QString() << QStringLiteral("{\\pard \\f0 ") + grouped + QStringLiteral(" here.\\par}")
        << 0 << 0 << 0 << 0 << QStringLiteral("Now ")
        << QStringLiteral("{\\pard \\f0 {\\i Now }") + grouped + QStringLiteral(" here.\\par}");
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
    QTest::newRow("Backspace right before a picture")
        << QString() << QString() << QStringLiteral("{\\pard \\ql \\f0 Here is a movie ") + picture + QStringLiteral(" icon.\\par}")
        << 16 << 0 << 1 << 0 << QString()
        << QStringLiteral("{\\pard \\ql \\f0 Here is a movie") + picture + QStringLiteral(" icon.\\par}");
    QTest::newRow("Delete right after a picture")
        << QString() << QString() << QStringLiteral("{\\pard \\ql \\f0 Here is a movie ") + picture + QStringLiteral(" icon.\\par}")
        << 17 << 0 << 0 << 1 << QString()
        << QStringLiteral("{\\pard \\ql \\f0 Here is a movie ") + picture + QStringLiteral("icon.\\par}");
    // Files of other programs.
    QTest::newRow("test_writer.rtf picture")
        << QStringLiteral("test_writer.rtf") << QStringLiteral("Here is a movie")
        << QStringLiteral("Here is a movie {\\pict") << 8 << 0 << 0 << 0
        << QStringLiteral("not ") << QStringLiteral("Here is not a movie {\\pict");
    QTest::newRow("test_rtf_bookmark.rtf")
        << QStringLiteral("test_rtf_bookmark.rtf") << QStringLiteral("Bookmark_1")
        << QStringLiteral("{\\*\\bkmkstart bookmark_1}Bookmark_1{\\*\\bkmkend bookmark_1}") << 0 << 0 << 0 << 0
        << QStringLiteral("My ") << QStringLiteral("My {\\*\\bkmkstart bookmark_1}Bookmark_1{\\*\\bkmkend bookmark_1}");
    QTest::newRow("test_rtf_bookmark.rtf, typed after the bookmark")
        << QStringLiteral("test_rtf_bookmark.rtf") << QStringLiteral("Bookmark_1")
        << QStringLiteral("{\\*\\bkmkstart bookmark_1}Bookmark_1{\\*\\bkmkend bookmark_1}") << 10 << 0 << 0 << 0
        << QStringLiteral(" now") << QStringLiteral("{\\*\\bkmkstart bookmark_1}Bookmark_1{\\*\\bkmkend bookmark_1} now");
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

void TestRtfWordsByTheKeys::labelsAfterAParagraphSetIntoAListMoveOn_data()
{
    QTest::addColumn<QString>("corpusFile"); // an RTF file of the corpus, else the fixture
    QTest::addColumn<QString>("line");       // words of the list paragraph Return is pressed in
    QTest::addColumn<int>("at");            // where in its words
    QTest::addColumn<bool>("above");         // the words typed into the new paragraph above it, after Up
    QTest::addColumn<QString>("changed");    // the text that paragraph begins with: all before it is kept
    QTest::addColumn<QString>("kept");       // the text of the list after it, all after which is kept
    QTest::addColumn<QString>("saved");      // that text as the save writes it
    QTest::addColumn<QStringList>("labels"); // the numbers of all the labels saved, in order; none: not looked at
    const QString &item = kListItem;
    const auto opening = [&item](int number, const QString &words) {
        const QString text = item.arg(number).arg(words);
        return text.left(text.indexOf(QLatin1String("\\par}")));
    };
    const QStringList fourLabels{"1", "2", "3", "4"};
    QTest::newRow("fixture, Return in the first")
        << QString() << QStringLiteral("First one") << 6 << false << opening(1, QStringLiteral("First"))
        << item.arg(2).arg(QStringLiteral("Second one")) + item.arg(3).arg(QStringLiteral("Third one"))
        << item.arg(3).arg(QStringLiteral("Second one")) + item.arg(4).arg(QStringLiteral("Third one")) << fourLabels;
    QTest::newRow("fixture, Return in the second")
        << QString() << QStringLiteral("Second one") << 7 << false << opening(2, QStringLiteral("Second"))
        << item.arg(3).arg(QStringLiteral("Third one")) << item.arg(4).arg(QStringLiteral("Third one")) << fourLabels;
    // A new first item: the one that was first, and all after it, count on.
    QTest::newRow("fixture, Return at the start of the first")
        << QString() << QStringLiteral("First one") << 0 << true << opening(1, QStringLiteral("First"))
        << item.arg(1).arg(QStringLiteral("First one")) + item.arg(2).arg(QStringLiteral("Second one"))
               + item.arg(3).arg(QStringLiteral("Third one"))
        << item.arg(2).arg(QStringLiteral("First one")) + item.arg(3).arg(QStringLiteral("Second one"))
               + item.arg(4).arg(QStringLiteral("Third one"))
        << fourLabels;
    QTest::newRow("test_writer.rtf")
        << QStringLiteral("test_writer.rtf") << QStringLiteral("item one") << 5 << false
        << QStringLiteral("{\\pard \\ql \\f0 \\fs24 \\sa0 \\li1080 \\fi-360\\ls1\\ilvl0\\tx360 {\\listtext\\tab 1.\\tab} item")
        << QStringLiteral("{\\pard \\ql \\f0 \\fs24 \\sa0 \\li1080 \\fi-360\\ls1\\ilvl0\\tx360 {\\listtext\\tab 2.\\tab} item two")
        << QStringLiteral("{\\pard \\ql \\f0 \\fs24 \\sa0 \\li1080 \\fi-360\\ls1\\ilvl0\\tx360 {\\listtext\\tab 3.\\tab} item two")
        << QStringList();
}

// Return pressed in the middle of a list paragraph, then words typed: the
// file before that paragraph and the list paragraphs after the new one are
// saved as the file wrote them, but the labels of those for readers without
// lists show the numbers they now take.
void TestRtfWordsByTheKeys::labelsAfterAParagraphSetIntoAListMoveOn()
{
    QFETCH(QString, corpusFile);
    QFETCH(QString, line);
    QFETCH(int, at);
    QFETCH(bool, above);
    QFETCH(QString, changed);
    QFETCH(QString, kept);
    QFETCH(QString, saved);
    QFETCH(QStringList, labels);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("list.rtf"));
    QString source;
    if (corpusFile.isEmpty()) {
        // One list of one level, numbered "1." on (RTF 1.9.1, \levelnfc0).
        const QString tables = QStringLiteral(
            "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
            "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}\n"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n");
        const qsizetype body = kHead.indexOf(QLatin1String("{\\pard"));
        source = kHead.left(body) + tables + kHead.mid(body) + kListItem.arg(1).arg(QStringLiteral("First one"))
                 + kListItem.arg(2).arg(QStringLiteral("Second one")) + kListItem.arg(3).arg(QStringLiteral("Third one"))
                 + kTail;
    } else {
        QFile corpus(QStringLiteral(BX_CORPUS_DIR "/rtf/") + corpusFile);
        if (!corpus.exists())
            BX_CORPUS_MISSING("no RTF corpus");
        QVERIFY(corpus.open(QIODevice::ReadOnly));
        source = QString::fromLatin1(corpus.readAll());
    }
    QCOMPARE(source.count(changed), 1);
    QCOMPARE(source.count(kept), 1);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source.toLatin1());
    }
    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    QTextDocument *doc = m_canvas->textDocument();
    const QTextBlock block = doc->findBlock(doc->find(line).selectionStart());
    QVERIFY(block.isValid());
    for (int i = 0; i < 500 && doc->findBlock(m_canvas->cursorOffset()) != block; ++i)
        QTest::keyClick(m_window, Qt::Key_Down);
    QVERIFY(doc->findBlock(m_canvas->cursorOffset()) == block);
    QTest::keyClick(m_window, Qt::Key_Home);
    for (int i = 0; i < at; ++i)
        QTest::keyClick(m_window, Qt::Key_Right);
    QTest::keyClick(m_window, Qt::Key_Return);
    if (above)
        QTest::keyClick(m_window, Qt::Key_Up);
    for (const QChar ch : QStringLiteral("new "))
        QTest::keyClick(m_window, ch.toLatin1());
    settle(m_window);

    const QString savedPath = temp.filePath(QStringLiteral("saved.rtf"));
    saveAsThroughTheDialog(savedPath);
    if (QTest::currentTestFailed())
        return;
    QFile file(savedPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = withoutInfo(QString::fromLatin1(file.readAll()));
    const QString was = withoutInfo(source);
    // All before the paragraph Return was pressed in stands as written.
    const qsizetype changedAt = was.indexOf(changed);
    QCOMPARE(text.left(changedAt), was.left(changedAt));
    // The list after the new paragraph, and all after it, too, but for the
    // numbers of its labels.
    const qsizetype keptAt = text.indexOf(saved);
    QVERIFY2(keptAt > changedAt, qPrintable(text.mid(changedAt, 600)));
    QCOMPARE(text.mid(keptAt + saved.size()), was.mid(was.indexOf(kept) + kept.size()));
    // Each list paragraph has its label, with the number it now takes.
    if (!labels.isEmpty()) {
        static const QRegularExpression number(QStringLiteral("\\{\\\\listtext[^{}]* (\\d+)\\.\\\\tab\\}"));
        QStringList shown;
        for (QRegularExpressionMatchIterator it = number.globalMatch(text); it.hasNext();)
            shown.append(it.next().captured(1));
        QCOMPARE(shown, labels);
    }
}

QTEST_MAIN(TestRtfWordsByTheKeys)
#include "tst_rtfwordsbythekeys.moc"
