// The ODT writer: golden content.xml and styles.xml of small documents built
// here, deterministic output, the package parts and their conditions, the
// pictures, and failures (a full disk among them).

#include "bxcanonicalxml.h"
#include "bxpng.h"
#include "bxzipparts.h"
#include "odttestutil.h"

#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxequationscript.h"
#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxpagebreak.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"
#include "package/bxzip.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "bxwritelimit.h"

using namespace brixo::Doc;
using brixo::Odt::BxOdtWriter;

namespace {

// Builds one run of text with a character format and leaves its extras alone. Tests that need a
// link, a tracked change, a bookmark or a form field set it through extras.ref() on the returned
// run before the run goes into a paragraph.
BxRun run(const QString &text, const BxCharFormat &format = BxCharFormat())
{
    BxRun result;
    result.text = text;
    result.charFormat = format;
    return result;
}

// Wraps runs in a paragraph the caller owns. The runs are taken by value and moved in, while the
// format is copied, so a caller may go on changing the same format variable for its next
// paragraph. The result goes straight into addBlock or into the blocks of a cell, a header or a
// footer; styleName and markFormat are left for the caller to set.
std::unique_ptr<BxParagraph> paragraph(QList<BxRun> runs, const BxParaFormat &format = BxParaFormat())
{
    auto result = std::make_unique<BxParagraph>();
    result->runs = std::move(runs);
    result->paraFormat = format;
    return result;
}

// A small document with one of most things the body can hold.
BxDocument sampleDocument()
{
    // The golden files and the read-back test both hang on this document. writtenDocumentReadsBack
    // counts on the block order: the mixed paragraph at index 1, the deeper bullet at 3, the
    // numbered item at 4. A block put in before these, or a change of text or format, needs those
    // indexes and the golden files changed with it.
    BxDocument document;
    BxDocumentMetadata metadata;
    metadata.title = QStringLiteral("Sample");
    metadata.defaultFontFamily = QStringLiteral("Noto Sans KR");
    metadata.defaultFontSize = 10.0;
    document.setMetadata(metadata);
    BxSection *section = document.addSection();

    // The heading's words are Hangul, so the golden content.xml holds text outside ASCII;
    // compareGolden decodes both sides as UTF-8 for that reason.
    BxParaFormat heading;
    heading.outlineLevel = 1;
    section->addBlock(paragraph({run(QStringLiteral("제목"))}, heading));

    BxCharFormat bold;
    bold.bold = true;
    BxRun link = run(QStringLiteral("link"));
    // The address holds an ampersand, which XML has to carry as an entity.
    // writtenDocumentReadsBack expects the plain character back.
    link.extras.ref().linkUrl = QStringLiteral("https://example.com/?a=1&b=2");
    BxRun deleted = run(QStringLiteral("gone"));
    // Change type 2 is a deletion; 1 is an insertion and 3 a change of format, as the rows of
    // trackedChangesAreChangedRegions_data pair them. This one has an author and no time.
    deleted.extras.ref().changeType = 2;
    deleted.extras.ref().changeAuthor = QStringLiteral("Kim");
    BxParaFormat indented;
    indented.leftIndent = 36;
    indented.firstLineIndent = -18;
    indented.lineSpacingMode = 4;
    indented.lineSpacingValue = 1.15;
    // The first run gathers the white space that needs care in ODF: two spaces in a row, a tab and
    // a space at the end of the run. The tab also brings settings.xml, which packageParts expects.
    // The order of the four runs matters: the read-back test looks for the link at index 2 and the
    // deletion at index 3.
    section->addBlock(paragraph({run(QStringLiteral("a  b\tc ")), run(QStringLiteral("bold"), bold), link, deleted},
                                indented));

    BxParaFormat bullet;
    bullet.bulletType = 1;
    section->addBlock(paragraph({run(QStringLiteral("one"))}, bullet));
    // The item before this one keeps level 0, because paragraph() copied the format; raising the
    // level here changes the second item alone.
    bullet.numberingLevel = 1;
    section->addBlock(paragraph({run(QStringLiteral("two"))}, bullet));
    BxParaFormat numbered;
    numbered.numberingType = 2;
    // A start other than 1, so that a start value lost on the way would show when the document is
    // read back.
    numbered.numberingStart = 3;
    section->addBlock(paragraph({run(QStringLiteral("three"))}, numbered));

    auto table = std::make_unique<BxTable>(2, 2);
    table->columnWidths = {100.0, 50.0};
    // One height for two rows: the second row states none. The widths above cover both columns.
    table->rowHeights = {14.25};
    // The arguments are the row, the column, the rows spanned and the columns spanned. The first
    // row becomes one cell over both columns, and cell (0, 1) is covered.
    table->mergeCells(0, 0, 1, 2);
    table->cellAt(0, 0)->blocks.push_back(paragraph({run(QStringLiteral("wide"))}));
    // The two cells of the second row get formats but no paragraph from here. The parser gives
    // such cells an empty paragraph, which is why writtenDocumentReadsBack drops empty texts
    // before it compares.
    table->cellAt(1, 0)->bgColor = QColor(Qt::yellow);
    table->cellAt(1, 0)->borderTop.style = BorderSolid;
    table->cellAt(1, 1)->verticalAlign = 1;
    section->addBlock(std::move(table));

    auto code = std::make_unique<BxCodeBlock>();
    code->language = QStringLiteral("cpp");
    // The code holds line breaks and a line indented by four spaces, white space that ODF
    // collapses when it stands as plain characters in a paragraph.
    code->code = QStringLiteral("int main() {\n    return 0;\n}");
    section->addBlock(std::move(code));

    // A second section with a page setup of its own, so that the sample has more than one page
    // layout to write. The read-back test takes the column spacing of 20 from this section.
    BxSection *second = document.addSection();
    second->pageSetup.orientation = 1;
    second->pageSetup.columns = 2;
    second->pageSetup.columnSpacing = 20;
    second->addBlock(paragraph({run(QStringLiteral("landscape"))}));
    return document;
}

// A small picture of 4 x 2 red pixels. Callers rely on two calls giving the same bytes:
// headerPicturesAreKept puts one call's result in the header and another's in the footer, and
// expects a single stored file.
QByteArray odtTestPng()
{
    return pngBytes(Qt::red, QSize(4, 2));
}

// Reads one part of a package that writeToDir left unpacked in a folder. A part the writer did not
// write comes back as an empty array, since QFile gives no bytes when it is not open.
// settingsOnlyWhenNeeded counts on that for the row in which no settings.xml is due.
QByteArray partOf(const QString &dir, const QString &name)
{
    QFile file(QDir(dir).filePath(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Compares a part with its golden file in the source tree. With BX_UPDATE_GOLDEN set, the golden
// file is first replaced by the actual output, so such a run compares the output with itself; it
// serves to take over a wanted change of the writer's output, not to test it.
void compareGolden(const QByteArray &actual, const QString &name)
{
    // BX_TEST_DATA_DIR is joined to the literal at compile time, so the build has to define it as
    // a quoted string.
    const QString path = QStringLiteral(BX_TEST_DATA_DIR "/formats/odt/golden/") + name;
    if (qEnvironmentVariableIsSet("BX_UPDATE_GOLDEN")) {
        // The file object lives in this inner block so that it is closed, and its buffer written
        // out, before the same path is opened for reading below.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QCOMPARE(QString::fromUtf8(actual), QString::fromUtf8(file.readAll()));
}

// The master pages of a styles.xml, each as "name: child=words, ..." in
// the order they stand, read with a plain XML reader.
QStringList masterPageStories(const QByteArray &styles)
{
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    QStringList pages;
    QXmlStreamReader reader(styles);
    // Walks the whole part and skips all but the start tags of master pages. The namespace is
    // checked along with the local name, so the result does not depend on the prefix the writer
    // uses.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"master-page"
            || reader.namespaceUri() != style)
            continue;
        QStringList children;
        const QString name = reader.attributes().value(style, QStringLiteral("name")).toString();
        // readNextStartElement stops at the next child of the master page and returns false at the
        // page's own end tag, so this loop stays within one page and the outer loop goes on after
        // it.
        while (reader.readNextStartElement()) {
            const QString child = reader.name().toString();
            QString words;
            // Counts the open elements from the child itself. Text at any depth is gathered, so
            // words in spans and table cells count too. At 0 the reader stands on the child's end
            // tag, which readNextStartElement needs to find the next child.
            int depth = 1;
            while (depth > 0 && !reader.atEnd()) {
                const auto token = reader.readNext();
                if (token == QXmlStreamReader::StartElement)
                    ++depth;
                else if (token == QXmlStreamReader::EndElement)
                    --depth;
                else if (token == QXmlStreamReader::Characters)
                    words += reader.text();
            }
            // simplified() trims the words and joins runs of white space, so indentation between
            // elements does not matter. A child without words still gives an entry: an empty
            // first-page footer reads "footer-first=", which one row of the header test expects.
            children << child + QLatin1Char('=') + words.simplified();
        }
        pages << name + QStringLiteral(": ") + children.join(QStringLiteral(", "));
    }
    return pages;
}

// Joins the texts of a header, a footer or another list of blocks with single spaces, so that a
// test can compare a whole story with one string. An empty list gives an empty string, which the
// header tests use to see that no even-page or first-page story came back.
QString storyWords(const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    QStringList words;
    for (const auto &block : blocks)
        OdtTest::collectText(block.get(), words);
    return words.join(u' ');
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot named X_data() fills the
// table for X(), which then runs once per row, so the two have to be renamed together. The tests
// share no members: each builds its own document and works in a temporary folder that goes with
// the test.
class TestOdtWriter : public QObject
{
    Q_OBJECT

private slots:
    void goldenParts();
    void outputIsDeterministic();
    void packageParts();
    void settingsOnlyWhenNeeded_data();
    void settingsOnlyWhenNeeded();
    void picturesAreStoredOnce();
    void listsInTableCellsStayLists();
    void listLevelsPlaceLabelAndText_data();
    void listLevelsPlaceLabelAndText();
    void spanningCellDrawsTheFarSidesItCovers_data();
    void spanningCellDrawsTheFarSidesItCovers();
    void cellLinesAreDrawnOnce_data();
    void cellLinesAreDrawnOnce();
    void wholeTableLineIsDrawnByTheCells_data();
    void wholeTableLineIsDrawnByTheCells();
    void emptyParagraphStatesItsMarksFace_data();
    void emptyParagraphStatesItsMarksFace();
    void floatingTableIsAFrameOfItsParagraph_data();
    void floatingTableIsAFrameOfItsParagraph();
    void tableWidthAndAlignmentAreStyled_data();
    void tableWidthAndAlignmentAreStyled();
    void headerPicturesAreKept();
    void readingsAreRuby();
    void headerAndFooterTablesAreKept();
    void headersAndFootersStandOnTheMasterPage_data();
    void headersAndFootersStandOnTheMasterPage();
    void sectionWithItsOwnHeaderHasItsOwnMasterPage();
    void connectorsInTableCellsAreWritten();
    void pictureCropReadsBack_data();
    void pictureCropReadsBack();
    void crossReferenceReadsBack();
    void pointBookmarksReadBack_data();
    void drawingShapesAreOdfShapes_data();
    void formFieldsAreFormControls();
    void drawingShapesAreOdfShapes();
    void equationsAreFormulaObjects_data();
    void equationsAreFormulaObjects();
    void pointBookmarksReadBack();
    void failures();
    void fullDiskIsReported();
    void writtenDocumentReadsBack();
    void pageBreaksAreBreaksBefore_data();
    void pageBreaksAreBreaksBefore();
    void characterFormatsHoldForEveryScript();
    void pageNumberFormatAndBorderReadBack_data();
    void pageNumberFormatAndBorderReadBack();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void textXmlForbidsIsLeftOut_data();
    void textXmlForbidsIsLeftOut();
    void customBulletKeepsWholeCharacter();
    void lineBreaksAreLineBreaks_data();
    void lineBreaksAreLineBreaks();
    void dropCapsNameOneCharacter_data();
    void dropCapsNameOneCharacter();
    void trackedChangesAreChangedRegions_data();
    void trackedChangesAreChangedRegions();
    void watermarkPictureIsThePageBackground();
    void pageColumnsAreLayoutProperties_data();
    void pageColumnsAreLayoutProperties();
    void sourcePartsAndStylesAreKept();
    void editedSaveKeepsWhatTheSourceHeld_data();
    void editedSaveKeepsWhatTheSourceHeld();
    void editedSaveKeepsThePackageAsRead_data();
    void editedSaveKeepsThePackageAsRead();
    void pageIsTheStandardMasterPagesLayout();
    void notesStayNotes_data();
    void notesStayNotes();
    void settingsKeepTheSourceWithTabs();
    void headerRowsStayHeaderRows();
    void linkedPictureStaysLinked();
    void defaultStyleKeepsTheSourcesSettings();
    void listsStayAsTheFileNestedThem_data();
    void listsStayAsTheFileNestedThem();
    void anchoredFramesStayAnchored_data();
    void anchoredFramesStayAnchored();
    void marksAndFieldsAreKept_data();
    void marksAndFieldsAreKept();
    void newNoteTakesAnIdTheFileDoesNotUse();
    void latinFontIsWrittenInOdfAttributes_data();
    void latinFontIsWrittenInOdfAttributes();
    void automaticStyleNamesAreKept_data();
    void automaticStyleNamesAreKept();
    void entriesKeepTheArchiveOrder();
    void automaticStylesStayInTheirOrder();
    void changeTimesStayAsWritten_data();
    void changeTimesStayAsWritten();
    void statisticsCountTheEditedText();
    void untouchedPictureFramesStayAsRead();
    void wordsTypedAtAMarkFollowIt_data();
    void wordsTypedAtAMarkFollowIt();
    void emptyFolderStaysInTheManifest_data();
    void emptyFolderStaysInTheManifest();
};

// Writes the sample unpacked, so that the XML can be compared without the ZIP around it. The two
// large parts are compared word for word with the golden files; a wanted change of output is taken
// over by one run with BX_UPDATE_GOLDEN set.
void TestOdtWriter::goldenParts()
{
    const BxDocument document = sampleDocument();
    QTemporaryDir dir;
    BxOdtWriter writer;
    QVERIFY2(writer.writeToDir(document, dir.path()), qPrintable(writer.lastError()));
    compareGolden(partOf(dir.path(), QStringLiteral("content.xml")), QStringLiteral("sample-content.xml"));
    compareGolden(partOf(dir.path(), QStringLiteral("styles.xml")), QStringLiteral("sample-styles.xml"));
}

// Writes one document twice and compares the parts byte by byte. Ids, dates and orders that vary
// from save to save would fail here.
void TestOdtWriter::outputIsDeterministic()
{
    // Many list kinds, so that their order in styles.xml is tested.
    BxDocument document = sampleDocument();
    BxSection *section = document.section(0);
    // Seven number kinds and seven bullets. Bullet kinds go up to 5, so turns 6 and 7 use kind 1
    // again, told apart by their custom characters: the characters run from U+2606 at turn 1 to
    // U+260C at turn 7.
    for (int kind = 1; kind <= 7; ++kind) {
        BxParaFormat format;
        format.numberingType = kind;
        section->addBlock(paragraph({run(QStringLiteral("n"))}, format));
        BxParaFormat bullet;
        bullet.bulletType = kind <= 5 ? kind : 1;
        bullet.bulletCustomChar = QString(QChar(0x2605 + kind));
        section->addBlock(paragraph({run(QStringLiteral("b"))}, bullet));
    }
    QTemporaryDir first;
    QTemporaryDir second;
    // Two writers of their own, so that nothing one writer has gathered in a save can help the
    // other to the same result.
    QVERIFY(BxOdtWriter().writeToDir(document, first.path()));
    QVERIFY(BxOdtWriter().writeToDir(document, second.path()));
    for (const QString &part : {QStringLiteral("content.xml"), QStringLiteral("styles.xml"),
                                QStringLiteral("meta.xml"), QStringLiteral("META-INF/manifest.xml")})
        QCOMPARE(partOf(first.path(), part), partOf(second.path(), part));
    // Equal output from two saves is not enough here: QHash takes its seed once per process, so
    // both saves could list the styles in the same hash order. These two checks therefore look for
    // the ascending order of the names itself.
    const QByteArray styles = partOf(first.path(), QStringLiteral("styles.xml"));
    QVERIFY(styles.indexOf("BX_BT_1") < styles.indexOf("BX_BT_2"));
    QVERIFY(styles.indexOf("BX_NT_2") < styles.indexOf("BX_NT_7"));
}

// Writes a real package and looks at its parts through the ZIP reader: the type entry, the
// settings the sample's tab calls for, the manifest and the metadata.
void TestOdtWriter::packageParts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.odt"));
    QVERIFY(BxOdtWriter().write(sampleDocument(), path));
    QHash<QString, QByteArray> entries;
    QVERIFY(extractZipToMemory(path, &entries));
    QCOMPARE(entries.value(QStringLiteral("mimetype")), QByteArray("application/vnd.oasis.opendocument.text"));
    // The body holds a tab, which brings settings.xml.
    QVERIFY(entries.contains(QStringLiteral("settings.xml")));
    const QByteArray manifest = entries.value(QStringLiteral("META-INF/manifest.xml"));
    // This counts the tag's name as text, so it holds while the entries are written as empty
    // elements; an end tag would count a second time. The sample has no pictures, which would add
    // entries of their own.
    QCOMPARE(manifest.count("file-entry"), 5);
    const QByteArray meta = entries.value(QStringLiteral("meta.xml"));
    QVERIFY(meta.contains("<dc:title>Sample</dc:title>"));
    // The sample's metadata states no creation date, and the writer is not to make one up: a date
    // taken at the time of saving would also differ from one save to the next.
    QVERIFY(!meta.contains("creation-date"));
}

// The rows give the compatibility settings due for a document. AddExternalLeading comes along with
// either of the other two and not by itself. The lists are in the order of the file, because the
// test compares them as lists.
void TestOdtWriter::settingsOnlyWhenNeeded_data()
{
    QTest::addColumn<bool>("tab");
    QTest::addColumn<bool>("gridMetrics");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("neither") << false << false << QStringList();
    QTest::newRow("tab") << true << false << QStringList{QStringLiteral("TabsRelativeToIndent"), QStringLiteral("AddExternalLeading")};
    QTest::newRow("grid") << false << true << QStringList{QStringLiteral("MsWordCompGridMetrics"), QStringLiteral("AddExternalLeading")};
    QTest::newRow("both") << true << true
                          << QStringList{QStringLiteral("TabsRelativeToIndent"), QStringLiteral("MsWordCompGridMetrics"),
                                         QStringLiteral("AddExternalLeading")};
    // A header's tab stops move on reading back unless the settings are written.
    QTest::newRow("tab in header") << true << false
                                   << QStringList{QStringLiteral("TabsRelativeToIndent"), QStringLiteral("AddExternalLeading")};
}

// Builds a document with one paragraph, with or without a tab and the grid setting, and collects
// the names of the items in settings.xml.
void TestOdtWriter::settingsOnlyWhenNeeded()
{
    QFETCH(bool, tab);
    QFETCH(bool, gridMetrics);
    QFETCH(QStringList, items);
    // The row's name picks where the tab goes, so the string here and the one in the data function
    // have to change together.
    const bool inHeader = QByteArray(QTest::currentDataTag()) == "tab in header";
    BxDocument document;
    BxDocumentMetadata metadata;
    metadata.wordCompGridMetrics = gridMetrics;
    document.setMetadata(metadata);
    BxSection *section = document.addSection();
    // In the header row the body gets no tab, so that the settings can come from nowhere but the
    // header.
    section->addBlock(paragraph({run(tab && !inHeader ? QStringLiteral("a\tb") : QStringLiteral("ab"))}));
    if (inHeader)
        section->header.push_back(paragraph({run(QStringLiteral("left\tright"))}));
    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    // Without settings.xml this is empty, the loop below finds nothing, and the empty list matches
    // the row "neither".
    const QByteArray settings = partOf(dir.path(), QStringLiteral("settings.xml"));
    QStringList found;
    QXmlStreamReader reader(settings);
    while (!reader.atEnd()) {
        // The attribute is looked up by its qualified name, so this check also depends on the
        // writer binding the prefix "config".
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"config-item")
            found.append(reader.attributes().value(QStringLiteral("config:name")).toString());
    }
    QCOMPARE(found, items);
    // The manifest has to name the part exactly when it was written; an entry for a part that is
    // not there would leave the package inconsistent.
    QCOMPARE(partOf(dir.path(), QStringLiteral("META-INF/manifest.xml")).contains("settings.xml"), !items.isEmpty());
}

// Pictures are stored by their bytes: the same bytes take one file however often they are shown,
// while each place that shows them keeps a frame of its own.
void TestOdtWriter::picturesAreStoredOnce()
{
    BxDocument document;
    BxSection *section = document.addSection();
    // The same bytes go in twice under different types. One file is stored, named image1.png after
    // the first type met, and both frames link to it.
    for (const char *mime : {"image/png", "image/jpeg"}) {
        auto image = std::make_unique<BxImage>();
        image->data = "same bytes";
        image->mimeType = QLatin1String(mime);
        image->width = 120.5;
        section->addBlock(std::move(image));
    }
    auto jpeg = std::make_unique<BxImage>();
    jpeg->data = "other";
    // A less common name for JPEG; the stored file still has to get the ending jpg.
    jpeg->mimeType = QStringLiteral("image/pjpeg");
    section->addBlock(std::move(jpeg));
    auto empty = std::make_unique<BxImage>();
    // No bytes, just a path: there is nothing to store. The writer keeps the path in an element of
    // its own namespace, and the block still comes back, so the count stays at 4.
    empty->sourcePath = QStringLiteral("lost.png");
    section->addBlock(std::move(empty));

    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    // QDir lists names in sorted order by default, so the comparison does not depend on the file
    // system. The two names show three pictures with data stored as two files.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Pictures"))).entryList(QDir::Files),
             QStringList({QStringLiteral("image1.png"), QStringLiteral("image2.jpg")}));
    const QByteArray manifest = partOf(dir.path(), QStringLiteral("META-INF/manifest.xml"));
    QCOMPARE(manifest.count("Pictures/image1.png"), 1);
    const QByteArray content = partOf(dir.path(), QStringLiteral("content.xml"));
    // One stored file, two frames that show it.
    QCOMPARE(content.count("xlink:href=\"Pictures/image1.png\""), 2);
    QVERIFY(content.contains("svg:width=\"120.50pt\""));
    QVERIFY(content.contains("<bx:image bx:src=\"lost.png\"/>"));

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.parseFromDir(dir.path());
    QVERIFY(read);
    QCOMPARE(read->section(0)->blockCount(), 4);
    // Block 1 is the picture given as JPEG, whose file was shared with block 0; its bytes have to
    // come back through the shared link.
    QCOMPARE(static_cast<const BxImage *>(read->section(0)->blockAt(1))->data, QByteArray("same bytes"));
}

// A numbered or bulleted paragraph in a table cell is a list item there too:
// ODF lets a table cell hold text:list (ODF 1.3 part 3, 9.1.4), and the
// list's style gives the numbering back.
namespace {

// Where each level of a list style of styles.xml puts its label and text,
// by level: "listtab tab=42pt indent=0pt margin=24pt", empty for a level
// without label alignment.
QMap<int, QString> listLevelPlaces(const QByteArray &styles, const QString &listStyle)
{
    // The namespaces are spelled out, so that attributes are found whatever prefixes the writer
    // binds to them.
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    QMap<int, QString> places;
    QXmlStreamReader xml(styles);
    // Two pieces of state steer the loop: whether the reader is inside the wanted style, and which
    // level it is in. Level 0 stands for "no level whose place may be recorded".
    bool inStyle = false;
    int level = 0;
    while (!xml.atEnd() && !xml.hasError()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"list-style")
            inStyle = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"list-style") {
            // Set anew at each list style, so an element of another style cannot add to the
            // result.
            inStyle = a.value(style, QStringLiteral("name")) == listStyle;
        } else if (inStyle && xml.name().startsWith(u"list-level-style-")) {
            level = a.value(text, QStringLiteral("level")).toInt();
            // The level is recorded as empty first. A level that states no alignment thus still
            // counts in the size of the map, and the test can tell "no alignment" from "no level".
            places.insert(level, QString());
        } else if (inStyle && xml.name() == u"list-level-properties"
                   && a.value(text, QStringLiteral("list-level-position-and-space-mode")) != u"label-alignment") {
            // A level in another positioning mode is switched off here, so that an alignment
            // element in it is ignored and its entry stays empty.
            level = 0;
        } else if (inStyle && level > 0 && xml.name() == u"list-level-label-alignment") {
            // All four values go into one arg() call, which fills the places in a single pass; a
            // percent sign in a value would not be taken for a further place.
            places.insert(level, QStringLiteral("%1 tab=%2 indent=%3 margin=%4")
                                     .arg(a.value(text, QStringLiteral("label-followed-by")),
                                          a.value(text, QStringLiteral("list-tab-stop-position")),
                                          a.value(fo, QStringLiteral("text-indent")),
                                          a.value(fo, QStringLiteral("margin-left"))));
        }
    }
    return places;
}

} // namespace

// Each level of a list says where its label stands and where the text
// after it starts (ODF's label alignment), so that other programs show a
// gap between them: the label where the paragraph's first line starts,
// then a tab to where its other lines start when the first hangs, or a
// label's room (18 pt) further on. A level no paragraph stands at goes on
// from the nearest one that does, 24 pt a level.
void TestOdtWriter::listLevelsPlaceLabelAndText_data()
{
    // The level in the table counts from 0, as numberingLevel does, while ODF's levels and the
    // map's keys count from 1. The first row's tab is 24 + 8.2 + 4.35 = 36.55 pt, and the deeper
    // levels add 24 pt each.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("firstLine");
    QTest::addColumn<QString>("listStyle");
    QTest::addColumn<QStringList>("expected"); // levels 1, 2 and 3
    // Where the first line does not hang, the words start where the page
    // starts them: after the label ("1." at 10 pt, 8.2 pt wide) and a gap
    // of 0.3 of its line (4.35 pt); a bullet is an em wide.
    QTest::newRow("numbered, first level")
        << "numbered" << 0 << 24.0 << 0.0 << "BX_NT_1"
        << QStringList{"listtab tab=36.55pt indent=0pt margin=24pt", "listtab tab=60.55pt indent=0pt margin=48pt",
                       "listtab tab=84.55pt indent=0pt margin=72pt"};
    // The first line hangs by 18 pt. The label stands at 36 - 18 = 18 pt, which is the left indent
    // given, and the words and the further lines start at 36 pt, where the tab leads. No label
    // width enters, unlike in the other rows.
    QTest::newRow("numbered, hanging")
        << "numbered" << 0 << 18.0 << -18.0 << "BX_NT_1"
        << QStringList{"listtab tab=36pt indent=-18pt margin=36pt", "listtab tab=60pt indent=-18pt margin=60pt",
                       "listtab tab=84pt indent=-18pt margin=84pt"};
    // The paragraph is at the second level with an indent of 48 pt; the levels around it are
    // placed from there, 24 pt back and 24 pt on. A bullet at 10 pt takes 10 + 4.35 pt, so the
    // second level's tab is at 62.35 pt.
    QTest::newRow("bulleted, second level")
        << "bulleted" << 1 << 48.0 << 0.0 << "BX_BT_1"
        << QStringList{"listtab tab=38.35pt indent=0pt margin=24pt", "listtab tab=62.35pt indent=0pt margin=48pt",
                       "listtab tab=86.35pt indent=0pt margin=72pt"};
    // A list id makes it a named list with a style name of another kind, BX_NL_1. The first line
    // starts 6 pt further in, so the tab is at 20 + 6 + 8.2 + 4.35 = 38.55 pt.
    QTest::newRow("named list, first line in")
        << "named" << 0 << 20.0 << 6.0 << "BX_NL_1"
        << QStringList{"listtab tab=38.55pt indent=6pt margin=20pt", "listtab tab=62.55pt indent=6pt margin=44pt",
                       "listtab tab=86.55pt indent=6pt margin=68pt"};
}

// Writes one list paragraph with the row's indents and reads the places of the style's levels from
// styles.xml, where the writer puts the list styles it makes for these kinds.
void TestOdtWriter::listLevelsPlaceLabelAndText()
{
    QFETCH(QString, kind);
    QFETCH(int, level);
    QFETCH(double, left);
    QFETCH(double, firstLine);
    QFETCH(QString, listStyle);
    QFETCH(QStringList, expected);
    BxDocument document;
    BxSection *section = document.addSection();
    BxParaFormat format;
    if (kind == u"bulleted") {
        format.bulletType = 1;
    } else {
        format.numberingType = 1;
        // The id turns a plain numbered paragraph into an item of a named list; the number format
        // stays the same as in the "numbered" rows.
        if (kind == u"named")
            format.listId = QStringLiteral("7");
    }
    format.numberingLevel = level;
    format.leftIndent = left;
    format.firstLineIndent = firstLine;
    section->addBlock(paragraph({run(QStringLiteral("item"))}, format));
    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    const QMap<int, QString> places = listLevelPlaces(partOf(dir.path(), QStringLiteral("styles.xml")), listStyle);
    // The style has to define ten levels although a single one is in use, so that a paragraph
    // moved deeper finds a place for its label too.
    QCOMPARE(places.size(), 10);
    // The inner parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE((QStringList{places.value(1), places.value(2), places.value(3)}), expected);
}

