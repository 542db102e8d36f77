// Word files typed into through the real canvas and saved as DOCX keep the
// package parts the user did not touch as Word wrote them: the numbering
// definitions with their ids, the styles that name them, the settings and
// each section's properties. Lists the user makes are numbered after the
// file's own.

#include "docxeditor.h"
#include "docxtestutil.h"
#include "docxwritercheck.h"

#include "ui/bxcorpuseditor.h"

#include "bxcanonicalxml.h"
#include "bxpng.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "text/bxextendeddocument.h"
#include "package/bxzip.h"
#include "ui/bxeditorviewmodel.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace DocxTest;
using namespace BxCorpusEditor;
using DocxWriterCheck::Parts;
using DocxEditor::Editor;
using DocxEditor::canonicalPart;
using DocxEditor::unpack;
using DocxEditor::wml;

namespace {

// Builds small DOCX packages, edits them and checks that whatever the edit did not concern comes
// out of the save as it went in. Most tests follow one path: write a fixture into the shared
// temporary folder, open it in an Editor, type or change one thing, save under a second name, then
// unpack both packages and compare them part by part. The two settings tests use the reader and
// writer directly instead. The scanning helpers reduce a part's XML to lists in document order, so
// comparing two lists catches lost, added and moved elements alike.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Word's numbering of a small file: a numbered definition (10) with its
// nsid, template and level properties, a bullet definition (11), and three
// instances, one of them restarting at 3. The ids are not the ones a writer
// would give anew.
QByteArray wordNumbering()
{
    // Instances 5 and 7 both point at definition 10 and differ only in the start override, so a
    // save that told instances apart by their definition alone would merge them and lose the
    // restart at 3. The definitions stand before the instances, as the schema orders them. The
    // indents are in twips: 720 is 36 points, with a hanging part of 360, or 18 points.
    return part("numbering",
                "<w:abstractNum w:abstractNumId=\"10\"><w:nsid w:val=\"1A2B3C4D\"/>"
                "<w:multiLevelType w:val=\"hybridMultilevel\"/><w:tmpl w:val=\"0409000F\"/>"
                "<w:lvl w:ilvl=\"0\" w:tplc=\"0409000F\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
                "<w:lvlText w:val=\"%1)\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/>"
                "</w:pPr></w:lvl>"
                "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%2.\"/>"
                "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"1440\" w:hanging=\"360\"/></w:pPr></w:lvl>"
                "</w:abstractNum>"
                "<w:abstractNum w:abstractNumId=\"11\"><w:nsid w:val=\"5E6F7A8B\"/>"
                "<w:multiLevelType w:val=\"hybridMultilevel\"/>"
                "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/>"
                "<w:lvlText w:val=\"\xEF\x82\xB7\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" "
                "w:hanging=\"360\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\" "
                "w:hint=\"default\"/></w:rPr></w:lvl></w:abstractNum>"
                "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"10\"/></w:num>"
                "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"10\"/><w:lvlOverride w:ilvl=\"0\">"
                "<w:startOverride w:val=\"3\"/></w:lvlOverride></w:num>"
                "<w:num w:numId=\"9\"><w:abstractNumId w:val=\"11\"/></w:num>");
}

// Styles with a list style of Word's kind: "ListNumbered" names instance 5.
QByteArray wordStyles()
{
    // The numbering style names only an instance and no level, which means level 0. A paragraph
    // using it carries no w:numId of its own, so the link from text to instance 5 runs through
    // this part alone: renumbering the instances without rewriting the styles would break it. The
    // default size of 20 is in half-points, so 10 points.
    return part("styles",
                "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault>"
                "<w:pPrDefault><w:pPr/></w:pPrDefault></w:docDefaults>"
                "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
                "</w:style>"
                "<w:style w:type=\"paragraph\" w:styleId=\"ListNumbered\"><w:name w:val=\"List Numbered\"/>"
                "<w:basedOn w:val=\"Normal\"/><w:pPr><w:numPr><w:numId w:val=\"5\"/></w:numPr></w:pPr></w:style>"
                "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
                "<w:name w:val=\"Default Paragraph Font\"/></w:style>"
                "<w:style w:type=\"numbering\" w:default=\"1\" w:styleId=\"NoList\"><w:name w:val=\"No List\"/>"
                "</w:style>");
}

// Makes a paragraph that names its list directly rather than through a style. The instance has to
// be one that wordNumbering defines (5, 7 or 9), and the level one its definition has: 0 or 1 for
// instances 5 and 7, only 0 for 9. The text goes into the XML unescaped, so it must hold no markup
// characters such as & or <.
QByteArray listParagraph(int numId, int level, const QByteArray &text)
{
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray::number(level) + "\"/><w:numId w:val=\""
           + QByteArray::number(numId) + "\"/></w:numPr></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// Seven paragraphs, which paragraphLists reads as the instances "", 5, 5, 7, 9, "" and "". The
// styled one comes out empty because its instance is named in the styles part, not here. The order
// matters to the tests: the walk down to "Three" counts three paragraphs before it, the one to
// "Bullet" four, and the new-list test expects "Plain last." at the very end.
const QByteArray kListBody = p("Plain first.") + listParagraph(5, 0, "One") + listParagraph(5, 1, "One a")
                             + listParagraph(7, 0, "Three") + listParagraph(9, 0, "Bullet")
                             + "<w:p><w:pPr><w:pStyle w:val=\"ListNumbered\"/></w:pPr><w:r><w:t>Styled</w:t></w:r>"
                               "</w:p>"
                             + p("Plain last.");

// The children stand in the order the settings schema asks for. This is also the default argument
// of writeWordFixture, so a test that is not about settings still carries a settings part with a
// zoom, a compatibility mode and revision ids through the save.
const QByteArray kSettings = "<w:zoom w:percent=\"140\"/><w:proofState w:spelling=\"clean\"/>"
                             "<w:defaultTabStop w:val=\"800\"/><w:characterSpacingControl w:val=\"doNotCompress\"/>"
                             "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
                             "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>"
                             "<w:rsids><w:rsidRoot w:val=\"00A1B2C3\"/></w:rsids>";

// A package as Word writes it, with the numbering, styles and settings above,
// and the parts (headers and footers) and document relationships given.
QString writeWordFixture(const QString &path, const QByteArray &body, const QByteArray &settings = kSettings,
                         const QList<QPair<QString, QByteArray>> &parts = {}, const QList<QByteArray> &partRels = {})
{
    // The ids rId1 to rId3 are taken by the styles, the numbering and the settings, so the
    // relationships a caller passes in must use other ids; the tests start at rId4. The caller's
    // parts and relationships are appended as they are, and it is up to the caller to give a
    // relationship for each part the main part refers to, with a target relative to the word
    // folder.
    return writeFixture(path, body,
                        QList<QPair<QString, QByteArray>>{{QStringLiteral("word/styles.xml"), wordStyles()},
                                                          {QStringLiteral("word/numbering.xml"), wordNumbering()},
                                                          {QStringLiteral("word/settings.xml"), part("settings", settings)}}
                            + parts,
                        QList<QByteArray>{rel("rId1", "styles", "styles.xml"), rel("rId2", "numbering", "numbering.xml"),
                                          rel("rId3", "settings", "settings.xml")}
                            + partRels);
}

// The canonical form of every element `name` of a part, in order.
QStringList canonicalElements(const QByteArray &xml, const QString &name)
{
    // An element counts only when both its local name and the WordprocessingML namespace match, so
    // a namesake from another vocabulary is passed over. The scan stops at the first XML error and
    // returns what it had until then, and an empty part gives an empty list. Two empty lists
    // compare equal, which is why tests that depend on finding something also check the size.
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name
            && reader.namespaceUri() == kW)
            out << BxCanonicalXml::canonicalElement(reader);
    }
    return out;
}

// Each paragraph's text and the numbering instance it names ("" when none).
QList<QPair<QString, QString>> paragraphLists(const QByteArray &documentXml)
{
    // Works as a small state machine over start tags: a w:p opens a new entry, and later w:numId
    // and w:t elements fill in the last one. For the list body it yields ("Plain first.", ""),
    // ("One", "5"), ("One a", "5"), ("Three", "7") and so on. Text split over several runs is
    // joined, so how a save cuts its runs does not affect the comparison.
    QList<QPair<QString, QString>> out;
    QXmlStreamReader reader(documentXml);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Only the local name is compared here. The checks for an empty list in the branches below
        // keep last() from being called before the first paragraph has been seen.
        if (reader.name() == u"p")
            out.append(QPair<QString, QString>());
        else if (reader.name() == u"numId" && !out.isEmpty())
            out.last().second = reader.attributes().value(kW, QStringLiteral("val")).toString();
        else if (reader.name() == u"t" && !out.isEmpty())
            out.last().first += reader.readElementText();
    }
    return out;
}

// The instances a numbering part defines, each with its definition's id.
QHash<QString, QString> instancesOf(const QByteArray &numbering)
{
    // Remembers the id of the latest w:num and pairs it with the w:abstractNumId element inside
    // it. From the fixture's part this gives 5 to 10, 7 to 10 and 9 to 11.
    QHash<QString, QString> out;
    QXmlStreamReader reader(numbering);
    QString numId;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The name must match exactly, so w:abstractNum does not pass for w:num. Its id is an
        // attribute called abstractNumId, while the branch below looks for an element of that
        // name, which stands inside an instance. The test on numId ignores such an element if it
        // turns up before any instance.
        if (reader.name() == u"num")
            numId = reader.attributes().value(kW, QStringLiteral("numId")).toString();
        else if (reader.name() == u"abstractNumId" && !numId.isEmpty())
            out.insert(numId, reader.attributes().value(kW, QStringLiteral("val")).toString());
    }
    return out;
}

QStringList abstractIdsOf(const QByteArray &numbering)
{
    // The ids are returned in the order they stand in the part, not sorted, so a caller can check
    // that a new definition was put behind the file's own. For the fixture's part the result is
    // 10, 11.
    QStringList out;
    QXmlStreamReader reader(numbering);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"abstractNum")
            out << reader.attributes().value(kW, QStringLiteral("abstractNumId")).toString();
    }
    return out;
}


} // namespace

// Qt Test runs the slots in the order declared here, calling the slot with the _data suffix first
// to get the rows and then the test once for each row. The fixtures are told apart only by their
// file names in the one shared folder. Rows of the same test reuse those names, so a test deletes
// its target before it saves.
class TestDocxPartsKept : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void numberingKeepsItsIds_data();
    void numberingKeepsItsIds();
    void newListComesAfterTheFilesOwn();
    void partsOpenAndEndAsRead();
    void mirroredMarginsAreASetting_data();
    void mirroredMarginsAreASetting();
    void trackingIsASetting_data();
    void trackingIsASetting();
    void lastSectionStaysAsRead_data();
    void lastSectionStaysAsRead();
    void everySectionStaysAsRead_data();
    void everySectionStaysAsRead();
    void changedSectionKeepsWhatItDidNotChange();
    void sectionClosedInATextParagraphStaysThere_data();
    void sectionClosedInATextParagraphStaysThere();
    void untouchedHeadersStayAsRead_data();
    void untouchedHeadersStayAsRead();
    void followedLinksStayFollowedInNotes();
    void headerWithBookmarksAndChangesStaysAsRead();
    void headerNamingAStyleTheFileLacksKeepsTheStyles();
    void noteWithBookmarksAndChangesStaysAsRead();
    void noteNamingOtherStoriesStaysAsRead_data();
    void noteNamingOtherStoriesStaysAsRead();
    void changedNoteKeepsItsCommentMarks();
    void noteWithAPictureStaysAsRead();
    void pictureOfBodyAndNoteIsStoredOnce();
    void untouchedNotesStayAsRead_data();
    void untouchedNotesStayAsRead();
    void corePropertiesAndIgnorablePrefixesStayAsRead();
    void plumbingAndEmptyCommentsStayAsRead();

