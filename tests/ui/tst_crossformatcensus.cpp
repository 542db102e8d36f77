// Every readable document of the corpus opened in the real view model (with
// its canvas, as the editor shows it), saved as one package format and
// opened again. The saved file must open; its text must be whole; and it must
// hold every object of the source that the target format can carry. One
// executable per target format (BX_CENSUS_TARGET), so that they run side by
// side.

#include "bxviewmodeltestfiles.h"
#include "bxcorpuseditor.h"
#include "bxobjectplaces.h"

#include "bxcorpus.h"
#include "bxpng.h"
#include "canvas/bxextendedcanvas.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagenumberline.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "package/bxzip.h"
#include "ui/bxeditorviewmodel.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using brixo::Ui::BxEditorViewModel;

namespace {

// How many objects' places among the words the census compared.
int s_placesCompared = 0;
int s_wrapsCompared = 0;
int s_connectorsCompared = 0;
int s_groupsCompared = 0;

// The kinds of object the census counts.
enum Kind {
    Pictures,
    Tables,
    Shapes,
    Groups,
    Equations,
    Notes,
    Comments,
    Fields,
    Insertions,
    Deletions,
    FormatChanges,
    Bookmarks,
    Watermarks,
    CellPictures,
    CellLists,
    KindCount
};

const char *const kindNames[KindCount] = {"pictures", "tables", "shapes", "groups",
                                          "equations", "notes", "comments", "fields",
                                          "inserted text", "deleted text", "format changes",
                                          "bookmarks", "watermarks", "pictures in table cells",
                                          "numbered or bulleted paragraphs in table cells"};

// What each target format can hold, from the formats' own standards:
// - HWPX (OWPML, KS X 6101): hp:pic; hp:tbl; hp:rect, hp:ellipse, hp:line,
//   hp:polygon, hp:arc, hp:curve, hp:connectLine; hp:container; hp:equation;
//   hp:footNote and hp:endNote; memos (hp:memogroup); hp:fieldBegin fields and
//   the form objects (hp:checkBtn, hp:edit...); tracked changes
//   (hp:insertBegin, hp:deleteBegin, hh:trackChange of type CharShape);
//   hp:bookmark; a watermark of the page (a picture or a text).
// - DOCX (ECMA-376 Part 1, WordprocessingML): w:drawing with pic:pic; w:tbl;
//   wps:wsp; wpg:wgp; m:oMath; w:footnoteReference and w:endnoteReference;
//   w:comment; w:fldChar, w:fldSimple and w:ffData; w:ins, w:del and
//   w:rPrChange; w:bookmarkStart; a watermark as a VML shape behind the
//   text in the header (a picture, or a text path).
// - ODT (ODF 1.2/1.3): draw:frame with draw:image; table:table; draw:rect,
//   draw:ellipse, draw:line, draw:polygon, draw:custom-shape; draw:g; a
//   formula object (MathML); text:note; office:annotation; text fields
//   (text:page-number, text:bookmark-ref...) and form controls;
//   text:tracked-changes with insertion, deletion and format-change;
//   text:bookmark; a picture behind the page (style:background-image of
//   the page layout) and a text watermark.
// Every kind counted here has its element in all three; a table cell holds
// pictures and list paragraphs in each (hp:subList of hp:tc with hp:pic and
// paragraphs of a numbering paraPr; w:tc with w:drawing and w:numPr;
// table:table-cell with draw:frame and text:list).
// - EPUB 3 (XHTML content documents): img, table, and img inside td; the
//   census checks what its writer is asked to keep there: the tables, the
//   pictures in their cells and the text.
struct Carries
{
    const char *format;
    bool kinds[KindCount];
};
const Carries carriesTable[] = {
    {"hwpx", {true, true, true, true, true, true, true, true, true, true, true, true, true, true, true}},
    {"docx", {true, true, true, true, true, true, true, true, true, true, true, true, true, true, true}},
    {"odt", {true, true, true, true, true, true, true, true, true, true, true, true, true, true, true}},
    {"epub", {false, true, false, false, false, false, false, false, false, false, false, false, false,
              true, false}},
};

bool carries(const QString &format, Kind kind)
{
    for (const Carries &row : carriesTable) {
        if (format == QLatin1String(row.format))
            return row.kinds[kind];
    }
    return false;
}

struct Census
{
    int counts[KindCount] = {};
    QSet<QString> bookmarks;
    QSet<QString> words;
    QSet<QString> shapeWords; // the words of drawing shapes' text
    QStringList connectorKinds; // "straight", "elbow", "curved"
    // The members of each group another format kept together, by the
    // group's number: their places in it and kinds ("picture", "line").
    QMap<int, QMap<int, QString>> groups;
    // Each section's headers and footers: "section 2 footer: words | tables
    // pictures", the words sorted.
    QStringList stories;
};

// EPUB chapters draw shapes as SVG outlines: their text is not carried.
bool carriesShapeText(const QString &format)
{
    return format != QLatin1String("epub");
}

// EPUB: an id given twice in one content document (a bookmark written at
// each of its runs): the XHTML is invalid and a link finds the first only.
QStringList repeatedIds(const QString &book)
{
    QHash<QString, QByteArray> entries;
    if (!brixo::Doc::extractZipToMemory(book, &entries))
        return {QStringLiteral("the saved book could not be unpacked")};
    QStringList repeated;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (!it.key().endsWith(QLatin1String(".xhtml")))
            continue;
        QSet<QString> ids;
        QXmlStreamReader reader(it.value());
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString id = reader.attributes().value(QLatin1String("id")).toString();
            if (id.isEmpty())
                continue;
            if (ids.contains(id))
                repeated << QStringLiteral("%1: id \"%2\" given twice").arg(it.key(), id);
            ids.insert(id);
        }
    }
    return repeated.mid(0, 8);
}