namespace {

// The automatic styles of a written content.xml, each by name with the
// attributes of its family's properties, and the style each table cell
// names, row by row (empty for a covered cell).
struct WrittenTable
{
    // Holds table and cell styles together under their names. A style without properties of these
    // kinds has no entry, so a lookup gives an empty attribute list.
    QHash<QString, QXmlStreamAttributes> properties;
    // One inner list per row, with an entry for each column. Covered cells are counted too, so
    // that the index in a row is the column of the model.
    QList<QStringList> cellStyles;
    // The style named by the table read last; the tests that use it write one table.
    QString tableStyle;
};

// Gathers in one pass what the table tests need. It depends on the order of content.xml: the
// automatic styles come before the body, and a style's properties stand inside it, so the name
// seen last is the style they belong to.
WrittenTable writtenTable(const QByteArray &content)
{
    const QString tableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    WrittenTable written;
    QString current;
    QXmlStreamReader xml(content);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"style")
            current = a.value(styleNs, QStringLiteral("name")).toString();
        else if (xml.name() == u"table-cell-properties" || xml.name() == u"table-properties")
            written.properties.insert(current, a);
        else if (xml.name() == u"table" && xml.namespaceUri() == tableNs)
            written.tableStyle = a.value(tableNs, QStringLiteral("style-name")).toString();
        else if (xml.name() == u"table-row")
            written.cellStyles.append(QStringList());
        else if (xml.name() == u"table-cell")
            written.cellStyles.last().append(a.value(tableNs, QStringLiteral("style-name")).toString());
        else if (xml.name() == u"covered-table-cell")
            written.cellStyles.last().append(QString());
    }
    // Rows of several tables would run on in one list, so this serves documents with a single
    // table, as the callers here build.
    return written;
}

// A 2 x 3 table, every cell ruled on every side with 1 pt lines, the second
// row's middle cell with a 2 pt line on top, the last column's cells merged;
// each cell 12 pt in from its left line.
std::unique_ptr<BxTable> ruledTable()
{
    // A fixture shared by the tests of drawn lines and of table width. Its three columns have to
    // match the three widths that the width test sets.
    auto table = std::make_unique<BxTable>(2, 3);
    BxBorderLine line;
    line.style = BorderSolid;
    line.width = 1;
    line.color = Qt::black;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            BxTableCell *cell = table->cellAt(r, c);
            cell->blocks.push_back(paragraph({run(QStringLiteral("w"))}));
            // The cells all state four lines, so that a line between two cells is stated from both
            // sides. Which of the two draws it is what cellLinesAreDrawnOnce looks at.
            cell->borderTop = cell->borderBottom = cell->borderLeft = cell->borderRight = line;
            // Four different margins, so that two sides mixed up would show. The 0 at the bottom
            // checks that a margin of nothing is written out too.
            cell->paddingLeft = 12;
            cell->paddingRight = 6;
            cell->paddingTop = 3;
            cell->paddingBottom = 0;
        }
    }
    // The one line that is wider than its neighbour's: cell (0, 1) states 1 pt at its bottom, this
    // cell 2 pt at its top, and the wider one has to win.
    table->cellAt(1, 1)->borderTop.width = 2;
    // The value 2 is the bottom of the cell, as the check in cellLinesAreDrawnOnce shows.
    table->cellAt(1, 0)->verticalAlign = 2;
    // Two rows of the last column become one cell. Cell (1, 2) is covered, and its entry in
    // cellStyles is empty.
    table->mergeCells(0, 2, 2, 1);
    return table;
}

} // namespace

// A cell spanning rows or columns is drawn by other programs with its own
// lines alone: where it states none on its far sides (bottom, right), it
// takes the line all the cells it covers state there.
void TestOdtWriter::spanningCellDrawsTheFarSidesItCovers_data()
{
    // The lists hold the lines of the cells along the spanned area's bottom and right edge, the
    // anchor included where it lies on that edge. A list shorter than the edge leaves the
    // remaining cells without a line.
    QTest::addColumn<int>("rowSpan");
    QTest::addColumn<int>("columnSpan");
    QTest::addColumn<QString>("anchorBottom"); // "" none, else a style: "dashed"
    QTest::addColumn<QStringList>("coveredBottoms"); // along the bottom, left to right
    QTest::addColumn<QStringList>("coveredRights"); // along the right, top to bottom
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("right");
    // The area is one column wide, so the right edge starts at the anchor: its own right side gets
    // the solid line. The line below stands on the covered cell (1, 0), and the anchor's style has
    // to take it over.
    QTest::newRow("two rows, the line below on the covered cell")
        << 2 << 1 << QString() << QStringList{"solid"} << QStringList{"solid"} << "1pt solid #000000"
        << "1pt solid #000000";
    // The area is one row high, so the bottom edge starts at the anchor, which gets the double
    // line itself. The right line stands on the covered cell (0, 1) and has to be taken over.
    QTest::newRow("two columns, the lines on the covered cell")
        << 1 << 2 << QString() << QStringList{"double"} << QStringList{"double"} << "3pt double #000000"
        << "3pt double #000000";
    // Below stand a solid and a dashed line, so there is no single line to take and the bottom
    // stays empty. On the right both covered cells say solid, and the anchor takes that.
    QTest::newRow("two by two, the covered cells disagree below")
        << 2 << 2 << QString() << QStringList{"solid", "dashed"} << QStringList{"solid", "solid"} << QString()
        << "1pt solid #000000";
    // The anchor states a dashed bottom and the covered cell a solid one. What the anchor states
    // itself goes before what it covers.
    QTest::newRow("its own line below stays")
        << 2 << 1 << "dashed" << QStringList{"solid"} << QStringList{""} << "1pt dashed #000000" << QString();
    // With no line on the anchor's far sides or on the covered cells, none may be made up.
    QTest::newRow("nothing covered states a line") << 2 << 1 << QString() << QStringList{""} << QStringList{""}
                                                   << QString() << QString();
}

// Builds a 3 x 3 table with a spanning cell at its top left, gives the cells of its far edges the
// row's lines, and reads the sides that the spanning cell's style draws.
void TestOdtWriter::spanningCellDrawsTheFarSidesItCovers()
{
    QFETCH(int, rowSpan);
    QFETCH(int, columnSpan);
    QFETCH(QString, anchorBottom);
    QFETCH(QStringList, coveredBottoms);
    QFETCH(QStringList, coveredRights);
    QFETCH(QString, bottom);
    QFETCH(QString, right);
    // Turns a word into a line. An empty or unknown word gives no line, which is also what value()
    // yields past the end of a row's list. A double line is 3 pt wide, the others 1 pt.
    const auto line = [](const QString &style) {
        BxBorderLine border;
        border.style = style == u"solid"    ? BorderSolid
                       : style == u"dashed" ? BorderDashed
                       : style == u"double" ? BorderDouble
                                            : BorderNone;
        border.width = style == u"double" ? 3.0 : 1.0;
        border.color = Qt::black;
        return border;
    };
    BxDocument document;
    BxSection *section = document.addSection();
    auto table = std::make_unique<BxTable>(3, 3);
    BxTableCell *anchor = table->cellAt(0, 0);
    anchor->blocks.push_back(paragraph({run(QStringLiteral("span"))}));
    anchor->borderTop = anchor->borderLeft = line(QStringLiteral("solid"));
    // Set before the loops on purpose: where the area is one row high, the anchor lies on the
    // bottom edge itself and the first loop puts the list's line in this one's place.
    anchor->borderBottom = line(anchorBottom);
    for (int c = 0; c < columnSpan; ++c)
        table->cellAt(rowSpan - 1, c)->borderBottom = line(coveredBottoms.value(c));
    for (int r = 0; r < rowSpan; ++r)
        table->cellAt(r, columnSpan - 1)->borderRight = line(coveredRights.value(r));
    // The anchor's own right side is none where another cell covers it.
    if (columnSpan > 1)
        anchor->borderRight = BxBorderLine();
    // Merging comes last, after the cells have their lines, so that the covered cells hold lines
    // for the writer to find.
    table->mergeCells(0, 0, rowSpan, columnSpan);
    section->addBlock(std::move(table));
    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    const QByteArray content = partOf(dir.path(), QStringLiteral("content.xml"));

    // The spanning cell's style and its table-cell-properties.
    const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    // The anchor is the first cell of the first row, so its style is the first entry of the first
    // list.
    const WrittenTable written = writtenTable(content);
    const QString spanning = written.cellStyles.value(0).value(0);
    QVERIFY(written.properties.contains(spanning));
    const QXmlStreamAttributes properties = written.properties.value(spanning);
    QCOMPARE(properties.value(fo, QStringLiteral("border-bottom")).toString(), bottom);
    QCOMPARE(properties.value(fo, QStringLiteral("border-right")).toString(), right);
    // The top was set on the anchor itself and does not depend on the row; it shows that the near
    // sides are left alone.
    QCOMPARE(properties.value(fo, QStringLiteral("border-top")).toString(), QStringLiteral("1pt solid #000000"));
}

// Covers the visible cells of ruledTable(). The sides are named in the fixed order top, bottom,
// left, right, in which the test collects them.
void TestOdtWriter::cellLinesAreDrawnOnce_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("sides"); // the sides the cell's style draws
    // A line between two cells: the cell above or to the left draws it,
    // unless the other one's is wider; the table's outline stays whole.
    QTest::newRow("first cell: all four") << 0 << 0 << "top bottom left right";
    // The cell states four lines and draws two. Its left is drawn by cell (0, 0) as that one's
    // right; its bottom is 1 pt against the 2 pt top of cell (1, 1), which therefore draws it.
    QTest::newRow("beside it: the wider line below is the lower cell's") << 0 << 1 << "top right";
    // The merged cell lies on the table's outline with its top, right and bottom and draws those;
    // its left line belongs to the cells to the left of it.
    QTest::newRow("merged cell: its far sides, not the left its neighbours draw") << 0 << 2 << "top bottom right";
    QTest::newRow("below the first: not the top") << 1 << 0 << "bottom left right";
    // The top is drawn here, although a cell stands above, because 2 pt is wider than 1 pt. The
    // left is left to cell (1, 0).
    QTest::newRow("its wider top line") << 1 << 1 << "top bottom right";
}

// Another program draws every side a cell's style states, a line between
// two cells twice over; the page draws it once. What the cells state is
// read back as it was, from the cells' own attributes.
void TestOdtWriter::cellLinesAreDrawnOnce()
{
    // Looks at the same cell twice: in the XML, where its style may draw a shared line no second
    // time, and in the document read back, where all four lines it stated have to be there again.
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, sides);
    BxDocument document;
    document.addSection()->addBlock(ruledTable());
    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    const WrittenTable written = writtenTable(partOf(dir.path(), QStringLiteral("content.xml")));
    QCOMPARE(written.cellStyles.size(), 2);
    // Row 1 has three entries as well, the last of them empty for the cell that the merged one
    // covers.
    QCOMPARE(written.cellStyles.at(1).at(2), QString()); // covered
    const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QXmlStreamAttributes properties = written.properties.value(written.cellStyles.at(row).at(column));
    QStringList drawn;
    // Whether the attribute is there decides, not its value: a side that the cell does not draw is
    // not written at all.
    for (const char *side : {"top", "bottom", "left", "right"}) {
        if (properties.hasAttribute(fo, QStringLiteral("border-") + QLatin1String(side)))
            drawn << QLatin1String(side);
    }
    QCOMPARE(drawn.join(u' '), sides);
    // The cell with the 2 pt line. Its top has to be written at that width, not at the width of
    // the neighbour's line it stands in for.
    const bool wide = row == 1 && column == 1;
    if (drawn.contains(QStringLiteral("top")))
        QCOMPARE(properties.value(fo, QStringLiteral("border-top")).toString(),
                 wide ? QStringLiteral("2pt solid #000000") : QStringLiteral("1pt solid #000000"));
    // The inner margins and the vertical alignment, as the cell states them.
    QCOMPARE(properties.value(fo, QStringLiteral("padding-left")).toString(), QStringLiteral("12pt"));
    QCOMPARE(properties.value(fo, QStringLiteral("padding-right")).toString(), QStringLiteral("6pt"));
    QCOMPARE(properties.value(fo, QStringLiteral("padding-top")).toString(), QStringLiteral("3pt"));
    QCOMPARE(properties.value(fo, QStringLiteral("padding-bottom")).toString(), QStringLiteral("0pt"));
    // Cell (1, 0) alone was given an alignment; the others write no attribute rather than a
    // default.
    QCOMPARE(properties.value(styleNs, QStringLiteral("vertical-align")).toString(),
             row == 1 && column == 0 ? QStringLiteral("bottom") : QString());

    // Read again, every cell has the lines and margins it had.
    const std::optional<BxDocument> read = brixo::Odt::BxOdtParser().parseFromDir(dir.path());
    QVERIFY(read);
    const auto *table = static_cast<const BxTable *>(read->section(0)->blockAt(0));
    QVERIFY(table && table->type() == BxBlockType::Table);
    // The expected values come from the document that was written, so the test needs no second
    // description of the lines and margins.
    const auto *was = static_cast<const BxTable *>(document.section(0)->blockAt(0));
    const BxTableCell *cell = table->cellAt(row, column);
    const BxTableCell *model = was->cellAt(row, column);
    QVERIFY(cell && model);
    // For cells whose style leaves out sides, these lines cannot come from the style. They show
    // that the cell's own record of its lines is written beside the style and wins on reading.
    QCOMPARE(cell->borderTop, model->borderTop);
    QCOMPARE(cell->borderBottom, model->borderBottom);
    QCOMPARE(cell->borderLeft, model->borderLeft);
    QCOMPARE(cell->borderRight, model->borderRight);
    QCOMPARE(cell->paddingLeft, model->paddingLeft);
    QCOMPARE(cell->paddingTop, model->paddingTop);
    QCOMPARE(cell->paddingBottom, model->paddingBottom);
    QCOMPARE(cell->verticalAlign, model->verticalAlign);
}

void TestOdtWriter::wholeTableLineIsDrawnByTheCells_data()
{
    // The four strings are the cells in reading order: (0, 0), (0, 1), (1, 0), (1, 1).
    QTest::addColumn<bool>("cellStatesLine"); // the last cell states a line of its own
    QTest::addColumn<QStringList>("sides"); // the sides each cell's style draws, row by row
    // A line the table states for all its edges and inside lines, and no
    // cell one of its own: each cell draws its bottom and right, the first
    // row its top, the first column its left, so every line once.
    QTest::newRow("the table's line") << false
                                      << QStringList{"top bottom left right", "top bottom right",
                                                     "bottom left right", "bottom right"};
    // Where a cell states one, the page draws the cells' lines alone.
    QTest::newRow("a cell's own line") << true << QStringList{"", "", "", "bottom"};
}

// The page draws the line a table states for all its edges around every
// cell; another program draws what the cells' styles state, and reading
// the file again gives the table its line and the cells none.
void TestOdtWriter::wholeTableLineIsDrawnByTheCells()
{
    // Builds a 2 x 2 table whose six table lines are the same, with or without one line stated by
    // a cell, and collects what the cell styles draw.
    QFETCH(bool, cellStatesLine);
    QFETCH(QStringList, sides);
    BxBorderLine line;
    line.style = BorderSolid;
    line.width = 0.5;
    line.color = Qt::black;
    auto table = std::make_unique<BxTable>(2, 2);
    BxTableProperties &p = table->properties;
    // All six lines, the four edges and the two inner ones, have to be alike for the case in which
    // the line stands for the whole table.
    p.borderTop = p.borderBottom = p.borderLeft = p.borderRight = p.borderInsideH = p.borderInsideV = line;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            table->cellAt(r, c)->blocks.push_back(paragraph({run(QStringLiteral("w"))}));
    // The same line as the table's, so what matters is that a cell states one at all, not that it
    // differs.
    if (cellStatesLine)
        table->cellAt(1, 1)->borderBottom = line;
    BxDocument document;
    document.addSection()->addBlock(std::move(table));
    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    const WrittenTable written = writtenTable(partOf(dir.path(), QStringLiteral("content.xml")));
    QCOMPARE(written.cellStyles.size(), 2);
    const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    QStringList drawnSides;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            const QXmlStreamAttributes properties = written.properties.value(written.cellStyles.at(r).value(c));
            QStringList drawn;
            for (const char *side : {"top", "bottom", "left", "right"}) {
                const QString value = properties.value(fo, QStringLiteral("border-") + QLatin1String(side)).toString();
                // A side that is not drawn counts as absent and is skipped, so that the width and
                // colour are checked just where a line is drawn.
                if (value.isEmpty())
                    continue;
                QCOMPARE(value, QStringLiteral("0.5pt solid #000000"));
                drawn << QLatin1String(side);
            }
            drawnSides << drawn.join(u' ');
        }
    }
    QCOMPARE(drawnSides, sides);

    const std::optional<BxDocument> read = brixo::Odt::BxOdtParser().parseFromDir(dir.path());
    QVERIFY(read);
    const auto *back = static_cast<const BxTable *>(read->section(0)->blockAt(0));
    QVERIFY(back && back->type() == BxBlockType::Table);
    const auto *was = static_cast<const BxTable *>(document.section(0)->blockAt(0));
    // Goes through the six lines by pointers to members, so that one comparison serves them all.
    for (auto side : {&BxTableProperties::borderTop, &BxTableProperties::borderBottom, &BxTableProperties::borderLeft,
                      &BxTableProperties::borderRight, &BxTableProperties::borderInsideH,
                      &BxTableProperties::borderInsideV})
        QCOMPARE(back->properties.*side, was->properties.*side);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            // The lines that the cells drew for the table must not come back as the cells' own.
            // Otherwise a table read and saved again would no longer be one with a line of its own
            // for all its cells.
            const BxTableCell *cell = back->cellAt(r, c);
            const BxTableCell *model = was->cellAt(r, c);
            QCOMPARE(cell->borderTop, model->borderTop);
            QCOMPARE(cell->borderBottom, model->borderBottom);
            QCOMPARE(cell->borderLeft, model->borderLeft);
            QCOMPARE(cell->borderRight, model->borderRight);
        }
    }
}

// The rows cover an empty paragraph with and without a marked format and, as the opposite case, a
// paragraph with words, whose style must state no size.
void TestOdtWriter::emptyParagraphStatesItsMarksFace_data()
{
    QTest::addColumn<QString>("words"); // of the paragraph after the one of words
    QTest::addColumn<double>("markSize"); // 0: the document's plain format
    QTest::addColumn<double>("size"); // the size its style states, 0 for none
    // A paragraph of no words is as tall as its mark's face and size make
    // its line: its style states them for every script, as a span's does.
    QTest::newRow("no words") << QString() << 14.0 << 14.0;
    // Words state their own in their spans.
    QTest::newRow("words") << QStringLiteral("more") << 14.0 << 0.0;
    // A mark of the defaults takes the default style's.
    QTest::newRow("no words, plain mark") << QString() << 0.0 << 0.0;
}

// The paragraph under test is the second one; the first has words, so that the style of an
// ordinary paragraph stands in the file as well.
void TestOdtWriter::emptyParagraphStatesItsMarksFace()
{
    QFETCH(QString, words);
    QFETCH(double, markSize);
    QFETCH(double, size);
    // With a size of 0 in the row this stays the plain default format, for which nothing is to be
    // written.
    BxCharFormat mark;
    if (markSize > 0) {
        mark.fontFamily = QStringLiteral("Noto Sans KR");
        mark.fontSize = markSize;
    }
    BxDocument document;
    BxSection *section = document.addSection();
    section->addBlock(paragraph({run(QStringLiteral("words"), mark)}));
    // An empty list of runs makes the paragraph without words. The mark's format is set in both
    // cases, so the rows differ in whether there are words, not in the mark.
    auto second = words.isEmpty() ? paragraph({}) : paragraph({run(words, mark)});
    second->markFormat = mark;
    section->addBlock(std::move(second));
    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));

    // The second paragraph's style and the text properties it states.
    const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    QHash<QString, QXmlStreamAttributes> textProperties;
    QStringList paragraphStyles;
    // Holds the name of the style whose properties are being read. Styles stand before the body,
    // so all of them are known by the time the paragraphs are reached.
    QString current;
    QXmlStreamReader xml(partOf(dir.path(), QStringLiteral("content.xml")));
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"style" && xml.namespaceUri() == styleNs)
            current = xml.attributes().value(styleNs, QStringLiteral("name")).toString();
        else if (xml.name() == u"text-properties")
            textProperties.insert(current, xml.attributes());
        else if (xml.name() == u"p" && xml.namespaceUri() == textNs)
            paragraphStyles << xml.attributes().value(textNs, QStringLiteral("style-name")).toString();
    }
    // Exactly two paragraphs: the empty one has to be written, and nothing may be added for its
    // format.
    QCOMPARE(paragraphStyles.size(), 2);
    const QXmlStreamAttributes stated = textProperties.value(paragraphStyles.at(1));
    // Gives the number before "pt", and 0 for a length that is not there. That makes 0 in the
    // table's size column mean "not stated".
    const auto points = [](QStringView length) {
        return length.endsWith(u"pt") ? length.chopped(2).toDouble() : 0.0;
    };
    QCOMPARE(points(stated.value(fo, QStringLiteral("font-size"))), size);
    QCOMPARE(points(stated.value(styleNs, QStringLiteral("font-size-asian"))), size);
    // Our own face by the name of the face it is cut from, then its own.
    QCOMPARE(stated.value(styleNs, QStringLiteral("font-family-asian")).toString(),
             size > 0 ? QStringLiteral("'Noto Sans CJK KR', 'Noto Sans KR'") : QString());

    // Read again, words typed into it take that face and size.
    const std::optional<BxDocument> read = brixo::Odt::BxOdtParser().parseFromDir(dir.path());
    QVERIFY(read);
    const auto *back = static_cast<const BxParagraph *>(read->section(0)->blockAt(1));
    QVERIFY(back && back->type() == BxBlockType::Paragraph);
    // With words, the format has to come back on the run; without them, on the paragraph's mark.
    // The row with the plain mark has nothing stated that could be compared.
    if (!words.isEmpty()) {
        QCOMPARE(back->runs.size(), 1);
        QCOMPARE(back->runs.first().charFormat->fontSize, 14.0);
    } else if (markSize > 0) {
        QVERIFY(back->markFormat);
        QCOMPARE(back->markFormat->fontFamily, QStringLiteral("Noto Sans KR"));
        QCOMPARE(back->markFormat->fontSize, markSize);
    }
}

// Three rows that between them take each of the three places a table can be measured from here and
// three ways for the text to wrap.
void TestOdtWriter::floatingTableIsAFrameOfItsParagraph_data()
{
    // What the table's place is measured from and how the text wraps, in
    // the model's words and in ODF's (ODF 1.3 part 3, 20.298, 20.290,
    // 20.396).
    QTest::addColumn<QString>("horzRelTo");
    QTest::addColumn<QString>("vertRelTo");
    QTest::addColumn<QString>("textWrap");
    QTest::addColumn<QString>("textFlow");
    QTest::addColumn<QString>("horizontalRel");
    QTest::addColumn<QString>("verticalRel");
    QTest::addColumn<QString>("wrap");
    // PAPER is the whole sheet, ODF's "page". A square wrap with text on both sides is ODF's
    // "parallel".
    QTest::newRow("against the paper") << QStringLiteral("PAPER") << QStringLiteral("PAPER") << QStringLiteral("SQUARE")
                                       << QStringLiteral("BOTH_SIDES") << QStringLiteral("page")
                                       << QStringLiteral("page") << QStringLiteral("parallel");
    // PAGE is the area within the margins, ODF's "page-content". With the text above and below, no
    // text stands beside the table, which ODF calls "none"; the side named by textFlow then has no
    // effect on the wrap written.
    QTest::newRow("against the margins, the text above and below")
        << QStringLiteral("PAGE") << QStringLiteral("PAGE") << QStringLiteral("TOP_AND_BOTTOM")
        << QStringLiteral("BOTH_SIDES") << QStringLiteral("page-content") << QStringLiteral("page-content")
        << QStringLiteral("none");
    // Text on the right side alone turns the square wrap into "right", so the wrap written comes
    // from textWrap and textFlow together.
    QTest::newRow("against its paragraph, the text on its right")
        << QStringLiteral("COLUMN") << QStringLiteral("PARA") << QStringLiteral("SQUARE")
        << QStringLiteral("RIGHT_ONLY") << QStringLiteral("paragraph") << QStringLiteral("paragraph")
        << QStringLiteral("right");
}

// A floating table is a frame anchored to the paragraph after it, holding a
// text box that holds the table, at its offsets, with a graphic style that
// says what they are measured from, how the text wraps and the distances it
// keeps; read again, it is the floating table it was.
void TestOdtWriter::floatingTableIsAFrameOfItsParagraph()
{
    // Writes a floating table between two paragraphs, walks content.xml to see which paragraph
    // holds its frame and what the frame's style says, and then compares the table read back with
    // the values set here.
    QFETCH(QString, horzRelTo);
    QFETCH(QString, vertRelTo);
    QFETCH(QString, textWrap);
    QFETCH(QString, textFlow);
    QFETCH(QString, horizontalRel);
    QFETCH(QString, verticalRel);
    QFETCH(QString, wrap);
    BxDocument document;
    BxSection *section = document.addSection();
    section->addBlock(paragraph({run(QStringLiteral("Before the table."))}));
    auto table = std::make_unique<BxTable>(1, 2);
    // Two columns of 72 pt; the frame around the table is expected to be 72 + 72 = 144 pt wide.
    table->columnWidths = {72, 72};
    table->cellAt(0, 0)->blocks.push_back(paragraph({run(QStringLiteral("Alpha"))}));
    table->cellAt(0, 1)->blocks.push_back(paragraph({run(QStringLiteral("Beta"))}));
    BxTableProperties &p = table->properties;
    // Without this the table stands in the text like any block; the position and frame settings
    // below belong to a table that floats.
    p.treatAsChar = false;
    // The place is kept as one text of names and values. keptAttributesText packs the pairs, and
    // keptAttributeMap takes them apart again at the end of this test.
    p.floatPosRaw = keptAttributesText({qMakePair(QStringLiteral("vertRelTo"), vertRelTo),
                                        qMakePair(QStringLiteral("horzRelTo"), horzRelTo),
                                        qMakePair(QStringLiteral("vertAlign"), QStringLiteral("TOP")),
                                        qMakePair(QStringLiteral("horzAlign"), QStringLiteral("LEFT"))});
    p.floatHorzOffset = 200;
    p.floatVertOffset = 300;
    // anchorFollows says that the paragraph the table is anchored to comes after it, and the frame
    // is looked for there below. The margins are in hundredths of a point: 900 becomes 9 pt at the
    // left, 450 becomes 4.5 pt at the top.
    p.frameRaw = keptAttributesText({qMakePair(QStringLiteral("anchorFollows"), QStringLiteral("1")),
                                     qMakePair(QStringLiteral("textWrap"), textWrap),
                                     qMakePair(QStringLiteral("textFlow"), textFlow),
                                     qMakePair(QStringLiteral("outMargin"), QStringLiteral("900,900,450,450"))});
    section->addBlock(std::move(table));
    section->addBlock(paragraph({run(QStringLiteral("After the table."))}));
    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));

    const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString drawNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
    const QString svgNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
    const QString foNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    const QString tableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    QHash<QString, QXmlStreamAttributes> graphicProperties;
    QString current;
    QXmlStreamAttributes frame;
    QString frameParagraph; // the words of the paragraph holding the frame
    QStringList tableParents; // the element each table stands in
    // A stack of the names of the elements now open. It tells the table's own paragraphs, inside
    // the text box, from the paragraph that holds the frame.
    QStringList open;
    QXmlStreamReader xml(partOf(dir.path(), QStringLiteral("content.xml")));
    QString paragraphText;
    bool inFrameParagraph = false;
    while (!xml.atEnd() && !xml.hasError()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // takeLast() has to run for each end tag, or the stack falls out of step; with the
            // check for emptiness as the one condition before it, it does. The end of a paragraph
            // outside the text box settles the words of the paragraph that held the frame.
            if (!open.isEmpty() && open.takeLast() == u"p" && inFrameParagraph && !open.contains(u"text-box")) {
                frameParagraph = paragraphText;
                inFrameParagraph = false;
            }
            continue;
        }
        // The cells' words, "Alpha" and "Beta", stand in the text box and are left out, so that
        // just the paragraph's own words are gathered.
        if (token == QXmlStreamReader::Characters && !open.contains(u"text-box"))
            paragraphText += xml.text();
        if (token != QXmlStreamReader::StartElement)
            continue;
        // A paragraph outside the box starts its words afresh. One inside the box must not, since
        // the paragraph holding the frame is still open.
        if (xml.name() == u"p" && xml.namespaceUri() == textNs && !open.contains(u"text-box"))
            paragraphText.clear();
        if (xml.name() == u"style" && xml.namespaceUri() == styleNs)
            current = xml.attributes().value(styleNs, QStringLiteral("name")).toString();
        else if (xml.name() == u"graphic-properties")
            graphicProperties.insert(current, xml.attributes());
        else if (xml.name() == u"frame" && xml.namespaceUri() == drawNs) {
            frame = xml.attributes();
            inFrameParagraph = true;
        } else if (xml.name() == u"table" && xml.namespaceUri() == tableNs)
            tableParents << open.value(open.size() - 1);
        // Pushed after the checks above, so that there the last entry is still the parent of the
        // element being read.
        open << xml.name().toString();
    }
    // One table, directly in a text box: it was not written a second time in the body.
    QCOMPARE(tableParents, QStringList{QStringLiteral("text-box")});
    QCOMPARE(frameParagraph, QStringLiteral("After the table."));
    QCOMPARE(frame.value(textNs, QStringLiteral("anchor-type")).toString(), QStringLiteral("paragraph"));
    // Gives -1 for a length that is not there or is not in points, a value none of the expected
    // lengths has.
    const auto points = [](QStringView length) { return length.endsWith(u"pt") ? length.chopped(2).toDouble() : -1.0; };
    QCOMPARE(points(frame.value(svgNs, QStringLiteral("x"))), 200.0);
    QCOMPARE(points(frame.value(svgNs, QStringLiteral("y"))), 300.0);
    QCOMPARE(points(frame.value(svgNs, QStringLiteral("width"))), 144.0);
    const QXmlStreamAttributes style = graphicProperties.value(frame.value(drawNs, QStringLiteral("style-name")).toString());
    QCOMPARE(style.value(styleNs, QStringLiteral("wrap")).toString(), wrap);
    QCOMPARE(style.value(styleNs, QStringLiteral("horizontal-pos")).toString(), QStringLiteral("from-left"));
    QCOMPARE(style.value(styleNs, QStringLiteral("horizontal-rel")).toString(), horizontalRel);
    QCOMPARE(style.value(styleNs, QStringLiteral("vertical-pos")).toString(), QStringLiteral("from-top"));
    QCOMPARE(style.value(styleNs, QStringLiteral("vertical-rel")).toString(), verticalRel);
    QCOMPARE(points(style.value(foNs, QStringLiteral("margin-left"))), 9.0);
    QCOMPARE(points(style.value(foNs, QStringLiteral("margin-top"))), 4.5);

    // Read again: the floating table, before the paragraph it is anchored to.
    const std::optional<BxDocument> read = brixo::Odt::BxOdtParser().parseFromDir(dir.path());
    QVERIFY(read);
    // The frame must not leave a block of its own behind: two paragraphs and the table between
    // them.
    QCOMPARE(read->section(0)->blockCount(), 3);
    // dynamic_cast gives null for a block of another kind, so the check after it covers the type
    // as well.
    const auto *back = dynamic_cast<const BxTable *>(read->section(0)->blockAt(1));
    QVERIFY(back);
    const auto *alpha = dynamic_cast<const BxParagraph *>(back->cellAt(0, 0)->blocks.front().get());
    QVERIFY(alpha);
    QCOMPARE(alpha->plainText(), QStringLiteral("Alpha"));
    const BxTableProperties &q = back->properties;
    QVERIFY(!q.treatAsChar);
    QCOMPARE(q.floatHorzOffset, 200.0);
    QCOMPARE(q.floatVertOffset, 300.0);
    // The text is compared by its names and values, not as a whole, so the order in which the
    // parser packs the pairs does not matter.
    const QHash<QString, QString> pos = keptAttributeMap(q.floatPosRaw);
    QCOMPARE(pos.value(QStringLiteral("horzRelTo")), horzRelTo);
    QCOMPARE(pos.value(QStringLiteral("vertRelTo")), vertRelTo);
    QCOMPARE(pos.value(QStringLiteral("horzAlign")), QStringLiteral("LEFT"));
    QCOMPARE(pos.value(QStringLiteral("vertAlign")), QStringLiteral("TOP"));
    const QHash<QString, QString> place = keptAttributeMap(q.frameRaw);
    QCOMPARE(place.value(QStringLiteral("textWrap")), textWrap);
    QCOMPARE(place.value(QStringLiteral("textFlow")), textFlow);
    QCOMPARE(place.value(QStringLiteral("outMargin")), QStringLiteral("900,900,450,450"));
    QCOMPARE(place.value(QStringLiteral("anchorFollows")), QStringLiteral("1"));
}

