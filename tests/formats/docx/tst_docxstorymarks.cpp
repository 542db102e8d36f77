// Word files typed into through the real canvas and saved as DOCX keep the
// marks that stand between the body's blocks (permission ranges) where Word
// put them.

#include "docxeditor.h"
#include "docxtestutil.h"

#include "ui/bxcorpuseditor.h"

#include "bxcorpus.h"
#include "bxpng.h"
#include "doc/bxpagebreak.h"
#include "doc/bxcommentmanager.h"
#include "formats/docx/bxdocxwriter.h"

#include <functional>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QXmlStreamReader>

using namespace DocxTest;
using namespace BxCorpusEditor;
using DocxEditor::Editor;
using DocxEditor::unpack;
using DocxEditor::wml;

using FixtureParts = QList<QPair<QString, QByteArray>>;

namespace {

// Attributes are looked up by this namespace and their local name, so a part that binds a prefix
// other than w to it reads the same. Element names are compared by local name alone. The failure
// message in typedBodyStaysAsRead also shortens this long name to "w" so the differing lines stay
// readable.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// The body's words and permission marks in document order: "perm+ 7" and
// "perm- 7" for a range's start and end, the text of each w:t.
QStringList wordsAndMarks(const QByteArray &document)
{
    // Each w:t becomes an entry of its own, so the expected lists depend on how words are split
    // into runs: "Typed First." as one entry means the typed words joined the w:t that was already
    // there. Compare wordsBetweenMarks, which joins neighbouring runs.
    QStringList out;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        // Start tags alone matter here. End tags, white space between elements and the document's
        // own start and end tokens are passed over, so content controls and paragraph ends leave
        // no trace in this list.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // readElementText reads on to the end tag of the w:t, so the loop continues after it. It
        // also reports an error if an element stands inside, which ends the loop with the entries
        // gathered so far.
        if (reader.name() == u"t")
            out << reader.readElementText();
        else if (reader.name() == u"permStart" || reader.name() == u"permEnd")
            out << QLatin1String(reader.name() == u"permStart" ? "perm+ " : "perm- ")
                       + reader.attributes().value(kW, QStringLiteral("id")).toString();
    }
    // A missing part arrives here as empty bytes. The reader then fails at once and the list comes
    // back empty, so a comparison with a row's expected words fails instead of passing quietly.
    return out;
}

// The body's words and its paragraphs' ends in document order, with the
// marks `markOf` gives the elements it names (an empty string for the
// others): the words between two marks as one string, "|" for a
// paragraph's end.
QStringList wordsBetweenMarks(const QByteArray &document,
                              const std::function<QString(const QXmlStreamReader &)> &markOf)
{
    // Words gather in a buffer until a mark or a paragraph's end empties it into the list. A save
    // may therefore split or merge runs freely: the runs "One " and "two" before a bookmark's end
    // give the single entry "One two". What the list pins down is which words stand between which
    // marks.
    QStringList out;
    QString words;
    // Moves the gathered words into the list and leaves the buffer empty for the next stretch.
    // Nothing is added when there are no words, so two marks side by side give two entries with no
    // empty string between them.
    const auto flush = [&]() {
        if (!words.isEmpty())
            out << std::exchange(words, {});
    };
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // A paragraph's end is handled here and never reaches markOf, while its start does. An
        // empty paragraph adds no words and shows as a lone "|", which is how the blank paragraph
        // after a nested table appears in the expected lists.
        if (token == QXmlStreamReader::EndElement && reader.name() == u"p") {
            flush();
            out << QStringLiteral("|");
        } else if (token == QXmlStreamReader::StartElement && reader.name() == u"t") {
            // The text is appended and not listed yet. Reading it also consumes the end tag of the
            // w:t, so markOf is asked about neither end of a text element.
            words += reader.readElementText();
        } else if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement) {
            // markOf sees start and end tags alike and must tell them apart itself if it cares. It
            // is handed the reader as const, so it can look at the current element but cannot move
            // past it.
            const QString mark = markOf(reader);
            if (!mark.isEmpty()) {
                // The words before the mark must be listed first. Adding the mark before the flush
                // would put it in front of the words it follows and turn "alpha", "5]" into "5]",
                // "alpha".
                flush();
                out << mark;
            }
        }
    }
    // Words still in the buffer are not added here. Text of a body stands in paragraphs, and each
    // paragraph's end has already flushed what came before it.
    return out;
}

// "[5" and "5]" for the start and end of bookmark 5, "/tbl" for a table's end.
QStringList wordsAndBookmarks(const QByteArray &document)
{
    // A paragraph's start gives no mark, so a bookmark that begins just before a paragraph and one
    // that begins as its first child give the same list. Ends are told apart by the "|" and "/tbl"
    // in front of them: "|", "5]" means the bookmark ended after that paragraph closed.
    return wordsBetweenMarks(document, [](const QXmlStreamReader &reader) {
        if (reader.isEndElement() && reader.name() == u"tbl")
            return QStringLiteral("/tbl");
        // Bookmark marks are empty elements, for which the reader reports a start and an end.
        // Taking the start alone keeps each mark from being listed twice.
        if (!reader.isStartElement())
            return QString();
        const QString id = reader.attributes().value(kW, QStringLiteral("id")).toString();
        if (reader.name() == u"bookmarkStart")
            return QLatin1Char('[') + id;
        if (reader.name() == u"bookmarkEnd")
            return id + QLatin1Char(']');
        return QString();
    });
}

// "{" where a content control opens, "}" where it closes.
QStringList wordsAndControls(const QByteArray &document)
{
    // Both ends of a w:sdt count, so nesting shows as brackets: two controls that close together
    // end in "}", "}". The control's properties are left to controlProperties, and its
    // w:sdtContent element gives no mark.
    return wordsBetweenMarks(document, [](const QXmlStreamReader &reader) {
        if (reader.name() != u"sdt")
            return QString();
        return QString(reader.isStartElement() ? QStringLiteral("{") : QStringLiteral("}"));
    });
}

// The elements of the body's section properties, each as its name and
// attributes.
QStringList sectionProperties(const QByteArray &document)
{
    // The result is a flat list in document order. A section's page size reads as "sectPr"
    // followed by "pgSz w=11906 h=16838". Attributes keep the order in which they were written and
    // lose their prefixes, so a changed value, a lost element or reordered attributes all make two
    // lists differ.
    QStringList out;
    QXmlStreamReader reader(document);
    // A depth and not a flag, since WordprocessingML lets a tracked section change hold a w:sectPr
    // inside another. The outer element's remaining children must still count after the inner one
    // ends.
    int inside = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The end tag lowers the depth before the test for start tags below. The start tag raises
        // it before the depth is tested, so the w:sectPr element lists itself along with the
        // attributes it carries.
        if (token == QXmlStreamReader::EndElement && reader.name() == u"sectPr")
            --inside;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"sectPr")
            ++inside;
        if (!inside)
            continue;
        QString element = reader.name().toString();
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            element += QLatin1Char(' ') + attribute.name().toString() + QLatin1Char('=') + attribute.value().toString();
        out << element;
    }
    return out;
}

// The elements of the body's content controls' properties, each as its
// name and attributes.
QStringList controlProperties(const QByteArray &document)
{
    // Works like sectionProperties, over two kinds of element. For a control named Box the list
    // begins "sdtPr", "alias val=Box", and formatting held in w:sdtEndPr follows as entries such
    // as "rPr" and "b". Since the controls come in document order, comparing two lists also
    // notices controls that changed places.
    QStringList out;
    QXmlStreamReader reader(document);
    int inside = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The name is tested once for both kinds of property element, which share one depth. For
        // tokens that are no element the name is empty and this is false, so text between tags
        // leaves the depth alone.
        const bool properties = reader.name() == u"sdtPr" || reader.name() == u"sdtEndPr";
        if (token == QXmlStreamReader::EndElement && properties)
            --inside;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (properties)
            ++inside;
        // Everything outside the property elements is skipped, w:sdtContent included. Words typed
        // into a control therefore do not disturb the comparison of its properties.
        if (!inside)
            continue;
        QString element = reader.name().toString();
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            element += QLatin1Char(' ') + attribute.name().toString() + QLatin1Char('=') + attribute.value().toString();
        out << element;
    }
    return out;
}

} // namespace

// Each test writes a small DOCX, opens it, changes it, saves under another name and reads the XML
// of the saved package. Most changes go through the canvas with real key presses; the tests of
// comments in headers alter the parsed model directly and call the writer. Qt Test calls a slot
// ending in _data first to fill a table, then runs the slot of the same name once for each row, so
// column names and types in the two must agree.
class TestDocxStoryMarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void permissionBetweenBlocksStaysThere_data();
    void permissionBetweenBlocksStaysThere();
    void changedNoteKeepsItsPicture();
    void headerNamingOtherStoriesStaysAsRead_data();
    void headerNamingOtherStoriesStaysAsRead();
    void headerCommentKeepsItsMarks_data();
    void headerCommentKeepsItsMarks();
    void bookmarkKeepsTheWordsItCovers_data();
    void bookmarkKeepsTheWordsItCovers();
    void contentControlAroundBlocksStaysAsRead_data();
    void contentControlAroundBlocksStaysAsRead();
    void contentControlInATableStaysAsRead_data();
    void contentControlInATableStaysAsRead();
    void removedHeaderLeavesItsCommentUnmarked();
    void sharedHeaderCommentIsMarkedOnce_data();
    void sharedHeaderCommentIsMarkedOnce();
    void typedBodyStaysAsRead_data();
    void typedBodyStaysAsRead();

private:
    // Holds the fixtures and saved files of all tests and is deleted with the object. The file
    // names are fixed per test, not per row, so a row overwrites the fixture of the row before it,
    // and the canvas tests remove the earlier saved file before saving.
    QTemporaryDir m_dir;
};

// Qt Test runs this before the other tests and does not run them if it fails. Without the check, a
// directory that could not be created would show up as a series of confusing failures to write or
// open files.
void TestDocxStoryMarks::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestDocxStoryMarks::permissionBetweenBlocksStaysThere_data()
{
    // The rows differ in where the two marks stand: as siblings of paragraphs and tables, among
    // runs, or inside a wrapper. The typed words go to the very start of the body in every row, so
    // a range away from that place must come through an edit elsewhere unchanged.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected"); // after "Typed " at the start (in the first cell of a
                                               // leading table, as in Word)
    const QByteArray start = "<w:permStart w:id=\"7\" w:edGrp=\"everyone\"/>";
    const QByteArray end = "<w:permEnd w:id=\"7\"/>";
    // Two cells with one paragraph each, so the table contributes exactly the entries "A" and "B".
    // The marks around it are then seen to stay outside: a mark that slipped between the cells
    // would separate the two.
    const QByteArray table = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
                             "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc><w:tcPr>"
                             "<w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + p("A") + "</w:tc><w:tc><w:tcPr>"
                             "<w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + p("B") + "</w:tc></w:tr></w:tbl>";
    QTest::newRow("around paragraphs")
        << p("First.") + start + p("Open.") + p("Also open.") + end + p("Last.")
        << QStringList{"Typed First.", "perm+ 7", "Open.", "Also open.", "perm- 7", "Last."};
    QTest::newRow("around a table")
        << p("First.") + start + table + end + p("Last.")
        << QStringList{"Typed First.", "perm+ 7", "A", "B", "perm- 7", "Last."};
    QTest::newRow("at the body's end")
        << p("First.") + start + p("Open.") + end
        << QStringList{"Typed First.", "perm+ 7", "Open.", "perm- 7"};
    QTest::newRow("among a paragraph's runs")
        << p("First.") + "<w:p><w:r><w:t xml:space=\"preserve\">Locked </w:t></w:r>" + start
               + "<w:r><w:t>open</w:t></w:r>" + end + "<w:r><w:t xml:space=\"preserve\"> locked.</w:t></w:r></w:p>"
        << QStringList{"Typed First.", "Locked ", "perm+ 7", "open", "perm- 7", " locked."};
    // The caret starts in the paragraph that holds the marks. The typed words must join "First "
    // and leave both marks around "open", although every position in this paragraph moves by the
    // six characters of "Typed ".
    QTest::newRow("among the runs typed into")
        << "<w:p><w:r><w:t xml:space=\"preserve\">First </w:t></w:r>" + start + "<w:r><w:t>open</w:t></w:r>" + end
               + "<w:r><w:t>.</w:t></w:r></w:p>" + p("Last.")
        << QStringList{"Typed First ", "perm+ 7", "open", "perm- 7", ".", "Last."};
    // The start mark precedes the paragraph typed into, so the new words come after "perm+ 7" and
    // fall inside the range. If the mark moved along with the caret, the list would begin with
    // "Typed " instead.
    QTest::newRow("before the first paragraph")
        << start + p("Open.") + end + p("Last.")
        << QStringList{"perm+ 7", "Typed Open.", "perm- 7", "Last."};
    QTest::newRow("before a table at the body's start")
        << start + table + end + p("Last.")
        << QStringList{"perm+ 7", "Typed A", "B", "perm- 7", "Last."};
    // Only the opening half of the control; each row that uses it adds the closing tags itself.
    // That lets a row choose which marks fall inside the control and which fall after it.
    const QByteArray control = "<w:sdt><w:sdtPr><w:alias w:val=\"Box\"/></w:sdtPr><w:sdtContent>";
    QTest::newRow("inside a content control")
        << p("First.") + control + start + p("Open.") + p("Also open.") + end + "</w:sdtContent></w:sdt>"
               + p("Last.")
        << QStringList{"Typed First.", "perm+ 7", "Open.", "Also open.", "perm- 7", "Last."};
    QTest::newRow("inside custom XML")
        << p("First.") + "<w:customXml w:element=\"part\">" + start + p("Open.") + end + "</w:customXml>"
               + p("Last.")
        << QStringList{"Typed First.", "perm+ 7", "Open.", "perm- 7", "Last."};
    // The range begins inside the control and ends after it, so the two marks have different
    // parents. The expected list shows the marks against the words only; whether the control
    // itself keeps its place is checked by contentControlAroundBlocksStaysAsRead.
    QTest::newRow("a content control opening the body")
        << control + start + p("Open.") + "</w:sdtContent></w:sdt>" + end + p("Last.")
        << QStringList{"perm+ 7", "Typed Open.", "perm- 7", "Last."};
}