void addWords(const QString &text, QSet<QString> &words)
{
    // Words by their letters alone: markup characters and numbers may differ
    // between formats, the words must not.
    static const QRegularExpression space(QStringLiteral("\\s+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    for (const QString &token : text.split(space, Qt::SkipEmptyParts)) {
        QString word;
        for (const QChar c : token) {
            if (c.isLetter())
                word += c;
        }
        if (!word.isEmpty())
            words.insert(word);
    }
}

void countParagraph(const BxParagraph &paragraph, Census &census)
{
    static const QRegularExpression pageField(QStringLiteral("\\{pages?\\}"));
    addWords(paragraph.plainText(), census.words);
    for (const BxRun &run : paragraph.runs) {
        if (run.extras->linkUrl.startsWith(QLatin1String("#fn-")) || run.extras->linkUrl.startsWith(QLatin1String("#en-")))
            ++census.counts[Notes];
        if (run.extras->formFieldKind != 0 || !run.extras->crossRefTarget.isEmpty())
            ++census.counts[Fields];
        census.counts[Fields] += int(run.text.count(pageField));
        if (!run.extras->bookmarkName.isEmpty())
            census.bookmarks.insert(run.extras->bookmarkName);
        if (run.extras->changeType == 1)
            census.counts[Insertions] += int(run.text.size());
        else if (run.extras->changeType == 2)
            census.counts[Deletions] += int(run.text.size());
        else if (run.extras->changeType == 3)
            census.counts[FormatChanges] += int(run.text.size());
    }
}

void countBlocks(const std::vector<std::unique_ptr<BxBlock>> &blocks, Census &census, int depth = 0);

void countShape(const BxShape &shape, Census &census, int depth)
{
    ++census.counts[shape.kind == BxShapeKind::Equation ? Equations : Shapes];
    addWords(shape.textArtText, census.words);
    addWords(shape.textArtText, census.shapeWords);
    for (const auto &paragraph : shape.textBlocks) {
        countParagraph(*paragraph, census);
        addWords(paragraph->plainText(), census.shapeWords);
    }
    Q_UNUSED(depth);
}

void countBlocks(const std::vector<std::unique_ptr<BxBlock>> &blocks, Census &census, int depth)
{
    if (depth > 16)
        return;
    for (const auto &block : blocks) {
        switch (block->type()) {
        case BxBlockType::Paragraph: {
            const auto &paragraph = static_cast<const BxParagraph &>(*block);
            countParagraph(paragraph, census);
            if (depth > 0 && (paragraph.paraFormat->numberingType != 0 || paragraph.paraFormat->bulletType != 0))
                ++census.counts[CellLists];
            break;
        }
        case BxBlockType::Table: {
            ++census.counts[Tables];
            const auto &table = static_cast<const BxTable &>(*block);
            for (const auto &row : table.cells) {
                for (const BxTableCell &cell : row)
                    countBlocks(cell.blocks, census, depth + 1);
            }
            break;
        }
        case BxBlockType::Image:
            if (depth == 0 && static_cast<const BxImage &>(*block).inGroupOf > 0)
                census.groups[static_cast<const BxImage &>(*block).inGroupOf].insert(
                    static_cast<const BxImage &>(*block).inGroupIndex, QStringLiteral("picture"));
            ++census.counts[Pictures];
            if (depth > 0)
                ++census.counts[CellPictures];
            break;
        case BxBlockType::MathBlock:
            ++census.counts[Equations];
            break;
        case BxBlockType::Shape: {
            const auto &shape = static_cast<const BxShape &>(*block);
            if (depth == 0 && shape.inGroupOf > 0)
                census.groups[shape.inGroupOf].insert(shape.inGroupIndex, shapeKindName(shape.kind));
            countShape(shape, census, depth);
            break;
        }
        case BxBlockType::ShapeGroup: {
            ++census.counts[Groups];
            for (const auto &member : static_cast<const BxShapeGroup &>(*block).members)
                countShape(*member, census, depth + 1);
            break;
        }
        case BxBlockType::Connector:
            ++census.counts[Shapes];
            census.connectorKinds << brixo::Doc::connectorKindName(static_cast<const brixo::Doc::BxConnector &>(*block).kind);
            break;
        default:
            break;
        }
    }
}

Census takeCensus(const BxDocument &document)
{
    Census census;
    // Watermarks by what they show: the same one on many sections is one.
    QSet<QString> watermarks;
    for (const BxSection &section : document.sections()) {
        if (!section.pageSetup.watermarkText.isEmpty())
            watermarks.insert(QStringLiteral("text:") + section.pageSetup.watermarkText);
        if (!section.pageSetup.watermarkImagePath.isEmpty())
            watermarks.insert(QStringLiteral("picture:") + section.pageSetup.watermarkImagePath);
        for (const auto *list : {&section.blocks, &section.header, &section.footer,
                                 &section.firstPageHeader, &section.firstPageFooter,
                                 &section.evenPageHeader, &section.evenPageFooter})
            countBlocks(*list, census);
    }
    int index = 0;
    for (const BxSection &section : document.sections()) {
        ++index;
        const QList<QPair<const char *, const std::vector<std::unique_ptr<BxBlock>> *>> stories = {
            {"header", &section.header},           {"footer", &section.footer},
            {"first header", &section.firstPageHeader}, {"first footer", &section.firstPageFooter},
            {"even header", &section.evenPageHeader},   {"even footer", &section.evenPageFooter}};
        // The number the pages show by themselves stands in their footer
        // (or header) where the section has none there: other formats
        // have no number of the page's own.
        bool top = false;
        std::vector<std::unique_ptr<BxBlock>> numberLine;
        if (auto line = pageNumberControlLine(document, section.pageSetup, &top))
            numberLine.push_back(std::move(line));
        for (const auto &[name, list] : stories) {
            Census story;
            countBlocks(*list, story);
            if (list->empty() && !numberLine.empty() && list == (top ? &section.header : &section.footer))
                countBlocks(numberLine, story);
            QStringList words(story.words.cbegin(), story.words.cend());
            words.sort();
            census.stories << QStringLiteral("section %1 %2: %3 | %4 tables %5 pictures")
                                  .arg(index)
                                  .arg(QLatin1String(name), words.join(QLatin1Char(' ')))
                                  .arg(story.counts[Tables])
                                  .arg(story.counts[Pictures]);
        }
    }
    if (document.commentManager())
        census.counts[Comments] = document.commentManager()->commentCount();
    census.counts[Bookmarks] = int(census.bookmarks.size());
    census.counts[Watermarks] = int(watermarks.size());
    return census;
}


} // namespace