private:
    // Lives as long as the test object and takes its contents along when it is destroyed, so
    // sources and saved files need no cleaning up. Being shared by the tests, it needs a distinct
    // file name for each of them.
    QTemporaryDir m_dir;
};

// Runs once before the other slots. A failed check here makes Qt Test skip the tests, so none of
// them has to ask again whether the folder exists.
void TestDocxPartsKept::initTestCase()
{
    // Points QStandardPaths at separate test locations, so that code looking up settings or data
    // folders during the run does not read or alter those of the person running it. It has to come
    // before the first Editor is made.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

// The value "start" is a marker for the beginning of the document, not text to look for. The other
// two are the opening words of a list item, used both to find the paragraph to type into and to
// work out which expected text changes.
void TestDocxPartsKept::numberingKeepsItsIds_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("typed at the start") << QStringLiteral("start");
    QTest::newRow("typed into a restarted list item") << QStringLiteral("Three");
    QTest::newRow("typed into a bullet") << QStringLiteral("Bullet");
}

// A word typed anywhere leaves the numbering part as Word wrote it (the
// definitions with their nsid, template and level properties, the instances
// with their start overrides), every paragraph naming the instance it named,
// and the styles part, whose list style names instance 5, as it was.
void TestDocxPartsKept::numberingKeepsItsIds()
{
    QFETCH(QString, where);
    const QString source = writeWordFixture(m_dir.filePath(QStringLiteral("lists.docx")), kListBody);
    // The Editor loads the file while it is constructed, and opened tells whether that worked.
    // QVERIFY returns from the test when it fails, so the lines after it can rely on a loaded
    // document.
    Editor editor(source);
    QVERIFY(editor.opened);
    // Puts the cursor at the very start of the document. The walk below counts its steps from the
    // first paragraph, so it would end in the wrong place from any other position.
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    if (where != QLatin1String("start")) {
        // Down to the paragraph that starts with `where`.
        QTextDocument *text = editor.view.canvas->textDocument();
        // The block number equals the number of paragraphs above, and one press of Down moves one
        // line. That agrees only while the paragraphs above fit on one line each, as the short
        // ones of the list body do. "Three" is block 3, so three presses lead to it, and "Bullet"
        // takes four.
        const QTextBlock block = text->find(where).block();
        QVERIFY(block.isValid());
        for (int i = 0; i < block.blockNumber(); ++i)
            pressKey(editor.view.canvas, Qt::Key_Down);
        // Down keeps the column where it can, so the cursor is brought to the front of the line
        // explicitly. The expectation below has the typed word before the item's text.
        pressKey(editor.view.canvas, Qt::Key_Home);
    }
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("lists-saved.docx"));
    // The rows share one target name. Without this a save that wrote nothing could leave the file
    // of the row before in place, and the comparison would then be made against that.
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    const QString numbering = QStringLiteral("word/numbering.xml");
    // The comparison is made on the canonical form of the whole part, so it covers the nsid, the
    // template, the level properties and the start override at once. A definition added without
    // need would fail it too.
    QCOMPARE(canonicalPart(after.value(numbering)), canonicalPart(before.value(numbering)));
    const QString styles = QStringLiteral("word/styles.xml");
    QCOMPARE(canonicalPart(after.value(styles)), canonicalPart(before.value(styles)));

    // The expectation is taken from the source file and not spelled out, so the instance ids in it
    // are the ones the file really had. Only the text of one entry is changed afterwards.
    QList<QPair<QString, QString>> expected = paragraphLists(before.value(QStringLiteral("word/document.xml")));
    for (auto &paragraph : expected) {
        // For "Three" the prefix test picks the fourth entry, which becomes "Typed Three" and
        // keeps instance 7. For "start" no paragraph begins with that word, so the entry is picked
        // by its address as the first of the list. The loop variable has to be a reference for
        // both the address test and the change to work.
        if (paragraph.first.startsWith(where) || (where == QLatin1String("start") && &paragraph == &expected.first()))
            paragraph.first.prepend(QStringLiteral("Typed "));
    }
    QCOMPARE(paragraphLists(after.value(QStringLiteral("word/document.xml"))), expected);
    // Comparing parts does not show whether the package as a whole holds together, so the writer
    // check goes over it as well. It returns one string for each problem, and an empty list means
    // it found none.
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
}

// A list the user makes gets a definition and an instance of its own,
// numbered after the file's highest; the file's own stay as they were.
void TestDocxPartsKept::newListComesAfterTheFilesOwn()
{
    const QString source = writeWordFixture(m_dir.filePath(QStringLiteral("new-list.docx")), kListBody);
    Editor editor(source);
    QVERIFY(editor.opened);
    // Places the cursor behind "Plain last.", a paragraph that belongs to no list, so the bullet
    // makes a new list instead of changing one of the file's.
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    editor.vm.applyBullet(QStringLiteral("square"));
    typeText(editor.view.canvas, QStringLiteral(" squared"));
    const QString saved = m_dir.filePath(QStringLiteral("new-list-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    const QByteArray numbering = after.value(QStringLiteral("word/numbering.xml"));
    // Every definition and instance of the file, as it was.
    for (const QString &name : {QStringLiteral("abstractNum"), QStringLiteral("num")}) {
        // Definitions and instances are checked by the same steps. The file has two definitions
        // and three instances, so the save must show three and four.
        const QStringList was = canonicalElements(before.value(QStringLiteral("word/numbering.xml")), name);
        const QStringList now = canonicalElements(numbering, name);
        // Exactly one more is allowed: none would mean the new list borrowed something from the
        // file, and two would mean it was written twice. The name goes into the message because
        // both kinds pass through this line.
        QVERIFY2(now.size() == was.size() + 1, qPrintable(name));
        // The leading entries must be the file's own, in their order and unchanged, which also
        // shows that the new one was appended behind them rather than put in between.
        QCOMPARE(now.mid(0, was.size()), was);
    }
    const QList<QPair<QString, QString>> lists = paragraphLists(after.value(QStringLiteral("word/document.xml")));
    QVERIFY(!lists.isEmpty());
    QCOMPARE(lists.last().first, QStringLiteral("Plain last. squared"));
    // The file's highest instance is 9, its highest definition 11.
    const QString instance = lists.last().second;
    // toInt gives 0 for an empty string, so a paragraph that names no instance fails here too and
    // needs no check of its own.
    QVERIFY2(instance.toInt() > 9, qPrintable(instance));
    // Follows the paragraph's instance to its definition. An instance the part does not define
    // gives an empty string, which becomes 0 and fails the comparison with 11.
    const QString definition = instancesOf(numbering).value(instance);
    QVERIFY2(definition.toInt() > 11, qPrintable(definition));
    // The new definition must be the third and last, behind 10 and 11. That it is the very one the
    // paragraph's instance leads to follows from using the same variable.
    QCOMPARE(abstractIdsOf(numbering), (QStringList{QStringLiteral("10"), QStringLiteral("11"), definition}));
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));

    // Reads the saved file once more, because well-formed numbering still has to mean the same
    // list to the reader. The paragraph typed into is the last block of the only section.
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY(back);
    const BxParagraph *last = paragraphAt(*back, back->section(0)->blockCount() - 1);
    QVERIFY(last);
    // 3 is the bullet type the model holds for the list applied above under the name "square", so
    // the round trip has kept the kind of bullet and not just the fact of a list.
    QCOMPARE(last->paraFormat->bulletType, 3);
}

// Word opens every part with standalone="yes" and a line break and ends it
// with no line break; the parts an edited save writes anew keep that, and
// the main part's root declares the file's namespaces in the file's order.
void TestDocxPartsKept::partsOpenAndEndAsRead()
{
    // The two openings differ in standalone="yes" and in the line break after the declaration. The
    // fixture builder's opening is replaced below, so the file to be opened has Word's form
    // throughout.
    const QByteArray ours = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const QByteArray words = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    const QString fixture = writeWordFixture(m_dir.filePath(QStringLiteral("prolog-fixture.docx")), p("First."));
    // The fixture's parts as Word writes them.
    QTemporaryDir folder;
    const Parts fixtureParts = unpack(fixture);
    QStringList xmlParts;
    // Unpacks the fixture and writes it out again into a folder for zipping. Only XML and
    // relationship parts get the new opening; anything else passes through byte for byte. The
    // names of the changed parts are kept for the check at the end.
    for (auto it = fixtureParts.cbegin(); it != fixtureParts.cend(); ++it) {
        QByteArray bytes = it.value();
        if (it.key().endsWith(QLatin1String(".xml")) || it.key().endsWith(QLatin1String(".rels"))) {
            // The old declaration has to go first, since an XML declaration may stand only at the
            // very start and a second one would make the part unreadable.
            if (bytes.startsWith(ours))
                bytes.remove(0, ours.size());
            bytes.prepend(words);
            xmlParts << it.key();
        }
        const QString target = folder.filePath(it.key());
        // Part names contain folders, such as word/_rels, and opening a file for writing does not
        // create them.
        QDir().mkpath(QFileInfo(target).path());
        QFile file(target);
        // The file object goes out of scope at the end of each round, which closes it and flushes
        // its data to disk before the folder is zipped below. The count returned by write is
        // compared so that a short write does not pass unnoticed.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const QString source = m_dir.filePath(QStringLiteral("prolog.docx"));
    QFile::remove(source);
    QVERIFY(createZip(folder.path(), source));
    // Makes sure the list that drives the final loop holds at least the main part. With an empty
    // list that loop would check nothing and still succeed.
    QVERIFY(xmlParts.contains(QStringLiteral("word/document.xml")));

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("prolog-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed "));
    // The root declares the file's namespaces in the file's order, its own
    // after them.
    const auto declarations = [](const QByteArray &part) {
        // Reads only as far as the root element and lists the prefixes declared on it, in the
        // order they are written. The empty loop body is intended: the condition does the reading
        // and stops on the root or at the end of the data.
        QXmlStreamReader reader(part);
        while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) { }
        QStringList prefixes;
        for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations())
            prefixes << ns.prefix().toString();
        return prefixes;
    };
    const QStringList read = declarations(unpack(source).value(QStringLiteral("word/document.xml")));
    const QStringList written = declarations(after.value(QStringLiteral("word/document.xml")));
    // With only one or two prefixes the order would say little, so the fixture must declare more
    // than three for the next comparison to mean something.
    QVERIFY(read.size() > 3);
    // Only the leading part of the written list is compared. Prefixes the save adds are allowed as
    // long as they come after the file's.
    QCOMPARE(written.mid(0, read.size()), read);
    for (const QString &name : std::as_const(xmlParts)) {
        // A part that the save did not write comes back empty from the map and is passed over: the
        // test is about the form of what was written, not about which parts are there.
        const QByteArray part = after.value(name);
        if (part.isEmpty())
            continue;
        // The "<" joined to the opening means that the first tag must follow the line break at
        // once, with no blank or further line between. The message shows the part's name and its
        // first 80 bytes.
        QVERIFY2(part.startsWith(words + "<"), qPrintable(name + u' ' + QString::fromUtf8(part.left(80))));
        QVERIFY2(part.endsWith('>'), qPrintable(name + u' ' + QString::fromUtf8(part.right(20))));
    }
}