// A permission range Word marked between paragraphs or tables keeps its
// marks through an edited save, around the same words.
void TestDocxStoryMarks::permissionBetweenBlocksStaysThere()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("perm.docx")), body);
    Editor editor(source);
    QVERIFY(editor.opened);
    // Ctrl+Home puts the caret at the start of the document whatever position the editor opened
    // at, which is what the rows' expected lists assume.
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("perm-saved.docx"));
    // The row before left a file of this name. Removing it makes sure that what is unpacked below
    // was written by this save, not left over from the other row.
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    QCOMPARE(wordsAndMarks(unpack(saved).value(QStringLiteral("word/document.xml"))), expected);
}

// A footnote the user typed into keeps the picture read with it: the picture
// stays in the note, related from the notes part, rather than moving into
// the body.
void TestDocxStoryMarks::changedNoteKeepsItsPicture()
{
    // A picture of an unusual size, six by four pixels, kept here as bytes so the saved media part
    // can be compared with it byte for byte at the end.
    const QByteArray png = pngBytes(Qt::red, QSize(6, 4));
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("note-picture.docx")), NotedParagraph + p("Last."),
                                        notePictureParts("<w:p>", QByteArray(), png),
                                        {rel("rId4", "footnotes", "footnotes.xml")});
    Editor editor(source);
    QVERIFY(editor.opened);
    // The note stands after the body's two paragraphs.
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 2));
    // End moves to the end of the line holding " here.", so the new words follow the note's last
    // words. The edit must happen in the note itself: an untouched note could be copied back
    // without the code that writes changed notes being exercised.
    pressKey(editor.view.canvas, Qt::Key_End);
    typeText(editor.view.canvas, QStringLiteral(" Typed"));
    const QString saved = m_dir.filePath(QStringLiteral("note-picture-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const DocxWriterCheck::Parts after = unpack(saved);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    // The picture must not turn up in the body, so any drawing at all in the main part is a
    // failure. The fixture's body holds only words and the note's reference.
    QVERIFY2(!document.contains("<w:drawing"), document.constData());
    const QByteArray written = after.value(QStringLiteral("word/footnotes.xml"));
    QVERIFY2(written.contains("Typed"), written.constData());
    // The picture in note 1, related from the notes part to the same bytes.
    QXmlStreamReader reader(written);
    // The picture's relationship id, filled in only when a blip is found inside note 1. It stays
    // empty if the picture was lost or landed in another note, and the check after the loop then
    // fails with the written part as its message.
    QString embed;
    // The id of the note most recently opened. It is not cleared at a note's end, which is enough
    // here because a blip can stand only inside a note, and the next note's start replaces the id.
    QString note;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"footnote")
            note = reader.attributes().value(kW, QStringLiteral("id")).toString();
        else if (reader.name() == u"blip" && note == u"1")
            embed = reader.attributes()
                        .value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                               QStringLiteral("embed"))
                        .toString();
    }
    QVERIFY2(!embed.isEmpty(), written.constData());
    // An id in the notes part is resolved through the relationships of that part, not those of the
    // main document. The same id may name something else there, so looking it up in the document's
    // list could find the wrong target.
    const QByteArray noteRels = after.value(QStringLiteral("word/_rels/footnotes.xml.rels"));
    // Captures the id and target of one relationship. The stretch between them may not cross a
    // ">", so an id cannot be paired with the target of the next element. It expects Id before
    // Target in the tag, as in Id="rId1" followed later by Target="media/image1.png".
    static const QRegularExpression target(QStringLiteral("Id=\"([^\"]*)\"[^>]*Target=\"([^\"]*)\""));
    QString picture;
    for (auto it = target.globalMatch(QString::fromUtf8(noteRels)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == embed)
            picture = m.captured(2);
    }
    QVERIFY2(!picture.isEmpty(), noteRels.constData());
    // Targets are relative to the folder of the part that owns them. The notes part stands in
    // word/, so "media/image1.png" becomes the package name "word/media/image1.png".
    QCOMPARE(after.value(QStringLiteral("word/") + picture), png);
    // The picture stands where it stood, between the note's words, in the
    // note's one paragraph.
    QStringList content;
    // Counted so that the picture cannot pass by standing in a paragraph of its own: the joined
    // text below would read the same whether it sits among the words or between two paragraphs.
    int paragraphs = 0;
    // A second pass over the same bytes, now reading words, pictures and paragraphs in order. The
    // first pass looked for the relationship id alone and kept no positions.
    QXmlStreamReader words(written);
    bool inNote = false;
    while (!words.atEnd() && !words.hasError()) {
        const QXmlStreamReader::TokenType token = words.readNext();
        // Leaving the note clears the flag, so the separator notes and any others around note 1
        // add neither words nor paragraphs to the count.
        if (token == QXmlStreamReader::EndElement && words.name() == u"footnote")
            inNote = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (words.name() == u"footnote")
            inNote = words.attributes().value(kW, QStringLiteral("id")) == u"1";
        else if (!inNote)
            continue;
        else if (words.name() == u"p")
            ++paragraphs;
        else if (words.name() == u"drawing")
            content << QStringLiteral("[picture]");
        else if (words.name() == u"t")
            content << words.readElementText();
    }
    QVERIFY2(paragraphs == 1, written.constData());
    // The pieces are joined before they are compared, so it does not matter how the writer splits
    // the words into runs. The leading space belongs to the note's own text after its number, and
    // " Typed" follows the old last words directly.
    QCOMPARE(content.join(QString()), QStringLiteral(" See [picture] here. Typed"));
}

void TestDocxStoryMarks::headerNamingOtherStoriesStaysAsRead_data()
{
    // The rows hold the range in two shapes. In the first both marks stand among one paragraph's
    // runs. In the second the start stands before the first paragraph and the end inside the
    // second, so the marks have different parents. Revision ids and run properties that the
    // visible text does not need are there so that a rewritten header would differ from the one
    // read.
    QTest::addColumn<QByteArray>("header"); // the header's content
    QTest::newRow("permission range")
        << QByteArray("<w:p w:rsidR=\"00A1B2C3\"><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                      "<w:permStart w:id=\"4\" w:edGrp=\"everyone\"/><w:r><w:rPr><w:noProof/></w:rPr>"
                      "<w:t>Open heading</w:t></w:r><w:permEnd w:id=\"4\"/></w:p>");
    QTest::newRow("permission range across paragraphs")
        << QByteArray("<w:permStart w:id=\"5\" w:edGrp=\"everyone\"/><w:p><w:r><w:rPr><w:lang w:val=\"en-GB\"/>"
                      "</w:rPr><w:t>One</w:t></w:r></w:p><w:p><w:r><w:t>Two</w:t></w:r><w:permEnd w:id=\"5\"/>"
                      "</w:p>");
}

