/*
 * Checks how BxDocxParser turns the markup of a Word body into the blocks of a BxDocument:
 * paragraphs, breaks, tables, sections, headers, pictures, shapes, comments and equations. A test
 * writes WordprocessingML into a Package, reads it, and looks at the order, type and fields of the
 * blocks in a section. Lengths are expected in points, so twips are divided by 20 and drawing
 * units (EMU) by 12700. Some tests feed input that is nested too deeply or grows too large, and
 * expect a shortened document together with a message in lastError(), not a refusal.
 */
#include "docxtestutil.h"
#include "bxbudget.h"
#include "bxgrowth.h"

#include "doc/bxcodeblock.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"

#include <QTest>

using namespace brixo::Doc;
using brixo::Docx::BxDocxParser;
using namespace DocxTest;

namespace {

// The properties go into w:tcPr unchanged and may be empty. The cell always gets one paragraph,
// even for empty text, because a Word table cell has to hold at least one.
QByteArray cell(const QByteArray &properties, const QByteArray &text)
{
    return "<w:tc><w:tcPr>" + properties + "</w:tcPr>" + p(text) + "</w:tc>";
}

// Looks in the first section only. A missing block or one of another type gives a null pointer, so
// a caller can check the result before using it as a table.
const BxTable *tableAt(const BxDocument &doc, int index)
{
    const BxBlock *block = doc.section(0)->blockAt(index);
    return block && block->type() == BxBlockType::Table ? static_cast<const BxTable *>(block) : nullptr;
}

// Joins the cell's paragraphs without a separator and passes over blocks of other types. The cell
// is used unchecked, so row and column must lie inside the table.
QString cellText(const BxTable &table, int r, int c)
{
    QString text;
    for (const auto &block : table.cellAt(r, c)->blocks) {
        if (block->type() == BxBlockType::Paragraph)
            text += static_cast<const BxParagraph &>(*block).plainText();
    }
    return text;
}

// Test data for a picture part. It is only compared byte for byte with what the reader stored, so
// it need not be a complete image.
const QByteArray PngBytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

} // namespace

// The tests build their own documents and share nothing but the helpers above. Slots ending in
// _data fill the table for the slot of the same name, which then runs once per row.
class TestDocxReaderLayout : public QObject
{
    Q_OBJECT

private slots:
    void breaksAndMarkers();
    void emptyParagraphAfterABreakIsKept_data();
    void emptyParagraphAfterABreakIsKept();
    void dropCapsColumnBreaksAndControls();
    void drawingsOutsideBodyParagraphsAreKept();
    void spansAndMerges();
    void bordersFromTableStyleAndCells();
    void firstRowRuleFromTableStyle_data();
    void firstRowRuleFromTableStyle();
    void rowsAndCellsInContentControls();
    void bodyWrappersKeepTheirParagraphs_data();
    void bodyWrappersKeepTheirParagraphs();
    void tableNestingIsBounded();
    void tableCellsAreChargedAsTheyAreRead();
    void sections_data();
    void sections();
    void continuousSectionFolds();
    void headersFootersAndWatermark();
    void pictures();
    void textBoxesKeepTheirText();
    void textBoxOutlineAndFillAsStated_data();
    void textBoxOutlineAndFillAsStated();
    void textBoxColoursTakeTheirTransforms_data();
    void textBoxColoursTakeTheirTransforms();
    void groupKeepsTheTextOfEveryBox_data();
    void groupKeepsTheTextOfEveryBox();
    void headerConnectorsStayInTheHeader();
    void manyReferencesToOneHeaderStayWithinTheBudget();
    void commentRangeAfterTheLastBlock();
    void outlineLevelAndDropCapLines_data();
    void outlineLevelAndDropCapLines();
    void tabStopsAreMergedInLinearTime();
    void vmlShapesAndConnectors();
    void officeMath_data();
    void officeMath();
    void equationGroupKeepsEveryEquation();
    void mathNestingIsBounded();
};

// A page break ends up in one of two forms. If a paragraph follows, the break becomes that
// paragraph's pageBreakBefore; if a table follows, there is no paragraph to carry it and it stays
// a block of its own. The body's six elements thus give six blocks.
void TestDocxReaderLayout::breaksAndMarkers()
{
    Package package;
    package.body("<w:p><w:r><w:t>a</w:t><w:br w:type=\"page\"/></w:r></w:p>" + p("b")
                 + "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p><w:tbl><w:tr>" + cell("", "t") + "</w:tr></w:tbl>"
                 + "<w:p><w:pPr><w:pStyle w:val=\"BxCodeBlock@cpp\"/></w:pPr><w:r><w:t>int x;</w:t></w:r></w:p>"
                 + "<w:p><w:pPr><w:pStyle w:val=\"BxMathBlock@inline\"/></w:pPr><w:r><w:t>x^2</w:t></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxSection &s = *doc->section(0);
    QCOMPARE(s.blockCount(), 6);
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), QStringLiteral("a"));
    // The break stood at the end of the paragraph "a" but is recorded on "b", the paragraph that
    // starts the new page.
    QVERIFY(paragraphAt(*doc, 1)->paraFormat->pageBreakBefore);
    QCOMPARE(s.blockAt(2)->type(), BxBlockType::PageBreak);
    QCOMPARE(s.blockAt(3)->type(), BxBlockType::Table);
    // The style name carries the block's kind and, after the @, a detail: "cpp" is the language
    // here, and "inline" sets the flag of the equation below.
    const auto *code = static_cast<const BxCodeBlock *>(s.blockAt(4));
    QCOMPARE(code->code, QStringLiteral("int x;"));
    QCOMPARE(code->language, QStringLiteral("cpp"));
    QVERIFY(static_cast<const BxMathBlock *>(s.blockAt(5))->isInline);
}

// An empty paragraph right after a page break stands at the top of the new
// page: it is a paragraph of the document, starting that page, whether the
// break stood in a paragraph of its own or at the end of one with words.
void TestDocxReaderLayout::emptyParagraphAfterABreakIsKept_data()
{
    // The second column is the text of the paragraph that holds the break. An empty one means the
    // break stands alone, and its paragraph then leaves no block behind.
    QTest::addColumn<QByteArray>("broken");
    QTest::addColumn<QString>("first");
    QTest::newRow("break of its own") << QByteArray("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>") << QString();
    QTest::newRow("break after words")
        << QByteArray("<w:p><w:r><w:t>a</w:t><w:br w:type=\"page\"/></w:r></w:p>") << QStringLiteral("a");
}

void TestDocxReaderLayout::emptyParagraphAfterABreakIsKept()
{
    QFETCH(QByteArray, broken);
    QFETCH(QString, first);
    Package package;
    package.body(p("top") + broken + "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:p>" + p("b"));
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxSection &s = *doc->section(0);
    // Adds one block when the break follows words. The expected blocks are "top", perhaps "a", the
    // empty paragraph and "b", so three or four, and the indexes below shift by the same amount.
    const int words = first.isEmpty() ? 0 : 1;
    QCOMPARE(s.blockCount(), 3 + words);
    if (words)
        QCOMPARE(paragraphAt(*doc, 1)->plainText(), first);
    const BxParagraph *empty = paragraphAt(*doc, 1 + words);
    QVERIFY(empty->plainText().isEmpty());
    QVERIFY(empty->paraFormat->pageBreakBefore);
    // The centring belongs to the empty paragraph itself. It shows that this very paragraph was
    // kept and not a bare one made up to carry the break.
    QCOMPARE(empty->paraFormat->alignment, 1);
    QCOMPARE(paragraphAt(*doc, 2 + words)->plainText(), QStringLiteral("b"));
    // The break is used up by the empty paragraph. If it were passed on as well, "b" would start
    // yet another page.
    QVERIFY(!paragraphAt(*doc, 2 + words)->paraFormat->pageBreakBefore);
}