class TestCrossFormatCensus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void savedFileHoldsTheSource_data();
    void savedFileHoldsTheSource();
    void ownFixturesHoldTheirObjects_data();
    void ownFixturesHoldTheirObjects();

private:
    void checkSavedFile(const QString &path);
    QString writeOdt(const QString &name, const QString &automaticStyles, const QString &body,
                     const QMap<QString, QByteArray> &extraParts, const QString &extraManifest);

    QTemporaryDir m_dir;
};

void TestCrossFormatCensus::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestCrossFormatCensus::cleanupTestCase()
{
    qInfo("%d objects' places among their paragraphs' words compared", s_placesCompared);
    qInfo("%d floating objects' wraps compared", s_wrapsCompared);
    qInfo("%d connector lines' kinds compared", s_connectorsCompared);
    qInfo("%d groups' members compared", s_groupsCompared);
}

void TestCrossFormatCensus::savedFileHoldsTheSource_data()
{
    QTest::addColumn<QString>("path");
    int files = 0;
    for (const char *folder : {"hwpx", "hwp", "docx", "odt", "epub", "rtf"}) {
        const QDir dir(QStringLiteral(BX_CORPUS_DIR "/") + QLatin1String(folder));
        const QString pattern = QStringLiteral("*.") + QLatin1String(folder);
        for (const QString &file : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(folder), file)))
                << dir.filePath(file);
            ++files;
        }
    }
    if (files == 0)
        BX_CORPUS_MISSING("no corpus documents");
}