// The table's width is the sum of its columns: 100 + 120 + 140 = 360 pt and 3 x 50 = 150 pt. The
// alignment numbers 0, 1 and 2 stand for left, centre and right.
void TestOdtWriter::tableWidthAndAlignmentAreStyled_data()
{
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("align");
    QTest::newRow("the columns' widths, at the left") << QList<double>{100, 120, 140} << 0 << "360pt" << "left";
    QTest::newRow("centred") << QList<double>{100, 120, 140} << 1 << "360pt" << "center";
    QTest::newRow("at the right") << QList<double>{50, 50, 50} << 2 << "150pt" << "right";
    // Columns of no width share the room between the margins.
    QTest::newRow("no widths") << QList<double>{} << 0 << QString() << "margins";
}

// Uses the ruled table for its three columns and changes its widths and alignment before writing.
void TestOdtWriter::tableWidthAndAlignmentAreStyled()
{
    QFETCH(QList<double>, widths);
    QFETCH(int, alignment);
    QFETCH(QString, width);
    QFETCH(QString, align);
    BxDocument document;
    auto table = ruledTable();
    table->columnWidths = widths;
    table->properties.alignment = alignment;
    document.addSection()->addBlock(std::move(table));
    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    const WrittenTable written = writtenTable(partOf(dir.path(), QStringLiteral("content.xml")));
    // A style without table properties would have no entry, and the comparisons below would then
    // look at empty values; this makes that case fail by itself.
    QVERIFY(written.properties.contains(written.tableStyle));
    const QXmlStreamAttributes properties = written.properties.value(written.tableStyle);
    const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString tableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    QCOMPARE(properties.value(styleNs, QStringLiteral("width")).toString(), width);
    QCOMPARE(properties.value(tableNs, QStringLiteral("align")).toString(), align);
    // With collapsing borders, neighbouring cells share one line between them, in keeping with the
    // cells' styles, which draw such a line from one side.
    QCOMPARE(properties.value(tableNs, QStringLiteral("border-model")).toString(), QStringLiteral("collapsing"));
    // Read again, the table keeps its alignment.
    const std::optional<BxDocument> read = brixo::Odt::BxOdtParser().parseFromDir(dir.path());
    QVERIFY(read);
    // For the row without widths the file says "margins" and no left, centre or right, and the
    // alignment still has to be 0 when read.
    QCOMPARE(static_cast<const BxTable *>(read->section(0)->blockAt(0))->properties.alignment, alignment);
}

// Puts numbered, plain, bulleted and lettered paragraphs into two cells and checks both the
// written nesting and the formats read back.
void TestOdtWriter::listsInTableCellsStayLists()
{
    BxDocument document;
    BxSection *section = document.addSection();
    auto table = std::make_unique<BxTable>(1, 2);
    BxParaFormat numbered;
    numbered.numberingType = 1;
    BxParaFormat lettered;
    lettered.numberingType = 2;
    lettered.numberingStart = 3;
    BxParaFormat bulleted;
    bulleted.bulletType = 2;
    // The first cell takes two numbered paragraphs, a plain one and a bullet. The plain one ends
    // the numbered list, so the bullet begins another.
    BxTableCell *first = table->cellAt(0, 0);
    first->blocks.push_back(paragraph({run(QStringLiteral("one"))}, numbered));
    first->blocks.push_back(paragraph({run(QStringLiteral("two"))}, numbered));
    first->blocks.push_back(paragraph({run(QStringLiteral("plain"))}));
    first->blocks.push_back(paragraph({run(QStringLiteral("dot"))}, bulleted));
    // A second cell with a list of another kind that starts at 3, so that a list must not run on
    // from cell to cell.
    table->cellAt(0, 1)->blocks.push_back(paragraph({run(QStringLiteral("c"))}, lettered));
    section->addBlock(std::move(table));

    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    const QByteArray content = partOf(dir.path(), QStringLiteral("content.xml"));
    // Both lists stand inside the cells, each item holding its paragraph.
    QXmlStreamReader xml(content);
    int listsInCells = 0;
    int itemsInCells = 0;
    // Counts the cells now open. Lists are counted while it is above 0, so one written beside the
    // table would not count.
    int cellDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"table-cell")
            ++cellDepth;
        else if (xml.isEndElement() && xml.name() == u"table-cell")
            --cellDepth;
        else if (xml.isStartElement() && cellDepth > 0 && xml.name() == u"list")
            ++listsInCells;
        else if (xml.isStartElement() && cellDepth > 0 && xml.name() == u"list-item")
            ++itemsInCells;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Three lists: the two numbered paragraphs share one, the bullet has the second, the lettered
    // paragraph the third. The four items are the four list paragraphs; the plain one is in none.
    QCOMPARE(listsInCells, 3);
    QCOMPARE(itemsInCells, 4);

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.parseFromDir(dir.path());
    QVERIFY(read);
    const auto *back = static_cast<const BxTable *>(read->section(0)->blockAt(0));
    QCOMPARE(back->type(), BxBlockType::Table);
    // Takes the column first and then the block in the cell; the table has one row.
    const auto paragraphAt = [&](int column, int index) {
        return static_cast<const BxParagraph *>(back->cellAt(0, column)->blocks.at(size_t(index)).get());
    };
    QCOMPARE(back->cellAt(0, 0)->blocks.size(), size_t(4));
    QCOMPARE(paragraphAt(0, 0)->paraFormat->numberingType, 1);
    QCOMPARE(paragraphAt(0, 1)->paraFormat->numberingType, 1);
    // The plain paragraph between the lists has to come back without a number and without a
    // bullet.
    QCOMPARE(paragraphAt(0, 2)->paraFormat->numberingType, 0);
    QCOMPARE(paragraphAt(0, 2)->paraFormat->bulletType, 0);
    QCOMPARE(paragraphAt(0, 3)->paraFormat->bulletType, 2);
    QCOMPARE(paragraphAt(1, 0)->paraFormat->numberingType, 2);
    QCOMPARE(paragraphAt(1, 0)->paraFormat->numberingStart, 3);
    QCOMPARE(paragraphAt(1, 0)->plainText(), QStringLiteral("c"));
}

// A picture in a header or footer is a frame there (ODF lets style:header
// hold draw:frame inside its paragraphs and as drawing content), written
// into the package and read back into the header.
// A word with a reading is ODF's text:ruby: the word its base, the reading
// its ruby text, among the paragraph's other words.
void TestOdtWriter::readingsAreRuby()
{
    BxCharFormat reading;
    // The word is given twice: as the base of the reading and as the run's own text. It may appear
    // once in the file, inside the ruby.
    reading.ruby.baseText = QStringLiteral("東京");
    reading.ruby.rubyText = QStringLiteral("とうきょう");
    BxDocument document;
    document.addSection()->addBlock(paragraph({run(QStringLiteral("in ")), run(QStringLiteral("東京"), reading),
                                               run(QStringLiteral(" today"))}));
    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    QXmlStreamReader reader(partOf(dir.path(), QStringLiteral("content.xml")));
    QStringList words;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"p") {
            // Starts on the paragraph's start tag and goes token by token to its end tag, noting
            // element names and pieces of text in their order. End tags add nothing.
            while (!reader.atEnd() && !(reader.tokenType() == QXmlStreamReader::EndElement && reader.name() == u"p")) {
                reader.readNext();
                if (reader.tokenType() == QXmlStreamReader::Characters)
                    words << reader.text().toString();
                else if (reader.tokenType() == QXmlStreamReader::StartElement)
                    words << reader.name().toString();
            }
            // The document has one paragraph, and the reader now stands at its end.
            break;
        }
    }
    // The order shows the nesting: the words before and after are outside the ruby and keep their
    // spaces, the base comes before the reading, and no span stands between them.
    QCOMPARE(words, (QStringList{QStringLiteral("in "), QStringLiteral("ruby"), QStringLiteral("ruby-base"),
                                 QStringLiteral("東京"), QStringLiteral("ruby-text"), QStringLiteral("とうきょう"),
                                 QStringLiteral(" today")}));
}

// The header holds words and a picture, the footer the same picture alone. The body's picture
// count at the end shows that neither slipped into the text.
void TestOdtWriter::headerPicturesAreKept()
{
    BxDocument document;
    BxSection *section = document.addSection();
    section->addBlock(paragraph({run(QStringLiteral("body"))}));
    auto image = std::make_unique<BxImage>();
    image->data = odtTestPng();
    image->mimeType = QStringLiteral("image/png");
    image->width = 40;
    image->height = 20;
    section->header.push_back(paragraph({run(QStringLiteral("head"))}));
    section->header.push_back(std::move(image));
    auto footerImage = std::make_unique<BxImage>();
    footerImage->data = odtTestPng();
    footerImage->mimeType = QStringLiteral("image/png");
    // This picture has no width and height set, unlike the header's, and still has to come back as
    // a picture.
    section->footer.push_back(std::move(footerImage));

    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    // One file for both: the header and the footer share the store of pictures, so the same bytes
    // take one name.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Pictures"))).entryList(QDir::Files),
             QStringList({QStringLiteral("image1.png")}));
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.parseFromDir(dir.path());
    QVERIFY(read);
    const BxSection *back = read->section(0);
    // Collects the pictures that stand as blocks of their own; a picture lost or turned into
    // another kind of block lowers the count.
    const auto imagesIn = [](const std::vector<std::unique_ptr<BxBlock>> &blocks) {
        QList<const BxImage *> images;
        for (const auto &block : blocks)
            if (block && block->type() == BxBlockType::Image)
                images << static_cast<const BxImage *>(block.get());
        return images;
    };
    QCOMPARE(imagesIn(back->header).size(), 1);
    QCOMPARE(imagesIn(back->header).first()->data, odtTestPng());
    // The size is checked on the header's picture, the one that states it.
    QCOMPARE(imagesIn(back->header).first()->width, 40.0);
    QCOMPARE(imagesIn(back->footer).size(), 1);
    QCOMPARE(imagesIn(back->blocks).size(), 0);
}

// Headers and footers are the page's, as ODF has them: children of the
// master page in styles.xml (style:header; style:header-left for left,
// that is even, pages; style:header-first for the first page), with room
// made for them in the page layout; none stands in the body. Read back,
// each is the section's again with its words.
void TestOdtWriter::headersAndFootersStandOnTheMasterPage_data()
{
    // The expected string is what masterPageStories() gives, with the children in the order of the
    // file.
    QTest::addColumn<bool>("alternating");
    QTest::addColumn<QString>("masterPage");
    QTest::newRow("header and footer") << false << QStringLiteral("Standard: header=Head words, footer=Foot words");
    QTest::newRow("first and even pages")
        << true
        << QStringLiteral("Standard: header=Head words, header-left=Even head, header-first=First head, "
                          "footer=Foot words, footer-first=");
}

void TestOdtWriter::headersAndFootersStandOnTheMasterPage()
{
    // One test for both rows: "alternating" adds headers for the first and the even pages and a
    // first page without a footer.
    QFETCH(bool, alternating);
    QFETCH(QString, masterPage);
    BxDocument document;
    BxSection *section = document.addSection();
    // The header starts 30 pt from the edge of the paper and the text 80 pt from it; at the bottom
    // it is 25 and 70 pt. The four numbers differ, so that one taken for another would show.
    section->pageSetup.margins.top = 80;
    section->pageSetup.margins.header = 30;
    section->pageSetup.margins.bottom = 70;
    section->pageSetup.margins.footer = 25;
    section->addBlock(paragraph({run(QStringLiteral("Body words"))}));
    section->header.push_back(paragraph({run(QStringLiteral("Head words"))}));
    section->footer.push_back(paragraph({run(QStringLiteral("Foot words"))}));
    if (alternating) {
        section->evenPageHeader.push_back(paragraph({run(QStringLiteral("Even head"))}));
        section->firstPageHeader.push_back(paragraph({run(QStringLiteral("First head"))}));
        // The stories alone are not enough: these switches say that the even and the first page
        // differ. firstPageFooterDifferent is set without any story, which gives the empty
        // first-page footer.
        section->pageSetup.evenPageHeaderDifferent = true;
        section->pageSetup.firstPageHeaderDifferent = true;
        // A first page without a footer of its own shows none.
        section->pageSetup.firstPageFooterDifferent = true;
    }

    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    const QByteArray styles = partOf(dir.path(), QStringLiteral("styles.xml"));
    const QByteArray content = partOf(dir.path(), QStringLiteral("content.xml"));
    // A single master page holds all the stories, those of the first and the even pages included.
    QCOMPARE(masterPageStories(styles), QStringList{masterPage});
    // The stories must not be repeated in the body, neither as elements of our own nor as words.
    QVERIFY(!content.contains("section-header"));
    QVERIFY(!content.contains("section-footer"));
    QVERIFY(!content.contains("Head words"));
    // The page's margins reach to the header and the footer; their
    // heights make up the rest: 30 + 50 = 80 and 25 + 45 = 70.
    QVERIFY(styles.contains("fo:margin-top=\"30.00pt\""));
    QVERIFY(styles.contains("fo:margin-bottom=\"25.00pt\""));
    const QString written = QString::fromUtf8(styles);
    // The pattern allows white space between the two elements but fixes the order of the
    // attributes. The same holds for the footer's pattern below.
    QVERIFY(written.contains(QRegularExpression(
        QStringLiteral("<style:header-style>\\s*<style:header-footer-properties fo:min-height=\"50.00pt\""))));
    // The footer's words end at its edge, as the page ends them: its
    // spacing is its whole room and gives way to its lines (ODF 1.3,
    // style:dynamic-spacing); its room holds the spacing.
    QVERIFY(written.contains(QRegularExpression(
        QStringLiteral("<style:footer-style>\\s*<style:header-footer-properties fo:min-height=\"45.00pt\" "
                       "fo:margin-top=\"45.00pt\" style:dynamic-spacing=\"true\""))));

    const std::optional<BxDocument> read = brixo::Odt::BxOdtParser().parseFromDir(dir.path());
    QVERIFY(read);
    const BxSection *back = read->section(0);
    QCOMPARE(storyWords(back->header), QStringLiteral("Head words"));
    QCOMPARE(storyWords(back->footer), QStringLiteral("Foot words"));
    // In the first row no story was given for even and first pages, and none may be made up when
    // the file is read.
    QCOMPARE(storyWords(back->evenPageHeader), alternating ? QStringLiteral("Even head") : QString());
    QCOMPARE(storyWords(back->firstPageHeader), alternating ? QStringLiteral("First head") : QString());
    QCOMPARE(back->pageSetup.evenPageHeaderDifferent, alternating);
    QCOMPARE(back->pageSetup.firstPageHeaderDifferent, alternating);
    QCOMPARE(back->pageSetup.firstPageFooterDifferent, alternating);
    // The even pages differ in their header and not in their footer, so this switch stays off in
    // both rows.
    QCOMPARE(back->pageSetup.evenPageFooterDifferent, false);
    QCOMPARE(back->pageSetup.margins.top, 80.0);
    QCOMPARE(back->pageSetup.margins.header, 30.0);
    QCOMPARE(back->pageSetup.margins.bottom, 70.0);
    QCOMPARE(back->pageSetup.margins.footer, 25.0);
    // The body keeps its one paragraph: the words of headers and footers are not part of the
    // document's text.
    QCOMPARE(OdtTest::documentText(*read), QStringList{QStringLiteral("Body words")});
}

// A section whose headers differ from the section's before it has a
// master page of its own, which the style of its first paragraph names
// (style:master-page-name), as ODF starts a page style; a section with the
// same headers goes on with the pages before. Read back, each section has
// its headers.
void TestOdtWriter::sectionWithItsOwnHeaderHasItsOwnMasterPage()
{
    // Three sections with the headers one, two and two. The second needs a master page of its own;
    // the third can go on with the second's.
    BxDocument document;
    const QStringList heads = {QStringLiteral("One head"), QStringLiteral("Two head"), QStringLiteral("Two head")};
    for (int index = 0; index < heads.size(); ++index) {
        BxSection *section = document.addSection();
        section->addBlock(paragraph({run(QStringLiteral("Body %1").arg(index + 1))}));
        section->header.push_back(paragraph({run(heads.at(index))}));
    }

    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    const QByteArray styles = partOf(dir.path(), QStringLiteral("styles.xml"));
    const QByteArray content = partOf(dir.path(), QStringLiteral("content.xml"));
    // Two master pages for three sections, the added one named after the section that brings it
    // in. A third would mean that equal headers were not recognised.
    QCOMPARE(masterPageStories(styles),
             QStringList({QStringLiteral("Standard: header=One head"), QStringLiteral("BX_Section_2: header=Two head")}));
    QVERIFY(!content.contains("head"));
    // Each paragraph's words with the master page its style names.
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    // Maps the names of the styles to the master pages they name. The styles stand before the
    // body, so the map is complete when the first paragraph looks itself up.
    QHash<QString, QString> masters;
    QStringList paragraphs;
    QXmlStreamReader reader(content);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() == style && reader.name() == u"style") {
            masters.insert(reader.attributes().value(style, QStringLiteral("name")).toString(),
                           reader.attributes().value(style, QStringLiteral("master-page-name")).toString());
        } else if (reader.namespaceUri() == text && reader.name() == u"p") {
            const QString master = masters.value(reader.attributes().value(text, QStringLiteral("style-name")).toString());
            // Reads the paragraph to its end tag, so that its words and its master page give one
            // entry. A style that names no master page leaves nothing after the sign.
            paragraphs << reader.readElementText(QXmlStreamReader::IncludeChildElements) + u'@' + master;
        }
    }
    // The first section needs no name, since a document starts on the standard page, and the third
    // stays on the page it is on. Naming one there would start a new page style again.
    QCOMPARE(paragraphs, QStringList({QStringLiteral("Body 1@"), QStringLiteral("Body 2@BX_Section_2"),
                                      QStringLiteral("Body 3@")}));

    const std::optional<BxDocument> read = brixo::Odt::BxOdtParser().parseFromDir(dir.path());
    QVERIFY(read);
    // The third section names no master page, and still it has to come back as a section with its
    // header.
    QCOMPARE(read->sectionCount(), 3);
    for (int index = 0; index < heads.size(); ++index)
        QCOMPARE(storyWords(read->section(index)->header), heads.at(index));
}

// A table in a header or footer (a Word or Hangul file's, say) is written
// there and reads back there with its cells' words, the paragraphs around
// it in their places.
void TestOdtWriter::headerAndFooterTablesAreKept()
{
    // Makes a table of one row with a column of 100 pt for each text.
    const auto table = [](const QStringList &texts) {
        auto result = std::make_unique<BxTable>(1, int(texts.size()));
        for (int c = 0; c < texts.size(); ++c)
            result->cellAt(0, c)->blocks.push_back(paragraph({run(texts.at(c))}));
        result->columnWidths = QList<double>(texts.size(), 100.0);
        return result;
    };
    BxDocument document;
    BxSection *section = document.addSection();
    section->addBlock(paragraph({run(QStringLiteral("body"))}));
    // Paragraphs on both sides of the header's table show that it keeps its place among them; the
    // footer holds a table and nothing else.
    section->header.push_back(paragraph({run(QStringLiteral("above"))}));
    section->header.push_back(table({QStringLiteral("left"), QStringLiteral("right")}));
    section->header.push_back(paragraph({run(QStringLiteral("below"))}));
    section->footer.push_back(table({QStringLiteral("page"), QStringLiteral("of"), QStringLiteral("pages")}));

    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    const std::optional<BxDocument> read = brixo::Odt::BxOdtParser().parseFromDir(dir.path());
    QVERIFY(read);
    const BxSection *back = read->section(0);
    // Draws a list of blocks as one line of text, so that order, kinds, sizes and words are
    // compared at once. Blocks of other kinds do not show.
    const auto outline = [](const std::vector<std::unique_ptr<BxBlock>> &blocks) {
        QStringList items;
        for (const auto &block : blocks) {
            if (block && block->type() == BxBlockType::Paragraph) {
                items << static_cast<const BxParagraph *>(block.get())->plainText();
            } else if (block && block->type() == BxBlockType::Table) {
                const auto *table = static_cast<const BxTable *>(block.get());
                QStringList cells;
                for (int c = 0; c < table->columnCount(); ++c) {
                    const BxTableCell *cell = table->cellAt(0, c);
                    // A cell gives the words of its first paragraph. A cell without blocks, or one
                    // that begins with another kind of block, gives an empty entry, so the columns
                    // keep their places.
                    cells << (cell && !cell->blocks.empty() && cell->blocks.front()->type() == BxBlockType::Paragraph
                                  ? static_cast<const BxParagraph *>(cell->blocks.front().get())->plainText()
                                  : QString());
                }
                items << QStringLiteral("[%1x%2: %3]").arg(table->rowCount()).arg(table->columnCount())
                                                         .arg(cells.join(u'|'));
            }
        }
        return items.join(u", ");
    };
    // For instance "[1x2: left|right]" is a table of one row and two columns with those words.
    QCOMPARE(outline(back->header), QStringLiteral("above, [1x2: left|right], below"));
    QCOMPARE(outline(back->footer), QStringLiteral("[1x3: page|of|pages]"));
    QCOMPARE(outline(back->blocks), QStringLiteral("body"));
}

// A connector line in a table cell is written in the cell and reads back
// there with its ends and kind.
void TestOdtWriter::connectorsInTableCellsAreWritten()
{
    // The cell holds a paragraph and then the connector, so the line is not the cell's first
    // block.
    BxDocument document;
    BxSection *section = document.addSection();
    auto table = std::make_unique<BxTable>(1, 1);
    table->cellAt(0, 0)->blocks.push_back(paragraph({run(QStringLiteral("cell"))}));
    auto connector = std::make_unique<BxConnector>();
    // The kind and the four ends are all set, and the ends have different values, so that a
    // swapped pair would be seen.
    connector->kind = BxConnectorKind::Curved;
    connector->startX = 3;
    connector->startY = 5;
    connector->endX = 70;
    connector->endY = 9;
    table->cellAt(0, 0)->blocks.push_back(std::move(connector));
    section->addBlock(std::move(table));

    QTemporaryDir dir;
    QVERIFY(BxOdtWriter().writeToDir(document, dir.path()));
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.parseFromDir(dir.path());
    QVERIFY(read);
    const auto *back = static_cast<const BxTable *>(read->section(0)->blockAt(0));
    QCOMPARE(back->type(), BxBlockType::Table);
    // Looks through the whole cell and not at a fixed index, so the test does not depend on how
    // many blocks come back around the connector.
    const BxConnector *found = nullptr;
    for (const auto &block : back->cellAt(0, 0)->blocks)
        if (block->type() == BxBlockType::Connector)
            found = static_cast<const BxConnector *>(block.get());
    QVERIFY(found);
    QCOMPARE(found->kind, BxConnectorKind::Curved);
    QCOMPARE(found->startY, 5.0);
    QCOMPARE(found->endX, 70.0);
}

// A cropped picture keeps the part of it the user left showing; a crop that
// would leave nothing of the picture is not taken.
void TestOdtWriter::pictureCropReadsBack_data()
{
    // The numbers are shares of the picture's width and height: 0.25 at the top cuts away a
    // quarter of the height.
    QTest::addColumn<QList<double>>("crop");     // left, top, right, bottom
    QTest::addColumn<QList<double>>("readBack");

    // The four shares differ, so that two sides mixed up on the way would show.
    QTest::newRow("all sides") << QList<double>{0.1, 0.25, 0.05, 0.2} << QList<double>{0.1, 0.25, 0.05, 0.2};
    QTest::newRow("left only") << QList<double>{0.5, 0, 0, 0} << QList<double>{0.5, 0, 0, 0};
    // Without any crop, all four shares have to come back as 0.
    QTest::newRow("none") << QList<double>{0, 0, 0, 0} << QList<double>{0, 0, 0, 0};
}

void TestOdtWriter::pictureCropReadsBack()
{
    // The picture is 100 x 50 pt, so a share of one side is not the same length as the same share
    // of the other.
    QFETCH(QList<double>, crop);
    QFETCH(QList<double>, readBack);
    BxDocument document;
    auto image = std::make_unique<BxImage>();
    image->data = "picture bytes";
    image->mimeType = QStringLiteral("image/png");
    image->width = 100;
    image->height = 50;
    // The list is in the order left, top, right, bottom, the one in which the result is put
    // together at the end.
    image->cropLeft = crop.at(0);
    image->cropTop = crop.at(1);
    image->cropRight = crop.at(2);
    image->cropBottom = crop.at(3);
    document.addSection()->addBlock(std::move(image));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crop.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    QCOMPARE(read->section(0)->blockCount(), 1);
    QCOMPARE(read->section(0)->blockAt(0)->type(), BxBlockType::Image);
    const auto *back = static_cast<const BxImage *>(read->section(0)->blockAt(0));
    QCOMPARE((QList<double>{back->cropLeft, back->cropTop, back->cropRight, back->cropBottom}), readBack);
}

// A cross-reference is an ODF bookmark reference (text:bookmark-ref) that
// shows the text it holds and names its bookmark.
// A bookmark without text of its own (a point: "_GoBack", a heading's
// "_Toc" mark) is text:bookmark with nothing after it, or two marks in a
// row. Each run is given as name:text.
void TestOdtWriter::pointBookmarksReadBack_data()
{
    // A string is the bookmark's name, a colon and the run's text. "_Toc1:" is a mark without
    // text, ":Heading" is text without a mark.
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("alone in its paragraph") << QStringList{QStringLiteral("_GoBack:")};
    QTest::newRow("two before the text")
        << QStringList{QStringLiteral("_Toc1:"), QStringLiteral("_Toc2:"), QStringLiteral(":Heading")};
    QTest::newRow("after the text")
        << QStringList{QStringLiteral(":Body "), QStringLiteral("end:")};
}

void TestOdtWriter::pointBookmarksReadBack()
{
    // Builds the runs from the row's strings, noting on the way the names and the whole text that
    // have to come back.
    QFETCH(QStringList, runs);
    BxDocument document;
    QList<BxRun> written;
    QStringList expectedNames;
    QString expectedText;
    for (const QString &entry : runs) {
        // Splits at the first colon: everything after it is the text, everything before it the
        // name. For "end:" the text is empty and the name is "end".
        BxRun r = run(entry.section(QLatin1Char(':'), 1));
        r.extras.ref().bookmarkName = entry.section(QLatin1Char(':'), 0, 0);
        written << r;
        if (!r.extras->bookmarkName.isEmpty())
            expectedNames << r.extras->bookmarkName;
        expectedText += r.text;
    }
    document.addSection()->addBlock(paragraph(written));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marks.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    const auto *back = static_cast<const BxParagraph *>(read->section(0)->blockAt(0));
    QVERIFY(back);
    QStringList names;
    QString text;
    // The names are compared in their order and the text as a whole, so the parser is free to
    // divide the runs in another way.
    for (const BxRun &r : back->runs) {
        if (!r.extras->bookmarkName.isEmpty())
            names << r.extras->bookmarkName;
        text += r.text;
    }
    QCOMPARE(names, expectedNames);
    QCOMPARE(text, expectedText);
}