// A header the user did not touch that holds permission ranges goes back as
// read when the body is edited.
void TestDocxStoryMarks::headerNamingOtherStoriesStaysAsRead()
{
    QFETCH(QByteArray, header);
    // The header is reached through rId4, the relationship that the fixture below gives to
    // header1.xml. The section stands last in the body and covers both paragraphs.
    const QByteArray section = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId4\"/>"
                               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("header-perm.docx")),
                                        p("First.") + p("Last.") + section,
                                        {{QStringLiteral("word/header1.xml"), part("hdr", header)}},
                                        {rel("rId4", "header", "header1.xml")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("header-perm-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const DocxWriterCheck::Parts before = unpack(source);
    const DocxWriterCheck::Parts after = unpack(saved);
    // Proves the edit reached the file. Without it, a save that merely copied the old package
    // would pass the comparison of headers below.
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed "));
    const QString name = QStringLiteral("word/header1.xml");
    // Checked before the comparison so that a header part that vanished or was renamed is reported
    // by name, not as a long difference against nothing.
    QVERIFY2(after.contains(name), qPrintable(name));
    QCOMPARE(DocxEditor::canonicalPart(after.value(name)), DocxEditor::canonicalPart(before.value(name)));
}

void TestDocxStoryMarks::headerCommentKeepsItsMarks_data()
{
    // Two choices are crossed: whether the header or the body is edited, and whether the commented
    // paragraph stands directly in the header or in a table's cell. An empty table column means
    // the header has no table.
    QTest::addColumn<bool>("headerChanged");
    QTest::addColumn<QByteArray>("table"); // a table of the header after its first paragraph, as read
    // The paragraph with the comment's three marks: the range's start, its end, and the reference
    // in a run of its own. In both layouts it is the second w:p of the header, which is why the
    // test can expect one set of positions for all rows.
    const QByteArray commented = "<w:p w:rsidR=\"00A1B2C3\"><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                                 "<w:commentRangeStart w:id=\"3\"/><w:r><w:t>Commented heading</w:t></w:r>"
                                 "<w:commentRangeEnd w:id=\"3\"/><w:r><w:commentReference w:id=\"3\"/></w:r></w:p>";
    const QByteArray grid = "<w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders><w:top w:val=\"single\" "
                            "w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:tblBorders></w:tblPr><w:tblGrid>"
                            "<w:gridCol w:w=\"4500\"/><w:gridCol w:w=\"4500\"/></w:tblGrid>";
    const QByteArray cell = "<w:tcPr><w:tcW w:w=\"4500\" w:type=\"dxa\"/></w:tcPr>";
    // The commented paragraph is in the first cell. With the paragraphs the test adds around the
    // table, the header's w:p elements in order are "Top line" (0), the commented one (1), "Cell
    // two" (2) and "Below" (3).
    const QByteArray table = "<w:tbl>" + grid + "<w:tr><w:tc>" + cell + commented + "</w:tc><w:tc>" + cell
                             + "<w:p><w:r><w:t>Cell two</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    QTest::newRow("untouched header") << false << QByteArray();
    QTest::newRow("changed header") << true << QByteArray();
    QTest::newRow("untouched header, comment in a table's cell") << false << table;
    QTest::newRow("changed header, comment in a table's cell") << true << table;
}

// A comment Word marked on a header's words keeps its marks in the header
// through an edited save: an untouched header goes back as read, a changed
// one keeps the marks on the paragraph that held them, in a table's cell
// too, and its tables are read and written as tables. None go into the
// body.
void TestDocxStoryMarks::headerCommentKeepsItsMarks()
{
    QFETCH(bool, headerChanged);
    QFETCH(QByteArray, table);
    // "Top line" comes first in both layouts and carries no mark. It is the paragraph edited when
    // the header changes, so the commented paragraph is itself untouched although the header
    // around it has to be written anew.
    const QByteArray header =
        "<w:p><w:r><w:t>Top line</w:t></w:r></w:p>"
        + (!table.isEmpty() ? table + "<w:p><w:r><w:t>Below</w:t></w:r></w:p>"
                            : QByteArray("<w:p w:rsidR=\"00A1B2C3\"><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                                         "<w:commentRangeStart w:id=\"3\"/><w:r><w:t>Commented heading</w:t></w:r>"
                                         "<w:commentRangeEnd w:id=\"3\"/><w:r><w:commentReference w:id=\"3\"/>"
                                         "</w:r></w:p>"));
    const QByteArray comments = part("comments", "<w:comment w:id=\"3\" w:author=\"A\" w:date=\"2020-01-02T03:04:00Z\">"
                                                 "<w:p><w:r><w:t>Check the heading.</w:t></w:r></w:p></w:comment>");
    const QByteArray section = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId4\"/>"
                               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    const QString source = writeFixture(
        m_dir.filePath(QStringLiteral("header-comment.docx")), p("First.") + p("Last.") + section,
        {{QStringLiteral("word/header1.xml"), part("hdr", header)}, {QStringLiteral("word/comments.xml"), comments}},
        {rel("rId4", "header", "header1.xml"), rel("rId5", "comments", "comments.xml")});
    // This test uses the parser and writer without a canvas, since it changes paragraphs of a
    // header by reaching into the model.
    brixo::Docx::BxDocxParser parser;
    std::optional<brixo::Doc::BxDocument> doc = parser.open(source);
    QVERIFY(doc);
    // The comment is known to the document although the body holds no mark for it. A save that
    // looks for a place for every comment must therefore find this one in the header.
    QCOMPARE(doc->commentManager()->commentCount(), 1);
    brixo::Doc::BxSection &first = *doc->section(0);
    // Its table is a table of the header.
    QCOMPARE(first.header.size(), size_t(table.isEmpty() ? 2 : 3));
    if (!table.isEmpty())
        QCOMPARE(first.header.at(1)->type(), brixo::Doc::BxBlockType::Table);
    // The first block of the part to be changed: "Top line" in the header or "First." in the body.
    // The cast gives null if that block is no paragraph, which the next check catches together
    // with a paragraph that has no runs to append to.
    auto *edited = dynamic_cast<brixo::Doc::BxParagraph *>(
        headerChanged ? first.header.front().get() : first.blocks.front().get());
    QVERIFY(edited && !edited->runs.isEmpty());
    edited->runs.first().text.append(QStringLiteral(", typed"));
    // The text was changed directly in the run, past any editing command, so the document is told
    // by hand that it differs from the file it was read from.
    doc->setModified(true);
    const QString saved = m_dir.filePath(QStringLiteral("header-comment-saved.docx"));
    brixo::Docx::BxDocxWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));

    const DocxWriterCheck::Parts before = unpack(source);
    const DocxWriterCheck::Parts after = unpack(saved);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    QVERIFY2(!document.contains("commentRangeStart") && !document.contains("commentReference"),
             document.constData());
    const QString name = QStringLiteral("word/header1.xml");
    QVERIFY2(after.contains(name), qPrintable(name));
    if (!headerChanged) {
        // Shows that the body's edit was written before the header is compared, so the equal
        // headers are not the result of a save that did nothing.
        QVERIFY(document.contains("First., typed"));
        QCOMPARE(DocxEditor::canonicalPart(after.value(name)), DocxEditor::canonicalPart(before.value(name)));
    }
    // The marks by the paragraph (counted from 0) they stand in.
    QStringList marks;
    // Walks the saved header and notes for each mark the number of the paragraph it follows.
    // Checking the position matters for the changed header, where marks could survive and yet move
    // to the edited "Top line" or to another cell.
    QXmlStreamReader reader(after.value(name));
    // Starts below zero because the counter rises at each paragraph's start tag: the first
    // paragraph makes it 0. A mark placed ahead of all paragraphs would be listed with -1 and fail
    // the comparison.
    int paragraph = -1;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"p")
            ++paragraph;
        else if (reader.name().startsWith(u"comment"))
            marks << QStringLiteral("%1 %2 %3").arg(paragraph).arg(reader.name(),
                                                                   reader.attributes().value(kW, QStringLiteral("id")));
    }
    QCOMPARE(marks, (QStringList{QStringLiteral("1 commentRangeStart 3"), QStringLiteral("1 commentRangeEnd 3"),
                                 QStringLiteral("1 commentReference 3")}));
    // Reads as an implication: for a changed header the typed words must be there, and for an
    // untouched one nothing is asked. It keeps the changed rows from passing on a header that was
    // copied back unedited.
    QVERIFY2(!headerChanged || after.value(name).contains("Top line, typed"), after.value(name).constData());
    // The table goes back around its cells' paragraphs as the file wrote it.
    if (!table.isEmpty()) {
        const QByteArray written = after.value(name);
        // The closing ">" in the searched text keeps w:tblPr and w:tblGrid from being counted, so
        // this counts tables alone.
        QCOMPARE(written.count("<w:tbl>"), 1);
        // Cuts the table's properties and grid out of the source as one slice, from the start of
        // w:tblPr through the end tag of w:tblGrid; 12 is the length of that end tag. The slice
        // must appear in the saved header byte for byte, so borders and column widths may not be
        // rewritten even into an equivalent form.
        const qsizetype from = table.indexOf("<w:tblPr>");
        const qsizetype to = table.indexOf("</w:tblGrid>") + 12;
        QVERIFY2(written.contains(table.mid(from, to - from)), written.constData());
        // Both cells have the same properties, hence two occurrences. One missing would mean that
        // a cell was lost or its width restated in another form.
        QCOMPARE(written.count("<w:tcPr><w:tcW w:w=\"4500\" w:type=\"dxa\"/></w:tcPr>"), 2);
        QVERIFY2(written.contains("Cell two"), written.constData());
    }
    // Whichever part was edited, the comment's own words, author and date were not, so the
    // comments part has to match the one read.
    QCOMPARE(DocxEditor::canonicalPart(after.value(QStringLiteral("word/comments.xml"))),
             DocxEditor::canonicalPart(before.value(QStringLiteral("word/comments.xml"))));
}

void TestDocxStoryMarks::bookmarkKeepsTheWordsItCovers_data()
{
    // A row gives the body, the caret's distance from the start, the number of Delete presses and
    // the words typed afterwards. In each row one of deletes and typed is zero or empty, so a row
    // tests either deleting or typing.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("right");   // caret steps from the document's start
    QTest::addColumn<int>("deletes"); // Delete presses there
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // A run whose text keeps its edge spaces. The rows cut sentences at spaces, and xml:space is
    // what tells a consumer of the file that those spaces belong to the text.
    const auto run = [](const QByteArray &text) {
        return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
    };
    const QByteArray start = "<w:bookmarkStart w:id=\"5\" w:name=\"Span\"/>";
    const QByteArray end = "<w:bookmarkEnd w:id=\"5\"/>";
    // The bookmark opens before "alpha" in one paragraph and closes after "beta " in the next.
    // With "First." in front, the second of these paragraphs begins at step 20: 6 for "First.", 1
    // to the next paragraph, 12 for "Before alpha", and 1 more.
    const QByteArray across = "<w:p>" + run("Before ") + start + run("alpha") + "</w:p><w:p>" + run("beta ") + end
                              + run("gamma") + "</w:p>";
    QTest::newRow("across two paragraphs, typed before")
        << p("First.") + across << 0 << 0 << QStringLiteral("Typed ")
        << QStringList{"Typed First.", "|", "Before ", "[5", "alpha", "|", "beta ", "5]", "gamma", "|"};
    QTest::newRow("across two paragraphs, typed inside")
        << p("First.") + across << 20 << 0 << QStringLiteral("typed ")
        << QStringList{"First.", "|", "Before ", "[5", "alpha", "|", "typed beta ", "5]", "gamma", "|"};
    // Two deletions at step 20 take "be" from "beta ", leaving "ta ". The bookmark began in the
    // paragraph before, so its end has to move back by two while its start stays.
    QTest::newRow("across two paragraphs, words deleted inside")
        << p("First.") + across << 20 << 2 << QString()
        << QStringList{"First.", "|", "Before ", "[5", "alpha", "|", "ta ", "5]", "gamma", "|"};
    // The bookmark starts exactly where the caret stands. The expected list puts "Typed " in front
    // of "[5": words typed at a bookmark's start stay outside it.
    QTest::newRow("across three paragraphs")
        << "<w:p>" + start + run("One") + "</w:p>" + p("Two") + "<w:p>" + run("Three") + end + "</w:p>" + p("Four")
        << 0 << 0 << QStringLiteral("Typed ")
        << QStringList{"Typed ", "[5", "One", "|", "Two", "|", "Three", "5]", "|", "Four", "|"};
    // The bookmark covers the whole heading and its paragraph's end, closing as the first thing in
    // the next paragraph. The end must appear after the "|" and before "Text"; pulled back to the
    // heading it would come before the "|".
    QTest::newRow("into a paragraph's start")
        << p("First.") + "<w:p>" + start + run("Heading") + "</w:p><w:p>" + end + run("Text") + "</w:p>" << 0 << 0
        << QStringLiteral("Typed ")
        << QStringList{"Typed First.", "|", "[5", "Heading", "|", "5]", "Text", "|"};
    QTest::newRow("begun between paragraphs")
        << p("First.") + start + "<w:p>" + run("One ") + run("two") + end + run(" three") + "</w:p>" << 0 << 0
        << QStringLiteral("Typed ")
        << QStringList{"Typed First.", "|", "[5", "One two", "5]", " three", "|"};
    // The end mark stands between "Two" and "Three". The expected list places it after the "|" of
    // "Two", so the range still takes in that paragraph's end.
    QTest::newRow("ended between later paragraphs")
        << p("First.") + start + p("One") + p("Two") + end + p("Three") << 0 << 0 << QStringLiteral("Typed ")
        << QStringList{"Typed First.", "|", "[5", "One", "|", "Two", "|", "5]", "Three", "|"};
    QTest::newRow("ended after its own paragraph")
        << p("First.") + start + p("One") + end + p("Two") << 0 << 0 << QStringLiteral("Typed ")
        << QStringList{"Typed First.", "|", "[5", "One", "|", "5]", "Two", "|"};
    const QByteArray table = "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:tc>" + p("Cell")
                             + "</w:tc></w:tr></w:tbl>";
    // The end follows the table, not its last cell. The "/tbl" entry makes this visible, because
    // without it an end inside the cell after "Cell" and one after the whole table would look
    // alike.
    QTest::newRow("ended after a table")
        << p("First.") + start + p("One") + table + end + p("Last.") << 0 << 0 << QStringLiteral("Typed ")
        << QStringList{"Typed First.", "|", "[5", "One", "|", "Cell", "|", "/tbl", "5]", "Last.", "|"};
    // No paragraph follows the table, so the end mark has no later paragraph to be attached to. It
    // must still be written, after the table, as the last entry.
    QTest::newRow("ended after a table that ends the body")
        << p("First.") + start + p("One") + table + end << 0 << 0 << QStringLiteral("Typed ")
        << QStringList{"Typed First.", "|", "[5", "One", "|", "Cell", "|", "/tbl", "5]"};
    // The text is "One two three four five." and the bookmark covers offsets 8 to 18, that is
    // "three four", made of two runs. The rows below delete before, inside, across the end of and
    // after that span.
    const QByteArray within = "<w:p>" + run("One two ") + start + run("three") + run(" four") + end + run(" five.")
                              + "</w:p>";
    QTest::newRow("words deleted before it")
        << within << 0 << 4 << QString()
        << QStringList{"two ", "[5", "three four", "5]", " five.", "|"};
    QTest::newRow("words deleted inside it")
        << within << 8 << 2 << QString()
        << QStringList{"One two ", "[5", "ree four", "5]", " five.", "|"};
    // Step 15 stands after "three f". Six deletions take "our" from inside the bookmark and " fi"
    // from behind it, so the end mark lands where the two remaining pieces meet: "three f" inside,
    // "ve." outside.
    QTest::newRow("words deleted across its end")
        << within << 15 << 6 << QString()
        << QStringList{"One two ", "[5", "three f", "5]", "ve.", "|"};
    // Step 18 is exactly the bookmark's end. Five deletions take " five" after it, and the covered
    // words must stay whole with the end still behind them.
    QTest::newRow("words deleted after it")
        << within << 18 << 5 << QString()
        << QStringList{"One two ", "[5", "three four", "5]", ".", "|"};
}