// The rows cover the switch left alone and the switch changed, in both directions. An element that
// already says what the switch says keeps its spelling, be it bare or with a value; one that has
// to go is removed whole instead of being set to false; a new one goes before the tab stop, where
// the settings schema places it.
void TestDocxPartsKept::trackingIsASetting_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("asks");      // the file asks for its edits to be tracked
    QTest::addColumn<bool>("switched");  // the switch as the save finds it
    QTest::addColumn<QByteArray>("expected"); // the settings' children as written
    // These two neighbours frame the tracking element in the rows. The expected bytes are searched
    // for as one stretch, so they fix its position as well as its presence.
    const QByteArray zoom = "<w:zoom w:percent=\"100\"/>";
    const QByteArray tab = "<w:defaultTabStop w:val=\"720\"/>";
    QTest::newRow("asked, kept on") << zoom + "<w:trackRevisions/>" + tab << true << true
                                    << zoom + "<w:trackRevisions/>" + tab;
    QTest::newRow("asked with a value, kept on") << zoom + "<w:trackRevisions w:val=\"true\"/>" + tab << true << true
                                                 << zoom + "<w:trackRevisions w:val=\"true\"/>" + tab;
    QTest::newRow("asked, turned off") << zoom + "<w:trackRevisions w:val=\"1\"/>" + tab << true << false << zoom + tab;
    QTest::newRow("said off") << zoom + "<w:trackRevisions w:val=\"false\"/>" + tab << false << false
                              << zoom + "<w:trackRevisions w:val=\"false\"/>" + tab;
    QTest::newRow("not asked, turned on: before the tab stop") << zoom + tab << false << true
                                                                << zoom + "<w:trackRevisions/>" + tab;
}

// Whether edits are tracked is a setting of the document (w:trackRevisions
// in w:settings): read as the file says it, and written as the switch
// stands when the document is saved, the rest of the settings as read.
void TestDocxPartsKept::trackingIsASetting()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, asks);
    QFETCH(bool, switched);
    QFETCH(QByteArray, expected);
    const QString source = writeWordFixture(m_dir.filePath(QStringLiteral("tracking-source.docx")), p("Text."),
                                            settings);
    // Works on the model without an Editor, since the switch can be set there directly and no
    // keystrokes are involved.
    brixo::Docx::BxDocxParser parser;
    std::optional<BxDocument> read = parser.open(source);
    QVERIFY(read);
    // Checks the reading half before anything is changed. A value of "true", a value of "1" and no
    // value at all count as on, and "false" counts as off.
    QCOMPARE(read->metadata().tracksChanges, asks);
    // The metadata is copied, changed and handed back as a whole, so its other fields return to
    // the document as they were read.
    BxDocumentMetadata metadata = read->metadata();
    metadata.tracksChanges = switched;
    read->setMetadata(metadata);
    // The fixture's body opens with a plain paragraph that has text, so the cast to a paragraph
    // and the access to its last run both hold. The added text makes this a real edit of the body
    // next to the change of the switch.
    static_cast<BxParagraph *>(read->section(0)->blockAt(0))->runs.last().text += QStringLiteral(" More.");
    read->setModified(true);
    const QString saved = m_dir.filePath(QStringLiteral("tracking-saved.docx"));
    QFile::remove(saved);
    brixo::Docx::BxDocxWriter writer;
    QVERIFY(writer.write(*read, saved));
    const Parts parts = unpack(saved);
    // The setting belongs to the settings part alone, so its name must not turn up anywhere in the
    // main part.
    QVERIFY(!parts.value(QStringLiteral("word/document.xml")).contains("trackRevisions"));
    const QByteArray settingsXml = parts.value(QStringLiteral("word/settings.xml"));
    // A byte search, not a canonical comparison: for "asked with a value, kept on" the value must
    // still be written out as w:val="true". The message prints the whole settings part.
    QVERIFY2(settingsXml.contains(expected), settingsXml.constData());
    // Closes the circle: the reader must take from the saved file the same state the switch had at
    // the save, whatever form the writer chose for it.
    QCOMPARE(brixo::Docx::BxDocxParser().open(saved)->metadata().tracksChanges, switched);
}

// An empty settings value stands for a document built in memory that never had a settings part. In
// the other row the expected bytes show where the new element belongs: behind the zoom and before
// the border alignment, following the order of the settings schema.
void TestDocxPartsKept::mirroredMarginsAreASetting_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("expected"); // the settings' children as written
    QTest::newRow("no settings part of its own")
        << QByteArray() << QByteArray("<w:mirrorMargins/>");
    QTest::newRow("kept settings: before the alignment and the tab stop")
        << QByteArray("<w:zoom w:percent=\"100\"/><w:alignBordersAndEdges/><w:defaultTabStop w:val=\"720\"/>")
        << QByteArray("<w:zoom w:percent=\"100\"/><w:mirrorMargins/><w:alignBordersAndEdges/>"
                      "<w:defaultTabStop w:val=\"720\"/>");
}

// Mirrored margins are a setting of the document (w:settings), never a
// child of w:sectPr; the reader takes them from there for every section.
void TestDocxPartsKept::mirroredMarginsAreASetting()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, expected);
    BxDocument doc;
    // Gets the document in one of two ways, read from a file with settings or put together from
    // nothing, and then treats both alike. The second way makes the writer produce a settings part
    // without one to start from.
    if (!settings.isEmpty()) {
        const QString source = writeWordFixture(m_dir.filePath(QStringLiteral("mirror-source.docx")), p("Text."),
                                            settings);
        brixo::Docx::BxDocxParser parser;
        std::optional<BxDocument> read = parser.open(source);
        QVERIFY(read);
        // The file must not have mirrored margins yet. Otherwise the check at the end would hold
        // even if the change below were lost.
        QVERIFY(!read->section(0)->pageSetup.mirroredMargins);
        // The model is moved out of the optional, so from here on only doc may be used.
        doc = std::move(*read);
    } else {
        doc.addSection();
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = QStringLiteral("Text.");
        paragraph->runs.append(run);
        // The move hands the paragraph to the section, and the local pointer is empty afterwards.
        // Any further run would have to be added before this line.
        doc.section(0)->addBlock(std::move(paragraph));
    }
    // In the model the property sits on a section's page setup, while in the file it is a single
    // setting of the document. The writer has to carry it from one place to the other, which the
    // checks below look at from both sides.
    doc.section(0)->pageSetup.mirroredMargins = true;
    doc.setModified(true);
    const QString saved = m_dir.filePath(QStringLiteral("mirror-saved.docx"));
    QFile::remove(saved);
    brixo::Docx::BxDocxWriter writer;
    QVERIFY(writer.write(doc, saved));

    const Parts parts = unpack(saved);
    const QByteArray documentXml = parts.value(QStringLiteral("word/document.xml"));
    QVERIFY(!documentXml.contains("mirrorMargins"));
    const QByteArray settingsXml = parts.value(QStringLiteral("word/settings.xml"));
    QVERIFY2(settingsXml.contains(expected), settingsXml.constData());
    QVERIFY2(DocxWriterCheck::checkPackage(parts).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(parts).join(QStringLiteral("; "))));

    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY(back);
    QVERIFY(back->section(0)->pageSetup.mirroredMargins);
}

// The first row has no page size or margins, so a writer filling in its own defaults would be
// caught; the second has revision ids and a line grid that are lost if the properties are rebuilt
// from page values alone. Both section elements end the body, which is where the properties of the
// last section belong.
void TestDocxPartsKept::lastSectionStaysAsRead_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::newRow("no page size or margins, as pandoc writes it")
        << QByteArray("<w:sectPr><w:footnotePr><w:numRestart w:val=\"eachSect\"/></w:footnotePr></w:sectPr>");
    QTest::newRow("revision ids, page and grid as Word writes them")
        << QByteArray("<w:sectPr w:rsidR=\"006A6D34\" w:rsidRPr=\"006A6D34\" w:rsidSect=\"0025514B\">"
                      "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" "
                      "w:bottom=\"1440\" w:left=\"1800\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
                      "<w:cols w:space=\"708\"/><w:docGrid w:linePitch=\"360\"/></w:sectPr>");
}

// The body's section properties the user did not change are written as the
// file had them: no page size or margins where it stated none, its revision
// ids kept.
void TestDocxPartsKept::lastSectionStaysAsRead()
{
    QFETCH(QByteArray, section);
    const QString source = writeWordFixture(m_dir.filePath(QStringLiteral("section.docx")),
                                        p("First.") + p("Last.") + section);
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("section-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QString document = QStringLiteral("word/document.xml");
    // The whole list is compared, so the test fails as well if the save writes a second set of
    // section properties besides the file's.
    const QStringList before = canonicalElements(unpack(source).value(document), QStringLiteral("sectPr"));
    const QStringList after = canonicalElements(unpack(saved).value(document), QStringLiteral("sectPr"));
    QCOMPARE(after, before);
}

namespace {

// The header and footer relationships of a main part: id and target.
QMap<QString, QString> headerFooterRelationships(const QByteArray &rels)
{
    // Collects id and target into a map sorted by id. The order of the entries in the relationship
    // part therefore plays no role, and the other relationships of the main part can differ
    // without affecting the result.
    QMap<QString, QString> out;
    QXmlStreamReader reader(rels);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QStringView type = a.value(QLatin1String("Type"));
        // Matching the end of the type with its slash leaves out footnotes, whose type ends in
        // /footnotes, and does not depend on the namespace that stands before it.
        if (type.endsWith(u"/header") || type.endsWith(u"/footer"))
            out.insert(a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Target")).toString());
    }
    return out;
}

// Lists the header and footer parts of a package by name, sorted so that two lists can be compared
// directly. Their relationship parts lie under word/_rels and so do not match the prefixes. This
// shows a part that was added or renamed even when nothing refers to it.
QStringList headerFooterParts(const Parts &parts)
{
    QStringList names;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("word/header")) || it.key().startsWith(QLatin1String("word/footer")))
            names << it.key();
    }
    names.sort();
    return names;
}

// Makes a header or footer of one paragraph; root is the element name without prefix, hdr or ftr.
// The text is put in unescaped, so it must not contain markup characters.
QByteArray story(const char *root, const QByteArray &text)
{
    return part(root, "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>");
}

} // namespace