void TestCrossFormatCensus::savedFileHoldsTheSource()
{
    QFETCH(QString, path);
    checkSavedFile(path);
}

// An ODT package of the parts LibreOffice writes for such a document.
QString TestCrossFormatCensus::writeOdt(const QString &name, const QString &automaticStyles, const QString &body,
                                        const QMap<QString, QByteArray> &extraParts, const QString &extraManifest)
{
    const QString folder = m_dir.filePath(QStringLiteral("parts-") + name);
    QMap<QString, QByteArray> parts = extraParts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
                                "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                                "%1"
                                "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                                "</manifest:manifest>").arg(extraManifest).toUtf8());
    parts.insert(QStringLiteral("content.xml"),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                                "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                                "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
                                "xmlns:math=\"http://www.w3.org/1998/Math/MathML\" office:version=\"1.3\">"
                                "<office:automatic-styles>%1</office:automatic-styles>"
                                "<office:body><office:text>%2</office:text></office:body>"
                                "</office:document-content>").arg(automaticStyles, body).toUtf8());
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        if (!QDir().mkpath(QFileInfo(path).path()))
            return {};
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(it.value());
    }
    const QString package = m_dir.filePath(name + QStringLiteral(".odt"));
    return brixo::Doc::createPackage(folder, package) ? package : QString();
}