// A bookmark Word set over words keeps covering them through an edited
// save: ending in a later paragraph than it began in, and after the user
// deleted words of its paragraphs (those left), as Word keeps it.
void TestDocxStoryMarks::bookmarkKeepsTheWordsItCovers()
{
    QFETCH(QByteArray, body);
    QFETCH(int, right);
    QFETCH(int, deletes);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("bookmark.docx")), body);
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    // Each press moves the caret by one character, and passing from one paragraph to the next also
    // takes one press. The rows' step counts are worked out that way, and they count from the
    // Ctrl+Home above.
    for (int i = 0; i < right; ++i)
        pressKey(editor.view.canvas, Qt::Key_Right);
    for (int i = 0; i < deletes; ++i)
        pressKey(editor.view.canvas, Qt::Key_Delete);
    // Rows that only delete leave this empty, so the Delete presses are the sole change before the
    // save.
    if (!typed.isEmpty())
        typeText(editor.view.canvas, typed);
    const QString saved = m_dir.filePath(QStringLiteral("bookmark-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    QCOMPARE(wordsAndBookmarks(unpack(saved).value(QStringLiteral("word/document.xml"))), expected);
}

void TestDocxStoryMarks::contentControlAroundBlocksStaysAsRead_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("right"); // caret steps from the document's start to type at
    QTest::addColumn<QStringList>("expected");
    // Builds a control with a name, a tag, an id, a lock and formatting for its end, so there are
    // several properties that a save could drop. The id argument makes two controls differ: "1"
    // gives the tag "box-1" and the id 123451.
    const auto control = [](const QByteArray &id, const QByteArray &blocks) {
        return "<w:sdt><w:sdtPr><w:alias w:val=\"Box\"/><w:tag w:val=\"box-" + id + "\"/><w:id w:val=\"12345" + id
               + "\"/><w:lock w:val=\"sdtLocked\"/></w:sdtPr><w:sdtEndPr><w:rPr><w:b/></w:rPr></w:sdtEndPr>"
                 "<w:sdtContent>" + blocks + "</w:sdtContent></w:sdt>";
    };
    const QByteArray table = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
                             "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc><w:tcPr>"
                             "<w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + p("A") + "</w:tc><w:tc><w:tcPr>"
                             "<w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + p("B") + "</w:tc></w:tr></w:tbl>";
    // Seven steps lead past "First." and into the next paragraph, which is the first place inside
    // the control. The typed words must follow the "{".
    QTest::newRow("around a paragraph typed into")
        << p("First.") + control("1", p("Inside.")) + p("Last.") << 7
        << QStringList{"First.", "|", "{", "Typed Inside.", "|", "}", "Last.", "|"};
    // The edit is outside the control here, and the control holds a table between two paragraphs.
    // Its closing "}" must come after "Two" and not after the first block or the table.
    QTest::newRow("around paragraphs and a table")
        << p("First.") + control("1", p("One") + table + p("Two")) + p("Last.") << 0
        << QStringList{"Typed First.", "|", "{", "One", "|", "A", "|", "B", "|", "Two", "|", "}", "Last.", "|"};
    QTest::newRow("opening the body")
        << control("1", p("Open.")) + p("Last.") << 0
        << QStringList{"{", "Typed Open.", "|", "}", "Last.", "|"};
    // Two controls touch with nothing between them. Step 4 is the start of "Two", past "One" and
    // one paragraph boundary. The expected "}", "{" shows that they stay two controls and are not
    // merged into one.
    QTest::newRow("two in a row")
        << control("1", p("One")) + control("2", p("Two")) + p("Last.") << 4
        << QStringList{"{", "One", "|", "}", "{", "Typed Two", "|", "}", "Last.", "|"};
    // Step 13 is 7 for "First." and its boundary plus 6 for "Outer" and its own. The typed words
    // land in the inner control, and "After" still stands between its "}" and the outer one's.
    QTest::newRow("one inside another")
        << p("First.") + control("1", p("Outer") + control("2", p("Inner.")) + p("After")) + p("Last.") << 13
        << QStringList{"First.", "|", "{", "Outer", "|", "{", "Typed Inner.", "|", "}", "After", "|", "}",
                       "Last.", "|"};
    // Both controls begin before the same paragraph and end after it, so their nesting cannot be
    // told from the positions alone. The order of the two tags, checked through controlProperties,
    // shows which one is outside.
    QTest::newRow("one inside another, both ending together")
        << control("1", control("2", p("Inner."))) + p("Last.") << 0
        << QStringList{"{", "{", "Typed Inner.", "|", "}", "}", "Last.", "|"};
    // The paragraph closing the first section stands inside the control.
    QTest::newRow("holding a section's last paragraph")
        << p("First.")
               + control("1", "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\" w:orient=\"portrait\"/>"
                              "<w:pgMar w:top=\"1000\" w:right=\"1000\" w:bottom=\"1000\" w:left=\"1000\"/>"
                              "</w:sectPr></w:pPr><w:r><w:t>Closes.</w:t></w:r></w:p>" + p("Next section."))
               + p("Last.") + "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/></w:sectPr>"
        << 7 << QStringList{"First.", "|", "{", "Typed Closes.", "|", "Next section.", "|", "}", "Last.", "|"};
}

// A content control Word set around blocks of the body keeps its place and
// its properties as read through an edited save, and a word typed in its
// paragraph stays inside it.
void TestDocxStoryMarks::contentControlAroundBlocksStaysAsRead()
{
    QFETCH(QByteArray, body);
    QFETCH(int, right);
    QFETCH(QStringList, expected);
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("control.docx")), body);
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < right; ++i)
        pressKey(editor.view.canvas, Qt::Key_Right);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("control-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QString main = QStringLiteral("word/document.xml");
    const QByteArray document = unpack(saved).value(main);
    QCOMPARE(wordsAndControls(document), expected);
    // The order of words and brackets was checked above; this compares what the controls say about
    // themselves. The source is unpacked again as the reference, so the expected properties need
    // not be repeated in the rows.
    QCOMPARE(controlProperties(document), controlProperties(unpack(source).value(main)));
    // Made for every row, not just the one with two sections: a save must neither lose section
    // properties nor add any that the source lacks.
    QCOMPARE(sectionProperties(document), sectionProperties(unpack(source).value(main)));
}

void TestDocxStoryMarks::contentControlInATableStaysAsRead_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("expected"); // after "Typed " in the cell holding "A"
    // The same idea as the control around blocks, reduced to a tag and an id. Its content may be
    // paragraphs, whole rows or whole cells, since the same element can wrap any of them in
    // WordprocessingML.
    const auto control = [](const QByteArray &id, const QByteArray &content) {
        return "<w:sdt><w:sdtPr><w:tag w:val=\"cell-" + id + "\"/><w:id w:val=\"4242" + id
               + "\"/></w:sdtPr><w:sdtContent>" + content + "</w:sdtContent></w:sdt>";
    };
    const auto cell = [](const QByteArray &blocks) {
        return "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + blocks + "</w:tc>";
    };
    const auto table = [](const QByteArray &rows) {
        return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/>"
               "<w:gridCol w:w=\"2000\"/></w:tblGrid>" + rows + "</w:tbl>";
    };
    // Shared by the rows as a second line of the table. It shows that a control in or around the
    // first row closes before "C", and one row wraps it in a control itself.
    const QByteArray secondRow = "<w:tr>" + cell(p("C")) + cell(p("D")) + "</w:tr>";
    // The control holds two of the cell's three paragraphs, so it must close between "A2" and "A3"
    // and not stretch to the end of the cell.
    QTest::newRow("around a cell's paragraphs")
        << table("<w:tr>" + cell(control("1", p("A") + p("A2")) + p("A3")) + cell(p("B")) + "</w:tr>" + secondRow)
        << QStringList{"{", "Typed A", "|", "A2", "|", "}", "A3", "|", "B", "|", "C", "|", "D", "|"};
    QTest::newRow("one inside another in a cell")
        << table("<w:tr>" + cell(control("1", control("2", p("A")) + p("A2"))) + cell(p("B")) + "</w:tr>" + secondRow)
        << QStringList{"{", "{", "Typed A", "|", "}", "A2", "|", "}", "B", "|", "C", "|", "D", "|"};
    // Here the control is a child of the table and holds a whole w:tr. The typed words are in the
    // other row, so the wrapped row itself is untouched.
    QTest::newRow("around a row")
        << table("<w:tr>" + cell(p("A")) + cell(p("B")) + "</w:tr>" + control("1", secondRow))
        << QStringList{"Typed A", "|", "B", "|", "{", "C", "|", "D", "|", "}"};
    QTest::newRow("around a cell")
        << table("<w:tr>" + cell(p("A")) + control("1", cell(p("B"))) + "</w:tr>" + secondRow)
        << QStringList{"Typed A", "|", "{", "B", "|", "}", "C", "|", "D", "|"};
    // The control wraps the cell that receives the words, so the cell's content is rewritten while
    // the wrapper outside it has to stay.
    QTest::newRow("around the cell typed into")
        << table("<w:tr>" + control("1", cell(p("A"))) + cell(p("B")) + "</w:tr>" + secondRow)
        << QStringList{"{", "Typed A", "|", "}", "B", "|", "C", "|", "D", "|"};
    // The control is in a table within a cell of the outer table. The blank paragraph after the
    // inner table, which a cell needs as its last block, gives the second of the two "|" after
    // "E".
    QTest::newRow("in a table inside a cell")
        << table("<w:tr>" + cell(p("A")) + cell(table("<w:tr>" + cell(control("1", p("B"))) + cell(p("E")) + "</w:tr>")
                                                + p("")) + "</w:tr>" + secondRow)
        << QStringList{"Typed A", "|", "{", "B", "|", "}", "E", "|", "|", "C", "|", "D", "|"};
}

// Content controls Word set around blocks of a cell, around rows and
// around cells keep their places and properties through an edited save.
void TestDocxStoryMarks::contentControlInATableStaysAsRead()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, expected);
    const QString source =
        writeFixture(m_dir.filePath(QStringLiteral("cell-control.docx")), p("First.") + table + p("Last."));
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    // Right to the start of the first cell's words.
    const QTextBlock cell = editor.view.canvas->textDocument()->find(QStringLiteral("A")).block();
    QVERIFY(cell.isValid());
    // Steps until the caret reaches the cell, because how many presses a table's edge takes is not
    // assumed. The limit of 32 ends the loop if the caret never arrives at that offset; the check
    // after the loop then fails instead of the test hanging.
    for (int i = 0; i < 32 && editor.view.canvas->cursorOffset() != cell.position(); ++i)
        pressKey(editor.view.canvas, Qt::Key_Right);
    QCOMPARE(editor.view.canvas->cursorOffset(), cell.position());
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("cell-control-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QString main = QStringLiteral("word/document.xml");
    const QByteArray document = unpack(saved).value(main);
    // The rows list the table's part alone. The paragraphs before and after it are added here,
    // which also checks that no control was stretched over them.
    QCOMPARE(wordsAndControls(document), QStringList({"First.", "|"}) + expected + QStringList({"Last.", "|"}));
    QCOMPARE(controlProperties(document), controlProperties(unpack(source).value(main)));
}

void TestDocxStoryMarks::sharedHeaderCommentIsMarkedOnce_data()
{
    // Both choices are tested because either section may be the one that keeps the comment: the
    // section with the changed header, or the one that still shows the header as read.
    QTest::addColumn<int>("changedSection"); // the section whose header the user changes
    QTest::newRow("first section's header changed") << 0;
    QTest::newRow("second section's header changed") << 1;
}

// A header part two sections share, holding a comment's marks, is written
// twice once the user changes what one section shows of it: the comment is
// marked in one of them only (a comment marked twice is not a comment Word
// can show).
void TestDocxStoryMarks::sharedHeaderCommentIsMarkedOnce()
{
    QFETCH(int, changedSection);
    const QByteArray header = "<w:p><w:commentRangeStart w:id=\"3\"/><w:r><w:t>Shared heading</w:t></w:r>"
                              "<w:commentRangeEnd w:id=\"3\"/><w:r><w:commentReference w:id=\"3\"/></w:r></w:p>";
    const QByteArray comments = part("comments", "<w:comment w:id=\"3\" w:author=\"A\" w:date=\"2020-01-02T03:04:00Z\">"
                                                 "<w:p><w:r><w:t>Check the heading.</w:t></w:r></w:p></w:comment>");
    const QByteArray section = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId4\"/>"
                               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    // The first section ends in its own last paragraph, whose properties hold the w:sectPr, and
    // the second ends with the body. Both name rId4, so a single header part serves two sections.
    const QByteArray body = "<w:p><w:pPr>" + section + "</w:pPr><w:r><w:t>First section.</w:t></w:r></w:p>"
                            + p("Second section.") + section;
    const QString source = writeFixture(
        m_dir.filePath(QStringLiteral("shared-header.docx")), body,
        {{QStringLiteral("word/header1.xml"), part("hdr", header)}, {QStringLiteral("word/comments.xml"), comments}},
        {rel("rId4", "header", "header1.xml"), rel("rId5", "comments", "comments.xml")});
    brixo::Docx::BxDocxParser parser;
    std::optional<brixo::Doc::BxDocument> doc = parser.open(source);
    QVERIFY(doc);
    // Confirms the starting point: two sections, and one comment in spite of the header being
    // shown twice. A comment read once for each section would already be doubled before the save.
    QCOMPARE(doc->sectionCount(), 2);
    QCOMPARE(doc->commentManager()->commentCount(), 1);
    // Each section has a header list of its own in the model, so changing this one leaves the
    // other with the words as read. From then on one part can no longer serve both.
    brixo::Doc::BxSection &changed = *doc->section(changedSection);
    QVERIFY(!changed.header.empty());
    // The header's only paragraph is also the one that holds the marks, so here the edited
    // paragraph and the commented one are the same.
    auto *edited = dynamic_cast<brixo::Doc::BxParagraph *>(changed.header.front().get());
    QVERIFY(edited && !edited->runs.isEmpty());
    edited->runs.first().text.append(QStringLiteral(", typed"));
    doc->setModified(true);
    const QString saved = m_dir.filePath(QStringLiteral("shared-header-saved.docx"));
    brixo::Docx::BxDocxWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));

    // Every mark of the comment, in whichever part holds it.
    const DocxWriterCheck::Parts after = unpack(saved);
    QStringList marks;
    int headers = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // Looks at the XML parts under word/ and passes over the relationships, whose names end in
        // .rels, and the pictures. Headers are found by the start of their name, so the numbers
        // the writer gives them do not matter.
        if (!it.key().startsWith(QLatin1String("word/")) || !it.key().endsWith(QLatin1String(".xml")))
            continue;
        headers += it.key().startsWith(QLatin1String("word/header")) ? 1 : 0;
        QXmlStreamReader reader(it.value());
        while (!reader.atEnd() && !reader.hasError()) {
            // Keeps the range and reference marks, whose names begin with "comment", and leaves
            // out the w:comments root and the w:comment elements, which hold the comment itself
            // and do not mark any words.
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name().startsWith(u"comment")
                && reader.name() != u"comments" && reader.name() != u"comment")
                marks << reader.name().toString();
        }
    }
    // One header would mean that the change was lost or spread to both sections. Two show that the
    // part was split, which is the case in which the marks could have been doubled.
    QCOMPARE(headers, 2);
    QCOMPARE(marks, (QStringList{QStringLiteral("commentRangeStart"), QStringLiteral("commentRangeEnd"),
                                 QStringLiteral("commentReference")}));
}