// Each row is a body ending in section properties, or in none. The test adds the header and footer
// parts by itself when it finds rId7 or rId9 in the row, so a new row has to use those ids for
// them or extend the test.
void TestDocxPartsKept::everySectionStaysAsRead_data()
{
    QTest::addColumn<QByteArray>("body");
    // Two sections: the first closed in a paragraph with Word's revision id
    // and line grid, the second continuous after it on other margins; a
    // header and a footer under ids no writer would give anew.
    QTest::newRow("a section closed inside the body, a continuous one after it")
        << p("First.")
               + "<w:p><w:pPr><w:sectPr w:rsidR=\"00AA11BB\"><w:headerReference w:type=\"default\" r:id=\"rId7\"/>"
                 "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
                 "w:left=\"1440\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/><w:cols w:space=\"425\"/>"
                 "<w:docGrid w:type=\"lines\" w:linePitch=\"312\"/></w:sectPr></w:pPr></w:p>"
               + p("Second.")
               + "<w:sectPr w:rsidR=\"00CC22DD\"><w:footerReference w:type=\"default\" r:id=\"rId9\"/>"
                 "<w:type w:val=\"continuous\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1000\" "
                 "w:right=\"1000\" w:bottom=\"1000\" w:left=\"1000\" w:header=\"851\" w:footer=\"992\" "
                 "w:gutter=\"0\"/></w:sectPr>";
    // The first page set apart with no first-page header or footer of its own.
    QTest::newRow("first page set apart without a first-page part")
        << p("Only.")
               + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId7\"/>"
                 "<w:footerReference w:type=\"default\" r:id=\"rId9\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
                 "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
                 "w:footer=\"720\" w:gutter=\"0\"/><w:titlePg/></w:sectPr>";
    // Left out, the two distances are not the same as written with a default value: the comparison
    // fails if the save adds the attributes.
    QTest::newRow("margins that state no header or footer distance")
        << p("Only.")
               + "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                 "w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr>";
    // Here both lists of section properties are empty, and the save must keep it so. The page the
    // model assumes for such a body may not find its way into the file.
    QTest::newRow("a body that states no section properties") << p("First.") + p("Last.");
    const QByteArray page = "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                            "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>";
    // Both sections name the same id, so there is one relationship and one part. Writing a header
    // for each section would show up as a second relationship or a second part.
    QTest::newRow("two sections sharing one header")
        << p("First.") + "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId7\"/>" + page
               + "</w:sectPr></w:pPr></w:p>" + p("Second.")
               + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId7\"/>" + page + "</w:sectPr>";
}

// Every section the user did not change is written as the file had it: its
// attributes and children, its continuous start, its header and footer
// references under the file's ids to the file's part names, no part the file
// did not have and no section properties where the body stated none.
void TestDocxPartsKept::everySectionStaysAsRead()
{
    QFETCH(QByteArray, body);
    // The header and the footer the sections refer to.
    QList<QPair<QString, QByteArray>> parts;
    QList<QByteArray> partRels;
    // The quotation marks are part of the search, so only the exact id counts and not a longer one
    // that begins the same way. Without the part and its relationship the reference in the body
    // would lead nowhere.
    if (body.contains("\"rId7\"")) {
        parts.append({QStringLiteral("word/header7.xml"), story("hdr", "Head")});
        partRels.append(rel("rId7", "header", "header7.xml"));
    }
    if (body.contains("\"rId9\"")) {
        parts.append({QStringLiteral("word/footer9.xml"), story("ftr", "Foot")});
        partRels.append(rel("rId9", "footer", "footer9.xml"));
    }
    const QString source =
        writeWordFixture(m_dir.filePath(QStringLiteral("sections.docx")), body, kSettings, parts, partRels);
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("sections-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    const QString document = QStringLiteral("word/document.xml");
    // Proves that the typed word reached the file. Without it the comparisons below would also
    // hold for a save that merely copied the source.
    QVERIFY(after.value(document).contains("Typed "));
    // Covers attributes, children and references of the sections in one go, including the ids by
    // which they name header and footer.
    QCOMPARE(canonicalElements(after.value(document), QStringLiteral("sectPr")),
             canonicalElements(before.value(document), QStringLiteral("sectPr")));
    const QString rels = QStringLiteral("word/_rels/document.xml.rels");
    // The same ids in the sections would be of little use if they now led elsewhere, so their
    // targets are compared here, and the parts themselves by name in the line after.
    QCOMPARE(headerFooterRelationships(after.value(rels)), headerFooterRelationships(before.value(rels)));
    QCOMPARE(headerFooterParts(after), headerFooterParts(before));
}

// A section whose margins the user changed is written with the new margin
// and keeps its revision id and line grid; the section after it stays as read.
void TestDocxPartsKept::changedSectionKeepsWhatItDidNotChange()
{
    // Held apart from the rest of the body because the last line needs it again on its own. It
    // states no header or footer distance, so any value filled in by the save would show.
    const QByteArray second = "<w:sectPr w:rsidR=\"00CC22DD\"><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
                              "<w:pgMar w:top=\"1000\" w:right=\"1000\" w:bottom=\"1000\" w:left=\"1000\"/>"
                              "</w:sectPr>";
    const QString source = writeWordFixture(
        m_dir.filePath(QStringLiteral("changed.docx")),
        p("First.")
            + "<w:p><w:pPr><w:sectPr w:rsidR=\"00AA11BB\"><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
              "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
              "w:footer=\"720\" w:gutter=\"0\"/><w:docGrid w:linePitch=\"360\"/></w:sectPr></w:pPr></w:p>"
            + p("Second.") + second);
    Editor editor(source);
    QVERIFY(editor.opened);
    // The model measures in points and the file in twips, twenty to the point, so 90 points become
    // 1800. The file had 1440, which is 72 points, so the new value cannot be mistaken for the
    // old. The cursor has not moved since opening and the change goes to the first section.
    editor.vm.setMarginLeft(90.0); // 1800 twips
    const QString saved = m_dir.filePath(QStringLiteral("changed-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QByteArray written = unpack(saved).value(QStringLiteral("word/document.xml"));
    // The first section's properties: each element with its left margin
    // and revision id where it states them.
    QStringList firstSection;
    QXmlStreamReader reader(written);
    // Counts how deep the reader is inside the first w:sectPr, with 0 meaning outside. Start tags
    // at depth 0 are ignored unless they open the section; from there on start tags add one and
    // end tags take one away. Getting back to 0 means the section is closed and the scan can stop
    // before the next.
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The order of the conditions matters: the depth is lowered only when it is above 0, so
        // the end tags of the text before the section leave it alone. Going through w:pgSz,
        // w:pgMar and w:docGrid it moves between 2 and 1, and the section's own end tag brings it
        // to 0.
        if (token == QXmlStreamReader::EndElement && depth > 0 && --depth == 0)
            break;
        if (token != QXmlStreamReader::StartElement || (depth == 0 && reader.name() != u"sectPr"))
            continue;
        ++depth;
        const QString left = reader.attributes().value(kW, QStringLiteral("left")).toString();
        const QString rsid = reader.attributes().value(kW, QStringLiteral("rsidR")).toString();
        // Turns an element into its name, followed by its left margin and revision id where
        // present. The list expected is "sectPr 00AA11BB", "pgSz", "pgMar 1800" and "docGrid".
        firstSection << reader.name().toString() + (left.isEmpty() ? QString() : QLatin1Char(' ') + left)
                            + (rsid.isEmpty() ? QString() : QLatin1Char(' ') + rsid);
    }
    const QByteArray shown = firstSection.join(u',').toUtf8();
    // The entries are compared whole, so a left margin still at 1440 or a lost revision id fails
    // the check. The joined list serves as the message and shows what was written instead.
    QVERIFY2(firstSection.contains(QStringLiteral("sectPr 00AA11BB")), shown.constData());
    QVERIFY2(firstSection.contains(QStringLiteral("pgMar 1800")), shown.constData());
    QVERIFY2(firstSection.contains(QStringLiteral("docGrid")), shown.constData());
    const QStringList sections = canonicalElements(written, QStringLiteral("sectPr"));
    QCOMPARE(sections.size(), 2);
    // The fragment is wrapped into a full document first, because without the declarations on the
    // root its prefixes could not be resolved. value(0) gives an empty string when nothing is
    // found, so a wrong fragment leads to a failed comparison and not to an access out of range.
    QCOMPARE(sections.last(), canonicalElements(document(second), QStringLiteral("sectPr")).value(0));
}

// The left margin is 2000 twips, or 100 points, and the other sides are 1440, so the first
// section's margin is not confused with the 72 points of the section after it. In the second row
// the former properties would give 720 twips, or 36 points, if they were taken by mistake.
void TestDocxPartsKept::sectionClosedInATextParagraphStaysThere_data()
{
    QTest::addColumn<QByteArray>("closing");
    QTest::addColumn<double>("firstLeft"); // the first section's left margin, in points

    const QByteArray page = "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                            "w:bottom=\"1440\" w:left=\"2000\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>";
    QTest::newRow("section properties in a paragraph of text")
        << "<w:p><w:pPr><w:sectPr>" + page + "</w:sectPr></w:pPr><w:r><w:t>Ends a section.</w:t></w:r></w:p>"
        << 100.0;
    // The former properties of a changed section hold a w:sectPr of their
    // own, with other margins; the section's are the ones around them.
    QTest::newRow("a changed section with its former properties")
        << "<w:p><w:pPr><w:sectPr>" + page + "<w:sectPrChange w:id=\"5\" w:author=\"A\" "
               "w:date=\"2024-01-01T00:00:00Z\"><w:sectPr><w:pgMar w:top=\"720\" w:right=\"720\" "
               "w:bottom=\"720\" w:left=\"720\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
               "</w:sectPr></w:sectPrChange></w:sectPr></w:pPr><w:r><w:t>Ends a section.</w:t></w:r></w:p>"
        << 100.0;
}

// A section Word closed in a paragraph of text is read as that paragraph and
// written back in it, with its own margins: no empty paragraph is added
// after the text to hold the section's properties.
void TestDocxPartsKept::sectionClosedInATextParagraphStaysThere()
{
    QFETCH(QByteArray, closing);
    QFETCH(double, firstLeft);
    const QByteArray last = "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
                            "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
                            "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>";
    const QString source = writeWordFixture(m_dir.filePath(QStringLiteral("text-section.docx")),
                                        p("First.") + closing + p("Second section.") + last);
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> read = parser.open(source);
    QVERIFY(read);
    // Two sections, the first with two blocks: "First." and the paragraph that closes it. A third
    // block would mean that the reader had made a paragraph of its own out of the section's end.
    QCOMPARE(read->sectionCount(), 2);
    QCOMPARE(read->section(0)->blockCount(), 2);
    QCOMPARE(read->section(0)->pageSetup.margins.left, firstLeft);

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("text-section-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QByteArray written = unpack(saved).value(QStringLiteral("word/document.xml"));
    QVERIFY(written.contains("Typed First."));
    // Each paragraph with its text, and where the section's properties stand.
    QStringList paragraphs;
    QXmlStreamReader reader(written);
    // Keeps the body's last section properties out of the result. They stand outside any
    // paragraph, so they must not put a mark on "Second section.".
    bool inParagraph = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The end tag is handled before the filter that lets only start tags through; below that
        // filter it would not be seen.
        if (token == QXmlStreamReader::EndElement && reader.name() == u"p")
            inParagraph = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"p") {
            paragraphs.append(QString());
            inParagraph = true;
        } else if (reader.name() == u"t" && inParagraph) {
            paragraphs.last() += reader.readElementText();
        } else if (reader.name() == u"sectPr" && inParagraph && !paragraphs.last().contains(u'|')) {
            // The bar marks where the section's properties stand relative to the text. They come
            // before the runs of the paragraph, hence "|Ends a section.". It is set once only,
            // because former properties contain a w:sectPr of their own and would otherwise add a
            // second bar; the texts themselves must therefore contain none.
            paragraphs.last() += u'|';
        }
    }
    // Three paragraphs and no more: an empty one added to hold the section would appear as an
    // entry of its own, with the bar in it instead of in front of the text.
    QCOMPARE(paragraphs, QStringList({QStringLiteral("Typed First."), QStringLiteral("|Ends a section."),
                                      QStringLiteral("Second section.")}));
    QCOMPARE(canonicalElements(written, QStringLiteral("sectPr")),
             canonicalElements(unpack(source).value(QStringLiteral("word/document.xml")), QStringLiteral("sectPr")));
}

namespace {

// Names the id that kFollowedLink uses. Relationship ids count within one part, so this belongs in
// the relationship part of the header or notes that hold the link; the main part's relationships
// would not resolve it.
const QByteArray kLinkRel = "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                            "2006/relationships/hyperlink\" Target=\"https://example.org/a\" "
                            "TargetMode=\"External\"/>";

// A paragraph of a header or footer as Word writes one: a tab stop, revision
// ids, runs with properties the model does not hold and a page-number field.
const QByteArray kPageField =
    "<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\"><w:pPr><w:tabs><w:tab w:val=\"center\" w:pos=\"4513\"/>"
    "</w:tabs><w:spacing w:after=\"0\"/></w:pPr><w:r><w:rPr><w:noProof/><w:lang w:val=\"en-GB\"/></w:rPr>"
    "<w:t xml:space=\"preserve\">Page </w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r>"
    "<w:instrText xml:space=\"preserve\"> PAGE   \\* MERGEFORMAT </w:instrText></w:r><w:r>"
    "<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:rPr><w:noProof/></w:rPr><w:t>1</w:t></w:r><w:r>"
    "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";

// A link the reader has followed, as Word marks it.
const QByteArray kFollowedLink = "<w:p><w:hyperlink r:id=\"rId7\" w:history=\"1\"><w:r><w:rPr><w:rStyle "
                                 "w:val=\"Hyperlink\"/></w:rPr><w:t>example</w:t></w:r></w:hyperlink></w:p>";

} // namespace

// The first row puts the special content into the footer and the second into the header, so both
// kinds of part are covered. Empty relationships mean that the header has no relationship part,
// which the test then expects of the saved file too.
void TestDocxPartsKept::untouchedHeadersStayAsRead_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("headerRels");
    QTest::addColumn<QByteArray>("footer");
    QTest::newRow("page field with run properties in the footer")
        << part("hdr", p("Report")) << QByteArray() << part("ftr", kPageField);
    QTest::newRow("followed link in the header")
        << part("hdr", kFollowedLink) << rels({kLinkRel}) << part("ftr", p("Footer"));
}