// Every drawing shape is written as the element ODF 1.2 (part 1, 10.3) has
// for it, with its text as paragraphs inside, and reads back as the same
// shape: where it stands (body, table cell, header), its kind, its text.
void TestOdtWriter::drawingShapesAreOdfShapes_data()
{
    // A row names a kind of shape, the place it goes to, and a piece of XML that has to appear in
    // the part holding it.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QByteArray>("element");
    // Takes plain C strings and the enum, so that the rows below stay short. The kind goes into
    // the table as an int, which Qt Test can store without a registered type.
    const auto row = [](const char *name, BxShapeKind kind, const char *place, const char *element) {
        QTest::newRow(name) << int(kind) << QString::fromLatin1(place) << QByteArray(element);
    };
    row("rectangle", BxShapeKind::Rectangle, "body", "<draw:rect ");
    row("ellipse", BxShapeKind::Ellipse, "body", "<draw:ellipse ");
    // ODF draws an arc with the same element as an ellipse; the attribute tells them apart, so
    // this row looks for that.
    row("arc", BxShapeKind::Arc, "body", "draw:kind=\"arc\"");
    row("line", BxShapeKind::Line, "body", "<draw:line ");
    row("polygon", BxShapeKind::Polygon, "body", "<draw:polygon ");
    row("curve", BxShapeKind::Curve, "body", "<draw:path ");
    // An equation is not drawn but embedded: the frame's object names a folder of the package, and
    // the first formula gets number 1.
    row("equation", BxShapeKind::Equation, "body", "<draw:object xlink:href=\"./Object 1\"");
    // The members of the group are rectangles; the row looks for the group's own element around
    // them.
    row("group", BxShapeKind::Rectangle, "group", "<draw:g ");
    row("in a table cell", BxShapeKind::Ellipse, "cell", "<draw:ellipse ");
    row("in the header", BxShapeKind::Rectangle, "header", "<draw:rect ");
}

