/*
 * Checks RTF output mainly by round trip: a document is built in memory, turned into RTF by
 * BxRtfWriter, read back by BxRtfParser, and compared with what went in. Two builder functions
 * supply both the golden file comparison and the round trip, so changing a builder means new
 * golden files and possibly new block indexes in roundTrip. The later tests build small documents
 * of their own, one for each behaviour they pin down. The last ones go through real files, to see
 * how errors, replacement of an existing file and interrupted saves turn out.
 */
#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "bxwritelimit.h"

using namespace brixo::Doc;
using brixo::Rtf::BxRtfParser;
using brixo::Rtf::BxRtfWriter;

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// is not a test itself: it runs first and fills the rows for the slot that has the same name
// without the ending.
class TestBxRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void goldenFiles_data();
    void goldenFiles();
    void roundTrip();
    void paragraphsBesideNestedTablesStayApart();
    void fontNamesAreEscaped();
    void eachSectionKeepsItsHeaders();
    void headerRunsKeepTheirFontAndColour();
    void writeFailureIsReported();
    void writeReplacesTheFile();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
};

// Takes the bare block list rather than a section, so that the same helper fills bodies, headers,
// footers and table cells. The returned pointer does not own the paragraph; it stays valid when
// the list grows, because growth moves the unique_ptrs and not the paragraphs they hold.
static BxParagraph *addParagraph(std::vector<std::unique_ptr<BxBlock>> &blocks, const QString &text,
                                 const BxCharFormat &format = BxCharFormat())
{
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = text;
    run.charFormat = format;
    paragraph->runs.append(run);
    // Taken before the move, which leaves `paragraph` null.
    BxParagraph *raw = paragraph.get();
    blocks.push_back(std::move(paragraph));
    return raw;
}

// Block order matters: 0 is "abc", 1 the empty paragraph, 2 the richly formatted one and 3 the one
// with link, bookmark and deletion. roundTrip fetches blocks 2 and 3 by index, so add new blocks
// at the end.
static BxDocument paragraphsDocument()
{
    BxDocument doc;
    BxSection *section = doc.addSection();
    BxParagraph *plain = addParagraph(section->blocks, QStringLiteral("abc"));
    plain->paraFormat->lineSpacingValue = 1.0;
    // allTexts skips empty paragraphs, so the loss of this one shows only in the golden file and
    // in the shifted indexes that roundTrip uses.
    auto empty = std::make_unique<BxParagraph>();
    section->addBlock(std::move(empty));

    BxCharFormat rich;
    rich.fontFamily = QStringLiteral("맑은 고딕");
    rich.latinFontFamily = QStringLiteral("Arial");
    rich.fontSize = 12;
    rich.bold = true;
    rich.italic = true;
    rich.underline = UnderlineWavy;
    rich.color = QColor(255, 0, 0);
    rich.letterSpacing = 10;
    rich.charWidth = 80.9;
    rich.baselineOffset = 0.25;
    // Braces and the backslash are RTF syntax and have to be escaped in text, while the Hangul has
    // to survive as non-ASCII characters. The literal ends in a single backslash once C++ has read
    // it.
    BxParagraph *p = addParagraph(section->blocks, QStringLiteral("한글 {x}\\"), rich);
    p->paraFormat->alignment = 2;
    p->paraFormat->leftIndent = 20;
    p->paraFormat->firstLineIndent = -10;
    p->paraFormat->lineSpacingMode = 3;
    p->paraFormat->lineSpacingValue = 12;
    BxTabStop tab;
    tab.position = 72;
    tab.alignment = 2;
    tab.leader = QLatin1Char('.');
    p->paraFormat->tabStops.append(tab);
    p->paraFormat->outlineLevel = 2;
    p->paraFormat->bulletType = 5;
    p->paraFormat->bulletCustomChar = QString(QChar(0x203B));
    p->paraFormat->numberingType = 9;
    p->paraFormat->numberingStart = 3;
    p->styleName = QStringLiteral("Heading 2");

    BxParagraph *marks = addParagraph(section->blocks, QStringLiteral("link"));
    marks->runs.first().extras.ref().linkUrl = QStringLiteral("https://example.com/a");
    marks->runs.first().extras.ref().bookmarkName = QStringLiteral("here");
    // Has to stay the last run of the paragraph, since roundTrip finds the deletion through
    // runs.last().
    BxRun deleted;
    // Blanks at either end are word gaps of the text around the change.
    deleted.text = QStringLiteral(" gone ");
    deleted.extras.ref().changeType = 2;
    deleted.extras.ref().changeAuthor = QStringLiteral("editor");
    marks->runs.append(deleted);
    return doc;
}