// Documents of our own making, written as LibreOffice writes them, with the
// objects the corpus lacks: a LibreOffice formula object (a frame holding
// an embedded formula and its replacement picture), a numbered list in a
// table cell and a picture in a table cell.
void TestCrossFormatCensus::ownFixturesHoldTheirObjects_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    const QString frameStyle = QStringLiteral(
        "<style:style style:name=\"fr1\" style:family=\"graphic\" style:parent-style-name=\"Formula\">"
        "<style:graphic-properties style:vertical-pos=\"middle\" style:vertical-rel=\"text\" "
        "style:horizontal-pos=\"from-left\" style:horizontal-rel=\"paragraph-content\" "
        "draw:ole-draw-aspect=\"1\"/></style:style>");
    const auto formulaFrame = [](const char *anchor) {
        return QStringLiteral("<draw:frame draw:style-name=\"fr1\" draw:name=\"Formula1\" text:anchor-type=\"%1\" "
                              "svg:width=\"0.472in\" svg:height=\"0.2362in\" draw:z-index=\"0\"><draw:object "
                              "xlink:href=\"./Object 1\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>"
                              "<draw:image xlink:href=\"./ObjectReplacements/Object 1\" xlink:type=\"simple\" "
                              "xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>")
            .arg(QLatin1String(anchor));
    };
    const QMap<QString, QByteArray> formulaParts{
        {QStringLiteral("Object 1/content.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
         "display=\"block\"><semantics><mrow><mi>a</mi><mo stretchy=\"false\">+</mo><mi>b</mi></mrow>"
         "<annotation encoding=\"StarMath 5.0\">a + b</annotation></semantics></math>"},
        {QStringLiteral("ObjectReplacements/Object 1"), QByteArray("VCLMTF", 6) + QByteArray(32, '\0')}};
    const QString formulaManifest = QStringLiteral(
        "<manifest:file-entry manifest:full-path=\"ObjectReplacements/Object 1\" "
        "manifest:media-type=\"application/x-openoffice-gdimetafile;windows_formatname=&quot;GDIMetaFile&quot;\"/>"
        "<manifest:file-entry manifest:full-path=\"Object 1/content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"Object 1/\" manifest:version=\"1.3\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.formula\"/>");
    QTest::newRow("LibreOffice formula object in a line")
        << writeOdt(QStringLiteral("formula-in-line"), frameStyle,
                    QStringLiteral("<text:p text:style-name=\"Standard\">Before the formula %1<text:s/>after it.</text:p>")
                        .arg(formulaFrame("as-char")),
                    formulaParts, formulaManifest)
        << int(Equations);
    QTest::newRow("LibreOffice formula object on its own")
        << writeOdt(QStringLiteral("formula-alone"), frameStyle,
                    QStringLiteral("<text:p>Above</text:p><text:p text:style-name=\"Standard\">%1</text:p><text:p>Below</text:p>")
                        .arg(formulaFrame("paragraph")),
                    formulaParts, formulaManifest)
        << int(Equations);
    QTest::newRow("LibreOffice formula object in a table cell")
        << writeOdt(QStringLiteral("formula-in-cell"), frameStyle,
                    QStringLiteral("<table:table table:name=\"Table1\"><table:table-column/><table:table-row>"
                                   "<table:table-cell office:value-type=\"string\"><text:p>Sum %1</text:p></table:table-cell>"
                                   "</table:table-row></table:table><text:p>After</text:p>")
                        .arg(formulaFrame("as-char")),
                    formulaParts, formulaManifest)
        << int(Equations);
    QTest::newRow("numbered paragraph in a table cell")
        << writeOdt(QStringLiteral("cell-list"),
                    QStringLiteral("<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" "
                                   "style:num-suffix=\".\" style:num-format=\"1\"><style:list-level-properties "
                                   "text:list-level-position-and-space-mode=\"label-alignment\"><style:list-level-label-alignment "
                                   "text:label-followed-by=\"listtab\" fo:text-indent=\"-0.25in\" fo:margin-left=\"0.5in\"/>"
                                   "</style:list-level-properties></text:list-level-style-number></text:list-style>"),
                    QStringLiteral("<table:table table:name=\"Table1\"><table:table-column table:number-columns-repeated=\"2\"/>"
                                   "<table:table-row><table:table-cell office:value-type=\"string\">"
                                   "<text:list text:style-name=\"L1\"><text:list-item><text:p>First step</text:p></text:list-item>"
                                   "<text:list-item><text:p>Second step</text:p></text:list-item></text:list></table:table-cell>"
                                   "<table:table-cell office:value-type=\"string\"><text:p>Plain cell</text:p></table:table-cell>"
                                   "</table:table-row></table:table><text:p>After the table</text:p>"),
                    {}, QString())
        << int(CellLists);
    // A picture LibreOffice sets in a table cell: a frame anchored to the
    // cell's paragraph, its picture a file of the package.
    QTest::newRow("picture in a table cell")
        << writeOdt(QStringLiteral("cell-picture"), QString(),
                    QStringLiteral("<table:table table:name=\"Table1\"><table:table-column table:number-columns-repeated=\"2\"/>"
                                   "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>"
                                   "<draw:frame draw:name=\"Image1\" text:anchor-type=\"paragraph\" svg:width=\"0.5in\" "
                                   "svg:height=\"0.375in\" draw:z-index=\"0\"><draw:image xlink:href=\"Pictures/dot.png\" "
                                   "xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>"
                                   "</text:p></table:table-cell>"
                                   "<table:table-cell office:value-type=\"string\"><text:p>Beside the plate</text:p></table:table-cell>"
                                   "</table:table-row></table:table><text:p>After the table</text:p>"),
                    {{QStringLiteral("Pictures/dot.png"), pngBytes(Qt::blue, QSize(4, 3))}},
                    QStringLiteral("<manifest:file-entry manifest:full-path=\"Pictures/dot.png\" manifest:media-type=\"image/png\"/>"))
        << int(CellPictures);
}

