// Words typed into an HWPX paragraph whose text holds tracked changes and
// inline marks (tabs, line breaks, fixed-width and non-breaking spaces), in
// the program's own window, as a user types them: saved with Ctrl+S, the
// section is the file's own but for the typed word at the caret's place.
// The keys that go to the end of the document stop at the end of the body,
// before the note paragraphs.

#include <QtTest>

#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bxcorpus.h"
#include "bxhwpxfixture.h"
#include "bxwindowtest.h"
#include "package/bxzip.h"

using namespace BxHwpxFixture;
using namespace BxWindowTesting;

namespace {

// The fixture's head part with an insertion and a deletion by one author,
// as Hancom lists them.
QByteArray trackedHeader()
{
    QByteArray header = fixtureHeader(1);
    header.replace("</hh:refList>",
                   "<hh:trackChanges itemCnt=\"2\"><hh:trackChange type=\"Insert\" date=\"2023-02-07T10:21:00Z\" "
                   "authorID=\"0\" hide=\"0\" id=\"1\"/><hh:trackChange type=\"Delete\" "
                   "date=\"2023-02-07T10:21:00Z\" authorID=\"0\" hide=\"0\" id=\"2\"/></hh:trackChanges>"
                   "<hh:trackChangeAuthors itemCnt=\"1\"><hh:trackChangeAuthor name=\"fff\" mark=\"1\" id=\"0\"/>"
                   "</hh:trackChangeAuthors></hh:refList>");
    return header;
}

// The section: "Title" with the section properties, then one paragraph of
// the given text element.
QByteArray sectionWithText(const QByteArray &text)
{
    return fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + text + "</hp:run>", 2));
}

// A section's markup from the second paragraph on (our fixtures' short
// section properties are written out in full on any save), without line
// layouts, which a writer works out anew for a paragraph typed into.
QByteArray bodyOf(const QByteArray &section)
{
    const qsizetype start = section.indexOf("<hp:p id=\"2\"");
    QString body = QString::fromUtf8(section.mid(start < 0 ? section.size() : start));
    static const QRegularExpression lines(QStringLiteral("<hp:linesegarray>.*?</hp:linesegarray>"));
    body.remove(lines);
    return body.toUtf8();
}

// "Title", then "Body", a footnote "Note words" and " ends here" in one
// paragraph.
QByteArray footnoteSection()
{
    return fixtureSection(fixtureParagraph(
        "<hp:run charPrIDRef=\"0\"><hp:t>Body</hp:t><hp:ctrl><hp:footNote number=\"1\" suffixChar=\")\" "
        "instId=\"1\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\">"
        "<hp:p id=\"3\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
        "<hp:run charPrIDRef=\"0\"><hp:t>Note words</hp:t></hp:run></hp:p></hp:subList></hp:footNote></hp:ctrl>"
        "<hp:t> ends here</hp:t></hp:run>",
        2));
}

// The words of a section's markup, the notes' apart: the body's words, and
// the words of each note.
QStringList sectionWords(QByteArray section)
{
    static const QRegularExpression note(QStringLiteral("<hp:footNote\\b.*?</hp:footNote>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = QString::fromUtf8(section);
    QStringList words;
    QString body;
    qsizetype from = 0;
    for (auto it = note.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        body += text.mid(from, m.capturedStart() - from);
        words.append(m.captured().remove(tag));
        from = m.capturedEnd();
    }
    body += text.mid(from);
    words.prepend(body.remove(tag));
    return words;
}

void typeWord(QQuickWindow *window, const QString &word)
{
    for (const QChar ch : word)
        QTest::keyClick(window, ch.toLatin1());
}

} // namespace

class TestHwpxTypedText : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnHome(); }
    void cleanup() { closeWindow(); }
    void typedWordKeepsTheFilesText_data();
    void typedWordKeepsTheFilesText();
    void endOfDocumentIsTheEndOfTheBody_data();
    void endOfDocumentIsTheEndOfTheBody();

private:
    bool saveWithKeys();
};

bool TestHwpxTypedText::saveWithKeys()
{
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    return QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000);
}

void TestHwpxTypedText::typedWordKeepsTheFilesText_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("text");   // the paragraph's text element; else the corpus file's
    QTest::addColumn<int>("right");         // Right presses after Ctrl+Home; -1: Ctrl+End
    QTest::addColumn<QByteArray>("before"); // the markup the word is typed after, as read

    // A deletion, a tab, an insertion, then the line break and indentation
    // of a file laid out by hand, all inside the text element.
    const QByteArray tracked = "<hp:t>Tracked<hp:deleteBegin Id=\"2\" TcId=\"2\"/> gone<hp:deleteEnd Id=\"2\" TcId=\"2\" "
                               "paraend=\"0\"/> <hp:tab width=\"3112\" leader=\"0\" type=\"1\"/><hp:insertBegin "
                               "Id=\"1\" TcId=\"1\"/>added<hp:insertEnd Id=\"1\" TcId=\"1\" paraend=\"0\"/>\n\t\t</hp:t>";
    QTest::newRow("tracked, start") << QString() << tracked << 0 << QByteArray("charPrIDRef=\"0\"><hp:t>");
    QTest::newRow("tracked, mid-word") << QString() << tracked << 3 << QByteArray("<hp:t>Tra");
    QTest::newRow("tracked, end") << QString() << tracked << -1
                                  << QByteArray("<hp:insertEnd Id=\"1\" TcId=\"1\" paraend=\"0\"/>\n\t\t");
    // A line break, a fixed-width space, a non-breaking space and two tabs,
    // the second set as a character of the text.
    const QByteArray marks = "<hp:t>One<hp:lineBreak/>two<hp:fwSpace/>three<hp:nbSpace/>four<hp:tab width=\"4000\" "
                             "leader=\"0\" type=\"1\"/>five\tsix</hp:t>";
    QTest::newRow("marks, start") << QString() << marks << 0 << QByteArray("charPrIDRef=\"0\"><hp:t>");
    QTest::newRow("marks, mid-paragraph") << QString() << marks << 7 << QByteArray("<hp:lineBreak/>two");
    QTest::newRow("marks, end") << QString() << marks << -1 << QByteArray("five\tsix");
    // Hancom's own: a deletion, a tab and an insertion.
    const QString corpus = QStringLiteral("testFile_reader_writer_ChangeTrack.hwpx");
    QTest::newRow("ChangeTrack, start") << corpus << QByteArray() << 0
                                        << QByteArray("<hp:t>");
    QTest::newRow("ChangeTrack, mid-word") << corpus << QByteArray() << 1 << QByteArray("<hp:t>변");
    QTest::newRow("ChangeTrack, end") << corpus << QByteArray() << -1
                                      << QByteArray("<hp:insertEnd Id=\"1\" TcId=\"1\" paraend=\"0\"/>");
}