// The first section's blocks are code 0, formula 1, rule 2, page break 3, image 4, image without
// data 5, shape 6, connector 7, and the two tables 8 and 9. roundTrip casts block 8 to a table, so
// a block inserted before it means changing that index too.
static BxDocument objectsDocument()
{
    BxDocument doc;
    BxDocumentMetadata meta;
    meta.title = QStringLiteral("제목");
    meta.author = QStringLiteral("A");
    // A fixed time keeps the output the same from run to run; the current time would break the
    // comparison with the golden file.
    meta.created = QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8));
    doc.setMetadata(meta);
    BxSection *section = doc.addSection();
    section->pageSetup.defaultTabStop = 36;
    section->pageSetup.pageColor = QColor(0, 0, 0);
    section->pageSetup.firstPageHeaderDifferent = true;
    section->pageSetup.watermarkText = QStringLiteral("DRAFT");
    addParagraph(section->header, QStringLiteral("head"));
    auto code = std::make_unique<BxCodeBlock>();
    code->code = QStringLiteral("1 + {x}");
    code->language = QStringLiteral("cpp");
    section->addBlock(std::move(code));
    auto math = std::make_unique<BxMathBlock>();
    math->latex = QStringLiteral("x^2");
    section->addBlock(std::move(math));
    auto rule = std::make_unique<BxHorizontalRule>();
    rule->thickness = 2;
    rule->color = QColor(1, 2, 3);
    section->addBlock(std::move(rule));
    section->addBlock(std::make_unique<BxPageBreak>());
    auto image = std::make_unique<BxImage>();
    // The length is given explicitly and equals the bytes in the literal: 0x89, P, N and G. This
    // is just the start of a PNG signature, so nothing here may depend on decoding the picture.
    image->data = QByteArray("\x89PNG", 4);
    image->mimeType = QStringLiteral("image/png");
    image->width = 100;
    image->height = 50;
    section->addBlock(std::move(image));
    // Has a source path but no data, which covers the case where there are no picture bytes to
    // embed.
    auto placeholder = std::make_unique<BxImage>();
    placeholder->sourcePath = QStringLiteral("a.png");
    section->addBlock(std::move(placeholder));
    auto shape = std::make_unique<BxShape>();
    shape->kind = BxShapeKind::Polygon;
    shape->x = 10.5;
    shape->strokeWidth = 0.004;
    shape->strokeColor = QColor(0, 128, 0);
    section->addBlock(std::move(shape));
    auto connector = std::make_unique<BxConnector>();
    connector->kind = BxConnectorKind::Elbow;
    section->addBlock(std::move(connector));

    auto table = std::make_unique<BxTable>(2, 3);
    // Both lists are shorter than the 2 by 3 grid on purpose or not, so the writer has to cope:
    // two widths serve three columns, and one height serves two rows.
    table->columnWidths = {100, 50};
    table->rowHeights = {20};
    table->properties.alignment = 1;
    table->properties.preferredWidth = 50;
    table->properties.preferredWidthPercent = true;
    table->properties.repeatHeaderRows = true;
    table->properties.borderTop.style = BorderSolid;
    // Covers columns 0 and 1 of both rows, which roundTrip expects back as rowSpan 2 and colSpan 2
    // on cell (0, 0). Column 2 stays free for the nested table below.
    table->mergeCells(0, 0, 2, 2);
    BxTableCell *anchor = table->cellAt(0, 0);
    anchor->paddingTop = 3;
    anchor->bgColor = QColor(0, 0, 255);
    anchor->borderBottom.style = BorderDashed;
    anchor->borderBottom.color = QColor(0, 0, 255);
    anchor->isHeader = true;
    addParagraph(anchor->blocks, QStringLiteral("merged"));
    addParagraph(anchor->blocks, QStringLiteral("second"));
    auto nested = std::make_unique<BxTable>(1, 2);
    nested->columnWidths = {50, 100};
    addParagraph(nested->cellAt(0, 0)->blocks, QStringLiteral("n1"));
    addParagraph(nested->cellAt(0, 1)->blocks, QStringLiteral("n2"));
    table->cellAt(0, 2)->blocks.push_back(std::move(nested));
    addParagraph(table->cellAt(0, 2)->blocks, QStringLiteral("after nested"));
    section->addBlock(std::move(table));
    // Follows the first table directly, the case in which the writer puts an empty paragraph
    // between the two. That extra block comes after index 8 when read back, so it does not disturb
    // the lookup in roundTrip.
    section->addBlock(std::make_unique<BxTable>(1, 1));

    BxSection *second = doc.addSection();
    second->pageSetup.orientation = 1;
    second->pageSetup.columns = 2;
    addParagraph(second->footer, QStringLiteral("foot 2"));
    addParagraph(second->blocks, QStringLiteral("second section"));
    return doc;
}