// A header the user removed takes its comment's marks with it: the body
// gains none (they would mark other words), and the comment's words stay in
// the comments part. A comment no content marks is valid WordprocessingML,
// one a reader may leave unshown.
void TestDocxStoryMarks::removedHeaderLeavesItsCommentUnmarked()
{
    const QByteArray header = "<w:p><w:commentRangeStart w:id=\"3\"/><w:r><w:t>Commented heading</w:t></w:r>"
                              "<w:commentRangeEnd w:id=\"3\"/><w:r><w:commentReference w:id=\"3\"/></w:r></w:p>";
    const QByteArray comments = part("comments", "<w:comment w:id=\"3\" w:author=\"A\" w:date=\"2020-01-02T03:04:00Z\">"
                                                 "<w:p><w:r><w:t>Check the heading.</w:t></w:r></w:p></w:comment>");
    const QByteArray section = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId4\"/>"
                               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    const QString source = writeFixture(
        m_dir.filePath(QStringLiteral("removed-header.docx")), p("First.") + p("Last.") + section,
        {{QStringLiteral("word/header1.xml"), part("hdr", header)}, {QStringLiteral("word/comments.xml"), comments}},
        {rel("rId4", "header", "header1.xml"), rel("rId5", "comments", "comments.xml")});
    brixo::Docx::BxDocxParser parser;
    std::optional<brixo::Doc::BxDocument> doc = parser.open(source);
    QVERIFY(doc);
    QCOMPARE(doc->commentManager()->commentCount(), 1);
    brixo::Doc::BxSection &first = *doc->section(0);
    QVERIFY(!first.header.empty());
    // Empties the header in the model while the comment stays in the comment manager. At save time
    // there is then a comment whose marks have nowhere to stand.
    first.header.clear();
    // The body is edited as well, so it goes through the writer. That is where the marks could
    // wrongly turn up on other words.
    auto *edited = dynamic_cast<brixo::Doc::BxParagraph *>(first.blocks.front().get());
    QVERIFY(edited && !edited->runs.isEmpty());
    edited->runs.first().text.append(QStringLiteral(", typed"));
    doc->setModified(true);
    const QString saved = m_dir.filePath(QStringLiteral("removed-header-saved.docx"));
    brixo::Docx::BxDocxWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));

    const DocxWriterCheck::Parts after = unpack(saved);
    // An empty list means that the check of the package found no problem; otherwise its messages,
    // joined with semicolons, become the failure text. It is made here because a header part taken
    // out could leave a reference or relationship behind.
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    QVERIFY2(document.contains("First., typed"), document.constData());
    // The section must stop naming the header as well. A reference left behind would point at a
    // part the user removed.
    QVERIFY2(!document.contains("headerReference"), document.constData());
    QVERIFY2(!document.contains("commentRangeStart") && !document.contains("commentRangeEnd")
                 && !document.contains("commentReference"),
             document.constData());
    const QByteArray written = after.value(QStringLiteral("word/comments.xml"));
    QVERIFY2(written.contains("Check the heading."), written.constData());
    // The comment keeps the id it was read with, along with its words, although nothing in the
    // body or a header refers to it any more.
    QVERIFY2(written.contains("w:id=\"3\""), written.constData());
}