// The first paragraph is a drop cap frame and is joined with the one after it. A column break then
// cuts that paragraph in two, and the rest comes from inside a content control.
void TestDocxReaderLayout::dropCapsColumnBreaksAndControls()
{
    Package package;
    package.body("<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"2\"/></w:pPr><w:r><w:t>Once</w:t></w:r></w:p>"
                 "<w:p><w:r><w:t>nce upon</w:t><w:br w:type=\"column\"/><w:t>right</w:t></w:r></w:p>"
                 "<w:sdt><w:sdtPr/><w:sdtContent>" + p("controlled")
                 + "<w:p><w:pPr><w:sectPr><w:cols w:num=\"2\"/></w:sectPr></w:pPr></w:p></w:sdtContent></w:sdt>"
                 "<w:sectPr><w:cols w:num=\"3\"/></w:sectPr>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    // A paragraph inside a control closes its section as it would anywhere
    // in the body: the first section has two columns, the last three.
    QCOMPARE(doc->sectionCount(), 2);
    QCOMPARE(doc->section(0)->pageSetup.columns, 2);
    QCOMPARE(doc->section(1)->pageSetup.columns, 3);
    const BxSection &s = *doc->section(0);
    const BxParagraph *first = paragraphAt(*doc, 0);
    // The expected text is the frame's first letter, "O", followed by "nce upon". The frame leaves
    // no paragraph of its own, its settings move to the joined one.
    QCOMPARE(first->plainText(), QStringLiteral("Once upon"));
    QCOMPARE(first->paraFormat->dropCap, 1);
    QCOMPARE(first->paraFormat->dropCapLines, 2);
    QCOMPARE(s.blockAt(1)->type(), BxBlockType::PageBreak);
    // A column break shares the block type of a page break, so only this flag tells them apart.
    // Code that looks at the type alone would start a new page.
    QVERIFY(static_cast<const BxPageBreak *>(s.blockAt(1))->columnBreak);
    QCOMPARE(paragraphAt(*doc, 2)->plainText(), QStringLiteral("right"));
    // The words after a column break become a new paragraph, but unlike after a page break nothing
    // is recorded on it.
    QVERIFY(!paragraphAt(*doc, 2)->paraFormat->pageBreakBefore);
    QCOMPARE(paragraphAt(*doc, 3)->plainText(), QStringLiteral("controlled"));
}

// Drawings met outside a body paragraph (a cell's shapes, a note's pictures,
// a content control's pictures) are placed, never dropped.
void TestDocxReaderLayout::drawingsOutsideBodyParagraphsAreKept()
{
    Package package;
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels({rel("rP", "image", "media/a.png")}));
    package.write(QStringLiteral("word/_rels/footnotes.xml.rels"), rels({rel("rN", "image", "media/a.png")}));
    package.write(QStringLiteral("word/media/a.png"), PngBytes);
    const QByteArray rect = "<w:r><w:pict><v:rect style=\"width:10pt;height:10pt\"/></w:pict></w:r>";
    // The id is a parameter because relationship ids hold per part: rP is defined for document.xml
    // and rN for footnotes.xml. Both lead to the same picture file.
    const auto picture = [](const char *id) {
        return QByteArray("<w:r><w:drawing><wp:inline><wp:extent cx=\"12700\" cy=\"12700\"/><a:graphic><a:graphicData>"
                          "<pic:pic><pic:blipFill><a:blip r:embed=\"") + id + "\"/></pic:blipFill></pic:pic>"
                          "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
    };
    package.write(QStringLiteral("word/footnotes.xml"),
                  part("footnotes", "<w:footnote w:id=\"1\"><w:p><w:r><w:t>note</w:t></w:r>" + picture("rN") + "</w:p></w:footnote>"));
    package.body("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r>" + rect + "</w:p></w:tc></w:tr></w:tbl>"
                 "<w:sdt><w:sdtContent><w:p><w:r><w:t>ctl</w:t></w:r>" + picture("rP") + "</w:p></w:sdtContent></w:sdt>"
                 "<w:p><w:r><w:t>x</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QList<int> types;
    for (const auto &block : doc->section(0)->blocks)
        types << int(block->type());
    // The order matters as much as the number: the control's picture comes right after its
    // paragraph and the note's picture at the end. The cell's shape is missing from this list
    // because it stays inside the table.
    QCOMPARE(types, QList<int>({int(BxBlockType::Table), int(BxBlockType::Paragraph), int(BxBlockType::Image),
                                int(BxBlockType::Paragraph), int(BxBlockType::Paragraph), int(BxBlockType::Image)}));
    // The note's picture has data only if rN was looked up in the relationships of footnotes.xml,
    // as document.xml does not define that id.
    QCOMPARE(static_cast<const BxImage *>(doc->section(0)->blocks.back().get())->data, PngBytes);
    // The shape among the cell's words stays in the cell, after them.
    const BxTable *table = tableAt(*doc, 0);
    QVERIFY(table);
    const auto &cellBlocks = table->cellAt(0, 0)->blocks;
    QCOMPARE(cellBlocks.size(), size_t(2));
    QCOMPARE(cellBlocks[0]->type(), BxBlockType::Paragraph);
    QCOMPARE(cellBlocks[1]->type(), BxBlockType::Shape);
    // An equal anchor ties the shape to the paragraph it was drawn in, so the two can be brought
    // together again.
    QCOMPARE(cellBlocks[1]->extras->textAnchor, cellBlocks[0]->extras->textAnchor);
}

// A grid of three columns. The first row has two cells, one two columns wide and one that runs
// down all three rows; the other rows have three cells, the last of them covered by the tall one.
void TestDocxReaderLayout::spansAndMerges()
{
    Package package;
    package.body("<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"1000\"/></w:tblGrid>"
                 "<w:tr><w:trPr><w:tblHeader/><w:trHeight w:val=\"400\" w:hRule=\"exact\"/></w:trPr>"
                 + cell("<w:gridSpan w:val=\"2\"/>", "wide") + cell("<w:vMerge w:val=\"restart\"/>", "tall") + "</w:tr>"
                 "<w:tr>" + cell("", "a") + cell("", "b") + cell("<w:vMerge/>", "") + "</w:tr>"
                 "<w:tr>" + cell("", "c") + cell("", "d") + cell("<w:vMerge w:val=\"continue\"/>", "") + "</w:tr>"
                 "</w:tbl>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxTable *table = tableAt(*doc, 0);
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->columnCount(), 3);
    // The grid is given in twips: 2000 / 20 = 100 and 1000 / 20 = 50 points.
    QCOMPARE(table->columnWidths, QList<double>({100.0, 100.0, 50.0}));
    // Only the first row states a height, 400 / 20 = 20 points, and the list ends there instead of
    // being filled up for the other two rows.
    QCOMPARE(table->rowHeights, QList<double>({20.0}));
    QCOMPARE(table->cellAt(0, 0)->colSpan, 2);
    // The header mark stands on the row in the file but is kept on the cells.
    QVERIFY(table->cellAt(0, 0)->isHeader);
    QCOMPARE(table->cellAt(0, 2)->rowSpan, 3);
    // A covered cell stays in the grid with a row span of 0, so cellAt() answers for every
    // position. A w:vMerge without a value means the same as "continue", which the next row spells
    // out.
    QCOMPARE(table->cellAt(1, 2)->rowSpan, 0);
    QCOMPARE(table->cellAt(2, 2)->rowSpan, 0);
    QCOMPARE(cellText(*table, 2, 1), QStringLiteral("d"));
    // The XML states no cell margin anywhere, so this is the value the reader fills in by itself.
    QCOMPARE(table->cellAt(0, 0)->paddingLeft, 5.0);
    QCOMPARE(int(table->cellAt(0, 0)->paddingStated), 0x10);
}

// Borders come from three places: the table style, the table's own properties and the cell. Outer
// lines of the style go to the cells at the table's edge, and inner lines to both cells that meet
// there.
void TestDocxReaderLayout::bordersFromTableStyleAndCells()
{
    Package package;
    package.write(QStringLiteral("word/styles.xml"),
                  part("styles", "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:tblPr><w:tblBorders>"
                                 "<w:top w:val=\"single\" w:sz=\"8\"/><w:insideH w:val=\"double\" w:sz=\"4\" w:color=\"FF0000\"/>"
                                 "</w:tblBorders></w:tblPr></w:style>"));
    package.body("<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/></w:tblPr>"
                 "<w:tr>" + cell("<w:tcBorders><w:left w:val=\"dotted\" w:sz=\"16\"/></w:tcBorders>", "a") + "</w:tr>"
                 "<w:tr>" + cell("", "b") + "</w:tr></w:tbl>"
                 "<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/><w:tblBorders/></w:tblPr><w:tr>" + cell("", "c") + "</w:tr></w:tbl>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxTable *styled = tableAt(*doc, 0);
    QCOMPARE(styled->cellAt(0, 0)->borderTop.style, 1);
    // Border sizes count eighths of a point: 8 / 8 = 1.
    QCOMPARE(styled->cellAt(0, 0)->borderTop.width, 1.0);
    QCOMPARE(styled->cellAt(0, 0)->borderBottom.style, 4);
    // For a double line the width covers the whole of it. Size 4 is half a point, and two lines
    // with the gap between them make 3 x 0.5 = 1.5.
    QCOMPARE(styled->cellAt(0, 0)->borderBottom.width, 1.5);
    QCOMPARE(styled->cellAt(0, 0)->borderBottom.color, QColor(255, 0, 0));
    QCOMPARE(styled->cellAt(0, 0)->borderLeft.style, 2);
    // The same inner line seen from the other side: the lower cell's top must agree with the upper
    // cell's bottom.
    QCOMPARE(styled->cellAt(1, 0)->borderTop.style, 4);
    // The style states no bottom line, so the last row ends without one. The inner line must not
    // be used in its place.
    QCOMPARE(styled->cellAt(1, 0)->borderBottom.style, 0);
    const BxTable *own = tableAt(*doc, 1);
    // The second table follows the first with no paragraph between them, and this is recorded on
    // the later of the two.
    QVERIFY(own->joinsPrevious);
    // The table has a w:tblBorders of its own, though an empty one. It replaces the style's
    // borders as a whole, so the style's top line is not drawn here.
    QCOMPARE(own->cellAt(0, 0)->borderTop.style, 0);
}

// Rows and cells inside content controls, and controls inside cells, are
// content like any other.
void TestDocxReaderLayout::rowsAndCellsInContentControls()
{
    // Three placings of a control: around a cell in a row, around a whole row, and inside a cell
    // around its paragraph.
    Package package;
    package.body("<w:tbl><w:tr>" + cell("", "a") + "<w:sdt><w:sdtPr/><w:sdtContent>" + cell("", "b")
                 + "</w:sdtContent></w:sdt></w:tr>"
                 "<w:sdt><w:sdtPr/><w:sdtContent><w:tr>" + cell("", "c")
                 + "<w:tc><w:sdt><w:sdtContent>" + p("d") + "</w:sdtContent></w:sdt></w:tc></w:tr></w:sdtContent></w:sdt>"
                 "</w:tbl>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxTable *table = tableAt(*doc, 0);
    // Two rows of two cells. If a control were passed over, a row or a column would be missing
    // here.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(cellText(*table, 0, 1), QStringLiteral("b"));
    QCOMPARE(cellText(*table, 1, 0), QStringLiteral("c"));
    QCOMPARE(cellText(*table, 1, 1), QStringLiteral("d"));
}

void TestDocxReaderLayout::tableCellsAreChargedAsTheyAreRead()
{
    // With all but 25 cells of the document budget spent, a table of ten
    // rows of ten cells keeps the rows paid for and the cut is reported.
    // A cell spanning the whole grid costs the positions it covers.
    QByteArray row = "<w:tr>";
    // The row is built once and repeated ten times, which makes a hundred cells where the budget
    // has room for 25.
    for (int c = 0; c < 10; ++c)
        row += "<w:tc>" + p("c") + "</w:tc>";
    row += "</w:tr>";
    Package package;
    package.body("<w:tbl>" + row.repeated(10) + "</w:tbl>"
                 "<w:tbl><w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"10000\"/></w:tcPr>" + p("wide")
                 + "</w:tc></w:tr><w:tr><w:tc>" + p("x") + "</w:tc></w:tr></w:tbl>" + p("after"));
    // The object has to exist before cells are taken and to live through the reading. The reader
    // then draws on the same account as this test, which is how it comes to run short.
    BxDocumentBudget outer;
    QVERIFY(BxDocumentBudget::takeCells(BxDocumentBudget::MaxCells - 25));
    BxDocxParser parser;
    const std::optional<BxDocument> doc = package.read(parser);
    QVERIFY(doc);
    // Running out of budget is not a failure: a document is returned and the message tells that it
    // was cut.
    QCOMPARE(parser.lastError(), BxBudget::StoppedText);
    const BxTable *table = tableAt(*doc, 0);
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 10);
    // The 25 cells pay for two rows of ten and leave five over. Both ways of treating the row that
    // was begun are accepted, hence two or three rows.
    QVERIFY(table->rowCount() >= 2);
    QVERIFY(table->rowCount() <= 3);
    const BxBudget::Counts counts = BxBudget::count(*doc);
    // Counted over the whole document, so the second table is included. Its cell spans 10000
    // positions and cannot fit into what was left.
    QVERIFY(counts.cells <= 25);
}

// Custom XML elements and content controls may wrap body paragraphs and each other, in either
// order. The rows wrap the same paragraph in different ways and expect the same result.
void TestDocxReaderLayout::bodyWrappersKeepTheirParagraphs_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("custom XML") << QByteArray("<w:customXml w:element=\"part\">" + p("inside") + "</w:customXml>");
    QTest::newRow("custom XML in a control")
        << QByteArray("<w:sdt><w:sdtPr/><w:sdtContent><w:customXml w:element=\"part\">" + p("inside")
                      + "</w:customXml></w:sdtContent></w:sdt>");
    QTest::newRow("control in custom XML")
        << QByteArray("<w:customXml w:element=\"part\"><w:sdt><w:sdtContent>" + p("inside")
                      + "</w:sdtContent></w:sdt></w:customXml>");
}

void TestDocxReaderLayout::bodyWrappersKeepTheirParagraphs()
{
    QFETCH(QByteArray, body);
    Package package;
    package.body(p("before") + body + p("after"));
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    // The wrapper itself leaves no block and its paragraph keeps its place between the others.
    QCOMPARE(doc->section(0)->blockCount(), 3);
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), QStringLiteral("before"));
    QCOMPARE(paragraphAt(*doc, 1)->plainText(), QStringLiteral("inside"));
    QCOMPARE(paragraphAt(*doc, 2)->plainText(), QStringLiteral("after"));
}