// The row name serves twice: it selects the builder in goldenFiles and names the file, so
// "objects" reads golden/objects.rtf. A name other than "paragraphs" gets objectsDocument, so a
// new row also needs a new branch there.
void TestBxRtfWriter::goldenFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("paragraphs") << "paragraphs";
    QTest::newRow("objects") << "objects";
}

void TestBxRtfWriter::goldenFiles()
{
    QFETCH(QString, name);
    const BxDocument doc = name == QLatin1String("paragraphs") ? paragraphsDocument() : objectsDocument();
    const QString actual = BxRtfWriter().toRtf(doc);
    const QString path = QStringLiteral(BX_TEST_DATA_DIR "/formats/rtf/golden/%1.rtf").arg(name);
    // Being set is enough, even to an empty value. The golden file is then overwritten before it
    // is compared, so such a run records the present output instead of testing it; look through
    // the changed files before keeping them. `out` is closed at the end of this block, which
    // flushes the text before the same path is opened for reading.
    if (qEnvironmentVariableIsSet("BX_UPDATE_GOLDEN")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual.toUtf8());
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QCOMPARE(actual, QString::fromUtf8(file.readAll()));
}

// Flattens the section bodies into one list of strings for comparing two documents. Blocks other
// than paragraphs and tables appear just as their type number, so a lost or reordered one is
// noticed but a change inside it is not. Headers, footers and section boundaries leave no trace in
// the list.
static QStringList allTexts(const BxDocument &doc)
{
    QStringList out;
    // A named std::function, because the lambda has to call itself for the blocks inside table
    // cells.
    std::function<void(const std::vector<std::unique_ptr<BxBlock>> &)> walk =
        [&](const std::vector<std::unique_ptr<BxBlock>> &blocks) {
            for (const auto &block : blocks) {
                if (block->type() == BxBlockType::Paragraph) {
                    // Empty paragraphs are left out: the writer keeps two
                    // adjacent tables apart with one.
                    const QString text = static_cast<const BxParagraph *>(block.get())->plainText();
                    if (!text.isEmpty())
                        out << text;
                } else if (block->type() == BxBlockType::Table) {
                    const auto *t = static_cast<const BxTable *>(block.get());
                    // Cells are visited row by row and a nested table is entered where it stands.
                    // The large table of objectsDocument gives "merged", "second", "n1", "n2",
                    // "after nested".
                    for (int r = 0; r < t->rowCount(); ++r)
                        for (int c = 0; c < t->columnCount(); ++c)
                            walk(t->cellAt(r, c)->blocks);
                } else {
                    out << QStringLiteral("<%1>").arg(int(block->type()));
                }
            }
        };
    for (const BxSection &section : doc.sections())
        walk(section.blocks);
    return out;
}