void TestOdtWriter::drawingShapesAreOdfShapes()
{
    QFETCH(int, kind);
    QFETCH(QString, place);
    QFETCH(QByteArray, element);
    // Makes a new shape at each call, since a block has one owner and the group needs two.
    const auto makeShape = [&] {
        auto shape = std::make_unique<BxShape>(BxShapeKind(kind));
        shape->x = 10;
        shape->y = 20;
        shape->width = 120;
        shape->height = 60;
        shape->fillColor = QColor(0x33, 0x66, 0x99);
        // A triangle that fills the shape's box of 120 x 60. It is set for all kinds and matters
        // to those drawn from points.
        shape->points = {QPointF(0, 0), QPointF(120, 0), QPointF(60, 60)};
        // A curve holds its points in its own list.
        if (BxShapeKind(kind) == BxShapeKind::Curve)
            shape->curveControlPoints = shape->points;
        // Set for all kinds as well; only for an equation is it read again below.
        shape->equationSource = QStringLiteral("{a} over {b}");
        // A line and an equation get no text, so the checks of the text and of the fill colour
        // leave them out too.
        if (BxShapeKind(kind) != BxShapeKind::Line && BxShapeKind(kind) != BxShapeKind::Equation)
            shape->textBlocks.push_back(paragraph({run(QStringLiteral("inside"))}));
        return shape;
    };
    BxDocument document;
    BxSection *section = document.addSection();
    section->addBlock(paragraph({run(QStringLiteral("before"))}));
    if (place == u"body") {
        section->addBlock(makeShape());
    } else if (place == u"group") {
        auto group = std::make_unique<BxShapeGroup>();
        group->members.push_back(makeShape());
        group->members.push_back(makeShape());
        section->addBlock(std::move(group));
    } else if (place == u"cell") {
        auto table = std::make_unique<BxTable>(1, 1);
        table->cellAt(0, 0)->blocks.push_back(makeShape());
        section->addBlock(std::move(table));
    } else {
        // The header gets the shape alone, without a paragraph beside it.
        section->header.push_back(makeShape());
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shapes.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    // A header's shape stands on the master page, in styles.xml.
    const QByteArray content =
        parts.value(place == u"header" ? QStringLiteral("styles.xml") : QStringLiteral("content.xml"));
    QVERIFY2(content.contains(element), content.constData());
    // The shape must not be written as an element of our own, which other programs would not draw.
    QVERIFY(!content.contains("<bx:shape "));
    if (BxShapeKind(kind) != BxShapeKind::Line && BxShapeKind(kind) != BxShapeKind::Equation) {
        QVERIFY(content.contains(">inside</text:p>"));
        QVERIFY(content.contains("draw:fill-color=\"#336699\""));
    }

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    // The shape is looked for where it was put. In the body, the cell and the group cases it
    // follows the paragraph "before", so its container or the shape itself is block 1.
    const BxSection &back = *read->section(0);
    const BxShape *shape = nullptr;
    int members = 1;
    if (place == u"header") {
        QVERIFY(!back.header.empty());
        // The last block of the header is taken, so a paragraph that the parser might put before
        // the shape does not disturb the check.
        QCOMPARE(back.header.back()->type(), BxBlockType::Shape);
        shape = static_cast<const BxShape *>(back.header.back().get());
    } else if (place == u"cell") {
        QCOMPARE(back.blockAt(1)->type(), BxBlockType::Table);
        const auto &blocks = static_cast<const BxTable *>(back.blockAt(1))->cellAt(0, 0)->blocks;
        QVERIFY(!blocks.empty());
        QCOMPARE(blocks.front()->type(), BxBlockType::Shape);
        shape = static_cast<const BxShape *>(blocks.front().get());
    } else if (place == u"group") {
        QCOMPARE(back.blockAt(1)->type(), BxBlockType::ShapeGroup);
        const auto *group = static_cast<const BxShapeGroup *>(back.blockAt(1));
        members = int(group->members.size());
        shape = group->members.front().get();
    } else {
        QCOMPARE(back.blockAt(1)->type(), BxBlockType::Shape);
        shape = static_cast<const BxShape *>(back.blockAt(1));
    }
    QCOMPARE(members, place == u"group" ? 2 : 1);
    // The kind, the width and the colour have to come back for all rows, those included whose
    // element name is shared by several kinds.
    QCOMPARE(int(shape->kind), kind);
    QCOMPARE(shape->width, 120.0);
    QCOMPARE(shape->fillColor, QColor(0x33, 0x66, 0x99));
    if (BxShapeKind(kind) == BxShapeKind::Equation)
        QCOMPARE(shape->equationSource, QStringLiteral("{a} over {b}"));
    else if (BxShapeKind(kind) != BxShapeKind::Line)
        QCOMPARE(shape->textBlocks.size(), size_t(1));
}

// An equation is a formula object (ODF 1.2, 10.4.6.2): draw:object names a
// sub-document whose content.xml is MathML, listed in the manifest with the
// formula media type. The script travels as the formula's annotation, so
// the exact script comes back even without our shape record (a LibreOffice
// save drops it); without the annotation too, the MathML gives a script
// that draws the same formula. Files of ours from before formula objects
// (the formula inside the frame) read as well.
void TestOdtWriter::equationsAreFormulaObjects_data()
{
    // The three switches change the saved package before it is read, to stand for files from other
    // programs and for older files of our own.
    QTest::addColumn<bool>("dropRecord");
    QTest::addColumn<bool>("dropAnnotation");
    QTest::addColumn<bool>("formulaInFrame");
    QTest::newRow("as written") << false << false << false;
    QTest::newRow("record dropped") << true << false << false;
    QTest::newRow("record and annotation dropped") << true << true << false;
    QTest::newRow("formula inside the frame, as written before") << true << false << true;
}

void TestOdtWriter::equationsAreFormulaObjects()
{
    // Saves the equation unpacked, edits the parts as the row says, packs the folder by hand and
    // reads the result. What is lost on the way decides from which record the script has to come.
    QFETCH(bool, dropRecord);
    QFETCH(bool, dropAnnotation);
    QFETCH(bool, formulaInFrame);
    // A script with a fraction, a root, a sum with limits and an index, so that the way over
    // MathML has more than one construct to bring back.
    const QString script = QStringLiteral("{a+b} over {c} + sqrt {x} - sum _{i=1} ^{n} alpha_i");
    BxDocument document;
    BxSection *section = document.addSection();
    section->addBlock(paragraph({run(QStringLiteral("before"))}));
    auto equation = std::make_unique<BxShape>(BxShapeKind::Equation);
    equation->equationSource = script;
    equation->width = 80;
    equation->height = 24;
    section->addBlock(std::move(equation));

    QTemporaryDir dir;
    // The package is built in a folder of its own below the temporary one, so that the packed file
    // made later does not lie in the folder being packed.
    const QString folder = dir.filePath(QStringLiteral("package"));
    QVERIFY(QDir().mkpath(folder));
    BxOdtWriter writer;
    QVERIFY2(writer.writeToDir(document, folder), qPrintable(writer.lastError()));
    const auto readPart = [&](const QString &name) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Truncates the part first, because the edited text may be shorter than the old one, and
    // reports a short write as a failure.
    const auto writePart = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    QString content = QString::fromUtf8(readPart(QStringLiteral("content.xml")));
    QByteArray formula = readPart(QStringLiteral("Object 1/content.xml"));
    const QByteArray manifest = readPart(QStringLiteral("META-INF/manifest.xml"));
    QVERIFY2(content.contains(QLatin1String("<draw:object xlink:href=\"./Object 1\"")), qPrintable(content));
    // The folder is listed with the formula's type, its content as a part below it; a program
    // finds out what the object is from the folder's entry.
    QVERIFY(manifest.contains("manifest:full-path=\"Object 1/\" "
                              "manifest:media-type=\"application/vnd.oasis.opendocument.formula\""));
    QVERIFY(manifest.contains("manifest:full-path=\"Object 1/content.xml\""));
    QVERIFY2(formula.contains("<math xmlns=\"http://www.w3.org/1998/Math/MathML\">"), formula.constData());
    // The braces of "{a+b} over {c}" only group: the sum becomes one row above the line, the
    // single letter stands alone below it.
    QVERIFY(formula.contains("<mfrac><mrow><mi>a</mi><mo>+</mo><mi>b</mi></mrow><mi>c</mi></mfrac>"));
    // The sum's limits stand under and over the sign, so it is written as an element with three
    // children of which the sign is the first.
    QVERIFY(formula.contains("<munderover><mo>\u2211</mo>"));

    if (dropRecord) {
        // As LibreOffice saves it: no record, and a replacement picture
        // beside the object.
        content.replace(QRegularExpression(QStringLiteral(" bx:shape=\"[^\"]*\"")), QString());
        content.replace(QRegularExpression(QStringLiteral("(<draw:object [^>]*/>)")),
                        QStringLiteral("\\1<draw:image xlink:href=\"./ObjectReplacements/Object 1\" "
                                       "xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>"));
        QVERIFY(content.contains(QLatin1String("ObjectReplacements")));
    }
    // With another encoding named on it, the annotation is no longer taken for a script of ours,
    // and the MathML is all that is left to read.
    if (dropAnnotation)
        formula.replace("application/x-hwp-equation", "StarMath 5.0");
    // Puts the formula in the frame itself, with the script both as its visible text and as its
    // annotation. The folder of the object is removed afterwards, so the script cannot come from
    // there.
    if (formulaInFrame) {
        const QString inFrame =
            QStringLiteral("<draw:object><math:math xmlns:math=\"http://www.w3.org/1998/Math/MathML\">"
                           "<math:semantics><math:mtext>%1</math:mtext>"
                           "<math:annotation encoding=\"application/x-hwp-equation\">%1</math:annotation>"
                           "</math:semantics></math:math></draw:object>")
                .arg(script);
        content.replace(QRegularExpression(QStringLiteral("<draw:object [^>]*/>")), inFrame);
        QVERIFY(QDir(folder + QStringLiteral("/Object 1")).removeRecursively());
    }
    QVERIFY(writePart(QStringLiteral("content.xml"), content.toUtf8()));
    // In the row with the formula in the frame, the object's folder is gone and there is nothing
    // to write back to.
    if (!formulaInFrame)
        QVERIFY(writePart(QStringLiteral("Object 1/content.xml"), formula));
    const QString path = dir.filePath(QStringLiteral("equation.odt"));
    QString error;
    QVERIFY2(createPackage(folder, path, &error), qPrintable(error));

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    const BxSection &back = *read->section(0);
    const BxShape *shape = nullptr;
    // Goes through all blocks rather than stopping at the equation, so that a replacement picture
    // read as a block beside it is noticed as well.
    for (const auto &block : back.blocks) {
        if (block->type() == BxBlockType::Shape)
            shape = static_cast<const BxShape *>(block.get());
        QVERIFY2(block->type() != BxBlockType::Image, "the formula came back as a picture");
    }
    QVERIFY(shape);
    QCOMPARE(shape->kind, BxShapeKind::Equation);
    QCOMPARE(shape->width, 80.0);
    // A script made from the MathML may be spelled differently from the one written. Both are
    // turned into LaTeX, so that the formulas are compared and not the spelling.
    if (dropAnnotation)
        QCOMPARE(equationScriptToLatex(shape->equationSource), equationScriptToLatex(script));
    else
        QCOMPARE(shape->equationSource, script);
}

// Form fields are ODF form controls (ODF 1.2, 13.5): a check box and a text
// field in office:forms, placed by draw:control, and read back as fields
// with their names and text.
void TestOdtWriter::formFieldsAreFormControls()
{
    // One paragraph with a text field and a check box between plain words. The fields are runs of
    // the text, so their place in the paragraph has to survive too.
    BxDocument document;
    // U+2611 is a ballot box with a check mark. The state "checked" that is expected in the file
    // comes from this character at the start of the run's text.
    BxRun box = run(QString(QChar(0x2611)) + QStringLiteral(" agreed"));
    // Kind 2 is a check box, kind 1 a text field.
    box.extras.ref().formFieldKind = 2;
    box.extras.ref().formFieldName = QStringLiteral("agree");
    BxRun field = run(QStringLiteral("Kim"));
    field.extras.ref().formFieldKind = 1;
    field.extras.ref().formFieldName = QStringLiteral("name");
    document.addSection()->addBlock(paragraph({run(QStringLiteral("Name: ")), field, run(QStringLiteral(" ")), box}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("form.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    const QByteArray content = parts.value(QStringLiteral("content.xml"));
    QVERIFY(content.contains("<office:forms>"));
    // The box writes its state and the text field its words, each under the name given to the run.
    // The patterns fix the order of the two attributes.
    QVERIFY(content.contains("form:name=\"agree\" form:current-state=\"checked\""));
    QVERIFY(content.contains("form:name=\"name\" form:current-value=\"Kim\""));
    // The controls are defined once in the forms and placed in the text by these elements, one for
    // each field.
    QCOMPARE(content.count("<draw:control "), 2);

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    const auto *back = static_cast<const BxParagraph *>(read->section(0)->blockAt(0));
    QStringList fields;
    // Runs of kind 0 are plain text and are skipped; the others give "kind:name:text".
    for (const BxRun &r : back->runs) {
        if (r.extras->formFieldKind != 0)
            fields << QStringLiteral("%1:%2:%3").arg(r.extras->formFieldKind).arg(r.extras->formFieldName, r.text);
    }
    QCOMPARE(fields, (QStringList{QStringLiteral("1:name:Kim"),
                                  QStringLiteral("2:agree:") + QChar(0x2611) + QStringLiteral(" agreed")}));
    // The whole paragraph has to read as before, so the fields' words are neither lost nor doubled
    // by the controls.
    QCOMPARE(back->plainText(), QStringLiteral("Name: Kim ") + QChar(0x2611) + QStringLiteral(" agreed"));
}

// The first paragraph carries the bookmark, the second a reference to it between two pieces of
// plain text.
void TestOdtWriter::crossReferenceReadsBack()
{
    BxDocument document;
    BxRun target = run(QStringLiteral("Chapter one"));
    target.extras.ref().bookmarkName = QStringLiteral("ch1");
    BxRun before = run(QStringLiteral("See "));
    // The reference's text is a copy of the words it refers to. It is what the file shows until
    // another program brings the field up to date.
    BxRun reference = run(QStringLiteral("Chapter one"));
    reference.extras.ref().crossRefTarget = QStringLiteral("ch1");
    BxRun after = run(QStringLiteral(" again."));
    BxSection *section = document.addSection();
    section->addBlock(paragraph({target}));
    section->addBlock(paragraph({before, reference, after}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ref.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    QVERIFY(parts.value(QStringLiteral("content.xml"))
                .contains("<text:bookmark-ref text:reference-format=\"text\" text:ref-name=\"ch1\">Chapter one</text:bookmark-ref>"));

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    const auto *back = static_cast<const BxParagraph *>(read->section(0)->blockAt(1));
    // Writes each run as "text>target". Plain runs end at the sign, which shows that the reference
    // did not spread to the words around it.
    QStringList runs;
    for (const BxRun &r : back->runs)
        runs << r.text + QLatin1Char('>') + r.extras->crossRefTarget;
    QCOMPARE(runs, (QStringList{QStringLiteral("See >"), QStringLiteral("Chapter one>ch1"), QStringLiteral(" again.>")}));
}

// Two ways to fail before any package exists: no path, and a folder that is not there. In both,
// write() returns false and lastError() says why.
void TestOdtWriter::failures()
{
    BxOdtWriter writer;
    QVERIFY(!writer.write(sampleDocument(), QString()));
    QCOMPARE(writer.lastError(), QStringLiteral("Empty output file path"));
    QTemporaryDir dir;
    QVERIFY(!writer.write(sampleDocument(), dir.filePath(QStringLiteral("missing/folder/a.odt"))));
    // The beginning of the message is ours; what follows depends on the system, so it is not
    // compared.
    QVERIFY(writer.lastError().startsWith(QStringLiteral("ODT ZIP packaging failed: ")));
}

// Has the writer write a part to a device that takes no bytes, to see that a failed write is
// reported and not taken for a finished save.
void TestOdtWriter::fullDiskIsReported()
{
    // /dev/full is a device that answers writes with "no space left"; it is not found on all
    // systems, so the test is skipped elsewhere.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full on this system");
    QTemporaryDir dir;
    // The link stands where the writer will put content.xml. Opening that file for writing follows
    // the link to the device, so the open works and the writing fails.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), dir.filePath(QStringLiteral("content.xml"))));
    BxOdtWriter writer;
    QVERIFY(!writer.writeToDir(sampleDocument(), dir.path()));
    QVERIFY2(writer.lastError().startsWith(QStringLiteral("Cannot write content.xml: ")),
             qPrintable(writer.lastError()));
}

// Saves the sample and reads it again, then checks one property of most kinds of content; the
// exact XML is the golden test's matter.
void TestOdtWriter::writtenDocumentReadsBack()
{
    const BxDocument document = sampleDocument();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY(read);
    QCOMPARE(read->sectionCount(), 2);
    // Empty cells come back with the empty paragraph every cell is given.
    QStringList text = OdtTest::documentText(*read);
    text.removeAll(QString());
    QCOMPARE(text, OdtTest::documentText(document));
    const auto *body = static_cast<const BxParagraph *>(read->section(0)->blockAt(1));
    // The four runs of the sample's mixed paragraph must neither merge nor split, since the next
    // checks take them by index.
    QCOMPARE(body->runs.size(), 4);
    QCOMPARE(body->runs.at(2).extras->linkUrl, QStringLiteral("https://example.com/?a=1&b=2"));
    QCOMPARE(body->runs.at(3).extras->changeType, 2);
    QCOMPARE(body->paraFormat->leftIndent, 36.0);
    QCOMPARE(body->paraFormat->firstLineIndent, -18.0);
    QCOMPARE(body->paraFormat->lineSpacingMode, 4);
    // Index 3 is the second bullet, the one at the deeper level; index 4 is the numbered item that
    // starts at 3.
    const auto *second = static_cast<const BxParagraph *>(read->section(0)->blockAt(3));
    QCOMPARE(second->paraFormat->numberingLevel, 1);
    QCOMPARE(static_cast<const BxParagraph *>(read->section(0)->blockAt(4))->paraFormat->numberingStart, 3);
    QCOMPARE(read->section(1)->pageSetup.columnSpacing, 20.0);
}

// The paragraph styles of content.xml by name, as "break-before" values.
QHash<QString, QString> breaksOfStyles(const QByteArray &content)
{
    QHash<QString, QString> breaks;
    QXmlStreamReader xml(content);
    // The name of the style read last. The paragraph properties stand inside their style, so they
    // belong to this name.
    QString style;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"style")
            style = xml.attributes().value(brixo::Odt::kNsStyle, QStringLiteral("name")).toString();
        else if (xml.name() == u"paragraph-properties")
            breaks.insert(style, xml.attributes().value(brixo::Odt::kNsFo, QStringLiteral("break-before")).toString());
    }
    // A style that states no break has an empty value here, and a style without paragraph
    // properties no entry; both compare as "no page break".
    return breaks;
}

// A page break block goes to other programs as ODF's break before the
// paragraph after it (fo:break-before="page" on its automatic style), or,
// with no paragraph after it, as an empty paragraph whose style breaks the
// page; either reads back as the block, the paragraph without a break of
// its own.
void TestOdtWriter::pageBreaksAreBreaksBefore_data()
{
    // The second column holds the words of the breaking paragraphs, not their number; an empty
    // string in it is a paragraph made just to carry the break.
    QTest::addColumn<QString>("after");  // what follows the break: "paragraph", "table", "nothing"
    QTest::addColumn<QStringList>("breaking"); // the text of each text:p whose style breaks the page
    QTest::newRow("a paragraph") << "paragraph" << QStringList{"two"};
    // A table has no paragraph style that could hold the break, so an empty paragraph before it
    // does.
    QTest::newRow("a table") << "table" << QStringList{""};
    QTest::newRow("the end") << "nothing" << QStringList{""};
}

void TestOdtWriter::pageBreaksAreBreaksBefore()
{
    // Writes a paragraph, a break and the row's follower, finds the paragraphs whose style breaks
    // the page, and then checks that the same kinds of blocks come back in the same order.
    QFETCH(QString, after);
    QFETCH(QStringList, breaking);
    BxDocument document;
    BxSection *section = document.addSection();
    section->addBlock(paragraph({run(QStringLiteral("one"))}));
    section->addBlock(std::make_unique<BxPageBreak>());
    if (after == u"paragraph") {
        section->addBlock(paragraph({run(QStringLiteral("two"))}));
    } else if (after == u"table") {
        auto table = std::make_unique<BxTable>(1, 1);
        table->cellAt(0, 0)->blocks.push_back(paragraph({run(QStringLiteral("cell"))}));
        section->addBlock(std::move(table));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("breaks.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    const QByteArray content = parts.value(QStringLiteral("content.xml"));
    // The break must not be written as an element of our own beside the ODF one, or it could be
    // read twice.
    QVERIFY(!content.contains("bx:page-break "));
    QVERIFY(!content.contains("<bx:page-break"));

    const QHash<QString, QString> breaks = breaksOfStyles(content);
    QStringList written;
    QXmlStreamReader xml(content);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"p" && xml.namespaceUri() == brixo::Odt::kNsText) {
            const QString style = xml.attributes().value(brixo::Odt::kNsText, QStringLiteral("style-name")).toString();
            // Reading the text moves the reader past the paragraph's end, so the style's name has
            // to be taken before it.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (breaks.value(style) == u"page")
                written.append(text);
        }
    }
    QCOMPARE(written, breaking);

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY(read);
    const BxSection *back = read->section(0);
    // The count shows that a paragraph made to carry the break is taken back into the break block:
    // with a table after it there are three blocks, not four.
    QCOMPARE(back->blockCount(), section->blockCount());
    for (int i = 0; i < section->blockCount(); ++i)
        QCOMPARE(back->blockAt(i)->type(), section->blockAt(i)->type());
    // The paragraph lent its style to the break. If it kept the flag, another save would have two
    // breaks for one.
    if (after == u"paragraph")
        QVERIFY(!static_cast<const BxParagraph *>(back->blockAt(2))->paraFormat->pageBreakBefore);
}

// Bold, italic, size and face of a run hold for Hangul and the complex
// scripts as for Latin text (ODF 1.3, 20.184 and 20.188: the -asian and
// -complex variants), and so do the heading styles' weight and size.
void TestOdtWriter::characterFormatsHoldForEveryScript()
{
    BxCharFormat format;
    format.bold = true;
    format.italic = true;
    format.fontSize = 20;
    format.fontFamily = QStringLiteral("Noto Sans CJK KR");
    BxDocument document;
    document.addSection()->addBlock(paragraph({run(QStringLiteral("2026년 예산 보고서"), format)}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scripts.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    QXmlStreamReader xml(parts.value(QStringLiteral("content.xml")));
    // Keeps the attributes of the text properties that state a weight, which here are those of the
    // run's style.
    QXmlStreamAttributes text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"text-properties"
            && xml.attributes().hasAttribute(brixo::Odt::kNsFo, QStringLiteral("font-weight")))
            text = xml.attributes();
    }
    using brixo::Odt::kNsFo;
    using brixo::Odt::kNsStyle;
    // The values that fo: attributes have to show; the loop compares the Asian and the complex
    // variants with them.
    const struct {
        const char *name;
        const char *value;
    } expected[] = {{"font-weight", "bold"}, {"font-style", "italic"}, {"font-size", "20pt"}};
    for (const auto &property : expected) {
        const QString name = QLatin1String(property.name);
        QString latin = text.value(kNsFo, name).toString();
        // A length in points, however many decimals it is written with.
        if (latin.endsWith(u"pt"))
            latin = QString::number(latin.chopped(2).toDouble()) + QStringLiteral("pt");
        QCOMPARE(latin, QLatin1String(property.value));
        // The variants are compared with the Latin attribute as written, without a change of
        // units, so they have to be spelled the same way too.
        QCOMPARE(text.value(kNsStyle, name + QStringLiteral("-asian")), text.value(kNsFo, name));
        QCOMPARE(text.value(kNsStyle, name + QStringLiteral("-complex")), text.value(kNsFo, name));
    }
    QCOMPARE(text.value(kNsStyle, QStringLiteral("font-family-asian")).toString(), format.fontFamily);
    QCOMPARE(text.value(kNsStyle, QStringLiteral("font-family-complex")).toString(), format.fontFamily);
}

// The page layout carries the page numbers' style (style:num-format: "i",
// "a", or empty for none) and the page border (fo:border-* with the
// distance to the text as fo:padding-*).
void TestOdtWriter::pageNumberFormatAndBorderReadBack_data()
{
    // The third column says whether the section has a page border. The two subjects share a test
    // because both stand in the page layout's properties.
    QTest::addColumn<QString>("numberFormat");
    QTest::addColumn<QString>("writtenFormat");   // "-" when not written
    QTest::addColumn<bool>("bordered");

    QTest::newRow("roman") << QStringLiteral("roman") << QStringLiteral("i") << false;
    QTest::newRow("letters") << QStringLiteral("alpha") << QStringLiteral("a") << false;
    // Here the attribute has to be written, and written empty: that is how ODF says that no number
    // is shown. The sign "-" in the last row means that it is not written at all.
    QTest::newRow("none") << QStringLiteral("none") << QString() << false;
    QTest::newRow("arabic with border") << QStringLiteral("arabic") << QStringLiteral("-") << true;
}

void TestOdtWriter::pageNumberFormatAndBorderReadBack()
{
    // Writes one section, looks at the layout's attributes in styles.xml, then compares the page
    // setup read back.
    QFETCH(QString, numberFormat);
    QFETCH(QString, writtenFormat);
    QFETCH(bool, bordered);

    BxDocument document;
    BxSection *section = document.addSection();
    section->addBlock(paragraph({run(QStringLiteral("body"))}));
    BxPageSetup &setup = section->pageSetup;
    setup.pageNumberFormat = numberFormat;
    // Borders on two sides with different styles, widths and colours and none on the other two, so
    // that a side taken for another one shows.
    if (bordered) {
        setup.pageBorderTop.style = BorderDouble;
        setup.pageBorderTop.width = 1.5;
        setup.pageBorderTop.color = QColor(QStringLiteral("#ff0000"));
        setup.pageBorderLeft.style = BorderDashed;
        setup.pageBorderLeft.width = 0.5;
        setup.pageBorderLeft.color = QColor(QStringLiteral("#0000ff"));
        setup.pageBorderGapTop = 12;
        setup.pageBorderGapLeft = 4;
        setup.pageBorderFromPaper = true;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.odt"));
    QVERIFY(BxOdtWriter().write(document, path));

    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    QXmlStreamReader xml(parts.value(QStringLiteral("styles.xml")));
    // Starts as "-" and changes when the attribute is found, so that an attribute that is there
    // but empty can be told from one that is not.
    QString format = QStringLiteral("-");
    QString topBorder;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"page-layout-properties") {
            const QXmlStreamAttributes a = xml.attributes();
            if (a.hasAttribute(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0"), QStringLiteral("num-format")))
                format = a.value(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0"), QStringLiteral("num-format")).toString();
            topBorder = a.value(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"), QStringLiteral("border-top")).toString();
        }
    }
    QCOMPARE(format, writtenFormat);
    // Width, style and colour in this order; without a border the attribute is not there and the
    // string stays empty.
    QCOMPARE(topBorder, bordered ? QStringLiteral("1.5pt double #ff0000") : QString());

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    const BxPageSetup &back = read->section(0)->pageSetup;
    QCOMPARE(back.pageNumberFormat, numberFormat);
    QCOMPARE(back.pageBorderTop.style, bordered ? BorderDouble : BorderNone);
    QCOMPARE(back.pageBorderLeft.style, bordered ? BorderDashed : BorderNone);
    // The bottom was given no border, so in the bordered row it must not take over one from the
    // other sides.
    QCOMPARE(back.pageBorderBottom.style, BorderNone);
    if (bordered) {
        QCOMPARE(back.pageBorderTop.width, 1.5);
        QCOMPARE(back.pageBorderTop.color, QColor(QStringLiteral("#ff0000")));
        QCOMPARE(back.pageBorderLeft.color, QColor(QStringLiteral("#0000ff")));
        QCOMPARE(back.pageBorderGapTop, 12.0);
        QCOMPARE(back.pageBorderGapLeft, 4.0);
        // Whether the gap counts from the paper or from the text has to be kept as well.
        QVERIFY(back.pageBorderFromPaper);
    }
}

// A save that runs out of room says so and leaves the old file byte for byte,
// whether the parts are larger than the limit but pack small, or the file
// itself is.
void TestOdtWriter::failedSaveKeepsOldFile_data()
{
    BxWriteLimit::addFailedSaveRows();
}

void TestOdtWriter::failedSaveKeepsOldFile()
{
    BX_VERIFY_FAILED_SAVE_OF_ROW(BxOdtWriter, "odt");
}


// One code unit that XML cannot hold is left out instead of failing the save.
void TestOdtWriter::textXmlForbidsIsLeftOut_data()
{
    // The characters are ones that XML 1.0 does not allow in a document, not even as references,
    // so a reader would reject the part that held one.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("U+0001") << QStringLiteral("a\u0001b") << QStringLiteral("ab");
    QTest::newRow("U+000B") << QStringLiteral("a\u000Bb") << QStringLiteral("ab");
    QTest::newRow("U+FFFF") << QStringLiteral("a\uFFFFb") << QStringLiteral("ab");
    // The half of a pair is put in as a single QChar between two pieces of text, which makes a
    // string that is not valid UTF-16.
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"))
                                    << QStringLiteral("ab");
    // The opposite case: U+1F600 also takes two code units, but together they make a character
    // that XML allows, so both have to stay.
    QTest::newRow("pair kept") << QStringLiteral("a\U0001F600b") << QStringLiteral("a\U0001F600b");
}

void TestOdtWriter::textXmlForbidsIsLeftOut()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    BxDocument document;
    BxDocumentMetadata metadata;
    // The same text is used as the title, so that the metadata goes through the same rule as the
    // body.
    metadata.title = text;
    document.setMetadata(metadata);
    document.addSection()->addBlock(paragraph({run(text)}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.odt"));
    BxOdtWriter writer;
    QVERIFY2(writer.write(document, path), qPrintable(writer.lastError()));
    brixo::Odt::BxOdtParser parser;
    const auto back = parser.open(path);
    QVERIFY(back.has_value());
    QCOMPARE(back->section(0)->blockAt(0)->type(), BxBlockType::Paragraph);
    QCOMPARE(static_cast<const BxParagraph *>(back->section(0)->blockAt(0))->plainText(), expected);
}

void TestOdtWriter::lineBreaksAreLineBreaks_data()
{
    // Both characters have to give the same element: the newline, and U+2028, Unicode's line
    // separator.
    QTest::addColumn<QString>("text");
    QTest::newRow("new line") << QStringLiteral("one\ntwo");
    // As the DOCX and HWPX readers give a line break.
    QTest::newRow("line separator") << QStringLiteral("one\u2028two");
}

// A line break inside a paragraph is the format's own element (ODF 1.3 part
// 3, 6.1.5), which other programs break the line at.
void TestOdtWriter::lineBreaksAreLineBreaks()
{
    QFETCH(QString, text);
    BxDocument document;
    document.addSection()->addBlock(paragraph({run(text)}));
    QTemporaryDir dir;
    BxOdtWriter writer;
    QVERIFY2(writer.writeToDir(document, dir.path()), qPrintable(writer.lastError()));
    const QString content = QString::fromUtf8(partOf(dir.path(), QStringLiteral("content.xml")));
    // The words on both sides are part of the pattern, so the break has to stand directly between
    // them.
    QVERIFY2(content.contains(QStringLiteral("one<text:line-break/>two")), qPrintable(content));
    // The separator itself must be gone from the file; left beside the element it could count as a
    // second break.
    QVERIFY(!content.contains(QChar::LineSeparator));
}

// A custom bullet outside the Basic Multilingual Plane is written whole, not
// as the first half of its surrogate pair.
void TestOdtWriter::customBulletKeepsWholeCharacter()
{
    BxParaFormat format;
    format.bulletType = 5;
    // U+1F600 is one character and two QChars. Code that took just the first QChar of the bullet
    // would write half a pair.
    format.bulletCustomChar = QStringLiteral("\U0001F600");
    BxDocument document;
    document.addSection()->addBlock(paragraph({run(QStringLiteral("item"))}, format));
    QTemporaryDir dir;
    BxOdtWriter writer;
    QVERIFY2(writer.writeToDir(document, dir.path()), qPrintable(writer.lastError()));
    // The two parts are searched as one text, so the test does not depend on which of them holds
    // the list style.
    const QString content = QString::fromUtf8(partOf(dir.path(), QStringLiteral("content.xml")))
                            + QString::fromUtf8(partOf(dir.path(), QStringLiteral("styles.xml")));
    QVERIFY2(content.contains(QStringLiteral("text:bullet-char=\"\U0001F600\"")), qPrintable(content));
}


// Mode 1 drops the letter into the text, mode 2 puts it in the margin; the number of lines varies
// from one to three.
void TestOdtWriter::dropCapsNameOneCharacter_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("mode");
    QTest::newRow("three lines") << 3 << 1;
    QTest::newRow("one line") << 1 << 1;
    QTest::newRow("in the margin") << 2 << 2;
}

// A drop cap drops one character (style:length "1"), also over a single line.
void TestOdtWriter::dropCapsNameOneCharacter()
{
    // Writes a paragraph with a drop cap and checks the attributes of the one element that
    // describes it.
    QFETCH(int, lines);
    QFETCH(int, mode);
    BxParaFormat format;
    format.dropCap = mode;
    format.dropCapLines = lines;
    BxDocument document;
    document.addSection()->addBlock(paragraph({run(QStringLiteral("Drop"))}, format));
    QTemporaryDir dir;
    BxOdtWriter writer;
    QVERIFY2(writer.writeToDir(document, dir.path()), qPrintable(writer.lastError()));
    QXmlStreamReader reader(partOf(dir.path(), QStringLiteral("content.xml")));
    int found = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"drop-cap")
            continue;
        ++found;
        const QXmlStreamAttributes a = reader.attributes();
        QCOMPARE(a.value(QStringLiteral("style:lines")).toString(), QString::number(lines));
        QCOMPARE(a.value(QStringLiteral("style:length")).toString(), QStringLiteral("1"));
        // The mode for the margin goes into an attribute of ours, and it is written for that mode
        // alone.
        QCOMPARE(a.hasAttribute(QStringLiteral("bx:drop-cap-mode")), mode == 2);
    }
    // Without this count the test would pass on a file with no drop cap at all, since the checks
    // above stand inside the loop.
    QCOMPARE(found, 1);
}

// Tracked changes in ODF's own form (text:tracked-changes): a region per
// change with its author and time, marks in the text, a deletion's text in
// its region only; each reads back as it was.
void TestOdtWriter::trackedChangesAreChangedRegions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("bodyText");
    QTest::addColumn<bool>("timed");
    // The changed words have a space on each side: "kept " + " changed " + "tail" gives two spaces
    // in a row before the word. The body has to show both, the second of them as ODF's own element
    // for a space.
    QTest::newRow("insertion") << 1 << QStringLiteral("insertion") << QStringLiteral("kept  changed tail") << true;
    // The deleted words are not in the body, so just "kept " and "tail" remain there.
    QTest::newRow("deletion") << 2 << QStringLiteral("deletion") << QStringLiteral("kept tail") << true;
    QTest::newRow("format change") << 3 << QStringLiteral("format-change") << QStringLiteral("kept  changed tail")
                                   << true;
    // ODF requires a time; LibreOffice leaves out a change without one.
    QTest::newRow("insertion at an unknown time")
        << 1 << QStringLiteral("insertion") << QStringLiteral("kept  changed tail") << false;
}

void TestOdtWriter::trackedChangesAreChangedRegions()
{
    // Checks the written form first, in one pass over content.xml that sorts regions from body,
    // and then the document read back.
    QFETCH(int, type);
    QFETCH(QString, kind);
    QFETCH(QString, bodyText);
    QFETCH(bool, timed);

    BxCharFormat bold;
    bold.bold = true;
    BxCharFormat italic;
    italic.italic = true;
    // Bold on the changed run checks that its format is kept too, for a deletion even though the
    // words stand in the region.
    BxRun changed = run(QStringLiteral(" changed "), bold);
    changed.extras.ref().changeType = type;
    changed.extras.ref().changeAuthor = QStringLiteral("김민지");
    if (timed)
        changed.extras.ref().changeDate = QDateTime(QDate(2024, 5, 6), QTime(7, 8), Qt::UTC);
    // A change of format needs to know what the words looked like before; italic is that earlier
    // look, bold the present one.
    if (type == 3)
        changed.extras.ref().previousCharFormat = italic;
    BxDocument document;
    document.addSection()->addBlock(paragraph({run(QStringLiteral("kept ")), changed, run(QStringLiteral("tail"))}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tracked.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    QXmlStreamReader xml(parts.value(QStringLiteral("content.xml")));
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    QStringList regions;
    QStringList marks;
    QString creator;
    QString date;
    QString body;
    // Counts the open paragraphs of the body, so that text between elements elsewhere in the file
    // is not taken for words.
    int inBodyParagraph = 0;
    bool inRegions = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // The order of the branches matters. Inside the regions the ids and kinds are noted, while
        // a deletion's own paragraph, span and space elements are passed over; the branches for
        // the body come after and are closed to the regions.
        if (xml.isStartElement() && xml.namespaceUri() == text && xml.name() == u"tracked-changes")
            inRegions = true;
        else if (xml.isEndElement() && xml.namespaceUri() == text && xml.name() == u"tracked-changes")
            inRegions = false;
        else if (inRegions && xml.isStartElement() && xml.name() == u"changed-region")
            regions << xml.attributes().value(text, QStringLiteral("id")).toString();
        else if (inRegions && xml.isStartElement() && xml.namespaceUri() == text && xml.name() != u"p"
                 && xml.name() != u"span" && xml.name() != u"s" && xml.name() != u"changed-region")
            regions << xml.name().toString();
        else if (inRegions && xml.isStartElement() && xml.name() == u"creator")
            creator = xml.readElementText();
        else if (inRegions && xml.isStartElement() && xml.name() == u"date")
            date = xml.readElementText();
        else if (!inRegions && xml.isStartElement() && xml.name() == u"p")
            ++inBodyParagraph;
        else if (!inRegions && xml.isEndElement() && xml.name() == u"p")
            --inBodyParagraph;
        else if (inBodyParagraph > 0 && xml.isStartElement() && xml.name().startsWith(u"change"))
            marks << xml.name().toString() + QLatin1Char(':')
                         + xml.attributes().value(text, QStringLiteral("change-id")).toString();
        else if (inBodyParagraph > 0 && xml.isStartElement() && xml.name() == u"s")
            body += QLatin1Char(' ');
        else if (inBodyParagraph > 0 && xml.isCharacters())
            body += xml.text();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // One region, listed as its id followed by the name of the element in it that says what kind
    // of change it is.
    QCOMPARE(regions, (QStringList{QStringLiteral("ct1"), kind}));
    QCOMPARE(creator, QStringLiteral("김민지"));
    // Without a time the writer puts in the first day of 1970, and the parser has to take that
    // back as "no time".
    QCOMPARE(date, timed ? QStringLiteral("2024-05-06T07:08:00Z") : QStringLiteral("1970-01-01"));
    // A deletion leaves a single point in the text, since its words are elsewhere. The other kinds
    // enclose their words between a start and an end mark with the same id.
    const QStringList expectedMarks = type == 2 ? QStringList{QStringLiteral("change:ct1")}
                                                : QStringList{QStringLiteral("change-start:ct1"),
                                                              QStringLiteral("change-end:ct1")};
    QCOMPARE(marks, expectedMarks);
    QCOMPARE(body, bodyText);

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    const auto *back = static_cast<const BxParagraph *>(read->section(0)->blockAt(0));
    // Three runs, also for a deletion: its words come back from the region into their place
    // between the other two.
    QCOMPARE(back->runs.size(), 3);
    const BxRun &mark = back->runs.at(1);
    QCOMPARE(mark.text, QStringLiteral(" changed "));
    QCOMPARE(mark.extras->changeType, type);
    QCOMPARE(mark.extras->changeAuthor, QStringLiteral("김민지"));
    // In the row without a time both sides are dates that were never set, which compare as equal.
    QCOMPARE(mark.extras->changeDate, changed.extras->changeDate);
    QVERIFY(mark.charFormat->bold);
    // The earlier format belongs to a change of format; an insertion or a deletion must not gain
    // one.
    QCOMPARE(bool(mark.extras->previousCharFormat), type == 3);
    if (type == 3)
        QCOMPARE(*mark.extras->previousCharFormat, italic);
    QCOMPARE(back->runs.at(0).extras->changeType, 0);
    QCOMPARE(back->runs.at(2).extras->changeType, 0);
}

// The watermark picture is the picture behind every page: the page
// layout's style:background-image, a file of the package.
void TestOdtWriter::watermarkPictureIsThePageBackground()
{
    const QByteArray png = pngBytes(Qt::green, QSize(5, 3));
    BxDocument document;
    BxSection *section = document.addSection();
    section->addBlock(paragraph({run(QStringLiteral("body"))}));
    // The field is named as a path but holds the picture itself, as a data URL with its type and
    // its bytes.
    section->pageSetup.watermarkImagePath = watermarkDataUrl(png, QStringLiteral("image/png"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("watermark.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    QXmlStreamReader xml(parts.value(QStringLiteral("styles.xml")));
    QString href;
    // The background has to stand inside the page layout's properties, so one found elsewhere in
    // the part is not taken.
    bool inLayout = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"page-layout-properties")
            inLayout = true;
        else if (xml.isEndElement() && xml.name() == u"page-layout-properties")
            inLayout = false;
        else if (inLayout && xml.isStartElement() && xml.name() == u"background-image")
            href = xml.attributes().value(QStringLiteral("http://www.w3.org/1999/xlink"), QStringLiteral("href")).toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(!href.isEmpty());
    // The link is the name of the package's entry as it stands, so it can be looked up in the list
    // of parts directly.
    QCOMPARE(parts.value(href), png);
    QVERIFY(parts.value(QStringLiteral("META-INF/manifest.xml")).contains(href.toUtf8()));

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    // The picture comes back as a data URL again. Equal strings mean that the type and the bytes
    // are the same.
    QCOMPARE(read->section(0)->pageSetup.watermarkImagePath, section->pageSetup.watermarkImagePath);
}

// ODF puts a page's columns inside its page layout's properties
// (style:columns is a child of style:page-layout-properties, its count and
// gap in the XSL-FO namespace), with or without a background picture beside
// them.
void TestOdtWriter::pageColumnsAreLayoutProperties_data()
{
    // With a watermark the layout's properties hold two children, and the columns have to be found
    // there all the same.
    QTest::addColumn<bool>("watermark");
    QTest::newRow("columns") << false;
    QTest::newRow("columns and a watermark picture") << true;
}

void TestOdtWriter::pageColumnsAreLayoutProperties()
{
    QFETCH(bool, watermark);
    BxDocument document;
    BxSection *section = document.addSection();
    section->addBlock(paragraph({run(QStringLiteral("body"))}));
    section->pageSetup.columns = 2;
    section->pageSetup.columnSpacing = 18;
    if (watermark)
        section->pageSetup.watermarkImagePath =
            watermarkDataUrl(pngBytes(Qt::green, QSize(5, 3)), QStringLiteral("image/png"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("columns.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    QXmlStreamReader xml(parts.value(QStringLiteral("styles.xml")));
    // The names of the open elements. When the columns are met, the last name is their parent,
    // because an element is added after it was looked at.
    QStringList open;
    QString parentOfColumns;
    QString count;
    QString gap;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"columns") {
                parentOfColumns = open.isEmpty() ? QString() : open.constLast();
                const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
                count = xml.attributes().value(fo, QStringLiteral("column-count")).toString();
                gap = xml.attributes().value(fo, QStringLiteral("column-gap")).toString();
            }
            open << xml.name().toString();
        } else if (xml.isEndElement()) {
            open.removeLast();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(parentOfColumns, QStringLiteral("page-layout-properties"));
    QCOMPARE(count, QStringLiteral("2"));
    // The gap is written with two decimals, so the model's 18 reads "18.00pt".
    QCOMPARE(gap, QStringLiteral("18.00pt"));

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    QCOMPARE(read->section(0)->pageSetup.columns, 2);
    QCOMPARE(read->section(0)->pageSetup.columnSpacing, 18.0);
}

// A package read from an ODT file and edited keeps what the model holds no
// record of: the settings, the thumbnail, the metadata graph and the
// configuration folder, listed in the manifest with their media types, and
// every common style of the source with its name and display name.
void TestOdtWriter::sourcePartsAndStylesAreKept()
{
    // Builds a small package by hand, reads it, adds a paragraph and saves it under another name.
    // The parts and styles are then looked for in the saved file.
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("source"));
    // Writes one part below the source folder and makes the folders on its way, since several
    // parts have names with a slash.
    const auto put = [&folder](const QString &name, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(folder + u'/' + name).absolutePath());
        QFile file(folder + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The namespaces are shared by the roots of the three office parts written below.
    const QByteArray office = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                              "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                              "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";
    put(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    put(QStringLiteral("content.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + office
            + " office:version=\"1.3\"><office:body><office:text>"
              "<text:p text:style-name=\"Text_20_body\">first</text:p></office:text></office:body>"
              "</office:document-content>");
    // The styles show three cases: a base style with just a name, a style whose name has an
    // encoded space and a display name, and a text style that the text does not use.
    put(QStringLiteral("styles.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles " + office
            + " office:version=\"1.3\"><office:styles>"
              "<style:style style:name=\"Standard\" style:family=\"paragraph\" style:class=\"text\"/>"
              "<style:style style:name=\"Text_20_body\" style:display-name=\"Text body\" "
              "style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
              "<style:paragraph-properties fo:margin-bottom=\"0.247cm\"/></style:style>"
              "<style:style style:name=\"Source_20_Text\" style:display-name=\"Source Text\" "
              "style:family=\"text\"><style:text-properties style:font-name=\"Liberation Mono\"/>"
              "</style:style></office:styles></office:document-styles>");
    put(QStringLiteral("settings.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-settings " + office
            + " office:version=\"1.3\"><office:settings/></office:document-settings>");
    put(QStringLiteral("manifest.rdf"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>");
    // These 14 bytes are no real picture, so they can survive only if the part is copied as it is.
    // The length is given, which makes the array independent of how the bytes end.
    put(QStringLiteral("Thumbnails/thumbnail.png"), QByteArray("\x89PNG thumbnail", 14));
    // An empty file in a folder. The manifest below names the folder and not this file, so the
    // file has to be kept without an entry of its own.
    put(QStringLiteral("Configurations2/accelerator/current.xml"), QByteArray());
    put(QStringLiteral("META-INF/manifest.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
        "<manifest:file-entry manifest:full-path=\"Configurations2/\" manifest:media-type=\"application/vnd.sun.xml.ui.configuration\"/>"
        "<manifest:file-entry manifest:full-path=\"manifest.rdf\" manifest:media-type=\"application/rdf+xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"Thumbnails/thumbnail.png\" manifest:media-type=\"image/png\"/>"
        "</manifest:manifest>");
    const QString source = temp.filePath(QStringLiteral("source.odt"));
    QVERIFY(createZip(folder, source));

    brixo::Odt::BxOdtParser parser;
    std::optional<BxDocument> doc = parser.open(source);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    // One added paragraph is the edit. The test then sets the modified flag itself, as
    // typeAndSave() does, so that the save is one of a changed document.
    doc->section(0)->addBlock(paragraph({run(QStringLiteral("typed"))}));
    doc->setModified(true);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    brixo::Odt::BxOdtWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));

    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    QCOMPARE(parts.value(QStringLiteral("Thumbnails/thumbnail.png")), QByteArray("\x89PNG thumbnail", 14));
    for (const char *name : {"settings.xml", "manifest.rdf", "Configurations2/accelerator/current.xml"})
        QVERIFY2(parts.contains(QLatin1String(name)), name);
    const QByteArray manifest = parts.value(QStringLiteral("META-INF/manifest.xml"));
    // The strings hold the name and the type together, so an entry that kept its name and lost its
    // type would fail.
    for (const char *entry : {"\"Thumbnails/thumbnail.png\" manifest:media-type=\"image/png\"",
                              "\"manifest.rdf\" manifest:media-type=\"application/rdf+xml\"",
                              "\"Configurations2/\" manifest:media-type=\"application/vnd.sun.xml.ui.configuration\"",
                              "\"settings.xml\" manifest:media-type=\"text/xml\""})
        QVERIFY2(manifest.contains(entry), entry);
    // The source's settings and any that the writer makes share this name, and the manifest may
    // list it once.
    QVERIFY2(manifest.count("\"settings.xml\"") == 1, manifest.constData());

    // The styles keep their names, display names and families.
    QSet<QString> styles;
    // Collects "family|name|display name" for the styles. A style without a display name ends with
    // the second stroke, as "paragraph|Standard|" does.
    QXmlStreamReader xml(parts.value(QStringLiteral("styles.xml")));
    const QString ns = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"style")
            styles.insert(xml.attributes().value(ns, QStringLiteral("family")).toString() + u'|'
                          + xml.attributes().value(ns, QStringLiteral("name")).toString() + u'|'
                          + xml.attributes().value(ns, QStringLiteral("display-name")).toString());
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    for (const char *style : {"paragraph|Standard|", "paragraph|Text_20_body|Text body", "text|Source_20_Text|Source Text"})
        QVERIFY2(styles.contains(QLatin1String(style)), style);
    // The margin is still in the source's centimetres. Had the style been written anew from the
    // model, the length could have come out in another unit or with other decimals.
    QVERIFY(parts.value(QStringLiteral("styles.xml")).contains("fo:margin-bottom=\"0.247cm\""));

    // And the package opens again with the typed words.
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY2(back, qPrintable(parser.lastError()));
    QCOMPARE(back->section(0)->blockCount(), 2);
}

namespace {

// A package as LibreOffice writes one, with what the model holds no record
// of: font declarations, default styles of other families, a heading style
// of its own, caption sequences, a footer with the page number, a master
// page for endnotes and the metadata of its editing.
QHash<QString, QByteArray> libreOfficePackage()
{
    // One block of font declarations that goes into both styles.xml and content.xml, since an
    // edited save has to keep each of the two.
    const QString fonts = QStringLiteral(
        "<office:font-face-decls>"
        "<style:font-face style:name=\"Liberation Serif\" svg:font-family=\"&apos;Liberation Serif&apos;\" "
        "style:font-family-generic=\"roman\" style:font-pitch=\"variable\"/>"
        "<style:font-face style:name=\"Noto Sans CJK KR\" svg:font-family=\"&apos;Noto Sans CJK KR&apos;\" "
        "style:font-family-generic=\"system\" style:font-pitch=\"variable\"/>"
        "</office:font-face-decls>");
    // The tests below build their own sources from this package by replacing pieces of its text,
    // such as "first words</text:p>", "</office:styles>" and "<office:automatic-styles>". A
    // replacement that finds nothing changes nothing, so these pieces have to stay spelled as they
    // are.
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"),
                 OdtTest::manifest({{QStringLiteral("meta.xml"), QStringLiteral("text/xml")}}));
    // The metadata names an author, dates, editing time, a generator and a field of the user's:
    // things that the tests look for again after a save.
    parts.insert(QStringLiteral("meta.xml"),
                 (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-meta")
                  + OdtTest::namespaces()
                  + QStringLiteral(" office:version=\"1.3\"><office:meta>"
                                   "<meta:initial-creator>Kim Minji</meta:initial-creator>"
                                   "<meta:creation-date>2024-03-01T17:26:12.310000000</meta:creation-date>"
                                   "<dc:date>2024-03-02T09:51:22.427000000</dc:date>"
                                   "<meta:editing-duration>PT10M10S</meta:editing-duration>"
                                   "<meta:editing-cycles>3</meta:editing-cycles>"
                                   "<meta:generator>LibreOffice/7.6.4.1$Linux_X86_64</meta:generator>"
                                   "<meta:user-defined meta:name=\"Reviewer\" meta:value-type=\"string\">Lee</meta:user-defined>"
                                   "<meta:document-statistic meta:paragraph-count=\"2\" meta:word-count=\"3\"/>"
                                   "</office:meta></office:document-meta>"))
                     .toUtf8());
    // Two page layouts and two master pages: Mpm1 with the footer for the standard page, Mpm2 with
    // a top margin for the endnotes. pageIsTheStandardMasterPagesLayout depends on the endnotes'
    // layout coming last.
    parts.insert(QStringLiteral("styles.xml"),
                 OdtTest::styles(
                     fonts
                     + QStringLiteral(
                         "<office:styles>"
                         "<style:default-style style:family=\"graphic\"><style:graphic-properties "
                         "svg:stroke-color=\"#3465a4\" draw:fill-color=\"#729fcf\"/></style:default-style>"
                         "<style:default-style style:family=\"paragraph\"><style:paragraph-properties "
                         "style:line-break=\"strict\" fo:hyphenation-ladder-count=\"no-limit\" "
                         "style:tab-stop-distance=\"1.251cm\"/><style:text-properties "
                         "style:font-name=\"Liberation Serif\" fo:font-size=\"12pt\" fo:language=\"ko\" "
                         "fo:country=\"KR\" style:font-size-asian=\"10.5pt\"/></style:default-style>"
                         "<style:default-style style:family=\"table\"><style:table-properties "
                         "table:border-model=\"collapsing\"/></style:default-style>"
                         "<style:style style:name=\"Standard\" style:family=\"paragraph\" style:class=\"text\"/>"
                         "<style:style style:name=\"Heading\" style:family=\"paragraph\" "
                         "style:parent-style-name=\"Standard\" style:class=\"text\"><style:text-properties "
                         "style:font-name=\"Liberation Serif\" fo:font-size=\"14pt\"/></style:style>"
                         "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" "
                         "style:family=\"paragraph\" style:parent-style-name=\"Heading\" "
                         "style:default-outline-level=\"1\" style:class=\"text\"><style:text-properties "
                         "fo:font-size=\"130%\" fo:font-weight=\"bold\"/></style:style>"
                         "</office:styles>"
                         "<office:automatic-styles>"
                         "<style:style style:name=\"MP1\" style:family=\"paragraph\" "
                         "style:parent-style-name=\"Footer\"><style:paragraph-properties fo:text-align=\"center\"/>"
                         "</style:style>"
                         "<style:page-layout style:name=\"Mpm1\"><style:page-layout-properties "
                         "fo:page-width=\"21.001cm\" fo:page-height=\"29.7cm\"/><style:footer-style/>"
                         "</style:page-layout>"
                         "<style:page-layout style:name=\"Mpm2\"><style:page-layout-properties "
                         "fo:page-width=\"21.001cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\"/>"
                         "</style:page-layout>"
                         "</office:automatic-styles>"
                         "<office:master-styles>"
                         "<style:master-page style:name=\"Standard\" style:page-layout-name=\"Mpm1\">"
                         "<style:footer><text:p text:style-name=\"MP1\"><text:page-number "
                         "text:select-page=\"current\">1</text:page-number></text:p></style:footer>"
                         "</style:master-page>"
                         "<style:master-page style:name=\"Endnote\" style:page-layout-name=\"Mpm2\"/>"
                         "</office:master-styles>")));
    // The text is a heading and then "first words". Tests that type into block 1 mean that second
    // paragraph; the declarations before the heading make no block.
    parts.insert(QStringLiteral("content.xml"),
                 OdtTest::content(QStringLiteral("<text:sequence-decls>"
                                                 "<text:sequence-decl text:display-outline-level=\"0\" "
                                                 "text:name=\"Illustration\"/>"
                                                 "<text:sequence-decl text:display-outline-level=\"0\" "
                                                 "text:name=\"Table\"/></text:sequence-decls>"
                                                 "<text:h text:style-name=\"Heading_20_1\" "
                                                 "text:outline-level=\"1\">Title</text:h>"
                                                 "<text:p text:style-name=\"Standard\">first words</text:p>"))
                     .replace("<office:automatic-styles>",
                              "<office:scripts/>" + fonts.toUtf8() + "<office:automatic-styles>"));
    return parts;
}

// The canonical forms of the elements `name` in `ns` of an XML part that
// carry `attribute` = `value` (any, without an attribute).
QStringList canonicalElements(const QByteArray &part, const QString &ns, const QString &name,
                              const QString &attribute, const QString &value)
{
    QStringList found;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        // Compares the namespace and the local name, so a save that binds other prefixes gives the
        // same elements.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != ns
            || reader.name() != name)
            continue;
        bool matches = attribute.isEmpty();
        // The attribute is matched by its local name in any namespace. Without an attribute name,
        // matches is already true and all elements of that name are taken.
        for (const QXmlStreamAttribute &a : reader.attributes())
            matches = matches || (a.name() == attribute && a.value() == value);
        // The canonical form covers the element with all it contains, so two strings are equal
        // when the whole subtrees say the same.
        if (matches)
            found << BxCanonicalXml::canonicalElement(reader);
    }
    return found;
}

// The package made of `parts`, zipped to `path` and read back; empty (with
// the reader's complaint printed) when either fails.
std::optional<BxDocument> readParts(const QHash<QString, QByteArray> &parts, const QString &path)
{
    // Both failures end in an empty result with a message in the log; the tests check the result
    // right after the call.
    if (!zipParts(parts, path)) {
        qWarning("cannot zip %s", qPrintable(path));
        return std::nullopt;
    }
    brixo::Odt::BxOdtParser parser;
    std::optional<BxDocument> doc = parser.open(path);
    if (!doc)
        qWarning("%s", qPrintable(parser.lastError()));
    return doc;
}

// Types "typed " at the start of paragraph `block`, saves the document to
// `path` and returns the saved package's parts; empty when any step fails.
QHash<QString, QByteArray> typeAndSave(BxDocument &doc, int block, const QString &path)
{
    // The document is changed in place. A test that compares with it after the save therefore
    // compares with the text including the typed words.
    auto *paragraph = static_cast<BxParagraph *>(doc.section(0)->blockAt(block));
    // Stops with a message when the index does not lead to a paragraph that has text, because the
    // typed words need a first run to go into.
    if (!paragraph || paragraph->type() != BxBlockType::Paragraph || paragraph->runs.isEmpty()) {
        qWarning("block %d is no paragraph with text", block);
        return {};
    }
    // The words go in front of the first run's text and so take that run's format, as typing at
    // the start of the paragraph would.
    paragraph->runs.first().text.prepend(QStringLiteral("typed "));
    doc.setModified(true);
    BxOdtWriter writer;
    QHash<QString, QByteArray> parts;
    // The saved package is read back as parts at once; an empty result stands for a failure in the
    // writing or in the unpacking.
    if (!writer.write(doc, path) || !extractZipToMemory(path, &parts)) {
        qWarning("%s", qPrintable(writer.lastError()));
        return {};
    }
    return parts;
}

} // namespace

// A row names one element of libreOfficePackage(): its part, its namespace, its local name and,
// where several elements share the name, an attribute that picks one.
void TestOdtWriter::editedSaveKeepsWhatTheSourceHeld_data()
{
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString meta = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("ns");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");
    // Empty attribute columns mean that the name alone picks the element.
    QTest::newRow("styles font declarations") << "styles.xml" << office << "font-face-decls" << "" << "";
    QTest::newRow("content font declarations") << "content.xml" << office << "font-face-decls" << "" << "";
    QTest::newRow("graphic default style") << "styles.xml" << style << "default-style" << "family" << "graphic";
    QTest::newRow("table default style") << "styles.xml" << style << "default-style" << "family" << "table";
    QTest::newRow("heading style") << "styles.xml" << style << "style" << "name" << "Heading_20_1";
    QTest::newRow("sequence declarations") << "content.xml" << text << "sequence-decls" << "" << "";
    QTest::newRow("scripts") << "content.xml" << office << "scripts" << "" << "";
    QTest::newRow("page footer") << "styles.xml" << style << "footer" << "" << "";
    // This style is used by the footer and not by the text. It lies among the automatic styles of
    // styles.xml, which a save that writes styles for the body alone would lose.
    QTest::newRow("footer paragraph style") << "styles.xml" << style << "style" << "name" << "MP1";
    QTest::newRow("endnote master page") << "styles.xml" << style << "master-page" << "name" << "Endnote";
    QTest::newRow("endnote page layout") << "styles.xml" << style << "page-layout" << "name" << "Mpm2";
    QTest::newRow("first author") << "meta.xml" << meta << "initial-creator" << "" << "";
    QTest::newRow("creation date") << "meta.xml" << meta << "creation-date" << "" << "";
    QTest::newRow("editing time") << "meta.xml" << meta << "editing-duration" << "" << "";
    QTest::newRow("editing cycles") << "meta.xml" << meta << "editing-cycles" << "" << "";
    QTest::newRow("user-defined field") << "meta.xml" << meta << "user-defined" << "name" << "Reviewer";
}

// Typed into and saved, a document read from an ODT package keeps what the
// package held beside the text, as the package held it.
void TestOdtWriter::editedSaveKeepsWhatTheSourceHeld()
{
    // The same edit is made for all rows: words typed into the second paragraph. The row decides
    // which element of the source is then compared with its counterpart in the saved file.
    QFETCH(QString, part);
    QFETCH(QString, ns);
    QFETCH(QString, name);
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QTemporaryDir temp;
    const QHash<QString, QByteArray> source = libreOfficePackage();
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 1, saved);
    QVERIFY(!parts.isEmpty());

    const QStringList before = canonicalElements(source.value(part), ns, name, attribute, value);
    // The row must pick exactly one element of the source; with none, two empty lists would be
    // equal and the row would test nothing.
    QCOMPARE(before.size(), 1);
    QCOMPARE(canonicalElements(parts.value(part), ns, name, attribute, value), before);
    // The edit is there, and the package reads back.
    QVERIFY(parts.value(QStringLiteral("content.xml")).contains("typed first words"));
    brixo::Odt::BxOdtParser parser;
    QVERIFY2(parser.open(saved), qPrintable(parser.lastError()));
}

namespace {

// What an edited save is to keep of a package: the roots' attributes, the
// common styles, the manifest's entries in their order, and paragraphs
// free of attributes the file did not have.
enum class PackageView {
    StylesRoot,
    ContentRoot,
    CommonStyles,
    // The automatic styles and the master pages of styles.xml, taken together.
    PageStyles,
    PageText,
    Manifest,
    // The attributes of our own namespace on paragraphs. This is the one view that is expected to
    // be empty in a source from another program.
    ParagraphAttributes,
    // The metadata without what a save has to change: the value of the last date and the numbers
    // of the statistics.
    Metadata,
    UnusedAutomaticStyles
};

// Shows one side of a package as a list of strings. The test applies it to the source and to the
// saved file, so both go through the same steps. Lists whose order does not count are sorted; the
// manifest's entries, the page text and the metadata keep the file's order.
QStringList packageView(const QHash<QString, QByteArray> &parts, PackageView view)
{
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    QStringList found;
    // Reads a part's first element and notes its attributes with their namespaces. Namespace
    // declarations are not among them, as QXmlStreamReader reports those separately, so an added
    // prefix is no difference.
    const auto rootAttributes = [&found](const QByteArray &part) {
        QXmlStreamReader reader(part);
        while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        }
        for (const QXmlStreamAttribute &a : reader.attributes())
            found << QStringLiteral("%1|%2=%3").arg(a.namespaceUri(), a.name(), a.value());
        found.sort();
    };
    switch (view) {
    case PackageView::StylesRoot:
        rootAttributes(parts.value(QStringLiteral("styles.xml")));
        break;
    case PackageView::ContentRoot:
        rootAttributes(parts.value(QStringLiteral("content.xml")));
        break;
    case PackageView::CommonStyles: {
        QXmlStreamReader reader(parts.value(QStringLiteral("styles.xml")));
        // Turns true at office:styles and stays so until its end tag, at which the loop is left.
        bool inside = false;
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.namespaceUri() == office && reader.name() == u"styles")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            // Tested before the flag is updated, so that office:styles itself is not collected but
            // its children are. Nothing below a child is listed by itself, because its canonical
            // form already holds it.
            if (inside)
                found << BxCanonicalXml::canonicalElement(reader);
            inside = inside || (reader.namespaceUri() == office && reader.name() == u"styles");
        }
        found.sort();
        break;
    }
    case PackageView::PageStyles: {
        // The automatic styles and master pages of styles.xml, each canonical.
        QXmlStreamReader reader(parts.value(QStringLiteral("styles.xml")));
        int depth = 0; // inside office:automatic-styles or office:master-styles: 1
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            // This works because canonicalElement() has read a child to its end: the next end tag
            // seen at depth 1 can only be that of the container.
            if (token == QXmlStreamReader::EndElement && depth == 1)
                depth = 0;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (depth == 1)
                found << BxCanonicalXml::canonicalElement(reader);
            else if (reader.namespaceUri() == office
                     && (reader.name() == u"automatic-styles" || reader.name() == u"master-styles"))
                depth = 1;
        }
        found.sort();
        break;
    }
    case PackageView::PageText: {
        // The text of the master pages' paragraphs, its spaces as they are.
        QXmlStreamReader reader(parts.value(QStringLiteral("styles.xml")));
        while (!reader.atEnd() && !reader.hasError()) {
            // The words are taken as they are, without trimming, since a space at the end of the
            // footer is just what this view has to show.
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.namespaceUri() == text
                && reader.name() == u"p")
                found << reader.readElementText(QXmlStreamReader::IncludeChildElements);
        }
        break;
    }
    case PackageView::Manifest:
        // The root's attributes come first, sorted, and then the entries in the order of the file;
        // the order of entries is part of what has to be kept.
        rootAttributes(parts.value(QStringLiteral("META-INF/manifest.xml")));
        found += canonicalElements(parts.value(QStringLiteral("META-INF/manifest.xml")),
                                   QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"),
                                   QStringLiteral("file-entry"), QString(), QString());
        break;
    case PackageView::Metadata: {
        // office:meta's children in their order, each canonical; the date of
        // the last save changes with the save.
        QXmlStreamReader reader(parts.value(QStringLiteral("meta.xml")));
        int depth = 0;
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && depth == 1)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (depth == 1) {
                // The date of the last save is noted by name alone: it has to be there and in its
                // place, whatever it says.
                if (reader.name() == u"date" && reader.namespaceUri() == u"http://purl.org/dc/elements/1.1/") {
                    found << QStringLiteral("dc:date");
                } else if (reader.name() == u"document-statistic") {
                    // The counts change with the text; which are given stays.
                    QStringList counts;
                    // Lists which counts are given and in what order; statisticsCountTheEditedText
                    // looks at the numbers.
                    for (const QXmlStreamAttribute &a : reader.attributes())
                        counts << a.name().toString();
                    found << QStringLiteral("statistics ") + counts.join(u' ');
                } else {
                    found << BxCanonicalXml::canonicalElement(reader);
                }
            } else if (reader.namespaceUri() == office && reader.name() == u"meta") {
                depth = 1;
            }
        }
        break;
    }
    case PackageView::UnusedAutomaticStyles: {
        // The automatic styles of content.xml that no attribute of the body
        // names, each canonical.
        const QByteArray content = parts.value(QStringLiteral("content.xml"));
        // Takes the values of all attributes in the body, not just of those that name styles. A
        // style counts as named if its name appears as any value, which errs on the side of
        // leaving it out of this view.
        QSet<QString> named;
        QXmlStreamReader body(content);
        bool inBody = false;
        while (!body.atEnd() && !body.hasError()) {
            if (body.readNext() != QXmlStreamReader::StartElement)
                continue;
            inBody = inBody || (body.namespaceUri() == office && body.name() == u"body");
            if (inBody) {
                for (const QXmlStreamAttribute &a : body.attributes())
                    named.insert(a.value().toString());
            }
        }
        // A second pass is needed because the styles stand before the body: in one pass it would
        // not yet be known which of them the text names.
        QXmlStreamReader reader(content);
        int depth = 0;
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && depth == 1)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (depth == 1) {
                // The name has to be read first, as canonicalElement() moves the reader on and its
                // attributes are then gone.
                const QString name = reader.attributes()
                                         .value(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0"),
                                                QStringLiteral("name"))
                                         .toString();
                const QString canonical = BxCanonicalXml::canonicalElement(reader);
                if (!named.contains(name))
                    found << canonical;
            } else if (reader.namespaceUri() == office && reader.name() == u"automatic-styles") {
                depth = 1;
            }
        }
        found.sort();
        break;
    }
    case PackageView::ParagraphAttributes: {
        QXmlStreamReader reader(parts.value(QStringLiteral("content.xml")));
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != text
                || (reader.name() != u"p" && reader.name() != u"h"))
                continue;
            // Notes the attributes in our own namespace, with their values, on paragraphs and
            // headings at any depth.
            for (const QXmlStreamAttribute &a : reader.attributes())
                if (a.namespaceUri() == brixo::Doc::extensionNamespaceUri)
                    found << QStringLiteral("%1=%2").arg(a.qualifiedName(), a.value());
        }
        break;
    }
    }
    return found;
}

} // namespace