// A header and footer the user did not touch are written as the file had
// them when the body is edited: their paragraph and run properties, fields
// and links with their relationships stay.
void TestDocxPartsKept::untouchedHeadersStayAsRead()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, headerRels);
    QFETCH(QByteArray, footer);
    QList<QPair<QString, QByteArray>> parts{{QStringLiteral("word/header1.xml"), header},
                                           {QStringLiteral("word/footer1.xml"), footer}};
    if (!headerRels.isEmpty())
        parts.append({QStringLiteral("word/_rels/header1.xml.rels"), headerRels});
    const QByteArray section = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId4\"/>"
                               "<w:footerReference w:type=\"default\" r:id=\"rId5\"/>"
                               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    const QString source = writeWordFixture(m_dir.filePath(QStringLiteral("stories.docx")),
                                        p("First.") + p("Last.") + section, kSettings, parts,
                                        {rel("rId4", "header", "header1.xml"), rel("rId5", "footer", "footer1.xml")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("stories-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed "));
    for (const QString &name : {QStringLiteral("word/header1.xml"), QStringLiteral("word/footer1.xml")}) {
        QVERIFY2(after.contains(name), qPrintable(name));
        QCOMPARE(canonicalPart(after.value(name)), canonicalPart(before.value(name)));
    }
    const QString relsName = QStringLiteral("word/_rels/header1.xml.rels");
    // Works in both directions: a relationship part the header had must be there, and where it had
    // none the save may not add one.
    QCOMPARE(after.contains(relsName), !headerRels.isEmpty());
    // The link in the header refers to its target by id only, so the header staying the same is
    // not enough; the entry behind the id has to be the same as well.
    if (!headerRels.isEmpty())
        QCOMPARE(canonicalPart(after.value(relsName)), canonicalPart(before.value(relsName)));
}

// A footnote written from the model keeps its link marked as followed, as
// the body's links do.
void TestDocxPartsKept::followedLinksStayFollowedInNotes()
{
    // Word numbers the two separators -1 and 0 and the first note 1. The link in the note is
    // resolved through the relationships of the notes part, which is why the fixture gives that
    // part a relationship file of its own.
    const QByteArray notes = part(
        "footnotes",
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
        "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p>"
        "</w:footnote><w:footnote w:id=\"1\"><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
        "<w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> See </w:t></w:r><w:hyperlink r:id=\"rId7\" "
        "w:history=\"1\"><w:r><w:t>example</w:t></w:r></w:hyperlink></w:p></w:footnote>");
    const QString source = writeWordFixture(
        m_dir.filePath(QStringLiteral("notes.docx")),
        "<w:p><w:r><w:t>Noted</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
        "<w:footnoteReference w:id=\"1\"/></w:r></w:p>" + p("Last."),
        kSettings,
        {{QStringLiteral("word/footnotes.xml"), notes}, {QStringLiteral("word/_rels/footnotes.xml.rels"), rels({kLinkRel})}},
        {rel("rId4", "footnotes", "footnotes.xml")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("notes-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts after = unpack(saved);
    QXmlStreamReader reader(after.value(QStringLiteral("word/footnotes.xml")));
    int links = 0;
    // atEnd is also true after an XML error, so the loop ends on broken data. The count after it
    // then shows that the link was not reached.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"hyperlink")
            continue;
        ++links;
        QCOMPARE(reader.attributes().value(kW, QStringLiteral("history")).toString(), QStringLiteral("1"));
    }
    // The check on the history mark sits inside the loop and would never run if the link were
    // gone. The count makes sure that it ran, and that the link was written once.
    QCOMPARE(links, 1);
}

// kind is the element name without the plural s; the test builds the part name and the
// relationship type from it. The body must refer to the notes by the ids in the row: 1 and 2
// behind separators numbered -1 and 0, or 2 behind separators numbered 0 and 1. A save that
// assumed the first scheme would renumber the second.
void TestDocxPartsKept::untouchedNotesStayAsRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QByteArray>("body");
    // Word's separators with their own paragraph properties, and a note of
    // two paragraphs with a style, revision ids and run properties the
    // model does not hold.
    QTest::newRow("footnotes with their styles, runs and separators")
        << QStringLiteral("footnote")
        << part("footnotes",
                "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p w:rsidR=\"00B1C2D3\"><w:pPr>"
                "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r><w:separator/></w:r>"
                "</w:p></w:footnote><w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:pPr>"
                "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r>"
                "<w:continuationSeparator/></w:r></w:p></w:footnote>"
                "<w:footnote w:id=\"1\"><w:p w:rsidR=\"00B1C2D3\" w:rsidRDefault=\"00B1C2D3\"><w:pPr>"
                "<w:pStyle w:val=\"FootnoteText\"/></w:pPr><w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/>"
                "</w:rPr><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> </w:t></w:r><w:r><w:rPr>"
                "<w:lang w:val=\"en-GB\"/></w:rPr><w:t>First note.</w:t></w:r></w:p><w:p><w:pPr><w:pStyle "
                "w:val=\"FootnoteText\"/></w:pPr><w:r><w:rPr><w:noProof/></w:rPr><w:t>Its second paragraph."
                "</w:t></w:r></w:p></w:footnote>"
                "<w:footnote w:id=\"2\"><w:p><w:pPr><w:pStyle w:val=\"FootnoteText\"/><w:jc w:val=\"both\"/>"
                "</w:pPr><w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteRef/></w:r><w:r>"
                "<w:t xml:space=\"preserve\"> Second note.</w:t></w:r></w:p></w:footnote>")
        << QByteArray("<w:p><w:r><w:t>Noted</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
                      "<w:footnoteReference w:id=\"1\"/></w:r><w:r><w:t xml:space=\"preserve\"> twice</w:t></w:r>"
                      "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteReference w:id=\"2\"/>"
                      "</w:r></w:p>");
    // LibreOffice numbers the separators 0 and 1 and the notes after them.
    QTest::newRow("endnotes after separators numbered from 0")
        << QStringLiteral("endnote")
        << part("endnotes",
                "<w:endnote w:id=\"0\" w:type=\"separator\"><w:p><w:r><w:separator/></w:r></w:p></w:endnote>"
                "<w:endnote w:id=\"1\" w:type=\"continuationSeparator\"><w:p><w:r><w:continuationSeparator/>"
                "</w:r></w:p></w:endnote>"
                "<w:endnote w:id=\"2\"><w:p><w:pPr><w:pStyle w:val=\"Endnote\"/><w:rPr/></w:pPr><w:r><w:rPr>"
                "<w:rStyle w:val=\"EndnoteCharacters\"/></w:rPr><w:endnoteRef/></w:r><w:r><w:rPr/>"
                "<w:tab/><w:t>An endnote.</w:t></w:r></w:p></w:endnote>")
        << QByteArray("<w:p><w:r><w:t>Noted</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
                      "<w:endnoteReference w:id=\"2\"/></w:r></w:p>");
}

// Notes the user did not change are written as the file had them when the
// body is edited: their separators, ids, paragraph and run properties.
void TestDocxPartsKept::untouchedNotesStayAsRead()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, notes);
    QFETCH(QByteArray, body);
    // From "footnote" comes word/footnotes.xml. Cutting off the first five characters, the folder
    // with its slash, leaves the target footnotes.xml, relative to the main part's folder. The
    // temporary strings whose data qPrintable exposes last until the end of the whole statement,
    // so rel can still read them.
    const QString partName = QStringLiteral("word/%1s.xml").arg(kind);
    const QString source = writeWordFixture(m_dir.filePath(kind + QStringLiteral("s.docx")), body + p("Last."), kSettings,
                                        {{partName, notes}},
                                        {rel("rId4", qPrintable(kind + QLatin1Char('s')), qPrintable(partName.mid(5)))});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(kind + QStringLiteral("s-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed "));
    const QStringList notesBefore = canonicalElements(before.value(partName), kind);
    // Two separators and at least one note must be found in the source. This guards against a
    // wrong element name, with which two empty lists would be compared and found equal.
    QVERIFY(notesBefore.size() >= 3);
    // The separators are elements of the same name as the notes, so they are included in the
    // comparison along with their ids and paragraph properties.
    QCOMPARE(canonicalElements(after.value(partName), kind), notesBefore);
}

// The ids of a part's bookmarks and tracked changes, by element, in order.
QStringList numberedIds(const QByteArray &xml)
{
    // An entry is the element name, a blank and the id, so section(u' ', 1) gives back the id
    // alone. For the header below the source would give "bookmarkStart 5", "bookmarkEnd 5", "ins
    // 2" and "del 3". Only these four elements are listed.
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"bookmarkStart" || name == u"bookmarkEnd" || name == u"ins" || name == u"del")
            out << name.toString() + u' ' + reader.attributes().value(kW, QStringLiteral("id")).toString();
    }
    return out;
}