// Builds the XML from the inside out, 34 tables deep, two more than the reader follows. Without a
// limit, nested input could drive a recursive reader to the end of its stack.
void TestDocxReaderLayout::tableNestingIsBounded()
{
    QByteArray xml = p("inner");
    for (int i = 0; i < 34; ++i)
        xml = "<w:tbl><w:tr><w:tc>" + p("level") + xml + "</w:tc></w:tr></w:tbl>";
    Package package;
    package.body(xml + p("after"));
    BxDocxParser parser;
    const std::optional<BxDocument> doc = package.read(parser);
    QVERIFY(doc);
    QCOMPARE(parser.lastError(), QStringLiteral("Table nesting exceeded depth limit 32"));
    // What follows the outermost table is still read, so the limit cuts off only what lies too
    // deep.
    QCOMPARE(paragraphAt(*doc, 1)->plainText(), QStringLiteral("after"));
    int depth = 0;
    const BxTable *table = tableAt(*doc, 0);
    // Walks down through the first cell of one table after another. A level holds at most one
    // nested table beside its paragraph, so the walk cannot miss a branch.
    while (table) {
        ++depth;
        const BxTableCell *c = table->cellAt(0, 0);
        const BxTable *next = nullptr;
        for (const auto &block : c->blocks) {
            if (block->type() == BxBlockType::Table)
                next = static_cast<const BxTable *>(block.get());
        }
        table = next;
    }
    QCOMPARE(depth, 32);
}

// Sizes are worked out in points. A4 is 11906 / 20 = 595.3 by 16838 / 20 = 841.9, Letter is 12240
// / 20 = 612 by 15840 / 20 = 792, and a known size is recognised by its sides. Paper number 8 is
// the one whose sides are taken from customSize.
void TestDocxReaderLayout::sections_data()
{
    QTest::addColumn<QByteArray>("sectPr");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("columns");
    QTest::newRow("A4") << QByteArray("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>") << 0 << 0 << QSizeF(595.3, 841.9) << 1;
    // The file swaps the sides for landscape, but the paper is still recognised as A4. The turn is
    // kept in the orientation, and the sides are expected upright.
    QTest::newRow("A4 landscape") << QByteArray("<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>") << 0 << 1
                                  << QSizeF(595.3, 841.9) << 1;
    QTest::newRow("Letter") << QByteArray("<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:cols w:num=\"3\" w:space=\"720\"/>")
                            << 5 << 0 << QSizeF(612, 792) << 3;
    // A side may carry its unit. Read as twips, 612 would give a page of about 30 points.
    QTest::newRow("sides in points") << QByteArray("<w:pgSz w:w=\"612pt\" w:h=\"792pt\"/>") << 5 << 0
                                     << QSizeF(612, 792) << 1;
    QTest::newRow("custom") << QByteArray("<w:pgSz w:w=\"10000\" w:h=\"10000\"/>") << 8 << 0 << QSizeF(500, 500) << 1;
    // Only the height is stated: 10000 / 20 = 500. The width stays at that of the default page,
    // and the mixture is no known paper, so it is a custom size.
    QTest::newRow("missing width keeps the side") << QByteArray("<w:pgSz w:h=\"10000\"/>") << 8 << 0
                                                  << QSizeF(595.28, 500) << 1;
    // Zero and negative sides count as not stated, so the default page stays and no page without
    // an area can arise.
    QTest::newRow("zero sides keep the page") << QByteArray("<w:pgSz w:w=\"0\" w:h=\"-5\"/>") << 0 << 0
                                              << QSizeF(595.28, 841.89) << 1;
}