// The enum goes through the table as an int and is turned back in the test, so it needs no
// registration with Qt's types.
void TestOdtWriter::editedSaveKeepsThePackageAsRead_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("styles.xml keeps its version") << int(PackageView::StylesRoot);
    QTest::newRow("content.xml keeps its version") << int(PackageView::ContentRoot);
    QTest::newRow("common styles as read, none added") << int(PackageView::CommonStyles);
    QTest::newRow("page layouts and master pages as read") << int(PackageView::PageStyles);
    QTest::newRow("footer text with its spaces") << int(PackageView::PageText);
    QTest::newRow("manifest with its version and its order") << int(PackageView::Manifest);
    QTest::newRow("paragraphs without our attributes") << int(PackageView::ParagraphAttributes);
    QTest::newRow("metadata in its order, generator and statistics kept") << int(PackageView::Metadata);
    QTest::newRow("automatic styles nothing names kept") << int(PackageView::UnusedAutomaticStyles);
}

// Typed into and saved, a package read from a file keeps its parts' roots,
// its common styles (no default style rewritten, no style added the text
// does not use) and its manifest as read; the paragraphs gain nothing.
void TestOdtWriter::editedSaveKeepsThePackageAsRead()
{
    // Brings the shared source closer to a file from LibreOffice, then makes the same edit for
    // each row and compares one view of the package before and after.
    QFETCH(int, view);
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    for (const QString &part : {QStringLiteral("styles.xml"), QStringLiteral("content.xml")}) {
        QByteArray &bytes = source[part];
        // The XML declaration also ends with a closing bracket, so the search for the end of the
        // root's tag starts at the root and not at the beginning of the part.
        const qsizetype root = bytes.indexOf("<office:document-");
        bytes.insert(bytes.indexOf('>', root), " office:version=\"1.3\"");
    }
    // The author after the dates, as OpenOffice writes it.
    source[QStringLiteral("meta.xml")].replace("</dc:date>", "</dc:date><dc:creator>Kim Minji</dc:creator>");
    // A span style and a list style that nothing names any more.
    source[QStringLiteral("content.xml")].replace(
        "<office:automatic-styles>",
        "<office:automatic-styles><style:style style:name=\"T7\" style:family=\"text\">"
        "<style:text-properties fo:font-weight=\"bold\"/></style:style><text:list-style style:name=\"L1\">"
        "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"-\"/></text:list-style>");
    // A space after the page number, as LibreOffice writes it.
    source[QStringLiteral("styles.xml")].replace("</text:page-number></text:p>", "</text:page-number> </text:p>");
    // LibreOffice lists the parts in an order of its own, its version on
    // the root and on the package's entry.
    source.insert(QStringLiteral("META-INF/manifest.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                  "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
                  "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" "
                  "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                  "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>"
                  "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
                  "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                  "</manifest:manifest>");
    // All changes to the source are made by now; the document and the list "before" both come from
    // the same set of parts.
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 1, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(!parts.isEmpty());
    QVERIFY(parts.value(QStringLiteral("content.xml")).contains("typed first words"));
    const QStringList before = packageView(source, PackageView(view));
    // An empty list on both sides would pass without showing anything, so the source has to have
    // something in the view. The paragraphs' view is left out, because there the source is meant
    // to be empty.
    if (PackageView(view) != PackageView::ParagraphAttributes)
        QVERIFY(!before.isEmpty());
    QCOMPARE(packageView(parts, PackageView(view)), before);
}

// The page is the layout the standard master page names, not whichever
// layout comes last (ODF 1.2 part 1, 16.5, 16.9): another master page's
// layout (the endnotes' here) changes nothing, and a margin the user changed
// comes back from an edited save.
void TestOdtWriter::pageIsTheStandardMasterPagesLayout()
{
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    QByteArray &styles = source[QStringLiteral("styles.xml")];
    // The text searched for includes the footer's style, which the standard layout alone has, so
    // the endnotes' layout keeps its 2 cm.
    styles.replace("fo:page-width=\"21.001cm\" fo:page-height=\"29.7cm\"/><style:footer-style/>",
                   "fo:page-width=\"21.001cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"1cm\"/>"
                   "<style:footer-style/>");
    // Shows that the replacement found its place. Otherwise the layout would have no margin of 1
    // cm, and the check below would fail for the wrong reason.
    QVERIFY(styles.contains("fo:margin-top=\"1cm\""));
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    // 1 cm, the standard page's; the endnotes' page has 2 cm.
    QVERIFY(qAbs(doc->section(0)->pageSetup.margins.top - 72.0 / 2.54) < 0.01);

    // A margin that neither layout has. After the save it has to stand in the standard page's
    // layout, since that is where the parser looks for it.
    doc->section(0)->pageSetup.margins.top = 100;
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    QVERIFY(!typeAndSave(*doc, 1, saved).isEmpty());
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY2(back, qPrintable(parser.lastError()));
    QCOMPARE(back->section(0)->pageSetup.margins.top, 100.0);
}

// ODF writes both kinds of notes with one element and tells them apart by their class. The
// citations differ as well, a number and a small roman one.
void TestOdtWriter::notesStayNotes_data()
{
    QTest::addColumn<QString>("noteClass");
    QTest::addColumn<QString>("citation");
    QTest::newRow("footnote") << "footnote" << "1";
    QTest::newRow("endnote") << "endnote" << "i";
}

// A note read from a file is written back as a note holding its
// paragraphs, not as a link and paragraphs at the end of the text.
void TestOdtWriter::notesStayNotes()
{
    QFETCH(QString, noteClass);
    QFETCH(QString, citation);
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    // The note stands in the middle of a paragraph and has two paragraphs of its own, so that a
    // writer keeping just one of them, or moving them behind the text, would be caught.
    source.insert(QStringLiteral("content.xml"),
                  OdtTest::content(QStringLiteral(
                      "<text:p text:style-name=\"Standard\">Some text<text:note text:id=\"ftn0\" "
                      "text:note-class=\"%1\"><text:note-citation>%2</text:note-citation><text:note-body>"
                      "<text:p text:style-name=\"Footnote\">Note text</text:p>"
                      "<text:p text:style-name=\"Footnote\">its second paragraph</text:p>"
                      "</text:note-body></text:note> with a note.</text:p>"
                      "<text:p text:style-name=\"Standard\">after</text:p>").arg(noteClass, citation)));
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 0, saved);
    QVERIFY(!parts.isEmpty());
    // Taken after typeAndSave(), which changed the document, so it holds the typed words that the
    // saved file has to give back.
    const QStringList typedText = OdtTest::documentText(*doc);

    // office:text holds the two paragraphs of the source, the first one the
    // note with its citation and both of its paragraphs.
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    QXmlStreamReader xml(parts.value(QStringLiteral("content.xml")));
    // The number of open elements, kept by hand. Whatever moves the reader past an end tag without
    // this loop seeing it has to take one off as well.
    int depth = 0;
    // Stays at -1 until office:text is met. Depth is at least 1 at any start tag, so no element
    // can pass for a top paragraph before that.
    int bodyDepth = -1;
    int topParagraphs = 0;
    QStringList notes;
    QString citationWritten;
    QStringList noteParagraphs;
    bool inBody = false;
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (xml.name() == u"note-body")
                inBody = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        // The element is called "text" in the office namespace; the other test keeps elements of
        // the text namespace out.
        if (xml.name() == u"text" && xml.namespaceUri() != text)
            bodyDepth = depth;
        else if (xml.namespaceUri() == text && xml.name() == u"p" && depth == bodyDepth + 1)
            ++topParagraphs;
        else if (xml.namespaceUri() == text && xml.name() == u"note")
            notes << xml.attributes().value(text, QStringLiteral("note-class")).toString();
        else if (xml.namespaceUri() == text && xml.name() == u"note-citation") {
            // readElementText() consumes the citation's end tag, so the depth is corrected by hand
            // right after it.
            citationWritten = xml.readElementText();
            --depth;
        } else if (xml.namespaceUri() == text && xml.name() == u"note-body")
            inBody = true;
        else if (inBody && xml.namespaceUri() == text && xml.name() == u"p") {
            // Reached for paragraphs inside the note, since those directly in the body were taken
            // by an earlier branch. The depth is corrected here for the same reason as above.
            noteParagraphs << xml.readElementText(QXmlStreamReader::IncludeChildElements);
            --depth;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Two paragraphs in the body, as in the source: the note's own did not become paragraphs of
    // the text.
    QCOMPARE(topParagraphs, 2);
    QCOMPARE(notes, QStringList{noteClass});
    QCOMPARE(citationWritten, citation);
    QCOMPARE(noteParagraphs, (QStringList{QStringLiteral("Note text"), QStringLiteral("its second paragraph")}));

    // Read again, the document is the one that was saved.
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY2(back, qPrintable(parser.lastError()));
    QCOMPARE(OdtTest::documentText(*back), typedText);
}

// A document with tabs gets the settings that keep its tab stops where
// they are; the source's other settings (its view, its printer, its other
// compatibility settings) stay as they were.
void TestOdtWriter::settingsKeepTheSourceWithTabs()
{
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    // The source's settings hold two groups: the view, of which the writer has nothing to say, and
    // the configuration, into which its own setting has to go among the others.
    const QByteArray settings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-settings "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" "
        "xmlns:ooo=\"http://openoffice.org/2004/office\" office:version=\"1.3\"><office:settings>"
        "<config:config-item-set config:name=\"ooo:view-settings\">"
        "<config:config-item config:name=\"ViewAreaTop\" config:type=\"long\">0</config:config-item>"
        "<config:config-item config:name=\"ViewAreaWidth\" config:type=\"long\">41932</config:config-item>"
        "</config:config-item-set>"
        "<config:config-item-set config:name=\"ooo:configuration-settings\">"
        "<config:config-item config:name=\"PrinterName\" config:type=\"string\">Office</config:config-item>"
        "<config:config-item config:name=\"TabsRelativeToIndent\" config:type=\"boolean\">true</config:config-item>"
        "<config:config-item config:name=\"AddParaTableSpacing\" config:type=\"boolean\">false</config:config-item>"
        "</config:config-item-set></office:settings></office:document-settings>";
    source.insert(QStringLiteral("settings.xml"), settings);
    // A tab stop 2cm from an indent of 1in.
    source.insert(QStringLiteral("content.xml"),
                  OdtTest::content(QStringLiteral("<text:p text:style-name=\"P1\">Name<text:tab/>Kim</text:p>"),
                                   QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\" "
                                                  "style:parent-style-name=\"Standard\"><style:paragraph-properties "
                                                  "fo:margin-left=\"1in\"><style:tab-stops><style:tab-stop "
                                                  "style:position=\"2cm\"/></style:tab-stops>"
                                                  "</style:paragraph-properties></style:style>")));
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 0, saved);
    QVERIFY(!parts.isEmpty());
    const QByteArray written = parts.value(QStringLiteral("settings.xml"));

    const QString config = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:config:1.0");
    // The canonical form of one setting, so that its name, its type and its value are compared
    // together.
    const auto item = [&](const QByteArray &part, const QString &name) {
        return canonicalElements(part, config, QStringLiteral("config-item"), QStringLiteral("name"), name);
    };
    // The view's settings are compared as one group, which covers their number and their order
    // too.
    QCOMPARE(canonicalElements(written, config, QStringLiteral("config-item-set"), QStringLiteral("name"),
                               QStringLiteral("ooo:view-settings")),
             canonicalElements(settings, config, QStringLiteral("config-item-set"), QStringLiteral("name"),
                               QStringLiteral("ooo:view-settings")));
    for (const char *name : {"PrinterName", "AddParaTableSpacing"})
        QCOMPARE(item(written, QLatin1String(name)), item(settings, QLatin1String(name)));
    // Tab stops still count from the indent: the setting keeps its value
    // and its place, the root its prefix, and the tab stop its 2cm.
    QCOMPARE(item(written, QStringLiteral("TabsRelativeToIndent")),
             item(settings, QStringLiteral("TabsRelativeToIndent")));
    QVERIFY2(written.contains("<office:document-settings"), written.constData());
    QStringList order;
    QXmlStreamReader reader(written);
    while (!reader.atEnd() && !reader.hasError()) {
        // The two view settings are left out here, having been compared with their group above.
        // What remains is the order in the configuration group.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"config-item"
            && reader.attributes().value(QStringLiteral("config:name")) != u"ViewAreaTop"
            && reader.attributes().value(QStringLiteral("config:name")) != u"ViewAreaWidth")
            order << reader.attributes().value(QStringLiteral("config:name")).toString();
    }
    // The three settings of the source keep their order. AddExternalLeading, which the source did
    // not have, is added behind them and not mixed in between.
    QCOMPARE(order, (QStringList{QStringLiteral("PrinterName"), QStringLiteral("TabsRelativeToIndent"),
                                 QStringLiteral("AddParaTableSpacing"), QStringLiteral("AddExternalLeading")}));
    // The position may be written in centimetres or points, so the pattern takes either unit and
    // the number is brought to points below.
    const QRegularExpression tabStop(QStringLiteral("style:position=\"([-0-9.]+)(cm|pt)\""));
    const QRegularExpressionMatch match = tabStop.match(QString::fromUtf8(parts.value(QStringLiteral("content.xml"))));
    QVERIFY2(match.hasMatch(), parts.value(QStringLiteral("content.xml")).constData());
    // 2 cm is 2 / 2.54 x 72 = 56.69 pt. A stop counted from the margin instead of the indent would
    // be 72 pt off, far beyond the tolerance of 0.05.
    const double points = match.captured(1).toDouble() * (match.captured(2) == u"cm" ? 72 / 2.54 : 1.0);
    QVERIFY2(qAbs(points - 2 / 2.54 * 72) < 0.05, qPrintable(match.captured(0)));
    brixo::Odt::BxOdtParser parser;
    QVERIFY2(parser.open(saved), qPrintable(parser.lastError()));
}

// A table's header rows (table:table-header-rows, repeated on every page
// the table runs over) are read as header rows and written back as such.
void TestOdtWriter::headerRowsStayHeaderRows()
{
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    source.insert(QStringLiteral("content.xml"),
                  OdtTest::content(QStringLiteral(
                      "<text:p text:style-name=\"Standard\">before</text:p>"
                      "<table:table table:name=\"Table1\"><table:table-column table:number-columns-repeated=\"2\"/>"
                      "<table:table-header-rows><table:table-row>"
                      "<table:table-cell office:value-type=\"string\"><text:p>Name</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"string\"><text:p>Age</text:p></table:table-cell>"
                      "</table:table-row></table:table-header-rows>"
                      "<table:table-row>"
                      "<table:table-cell office:value-type=\"string\"><text:p>Kim</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"string\"><text:p>30</text:p></table:table-cell>"
                      "</table:table-row><table:table-row>"
                      "<table:table-cell office:value-type=\"string\"><text:p>Lee</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"string\"><text:p>41</text:p></table:table-cell>"
                      "</table:table-row></table:table>")));
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    // Describes the first table's header as the number of repeated rows followed by the header
    // cells as "row,column". A document without a table gives an empty string.
    const auto headerOf = [](const BxDocument &document) {
        for (int b = 0; b < document.section(0)->blockCount(); ++b) {
            const BxBlock *block = document.section(0)->blockAt(b);
            if (block->type() != BxBlockType::Table)
                continue;
            const auto *table = static_cast<const BxTable *>(block);
            QStringList header;
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (table->cellAt(r, c) && table->cellAt(r, c)->isHeader)
                        header << QStringLiteral("%1,%2").arg(r).arg(c);
            return QStringLiteral("%1 %2").arg(table->properties.repeatHeaderRows).arg(header.join(u' '));
        }
        return QString();
    };
    // One row is repeated, and its two cells are header cells; the cells of the other rows must
    // not appear.
    QCOMPARE(headerOf(*doc), QStringLiteral("1 0,0 0,1"));
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 0, saved);
    QVERIFY(!parts.isEmpty());

    // The header rows hold the first row, and only it.
    const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    QXmlStreamReader xml(parts.value(QStringLiteral("content.xml")));
    QStringList headerText;
    int headerRows = 0;
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.namespaceUri() == table
            && xml.name() == u"table-header-rows") {
            ++headerRows;
            // Takes the words of all cells under the element. White space between the elements is
            // removed, so "NameAge" does not depend on how the writer indents.
            headerText << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified().remove(u' ');
        }
    }
    // One group of header rows. A second one, or the names of the later rows in the text above,
    // would mean that the header had grown.
    QCOMPARE(headerRows, 1);
    QCOMPARE(headerText, QStringList{QStringLiteral("NameAge")});
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY2(back, qPrintable(parser.lastError()));
    QCOMPARE(headerOf(*back), QStringLiteral("1 0,0 0,1"));
}

// A picture the package links to (stored beside the document, not in it)
// stays a frame linking to it.
void TestOdtWriter::linkedPictureStaysLinked()
{
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    // No picture is put into the package or beside it, so there are no bytes to read: the link is
    // all there is to keep.
    source.insert(QStringLiteral("content.xml"),
                  OdtTest::content(QStringLiteral(
                      "<text:p text:style-name=\"Standard\">before</text:p>"
                      "<text:p text:style-name=\"Standard\"><draw:frame draw:name=\"Image1\" "
                      "text:anchor-type=\"as-char\" svg:width=\"5.292cm\" svg:height=\"5.292cm\" draw:z-index=\"0\">"
                      "<draw:image xlink:href=\"../pictures/moon.jpg\" xlink:type=\"simple\" xlink:show=\"embed\" "
                      "xlink:actuate=\"onLoad\" draw:mime-type=\"image/jpeg\"/></draw:frame></text:p>")));
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 0, saved);
    QVERIFY(!parts.isEmpty());

    const QString draw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
    QXmlStreamReader xml(parts.value(QStringLiteral("content.xml")));
    QStringList links;
    QString parent;
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.namespaceUri() == draw && xml.name() == u"image")
            links << parent + QLatin1Char(' ')
                         + xml.attributes().value(QStringLiteral("http://www.w3.org/1999/xlink"),
                                                  QStringLiteral("href")).toString();
        // Remembers the start tag before the one now read. The picture is the first child of its
        // frame, so at the picture this is its parent's name.
        parent = xml.name().toString();
    }
    QCOMPARE(links, QStringList{QStringLiteral("frame ../pictures/moon.jpg")});
    // A picture without bytes is written as an element of our own when it has no frame to go back
    // to, as in picturesAreStoredOnce. Here the frame and its link have to stay.
    QVERIFY2(!parts.value(QStringLiteral("content.xml")).contains("bx:image"), "the picture is our own element");
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY2(back, qPrintable(parser.lastError()));
    int pictures = 0;
    for (int b = 0; b < back->section(0)->blockCount(); ++b) {
        const BxBlock *block = back->section(0)->blockAt(b);
        if (block->type() == BxBlockType::Image) {
            ++pictures;
            // The path comes back as written, relative and with its two dots, not resolved against
            // the folder of the document.
            QCOMPARE(static_cast<const BxImage *>(block)->sourcePath, QStringLiteral("../pictures/moon.jpg"));
        }
    }
    QCOMPARE(pictures, 1);
}