// A header the user did not touch holding a bookmark and tracked changes is
// written as read; only the ids of the changes, which a save numbers across
// the document, are new. The bookmarks keep theirs.
void TestDocxPartsKept::headerWithBookmarksAndChangesStaysAsRead()
{
    // The ids of the bookmark and the two changes differ from each other, and the body's bookmark
    // has 0. Each id in the result can thus be traced to the element it came from.
    const QByteArray header = part(
        "hdr", "<w:p w:rsidR=\"00D1E2F3\"><w:pPr><w:pStyle w:val=\"Header\"/><w:jc w:val=\"right\"/></w:pPr>"
               "<w:bookmarkStart w:id=\"5\" w:name=\"_Title\"/><w:r><w:rPr><w:lang w:val=\"en-GB\"/></w:rPr>"
               "<w:t>Report</w:t></w:r><w:bookmarkEnd w:id=\"5\"/><w:ins w:id=\"2\" w:author=\"A\" "
               "w:date=\"2020-01-02T03:04:00Z\"><w:r><w:t xml:space=\"preserve\"> draft</w:t></w:r></w:ins>"
               "<w:del w:id=\"3\" w:author=\"A\" w:date=\"2020-01-02T03:04:00Z\"><w:r><w:delText xml:space=\"preserve\"> "
               "old</w:delText></w:r></w:del></w:p>");
    const QByteArray section = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId4\"/>"
                               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    const QString source = writeWordFixture(
        m_dir.filePath(QStringLiteral("header-marks.docx")),
        "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Body\"/><w:r><w:t>First.</w:t></w:r><w:bookmarkEnd w:id=\"0\"/>"
        "</w:p>" + p("Last.") + section,
        kSettings, {{QStringLiteral("word/header1.xml"), header}}, {rel("rId4", "header", "header1.xml")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("header-marks-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    const QByteArray written = after.value(QStringLiteral("word/header1.xml"));
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed "));
    // Captures everything up to the opening quotation mark of a w:id attribute, so that the
    // replacement can put it back and set only the value to #. Thus w:id="2" becomes w:id="#".
    // Revision ids such as w:rsidR are not matched and stay part of the comparison.
    static const QRegularExpression id(QStringLiteral("(w:id=\")[^\"]*\""));
    const auto withoutIds = [](const QByteArray &xml) {
        return canonicalPart(QString::fromUtf8(xml).replace(id, QStringLiteral("\\1#\"")).toUtf8());
    };
    QCOMPARE(withoutIds(written), withoutIds(before.value(QStringLiteral("word/header1.xml"))));
    const QStringList ids = numberedIds(written);
    // Four elements carry an id: the bookmark's start and end, one insertion and one deletion. The
    // checks below reach into the list by position and need this one first.
    QCOMPARE(ids.size(), 4);
    // The bookmark comes first in the paragraph and keeps 5 at both ends. The ids of the insertion
    // and deletion are left open, since a save may number them anew.
    QCOMPARE(ids.mid(0, 2), (QStringList{QStringLiteral("bookmarkStart 5"), QStringLiteral("bookmarkEnd 5")}));
    // The body's bookmark keeps 0. It also guarantees that the loop below meets at least one
    // bookmark to compare.
    QVERIFY(numberedIds(after.value(QStringLiteral("word/document.xml"))).contains(QStringLiteral("bookmarkStart 0")));
    // No bookmark of the body shares the header's bookmark id.
    for (const QString &body : numberedIds(after.value(QStringLiteral("word/document.xml")))) {
        // Changes are passed over, as only bookmarks are meant here. The part behind the blank is
        // the id, so "bookmarkStart 0" is compared as 0 with the header's 5.
        if (body.startsWith(QLatin1String("bookmark")))
            QVERIFY2(body.section(u' ', 1) != ids.at(0).section(u' ', 1), qPrintable(body));
    }
}

// An untouched header whose paragraph names a style the file's styles part
// does not define (no style applies, as Word reads it) is written as read,
// and the styles part stays as the file had it: the name stays undefined
// rather than making the save write every style anew.
void TestDocxPartsKept::headerNamingAStyleTheFileLacksKeepsTheStyles()
{
    // Neither name occurs in wordStyles, one for the paragraph and one for the run. Adding either
    // of them to that helper would take away the case this test is about.
    const QByteArray header = part(
        "hdr", "<w:p><w:pPr><w:pStyle w:val=\"Kopfzeile\"/><w:jc w:val=\"center\"/></w:pPr>"
               "<w:r><w:rPr><w:rStyle w:val=\"Seitenzahl\"/></w:rPr><w:t>Kopf</w:t></w:r></w:p>");
    const QByteArray section = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId4\"/>"
                               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    const QString source = writeWordFixture(m_dir.filePath(QStringLiteral("header-style.docx")),
                                        p("First.") + p("Last.") + section, kSettings,
                                        {{QStringLiteral("word/header1.xml"), header}},
                                        {rel("rId4", "header", "header1.xml")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("header-style-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed "));
    QCOMPARE(canonicalPart(after.value(QStringLiteral("word/header1.xml"))),
             canonicalPart(before.value(QStringLiteral("word/header1.xml"))));
    // Compared byte for byte and not in canonical form: the styles part must be passed through and
    // not merely written again with the same meaning.
    QCOMPARE(after.value(QStringLiteral("word/styles.xml")), before.value(QStringLiteral("word/styles.xml")));
}

// A footnote the user did not touch holding a bookmark and tracked changes
// is written as read; only the ids of those, which a save numbers across the
// document, are new, a bookmark's start and end still sharing one.
void TestDocxPartsKept::noteWithBookmarksAndChangesStaysAsRead()
{
    // The note uses the ids 7, 8 and 9 and the body 0, so a clash after the save could only come
    // from the new numbering. The language and the alignment are there to show that the note was
    // kept and not rebuilt.
    const QByteArray notes = part(
        "footnotes",
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
        "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r>"
        "</w:p></w:footnote>"
        "<w:footnote w:id=\"1\"><w:p w:rsidR=\"00B1C2D3\"><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:rPr>"
        "<w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteRef/></w:r><w:bookmarkStart w:id=\"7\" "
        "w:name=\"_Source\"/><w:r><w:rPr><w:lang w:val=\"en-GB\"/></w:rPr><w:t xml:space=\"preserve\"> Source"
        "</w:t></w:r><w:bookmarkEnd w:id=\"7\"/><w:ins w:id=\"8\" w:author=\"A\" w:date=\"2020-01-02T03:04:00Z\">"
        "<w:r><w:t xml:space=\"preserve\"> added</w:t></w:r></w:ins><w:del w:id=\"9\" w:author=\"A\" "
        "w:date=\"2020-01-02T03:04:00Z\"><w:r><w:delText xml:space=\"preserve\"> gone</w:delText></w:r></w:del>"
        "</w:p></w:footnote>");
    const QByteArray body = "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Body\"/><w:r><w:t>Noted</w:t></w:r>"
                            "<w:bookmarkEnd w:id=\"0\"/><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
                            "<w:footnoteReference w:id=\"1\"/></w:r></w:p>";
    const QString source = writeWordFixture(m_dir.filePath(QStringLiteral("note-marks.docx")), body + p("Last."),
                                        kSettings, {{QStringLiteral("word/footnotes.xml"), notes}},
                                        {rel("rId4", "footnotes", "footnotes.xml")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("note-marks-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed "));
    const QByteArray written = after.value(QStringLiteral("word/footnotes.xml"));
    // The notes in canonical form, the ids of bookmarks and changes left out.
    const auto withoutIds = [](const QByteArray &xml) {
        // Called for the attributes while the canonical form is made, and returns the value to
        // use. Only the ids of bookmarks and changes are blanked, so the w:id of the footnote
        // itself is still compared; a plain replacement of every w:id would hide a note that had
        // been renumbered.
        const auto idless = [](const QXmlStreamReader &r, const QXmlStreamAttribute &a) -> std::optional<QString> {
            const QStringView n = r.name();
            if (a.name() == u"id" && (n == u"bookmarkStart" || n == u"bookmarkEnd" || n == u"ins" || n == u"del"))
                return QStringLiteral("#");
            return a.value().toString();
        };
        QStringList notes;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"footnote")
                notes << BxCanonicalXml::canonicalElement(reader, idless);
        }
        return notes;
    };
    const QStringList notesBefore = withoutIds(before.value(QStringLiteral("word/footnotes.xml")));
    // Two separators and one note. The equality checked next would also hold for two empty lists,
    // so the number is pinned down first.
    QCOMPARE(notesBefore.size(), 3);
    QCOMPARE(withoutIds(written), notesBefore);
    const QStringList ids = numberedIds(written);
    QCOMPARE(ids.size(), 4);
    // The first two entries are the bookmark's start and end. Their id may be a new one, but it
    // must be the same at both, or the bookmark would no longer have an extent.
    QCOMPARE(ids.at(0).section(u' ', 1), ids.at(1).section(u' ', 1));
    // No bookmark of the body shares the note's bookmark id.
    for (const QString &marker : numberedIds(after.value(QStringLiteral("word/document.xml")))) {
        if (marker.startsWith(QLatin1String("bookmark")))
            QVERIFY2(marker.section(u' ', 1) != ids.at(0).section(u' ', 1), qPrintable(marker));
    }
}

// The package's core properties stay as the file had them (the last editor,
// the revision, entries Word leaves empty), but for the modified date, which
// an edited save renews. The main part keeps telling a reader which prefixes
// it may ignore: the paragraphs still carry Word's w14 ids, and a reader that
// does not know that namespace must be allowed to pass them by.
namespace {

// The fixture with core properties, related from the package and typed.
void addCoreProperties(Parts &parts, const QByteArray &core)
{
    // A part becomes a usable member of the package in three steps: the part itself, a
    // relationship from the package that leads to it, and its content type. The map is changed in
    // place and must already hold the package relationships and the content types. The id rId2 has
    // to be free among those relationships.
    parts.insert(QStringLiteral("docProps/core.xml"), core);
    QByteArray packageRels = parts.value(QStringLiteral("_rels/.rels"));
    // Inserts the new entry by replacing the closing tag with the entry and the same tag again. If
    // the tag were not found nothing would change, so the part passed in has to be written with an
    // explicit closing tag.
    packageRels.replace("</Relationships>",
                        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/"
                        "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/></Relationships>");
    parts.insert(QStringLiteral("_rels/.rels"), packageRels);
    QByteArray types = parts.value(QStringLiteral("[Content_Types].xml"));
    types.replace("</Types>", "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-package.core-properties+xml\"/></Types>");
    parts.insert(QStringLiteral("[Content_Types].xml"), types);
}

// The parts zipped into a package at `path`.
bool pack(const Parts &parts, const QString &path)
{
    // The parts are laid out as files in a folder of their own, which is removed when the function
    // returns; by then the zip has been made.
    QTemporaryDir packed;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        const QString target = packed.filePath(it.key());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        // The size written is compared with the size of the part, so a full disk ends in false and
        // not in a shortened part. Each file is closed at the end of its round, before the folder
        // is zipped.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    QFile::remove(path);
    return createZip(packed.path(), path);
}

} // namespace

// Pandoc writes its relationships with the type before the id and a blank
// before "/>", types its pictures one by one and gives every document an
// empty comments part. After a typed word they relate, type and hold what
// they did, so each is saved as the file wrote it.
void TestDocxPartsKept::plumbingAndEmptyCommentsStayAsRead()
{
    const QString plain = writeWordFixture(m_dir.filePath(QStringLiteral("plumbing-plain.docx")), p("First."));
    Parts parts = unpack(plain);
    // Written with a line break after the declaration and a blank before "/>". A serializer would
    // hardly reproduce both by chance, so the comparison by bytes at the end shows whether the
    // part was passed through.
    const QByteArray comments = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<w:comments xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" />";
    parts.insert(QStringLiteral("word/comments.xml"), comments);
    // Word's documents all have core properties; the fixture gets them too.
    addCoreProperties(parts, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cp:coreProperties xmlns:cp=\"http://"
                             "schemas.openxmlformats.org/package/2006/metadata/core-properties\" xmlns:dc=\"http://"
                             "purl.org/dc/elements/1.1/\"><dc:title>Plumbing</dc:title></cp:coreProperties>");
    // The fixture's relationships in Pandoc's words, and one to the comments.
    QString documentRels = QString::fromUtf8(parts.value(QStringLiteral("word/_rels/document.xml.rels")));
    // Swaps the two attributes by capturing both values: Id="rId1" Type="T" becomes Type="T"
    // Id="rId1". What follows in the tag, such as the target, is not part of the match and stays
    // in place.
    documentRels.replace(QRegularExpression(QStringLiteral("<Relationship Id=\"([^\"]*)\" Type=\"([^\"]*)\"")),
                         QStringLiteral("<Relationship Type=\"\\2\" Id=\"\\1\""));
    documentRels.replace(QStringLiteral("\"/>"), QStringLiteral("\" />"));
    // Confirms that the pattern matched. If the fixture builder ever wrote its relationships
    // differently, the replacement would do nothing and the test would silently lose its subject.
    QVERIFY(documentRels.contains(QLatin1String("<Relationship Type=")));
    documentRels.replace(QStringLiteral("</Relationships>"),
                         QStringLiteral("<Relationship Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                        "relationships/comments\" Id=\"rId90\" Target=\"comments.xml\" />"
                                        "</Relationships>"));
    parts.insert(QStringLiteral("word/_rels/document.xml.rels"), documentRels.toUtf8());
    QByteArray types = parts.value(QStringLiteral("[Content_Types].xml"));
    // The replacement below needs this closing tag. Without the check a failed insertion would
    // leave the comments part with no content type.
    QVERIFY(types.contains("</Types>"));
    types.replace("</Types>", "<Override PartName=\"/word/comments.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.wordprocessingml.comments+xml\" /></Types>");
    parts.insert(QStringLiteral("[Content_Types].xml"), types);
    const QString source = m_dir.filePath(QStringLiteral("plumbing.docx"));
    QVERIFY(pack(parts, source));

    Editor editor(source);
    QVERIFY(editor.opened);
    // Types at the end of the document, in the body's only paragraph. The edit calls for no new
    // relationship, part or content type, so there is no reason for any of the compared parts to
    // change.
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" Tail"));
    const QString saved = m_dir.filePath(QStringLiteral("plumbing-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Tail"));
    // The expected bytes come from the map that was packed, so even the blank before "/>" and the
    // order of the attributes count here. A canonical comparison would overlook both.
    for (const QString &name : {QStringLiteral("word/_rels/document.xml.rels"), QStringLiteral("_rels/.rels"),
                                QStringLiteral("[Content_Types].xml"), QStringLiteral("word/comments.xml")})
        QVERIFY2(after.value(name) == parts.value(name), qPrintable(name + u'\n' + QString::fromUtf8(after.value(name))));
}

void TestDocxPartsKept::corePropertiesAndIgnorablePrefixesStayAsRead()
{
    // Holds two empty entries, a revision number and both dates, with the modified date last. The
    // end of the test relies on that position when it takes the date off before comparing the
    // rest.
    const QByteArray core =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<dc:title></dc:title><dc:creator>Kim Minji</dc:creator><cp:keywords></cp:keywords>"
        "<cp:lastModifiedBy>Lee Jiho</cp:lastModifiedBy><cp:revision>7</cp:revision>"
        "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2021-11-14T22:00:00Z</dcterms:created>"
        "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2021-11-15T08:30:00Z</dcterms:modified>"
        "</cp:coreProperties>";
    const QString plain = writeWordFixture(m_dir.filePath(QStringLiteral("core-plain.docx")), p("First.") + p("Last."));
    Parts parts = unpack(plain);
    QByteArray document = parts.value(QStringLiteral("word/document.xml"));
    // Adds the declaration of w14 and the note that it may be ignored to the root's existing
    // attributes. The blank after the element name is part of the search, so the root must have
    // attributes already, and among them the declaration of mc, which is used here but not
    // declared.
    document.replace("<w:document ", "<w:document xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
                                     "mc:Ignorable=\"w14\" ");
    // Only a bare w:p tag is matched. The closing bracket in the search keeps longer names such as
    // w:pPr untouched.
    document.replace("<w:p>", "<w:p w14:paraId=\"1A2B3C4D\" w14:textId=\"77777777\">");
    parts.insert(QStringLiteral("word/document.xml"), document);
    addCoreProperties(parts, core);
    const QString source = m_dir.filePath(QStringLiteral("core.docx"));
    QVERIFY(pack(parts, source));

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("core-saved.docx"));
    QFile::remove(saved);
    // One second is taken off because a time written in whole seconds loses its fraction. A save
    // at 10:00:00.7 may write 10:00:00, which is before the moment of the call but still after the
    // limit of 09:59:59.7.
    const QDateTime beforeSave = QDateTime::currentDateTimeUtc().addSecs(-1);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);

    // The core entries in their order, each as read but the modified date.
    const auto entries = [](const QByteArray &xml) {
        // Turns the part into entries such as "cp:revision=7", leaving out the root. The prefix is
        // part of the name, so a changed prefix shows as well, and an empty entry gives a name
        // with nothing after the equals sign.
        QStringList out;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() == u"coreProperties")
                continue;
            const QString name = reader.qualifiedName().toString();
            out << name + QLatin1Char('=') + reader.readElementText();
        }
        return out;
    };
    QStringList expected = entries(core);
    QStringList written = entries(after.value(QStringLiteral("docProps/core.xml")));
    // Checked before the last entries are taken off: takeLast must not be called on an empty list,
    // and an entry that was dropped or added is reported here in plain numbers.
    QCOMPARE(written.size(), expected.size());
    const QString modified = written.takeLast();
    // Makes sure that the entry taken off the expectation is the modified date. If the fixture's
    // order were changed, another entry would otherwise escape the comparison.
    QCOMPARE(expected.takeLast(), QStringLiteral("dcterms:modified=2021-11-15T08:30:00Z"));
    QCOMPARE(written, expected);
    QVERIFY2(modified.startsWith(QLatin1String("dcterms:modified=")), qPrintable(modified));
    // "dcterms:modified=" has 17 characters, so the time begins at that position. The old date of
    // 2021 is far below the limit, which means that a date left as it was fails the next check.
    const QDateTime stamp = QDateTime::fromString(modified.mid(17), Qt::ISODate);
    QVERIFY2(stamp.isValid() && stamp >= beforeSave, qPrintable(modified));

    QXmlStreamReader root(after.value(QStringLiteral("word/document.xml")));
    // Stops at the root element, so that the attributes read next are those of w:document.
    while (!root.atEnd() && root.readNext() != QXmlStreamReader::StartElement) { }
    // The attribute holds prefixes separated by blanks. It is split before searching, so that w14
    // has to be an entry of its own and not part of a longer prefix. Without the attribute the
    // list is empty and the check fails.
    const QStringList ignorable = root.attributes()
                                      .value(QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006"),
                                             QStringLiteral("Ignorable"))
                                      .toString()
                                      .split(u' ', Qt::SkipEmptyParts);
    QVERIFY2(ignorable.contains(QStringLiteral("w14")), qPrintable(ignorable.join(u' ')));
    // The ignorable prefix only matters while something uses it, so the paragraph's id is looked
    // for too, spelled with the same prefix.
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("w14:paraId=\"1A2B3C4D\""));
}