// The caret put in the paragraph by keys, "Pennix" typed, Ctrl+S: the saved
// section is the one read with "Pennix" right after `before`, every mark,
// tab width and character of white space the file held kept.
void TestHwpxTypedText::typedWordKeepsTheFilesText()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, text);
    QFETCH(int, right);
    QFETCH(QByteArray, before);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("typed.hwpx"));
    if (corpusFile.isEmpty()) {
        QVERIFY(packFixture(path, {sectionWithText(text)}, {}, trackedHeader()));
    } else {
        bool missing = false;
        const bool made = makeSource(path, corpusFile, QByteArray(), &missing);
        if (missing)
            BX_CORPUS_MISSING("no HWPX corpus");
        QVERIFY(made);
    }
    QHash<QString, QByteArray> read;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &read));
    const QByteArray source = read.value(QStringLiteral("Contents/section0.xml"));
    QCOMPARE(source.count(before), 1);

    QVERIFY(open(path));
    if (right < 0) {
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    } else {
        QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
        if (corpusFile.isEmpty())
            QTest::keyClick(m_window, Qt::Key_Down); // past "Title"
        for (int i = 0; i < right; ++i)
            QTest::keyClick(m_window, Qt::Key_Right);
    }
    typeWord(m_window, QStringLiteral("Pennix"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray written = saved.value(QStringLiteral("Contents/section0.xml"));
    QByteArray expected = source;
    expected.insert(expected.indexOf(before) + before.size(), "Pennix");
    // Hancom's own file is compared whole; a fixture from its body paragraph on.
    const QByteArray got = corpusFile.isEmpty() ? bodyOf(written) : written;
    const QByteArray want = corpusFile.isEmpty() ? bodyOf(expected) : expected;
    QVERIFY(!want.isEmpty());
    QVERIFY2(got == want, qPrintable(savedDifference(got, want, 300)));
}

void TestHwpxTypedText::endOfDocumentIsTheEndOfTheBody_data()
{
    QTest::addColumn<int>("right");   // Right presses after Ctrl+Home and Down, before the keys
    QTest::addColumn<int>("key");     // then this key with Ctrl (and Shift when `select`)
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("paste");  // "Title" copied first and pasted instead of typing
    QTest::addColumn<QString>("body"); // the body's words saved

    QTest::newRow("Ctrl+End, typed") << 0 << int(Qt::Key_End) << false << false
                                     << QStringLiteral("TitleBody ends herePennix");
    QTest::newRow("Ctrl+End, pasted") << 0 << int(Qt::Key_End) << false << true
                                      << QStringLiteral("TitleBody ends hereTitle");
    // "Body", the reference and " ends": the rest of the body is replaced.
    QTest::newRow("Ctrl+Shift+End, typed over") << 10 << int(Qt::Key_End) << true << false
                                                << QStringLiteral("TitleBody endsPennix");
    QTest::newRow("Ctrl+Home after Ctrl+End") << 0 << int(Qt::Key_Home) << false << false
                                              << QStringLiteral("PennixTitleBody ends here");
}

// A paragraph with a footnote: the caret sent to the end of the document
// (or the start) by the keys, a word typed or pasted there, Ctrl+S: the word
// stands in the body, the note keeps its own words.
void TestHwpxTypedText::endOfDocumentIsTheEndOfTheBody()
{
    QFETCH(int, right);
    QFETCH(int, key);
    QFETCH(bool, select);
    QFETCH(bool, paste);
    QFETCH(QString, body);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("notes.hwpx"));
    QVERIFY(packFixture(path, {footnoteSection()}));
    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    if (paste) {
        QTest::keyClick(m_window, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(m_window, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(m_window, Qt::Key_Home);
    }
    QTest::keyClick(m_window, Qt::Key_Down);
    for (int i = 0; i < right; ++i)
        QTest::keyClick(m_window, Qt::Key_Right);
    if (key == Qt::Key_Home)
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key(key), select ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    if (paste)
        QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier);
    else
        typeWord(m_window, QStringLiteral("Pennix"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QStringList words = sectionWords(saved.value(QStringLiteral("Contents/section0.xml")));
    QCOMPARE(words, QStringList({body, QStringLiteral("Note words")}));
}

QTEST_MAIN(TestHwpxTypedText)
#include "tst_hwpxtypedtext.moc"