// The default paragraph style holds the document's defaults as the model
// has them (tab stop, fonts, size) and what else the source's said: its
// language, line breaking and hyphenation.
void TestOdtWriter::defaultStyleKeepsTheSourcesSettings()
{
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(libreOfficePackage(), temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 1, saved);
    QVERIFY(!parts.isEmpty());

    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    // Keys are "element|namespace|attribute", because paragraph and text properties could both
    // hold an attribute of the same name.
    QHash<QString, QString> found;
    int defaults = 0;
    QXmlStreamReader xml(parts.value(QStringLiteral("styles.xml")));
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"default-style"
            || xml.attributes().value(style, QStringLiteral("family")) != u"paragraph")
            continue;
        ++defaults;
        // Steps through the children of the default style, the paragraph and the text properties,
        // and ends at the style's own end tag.
        while (xml.readNextStartElement()) {
            for (const QXmlStreamAttribute &a : xml.attributes())
                found.insert(xml.name().toString() + QLatin1Char('|') + a.namespaceUri().toString()
                                 + QLatin1Char('|') + a.name().toString(),
                             a.value().toString());
            // Passes over what a child contains, so that the next step finds its sibling and not
            // an element inside it.
            xml.skipCurrentElement();
        }
    }
    // A part with an attribute twice in one element is not well-formed.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // One default style for paragraphs: the source's and the model's settings have to be joined in
    // it, not written as two.
    QCOMPARE(defaults, 1);
    // Builds the same key as above from its three pieces. An attribute that is not there gives an
    // empty string.
    const auto value = [&](const char *element, const QString &ns, const char *name) {
        return found.value(QLatin1String(element) + QLatin1Char('|') + ns + QLatin1Char('|') + QLatin1String(name));
    };
    QCOMPARE(value("paragraph-properties", style, "line-break"), QStringLiteral("strict"));
    QCOMPARE(value("paragraph-properties", fo, "hyphenation-ladder-count"), QStringLiteral("no-limit"));
    QCOMPARE(value("text-properties", fo, "language"), QStringLiteral("ko"));
    QCOMPARE(value("text-properties", fo, "country"), QStringLiteral("KR"));
    QCOMPARE(value("text-properties", style, "font-size-asian"), QStringLiteral("10.5pt"));
    // The document's own defaults, once each.
    QCOMPARE(value("text-properties", fo, "font-size"), QStringLiteral("12pt"));
    // Just its presence is checked. The distance passes through the model, so its unit and
    // decimals may differ from the source's.
    QVERIFY(!value("paragraph-properties", style, "tab-stop-distance").isEmpty());
    brixo::Odt::BxOdtParser parser;
    QVERIFY2(parser.open(saved), qPrintable(parser.lastError()));
}


namespace {

// The lists of a content part as lines: each list, item and header with its
// attributes, and the text of each paragraph in them (a typed "typed "
// taken off), indented by depth.
QStringList listSkeleton(const QByteArray &content)
{
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    QStringList lines;
    QXmlStreamReader xml(content);
    int depth = 0;
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Marks the three elements that make up a list's shape. Paragraphs are handled apart,
        // since they add a line but no depth.
        const bool structure = xml.namespaceUri() == text
                               && (xml.name() == u"list" || xml.name() == u"list-item" || xml.name() == u"list-header");
        if (token == QXmlStreamReader::EndElement && structure) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement && structure) {
            QStringList attributes;
            // The attributes are sorted because their order means nothing in XML. They include the
            // ids, the continuations and the start values, which have to be kept.
            for (const QXmlStreamAttribute &a : xml.attributes())
                attributes << a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
            attributes.sort();
            // For instance, an item in the first list gives a line with two spaces before
            // "list-item".
            lines << QString(depth * 2, u' ') + xml.name().toString() + QLatin1Char(' ') + attributes.join(u' ');
            ++depth;
        } else if (token == QXmlStreamReader::StartElement && depth > 0 && xml.namespaceUri() == text
                   && xml.name() == u"p") {
            QString words = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Takes one "typed " off, the six characters that typeAndSave() puts in, so that the
            // edited paragraph compares as equal to the source's.
            if (words.startsWith(u"typed "))
                words = words.mid(6);
            lines << QString(depth * 2, u' ') + QStringLiteral("p ") + words;
        }
    }
    return lines;
}

// A numbering style with three levels: 1., a) and i. The first two place their labels by label
// alignment and the third by a space and a label width, so that both of ODF's ways to place a
// label have to be kept.
const char *const threeLevelStyle =
    "<text:list-style style:name=\"L1\">"
    "<text:list-level-style-number text:level=\"1\" style:num-suffix=\".\" style:num-format=\"1\">"
    "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
    "<style:list-level-label-alignment text:label-followed-by=\"listtab\" text:list-tab-stop-position=\"1.27cm\" "
    "fo:text-indent=\"-0.635cm\" fo:margin-left=\"1.27cm\"/></style:list-level-properties>"
    "</text:list-level-style-number>"
    "<text:list-level-style-number text:level=\"2\" style:num-suffix=\")\" style:num-format=\"a\">"
    "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
    "<style:list-level-label-alignment text:label-followed-by=\"listtab\" text:list-tab-stop-position=\"1.905cm\" "
    "fo:text-indent=\"-0.635cm\" fo:margin-left=\"1.905cm\"/></style:list-level-properties>"
    "</text:list-level-style-number>"
    "<text:list-level-style-number text:level=\"3\" style:num-suffix=\".\" style:num-format=\"i\" "
    "text:display-levels=\"3\"><style:list-level-properties text:space-before=\"1.2cm\" "
    "text:min-label-width=\"0.8cm\"/></text:list-level-style-number>"
    "</text:list-style>";

} // namespace

void TestOdtWriter::listsStayAsTheFileNestedThem_data()
{
    // The last two columns say in which part the list style is defined and what it is called, as
    // an automatic style stands in content.xml and a common one in styles.xml.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("automaticStyles");
    QTest::addColumn<QString>("commonStyles");
    QTest::addColumn<QString>("stylePart");
    QTest::addColumn<QString>("styleName");
    // Two lists with a paragraph between them. The second goes on with the numbers of the first,
    // opens with an item that holds just a deeper list, and has an item that sets its own number,
    // 7.
    QTest::newRow("three levels, continued numbering")
        << "<text:list xml:id=\"list101\" text:style-name=\"L1\">"
           "<text:list-item><text:p>one</text:p>"
           "<text:list><text:list-item><text:p>one a</text:p>"
           "<text:list><text:list-item><text:p>one a i</text:p></text:list-item>"
           "<text:list-item><text:p>one a ii</text:p></text:list-item></text:list></text:list-item>"
           "<text:list-item><text:p>one b</text:p></text:list-item></text:list></text:list-item>"
           "<text:list-item><text:p>two</text:p></text:list-item></text:list>"
           "<text:p text:style-name=\"Standard\">between</text:p>"
           "<text:list xml:id=\"list102\" text:continue-numbering=\"true\" text:style-name=\"L1\">"
           "<text:list-item><text:list><text:list-item><text:p>deeper first</text:p></text:list-item>"
           "</text:list></text:list-item>"
           "<text:list-item><text:p>three</text:p></text:list-item>"
           "<text:list-item text:start-value=\"7\"><text:p>seven</text:p></text:list-item></text:list>"
        << threeLevelStyle << "" << "content.xml" << "L1";
    // The second list names the first one's id to go on from it. Both ids have to stay, because a
    // new id on the first list would leave the second pointing at nothing.
    QTest::newRow("list continued by its id")
        << "<text:list xml:id=\"list301\" text:style-name=\"L1\">"
           "<text:list-item><text:p>one</text:p></text:list-item></text:list>"
           "<text:p text:style-name=\"Standard\">between</text:p>"
           "<text:list xml:id=\"list302\" text:continue-list=\"list301\" text:style-name=\"L1\">"
           "<text:list-item><text:p>two</text:p><text:list><text:list-item><text:p>two a</text:p>"
           "</text:list-item></text:list></text:list-item></text:list>"
        << threeLevelStyle << "" << "content.xml" << "L1";
    // An item with three paragraphs and a list between the second and the third. The model holds a
    // row of paragraphs, so the ones without a number have to find their way back into the item.
    QTest::newRow("item with several paragraphs")
        << "<text:list xml:id=\"list401\" text:style-name=\"L1\">"
           "<text:list-item><text:p>one</text:p><text:p>one goes on</text:p>"
           "<text:list><text:list-item><text:p>inner</text:p></text:list-item></text:list>"
           "<text:p>one after its list</text:p></text:list-item>"
           "<text:list-item><text:p>two</text:p></text:list-item></text:list>"
        << threeLevelStyle << "" << "content.xml" << "L1";
    // An item may hold only a deeper list (ODF 1.2 part 1, 5.3.3): its list
    // stays in that item, not in the item before.
    QTest::newRow("item holding only a deeper list after a numbered one")
        << "<text:list xml:id=\"list501\" text:style-name=\"L1\">"
           "<text:list-item><text:p>one</text:p></text:list-item>"
           "<text:list-item><text:list><text:list-item><text:p>inner, in an item of its own</text:p>"
           "</text:list-item></text:list></text:list-item>"
           "<text:list-item><text:p>two</text:p>"
           "<text:list><text:list-item><text:p>two a</text:p></text:list-item></text:list></text:list-item>"
           "<text:list-item><text:list><text:list-item><text:list><text:list-item><text:p>two a i, two levels down"
           "</text:p></text:list-item></text:list></text:list-item></text:list></text:list-item></text:list>"
        << threeLevelStyle << "" << "content.xml" << "L1";
    // Headers stand in a list without a number, at both levels here. The style is a common one
    // with bullets, so it has to be kept in styles.xml.
    QTest::newRow("common bullet style with headers")
        << "<text:list xml:id=\"list201\" text:style-name=\"List_20_1\">"
           "<text:list-header><text:p>heading of the list</text:p></text:list-header>"
           "<text:list-item><text:p>first</text:p>"
           "<text:list><text:list-header><text:p>inner heading</text:p></text:list-header>"
           "<text:list-item><text:p>inner</text:p></text:list-item></text:list></text:list-item>"
           "<text:list-item><text:p>second</text:p></text:list-item></text:list>"
        << ""
        << QString::fromUtf8("<text:list-style style:name=\"List_20_1\" style:display-name=\"List 1\">"
                             "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"\u2022\">"
                             "<style:list-level-properties text:space-before=\"0.4cm\" text:min-label-width=\"0.6cm\"/>"
                             "</text:list-level-style-bullet>"
                             "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"\u25e6\">"
                             "<style:list-level-properties text:space-before=\"1cm\" text:min-label-width=\"0.6cm\"/>"
                             "</text:list-level-style-bullet></text:list-style>")
        << "styles.xml" << "List_20_1";
}

// Typed into and saved, the lists of a file keep their nesting, headers,
// ids, continuations and start values, and their list style keeps its name
// and levels: the numbers and indents stand as the file had them.
void TestOdtWriter::listsStayAsTheFileNestedThem()
{
    // Replaces the text of the shared source by the row's lists, types into the first paragraph
    // and compares the lists' shape and their style before and after.
    QFETCH(QString, body);
    QFETCH(QString, automaticStyles);
    QFETCH(QString, commonStyles);
    QFETCH(QString, stylePart);
    QFETCH(QString, styleName);
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    source.insert(QStringLiteral("content.xml"), OdtTest::content(body, automaticStyles));
    // The common style goes in at the end of the source's own styles; rows with an automatic style
    // have nothing to add here.
    if (!commonStyles.isEmpty())
        source[QStringLiteral("styles.xml")].replace("</office:styles>", commonStyles.toUtf8() + "</office:styles>");
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 0, saved);
    QVERIFY(!parts.isEmpty());
    QVERIFY(parts.value(QStringLiteral("content.xml")).contains("typed "));

    const QStringList before = listSkeleton(source.value(QStringLiteral("content.xml")));
    // The shape has to be more than a line or two, so that a reader failure or a wrong body cannot
    // make two short lists equal.
    QVERIFY(before.size() > 5);
    QCOMPARE(listSkeleton(parts.value(QStringLiteral("content.xml"))), before);
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QStringList style = canonicalElements(source.value(stylePart), text, QStringLiteral("list-style"),
                                                QStringLiteral("name"), styleName);
    // The style is defined once in the source, and its name picks it; the saved file is then
    // compared with this one definition.
    QCOMPARE(style.size(), 1);
    QCOMPARE(canonicalElements(parts.value(stylePart), text, QStringLiteral("list-style"), QStringLiteral("name"),
                               styleName),
             style);
    brixo::Odt::BxOdtParser parser;
    QVERIFY2(parser.open(saved), qPrintable(parser.lastError()));
}

void TestOdtWriter::anchoredFramesStayAnchored_data()
{
    // A picture's frame with two open places: the kind of anchor, and further attributes that some
    // anchors need.
    const QString frame = QStringLiteral(
        "<draw:frame draw:style-name=\"fr1\" draw:name=\"Picture 1\" text:anchor-type=\"%1\"%2 "
        "svg:width=\"2cm\" svg:height=\"1.5cm\" draw:z-index=\"0\"><draw:image xlink:href=\"Pictures/a.png\" "
        "xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>");
    QTest::addColumn<QString>("body");
    // Says which block to type into, because the number of blocks before the words depends on
    // where the picture stands.
    QTest::addColumn<int>("typedBlock");
    QTest::newRow("paragraph")
        << "<text:p text:style-name=\"Standard\">words" + frame.arg(u"paragraph", QString()) + "</text:p>" << 0;
    // A frame anchored to a character has its place in the line of text; words follow it here, so
    // its position between them matters as well.
    QTest::newRow("character")
        << "<text:p text:style-name=\"Standard\">words"
               + frame.arg(u"char", QStringLiteral(" svg:x=\"1.2cm\" svg:y=\"0.5cm\"")) + " after</text:p>"
        << 0;
    // A frame anchored to the page stands directly in the body, beside the paragraphs and not
    // inside one, and names the page by its number.
    QTest::newRow("page")
        << "<text:p text:style-name=\"Standard\">words</text:p>"
               + frame.arg(u"page", QStringLiteral(" text:anchor-page-number=\"1\" svg:x=\"3cm\" svg:y=\"4cm\""))
        << 0;
    // The paragraph, the picture, the paragraph with words.
    QTest::newRow("paragraph holding only the picture")
        << "<text:p text:style-name=\"Standard\">" + frame.arg(u"paragraph", QString())
               + "</text:p><text:p text:style-name=\"Standard\">words</text:p>"
        << 2;
}

// A picture anchored to its paragraph, a character or the page keeps its
// anchor, its place and its graphic style (its position and wrap) through
// a typed save.
void TestOdtWriter::anchoredFramesStayAnchored()
{
    QFETCH(QString, body);
    QFETCH(int, typedBlock);
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    // The frame's style says how the text wraps and where the picture stands. It is compared as a
    // whole below, along with the frame's own attributes.
    source.insert(QStringLiteral("content.xml"),
                  OdtTest::content(body, QStringLiteral(
                                             "<style:style style:name=\"fr1\" style:family=\"graphic\" "
                                             "style:parent-style-name=\"Graphics\"><style:graphic-properties "
                                             "style:wrap=\"parallel\" style:vertical-pos=\"top\" "
                                             "style:vertical-rel=\"paragraph\" style:horizontal-pos=\"center\" "
                                             "style:horizontal-rel=\"paragraph\"/></style:style>")));
    // Real picture data, so that the frame is read as a picture the package holds and not as a
    // link to a file elsewhere.
    source.insert(QStringLiteral("Pictures/a.png"), pngBytes(Qt::blue, QSize(6, 4)));
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, typedBlock, saved);
    QVERIFY(!parts.isEmpty());

    // The text holds as many paragraphs as the file's: the picture's own
    // paragraph stays one.
    const auto paragraphs = [](const QByteArray &content) {
        // Counts the paragraphs directly in office:text, tracking the depth by hand. An additional
        // paragraph made for the picture, or one lost with it, changes the number.
        QXmlStreamReader xml(content);
        int depth = 0;
        int bodyDepth = -1;
        int count = 0;
        while (!xml.atEnd() && !xml.hasError()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement)
                --depth;
            if (token != QXmlStreamReader::StartElement)
                continue;
            ++depth;
            if (xml.name() == u"text" && xml.namespaceUri().endsWith(u":office:1.0"))
                bodyDepth = depth;
            else if (depth == bodyDepth + 1 && xml.name() == u"p")
                ++count;
        }
        return count;
    };
    QCOMPARE(paragraphs(parts.value(QStringLiteral("content.xml"))), paragraphs(source.value(QStringLiteral("content.xml"))));

    // The frame's own attributes, ours aside.
    const auto frames = [](const QByteArray &content) {
        // Lists the frames with their attributes in sorted order. Those of our own namespace are
        // left out, since the writer may add them for its own use.
        QStringList found;
        QXmlStreamReader xml(content);
        while (!xml.atEnd() && !xml.hasError()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"frame")
                continue;
            QStringList attributes;
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.namespaceUri() != brixo::Odt::bxNamespace())
                    attributes << a.namespaceUri().toString() + QLatin1Char('|') + a.name().toString()
                                      + QLatin1Char('=') + a.value().toString();
            attributes.sort();
            found << attributes.join(u' ');
        }
        return found;
    };
    const QStringList before = frames(source.value(QStringLiteral("content.xml")));
    // The source has one frame; the comparison after this also shows that the picture was not
    // written twice.
    QCOMPARE(before.size(), 1);
    QCOMPARE(frames(parts.value(QStringLiteral("content.xml"))), before);
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QStringList graphic = canonicalElements(source.value(QStringLiteral("content.xml")), style,
                                                  QStringLiteral("style"), QStringLiteral("name"), QStringLiteral("fr1"));
    QCOMPARE(graphic.size(), 1);
    QCOMPARE(canonicalElements(parts.value(QStringLiteral("content.xml")), style, QStringLiteral("style"),
                               QStringLiteral("name"), QStringLiteral("fr1")),
             graphic);
    brixo::Odt::BxOdtParser parser;
    QVERIFY2(parser.open(saved), qPrintable(parser.lastError()));
}

namespace {

// The paragraphs of content.xml's text (text:p and text:h, at any depth) in
// canonical form, without their automatic style names and our own
// attributes.
QStringList canonicalParagraphs(const QByteArray &content)
{
    const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    // A filter for the canonical form: it returns an empty optional for an attribute to be left
    // out and the value for one to be compared.
    const auto withoutStyleName = [&textNs](const QXmlStreamReader &, const QXmlStreamAttribute &a) {
        // The style's name is left out wherever it appears, on spans within the paragraph too,
        // because a save may rename automatic styles; automaticStyleNamesAreKept looks at the
        // names.
        const bool left = (a.namespaceUri() == textNs && a.name() == u"style-name")
            || a.namespaceUri() == brixo::Doc::extensionNamespaceUri;
        return left ? std::optional<QString>() : std::optional<QString>(a.value().toString());
    };
    QStringList found;
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        // The paragraphs of a note are part of the paragraph that holds the note, whose canonical
        // form already covers them, so they are not listed once more.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.namespaceUri() == textNs
            && (reader.name() == u"p" || reader.name() == u"h"))
            found << BxCanonicalXml::canonicalElement(reader, withoutStyleName);
    }
    return found;
}

} // namespace

// The first column is the paragraphs to be kept, the second the declarations that some fields need
// at the start of the text.
void TestOdtWriter::marksAndFieldsAreKept_data()
{
    QTest::addColumn<QString>("paragraphs");
    QTest::addColumn<QString>("declarations");
    // ODF 1.2 part 1: bookmarks and reference marks (6.2), fields (7).
    QTest::newRow("bookmark range")
        << "<text:p text:style-name=\"Standard\">Some<text:bookmark-start text:name=\"r1\"/>marked"
           "<text:bookmark-end text:name=\"r1\"/>words.</text:p>"
        << "";
    // A range with nothing in it is not the same as a bookmark at a point: both of its marks have
    // to be written again, in their order.
    QTest::newRow("empty bookmark range")
        << "<text:p text:style-name=\"Standard\">Here<text:bookmark-start text:name=\"r2\"/>"
           "<text:bookmark-end text:name=\"r2\"/>it is.</text:p>"
        << "";
    // The range begins in one paragraph and ends in another, so the parser has to carry it past
    // the end of the first.
    QTest::newRow("bookmark range over two paragraphs")
        << "<text:p text:style-name=\"Standard\">From<text:bookmark-start text:name=\"r3\"/>here</text:p>"
           "<text:p text:style-name=\"Standard\">to<text:bookmark-end text:name=\"r3\"/>there</text:p>"
        << "";
    QTest::newRow("reference mark and a reference to it")
        << "<text:p text:style-name=\"Standard\"><text:reference-mark-start text:name=\"an anchor\"/>Some text"
           "<text:reference-mark-end text:name=\"an anchor\"/>.<text:reference-mark text:name=\"point\"/></text:p>"
           "<text:p text:style-name=\"Standard\">See <text:reference-ref text:reference-format=\"text\" "
           "text:ref-name=\"an anchor\">Some text</text:reference-ref>.</text:p>"
        << "";
    // The reference shows the number "1." and not the words of the bookmark, so the shown text
    // cannot be made from the bookmark's own.
    QTest::newRow("bookmark reference by number")
        << "<text:p text:style-name=\"Standard\"><text:bookmark-start text:name=\"item\"/>A list item"
           "<text:bookmark-end text:name=\"item\"/></text:p>"
           "<text:p text:style-name=\"Standard\">See item <text:bookmark-ref "
           "text:reference-format=\"number\" text:ref-name=\"item\">1.</text:bookmark-ref>.</text:p>"
        << "";
    // The caption's number has a name for references, and the reference shows "Table 1", a text
    // that stands nowhere in the caption as one piece.
    QTest::newRow("caption number and a reference to it")
        << "<text:p text:style-name=\"Standard\">Table <text:sequence text:ref-name=\"refTable0\" "
           "text:name=\"Table\" text:formula=\"ooow:Table+1\" style:num-format=\"1\">1</text:sequence>: "
           "a caption</text:p>"
           "<text:p text:style-name=\"Standard\">As in <text:sequence-ref "
           "text:reference-format=\"category-and-value\" text:ref-name=\"refTable0\">Table 1</text:sequence-ref>"
           ".</text:p>"
        << "<text:sequence-decls><text:sequence-decl text:display-outline-level=\"0\" text:name=\"Table\"/>"
           "</text:sequence-decls>";
    // Hidden text keeps its words in an attribute and shows none, so the field has to be kept
    // although it adds nothing to the paragraph's text.
    QTest::newRow("hidden text and hidden paragraph")
        << "<text:p text:style-name=\"Standard\">Shown<text:hidden-text text:condition=\"ooow:1\" "
           "text:string-value=\"Hidden Text\" text:is-hidden=\"true\"/></text:p>"
           "<text:p text:style-name=\"Standard\"><text:hidden-paragraph text:condition=\"ooow:1\" "
           "text:is-hidden=\"true\"/>A hidden paragraph</text:p>"
        << "";
    // Fields that follow each other closely, one of them without any content and one that is not
    // displayed. Each has to keep its value beside the text it shows.
    QTest::newRow("variables, expressions and user fields")
        << "<text:p text:style-name=\"Standard\"><text:variable-set text:name=\"a\" office:value-type=\"float\" "
           "office:value=\"1\" style:data-style-name=\"N0\">1</text:variable-set>+<text:variable-get "
           "text:name=\"a\" style:data-style-name=\"N0\">1</text:variable-get>=<text:expression "
           "text:formula=\"ooow:a+a\" office:value-type=\"float\" office:value=\"2\" "
           "style:data-style-name=\"N0\">2</text:expression><text:expression text:formula=\"ooow:a+b\" "
           "office:value-type=\"float\" style:data-style-name=\"N0\"/>by <text:user-field-get "
           "text:name=\"Who\">Kim</text:user-field-get><text:variable-set text:name=\"b\" "
           "office:value-type=\"float\" office:value=\"5\" text:display=\"none\">5</text:variable-set></text:p>"
        << "<text:variable-decls><text:variable-decl office:value-type=\"float\" text:name=\"a\"/>"
           "<text:variable-decl office:value-type=\"float\" text:name=\"b\"/></text:variable-decls>"
           "<text:user-field-decls><text:user-field-decl office:value-type=\"string\" "
           "office:string-value=\"Kim\" text:name=\"Who\"/></text:user-field-decls>";
    // A field's content may space its words and hold spans (ODF 1.2 part 1,
    // 6.1.3, 6.1.7, 7.1).
    QTest::newRow("field with spaces, a tab and a span")
        << "<text:p text:style-name=\"Standard\">By <text:user-field-get text:name=\"Who\">Kim"
           "<text:s text:c=\"2\"/>Min<text:tab/><text:span text:style-name=\"T1\">Ho</text:span>"
           "</text:user-field-get>.</text:p>"
        << "<text:user-field-decls><text:user-field-decl office:value-type=\"string\" "
           "office:string-value=\"Kim Min Ho\" text:name=\"Who\"/></text:user-field-decls>";
    // A note stands in the text where the file has it (ODF 1.2 part 1,
    // 6.3): its citation is raised by the notes' configuration, not by a
    // span around it.
    QTest::newRow("footnote in the text")
        << "<text:p text:style-name=\"Standard\">Some text<text:note text:id=\"ftn1\" "
           "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
           "<text:p text:style-name=\"Footnote\">Footnote text</text:p></text:note-body></text:note>, "
           "with a footnote.</text:p>"
        << "";
    // A single space after a note is a plain space, as LibreOffice writes
    // it (text:s stands for spaces XML would collapse; ODF 1.2 part 1, 6.1.3).
    QTest::newRow("space after a note")
        << "<text:p text:style-name=\"Standard\">Some text<text:note text:id=\"ftn1\" "
           "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
           "<text:p text:style-name=\"Footnote\">Footnote text</text:p></text:note-body></text:note> "
           "with a footnote.</text:p>"
        << "";
    // A note keeps the id the file gave it, which a note reference names
    // (ODF 1.2 part 1, 6.3.1, 7.7.7); LibreOffice counts its ids from 0.
    QTest::newRow("notes with their ids and a reference to one")
        << "<text:p text:style-name=\"Standard\">Some text<text:note text:id=\"ftn0\" "
           "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
           "<text:p text:style-name=\"Footnote\">Footnote text</text:p></text:note-body></text:note>, more"
           "<text:note text:id=\"edn7\" text:note-class=\"endnote\"><text:note-citation>i</text:note-citation>"
           "<text:note-body><text:p text:style-name=\"Endnote\">Endnote text</text:p></text:note-body>"
           "</text:note>.</text:p>"
           "<text:p text:style-name=\"Standard\">See note <text:note-ref text:note-class=\"footnote\" "
           "text:reference-format=\"text\" text:ref-name=\"ftn0\">1</text:note-ref>.</text:p>"
        << "";
}

// Typed into and saved, a document keeps the marks and fields of the
// paragraphs the user did not touch as the file held them: ranges stay
// ranges, and each field keeps its attributes and the text it shows.
void TestOdtWriter::marksAndFieldsAreKept()
{
    // Puts a plain paragraph before the row's, types into that one, and compares all the others
    // with the source.
    QFETCH(QString, paragraphs);
    QFETCH(QString, declarations);
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    // The declarations go first in the text, as ODF orders them, and then the paragraph that takes
    // the typed words.
    source.insert(QStringLiteral("content.xml"),
                  OdtTest::content(declarations + QStringLiteral("<text:p text:style-name=\"Standard\">first words</text:p>")
                                   + paragraphs));
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 0, saved);
    QVERIFY(!parts.isEmpty());

    // The first paragraph is the one typed into, so it is cut from both lists; the rest has to be
    // the same, element by element.
    const QStringList before = canonicalParagraphs(source.value(QStringLiteral("content.xml"))).mid(1);
    const QStringList after = canonicalParagraphs(parts.value(QStringLiteral("content.xml")));
    QVERIFY(after.value(0).contains(QStringLiteral("typed first words")));
    QCOMPARE(after.mid(1), before);

    // Read again, the document is the one that was saved.
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY2(back, qPrintable(parser.lastError()));
    QCOMPARE(OdtTest::documentText(*back), OdtTest::documentText(*doc));
}

// A note the user adds is given an id no note of the file has: ids name
// notes for note references (ODF 1.2 part 1, 6.3.1), so two notes sharing
// one would leave a reference pointing at either.
void TestOdtWriter::newNoteTakesAnIdTheFileDoesNotUse()
{
    // The file's note has the id "ftn2", which a writer that counts its notes could well come to
    // by itself.
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    source.insert(QStringLiteral("content.xml"),
                  OdtTest::content(QStringLiteral(
                      "<text:p text:style-name=\"Standard\">Read<text:note text:id=\"ftn2\" "
                      "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
                      "<text:p text:style-name=\"Footnote\">Read note</text:p></text:note-body></text:note>"
                      "</text:p><text:p text:style-name=\"Standard\">New</text:p>")));
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(doc->sectionCount() - 1);
    // The paragraph that takes the new note; its words are checked, so that a change in the order
    // of the blocks is noticed here.
    auto *target = static_cast<BxParagraph *>(section->blockAt(1));
    QVERIFY(target && target->type() == BxBlockType::Paragraph && target->plainText() == u"New");
    // The model's note: its reference and, after the file's note, its
    // paragraph led by its mark.
    BxCharFormat raised;
    raised.verticalAlign = VerticalSuperscript;
    BxRun reference = run(QStringLiteral("2"), raised);
    // The link ties the reference to the note's paragraph. It is the model's form of a note: a
    // raised mark with a link in the text, and a paragraph in the style "Footnote" that begins
    // with the same mark.
    reference.extras.ref().linkUrl = QStringLiteral("#fn-2");
    target->runs.append(reference);
    auto note = paragraph({run(QStringLiteral("2"), raised), run(QStringLiteral(" New note"))});
    note->styleName = QStringLiteral("Footnote");
    section->addBlock(std::move(note));

    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    // Words are typed into the first paragraph as well, so the paragraph holding the file's own
    // note is also one that was changed.
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 0, saved);
    QVERIFY(!parts.isEmpty());
    QStringList ids;
    QXmlStreamReader xml(parts.value(QStringLiteral("content.xml")));
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"note")
            ids.append(xml.attributes().value(QStringLiteral("text:id")).toString());
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Two notes: the new paragraph was recognised as a note and not left as a paragraph of the
    // text.
    QCOMPARE(ids.size(), 2);
    // The file's note keeps its id and stands first. The new id has no fixed form here; it has to
    // be there and to differ.
    QCOMPARE(ids.first(), QStringLiteral("ftn2"));
    QVERIFY(!ids.last().isEmpty());
    QVERIFY(ids.last() != ids.first());
}