// Supplies main: it creates the application object, which the canvas needs in order to exist, and
// runs the slots of the class. The slots defined below it are found through the class declaration
// above, so their position does not matter. The moc file included at the end is needed because the
// class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestDocxPartsKept)
void TestDocxPartsKept::noteNamingOtherStoriesStaysAsRead_data()
{
    // The rows give the inside of footnote 2, not a whole notes part. Ids used in them must exist
    // elsewhere in the fixture: comment 3 is added only when the second column says so, and note 1
    // is there in every row.
    QTest::addColumn<QByteArray>("note"); // the content of footnote 2
    QTest::addColumn<bool>("comment");   // the file has comment 3
    // The mark that shows the note's own number, which the rows place in front of the note's
    // words.
    const QByteArray mark = "<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteRef/></w:r>";
    QTest::newRow("comment on a note's words")
        << "<w:p w:rsidR=\"00B1C2D3\"><w:pPr><w:jc w:val=\"both\"/></w:pPr>" + mark
               + "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r><w:commentRangeStart w:id=\"3\"/><w:r><w:rPr>"
                 "<w:lang w:val=\"en-GB\"/></w:rPr><w:t>Commented source.</w:t></w:r><w:commentRangeEnd w:id=\"3\"/>"
                 "<w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr><w:commentReference w:id=\"3\"/></w:r>"
                 "</w:p>"
        << true;
    QTest::newRow("permission on a note's words")
        << "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr>" + mark
               + "<w:permStart w:id=\"11\" w:edGrp=\"everyone\"/><w:r><w:rPr><w:noProof/></w:rPr>"
                 "<w:t xml:space=\"preserve\"> Open to all.</w:t></w:r><w:permEnd w:id=\"11\"/></w:p>"
        << false;
    QTest::newRow("note naming another note")
        << "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr>" + mark
               + "<w:r><w:rPr><w:lang w:val=\"en-GB\"/></w:rPr><w:t xml:space=\"preserve\"> As in </w:t></w:r><w:r>"
                 "<w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteReference w:id=\"1\"/></w:r>"
                 "<w:r><w:t>.</w:t></w:r></w:p>"
        << false;
}