// Compares the texts of both sample documents first, then single properties that the text list
// cannot show.
void TestBxRtfWriter::roundTrip()
{
    for (const BxDocument &doc : {paragraphsDocument(), objectsDocument()}) {
        BxRtfParser parser;
        const auto back = parser.parse(BxRtfWriter().toRtf(doc));
        // QVERIFY leaves the function when it fails, so an empty result is not dereferenced on the
        // next line.
        QVERIFY(back);
        QCOMPARE(allTexts(*back), allTexts(doc));
    }
    const BxDocument doc = paragraphsDocument();
    const auto back = BxRtfParser().parse(BxRtfWriter().toRtf(doc));
    const auto *p = static_cast<const BxParagraph *>(back->section(0)->blockAt(2));
    const auto *original = static_cast<const BxParagraph *>(doc.section(0)->blockAt(2));
    // Character widths are whole percentages and baseline shifts half points.
    BxCharFormat expected = original->runs.first().charFormat;
    // The sample's 80.9 comes back as 80, so the fraction is cut off; rounding would give 81. Its
    // offset of 0.25 comes back as 0.5, one half-point step, instead of vanishing to 0.
    expected.charWidth = 80;
    expected.baselineOffset = 0.5;
    // Compares the whole format, so a value added to the sample that RTF cannot hold exactly also
    // needs its adjusted value set above.
    QCOMPARE(p->runs.first().charFormat, expected);
    QCOMPARE(p->paraFormat->numberingType, 9);
    QCOMPARE(p->paraFormat->tabStops, original->paraFormat->tabStops);
    QCOMPARE(p->styleName, QStringLiteral("Heading 2"));
    const auto *marks = static_cast<const BxParagraph *>(back->section(0)->blockAt(3));
    QCOMPARE(marks->runs.first().extras->linkUrl, QStringLiteral("https://example.com/a"));
    QCOMPARE(marks->runs.first().extras->bookmarkName, QStringLiteral("here"));
    QCOMPARE(marks->runs.last().extras->changeType, 2);
    // In RTF a single space after a control word only ends that word and is not text. The leading
    // blank therefore survives only if the writer adds a delimiter of its own.
    QCOMPARE(marks->runs.last().text, QStringLiteral(" gone "));

    const BxDocument objects = objectsDocument();
    const auto objectsBack = BxRtfParser().parse(BxRtfWriter().toRtf(objects));
    QCOMPARE(objectsBack->metadata().title, QStringLiteral("제목"));
    QCOMPARE(objectsBack->section(0)->pageSetup.watermarkText, QStringLiteral("DRAFT"));
    QCOMPARE(objectsBack->section(0)->pageSetup.defaultTabStop, 36.0);
    const auto *table = static_cast<const BxTable *>(objectsBack->section(0)->blockAt(8));
    QCOMPARE(table->type(), BxBlockType::Table);
    QCOMPARE(table->cellAt(0, 0)->rowSpan, 2);
    QCOMPARE(table->cellAt(0, 0)->colSpan, 2);
    QVERIFY(table->cellAt(0, 0)->isHeader);
    QCOMPARE(table->cellAt(0, 0)->bgColor, QColor(0, 0, 255));
    QCOMPARE(objectsBack->section(1)->pageSetup.orientation, 1);
}

// The texts of a table cell's blocks in order, a nested table as "<table>"
// followed by the texts of its first cell.
static QStringList cellTexts(const BxTableCell *cell, int depth = 0)
{
    QStringList texts;
    // The tables in the test below reach depth 2. The limit stops the recursion if a document is
    // read back with far deeper nesting than was written.
    if (!cell || depth > 4)
        return texts;
    for (const auto &block : cell->blocks) {
        if (block->type() == BxBlockType::Paragraph) {
            // Unlike allTexts, this keeps empty paragraphs, so a stray one beside a nested table
            // makes the comparison fail.
            texts << static_cast<const BxParagraph *>(block.get())->plainText();
        } else if (block->type() == BxBlockType::Table) {
            texts << QStringLiteral("<table>");
            texts << cellTexts(static_cast<const BxTable *>(block.get())->cellAt(0, 0), depth + 1);
        }
    }
    return texts;
}