// The Latin face can be stated in two places, which the writer handles apart: the document's
// defaults, and the format of a run.
void TestOdtWriter::latinFontIsWrittenInOdfAttributes_data()
{
    QTest::addColumn<bool>("runFormat");
    QTest::newRow("default style") << false;
    QTest::newRow("text style") << true;
}

// ODF names a font by style:font-name (and its -asian and -complex forms)
// or fo:font-family; style:font-name-latin is no ODF attribute. The Latin
// face still reads back.
void TestOdtWriter::latinFontIsWrittenInOdfAttributes()
{
    // Sets the Latin face in the place the row names, writes the document, and looks through all
    // elements of both parts for the attribute that ODF does not have.
    QFETCH(bool, runFormat);
    BxDocument document;
    BxDocumentMetadata metadata;
    metadata.defaultFontFamily = QStringLiteral("Noto Sans KR");
    if (!runFormat)
        metadata.defaultLatinFontFamily = QStringLiteral("Liberation Serif");
    document.setMetadata(metadata);
    BxCharFormat latin;
    // In the other row this format stays plain, so that the face can only come from the default
    // style.
    if (runFormat) {
        latin.fontFamily = QStringLiteral("Noto Sans KR");
        latin.latinFontFamily = QStringLiteral("Liberation Serif");
    }
    document.addSection()->addBlock(paragraph({run(QStringLiteral("plain ")), run(QStringLiteral("latin"), latin)}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("latin.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    for (const QString part : {QStringLiteral("styles.xml"), QStringLiteral("content.xml")}) {
        QXmlStreamReader xml(parts.value(part));
        while (!xml.atEnd() && !xml.hasError()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // The namespace is part of the test: the same local name as an attribute of our own is
            // allowed and is one way to bring the face back.
            for (const QXmlStreamAttribute &a : xml.attributes())
                QVERIFY2(!(a.namespaceUri() == style && a.name() == u"font-name-latin"),
                         qPrintable(part + QStringLiteral(": ") + xml.name().toString()));
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(path);
    QVERIFY2(back, qPrintable(parser.lastError()));
    // The face has to be found where it was set, on the run or in the document's defaults.
    if (runFormat) {
        const auto *paragraphBack = static_cast<const BxParagraph *>(back->section(0)->blockAt(0));
        QCOMPARE(paragraphBack->runs.last().charFormat->latinFontFamily, QStringLiteral("Liberation Serif"));
    } else {
        QCOMPARE(back->metadata().defaultLatinFontFamily, QStringLiteral("Liberation Serif"));
    }
}

// The last column lists the styles named by the paragraphs and spans of content.xml in the order
// of the file, beginning with P1 for the paragraph that the typed words go into.
void TestOdtWriter::automaticStyleNamesAreKept_data()
{
    QTest::addColumn<QString>("prelude");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("reformat");
    QTest::addColumn<QStringList>("names");
    // One paragraph with two spans. P2 states two indents of zero besides a real one, details that
    // a style written anew might leave out.
    const QString plain = QStringLiteral(
        "<text:p text:style-name=\"P2\">plain<text:s/><text:span text:style-name=\"T1\">bold</text:span><text:s/>"
        "and<text:s/><text:span text:style-name=\"T2\">italic</text:span></text:p>");
    QTest::newRow("paragraph untouched") << QString() << plain << false
                                         << QStringList{"P1", "P2", "T1", "T2"};
    // The names are those of the source. The test itself makes the exception for the second entry,
    // the paragraph that gets the new format.
    QTest::newRow("paragraph given a new format") << QString() << plain << true << QStringList{"P1", "P2", "T1", "T2"};
    // A span whose style holds only what the model does not keep (here a
    // revision id) stays a span of that style.
    QTest::newRow("span of a style the model does not show")
        << QString()
        << QStringLiteral("<text:p text:style-name=\"P2\">plain<text:s/><text:span text:style-name=\"T3\">revised"
                          "</text:span><text:s/><text:span text:style-name=\"T1\">bold</text:span></text:p>")
        << false << QStringList{"P1", "P2", "T3", "T1"};
    // A list paragraph's style may name the list style and set its indents
    // to zero explicitly (ODF 1.2 part 1, 16.2, 19.509).
    QTest::newRow("list paragraph")
        << QString()
        << QStringLiteral("<text:list xml:id=\"list1\" text:style-name=\"L1\"><text:list-item>"
                          "<text:p text:style-name=\"P3\">an<text:s/><text:span text:style-name=\"T1\">item</text:span>"
                          "</text:p></text:list-item></text:list>")
        << false << QStringList{"P1", "P3", "T1"};
    // Tracked changes (ODF 1.2 part 1, 5.5): a deletion's text stands in
    // its region, in the styles of its paragraph.
    QTest::newRow("tracked changes")
        << QStringLiteral("<text:tracked-changes><text:changed-region text:id=\"ct1\"><text:deletion>"
                          "<office:change-info><dc:creator>Kim</dc:creator><dc:date>2026-01-02T03:04:05</dc:date>"
                          "</office:change-info><text:p text:style-name=\"P2\">gone</text:p></text:deletion>"
                          "</text:changed-region><text:changed-region text:id=\"ct2\"><text:insertion>"
                          "<office:change-info><dc:creator>Kim</dc:creator><dc:date>2026-01-02T03:04:05</dc:date>"
                          "</office:change-info></text:insertion></text:changed-region></text:tracked-changes>")
        << QStringLiteral("<text:p text:style-name=\"P2\">plain<text:change text:change-id=\"ct1\"/><text:s/>"
                          "<text:change-start text:change-id=\"ct2\"/><text:span text:style-name=\"T1\">bold"
                          "</text:span><text:change-end text:change-id=\"ct2\"/></text:p>")
        << false << QStringList{"P2", "P1", "P2", "T1"};
}

// The automatic styles of content.xml keep their names and definitions for
// the text the user did not change (in lists and tracked changes too); a
// new format gets a style whose name the file's styles do not take.
void TestOdtWriter::automaticStyleNamesAreKept()
{
    // Types into the first paragraph in all rows and, where the row says so, also changes the
    // alignment of the second. The rest of the text must go on naming the file's styles.
    QFETCH(QString, prelude);
    QFETCH(QString, body);
    QFETCH(bool, reformat);
    QFETCH(QStringList, names);
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString automatic = QStringLiteral(
        "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
        "<style:paragraph-properties fo:text-align=\"center\"/></style:style>"
        "<style:style style:name=\"P2\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
        "<style:paragraph-properties fo:margin-left=\"1in\" fo:margin-right=\"0in\" fo:text-indent=\"0in\"/>"
        "</style:style>"
        "<style:style style:name=\"P3\" style:family=\"paragraph\" style:parent-style-name=\"Standard\" "
        "style:list-style-name=\"L1\"><style:paragraph-properties fo:margin-left=\"0cm\" fo:text-indent=\"0cm\"/>"
        "</style:style>"
        "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\" "
        "style:font-weight-asian=\"bold\" style:font-weight-complex=\"bold\"/></style:style>"
        "<style:style style:name=\"T2\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/>"
        "</style:style>"
        "<style:style style:name=\"T3\" style:family=\"text\"><style:text-properties "
        "xmlns:officeooo=\"http://openoffice.org/2009/office\" officeooo:rsid=\"00020b5a\"/></style:style>"
        "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-suffix=\".\" "
        "style:num-format=\"1\"><style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
        "<style:list-level-label-alignment text:label-followed-by=\"listtab\" text:list-tab-stop-position=\"0.635cm\" "
        "fo:text-indent=\"-0.635cm\" fo:margin-left=\"0.635cm\"/></style:list-level-properties>"
        "</text:list-level-style-number></text:list-style>");
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    source.insert(QStringLiteral("content.xml"),
                  OdtTest::content(prelude + QStringLiteral("<text:p text:style-name=\"P1\">first words</text:p>") + body,
                                   automatic));
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    // Block 1 is the row's paragraph, as a deletion's text in the prelude makes no block. The
    // change of alignment is one that P2 cannot express.
    if (reformat)
        static_cast<BxParagraph *>(doc->section(0)->blockAt(1))->paraFormat->alignment = 2;
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 0, saved);
    QVERIFY(!parts.isEmpty());
    const QByteArray content = parts.value(QStringLiteral("content.xml"));

    // The paragraphs name the styles they named; the changed one a new one.
    const auto styleNames = [](const QByteArray &part) {
        // Notes the style of each paragraph and span in the order of the file, the paragraphs
        // inside deletions included; hence the row with tracked changes begins with P2.
        QStringList names;
        QXmlStreamReader xml(part);
        while (!xml.atEnd() && !xml.hasError()) {
            if (xml.readNext() == QXmlStreamReader::StartElement
                && (xml.name() == u"p" || xml.name() == u"span"))
                names << xml.attributes().value(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0"),
                                                QStringLiteral("style-name")).toString();
        }
        return names;
    };
    const QStringList written = styleNames(content);
    // Equal numbers mean that no span was added or dropped, so the entries can be compared one by
    // one.
    QCOMPARE(written.size(), names.size());
    if (reformat) {
        // Written from the model, the paragraph takes a new name; its words,
        // which look as they were read, keep naming their spans' styles.
        QCOMPARE(written.at(0), names.at(0));
        QVERIFY2(!QStringList({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("T1"),
                               QStringLiteral("T2"), QStringLiteral("T3")})
                      .contains(written.at(1)),
                 qPrintable(written.at(1)));
        QCOMPARE(written.mid(2), names.mid(2));
    } else {
        QCOMPARE(written, names);
    }

    // Each style the text names is defined once; the file's own as it had them.
    for (const QString &name : written) {
        // Looks the name up in the saved file: a name defined twice would leave open which of the
        // two holds.
        const QStringList defined = canonicalElements(content, style, QStringLiteral("style"), QStringLiteral("name"), name);
        QCOMPARE(defined.size(), 1);
        // Empty for the new style, which the source does not have, so just the file's own styles
        // are compared with their old definitions.
        const QStringList before =
            canonicalElements(source.value(QStringLiteral("content.xml")), style, QStringLiteral("style"),
                              QStringLiteral("name"), name);
        if (!before.isEmpty())
            QCOMPARE(defined, before);
    }
    QVERIFY(content.contains("typed first words"));

    // Read again, the text has the formats it was saved with.
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY2(back, qPrintable(parser.lastError()));
    // The blocks are compared by index below, so their number has to agree first; all blocks in
    // these rows are paragraphs.
    QCOMPARE(back->section(0)->blockCount(), doc->section(0)->blockCount());
    for (int b = 0; b < doc->section(0)->blockCount(); ++b) {
        const auto *was = static_cast<const BxParagraph *>(doc->section(0)->blockAt(b));
        const auto *read = static_cast<const BxParagraph *>(back->section(0)->blockAt(b));
        QCOMPARE(read->paraFormat->alignment, was->paraFormat->alignment);
        QCOMPARE(read->paraFormat->leftIndent, was->paraFormat->leftIndent);
        QCOMPARE(read->paraFormat->numberingType, was->paraFormat->numberingType);
        // The runs have to divide the text as before: a span whose style the model does not show
        // must not melt into the words beside it.
        QCOMPARE(read->runs.size(), was->runs.size());
        for (int r = 0; r < read->runs.size(); ++r) {
            QCOMPARE(read->runs.at(r).text, was->runs.at(r).text);
            QCOMPARE(read->runs.at(r).extras->changeType, was->runs.at(r).extras->changeType);
            QCOMPARE(read->runs.at(r).charFormat->bold, was->runs.at(r).charFormat->bold);
            QCOMPARE(read->runs.at(r).charFormat->italic, was->runs.at(r).charFormat->italic);
        }
    }
}

// The entries of an edited save stand in the order the source archive gave
// them, LibreOffice's empty configuration folders included as entries of
// their own; "mimetype" stays first and stored (ODF 1.2 part 3, 3.3).
void TestOdtWriter::entriesKeepTheArchiveOrder()
{
    // Packs a source with a chosen order of entries, edits and saves it, and compares the order of
    // the entries in the saved archive.
    QTemporaryDir temp;
    const QHash<QString, QByteArray> source = libreOfficePackage();
    const QString folder = temp.filePath(QStringLiteral("source"));
    // Writes the parts as files, because the packing below works from a folder, which can also
    // hold the empty folders.
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        const QString file = folder + QLatin1Char('/') + it.key();
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(it.value()), it.value().size());
    }
    // Two folders without files. They can be in the archive only as entries of their own.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Configurations2/floater")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Configurations2/toolbar")));
    // The order OpenOffice writes, which is not the order of the names.
    const QStringList order = {QStringLiteral("mimetype"), QStringLiteral("Configurations2/floater/"),
                               QStringLiteral("Configurations2/toolbar/"), QStringLiteral("content.xml"),
                               QStringLiteral("styles.xml"), QStringLiteral("meta.xml"),
                               QStringLiteral("META-INF/manifest.xml")};
    const QString path = temp.filePath(QStringLiteral("source.odt"));
    QVERIFY(createPackage(folder, path, nullptr, order));
    QTemporaryDir unpacked;
    QStringList read;
    // Reads the order back from the source archive first, so that a failure after the save is the
    // writer's and not the packing's.
    QVERIFY(extractZip(path, unpacked.path(), nullptr, nullptr, nullptr, &read));
    QCOMPARE(read, order);

    brixo::Odt::BxOdtParser parser;
    std::optional<BxDocument> doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    QVERIFY(!typeAndSave(*doc, 1, saved).isEmpty());
    QTemporaryDir savedUnpacked;
    QStringList written;
    QHash<QString, BxPackedPart> packed;
    QVERIFY(extractZip(saved, savedUnpacked.path(), nullptr, nullptr, &packed, &written));
    // Compares as many entries as the source had; an entry that the writer adds may stand after
    // them.
    QCOMPARE(written.mid(0, order.size()), order);
    // A stored entry holds its bytes uncompressed, so a program can read the package's type at the
    // start of the file without unpacking.
    QCOMPARE(packed.value(QStringLiteral("mimetype")).method(), BxPackedPart::Stored);
}

namespace {

// The children of content.xml's office:automatic-styles, each canonical, in
// their order.
QStringList automaticStyles(const QByteArray &content)
{
    QStringList found;
    QXmlStreamReader reader(content);
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // At depth 1 the children have been read to their ends by canonicalElement(), so this end
        // tag is that of the automatic styles.
        if (token == QXmlStreamReader::EndElement && depth == 1)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // The container sets the depth, and from then on each start tag seen here is one of its
        // children. The list stays unsorted, since the order is what the test is about.
        if (depth == 1)
            found << BxCanonicalXml::canonicalElement(reader);
        else if (reader.name() == u"automatic-styles")
            depth = 1;
    }
    return found;
}

} // namespace

// The source's automatic styles come back in the order the file gave them,
// those its text still names among those nothing names; a list style that
// shares its name with a paragraph style (each family has names of its own,
// ODF 1.2 part 1, 16.2) is a style of its own and stays.
void TestOdtWriter::automaticStylesStayInTheirOrder()
{
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    QByteArray &content = source[QStringLiteral("content.xml")];
    // Five styles are put in: T7, fr1 and the list style A1 are named by nothing in the text,
    // while the paragraph style A1 and gr1 are used by the paragraphs added below. Used and unused
    // ones alternate, so a writer that put one kind first would change the order.
    content.replace("<office:automatic-styles>",
                    "<office:automatic-styles>"
                    "<style:style style:name=\"T7\" style:family=\"text\"><style:text-properties "
                    "fo:font-weight=\"bold\"/></style:style>"
                    "<style:style style:name=\"A1\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
                    "<style:paragraph-properties fo:text-align=\"center\"/></style:style>"
                    "<text:list-style style:name=\"A1\"><text:list-level-style-bullet text:level=\"1\" "
                    "text:bullet-char=\"-\"/></text:list-style>"
                    "<style:style style:name=\"fr1\" style:family=\"graphic\"><style:graphic-properties "
                    "style:wrap=\"none\"/></style:style>"
                    "<style:style style:name=\"gr1\" style:family=\"graphic\"><style:graphic-properties "
                    "draw:fill=\"none\" draw:stroke=\"dash\"/></style:style>");
    // A drawn shape: a style the writer makes for it takes a name the
    // file's styles leave free.
    content.replace("first words</text:p>",
                    "first words</text:p><text:p text:style-name=\"A1\">centred</text:p>"
                    "<text:p text:style-name=\"Standard\"><draw:rect text:anchor-type=\"paragraph\" "
                    "draw:z-index=\"0\" draw:style-name=\"gr1\" svg:x=\"0cm\" svg:y=\"0cm\" svg:width=\"2cm\" "
                    "svg:height=\"1cm\"/></text:p>");
    const QStringList before = automaticStyles(content);
    // Checks that the source really has the five styles before the save is judged by them.
    QCOMPARE(before.size(), 5);
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 1, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(parts.value(QStringLiteral("content.xml")).contains("typed first words"));
    QStringList kept = automaticStyles(parts.value(QStringLiteral("content.xml")));
    // Takes out the styles that the writer has added for its own needs. What is left has to be the
    // source's list, complete and in its order.
    kept.removeIf([&before](const QString &style) { return !before.contains(style); });
    QCOMPARE(kept, before);
}

void TestOdtWriter::changeTimesStayAsWritten_data()
{
    QTest::addColumn<QString>("date");
    // LibreOffice writes the time without a zone, to the second or with a
    // fraction; an unknown time as the first moment of 1970.
    QTest::newRow("no zone") << QStringLiteral("2015-03-01T18:19:00");
    // Nine digits after the second are more than a QDateTime holds, which counts in milliseconds,
    // so the time can come back whole only if its text is kept.
    QTest::newRow("fraction of a second") << QStringLiteral("2024-03-02T09:51:22.427000000");
    // The model takes this as an unknown time. The file's spelling with hours still has to stay,
    // although the writer's own form for an unknown time is the bare date.
    QTest::newRow("unknown time") << QStringLiteral("1970-01-01T00:00:00");
}

// A tracked change of the file keeps the text of its time (dc:date) through
// an edited save elsewhere in the text.
void TestOdtWriter::changeTimesStayAsWritten()
{
    // The change stands in a paragraph of its own, and the words are typed into the one before it.
    QFETCH(QString, date);
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    source[QStringLiteral("content.xml")].replace(
        "<text:sequence-decls>",
        (QStringLiteral("<text:tracked-changes><text:changed-region text:id=\"ct1\"><text:insertion>"
                        "<office:change-info><dc:creator>Lee</dc:creator><dc:date>")
         + date
         + QStringLiteral("</dc:date></office:change-info></text:insertion></text:changed-region>"
                          "</text:tracked-changes><text:sequence-decls>"))
            .toUtf8());
    // Adds the paragraph with the inserted words, whose two marks name the region put in above by
    // its id.
    source[QStringLiteral("content.xml")].replace(
        "first words</text:p>",
        "first words</text:p><text:p text:style-name=\"Standard\">kept <text:change-start text:change-id=\"ct1\"/>"
        "inserted<text:change-end text:change-id=\"ct1\"/></text:p>");
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 1, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(parts.value(QStringLiteral("content.xml")).contains("typed first words"));
    // Looks for all dates in content.xml; the one region has the only one, so its form is what the
    // save made of it.
    const QStringList dates = canonicalElements(parts.value(QStringLiteral("content.xml")),
                                                QStringLiteral("http://purl.org/dc/elements/1.1/"),
                                                QStringLiteral("date"), QString(), QString());
    QCOMPARE(dates.size(), 1);
    // The brackets on both sides make this a comparison of the whole content of the element, so a
    // zone or a digit added to the time is noticed.
    QVERIFY2(dates.first().contains(QStringLiteral(">") + date + QStringLiteral("<")), qPrintable(dates.first()));
}

// An edited save renews the counts of the statistics that follow from the
// text and keeps those only a laid-out page gives (ODF 1.2 part 1, 4.3.2.x
// meta:document-statistic). Counted by hand: "Title" and "typed first
// words" are 2 paragraphs, 4 words, 5 + 17 characters, 5 + 15 of them no
// white space.
void TestOdtWriter::statisticsCountTheEditedText()
{
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    QByteArray &meta = source[QStringLiteral("meta.xml")];
    // The counts put in fit the source: "Title" and "first words" are 5 + 11 = 16 characters, 5 +
    // 10 = 15 of them no white space.
    meta.replace("<meta:document-statistic meta:paragraph-count=\"2\" meta:word-count=\"3\"/>",
                 "<meta:document-statistic meta:table-count=\"0\" meta:image-count=\"0\" meta:page-count=\"1\" "
                 "meta:paragraph-count=\"2\" meta:word-count=\"3\" meta:character-count=\"16\" "
                 "meta:non-whitespace-character-count=\"15\"/>");
    // Shows that the replacement took place; with the shared source's shorter statistics most of
    // the expected counts could not appear.
    QVERIFY(meta.contains("meta:character-count=\"16\""));
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 1, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(!parts.isEmpty());
    const QStringList statistics = canonicalElements(parts.value(QStringLiteral("meta.xml")),
                                                     QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0"),
                                                     QStringLiteral("document-statistic"), QString(), QString());
    QCOMPARE(statistics.size(), 1);
    QXmlStreamReader reader(parts.value(QStringLiteral("meta.xml")));
    // A map keeps the names sorted, so the comparison below is about which counts there are and
    // what they say, not about their order.
    QMap<QString, QString> counts;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"document-statistic") {
            for (const QXmlStreamAttribute &a : reader.attributes())
                counts.insert(a.name().toString(), a.value().toString());
        }
    }
    const QMap<QString, QString> expected{{QStringLiteral("table-count"), QStringLiteral("0")},
                                          {QStringLiteral("image-count"), QStringLiteral("0")},
                                          {QStringLiteral("page-count"), QStringLiteral("1")},
                                          {QStringLiteral("paragraph-count"), QStringLiteral("2")},
                                          {QStringLiteral("word-count"), QStringLiteral("4")},
                                          {QStringLiteral("character-count"), QStringLiteral("22")},
                                          {QStringLiteral("non-whitespace-character-count"), QStringLiteral("20")}};
    // The typed words add one word, six characters and five without white space: 3 + 1, 16 + 6 and
    // 15 + 5. The counts of tables, pictures and pages stay as given.
    QCOMPARE(counts, expected);
}

// A picture frame the user left alone comes back as the file had it: no
// attribute of ours where ODF says it already (the picture's source is the
// picture it shows, its type is its name's), and the picture element keeps
// its own attributes (draw:mime-type, draw:filter-name).
void TestOdtWriter::untouchedPictureFramesStayAsRead()
{
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    source.insert(QStringLiteral("Pictures/picture.png"), odtTestPng());
    // Adds a paragraph that holds a frame with a picture of the package. The picture element
    // states a filter and a type, two attributes that the writer has to bring back from the file.
    source[QStringLiteral("content.xml")].replace(
        "first words</text:p>",
        "first words</text:p><text:p text:style-name=\"Standard\"><draw:frame draw:style-name=\"fr1\" "
        "draw:name=\"Image1\" text:anchor-type=\"char\" svg:width=\"2cm\" svg:height=\"1cm\" draw:z-index=\"0\">"
        "<draw:image xlink:href=\"Pictures/picture.png\" xlink:type=\"simple\" xlink:show=\"embed\" "
        "xlink:actuate=\"onLoad\" draw:filter-name=\"&lt;All images&gt;\" draw:mime-type=\"image/png\"/>"
        "</draw:frame></text:p>");
    const QString drawing = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
    const QStringList before = canonicalElements(source.value(QStringLiteral("content.xml")), drawing,
                                                 QStringLiteral("frame"), QString(), QString());
    // The source has one frame, and its canonical form includes the picture element with its
    // attributes.
    QCOMPARE(before.size(), 1);
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    QHash<QString, QByteArray> parts = typeAndSave(*doc, 1, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(parts.value(QStringLiteral("content.xml")).contains("typed first words"));
    QCOMPARE(canonicalElements(parts.value(QStringLiteral("content.xml")), drawing, QStringLiteral("frame"),
                               QString(), QString()),
             before);
    // Opened again and typed into, the saved file keeps it too.
    std::optional<BxDocument> again = readParts(parts, temp.filePath(QStringLiteral("again.odt")));
    // The second round reads what the first one wrote, so anything the first save had changed in a
    // way that shows just on reading would come out here.
    QVERIFY(again);
    parts = typeAndSave(*again, 1, temp.filePath(QStringLiteral("saved again.odt")));
    // The words were typed twice, once in each round, which shows that the second save is an
    // edited one too.
    QVERIFY(parts.value(QStringLiteral("content.xml")).contains("typed typed first words"));
    QCOMPARE(canonicalElements(parts.value(QStringLiteral("content.xml")), drawing, QStringLiteral("frame"),
                               QString(), QString()),
             before);
}

void TestOdtWriter::wordsTypedAtAMarkFollowIt_data()
{
    // A mark is an element without any text: one that carries a condition and hidden words, and
    // one for an index.
    QTest::addColumn<QString>("mark");
    QTest::newRow("hidden text") << QStringLiteral(
        "<text:hidden-text text:condition=\"ooow:\" text:string-value=\"Hidden Text\" text:is-hidden=\"true\"/>");
    QTest::newRow("index mark") << QStringLiteral("<text:alphabetical-index-mark text:string-value=\"entry\"/>");
}

// Words typed at the start of a paragraph that opens with a mark (hidden
// text, an index mark) take the paragraph's format and stand after the
// mark, which holds no text (ODF 1.2 part 1, 6.4.2, 8.1.10): the paragraph
// keeps the file's style, and no style is added for it.
void TestOdtWriter::wordsTypedAtAMarkFollowIt()
{
    QFETCH(QString, mark);
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    // The new paragraph opens with the mark and goes on with "after", so there is a place for
    // typed words between the two.
    source[QStringLiteral("content.xml")].replace(
        "first words</text:p>",
        ("first words</text:p><text:p text:style-name=\"Standard\">" + mark + "after</text:p>").toUtf8());
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    // Block 2 is the added paragraph. The words go to the start of its first run, the place where
    // the mark stands.
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 2, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(!parts.isEmpty());
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    // The expected paragraph is built from the same pieces, with the typed words behind the mark,
    // and brought into canonical form by the same function as the saved ones.
    const QStringList expected = canonicalElements(
        OdtTest::content(QStringLiteral("<text:p text:style-name=\"Standard\">") + mark
                         + QStringLiteral("typed after</text:p>")),
        text, QStringLiteral("p"), QString(), QString());
    // The paragraph built for the comparison has to be found once, or first() below would have
    // nothing to give.
    QCOMPARE(expected.size(), 1);
    const QStringList written = canonicalElements(parts.value(QStringLiteral("content.xml")), text,
                                                  QStringLiteral("p"), QString(), QString());
    // The canonical form includes the style's name, so this also shows that the paragraph kept
    // "Standard" and that no span was put around the typed words.
    QVERIFY2(written.contains(expected.first()), qPrintable(written.join(u'\n')));
    QVERIFY(!parts.value(QStringLiteral("styles.xml")).contains("style:name=\"Normal\""));
}

// An empty folder of the archive that the manifest names (LibreOffice's
// configuration folder) is still named there after an edited save, with
// its media type (ODF 1.2 part 3, 4.3).
void TestOdtWriter::emptyFolderStaysInTheManifest_data()
{
    // The archive holds the named folder, or only the empty folders in it
    // (as LibreOffice 6 writes them).
    QTest::addColumn<QStringList>("folders");
    // The two rows differ in the entries of the archive, while the manifest names the outer folder
    // in both. In the second row the folder is known in the archive just from the name of the one
    // inside it.
    QTest::newRow("the folder") << QStringList{QStringLiteral("Configurations2/"), QStringLiteral("Configurations2/toolbar/")};
    QTest::newRow("folders inside it") << QStringList{QStringLiteral("Configurations2/toolbar/")};
}

void TestOdtWriter::emptyFolderStaysInTheManifest()
{
    QTemporaryDir temp;
    QHash<QString, QByteArray> source = libreOfficePackage();
    // Adds the folder's entry before the one of content.xml. The check of the source's entry
    // further down shows that this place was found.
    source[QStringLiteral("META-INF/manifest.xml")].replace(
        "<manifest:file-entry manifest:full-path=\"content.xml\"",
        "<manifest:file-entry manifest:full-path=\"Configurations2/\" "
        "manifest:media-type=\"application/vnd.sun.xml.ui.configuration\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\"");
    const QString folder = temp.filePath(QStringLiteral("source"));
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        const QString file = folder + QLatin1Char('/') + it.key();
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(it.value()), it.value().size());
    }
    // Makes the outer folder along with the inner one; which of them becomes an entry is decided
    // by the order given to the packing.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Configurations2/toolbar")));
    QFETCH(QStringList, folders);
    // The type entry goes first, then the row's folders, then the parts.
    QStringList order = {QStringLiteral("mimetype")};
    order += folders;
    order += {QStringLiteral("content.xml"), QStringLiteral("styles.xml"), QStringLiteral("meta.xml"),
              QStringLiteral("META-INF/manifest.xml")};
    const QString path = temp.filePath(QStringLiteral("source.odt"));
    QVERIFY(createPackage(folder, path, nullptr, order));
    brixo::Odt::BxOdtParser parser;
    std::optional<BxDocument> doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    const QHash<QString, QByteArray> parts = typeAndSave(*doc, 1, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(!parts.isEmpty());
    const QString manifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
    const QStringList before = canonicalElements(source.value(QStringLiteral("META-INF/manifest.xml")), manifest,
                                                 QStringLiteral("file-entry"), QStringLiteral("full-path"),
                                                 QStringLiteral("Configurations2/"));
    // The source's manifest names the folder once. The saved one has to do the same, with the same
    // media type, as the whole entry is compared.
    QCOMPARE(before.size(), 1);
    QCOMPARE(canonicalElements(parts.value(QStringLiteral("META-INF/manifest.xml")), manifest,
                               QStringLiteral("file-entry"), QStringLiteral("full-path"),
                               QStringLiteral("Configurations2/")),
             before);
}

// Runs the tests with a QCoreApplication, so no display is needed; a test added here cannot use
// widgets or pixmaps. The moc output is included after it because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOdtWriter)
#include "tst_odtwriter.moc"