void TestDocxStoryMarks::typedBodyStaysAsRead_data()
{
    // There are two kinds of row: a body written out here with the parts it needs, or a file from
    // the corpus. An empty path selects the first kind, and the test then writes the fixture
    // itself.
    QTest::addColumn<QString>("path"); // a corpus document, or empty for `body`
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<FixtureParts>("parts"); // the styles part, pictures, notes and comments, if any
    // Always writes xml:space, even around text without edge spaces. Rows mix it with runs written
    // without the attribute, so a save that adds or drops it on an untouched run is noticed.
    const auto run = [](const QByteArray &text) {
        return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
    };
    // Closes most of the bodies. " Tail" then goes into this plain paragraph, and the paragraph
    // with the markup under test, usually between it and "First.", is not typed into.
    const QByteArray last = "<w:p><w:r><w:t>Last.</w:t></w:r></w:p>";
    QTest::newRow("bookmark begun before the first paragraph")
        << QString() << "<w:bookmarkStart w:id=\"0\" w:name=\"Top\"/><w:p><w:r><w:t>First.</w:t></w:r>"
                        "<w:bookmarkEnd w:id=\"0\"/></w:p>" + last << FixtureParts();
    QTest::newRow("bookmark begun between paragraphs")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:bookmarkStart w:id=\"0\" w:name=\"Middle\"/>"
                        "<w:p><w:r><w:t>Second.</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>" + last << FixtureParts();
    // This row and the next differ only in the order of two end marks at the same place. No
    // position in the text can tell them apart, so the order itself must be carried from reading
    // to writing.
    QTest::newRow("bookmark ends at one place, the outer first")
        << QString() << "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Outer\"/><w:r><w:t>First.</w:t></w:r></w:p>"
                        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Inner\"/><w:r><w:t>Second.</w:t></w:r>"
                        "<w:bookmarkEnd w:id=\"0\"/><w:bookmarkEnd w:id=\"1\"/></w:p>" + last << FixtureParts();
    QTest::newRow("bookmark ends at one place, the inner first")
        << QString() << "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Outer\"/><w:r><w:t>First.</w:t></w:r></w:p>"
                        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Inner\"/><w:r><w:t>Second.</w:t></w:r>"
                        "<w:bookmarkEnd w:id=\"1\"/><w:bookmarkEnd w:id=\"0\"/></w:p>" + last << FixtureParts();
    QTest::newRow("bookmark ends between paragraphs, the inner first")
        << QString() << "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Outer\"/><w:r><w:t>First.</w:t></w:r></w:p>"
                        "<w:bookmarkStart w:id=\"1\" w:name=\"Inner\"/><w:p><w:r><w:t>Second.</w:t></w:r></w:p>"
                        "<w:bookmarkEnd w:id=\"1\"/><w:bookmarkEnd w:id=\"0\"/>" + last << FixtureParts();
    // The outer bookmark's end falls between the start and the end of a bookmark that covers
    // nothing. Writing the empty bookmark as one inseparable pair would push the other end out to
    // one side of it.
    QTest::newRow("another bookmark ends inside a point")
        << QString() << "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Outer\"/><w:r><w:t>First.</w:t></w:r></w:p>"
                        "<w:p><w:r><w:t>Second.</w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"_Toc1\"/>"
                        "<w:bookmarkEnd w:id=\"0\"/><w:bookmarkEnd w:id=\"1\"/></w:p>" + last << FixtureParts();
    // With the next row this sets an empty bookmark on either side of a proofing mark, both after
    // the same word. Again only the order among marks at one text position differs.
    QTest::newRow("point bookmark before a proofing mark")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:proofErr w:type=\"gramStart\"/>"
                        "<w:r><w:t>Words wot</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/>"
                        "<w:bookmarkEnd w:id=\"0\"/><w:proofErr w:type=\"gramEnd\"/></w:p>" + last << FixtureParts();
    QTest::newRow("point bookmark after a proofing mark")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:proofErr w:type=\"gramStart\"/>"
                        "<w:r><w:t>Words wot</w:t></w:r><w:proofErr w:type=\"gramEnd\"/>"
                        "<w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"0\"/></w:p>" + last << FixtureParts();
    // The caret starts at the very place of the empty bookmark. Since the typed words are taken
    // out before the comparison, they may stand on either side of it; the bookmark itself must
    // still precede "First ".
    QTest::newRow("point bookmark at the start typed at")
        << QString() << "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"0\"/>"
                        + run("First ") + "<w:r><w:rPr><w:b/></w:rPr><w:t>words.</w:t></w:r></w:p>" + last << FixtureParts();
    // "Kept" carries xml:space without needing it, and "as" lacks it. Deciding the attribute from
    // the text alone would lose the first, so it has to be remembered for runs that were not
    // edited.
    QTest::newRow("words kept with their spaces though they have none at an edge")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept") + "<w:r><w:t>as</w:t></w:r>"
                        + run(" written.") + "</w:p>" + last << FixtureParts();
    // The last paragraph ends in a space and " Tail" begins with one. Once the typed text is taken
    // out again, the original single space and the attribute that keeps it must be left.
    QTest::newRow("typed after words that end in a space")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Words that end in a space ") + "</w:p>"
        << FixtureParts();
    QTest::newRow("typed before words that begin with a space")
        << QString() << "<w:p>" + run(" words that begin with a space.") + "</w:p>" + last << FixtureParts();
    // Both paragraphs are typed into, but only at one outer run each. The neighbouring runs of the
    // same paragraph must keep their own choice about xml:space, so it cannot be settled for a
    // paragraph as a whole.
    QTest::newRow("typed beside words kept with their spaces among others")
        << QString() << "<w:p>" + run("Kept") + "<w:r><w:t>as</w:t></w:r>" + run(" written.") + "</w:p><w:p>"
                        + "<w:r><w:t>Plain</w:t></w:r>" + run(" spaced ") + "<w:r><w:t>end</w:t></w:r></w:p>"
        << FixtureParts();
    QTest::newRow("symbol alone in its run")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Sign ")
                        + "<w:r w:rsidR=\"00A1B2C3\"><w:rPr><w:sz w:val=\"28\"/></w:rPr>"
                          "<w:sym w:font=\"Wingdings\" w:char=\"F04A\"/></w:r>" + run(" here.") + "</w:p>" + last << FixtureParts();
    // The body is a single paragraph, so both typings land in it, before "Sign " and after "
    // end.". The symbol and the two proofing marks lie between, and their offsets shift with the
    // first words.
    QTest::newRow("symbol before a proofing mark, typed at both ends")
        << QString() << "<w:p>" + run("Sign ") + "<w:r><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r>"
                        "<w:proofErr w:type=\"spellStart\"/><w:r><w:t>Wordz</w:t></w:r>"
                        "<w:proofErr w:type=\"spellEnd\"/>" + run(" end.") + "</w:p>" << FixtureParts();
    // Breaks written with more than a line break says: its type named, the
    // floating objects it clears, a carriage return.
    QTest::newRow("line break written with its type")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("One line")
                        + "<w:r><w:br w:type=\"textWrapping\"/></w:r>" + run("next line.") + "</w:p>" + last
        << FixtureParts();
    // One run holds text, a clearing break, text, a plain break and text. The two breaks must not
    // be confused: the first keeps its attribute, and the second gains none.
    QTest::newRow("break clearing floating objects among words")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:r><w:t>Beside</w:t><w:br w:clear=\"all\"/>"
                        "<w:t>below.</w:t><w:br/><w:t>Plain.</w:t></w:r></w:p>" + last << FixtureParts();
    QTest::newRow("carriage return")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:r><w:t>Carried</w:t><w:cr/><w:t>on.</w:t>"
                        "</w:r></w:p>" + last << FixtureParts();
    // Each of the two paragraphs is typed into once, one at its start and one at its end. The
    // breaks are thus in runs whose text changed, unlike those in the rows before.
    QTest::newRow("typed into a paragraph with a break that clears")
        << QString() << QByteArray("<w:p><w:r><w:t>First</w:t><w:br w:type=\"textWrapping\" w:clear=\"left\"/>"
                                   "<w:t>words.</w:t></w:r></w:p><w:p><w:r><w:t>Last</w:t><w:br w:clear=\"right\"/>"
                                   "<w:t>words.</w:t></w:r></w:p>")
        << FixtureParts();
    // Column breaks among a paragraph's words, in a section of two columns
    // and in one of a single column: inside a run, ending one, in a run of
    // their own, two in one paragraph.
    const QByteArray twoColumns = "<w:sectPr><w:cols w:num=\"2\" w:space=\"720\"/></w:sectPr>";
    const QByteArray columnBreak = "<w:br w:type=\"column\"/>";
    QTest::newRow("column break among words")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:r><w:t>Left</w:t>" + columnBreak
                        + "<w:t>Right</w:t></w:r></w:p>" + last + twoColumns
        << FixtureParts();
    // The break is the last thing in its run, and bold words follow in another. It must stay in
    // the run it was in rather than move to the start of the next or into one of its own.
    QTest::newRow("column break ending a run")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:r><w:t>Left</w:t>" + columnBreak
                        + "</w:r><w:r><w:rPr><w:b/></w:rPr><w:t>Right</w:t></w:r></w:p>" + last + twoColumns
        << FixtureParts();
    QTest::newRow("column break in a run of its own")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Left ") + "<w:r>" + columnBreak
                        + "</w:r>" + run("right.") + "</w:p>" + last + twoColumns
        << FixtureParts();
    // Splitting the paragraph at its breaks gives three pieces, all of which have to come back as
    // one paragraph and one run. Three columns give each piece a column to stand in.
    QTest::newRow("two column breaks in one paragraph")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:r><w:t>One</w:t>" + columnBreak
                        + "<w:t>two</w:t>" + columnBreak + "<w:t>three</w:t></w:r></w:p>" + last
                        + "<w:sectPr><w:cols w:num=\"3\" w:space=\"720\"/></w:sectPr>"
        << FixtureParts();
    QTest::newRow("column break in a single column")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:r><w:t>Left</w:t>" + columnBreak
                        + "<w:t>Right</w:t></w:r></w:p>" + last
        << FixtureParts();
    // Page breaks among a paragraph's words: inside a run, ending one, in
    // a run of its own; and a paragraph that states its own break before.
    const QByteArray pageBreak = "<w:br w:type=\"page\"/>";
    QTest::newRow("page break among words")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:r><w:t>Above</w:t>" + pageBreak
                        + "<w:t>below.</w:t></w:r></w:p>" + last
        << FixtureParts();
    QTest::newRow("page break ending a run")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:r><w:t>Above</w:t>" + pageBreak
                        + "</w:r><w:r><w:rPr><w:i/></w:rPr><w:t>below.</w:t></w:r></w:p>" + last
        << FixtureParts();
    QTest::newRow("page break in a run of its own")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Above ") + "<w:r>" + pageBreak
                        + "</w:r>" + run("below.") + "</w:p>" + last
        << FixtureParts();
    // The break here is a property of the paragraph, not a character in it. It shares this body's
    // look on the page with a w:br before "Second.", so a save could turn one form into the other
    // without the page showing it.
    QTest::newRow("page break stated before a paragraph")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:pPr><w:pageBreakBefore/></w:pPr>"
                        "<w:r><w:t>Second.</w:t></w:r></w:p>" + last
        << FixtureParts();
    // Combines both forms in one paragraph: the property that breaks before it and a break among
    // its words. Each must be written once and in its own form.
    QTest::newRow("page break among the words of a paragraph broken before")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:pPr><w:pageBreakBefore/></w:pPr>"
                        "<w:r><w:t>Above</w:t>" + pageBreak + "<w:t>below.</w:t></w:r></w:p>" + last
        << FixtureParts();
    // A comment's reference run in the style Word gives it, which the
    // file's styles part may or may not define.
    const QByteArray comments = part("comments", "<w:comment w:id=\"0\" w:author=\"Kim\" w:date=\"2020-01-02T03:04:00Z\">"
                                                 "<w:p><w:r><w:t>See?</w:t></w:r></w:p></w:comment>");
    // The comment's marks stand in the middle paragraph, away from both typed places. The
    // reference run names a character style, and the two rows below use the same body with and
    // without a styles part that defines it.
    const QByteArray commented = "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ")
                                 + "<w:commentRangeStart w:id=\"0\"/><w:r><w:t>marked</w:t></w:r>"
                                   "<w:commentRangeEnd w:id=\"0\"/><w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/>"
                                   "</w:rPr><w:commentReference w:id=\"0\"/></w:r>" + run(" words.") + "</w:p>" + last;
    const QByteArray referenceStyle = "<w:style w:type=\"character\" w:styleId=\"CommentReference\"><w:name "
                                      "w:val=\"annotation reference\"/><w:rPr><w:sz w:val=\"16\"/></w:rPr></w:style>";
    // The style name has no definition to match in this package. It must still be written on the
    // run as read, although there is nothing to look its meaning up in.
    QTest::newRow("comment reference in a style the file lacks")
        << QString() << commented << FixtureParts{{QStringLiteral("word/comments.xml"), comments}};
    QTest::newRow("comment reference in a style the file defines")
        << QString() << commented
        << FixtureParts{{QStringLiteral("word/comments.xml"), comments},
                        {QStringLiteral("word/styles.xml"), part("styles", referenceStyle)}};
    // Links to one target, related once or once for each link.
    const auto link = [](const QByteArray &id, const QByteArray &words) {
        return "<w:hyperlink r:id=\"" + id + "\"><w:r><w:t>" + words + "</w:t></w:r></w:hyperlink>";
    };
    QTest::newRow("links sharing one relationship")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + link("rId10", "One") + run(" and ")
                        + link("rId10", "the same") + run(" link.") + "</w:p>" + last << FixtureParts();
    // Two relationships with equal targets must stay two. Merging them by target would change the
    // id on the second link, which both the markup and the list of links compared later would
    // show.
    QTest::newRow("links to one target related for each")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + link("rId10", "One") + run(" and ")
                        + link("rId11", "another") + run(" link.") + "</w:p>" + last << FixtureParts();
    // A link to a bookmark of the document, and one as some programs write
    // it, inside another to the same place (links may hold links).
    const auto anchorLink = [](const QByteArray &words, const QByteArray &inside) {
        return "<w:hyperlink w:anchor=\"Target\"><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t "
               "xml:space=\"preserve\">" + words + "</w:t></w:r>" + inside + "</w:hyperlink>";
    };
    const QByteArray target = "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Target\"/><w:r><w:t>There.</w:t></w:r>"
                              "<w:bookmarkEnd w:id=\"0\"/></w:p>";
    // Defines the style that the links' runs name, so these rows are about the nesting of links
    // and not about a missing style.
    const FixtureParts linkStyle{{QStringLiteral("word/styles.xml"),
                                  part("styles", "<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name "
                                                 "w:val=\"Hyperlink\"/><w:rPr><w:color w:val=\"0000FF\"/></w:rPr>"
                                                 "</w:style>")}};
    QTest::newRow("link to a bookmark")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + anchorLink("Go", "") + run(" here.") + "</w:p>"
                        + target + last << linkStyle;
    QTest::newRow("link in a link")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + anchorLink("Go ", anchorLink("1", ""))
                        + run(" here.") + "</w:p>" + target + last << linkStyle;
    // The nested link opens the first paragraph, so the caret stands at its start. The typed words
    // must not break up the two links or change which one holds which words.
    QTest::newRow("link in a link, typed before")
        << QString() << QByteArray("<w:p>" + anchorLink("Go ", anchorLink("1", "")) + "</w:p>" + target + last)
        << linkStyle;
    // The inner link has words of the outer one on both sides: "Go ", then "to", then " it". The
    // outer link therefore continues after the inner one ends and must be written as one link, not
    // two.
    QTest::newRow("link in a link in the middle")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>"
                        + anchorLink("Go ", anchorLink("to", "") + "<w:r><w:t xml:space=\"preserve\"> it</w:t></w:r>")
                        + "</w:p>" + target + last << linkStyle;
    // One author and time for all tracked changes of these rows. With those equal, the changes can
    // be told apart only by their ids, kinds and positions.
    const QByteArray change = "w:author=\"Kim\" w:date=\"2020-01-02T03:04:00Z\"";
    // The ids run 7, 3, 5 in document order, which no counter would produce. Numbering the changes
    // afresh on saving would therefore show at once.
    QTest::newRow("tracked changes keep their ids")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ") + "<w:ins w:id=\"7\" " + change
                        + "><w:r><w:t>new</w:t></w:r></w:ins><w:del w:id=\"3\" " + change
                        + "><w:r><w:delText xml:space=\"preserve\">old</w:delText></w:r></w:del>" + run(" words.")
                        + "<w:ins w:id=\"5\" " + change + "><w:r><w:t>more</w:t></w:r></w:ins></w:p>" + last << FixtureParts();
    QTest::newRow("format change keeps its id")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ")
                        + "<w:r><w:rPr><w:i/><w:rPrChange w:id=\"12\" " + change
                        + "><w:rPr/></w:rPrChange></w:rPr><w:t>slanted</w:t></w:r>" + run(" words.") + "</w:p>" + last << FixtureParts();
    // Runs in a deletion as the file wrote them, over defaults that give
    // every run a face and a size.
    const QByteArray defaults = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Aptos\" "
                                "w:hAnsi=\"Aptos\" w:eastAsia=\"Batang\" w:cs=\"Batang\"/><w:sz w:val=\"20\"/>"
                                "</w:rPr></w:rPrDefault></w:docDefaults>";
    QTest::newRow("deleted run stating no properties")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ") + "<w:del w:id=\"3\" "
                        + change + "><w:r><w:delText xml:space=\"preserve\">old </w:delText></w:r></w:del>"
                        + run("words.") + "</w:p>" + last << FixtureParts{{QStringLiteral("word/styles.xml"), part("styles", defaults)}};
    QTest::newRow("deleted run stating its own properties")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ") + "<w:del w:id=\"3\" "
                        + change + "><w:r><w:rPr><w:b/></w:rPr><w:delText>old</w:delText></w:r></w:del>"
                        + run(" words.") + "</w:p>" + last << FixtureParts{{QStringLiteral("word/styles.xml"), part("styles", defaults)}};
    // A move: its words at their new place and, struck, at their old one,
    // each between the range marks that name the move.
    const QByteArray moveTo = "<w:p><w:moveToRangeStart w:id=\"0\" " + change + " w:name=\"move1\"/><w:moveTo w:id=\"1\" "
                              + change + "><w:r><w:t>Moved words.</w:t></w:r></w:moveTo><w:moveToRangeEnd w:id=\"0\"/></w:p>";
    const QByteArray moveFrom = "<w:p><w:moveFromRangeStart w:id=\"2\" " + change + " w:name=\"move1\"/><w:moveFrom "
                                "w:id=\"3\" " + change + "><w:r><w:t>Moved words.</w:t></w:r></w:moveFrom>"
                                "<w:moveFromRangeEnd w:id=\"2\"/></w:p>";
    QTest::newRow("move")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p>" + moveTo + p("Between.") + moveFrom + last
        << FixtureParts();
    // The range opens in a paragraph without words, the moved words fill the next, and it closes
    // in a third that holds an empty bookmark first. That last paragraph declares the w14 prefix
    // itself for its w14:paraId, so the prefix has to be declared somewhere in the saved part too.
    QTest::newRow("move range ending after a point bookmark")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:moveToRangeStart w:id=\"0\" " + change
                        + " w:name=\"move1\"/></w:p><w:p><w:moveTo w:id=\"1\" " + change + "><w:r><w:t>Moved words."
                        "</w:t></w:r></w:moveTo></w:p><w:p xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/"
                        "wordml\" w14:paraId=\"39D36278\"><w:bookmarkStart w:id=\"2\" w:name=\"_GoBack\"/>"
                        "<w:bookmarkEnd w:id=\"2\"/><w:moveToRangeEnd w:id=\"0\"/></w:p>" + p("Between.") + moveFrom + last
        << FixtureParts();
    // Here the range's end is a sibling of the paragraphs, not a child of one. It has to be
    // written back between the struck paragraph and "Last.".
    QTest::newRow("move range ending between paragraphs")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p>" + moveTo + p("Between.") + "<w:p><w:moveFromRangeStart "
                        "w:id=\"2\" " + change + " w:name=\"move1\"/></w:p><w:p><w:moveFrom w:id=\"3\" " + change
                        + "><w:r><w:t>Moved words.</w:t></w:r></w:moveFrom></w:p><w:moveFromRangeEnd w:id=\"2\"/>" + last
        << FixtureParts();
    const QByteArray permStart = "<w:permStart w:id=\"5\" w:edGrp=\"everyone\"/>";
    // With the next row this puts the permission's end on either side of an empty bookmark at one
    // text position. It is a check of order across two kinds of mark that are not bookmarks alike.
    QTest::newRow("permission ending after a point bookmark")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + permStart + run("Free words")
                        + "<w:bookmarkStart w:id=\"2\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"2\"/>"
                          "<w:permEnd w:id=\"5\"/>" + run(" end.") + "</w:p>" + last << FixtureParts();
    QTest::newRow("permission ending before a point bookmark")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + permStart + run("Free words")
                        + "<w:permEnd w:id=\"5\"/><w:bookmarkStart w:id=\"2\" w:name=\"_GoBack\"/>"
                          "<w:bookmarkEnd w:id=\"2\"/>" + run(" end.") + "</w:p>" + last << FixtureParts();
    // An insertion and a deletion by the same author at the same time stand around the move, and
    // the deletion even has the same words. They must stay what they are: matching words, author
    // or time must not turn them into part of the move.
    QTest::newRow("move among changes of the same author and time")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:ins w:id=\"7\" " + change
                        + "><w:r><w:t>Inserted.</w:t></w:r></w:ins></w:p>" + moveTo + "<w:p><w:del w:id=\"8\" "
                        + change + "><w:r><w:delText>Moved words.</w:delText></w:r></w:del></w:p>" + moveFrom + last
        << FixtureParts();
    // Footnote 1, typed into at its end: its mark, then `content`.
    const auto note = [](const QByteArray &content) {
        return "<w:footnote w:id=\"1\"><w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\"><w:pPr><w:pStyle "
               "w:val=\"FootnoteText\"/></w:pPr><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
               "<w:footnoteRef/></w:r>" + content + "</w:footnote>";
    };
    const QByteArray table = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
                             "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc><w:tcPr>"
                             "<w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>Cell A</w:t></w:r></w:p>"
                             "</w:tc><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>"
                             "Cell B</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    // Wraps the note into a footnotes part and returns it as the row's list of parts. The test
    // relates a part of that name as rId4.
    const auto notesPart = [&](const QByteArray &content) {
        return FixtureParts{{QStringLiteral("word/footnotes.xml"), footnotesPart(note(content))}};
    };
    // Only the opening half again, with an empty w:sdtEndPr. The rows put either runs or a whole
    // paragraph inside, so the same control is tested among words and around a block.
    const QByteArray control = "<w:sdt><w:sdtPr><w:alias w:val=\"Citation\"/><w:id w:val=\"-1120914356\"/>"
                               "</w:sdtPr><w:sdtEndPr/><w:sdtContent>";
    // The table stands between the note's two paragraphs, and the typed words go after "After
    // it.". Writing the changed note must bring back the table and the first paragraph unchanged.
    QTest::newRow("note holding a table, typed after it")
        << QString() << NotedParagraph + last
        << notesPart(run(" See the table.") + "</w:p>" + table + "<w:p w:rsidR=\"00D4E5F6\"><w:pPr><w:pStyle "
                     "w:val=\"FootnoteText\"/></w:pPr><w:r><w:t>After it.</w:t></w:r></w:p>");
    QTest::newRow("note holding a content control among its words")
        << QString() << NotedParagraph + last
        << notesPart(run(" ") + control + "<w:r><w:rPr><w:i/></w:rPr><w:t>Kim</w:t></w:r>" + run(" 2020, p. 5.")
                     + "</w:sdtContent></w:sdt></w:p>");
    // The formula is the last thing in the note, so there is no text run after it to take the
    // words. They get a run of their own, which the comparison later removes whole.
    QTest::newRow("note typed into right after a formula")
        << QString() << NotedParagraph + last
        << notesPart(run(" Area ") + "<m:oMath xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\">"
                     "<m:r><m:t>x</m:t></m:r></m:oMath></w:p>");
    QTest::newRow("note holding a content control around a paragraph")
        << QString() << NotedParagraph + last
        << notesPart(run(" Before.") + "</w:p>" + control + "<w:p><w:r><w:t>Inside.</w:t></w:r></w:p>"
                     "</w:sdtContent></w:sdt><w:p><w:r><w:t>Outside.</w:t></w:r></w:p>");
    // A floating shape deleted with its words: a rectangle the model keeps
    // as its run's markup, alone and as Word writes it for older readers.
    const QByteArray rectangle =
        "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
        "relativeHeight=\"251661312\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
        "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>3657600"
        "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"
        "</wp:positionV><wp:extent cx=\"914400\" cy=\"457200\"/><wp:wrapNone/><wp:docPr id=\"5\" name=\"Rectangle 5\"/>"
        "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
        "<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"457200\"/>"
        "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"0000FF\"/>"
        "</a:solidFill></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>";
    // The deletion holds a run with a shape and no text at all. It must not be dropped as empty,
    // and the shape must stay inside the w:del.
    QTest::newRow("floating shape deleted")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ") + "<w:del w:id=\"3\" " + change
                        + "><w:r>" + rectangle + "</w:r></w:del>" + run("words.") + "</w:p>" + last
        << FixtureParts();
    QTest::newRow("floating shape deleted with words")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ") + "<w:del w:id=\"3\" " + change
                        + "><w:r><w:delText xml:space=\"preserve\">old </w:delText></w:r><w:r>" + rectangle
                        + "</w:r></w:del>" + run("words.") + "</w:p>" + last
        << FixtureParts();
    // The shape comes with an alternative for programs that do not know its markup. The whole w:mc
    // choice has to come back, fallback included, and still inside the deletion.
    QTest::newRow("floating shape in alternate content deleted")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ") + "<w:del w:id=\"3\" " + change
                        + "><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">" + rectangle
                        + "</mc:Choice><mc:Fallback><w:pict/></mc:Fallback></mc:AlternateContent></w:r></w:del>"
                        + run("words.") + "</w:p>" + last
        << FixtureParts();
    // An emoji Word wrote with a fallback for older readers: a run the
    // model keeps as read, among proofing marks.
    const QByteArray named = "<w:p xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
                             "xmlns:w16se=\"http://schemas.microsoft.com/office/word/2015/wordml/symex\" "
                             "w14:paraId=\"1A2B3C4D\">";
    const QByteArray emoji = "<w:r><mc:AlternateContent><mc:Choice Requires=\"w16se\"><w16se:symEx "
                             "w16se:font=\"Segoe UI Emoji\" w16se:char=\"2764\"/></mc:Choice><mc:Fallback>"
                             "<w:t>\u2764</w:t></mc:Fallback></mc:AlternateContent></w:r>";
    // The proofing range closes after the emoji here and before it in the next row. The emoji's
    // run is kept as markup, so the mark's place has to be remembered relative to that run and not
    // by text alone.
    QTest::newRow("proofing mark after a run kept as read")
        << QString() << named + "<w:proofErr w:type=\"gramStart\"/><w:r><w:t>Colored:</w:t></w:r>" + emoji
                        + "<w:proofErr w:type=\"gramEnd\"/>" + run(" end.") + "</w:p>" + last
        << FixtureParts();
    QTest::newRow("proofing mark before a run kept as read")
        << QString() << named + "<w:proofErr w:type=\"gramStart\"/><w:r><w:t>Colored:</w:t></w:r>"
                        "<w:proofErr w:type=\"gramEnd\"/>" + emoji + run(" end.") + "</w:p>" + last
        << FixtureParts();
    // A picture as Word wrote it for its older versions, in VML.
    const FixtureParts picture{{QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)}};
    // The shape has a size but no position, so it stands in the line like a character. The row
    // after it uses another VML shape, placed absolutely, with the same relationship rId8.
    QTest::newRow("VML picture in the line")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ") + "<w:r><w:pict><v:shape "
                        "id=\"_x0000_i1025\" type=\"#_x0000_t75\" style=\"width:60pt;height:45pt\"><v:imagedata "
                        "r:id=\"rId8\" o:title=\"logo\"/></v:shape></w:pict></w:r>" + run(" words.") + "</w:p>" + last
        << picture;
    QTest::newRow("VML picture placed on the page")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ") + "<w:r><w:pict><v:rect "
                        "id=\"shape_0\" stroked=\"f\" style=\"position:absolute;margin-left:164.15pt;margin-top:"
                        "19.8pt;width:126.25pt;height:187.35pt\"><v:imagedata r:id=\"rId8\" o:detectmouseclick=\"t\"/>"
                        "<v:wrap v:type=\"none\"/></v:rect></w:pict></w:r>" + run(" words.") + "</w:p>" + last
        << picture;
    // A picture of 1 x 0.5 in floating 1.5 in right of the column's edge and
    // 0.25 in below its paragraph's top, text wrapping on both sides, in a
    // run among the paragraph's words; and one set in the line there.
    const QByteArray graphic =
        "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
        "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"logo.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
        "<a:blip r:embed=\"rId8\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
        "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"457200\"/></a:xfrm><a:prstGeom prst=\"rect\">"
        "<a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>";
    QTest::newRow("floating picture among words")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ") + "<w:r><w:drawing>"
                        "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
                        "relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
                        "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\">"
                        "<wp:posOffset>1371600</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
                        "<wp:posOffset>228600</wp:posOffset></wp:positionV><wp:extent cx=\"914400\" cy=\"457200\"/>"
                        "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
                        "<wp:docPr id=\"3\" name=\"Picture 3\"/><wp:cNvGraphicFramePr/>" + graphic
                        + "</wp:anchor></w:drawing></w:r>" + run(" words.") + "</w:p>" + last
        << picture;
    // The same picture placed from the page's edges, and from the margins:
    // it stands in its run among the words all the same (ECMA-376 Part 1,
    // 20.4.2.3: the anchor is the paragraph whose run holds it).
    for (const char *from : {"page", "margin"}) {
        // The row's name takes in the reference edge, so the two cases can be told apart in the
        // output. The vertical offset of -228600 is 0.25 inch above that edge, so a negative value
        // is covered as well.
        QTest::addRow("floating picture among words, placed from the %s", from)
            << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ") + "<w:r><w:drawing>"
                            "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
                            "relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
                            "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\""
                            + QByteArray(from) + "\"><wp:posOffset>1371600</wp:posOffset></wp:positionH>"
                            "<wp:positionV relativeFrom=\"" + QByteArray(from) + "\"><wp:posOffset>-228600"
                            "</wp:posOffset></wp:positionV><wp:extent cx=\"914400\" cy=\"457200\"/>"
                            "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
                            "<wp:docPr id=\"5\" name=\"Picture 5\"/><wp:cNvGraphicFramePr/>" + graphic
                            + "</wp:anchor></w:drawing></w:r>" + run(" words.") + "</w:p>" + last
            << picture;
    }
    QTest::newRow("picture in the line among words")
        << QString() << "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p>" + run("Kept ") + "<w:r><w:drawing>"
                        "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"914400\" "
                        "cy=\"457200\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr id=\"4\" "
                        "name=\"Picture 4\"/><wp:cNvGraphicFramePr/>" + graphic + "</wp:inline></w:drawing></w:r>"
                        + run(" words.") + "</w:p>" + last
        << picture;

    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/docx"));
    // Real documents cover combinations that the small bodies above do not. They are chosen by
    // name, so a file added to the folder is not picked up until it is listed here.
    const QStringList names{QStringLiteral("test_docx_pageref"), QStringLiteral("test_docx_comments_warning"),
                            QStringLiteral("test_docx_links"), QStringLiteral("test_docx_table_captions_no_field"),
                            QStringLiteral("test_docx_golden_inline_formatting"),
                            QStringLiteral("test_docx_german-reference"), QStringLiteral("test_docx_unicode"),
                            QStringLiteral("test_docx_golden_track_changes_deletion"),
                            QStringLiteral("test_docx_golden_track_changes_move"), QStringLiteral("test_command_11113"), QStringLiteral("test_docx_image_vml"),
                            QStringLiteral("test_docx_sdt_in_footnote"), QStringLiteral("test_docx_notes"),
                            QStringLiteral("test_docx_golden_link_in_notes"), QStringLiteral("test_docx_codeblock"),
                            QStringLiteral("test_docx_golden_comments"),
                            QStringLiteral("test_docx_golden_custom_style_preserve"),
                            QStringLiteral("test_docx_golden_nested_anchors_in_header"),
                            QStringLiteral("test_docx_verbatim_subsuper"), QStringLiteral("test_command_7691"),
                            QStringLiteral("test_docx_track_changes_move"),
                            QStringLiteral("test_docx_relative_indentation_blockquotes")};
    for (const QString &name : names) {
        const QString path = dir.filePath(name + QStringLiteral(".docx"));
        // Looked up before the row is added, so a file that is not there is met here and not as a
        // failure to open in the test.
        if (!QFile::exists(path))
            BX_CORPUS_MISSING("the DOCX corpus is not here");
        QTest::newRow(qPrintable(name)) << path << QByteArray() << FixtureParts();
    }
}