// regression: a paragraph right before a nested table in a cell, at the top
// level and inside a nested cell, was not ended, so that it read back joined
// with the first paragraph of the nested table.
void TestBxRtfWriter::paragraphsBesideNestedTablesStayApart()
{
    BxDocument doc;
    BxSection *section = doc.addSection();
    auto outer = std::make_unique<BxTable>(1, 1);
    auto nested = std::make_unique<BxTable>(1, 1);
    auto innermost = std::make_unique<BxTable>(1, 1);
    addParagraph(innermost->cellAt(0, 0)->blocks, QStringLiteral("deep"));
    addParagraph(nested->cellAt(0, 0)->blocks, QStringLiteral("nested before"));
    // Pushed between the two addParagraph calls so that the table has a paragraph on either side.
    // Its own text had to be added earlier, as the pointer is null after the move.
    nested->cellAt(0, 0)->blocks.push_back(std::move(innermost));
    addParagraph(nested->cellAt(0, 0)->blocks, QStringLiteral("nested after"));
    addParagraph(outer->cellAt(0, 0)->blocks, QStringLiteral("typed"));
    outer->cellAt(0, 0)->blocks.push_back(std::move(nested));
    addParagraph(outer->cellAt(0, 0)->blocks, QStringLiteral("outer after"));
    section->blocks.push_back(std::move(outer));
    addParagraph(section->blocks, QStringLiteral("end"));

    const auto back = BxRtfParser().parse(BxRtfWriter().toRtf(doc));
    QVERIFY(back);
    QCOMPARE(back->section(0)->blockAt(0)->type(), BxBlockType::Table);
    const auto *table = static_cast<const BxTable *>(back->section(0)->blockAt(0));
    QCOMPARE(cellTexts(table->cellAt(0, 0)),
             QStringList({"typed", "<table>", "nested before", "<table>", "deep", "nested after", "outer after"}));
}

// regression: a font name with a brace or a non-ASCII letter is escaped and
// reads back whole.
void TestBxRtfWriter::fontNamesAreEscaped()
{
    BxDocument doc;
    BxCharFormat format;
    format.fontFamily = QStringLiteral("Odd {Font} 바탕");
    addParagraph(doc.addSection()->blocks, QStringLiteral("x"), format);
    const QString rtf = BxRtfWriter().toRtf(doc);
    QVERIFY(rtf.contains(QStringLiteral(" Odd \\{Font\\} \\u-17388?\\u-12075?;}")));
    const auto back = BxRtfParser().parse(rtf);
    const auto *p = static_cast<const BxParagraph *>(back->section(0)->blockAt(0));
    QCOMPARE(p->runs.first().charFormat->fontFamily, QStringLiteral("Odd Font 바탕"));
}

// regression: the headers and footers of a later section come back in that
// section, not in the first.
void TestBxRtfWriter::eachSectionKeepsItsHeaders()
{
    BxDocument doc;
    BxSection *first = doc.addSection();
    addParagraph(first->header, QStringLiteral("h1"));
    addParagraph(first->blocks, QStringLiteral("one"));
    BxSection *second = doc.addSection();
    addParagraph(second->header, QStringLiteral("h2"));
    // Set on the second section alone, so the two checks at the end catch the setting both when it
    // is lost and when it spreads to the first section.
    second->pageSetup.mirroredMargins = true;
    addParagraph(second->blocks, QStringLiteral("two"));
    const auto back = BxRtfParser().parse(BxRtfWriter().toRtf(doc));
    QCOMPARE(back->sectionCount(), 2);
    // If "h2" landed in the first section, the sizes would be 2 and 0 instead of 1 and 1.
    QCOMPARE(back->section(0)->header.size(), size_t(1));
    QCOMPARE(back->section(1)->header.size(), size_t(1));
    QCOMPARE(static_cast<const BxParagraph *>(back->section(1)->header.front().get())->plainText(),
             QStringLiteral("h2"));
    QVERIFY(!back->section(0)->pageSetup.mirroredMargins);
    QVERIFY(back->section(1)->pageSetup.mirroredMargins);
}