void TestCrossFormatCensus::ownFixturesHoldTheirObjects()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QVERIFY2(!path.isEmpty(), "the fixture was not written");
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(path));
    QVERIFY(vm.document());
    // The fixture holds what it is made for: the count below must not pass
    // on nothing.
    QVERIFY2(takeCensus(*vm.document()).counts[kind] > 0, kindNames[kind]);
    checkSavedFile(path);
}

void TestCrossFormatCensus::checkSavedFile(const QString &path)
{
    const QString target = QStringLiteral(BX_CENSUS_TARGET);

    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    QSignalSpy openFailed(&vm, &BxEditorViewModel::openFailed);
    vm.openDocument(QUrl::fromLocalFile(path));
    QCOMPARE(openFailed.count(), 0);
    QVERIFY(vm.document());
    Q_EMIT vm.aboutToSave();
    const Census source = takeCensus(*vm.document());
    const QStringList sourcePlaces = BxObjectPlaces::objectPlaces(*vm.document(), true);
    const QStringList sourceWraps = BxObjectPlaces::objectWraps(*vm.document());

    // BX_CENSUS_OUT keeps the saved files for a look with other programs
    // (scripts/interop/); by default they go with the temporary folder.
    const QString outDir = qEnvironmentVariable("BX_CENSUS_OUT", m_dir.path());
    QVERIFY(QDir().mkpath(outDir));
    const QFileInfo info(path);
    const QString saved = QDir(outDir).filePath(info.suffix() + QLatin1Char('-') + info.completeBaseName()
                                         + QLatin1Char('.') + target);
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QVERIFY2(succeeded.count() == 1, "the save failed");

    BxEditorViewModel reopened;
    QSignalSpy reopenFailed(&reopened, &BxEditorViewModel::openFailed);
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY2(reopenFailed.isEmpty(), "the saved file does not open again");
    QVERIFY(reopened.document());
    const Census back = takeCensus(*reopened.document());

    QStringList problems;
    QStringList lost;
    for (const QString &word : source.words) {
        if (!back.words.contains(word) && (carriesShapeText(target) || !source.shapeWords.contains(word)))
            lost << word;
    }
    if (!lost.isEmpty()) {
        lost.sort();
        problems << QStringLiteral("text lost: %1").arg(lost.mid(0, 12).join(QLatin1Char(' ')));
    }
    for (int kind = 0; kind < KindCount; ++kind) {
        if (!carries(target, Kind(kind)) || back.counts[kind] >= source.counts[kind])
            continue;
        problems << QStringLiteral("%1: %2 of %3")
                        .arg(QLatin1String(kindNames[kind]))
                        .arg(back.counts[kind])
                        .arg(source.counts[kind]);
    }
    QStringList lostMarks;
    for (const QString &name : source.bookmarks) {
        if (!back.bookmarks.contains(name))
            lostMarks << name;
    }
    if (!lostMarks.isEmpty() && carries(target, Bookmarks))
        problems << QStringLiteral("bookmarks lost: %1").arg(lostMarks.mid(0, 8).join(QLatin1Char(' ')));
    if (target == QLatin1String("epub"))
        problems += repeatedIds(saved);
    // Each picture, rectangle, ellipse, line, polygon, arc and curve that
    // stood among a paragraph's words stands between the same words, as the
    // same kind (an arc with how it closes, its angles, its box and its
    // ellipse, a curve with its number of pieces); a rectangle or ellipse
    // that held text still holds text.
    if (target != QLatin1String("epub")) {
        QStringList unplaced = sourcePlaces;
        for (const QString &place : BxObjectPlaces::objectPlaces(*reopened.document(), true))
            unplaced.removeOne(place);
        if (!unplaced.isEmpty())
            problems << QStringLiteral("objects not at their place among the words (%1 of %2): %3")
                            .arg(unplaced.size())
                            .arg(sourcePlaces.size())
                            .arg(unplaced.mid(0, 4).join(QStringLiteral("; ")));
        s_placesCompared += int(sourcePlaces.size());
    }
    // A floating object among the words keeps the way the text wraps
    // around it in the formats that say so of every such object.
    if (target == QLatin1String("docx") || target == QLatin1String("hwpx")) {
        QStringList unwrapped = sourceWraps;
        for (const QString &wrap : BxObjectPlaces::allObjectWraps(*reopened.document()))
            unwrapped.removeOne(wrap);
        if (!unwrapped.isEmpty())
            problems << QStringLiteral("floating objects without their wrap (%1 of %2): %3")
                            .arg(unwrapped.size())
                            .arg(sourceWraps.size())
                            .arg(unwrapped.mid(0, 4).join(QStringLiteral("; ")));
        s_wrapsCompared += int(sourceWraps.size());
    }
    // A connector line comes back as a connector of its kind.
    if (target != QLatin1String("epub")) {
        QStringList sourceKinds = source.connectorKinds;
        QStringList backKinds = back.connectorKinds;
        sourceKinds.sort();
        backKinds.sort();
        if (backKinds != sourceKinds)
            problems << QStringLiteral("connectors: %1, saved: %2")
                            .arg(sourceKinds.join(u' '), backKinds.join(u' '));
        s_connectorsCompared += int(sourceKinds.size());
    }
    // A group of drawings comes back as one group of the same members:
    // Word's groups hold shapes and pictures; ODF's (as written here) hold
    // at least one shape, whose style places the group, and pictures
    // beside it.
    if (target == QLatin1String("docx") || target == QLatin1String("odt")) {
        const auto groupsOf = [&](const Census &census) {
            QStringList groups;
            for (const QMap<int, QString> &members : census.groups) {
                const QStringList kinds = members.values();
                if (target == QLatin1String("docx")
                    || (kinds.count(QStringLiteral("picture")) < kinds.size() && kinds.size() >= 2))
                    groups << QStringLiteral("%1: %2").arg(kinds.size()).arg(kinds.join(u' '));
            }
            groups.sort();
            return groups;
        };
        const QStringList sourceGroups = groupsOf(source);
        const QStringList backGroups = groupsOf(back);
        if (backGroups != sourceGroups)
            problems << QStringLiteral("groups: %1, saved: %2")
                            .arg(sourceGroups.join(QStringLiteral("; ")), backGroups.join(QStringLiteral("; ")));
        s_groupsCompared += int(sourceGroups.size());
    }
    // ODT holds each section's headers and footers on the master page its
    // pages use: each comes back to its section with its words, tables and
    // pictures.
    if (target == QLatin1String("odt")) {
        for (qsizetype i = 0; i < source.stories.size(); ++i) {
            if (back.stories.value(i) != source.stories.at(i))
                problems << QStringLiteral("%1, saved: %2").arg(source.stories.at(i), back.stories.value(i));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestCrossFormatCensus)
#include "tst_crossformatcensus.moc"