// Words typed at the end and the start of a document, as the edit census
// types them, are the only change to its body: every bookmark start and
// end, between the blocks or among the words, and every proofing mark keeps
// its place and its order among the marks at that place, and every run the
// user did not touch keeps its markup as the file wrote it (xml:space
// included).
void TestDocxStoryMarks::typedBodyStaysAsRead()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(FixtureParts, parts);
    // Everything after this block works on path alone, so written fixtures and corpus files are
    // treated in the same way from then on.
    if (path.isEmpty()) {
        // The styles part related as rId9, a picture as rId8, the notes as rId4.
        QList<QByteArray> partRels;
        // A relationship is added only for a part the row supplies, since one without its part
        // would leave the package pointing at nothing. The ids are fixed because the bodies above
        // already name them, such as rId8 in a picture's blip.
        for (const auto &[name, bytes] : std::as_const(parts)) {
            if (name == u"word/styles.xml")
                partRels.append(rel("rId9", "styles", "styles.xml"));
            else if (name == u"word/media/image1.png")
                partRels.append(rel("rId8", "image", "media/image1.png"));
            else if (name == u"word/footnotes.xml")
                partRels.append(rel("rId4", "footnotes", "footnotes.xml"));
            else if (name == u"word/comments.xml")
                partRels.append(rel("rId5", "comments", "comments.xml"));
        }
        // Links to example.com related as rId10 and rId11.
        for (const char *id : {"rId10", "rId11"}) {
            // Added only if the body uses the id. In the row where two links share rId10 the
            // package thus holds one relationship for both, and where they use rId10 and rId11 it
            // holds two with the same target.
            if (body.contains(QByteArray("r:id=\"") + id + '"'))
                partRels.append(QByteArray("<Relationship Id=\"") + id + "\" Type=\"http://schemas.openxmlformats.org/"
                                "officeDocument/2006/relationships/hyperlink\" Target=\"http://example.com/\" "
                                "TargetMode=\"External\"/>");
        }
        path = writeFixture(m_dir.filePath(QStringLiteral("typed-body.docx")), body, parts, partRels);
    }
    Editor editor(path);
    QVERIFY(editor.opened);
    // The words go in as plain text, also into a file that asks for its
    // edits to be tracked (which opens with tracking on): what is compared
    // is the file's markup around them.
    editor.vm.setTrackChangesEnabled(false);
    // The typed words alone change: no correction of the file's own
    // characters before them (a "..." at the end of the body becoming "…").
    editor.view.canvas->setProperty("autoCorrectEnabled", false);
    // The spaces are on the inner side, so words joined to their neighbours read "Last. Tail" and
    // "Typed First.", with no space at an edge. A w:t that had no xml:space then needs none after
    // the edit.
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" Tail"));
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("typed-body-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    // The main part and the notes parts in canonical form, one line per
    // start and end tag.
    const auto lines = [](const DocxWriterCheck::Parts &parts) {
        // Splitting at "<" gives one line per tag together with the text behind it. The part's
        // name goes in front of its lines, so a missing notes part also shows as a difference.
        // Parts that a package lacks are skipped on either side.
        QStringList out;
        for (const QString &name : {QStringLiteral("word/document.xml"), QStringLiteral("word/footnotes.xml"),
                                    QStringLiteral("word/endnotes.xml")}) {
            if (parts.contains(name))
                out << name << DocxEditor::canonicalPart(parts.value(name)).split(QLatin1Char('<'));
        }
        return out;
    };
    QStringList after = lines(unpack(saved));
    // A strict file (ISO/IEC 29500 Strict) comes back a transitional one:
    // our own markup speaks the transitional class (left and right, VML
    // fallbacks, widths in fiftieths of a percent), so the package keeps one
    // class throughout and no longer claims strict conformance. Its names are
    // the transitional names of the same things (ECMA-376 Part 1, with the
    // year after the first step), its values stay as read.
    DocxWriterCheck::Parts source = unpack(path);
    // Captures the first step after the strict address and puts 2006 behind it: a name ending in
    // wordprocessingml/main becomes one ending in wordprocessingml/2006/main. Text that does not
    // contain a strict name passes unchanged, so files of the transitional class need no separate
    // branch.
    static const QRegularExpression strictName(QStringLiteral("http://purl\\.oclc\\.org/ooxml/([^/\"]+)/"));
    static const QRegularExpression strictClaim(QStringLiteral("\\s\\w+:conformance=\"strict\""));
    // Changes the unpacked copy in memory, not the file. All parts pass through text here,
    // pictures too, so this copy serves for comparing XML parts only; the checks further down
    // unpack the file again.
    for (QByteArray &bytes : source)
        bytes = QString::fromUtf8(bytes)
                    .replace(strictName, QStringLiteral("http://schemas.openxmlformats.org/\\1/2006/"))
                    .remove(strictClaim)
                    .toUtf8();
    const QStringList before = lines(source);
    // Looks through every saved part and not just the three compared as lines, because a single
    // strict name left in, say, a styles part would mix the two classes in one package.
    for (const auto &[name, bytes] : unpack(saved).asKeyValueRange())
        QVERIFY2(!bytes.contains("http://purl.oclc.org/ooxml/"), qPrintable(name));
    // The typed words, taken out of the runs they went into (a run that
    // holds only them, with it).
    static const QRegularExpression words(QStringLiteral(".*\\|t( [^>]*)?>(.*)"));
    // Matches a run's start tag alone. The r must be followed by a space or ">", so the line of a
    // w:rPr, which the search backwards passes, is not taken for the run.
    static const QRegularExpression runStart(QStringLiteral(".*\\|r( [^>]*)?>"));
    for (const QString &typed : {QStringLiteral("Typed "), QStringLiteral(" Tail")}) {
        qsizetype at = -1;
        // Stops at the first text line that contains the typed words. Not finding them is a
        // failure reported with the words themselves, since the comparison after it would mean
        // nothing without the edit.
        for (qsizetype i = 0; i < after.size() && at < 0; ++i) {
            const QRegularExpressionMatch match = words.match(after.at(i));
            if (match.hasMatch() && match.captured(2).contains(typed))
                at = i;
        }
        QVERIFY2(at >= 0, qPrintable(typed));
        // If the w:t holds more than the typed words, only they are cut out and the run stays:
        // "Typed First." becomes "First.". The last occurrence in the line is taken, so the tag in
        // front of the text is left alone.
        if (words.match(after.at(at)).captured(2) != typed) {
            after[at].remove(after.at(at).lastIndexOf(typed), typed.size());
            continue;
        }
        qsizetype run = at;
        while (run > 0 && !runStart.match(after.at(run)).hasMatch())
            --run;
        after.remove(run, at + 3 - run); // the run, up to the ends of w:t and w:r
    }
    // Finds the first line at which the lists part, or the length of the shorter one if they agree
    // that far. It serves only the failure message; the verdict is the comparison of the complete
    // lists below.
    qsizetype differ = 0;
    while (differ < before.size() && differ < after.size() && before.at(differ) == after.at(differ))
        ++differ;
    const auto around = [differ](const QStringList &lines) {
        return lines.mid(std::max<qsizetype>(0, differ - 4), 9).join(QLatin1Char('<')).replace(kW, QLatin1String("w"));
    };
    QVERIFY2(after == before, qPrintable(QStringLiteral("read\n%1\nsaved\n%2").arg(around(before), around(after))));
    // Reopened, the body holds the blocks it was read as: a column or page
    // break among a paragraph's words is still the break (in a section of
    // columns a break block) between the words it stood between.
    if (body.contains("w:type=\"column\"") || body.contains("w:pageBreakBefore") || body.contains("w:type=\"page\"")) {
        // Describes a file's first section block by block. The typed words are taken out of each
        // paragraph, so the source and the saved file can give equal lists. Breaks are named by
        // kind, and other blocks appear as the number of their type.
        const auto outline = [](const QString &file) {
            QStringList out;
            brixo::Docx::BxDocxParser parser;
            const std::optional<brixo::Doc::BxDocument> doc = parser.open(file);
            if (!doc)
                return out;
            const brixo::Doc::BxSection &section = *doc->section(0);
            for (int i = 0; i < section.blockCount(); ++i) {
                const brixo::Doc::BxBlock *block = section.blockAt(i);
                // A paragraph's own break before it is shown as a prefix to its words, while a
                // break block is an entry of its own. A save that turned one form into the other
                // would therefore change the list.
                if (const auto *paragraph = dynamic_cast<const brixo::Doc::BxParagraph *>(block))
                    out << (paragraph->paraFormat->pageBreakBefore ? QStringLiteral("page break, ") : QString())
                               + paragraph->plainText().remove(QStringLiteral("Typed ")).remove(QStringLiteral(" Tail"));
                else if (const auto *pageBreak = dynamic_cast<const brixo::Doc::BxPageBreak *>(block))
                    out << (pageBreak->columnBreak ? QStringLiteral("column break") : QStringLiteral("page break"));
                else
                    out << QString::number(int(block->type()));
            }
            return out;
        };
        const QStringList read = outline(path);
        // A file that fails to parse gives an empty list. Without this check two failures would
        // compare as equal and the test would pass.
        QVERIFY(!read.isEmpty());
        QCOMPARE(outline(saved), read);
    }
    // The body's links in order, each by the id the file gave its
    // relationship and that relationship's target, and the relationships
    // of links that the part holds (each once).
    const auto links = [](const DocxWriterCheck::Parts &parts) {
        // Each id maps to a list of targets, so a relationship written twice under one id shows up
        // as two targets behind it instead of one replacing the other.
        QHash<QString, QStringList> targets;
        QXmlStreamReader rels(parts.value(QStringLiteral("word/_rels/document.xml.rels")));
        while (!rels.atEnd() && !rels.hasError()) {
            // Picks out hyperlinks by the end of the type's name, which is the same in strict and
            // transitional files. Pictures, styles and notes in the same relationships part are
            // left out.
            if (rels.readNext() == QXmlStreamReader::StartElement
                && rels.attributes().value(QStringLiteral("Type")).endsWith(u"/hyperlink"))
                targets[rels.attributes().value(QStringLiteral("Id")).toString()]
                    << rels.attributes().value(QStringLiteral("Target")).toString();
        }
        QStringList out;
        QXmlStreamReader reader(parts.value(QStringLiteral("word/document.xml")));
        const QString r = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
        while (!reader.atEnd() && !reader.hasError()) {
            // Links that lead to a bookmark have w:anchor and no r:id, so they are passed over
            // here; the line comparison above has already covered them. An id without a
            // relationship would be listed with nothing behind it.
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"hyperlink"
                && reader.attributes().hasAttribute(r, QStringLiteral("id"))) {
                const QString id = reader.attributes().value(r, QStringLiteral("id")).toString();
                out << id + QLatin1Char(' ') + targets.value(id).join(QLatin1Char(' '));
            }
        }
        return out;
    };
    QCOMPARE(links(unpack(saved)), links(unpack(path)));
    // The roots declare the prefixes they declared, and others only for
    // markup of the part that names them (a paragraph's kept w14:paraId
    // whose declaration stood on the paragraph); typed words need none.
    const DocxWriterCheck::Parts savedParts = unpack(saved);
    const DocxWriterCheck::Parts sourceParts = unpack(path);
    for (const QString &name : {QStringLiteral("word/document.xml"), QStringLiteral("word/footnotes.xml"),
                                QStringLiteral("word/endnotes.xml")}) {
        const auto declared = [](const QByteArray &part) {
            QStringList out;
            QXmlStreamReader reader(part);
            // Reads on to the root's start tag, where the declarations are then taken. A part that
            // the package lacks ends the loop at once and gives an empty list, so a notes part
            // absent from both files compares as equal.
            while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
            }
            for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations())
                out << declaration.prefix().toString();
            out.sort();
            return out;
        };
        const QByteArray part = savedParts.value(name);
        // The part from the end of the root's start tag onwards. The root's own declarations and
        // attributes must be left out, or a prefix could count as used merely because the root
        // mentions it.
        const QByteArray content = part.mid(part.indexOf('>', part.indexOf("<w:")));
        QStringList expected = declared(sourceParts.value(name));
        for (const QString &prefix : declared(part)) {
            // Finds the prefix at the start of an element's or attribute's name, after "<" or
            // white space. A declaration such as xmlns:w14 does not match, because a colon stands
            // before the prefix there; declaring a prefix again further down is not a use of it.
            const QRegularExpression use(QStringLiteral("[<\\s]%1:\\w").arg(QRegularExpression::escape(prefix)));
            // Starting from the prefixes the source declared, one more is accepted only if the
            // content uses it. The comparison below then fails both when a declared prefix was
            // dropped and when an unneeded one was added.
            if (!expected.contains(prefix) && QString::fromUtf8(content).contains(use))
                expected << prefix;
        }
        expected.sort();
        QCOMPARE(declared(part), expected);
    }
}

// Supplies main(), which creates the application object the canvas needs and runs the slots. The
// include after it is needed because a class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(TestDocxStoryMarks)
#include "tst_docxstorymarks.moc"