// regression: a write that cannot complete is reported.
// A face and a colour used in a header alone are in the tables, so the
// header's words keep them.
void TestBxRtfWriter::headerRunsKeepTheirFontAndColour()
{
    BxDocument doc;
    BxSection *section = doc.addSection();
    // The body keeps the default format, so Courier New and the red can enter the font and colour
    // tables only by way of the header.
    addParagraph(section->blocks, QStringLiteral("Body words"));
    addParagraph(section->header, QStringLiteral("Header words"));
    auto *header = static_cast<BxParagraph *>(section->header.front().get());
    header->runs.first().charFormat->fontFamily = QStringLiteral("Courier New");
    header->runs.first().charFormat->color = QColor(200, 0, 0);
    const auto back = BxRtfParser().parse(BxRtfWriter().toRtf(doc));
    QVERIFY(back);
    const BxSection *read = back->section(0);
    // Checked before the cast below: front() on an empty list is undefined, and the cast itself
    // does not check the block's type.
    QVERIFY(read && !read->header.empty() && read->header.front()->type() == BxBlockType::Paragraph);
    const auto *headerBack = static_cast<const BxParagraph *>(read->header.front().get());
    QVERIFY(!headerBack->runs.isEmpty());
    QCOMPARE(headerBack->runs.first().charFormat->fontFamily, QStringLiteral("Courier New"));
    QCOMPARE(headerBack->runs.first().charFormat->color, QColor(200, 0, 0));
}

void TestBxRtfWriter::writeFailureIsReported()
{
    BxDocument doc;
    addParagraph(doc.addSection()->blocks, QStringLiteral("x"));
    BxRtfWriter writer;
    QVERIFY(!writer.write(doc, QStringLiteral("/nonexistent-folder/out.rtf")));
    QCOMPARE(writer.lastError(), QStringLiteral("Cannot open file for writing: /nonexistent-folder/out.rtf"));
    // The second kind of failure: the path exists but is a folder, so no file can be written
    // there. Only the first case pins the exact message.
    QTemporaryDir dir;
    QVERIFY(!writer.write(doc, dir.path()));
    QVERIFY(!writer.lastError().isEmpty());
}

void TestBxRtfWriter::writeReplacesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.rtf"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content that is longer than nothing");
    // Flushes the old content to disk and releases the file before the writer replaces it.
    old.close();
    BxDocument doc;
    addParagraph(doc.addSection()->blocks, QStringLiteral("new"));
    BxRtfWriter writer;
    QVERIFY2(writer.write(doc, path), qPrintable(writer.lastError()));
    // Reads from disk with open() rather than parse(), so this covers the saved file itself and
    // the path the document remembers.
    const auto back = BxRtfParser().open(path);
    QVERIFY(back);
    QCOMPARE(back->filePath(), path);
    QCOMPARE(static_cast<const BxParagraph *>(back->section(0)->blockAt(0))->plainText(), QStringLiteral("new"));
}


// A save that runs out of room says so and leaves the old file byte for byte,
// whether the parts are larger than the limit but pack small, or the file
// itself is.
void TestBxRtfWriter::failedSaveKeepsOldFile_data()
{
    // Qt Test runs failedSaveKeepsOldFile once for each row that this helper adds.
    BxWriteLimit::addFailedSaveRows();
}

void TestBxRtfWriter::failedSaveKeepsOldFile()
{
    BX_VERIFY_FAILED_SAVE_OF_ROW(BxRtfWriter, "rtf");
}

// Runs without a GUI application object, so the tests need no display, and code added here must
// not rely on one.
QTEST_GUILESS_MAIN(TestBxRtfWriter)
#include "tst_bxrtfwriter.moc"