// A footnote the user did not touch that names a comment, a permission range
// or another note is written as read; a comment keeps its marks in the note
// (not in the body), under the id the comment is written with.
void TestDocxPartsKept::noteNamingOtherStoriesStaysAsRead()
{
    QFETCH(QByteArray, note);
    QFETCH(bool, comment);
    // The row's content goes between the tags of note 2. Note 1 is fixed, so that there is another
    // note to name.
    const QByteArray notes = part(
        "footnotes",
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
        "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r>"
        "</w:p></w:footnote>"
        "<w:footnote w:id=\"1\"><w:p><w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteRef/>"
        "</w:r><w:r><w:t xml:space=\"preserve\"> First.</w:t></w:r></w:p></w:footnote>"
        "<w:footnote w:id=\"2\">" + note + "</w:footnote>");
    QList<QPair<QString, QByteArray>> parts = {{QStringLiteral("word/footnotes.xml"), notes}};
    QList<QByteArray> partRels = {rel("rId4", "footnotes", "footnotes.xml")};
    // The comments part and its relationship go in together: the part alone would not be found
    // from the main part, and the relationship alone would lead to nothing.
    if (comment) {
        parts.append({QStringLiteral("word/comments.xml"),
                      part("comments", "<w:comment w:id=\"3\" w:author=\"A\" w:date=\"2020-01-02T03:04:00Z\"><w:p>"
                                       "<w:r><w:t>Check this.</w:t></w:r></w:p></w:comment>")});
        partRels.append(rel("rId5", "comments", "comments.xml"));
    }
    const QByteArray body = "<w:p><w:r><w:t>Noted</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/>"
                            "</w:rPr><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:t xml:space=\"preserve\"> twice"
                            "</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
                            "<w:footnoteReference w:id=\"2\"/></w:r></w:p>";
    const QString source = writeWordFixture(m_dir.filePath(QStringLiteral("note-names.docx")), body + p("Last."),
                                        kSettings, parts, partRels);
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("note-names-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("Typed "));
    const QStringList notesBefore = canonicalElements(before.value(QStringLiteral("word/footnotes.xml")),
                                                      QStringLiteral("footnote"));
    // Two separators and two notes. All four are compared below, with the ids inside the notes
    // included, so note 1 must still be the one that note 2 names.
    QCOMPARE(notesBefore.size(), 4);
    QCOMPARE(canonicalElements(after.value(QStringLiteral("word/footnotes.xml")), QStringLiteral("footnote")),
             notesBefore);
    // The comment's marks stand in the note alone, and the comment is there.
    QVERIFY2(!document.contains("commentRangeStart") && !document.contains("commentReference"),
             document.constData());
    // The marks in the note were just found unchanged and so still say 3. The comment must
    // therefore keep that id in its own part, or marks and comment would no longer belong
    // together.
    if (comment)
        QCOMPARE(canonicalElements(after.value(QStringLiteral("word/comments.xml")), QStringLiteral("comment")),
                 canonicalElements(before.value(QStringLiteral("word/comments.xml")), QStringLiteral("comment")));
}

// A footnote the user changed is written from the model; the comment marked
// on its words keeps its marks in the note rather than moving into the body.
void TestDocxPartsKept::changedNoteKeepsItsCommentMarks()
{
    // The range ends right behind the note's words, so text typed at the end of the note lands at
    // the edge of the commented range. That is the place where its marks could most easily be
    // displaced.
    const QByteArray notes = part(
        "footnotes",
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
        "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r>"
        "</w:p></w:footnote>"
        "<w:footnote w:id=\"1\"><w:p><w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteRef/>"
        "</w:r><w:commentRangeStart w:id=\"3\"/><w:r><w:t xml:space=\"preserve\"> Commented.</w:t></w:r>"
        "<w:commentRangeEnd w:id=\"3\"/><w:r><w:commentReference w:id=\"3\"/></w:r></w:p></w:footnote>");
    const QByteArray comments = part("comments", "<w:comment w:id=\"3\" w:author=\"A\" "
                                                 "w:date=\"2020-01-02T03:04:00Z\"><w:p><w:r><w:t>Check this.</w:t>"
                                                 "</w:r></w:p></w:comment>");
    const QByteArray body = "<w:p><w:r><w:t>Noted</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/>"
                            "</w:rPr><w:footnoteReference w:id=\"1\"/></w:r></w:p>";
    const QString source = writeWordFixture(
        m_dir.filePath(QStringLiteral("note-comment.docx")), body + p("Last."), kSettings,
        {{QStringLiteral("word/footnotes.xml"), notes}, {QStringLiteral("word/comments.xml"), comments}},
        {rel("rId4", "footnotes", "footnotes.xml"), rel("rId5", "comments", "comments.xml")});
    Editor editor(source);
    QVERIFY(editor.opened);
    // The note stands after the body's two paragraphs.
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 2));
    // End moves behind "Commented.", since the step before has put the cursor into the note. The
    // typed text then follows the words directly.
    pressKey(editor.view.canvas, Qt::Key_End);
    typeText(editor.view.canvas, QStringLiteral(" Typed"));
    const QString saved = m_dir.filePath(QStringLiteral("note-comment-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts after = unpack(saved);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    const QByteArray written = after.value(QStringLiteral("word/footnotes.xml"));
    // Searched for as one stretch of bytes, so the old words and the new must stand together in
    // one text element of the notes part, with no tag between them.
    QVERIFY2(written.contains("Commented. Typed"), written.constData());
    QVERIFY2(!document.contains("commentRangeStart") && !document.contains("commentReference"),
             document.constData());
    // In the note: the range's start, its end, then the reference.
    QStringList marks;
    QXmlStreamReader reader(written);
    while (!reader.atEnd() && !reader.hasError()) {
        // The three marks are the only elements in this fixture's notes whose names begin with
        // "comment", so the prefix is enough to collect them.
        if (reader.readNext() != QXmlStreamReader::StartElement || !reader.name().startsWith(u"comment"))
            continue;
        marks << reader.name().toString() + u' ' + reader.attributes().value(kW, QStringLiteral("id")).toString();
    }
    // The list fixes the number of the marks, their order and their id at once. A range without
    // its end, a doubled reference or a new id would each give a different list.
    QCOMPARE(marks, (QStringList{QStringLiteral("commentRangeStart 3"), QStringLiteral("commentRangeEnd 3"),
                                 QStringLiteral("commentReference 3")}));
}

// A footnote the user did not touch holding a picture is written as read,
// the picture in it and related from the notes part; the picture does not
// move into the body.
void TestDocxPartsKept::noteWithAPictureStaysAsRead()
{
    // A red picture of 6 by 4 pixels. The bytes are kept in a variable because the saved picture
    // is compared with them in the end.
    const QByteArray png = pngBytes(Qt::red, QSize(6, 4));
    const QString source = writeWordFixture(
        m_dir.filePath(QStringLiteral("note-picture.docx")), NotedParagraph + p("Last."), kSettings,
        notePictureParts("<w:p w:rsidR=\"00B1C2D3\"><w:pPr><w:jc w:val=\"both\"/></w:pPr>", "<w:rPr><w:noProof/></w:rPr>",
                         png),
        {rel("rId4", "footnotes", "footnotes.xml")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("note-picture-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("Typed "));
    // If the reader put the note's picture among the body's content, the save would write it
    // there. The search leaves the tag open so that attributes on it make no difference.
    QVERIFY2(!document.contains("<w:drawing"), document.constData());
    const QByteArray written = after.value(QStringLiteral("word/footnotes.xml"));
    // As read, but for the id the picture is related under from the notes part.
    static const QRegularExpression embed(QStringLiteral("r:embed=\"([^\"]*)\""));
    // Takes the id from the first picture in the notes, which has only one here. The same
    // expression is used below to set that id back to rId1, so that a new relationship id is the
    // one difference allowed.
    const QString id = embed.match(QString::fromUtf8(written)).captured(1);
    QVERIFY(!id.isEmpty());
    QCOMPARE(canonicalElements(QString::fromUtf8(written).replace(embed, QStringLiteral("r:embed=\"rId1\"")).toUtf8(),
                               QStringLiteral("footnote")),
             canonicalElements(before.value(QStringLiteral("word/footnotes.xml")), QStringLiteral("footnote")));
    const QByteArray noteRels = after.value(QStringLiteral("word/_rels/footnotes.xml.rels"));
    // Finds an id and the target that follows it. The part in between may not contain ">", so both
    // come from the same tag; Id has to stand before Target for this to match.
    static const QRegularExpression target(QStringLiteral("Id=\"([^\"]*)\"[^>]*Target=\"([^\"]*)\""));
    QString picture;
    for (auto it = target.globalMatch(QString::fromUtf8(noteRels)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Keeps the target of the relationship that the picture names, and of no other. When none
        // has that id the name stays empty and the check after the loop fails, showing the whole
        // relationship part.
        if (m.captured(1) == id)
            picture = m.captured(2);
    }
    QVERIFY2(!picture.isEmpty(), noteRels.constData());
    // The target is relative to the word folder, so the folder is put in front to get the part's
    // name. The picture must be there byte for byte, not encoded again.
    QCOMPARE(after.value(QStringLiteral("word/") + picture), png);
    // Nothing the save wrote is amiss: the picture part has its type.
    QStringList problems = DocxWriterCheck::checkPackage(after);
    // Takes away the problems that the source package already had, comparing them by their text.
    // What is left was brought in by the save, and only that counts.
    for (const QString &asRead : DocxWriterCheck::checkPackage(before))
        problems.removeAll(asRead);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// The body and a footnote show one picture part (each relating it, ECMA-376
// Part 2, 9.3): saved, the package still stores it once, both parts
// relating that one part.
void TestDocxPartsKept::pictureOfBodyAndNoteIsStoredOnce()
{
    // The body relates the picture as rIdBody and the notes part relates it under an id of its
    // own. The two ids belong to separate relationship parts, so nothing but the common target
    // shows that it is one picture.
    const QByteArray png = pngBytes(Qt::red, QSize(6, 4));
    const QString source = writeWordFixture(
        m_dir.filePath(QStringLiteral("shared-picture.docx")),
        NotedParagraph + "<w:p><w:r>" + inlinePicture("rIdBody") + "</w:r></w:p>" + p("Last."), kSettings,
        notePictureParts("<w:p>", QByteArray(), png),
        {rel("rId4", "footnotes", "footnotes.xml"), rel("rIdBody", "image", "media/image1.png")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("shared-picture-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts after = unpack(saved);
    QStringList media;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("word/media/")))
            media << it.key();
    }
    // Exactly one media part, under the name it had. A save that stored the picture for the body
    // and for the note separately would list two.
    QCOMPARE(media, QStringList{QStringLiteral("word/media/image1.png")});
    QCOMPARE(after.value(media.constFirst()), png);
    // Each part's picture leads to it.
    static const QRegularExpression embed(QStringLiteral("r:embed=\"([^\"]*)\""));
    // The same two steps for both parts: take the id its picture uses, then look up where the
    // part's own relationships lead it. The names serve for the part and for its relationship
    // part, as in word/footnotes.xml and word/_rels/footnotes.xml.rels.
    for (const char *name : {"document", "footnotes"}) {
        const QString id = embed.match(QString::fromUtf8(after.value(QStringLiteral("word/%1.xml").arg(QLatin1String(name)))))
                               .captured(1);
        QVERIFY2(!id.isEmpty(), name);
        // The id is put into the expression as it stands, which works as long as it is made of
        // letters and digits. The expression has to be built anew in each round because the two
        // parts may use different ids.
        const QRegularExpression target(QStringLiteral("Id=\"%1\"[^>]*Target=\"([^\"]*)\"").arg(id));
        const QByteArray rels = after.value(QStringLiteral("word/_rels/%1.xml.rels").arg(QLatin1String(name)));
        // Both parts must name the very target found above. A count of one would not be enough by
        // itself, since one of the relationships could still point to a picture that was not
        // stored.
        QCOMPARE(target.match(QString::fromUtf8(rels)).captured(1), QStringLiteral("media/image1.png"));
    }
    QStringList problems = DocxWriterCheck::checkPackage(after);
    for (const QString &asRead : DocxWriterCheck::checkPackage(unpack(source)))
        problems.removeAll(asRead);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

#include "tst_docxpartskept.moc"