void TestDocxReaderLayout::sections()
{
    QFETCH(QByteArray, sectPr);
    QFETCH(int, paper);
    QFETCH(int, orientation);
    QFETCH(QSizeF, size);
    QFETCH(int, columns);
    // The section properties stand in an otherwise empty paragraph, which closes the first
    // section. It becomes no block, so that section holds only "one".
    Package package;
    package.body(p("one") + "<w:p><w:pPr><w:sectPr>" + sectPr + "<w:titlePg/></w:sectPr></w:pPr></w:p>" + p("two"));
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QCOMPARE(doc->sectionCount(), 2);
    const BxPageSetup &setup = doc->section(0)->pageSetup;
    QCOMPARE(setup.paperSize, paper);
    QCOMPARE(setup.orientation, orientation);
    const auto paperSide = brixo::Doc::paperSizePoints(setup);
    // A custom page carries its own sides, for any other the sides are looked up by the paper
    // number. The row's expected size can so be compared the same way in both cases.
    const QSizeF got = paper == 8 ? setup.customSize : QSizeF(paperSide.first, paperSide.second);
    // Compared with a tolerance, because the file rounds to whole twips: A4 is 595.3 points there
    // and 595.28 in the default page.
    QVERIFY2(std::abs(got.width() - size.width()) < 0.1 && std::abs(got.height() - size.height()) < 0.1,
             qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
    QCOMPARE(setup.columns, columns);
    QVERIFY(setup.firstPageHeaderDifferent);
    QCOMPARE(doc->section(0)->blockCount(), 1);
    QCOMPARE(paragraphAt(*doc, 0, 1)->plainText(), QStringLiteral("two"));
}

// The type stands in the section that begins: the last one says "continuous", so it starts on the
// page where the first one ends and is folded into it.
void TestDocxReaderLayout::continuousSectionFolds()
{
    Package package;
    package.body(p("a") + "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + p("b")
                 + "<w:sectPr><w:type w:val=\"continuous\"/><w:cols w:num=\"2\"/></w:sectPr>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QCOMPARE(doc->sectionCount(), 1);
    QCOMPARE(doc->section(0)->blockCount(), 2);
    // With the second section gone, its two columns are recorded on "b", the block where it began.
    // The columns of the text before that block do not change.
    QCOMPARE(doc->section(0)->blockAt(1)->extras->columnsFromHere, 2);
}

// Three kinds of header and footer are asked for through the type in the reference: default, first
// and even. The default header also holds a watermark, drawn as a text shape in a paragraph of its
// own.
void TestDocxReaderLayout::headersFootersAndWatermark()
{
    Package package;
    package.write(QStringLiteral("word/_rels/document.xml.rels"),
                  rels({rel("h1", "header", "header1.xml"), rel("h2", "header", "header2.xml"),
                        rel("f1", "footer", "footer1.xml"), rel("f2", "footer", "footer2.xml")}));
    package.write(QStringLiteral("word/header1.xml"),
                  part("hdr", "<w:p><w:r><w:pict><v:shape id=\"PowerPlusWaterMarkObject1\"><v:textpath string=\"SAMPLE\"/></v:shape></w:pict></w:r></w:p>"
                              "<w:p><w:sdt><w:sdtContent><w:r><w:t></w:t></w:r></w:sdtContent></w:sdt></w:p>"
                              + p("head")));
    package.write(QStringLiteral("word/header2.xml"), part("hdr", p("first head")));
    package.write(QStringLiteral("word/footer1.xml"),
                  part("ftr", "<w:p><w:r><w:t xml:space=\"preserve\">Page </w:t></w:r><w:fldSimple w:instr=\"PAGE\"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>"));
    package.write(QStringLiteral("word/footer2.xml"), part("ftr", "<w:tbl><w:tr><w:tc>" + p("x") + "</w:tc><w:tc>" + p("y") + "</w:tc></w:tr></w:tbl>"));
    package.body(p("body") + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"h1\"/>"
                             "<w:headerReference w:type=\"first\" r:id=\"h2\"/><w:footerReference w:type=\"default\" r:id=\"f1\"/>"
                             "<w:footerReference w:type=\"even\" r:id=\"f2\"/><w:titlePg/></w:sectPr>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxSection &s = *doc->section(0);
    // The watermark moves out of the header into the page setup, as the plain text of the shape.
    QCOMPARE(s.pageSetup.watermarkText, QStringLiteral("SAMPLE"));
    // Neither the paragraph that only holds the watermark nor the empty
    // control's is header text.
    QCOMPARE(s.header.size(), size_t(1));
    QCOMPARE(static_cast<const BxParagraph &>(*s.header.back()).plainText(), QStringLiteral("head"));
    QCOMPARE(static_cast<const BxParagraph &>(*s.firstPageHeader.front()).plainText(), QStringLiteral("first head"));
    // The page number field becomes a placeholder. The "1" in the file is only the last value
    // shown and would be wrong on any other page.
    QCOMPARE(static_cast<const BxParagraph &>(*s.footer.front()).plainText(), QStringLiteral("Page {page}"));
    // The even pages' footer is its table, with the words of its cells.
    QCOMPARE(s.evenPageFooter.size(), size_t(1));
    QCOMPARE(s.evenPageFooter.front()->type(), BxBlockType::Table);
    const auto &table = static_cast<const BxTable &>(*s.evenPageFooter.front());
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.columnCount(), 2);
    QCOMPARE(static_cast<const BxParagraph &>(*table.cellAt(0, 1)->blocks.front()).plainText(), QStringLiteral("y"));
    QVERIFY(s.pageSetup.firstPageHeaderDifferent);
}

// Covers an inline picture that stands alone in its paragraph and a floating one beside text. The
// second one's target, counted from word/, leads out of the package.
void TestDocxReaderLayout::pictures()
{
    Package package;
    package.write(QStringLiteral("word/_rels/document.xml.rels"),
                  rels({rel("rP", "image", "media/a.png"), rel("rOut", "image", "../../secret.png")}));
    package.write(QStringLiteral("word/media/a.png"), PngBytes);
    const QByteArray inlinePic =
        "<w:r><w:drawing><wp:inline><wp:extent cx=\"5486400\" cy=\"3200400\"/><wp:docPr id=\"1\" name=\"p\" descr=\"alt\"/>"
        "<a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"rP\"/><a:srcRect l=\"10000\" r=\"150000\"/>"
        "</pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
    const QByteArray anchored =
        "<w:r><w:drawing><wp:anchor relativeHeight=\"251658240\"><wp:positionH relativeFrom=\"margin\"><wp:align>right</wp:align></wp:positionH>"
        "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>914400</wp:posOffset></wp:positionV><wp:extent cx=\"914400\" cy=\"914400\"/>"
        "<wp:wrapTopAndBottom/><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"rOut\"/></pic:blipFill></pic:pic>"
        "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
    package.body("<w:p>" + inlinePic + "</w:p><w:p><w:r><w:t>text</w:t></w:r>" + anchored + "</w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxSection &s = *doc->section(0);
    // The first paragraph holds nothing but its picture and becomes the picture's block alone. The
    // second gives its text and then the picture.
    QCOMPARE(s.blockCount(), 3);
    const auto *first = static_cast<const BxImage *>(s.blockAt(0));
    QCOMPARE(first->type(), BxBlockType::Image);
    // 5486400 / 12700 = 432 points wide, and 3200400 / 12700 = 252 high.
    QCOMPARE(first->width, 432.0);
    QCOMPARE(first->height, 252.0);
    QCOMPARE(first->mimeType, QStringLiteral("image/png"));
    QCOMPARE(first->data, PngBytes);
    QCOMPARE(first->altText, QStringLiteral("alt"));
    // Crops are given in thousandths of a percent: 10000 is 0.1 of the width. The right side asks
    // for 150000, which would be 1.5, and is limited to 1.0.
    QCOMPARE(first->cropLeft, 0.1);
    QCOMPARE(first->cropRight, 1.0);
    // The paragraph around the picture is gone as a block, so its formatting is kept here.
    QVERIFY(first->extras->anchorParaFormat.has_value());
    QCOMPARE(paragraphAt(*doc, 1)->plainText(), QStringLiteral("text"));
    const auto *second = static_cast<const BxImage *>(s.blockAt(2));
    // The file gives only an alignment across the page and no offset, and the alignment decides
    // the placement. Down the page an offset is given: 914400 / 12700 = 72 points.
    QCOMPARE(second->placement, int(BxImagePlacement::FloatRight));
    QCOMPARE(second->position.y(), 72.0);
    // The stacking value is taken over as it is, so pictures keep the order among themselves that
    // the file gives them.
    QCOMPARE(second->zOrder, 251658240);
    QVERIFY(second->wrapsTopAndBottom);
    QVERIFY(second->data.isEmpty()); // the target climbs out of the package
    // The target is kept as text although its data was not read, so the document still tells what
    // the picture pointed at.
    QCOMPARE(second->sourcePath, QStringLiteral("../../secret.png"));
}

// The first box is stored twice, as DrawingML and as a VML fallback for older readers. Only one of
// the two may be taken, or the text would appear double.
void TestDocxReaderLayout::textBoxesKeepTheirText()
{
    Package package;
    package.body("<w:p><w:r><w:t>before</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
                 "<wp:anchor><wp:extent cx=\"1270000\" cy=\"635000\"/><a:graphic><a:graphicData><wps:wsp><wps:txbx>"
                 "<w:txbxContent>" + p("boxed one") + p("boxed two") + "</w:txbxContent></wps:txbx></wps:wsp>"
                 "</a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape>"
                 "<v:textbox><w:txbxContent>" + p("boxed one") + p("boxed two") + "</w:txbxContent></v:textbox>"
                 "</v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>"
                 "<w:p><w:r><w:pict><v:rect style=\"width:100pt;height:40pt\" fillcolor=\"red\"><v:textbox><w:txbxContent>"
                 + p("vml box") + "</w:txbxContent></v:textbox></v:rect></w:pict></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxSection &s = *doc->section(0);
    // The paragraph, the first box and the VML box. A fourth block would mean that the fallback
    // was read as well.
    QCOMPARE(s.blockCount(), 3);
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), QStringLiteral("before"));
    // The drawing was turned into a shape, so no raw copy of it may stay on the run, where it
    // could be written a second time.
    QVERIFY(paragraphAt(*doc, 0)->runs.last().extras->extraXml.isEmpty());
    const auto *box = static_cast<const BxShape *>(s.blockAt(1));
    QCOMPARE(box->type(), BxBlockType::Shape);
    QCOMPARE(box->textBlocks.size(), size_t(2));
    QCOMPARE(box->textBlocks[1]->plainText(), QStringLiteral("boxed two"));
    // The width comes from the drawing's extent: 1270000 / 12700 = 100 points.
    QCOMPARE(box->width, 100.0);
    const auto *vml = static_cast<const BxShape *>(s.blockAt(2));
    QCOMPARE(vml->textBlocks.front()->plainText(), QStringLiteral("vml box"));
    QCOMPARE(vml->fillColor, QColor(Qt::red));
    QCOMPARE(vml->height, 40.0);
}

// The look column is XML in two forms: child elements of the shape for DrawingML, attributes of
// the shape for VML. An invalid colour as the expected value means that nothing is drawn.
void TestDocxReaderLayout::textBoxOutlineAndFillAsStated_data()
{
    QTest::addColumn<QByteArray>("look");
    QTest::addColumn<bool>("vml");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("stroke");
    QTest::addColumn<double>("strokeWidth");
    // DrawingML: what the shape's properties state, else its style's
    // references, else nothing.
    QTest::newRow("no line, white fill") << QByteArray("<wps:spPr><a:solidFill><a:prstClr val=\"white\"/></a:solidFill>"
                                                       "<a:ln><a:noFill/></a:ln></wps:spPr>")
                                         << false << QColor(Qt::white) << QColor() << 0.0;
    QTest::newRow("nothing stated") << QByteArray("<wps:spPr/>") << false << QColor() << QColor() << 0.0;
    // A line width is given in EMU: 25400 / 12700 = 2 points.
    QTest::newRow("stated line") << QByteArray("<wps:spPr><a:noFill/><a:ln w=\"25400\"><a:solidFill>"
                                               "<a:srgbClr val=\"0000FF\"/></a:solidFill></a:ln></wps:spPr>")
                                 << false << QColor() << QColor(Qt::blue) << 2.0;
    // The shape states nothing, so its style decides. The line reference gives a colour but no
    // width, and 0.75 points is filled in. The fill reference has index 0, which means no fill, so
    // its red must not appear.
    QTest::newRow("style line") << QByteArray("<wps:spPr/><wps:style><a:lnRef idx=\"2\"><a:srgbClr val=\"00FF00\"/>"
                                              "</a:lnRef><a:fillRef idx=\"0\"><a:srgbClr val=\"FF0000\"/></a:fillRef>"
                                              "</wps:style>")
                                << false << QColor() << QColor(Qt::green) << 0.75;
    // Line and fill are decided apart from each other. The shape's own "no line" beats the style's
    // green line, while the fill, which the shape leaves open, is still taken from the style.
    QTest::newRow("line over style") << QByteArray("<wps:spPr><a:ln><a:noFill/></a:ln></wps:spPr><wps:style>"
                                                   "<a:lnRef idx=\"2\"><a:srgbClr val=\"00FF00\"/></a:lnRef>"
                                                   "<a:fillRef idx=\"1\"><a:srgbClr val=\"FF0000\"/></a:fillRef></wps:style>")
                                     << false << QColor(Qt::red) << QColor() << 0.0;
    // VML: filled="f" and stroked="f" draw neither.
    QTest::newRow("vml neither") << QByteArray("filled=\"f\" stroked=\"f\"") << true << QColor() << QColor() << 0.0;
    QTest::newRow("vml colours") << QByteArray("fillcolor=\"#FFFF00\" strokecolor=\"#0000FF\" strokeweight=\"2pt\"")
                                 << true << QColor(Qt::yellow) << QColor(Qt::blue) << 2.0;
}

void TestDocxReaderLayout::textBoxOutlineAndFillAsStated()
{
    QFETCH(QByteArray, look);
    QFETCH(bool, vml);
    QFETCH(QColor, fill);
    QFETCH(QColor, stroke);
    QFETCH(double, strokeWidth);
    Package package;
    // The two forms need different surroundings: attributes go inside the start tag of v:shape,
    // elements between the children of wps:wsp.
    if (vml)
        package.body("<w:p><w:r><w:pict><v:shape style=\"width:100pt;height:40pt\" " + look + "><v:textbox>"
                     "<w:txbxContent>" + p("boxed") + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>");
    else
        package.body("<w:p><w:r><w:drawing><wp:anchor><wp:extent cx=\"1270000\" cy=\"635000\"/><a:graphic>"
                     "<a:graphicData><wps:wsp><wps:cNvSpPr txBox=\"1\"/>" + look + "<wps:txbx><w:txbxContent>"
                     + p("boxed") + "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>"
                     "</wp:anchor></w:drawing></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxShape *box = nullptr;
    const BxSection &s = *doc->section(0);
    // Searched by type and not by index, so the test does not depend on whether the surrounding
    // paragraph leaves a block before the box.
    for (int b = 0; b < s.blockCount() && !box; ++b) {
        if (s.blockAt(b)->type() == BxBlockType::Shape)
            box = static_cast<const BxShape *>(s.blockAt(b));
    }
    QVERIFY(box);
    QCOMPARE(box->textBlocks.front()->plainText(), QStringLiteral("boxed"));
    QCOMPARE(box->fillColor, fill);
    QCOMPARE(box->strokeColor, stroke);
    // Where no line is drawn, its width means nothing. The 0.0 in those rows only fills the column
    // and is not compared.
    if (stroke.isValid())
        QCOMPARE(box->strokeWidth, strokeWidth);
}

// DrawingML colour transforms (ECMA-376 Part 1, 20.1.2.3): lumMod and
// lumOff scale and raise the lightness (HSL), a tint mixes the colour with
// white and a shade with black in linear light. Worked out by hand: white at
// lumMod 50 % is grey of lightness 0.5 (128); red FF0000 at lumMod 50 % and
// lumOff 20 % has lightness 0.45, 0.9 x 255 = 230 red; black at a 50 % tint
// and white at a 50 % shade are 0.5 in linear light, 0.7354 in sRGB (188);
// the accent 4472C4 at lumMod 75 % has lightness 0.3882: 2F5597.
void TestDocxReaderLayout::textBoxColoursTakeTheirTransforms_data()
{
    // Transforms are children of the colour element and are applied in turn. In the second row
    // lightness 0.5 is first halved to 0.25 and then raised by 0.2 to 0.45.
    QTest::addColumn<QByteArray>("colour");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("lumMod") << QByteArray("<a:prstClr val=\"white\"><a:lumMod val=\"50000\"/></a:prstClr>")
                            << QColor(128, 128, 128);
    QTest::newRow("lumMod, lumOff") << QByteArray("<a:srgbClr val=\"FF0000\"><a:lumMod val=\"50000\"/>"
                                                  "<a:lumOff val=\"20000\"/></a:srgbClr>")
                                    << QColor(230, 0, 0);
    QTest::newRow("tint") << QByteArray("<a:srgbClr val=\"000000\"><a:tint val=\"50000\"/></a:srgbClr>")
                          << QColor(188, 188, 188);
    QTest::newRow("shade") << QByteArray("<a:srgbClr val=\"FFFFFF\"><a:shade val=\"50000\"/></a:srgbClr>")
                           << QColor(188, 188, 188);
    // A theme colour is only a name. Its value comes from the theme part that the test writes, and
    // the transform is applied to that value.
    QTest::newRow("theme colour") << QByteArray("<a:schemeClr val=\"accent1\"><a:lumMod val=\"75000\"/></a:schemeClr>")
                                  << QColor(0x2F, 0x55, 0x97);
}

void TestDocxReaderLayout::textBoxColoursTakeTheirTransforms()
{
    QFETCH(QByteArray, colour);
    QFETCH(QColor, expected);
    // The colour is used for the fill and for the line at once, so both ways of reading a colour
    // have to apply the transforms.
    Package package;
    package.write(QStringLiteral("word/theme/theme1.xml"),
                  "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
                  "<a:clrScheme><a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1></a:clrScheme>"
                  "</a:themeElements></a:theme>");
    package.body("<w:p><w:r><w:drawing><wp:anchor><wp:extent cx=\"1270000\" cy=\"635000\"/><a:graphic>"
                 "<a:graphicData><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:solidFill>" + colour
                 + "</a:solidFill><a:ln w=\"12700\"><a:solidFill>" + colour + "</a:solidFill></a:ln></wps:spPr>"
                 "<wps:txbx><w:txbxContent>" + p("boxed") + "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>"
                 "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxShape *box = nullptr;
    const BxSection &s = *doc->section(0);
    for (int b = 0; b < s.blockCount() && !box; ++b) {
        if (s.blockAt(b)->type() == BxBlockType::Shape)
            box = static_cast<const BxShape *>(s.blockAt(b));
    }
    QVERIFY(box);
    // One step of difference per channel is allowed, because the way through lightness or linear
    // light ends in rounding to whole values.
    for (const QColor &got : {box->fillColor, box->strokeColor}) {
        QVERIFY2(qAbs(got.red() - expected.red()) <= 1 && qAbs(got.green() - expected.green()) <= 1
                     && qAbs(got.blue() - expected.blue()) <= 1,
                 qPrintable(got.name() + QLatin1String(" for ") + expected.name()));
    }
}

// A group holds several boxes inside one drawing. The same two boxes are given in DrawingML and in
// VML, with the same expected texts.
void TestDocxReaderLayout::groupKeepsTheTextOfEveryBox_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::newRow("drawing group") << QByteArray(
        "<w:drawing><wp:anchor><wp:extent cx=\"1270000\" cy=\"635000\"/><a:graphic><a:graphicData><wpg:wgp xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\">"
        "<wps:wsp><wps:txbx><w:txbxContent>" + p("first box") + "</w:txbxContent></wps:txbx></wps:wsp>"
        "<wps:wsp><wps:txbx><w:txbxContent>" + p("second box") + "</w:txbxContent></wps:txbx></wps:wsp>"
        "</wpg:wgp></a:graphicData></a:graphic></wp:anchor></w:drawing>");
    QTest::newRow("vml group") << QByteArray(
        "<w:pict><v:group><v:rect><v:textbox><w:txbxContent>" + p("first box") + "</w:txbxContent></v:textbox></v:rect>"
        "<v:rect><v:textbox><w:txbxContent>" + p("second box") + "</w:txbxContent></v:textbox></v:rect>"
        "</v:group></w:pict>");
}

void TestDocxReaderLayout::groupKeepsTheTextOfEveryBox()
{
    QFETCH(QByteArray, group);
    Package package;
    package.body("<w:p><w:r>" + group + "</w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QStringList texts;
    const BxSection &s = *doc->section(0);
    // Gathers the text over all shapes of the section. This finds a lost second box as well as
    // boxes in the wrong order, and does not ask which blocks lie between them.
    for (int b = 0; b < s.blockCount(); ++b) {
        if (s.blockAt(b)->type() != BxBlockType::Shape)
            continue;
        for (const auto &block : static_cast<const BxShape *>(s.blockAt(b))->textBlocks)
            texts.append(block->plainText());
    }
    QCOMPARE(texts, QStringList({QStringLiteral("first box"), QStringLiteral("second box")}));
}

void TestDocxReaderLayout::headerConnectorsStayInTheHeader()
{
    // A connector in the header of the first section is no part of the
    // second section's body.
    Package package;
    package.write(QStringLiteral("word/header1.xml"),
                  part("hdr", "<w:p><w:r><w:t>head</w:t></w:r><w:r><w:pict><v:line data-bx-connector=\"straight\" from=\"0pt,0pt\" to=\"10pt,0pt\"/>"
                              "</w:pict></w:r></w:p>"));
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels({rel("rH", "header", "header1.xml")}));
    package.body("<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/></w:sectPr></w:pPr>"
                 "<w:r><w:t>one</w:t></w:r></w:p>" + p("two"));
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QVERIFY(doc->sectionCount() >= 2);
    // The last section is the one after the break. A connector found here would have been held
    // back while the header was read and then put into the next body.
    const BxSection &second = *doc->section(doc->sectionCount() - 1);
    for (int b = 0; b < second.blockCount(); ++b)
        QVERIFY(second.blockAt(b)->type() != BxBlockType::Connector);
    const BxSection &first = *doc->section(0);
    // The comparison gives 0 or 1 and is added up. Exactly one is asked for, so a connector that
    // is lost or doubled also fails.
    int connectors = 0;
    for (const auto &block : first.header)
        connectors += block->type() == BxBlockType::Connector;
    QCOMPARE(connectors, 1);
}

void TestDocxReaderLayout::manyReferencesToOneHeaderStayWithinTheBudget()
{
    // One header part of a thousand paragraphs and three hundred sections
    // that all refer to it: some three hundred thousand paragraphs, from a
    // few tens of kilobytes.
    Package package;
    package.write(QStringLiteral("word/header1.xml"), part("hdr", p("h").repeated(1000)));
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels({rel("rH", "header", "header1.xml")}));
    // The small paragraph ends a section and refers to the shared header. Its text gives the
    // section some content of its own.
    const QByteArray section = "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/>"
                               "</w:sectPr></w:pPr><w:r><w:t>s</w:t></w:r></w:p>";
    package.body(section.repeated(300));
    BxDocxParser parser;
    const std::optional<BxDocument> doc = package.read(parser);
    QVERIFY(doc);
    // The limit counts what the document holds and not the size of the file, since the input is
    // short and only the repeated use of one part makes it large.
    QCOMPARE(parser.lastError(), BxBudget::StoppedText);
    QVERIFY(BxBudget::count(*doc).paragraphs <= BxDocumentBudget::MaxParagraphs);
}

void TestDocxReaderLayout::commentRangeAfterTheLastBlock()
{
    // The range starts after the last paragraph: it points at that
    // paragraph, never past the end of the section.
    Package package;
    package.write(QStringLiteral("word/comments.xml"),
                  part("comments", "<w:comment w:id=\"7\" w:author=\"A\"><w:p><w:r><w:t>note</w:t></w:r></w:p></w:comment>"));
    package.write(QStringLiteral("word/_rels/document.xml.rels"),
                  rels({rel("rC", "comments", "comments.xml")}));
    package.body(p("one") + p("two") + "<w:commentRangeStart w:id=\"7\"/><w:commentRangeEnd w:id=\"7\"/>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const QList<BxComment> comments = doc->commentManager()->comments();
    QCOMPARE(comments.size(), 1);
    // Start and end are both held against the block count of the section in which the comment
    // starts. An index equal to that count would already be one past the last block.
    const int blocks = doc->section(comments.first().start.section)->blockCount();
    QVERIFY(comments.first().start.block < blocks);
    QVERIFY(comments.first().end.block < blocks);
}

// The expected values belong to the last paragraph of the body. -1 stands for no outline level,
// and three lines are what a paragraph has when no drop cap states a number.
void TestDocxReaderLayout::outlineLevelAndDropCapLines_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("outlineLevel");
    QTest::addColumn<int>("dropCapLines");
    // The file counts outline levels from 0 and the document from 1, so 2 becomes 3.
    QTest::newRow("outline level 2") << QByteArray("<w:p><w:pPr><w:outlineLvl w:val=\"2\"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>")
                                     << 3 << 3;
    // Adding one to the largest int would overflow. A value outside the range of levels has to be
    // dropped before that step, which leaves -1.
    QTest::newRow("outline level INT_MAX") << QByteArray("<w:p><w:pPr><w:outlineLvl w:val=\"2147483647\"/></w:pPr>"
                                                         "<w:r><w:t>x</w:t></w:r></w:p>")
                                           << -1 << 3;
    // The second drop cap states no lines: three, not the first one's five.
    QTest::newRow("drop cap without lines")
        << QByteArray("<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"5\"/></w:pPr><w:r><w:t>A</w:t></w:r></w:p>"
                      "<w:p><w:r><w:t>first</w:t></w:r></w:p>"
                      "<w:p><w:pPr><w:framePr w:dropCap=\"drop\"/></w:pPr><w:r><w:t>B</w:t></w:r></w:p>"
                      "<w:p><w:r><w:t>x</w:t></w:r></w:p>")
        << -1 << 3;
}

void TestDocxReaderLayout::outlineLevelAndDropCapLines()
{
    QFETCH(QByteArray, body);
    QFETCH(int, outlineLevel);
    QFETCH(int, dropCapLines);
    Package package;
    package.body(body);
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxSection &s = *doc->section(0);
    // Picks the last block because the drop cap row has several paragraphs. The others have a
    // single one, which is first and last at once.
    const BxParagraph *last = paragraphAt(*doc, s.blockCount() - 1);
    QVERIFY(last);
    QCOMPARE(last->paraFormat->outlineLevel, outlineLevel);
    QCOMPARE(last->paraFormat->dropCapLines, dropCapLines);
}

void TestDocxReaderLayout::tabStopsAreMergedInLinearTime()
{
    // Builds a paragraph with n tab stops at different places, 20 twips or one point apart, so
    // none replaces another and the list really grows to n. Only the reading is timed, the package
    // is built outside the measured call.
    const auto step = [](int n) {
        QByteArray tabs;
        for (int i = 0; i < n; ++i)
            tabs += "<w:tab w:val=\"left\" w:pos=\"" + QByteArray::number(i * 20) + "\"/>";
        Package package;
        package.body("<w:p><w:pPr><w:tabs>" + tabs + "</w:tabs></w:pPr><w:r><w:t>x</w:t></w:r></w:p>");
        return BxGrowth::nanoseconds([&] { package.read(); });
    };
    // With four times the input, linear work takes about four times as long, while comparing each
    // stop with all earlier ones would take about sixteen times. A ratio is used because absolute
    // times depend on the machine.
    const double ratio = BxGrowth::fourfoldRatio(step, 4000, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));

    // Merging keeps the rules: a stop replaces the one at its place, a
    // cleared stop removes it.
    Package package;
    package.body("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/><w:tab w:val=\"right\" w:pos=\"1440\"/>"
                 "<w:tab w:val=\"center\" w:pos=\"720\"/><w:tab w:val=\"clear\" w:pos=\"1440\"/>"
                 "<w:tab w:val=\"decimal\" w:pos=\"2880\"/></w:tabs></w:pPr><w:r><w:t>x</w:t></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const QList<BxTabStop> &stops = paragraphAt(*doc, 0)->paraFormat->tabStops;
    // Five entries leave two stops. The centred one replaces the left one at 720 twips, and the
    // one at 1440 is cleared again.
    QCOMPARE(stops.size(), 2);
    // 720 / 20 = 36 points, now with the centred alignment of the later entry. The other stop lies
    // at 2880 / 20 = 144.
    QCOMPARE(stops.at(0).position, 36.0);
    QCOMPARE(stops.at(0).alignment, 1);
    QCOMPARE(stops.at(1).position, 144.0);
    QCOMPARE(stops.at(1).alignment, 3);
}

void TestDocxReaderLayout::vmlShapesAndConnectors()
{
    Package package;
    package.body("<w:p><w:r><w:pict><v:rect style=\"left:10pt;top:20pt;width:100pt;height:50pt\" fillcolor=\"red\"/></w:pict>"
                 "<w:pict><v:oval stroked=\"f\"/></w:pict>"
                 "<w:pict><v:line data-bx-connector=\"elbow\" from=\"10pt,20pt\" to=\"110pt,20pt\" strokeweight=\"2pt\"/></w:pict>"
                 "</w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxSection &s = *doc->section(0);
    // Three drawings in one run of a paragraph without words give three blocks and no empty
    // paragraph.
    QCOMPARE(s.blockCount(), 3);
    const auto *rect = static_cast<const BxShape *>(s.blockAt(0));
    QCOMPARE(rect->x, 10.0);
    QCOMPARE(rect->height, 50.0);
    // The rectangle states a fill but no line. VML draws a black outline unless told otherwise, so
    // black is filled in.
    QCOMPARE(rect->strokeColor, QColor(0, 0, 0));
    const auto *oval = static_cast<const BxShape *>(s.blockAt(1));
    QCOMPARE(oval->kind, BxShapeKind::Ellipse);
    // stroked="f" takes the outline away, and here that is kept as a width of 0.
    QCOMPARE(oval->strokeWidth, 0.0);
    const auto *line = static_cast<const BxConnector *>(s.blockAt(2));
    // The kind comes from the data-bx-connector attribute. The line itself gives only its two
    // ends, so a saved elbow would otherwise return as a straight line.
    QCOMPARE(line->kind, BxConnectorKind::Elbow);
    QCOMPARE(line->endX, 110.0);
    QCOMPARE(line->strokeWidth, 2.0);
}

// The rows hold one construct of Office Math and the LaTeX it must become. Braces are part of the
// expectation, because without them a longer base or index would bind wrongly.
void TestDocxReaderLayout::officeMath_data()
{
    QTest::addColumn<QByteArray>("math");
    QTest::addColumn<QString>("latex");
    // Wraps text in a math run, the smallest piece that the constructs below are made of.
    const auto r = [](const char *t) { return QByteArray("<m:r><m:t>") + t + "</m:t></m:r>"; };
    QTest::newRow("root with degree") << "<m:rad><m:deg>" + r("3") + "</m:deg><m:e>" + r("x") + "</m:e></m:rad>"
                                      << "\\sqrt[3]{x}";
    // An empty degree element means a plain root and must not give empty brackets.
    QTest::newRow("square root") << "<m:rad><m:deg/><m:e>" + r("x") + "</m:e></m:rad>" << "\\sqrt{x}";
    QTest::newRow("sub and sup") << "<m:sSubSup><m:e>" + r("x") + "</m:e><m:sub>" + r("i") + "</m:sub><m:sup>" + r("2")
                                        + "</m:sup></m:sSubSup>"
                                 << "{x}_{i}^{2}";
    QTest::newRow("sum") << "<m:nary><m:naryPr><m:chr m:val=\"\u2211\"/></m:naryPr><m:sub>" + r("i=1") + "</m:sub><m:sup>"
                                + r("n") + "</m:sup><m:e>" + r("i") + "</m:e></m:nary>"
                         << "\\sum_{i=1}^{n}i";
    // Without a stated character the n-ary operator is an integral, the default of the format.
    // Empty limits are left out altogether.
    QTest::newRow("integral") << "<m:nary><m:sub/><m:sup/><m:e>" + r("f(x)dx") + "</m:e></m:nary>" << "\\int f(x)dx";
    // Several expressions in one pair of delimiters are joined by a comma.
    QTest::newRow("delimiter") << "<m:d><m:dPr><m:begChr m:val=\"[\"/><m:endChr m:val=\"]\"/></m:dPr><m:e>" + r("a")
                                      + "</m:e><m:e>" + r("b") + "</m:e></m:d>"
                               << "\\left[ a,b \\right]";
    // Cells are separated by & and rows by two backslashes, with nothing after the last row. The
    // backslashes are doubled once more in the C++ string.
    QTest::newRow("matrix") << "<m:m><m:mr><m:e>" + r("a") + "</m:e><m:e>" + r("b") + "</m:e></m:mr><m:mr><m:e>" + r("c")
                                   + "</m:e><m:e>" + r("d") + "</m:e></m:mr></m:m>"
                            << "\\begin{matrix}a & b \\\\ c & d\\end{matrix}";
    QTest::newRow("function") << "<m:func><m:fName>" + r("sin") + "</m:fName><m:e>" + r("x") + "</m:e></m:func>" << "sin{x}";
    QTest::newRow("lower limit") << "<m:limLow><m:e>" + r("lim") + "</m:e><m:lim>" + r("n\u2192\u221e") + "</m:lim></m:limLow>"
                                 << "\\underset{n\u2192\u221e}{lim}";
    // An accent without a stated character is a hat. The bar after it shows that neighbouring
    // constructs follow each other without a separator.
    QTest::newRow("accent and bar") << "<m:acc><m:e>" + r("x") + "</m:e></m:acc><m:bar><m:e>" + r("y") + "</m:e></m:bar>"
                                    << "\\hat{x}\\overline{y}";
    // A box has no LaTeX form of its own here, and its content must still come through.
    QTest::newRow("box keeps its text") << "<m:box><m:e>" + r("q") + "</m:e></m:box>" << "q";
}

void TestDocxReaderLayout::officeMath()
{
    QFETCH(QByteArray, math);
    QFETCH(QString, latex);
    Package package;
    package.body("<m:oMathPara><m:oMath>" + math + "</m:oMath></m:oMathPara>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const auto *block = static_cast<const BxMathBlock *>(doc->section(0)->blockAt(0));
    // Checked before the formula is read: the cast above does not look at the type, so a paragraph
    // in this place would otherwise be read as an equation.
    QVERIFY(block && block->type() == BxBlockType::MathBlock);
    QCOMPARE(block->latex, latex);
}

// One math paragraph may hold several equations. They become blocks of their own in the order of
// the file, not one joined formula.
void TestDocxReaderLayout::equationGroupKeepsEveryEquation()
{
    Package package;
    package.body("<m:oMathPara><m:oMath><m:r><m:t>a</m:t></m:r></m:oMath><m:oMath><m:r><m:t>b</m:t></m:r></m:oMath></m:oMathPara>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QCOMPARE(doc->section(0)->blockCount(), 2);
    QCOMPARE(static_cast<const BxMathBlock *>(doc->section(0)->blockAt(0))->latex, QStringLiteral("a"));
    QCOMPARE(static_cast<const BxMathBlock *>(doc->section(0)->blockAt(1))->latex, QStringLiteral("b"));
}

void TestDocxReaderLayout::mathNestingIsBounded()
{
    QByteArray math = "<m:r><m:t>x</m:t></m:r>";
    // Puts the expression into the base of a new superscript 300 times, which passes the reader's
    // limit for nested math.
    for (int i = 0; i < 300; ++i)
        math = "<m:sSup><m:e>" + math + "</m:e><m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup>";
    Package package;
    package.body("<m:oMathPara><m:oMath>" + math + "</m:oMath></m:oMathPara>" + p("after"));
    BxDocxParser parser;
    const std::optional<BxDocument> doc = package.read(parser);
    QVERIFY(doc);
    // Only the start is compared, so the limit itself can change without touching this test, as
    // long as it stays below the depth built here.
    QVERIFY(parser.lastError().startsWith(QLatin1String("Office Math nesting exceeded depth limit")));
    const BxSection &s = *doc->section(0);
    // The paragraph is looked up as the last block, since the test leaves open what remains of the
    // equation before it.
    QCOMPARE(paragraphAt(*doc, s.blockCount() - 1)->plainText(), QStringLiteral("after"));
}

void TestDocxReaderLayout::firstRowRuleFromTableStyle_data()
{
    QTest::addColumn<QByteArray>("look");      // the table's w:tblLook
    QTest::addColumn<QByteArray>("ownBorder"); // the first cell's own w:tcBorders
    QTest::addColumn<int>("bottom");           // border style below the first cell
    QTest::addColumn<int>("styled");           // border style the style gives the first row

    QTest::newRow("first row asked for") << QByteArray("<w:tblLook w:firstRow=\"1\"/>") << QByteArray() << 1 << 1;
    // The look can be given as a bit mask. The bit 0x0020 asks for the first row: 04A0 contains
    // it, while 0400 two rows down does not.
    QTest::newRow("asked for in the hexadecimal value") << QByteArray("<w:tblLook w:val=\"04A0\"/>") << QByteArray() << 1 << 1;
    QTest::newRow("first row not asked for") << QByteArray("<w:tblLook w:firstRow=\"0\"/>") << QByteArray() << 0 << 0;
    QTest::newRow("hexadecimal value without it") << QByteArray("<w:tblLook w:val=\"0400\"/>") << QByteArray() << 0 << 0;
    // A table without a look asks for what Word gives a new table (04A0),
    // its first row among it: LibreOffice draws the rule so.
    QTest::newRow("no look") << QByteArray() << QByteArray() << 1 << 1;
    // The two expectations differ here: the first cell's own dotted line wins below it, while its
    // top and the neighbouring cell still follow the style.
    QTest::newRow("the cell's own border wins")
        << QByteArray("<w:tblLook w:firstRow=\"1\"/>")
        << QByteArray("<w:tcBorders><w:bottom w:val=\"dotted\" w:sz=\"8\"/></w:tcBorders>") << 2 << 1;
}

// A table style's first-row formatting draws the rule below a header row:
// the table asks for it through its look, and a cell's own border wins.
void TestDocxReaderLayout::firstRowRuleFromTableStyle()
{
    // The styled column is compared in two places, above the first cell and below the second.
    // These stay with the style even where the first cell has a bottom border of its own.
    QFETCH(QByteArray, look);
    QFETCH(QByteArray, ownBorder);
    QFETCH(int, bottom);
    QFETCH(int, styled);

    Package package;
    package.write(QStringLiteral("word/styles.xml"),
                  part("styles", "<w:style w:type=\"table\" w:styleId=\"Header\"><w:tblPr/>"
                                 "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/></w:rPr><w:tcPr><w:tcBorders>"
                                 "<w:top w:val=\"single\" w:sz=\"8\"/><w:left w:val=\"nil\"/>"
                                 "<w:bottom w:val=\"single\" w:sz=\"8\"/></w:tcBorders></w:tcPr></w:tblStylePr>"
                                 "<w:tblStylePr w:type=\"lastRow\"><w:tcPr><w:tcBorders>"
                                 "<w:bottom w:val=\"double\" w:sz=\"8\"/></w:tcBorders></w:tcPr></w:tblStylePr>"
                                 "</w:style>"));
    package.body("<w:tbl><w:tblPr><w:tblStyle w:val=\"Header\"/>" + look + "</w:tblPr>"
                 "<w:tr>" + cell(ownBorder, "name") + cell("", "value") + "</w:tr>"
                 "<w:tr>" + cell("", "a") + cell("", "b") + "</w:tr></w:tbl>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxTable *table = tableAt(*doc, 0);
    QVERIFY(table);
    QCOMPARE(table->cellAt(0, 0)->borderBottom.style, bottom);
    QCOMPARE(table->cellAt(0, 0)->borderTop.style, styled);
    QCOMPARE(table->cellAt(0, 1)->borderBottom.style, styled);
    // The style gives "nil" for the left side, which states that there is no line, so the result
    // is 0 whether or not the look asks for the first row.
    QCOMPARE(table->cellAt(0, 0)->borderLeft.style, 0);
    // The second row takes nothing of the first row's formatting.
    QCOMPARE(table->cellAt(1, 0)->borderTop.style, 0);
    QCOMPARE(table->cellAt(1, 1)->borderTop.style, 0);
}

// Starts the tests without a GUI application. The moc output is included at the end because the
// class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestDocxReaderLayout)
#include "tst_docxreaderlayout.moc"
