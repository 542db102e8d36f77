// Pagination, geometry queries, hit tests and painting of the layouter.

#include "text/bxextendeddocument.h"
#include "text/bxlistmarkers.h"
#include "text/bxtextlayouter.h"

#include "doc/bxtabstop.h"

#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>

using namespace brixo::Doc;
using P = BxExtendedDocument;

namespace {

// The cast gives null when the document's layout is not a BxTextLayouter, and the tests call
// methods on the result without a check. It therefore suits documents made as BxExtendedDocument,
// which carry that layouter from construction on; no test installs one itself. The document owns
// the layout, so the pointer is good for as long as the document is.
BxTextLayouter *layouterOf(QTextDocument &doc)
{
    return qobject_cast<BxTextLayouter *>(doc.documentLayout());
}

// Appends count paragraphs of the same text at the document's end. A fixedHeight above 0 makes a
// line exactly that tall whatever font the machine has, which is what lets tests state page
// numbers and tops as plain sums. At 0 the line height comes from the font, so tests that use it
// check bounds or compare passes instead of stating positions.
void addParagraphs(QTextDocument &doc, int count, const QString &text, qreal fixedHeight = 0)
{
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    for (int i = 0; i < count; ++i) {
        QTextBlockFormat f;
        if (fixedHeight > 0)
            f.setLineHeight(fixedHeight, QTextBlockFormat::FixedHeight);
        // An empty document already holds one block, and characterCount() is 1 for its closing
        // separator. Filling that block first keeps block numbers equal to paragraph numbers: 34
        // paragraphs in a new document are blocks 0 to 33. In a document with content the first
        // paragraph gets a new block too, so after a table the empty block behind it stays as it
        // is.
        if (i == 0 && doc.characterCount() <= 1)
            cursor.setBlockFormat(f);
        else
            cursor.insertBlock(f);
        cursor.insertText(text);
    }
}

// Pages count from 0 here, so a block on the second page gives 1. Block numbers run through the
// whole document in text order, and the paragraphs inside table cells count as well.
int pageOfBlock(QTextDocument &doc, int n)
{
    return layouterOf(doc)->pageOfBlock(doc.findBlockByNumber(n));
}

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared, and feeds a test from
// the slot of the same name ending in _data, once per row. The tests share no state: each builds
// its own document, so they can be run alone or reordered. Block rectangles have y without the 72
// pt top margin but x with the left margin; table lines, hit points and painted pixels use page
// coordinates with both. Mixing the two puts a check 72 pt off.
class TestTextLayout : public QObject
{
    Q_OBJECT
private slots:
    void emptyDocumentHasOnePage();
    void boxPicturesStandAtTheirPlace_data();
    void boxPicturesStandAtTheirPlace();
    void removedTableLeavesNoLayout();
    void hostileLengthsEndWithBoundedPages_data();
    void hostileLengthsEndWithBoundedPages();
    void deeplyNestedTablesStayInTheirCells();
    void pagesStackWithoutGaps();
    void tinyPageGeometryIsClamped();
    void hugeColumnCountDoesNotStall();
    void columnSetsBalance();
    void keepWithNextMovesHeading();
    void footnotesSitOnTheirPage();
    void pictureRowsShareALine();
    void tableRowsSplitAndMove();
    void mergedRowsMoveTogether_data();
    void mergedRowsMoveTogether();
    void rowFloorsRaiseWordRows_data();
    void rowFloorsRaiseWordRows();
    void nestedTablesLayOut();
    void cellTextFitsItsCell_data();
    void cellTextFitsItsCell();
    void autofitTableSizesColumnsByContent_data();
    void autofitTableSizesColumnsByContent();
    void rowHeightsDropWithTheirTable();
    void hitTests();
    void clickAboveFirstLineLandsOnFirstLine();
    void floatNarrowsLines();
    void editReusesUnchangedBlocks();
    void coldPassLeavesNoEditBehind_data();
    void coldPassLeavesNoEditBehind();
    void editPassEqualsFullPass_data();
    void editPassEqualsFullPass();
    void paintsTextBordersAndSelections();
    void tabStopsAndLeaders();
    void dropCapIndentsItsLines();
    void checkBoxMarkRectangle();
    void forcedBreaksDropTheSpaceBefore_data();
    void forcedBreaksDropTheSpaceBefore();
    void sectionStartSpacerReportsItsPage();
    void selectionCoversOneCell_data();
    void selectionCoversOneCell();
    void paragraphThatStopsBeingCodeLosesItsColours();
};

// A new document already has one page of 595 by 842 pt, the defaults on which the sums in the
// other tests rest. With margins of 72 that leaves a body of 451 by 698 pt.
void TestTextLayout::emptyDocumentHasOnePage()
{
    BxExtendedDocument doc;
    QCOMPARE(doc.documentLayout()->pageCount(), 1);
    QCOMPARE(doc.documentLayout()->documentSize(), QSizeF(595, 842));
    QVERIFY(doc.floatIndicesByZOrder().isEmpty());
    // Equal z orders must keep the order of the list. Here the orders are 2, 1, 2, 1: the floats
    // with 1 come first as indices 1 and 3, then those with 2 as 0 and 2. A sort that is not
    // stable could swap two floats of one level and change which of them is painted on top.
    doc.floats.resize(4);
    doc.floats[0].zOrder = 2;
    doc.floats[1].zOrder = 1;
    doc.floats[2].zOrder = 2;
    doc.floats[3].zOrder = 1;
    QCOMPARE(doc.floatIndicesByZOrder(), QList<int>({1, 3, 0, 2}));
}

// An edit that removes a table and adds as many paragraphs as the table had
// leaves the block count as it was: the quick pass then took the removed
// table's layout for a live one and read the freed table.
void TestTextLayout::removedTableLeavesNoLayout()
{
    // The 60 paragraphs before and after the table put it away from the first page and leave text
    // behind it, so the edit falls in the middle of a document that has been laid out.
    BxExtendedDocument doc;
    addParagraphs(doc, 60, QStringLiteral("문단"), 20);
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QTextTable *table = cursor.insertTable(2, 2);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            // The red background is the trace that the painting check at the end looks for:
            // nothing else in the document is red.
            f.setBackground(Qt::red);
            cell.setFormat(f);
            cell.firstCursorPosition().insertText(QStringLiteral("셀"));
        }
    }
    addParagraphs(doc, 60, QStringLiteral("문단"), 20);
    auto *layouter = layouterOf(doc);
    // The layout is asked for before the edit so that the layouter holds a layout of the table
    // when the table goes. The table's page is kept as a number because the table object does not
    // outlive the removal and can't be asked afterwards.
    const int pages = layouter->pageCount();
    const int tablePage = layouter->pageOfBlock(table->cellAt(0, 0).firstCursorPosition().block());
    const int blocks = doc.blockCount();

    QTextCursor edit(&doc);
    // The edit block turns the removal and the refill into one change. Without it the layout would
    // be told of the removal by itself, with a lower block count, and the case of an unchanged
    // count would not arise.
    edit.beginEditBlock();
    // The selection starts one position before the table's first cell and ends one position behind
    // its last. Both ends lie outside the table, so removing the text takes the table itself; a
    // selection inside it would just empty the cells.
    edit.setPosition(table->firstPosition() - 1);
    edit.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
    // Refills the document until the block count is what it was with the table. The equal count is
    // the point of the case, since a pass that looked at the count alone would see no change of
    // structure.
    while (doc.blockCount() < blocks)
        edit.insertBlock();
    edit.insertText(QStringLiteral("새 글"));
    edit.endEditBlock();
    QCOMPARE(doc.blockCount(), blocks);
    QCOMPARE(layouter->pageCount(), pages);

    // One pixel stands for one point, so the image has the size of the page. The page drawn is the
    // one where the table stood, where leftovers of its layout would show.
    QImage image(int(layouter->pageWidth()), int(layouter->pageHeight()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    layouter->drawPage(&painter, tablePage);
    painter.end();
    // A pixel counts as red when its red is above 200 and its green below 60. The white ground has
    // a high red value too, but its green of 255 keeps it out.
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 60 ? 1 : 0;
    QCOMPARE(red, 0);
}

// Lengths from a hostile file: each case ends with a handful of pages.
void TestTextLayout::hostileLengthsEndWithBoundedPages_data()
{
    // The string holds a kind and a value parted by a colon: "row:1e12" sets row heights, "pad"
    // cell paddings, "gap" the column gap and "tab" the default tab distance. The page limits are
    // upper bounds, not exact counts, except that a limit of 1 means exactly one page, as the test
    // also asks for at least one.
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("maxPages");
    // Three rows of a stated height: at most a page each, and their
    // continuations; paddings of a page body above and below the text.
    QTest::newRow("row height 1e12") << QStringLiteral("row:1e12") << 6;
    QTest::newRow("row height 1e9") << QStringLiteral("row:1e9") << 6;
    QTest::newRow("row height NaN") << QStringLiteral("row:nan") << 1;
    QTest::newRow("cell padding 1e9") << QStringLiteral("pad:1e9") << 9;
    QTest::newRow("cell padding NaN") << QStringLiteral("pad:nan") << 1;
    // Twenty short paragraphs in two columns fill a part of one page.
    QTest::newRow("column gap NaN") << QStringLiteral("gap:nan") << 1;
    QTest::newRow("column gap infinite") << QStringLiteral("gap:inf") << 1;
    // Each paragraph here starts with 200 tabs. At a distance of 1 pt they take about 200 pt,
    // which fits the 451 pt line, so twenty paragraphs stay on one page. Used as given, the tiny
    // distance would leave a search for the next stop with steps too small to be useful.
    QTest::newRow("tab distance 1e-5") << QStringLiteral("tab:1e-5") << 1;
}

// Builds a small document for the kind of the row, hands the extreme value to the layouter or to
// the cell formats, and then checks that the pass ended with a bounded page count and finite block
// positions. The value goes in as it is, so whatever bounds it must lie in the layout code.
void TestTextLayout::hostileLengthsEndWithBoundedPages()
{
    QFETCH(QString, what);
    QFETCH(int, maxPages);
    const QString kind = what.section(QLatin1Char(':'), 0, 0);
    const QString text = what.section(QLatin1Char(':'), 1);
    const qreal value = text == QLatin1String("nan")   ? qQNaN()
                        : text == QLatin1String("inf") ? qInf()
                                                       : text.toDouble();
    BxExtendedDocument doc;
    auto *layouter = layouterOf(doc);
    if (kind == QLatin1String("row") || kind == QLatin1String("pad")) {
        QTextCursor cursor(&doc);
        QTextTable *table = cursor.insertTable(3, 1);
        for (int r = 0; r < 3; ++r)
            table->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("셀"));
        if (kind == QLatin1String("row")) {
            // One height per row, in row order. For NaN the expected result is one page, which
            // means the height is treated as if none were given.
            layouter->setTableRowHeights(table, {value, value, value});
        } else {
            for (int r = 0; r < 3; ++r) {
                QTextTableCell cell = table->cellAt(r, 0);
                QTextTableCellFormat f = cell.format().toTableCellFormat();
                // The right padding is left at its default, so the case strains the height through
                // top and bottom and the text width through the left side.
                f.setTopPadding(value);
                f.setBottomPadding(value);
                f.setLeftPadding(value);
                cell.setFormat(f);
            }
        }
    } else if (kind == QLatin1String("gap")) {
        addParagraphs(doc, 20, QStringLiteral("짧은 문단"));
        layouter->setColumns(2, value);
    } else {
        addParagraphs(doc, 20, QString(200, QLatin1Char('\t')) + QStringLiteral("끝"));
        layouter->setDefaultTabStop(value);
        // The getter gives the distance in use and not the one passed in: after setting 1e-5 it
        // must read at least 1.
        QVERIFY(layouter->defaultTabStop() >= 1.0);
    }
    const int pages = layouter->pageCount();
    QVERIFY2(pages >= 1 && pages <= maxPages, qPrintable(QString::number(pages)));
    // Every block stands on a page that exists.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Finite values are checked first since a NaN would make any comparison false and hide the
        // cause. The upper bound is the height of all pages stacked: with 6 pages of 842 pt a
        // block's top must lie below 5052.
        const QRectF r = layouter->blockBoundingRect(b);
        QVERIFY(qIsFinite(r.top()) && qIsFinite(r.left()));
        QVERIFY(r.top() < pages * layouter->pageHeight());
    }
}

// Tables nested beyond the layout's depth limit were skipped: their text
// kept no place and was drawn over the top of page 1.
void TestTextLayout::deeplyNestedTablesStayInTheirCells()
{
    // Builds 20 one-cell tables, each inside the cell of the one before, with a line of text ahead
    // of each inner table. The layout stops nesting at some depth, and the test does not need to
    // know which: it looks at the innermost paragraphs and asks that they still have places of
    // their own.
    BxExtendedDocument doc;
    addParagraphs(doc, 10, QStringLiteral("앞 문단"), 20);
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QTextTable *outer = cursor.insertTable(1, 1);
    cursor = outer->cellAt(0, 0).firstCursorPosition();
    for (int depth = 1; depth < 20; ++depth) {
        cursor.insertText(QStringLiteral("깊이 %1").arg(depth));
        QTextTable *inner = cursor.insertTable(1, 1);
        // Moving the cursor into the new cell is what nests the next table. The loop runs for
        // depths 1 to 19, which with the outer table makes 20.
        cursor = inner->cellAt(0, 0).firstCursorPosition();
    }
    cursor.insertText(QStringLiteral("가장 안"));
    const QTextBlock deepest = cursor.block();
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const QRectF outerFirst = layouter->blockBoundingRect(outer->cellAt(0, 0).firstCursorPosition().block());
    // Ten paragraphs of 20 pt stand before the table.
    QVERIFY(outerFirst.top() >= 200 - 1);
    // The paragraphs of the tables beyond the limit stand in the deepest
    // cell that is laid out, one below the other, not at the top of page 1.
    qreal lastTop = outerFirst.top();
    int below = 0;
    // Starts two blocks before the deepest one. In text order those are the lines of depth 18 and
    // 19, since the empty blocks that close the outer cells come after the innermost text. The
    // tops must grow strictly, so paragraphs piled on one spot fail.
    for (QTextBlock b = doc.findBlockByNumber(deepest.blockNumber() - 2); b.isValid(); b = b.next()) {
        const QRectF r = layouter->blockBoundingRect(b);
        QVERIFY2(r.top() > lastTop, qPrintable(b.text()));
        lastTop = r.top();
        ++below;
        if (b == deepest)
            break;
    }
    QCOMPARE(below, 3);
    QVERIFY(layouter->blockBoundingRect(deepest).top() > outerFirst.top());
}

// Pages are stacked directly under each other in layout coordinates: page n starts at n times 842,
// with no gap for display. Ten pages are therefore 8420 pt high, and a view that wants space
// between pages has to add it itself.
void TestTextLayout::pagesStackWithoutGaps()
{
    BxExtendedDocument doc;
    // 698 pt of body per page; 20 pt lines give 34 lines a page.
    addParagraphs(doc, 340, QStringLiteral("line"), 20);
    auto *layouter = layouterOf(doc);
    QCOMPARE(layouter->pageCount(), 10);
    QCOMPARE(layouter->documentSize().height(), 10 * 842.0);
    // Pins down the page edge: 34 lines take 680 of 698 pt and a 35th would need 700. Block 33 is
    // thus the last on the first page and block 34 the first on the second.
    QCOMPARE(pageOfBlock(doc, 33), 0);
    QCOMPARE(pageOfBlock(doc, 34), 1);
    // Stable across a second pass.
    layouter->setPageGeometry(595, 842, 72, 72, 72, 72);
    QCOMPARE(layouter->pageCount(), 10);
}

// Margins larger than the page would leave a body of no height: 0.5 pt of page less 40 and 40 is
// negative. A pass can't place a line in such a body and move on, so the geometry has to be raised
// to something usable. The checks ask for that and don't fix the values chosen.
void TestTextLayout::tinyPageGeometryIsClamped()
{
    BxExtendedDocument doc;
    addParagraphs(doc, 20, QStringLiteral("text on a tiny page"));
    auto *layouter = layouterOf(doc);
    layouter->setPageGeometry(100, 0.5, 10, 10, 40, 40);
    QVERIFY(layouter->pageHeight() > 1);
    QVERIFY(layouter->pageCount() >= 1);
    // With everything at 0 the text width must still be above 0, since line breaking and column
    // widths are worked out from it.
    layouter->setPageGeometry(0, 0, 0, 0, 0, 0);
    QVERIFY(layouter->pageCount() >= 1);
    QVERIFY(layouter->contentWidth() > 0);
}

// The column count comes from a block property and so can be any number. Work or memory that grew
// with five million columns for 30 paragraphs would stall the pass; it has to end with at least
// one page.
void TestTextLayout::hugeColumnCountDoesNotStall()
{
    BxExtendedDocument doc;
    addParagraphs(doc, 30, QStringLiteral("column text"));
    QTextCursor cursor(doc.begin());
    QTextBlockFormat f;
    f.setProperty(P::BxColumnsFromHere, 5000000);
    cursor.mergeBlockFormat(f);
    QVERIFY(doc.documentLayout()->pageCount() >= 1);
    // Real six-column sections keep their columns.
    f.setProperty(P::BxColumnsFromHere, 6);
    // The second merge replaces the count of five million on the same block, so the test also
    // shows that a changed property is laid out anew. Six columns with five gaps of 10 pt leave
    // (451 - 50) / 6, about 66.8 pt each, below the limit of about 76.2. A cap lower than six
    // columns would give wider blocks and fail.
    f.setProperty(P::BxColumnGapFromHere, 10);
    cursor.mergeBlockFormat(f);
    const QRectF first = doc.documentLayout()->blockBoundingRect(doc.begin());
    QVERIFY(first.width() < 451.0 / 6 + 1);
}

// A column set that ends in the middle of a page shares its height evenly. Eight lines of 20 pt
// would all fit in the first column, yet they must split four and four: block 4 starts the second
// column level with block 0, and the text behind the set starts 4 * 20 = 80 pt below its top.
void TestTextLayout::columnSetsBalance()
{
    BxExtendedDocument doc;
    addParagraphs(doc, 8, QStringLiteral("short"), 20);
    addParagraphs(doc, 1, QStringLiteral("after"), 20);
    QTextCursor first(doc.begin());
    QTextBlockFormat two;
    two.setProperty(P::BxColumnsFromHere, 2);
    first.mergeBlockFormat(two);
    // The set ends where a later block asks for another count. This property on the last paragraph
    // gives the layout the end it needs for balancing.
    QTextCursor last(doc.lastBlock());
    QTextBlockFormat one;
    one.setProperty(P::BxColumnsFromHere, 1);
    last.mergeBlockFormat(one);
    auto *layout = doc.documentLayout();
    const QRectF b0 = layout->blockBoundingRect(doc.findBlockByNumber(0));
    const QRectF b4 = layout->blockBoundingRect(doc.findBlockByNumber(4));
    QCOMPARE(b4.top(), b0.top());
    QVERIFY(b4.left() > b0.right());
    const QRectF after = layout->blockBoundingRect(doc.lastBlock());
    QCOMPARE(after.top(), b0.top() + 4 * 20);
}

// A heading that would fit by itself must follow its body to the next page. The fillers end at
// 680; the heading would end at 692, inside the 698 pt body, but the text after it would end at
// 712. So both stand on the second page, though the heading alone would have had room on the
// first.
void TestTextLayout::keepWithNextMovesHeading()
{
    BxExtendedDocument doc;
    addParagraphs(doc, 34, QStringLiteral("filler"), 20); // fills page 1 to 680
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat heading;
    heading.setLineHeight(12, QTextBlockFormat::FixedHeight);
    // The value 1 is what ties the paragraph to the next one. Without it the heading would stay at
    // the foot of the first page and the last check would fail.
    heading.setProperty(P::HwpxKeepFlags, 1);
    cursor.insertBlock(heading);
    cursor.insertText(QStringLiteral("Heading"));
    // Block 33 ends at 680; the heading (12 pt) still fits; its body
    // paragraph does not.
    QTextBlockFormat body;
    body.setLineHeight(20, QTextBlockFormat::FixedHeight);
    cursor.insertBlock(body);
    cursor.insertText(QStringLiteral("Body"));
    QCOMPARE(pageOfBlock(doc, 35), 1);
    QCOMPARE(pageOfBlock(doc, 34), 1);
}

// A footnote is a paragraph of its own at the end of the text, but it is placed on the page of its
// reference. The reference stands in block 5 on the first page, while the 40 paragraphs of 20 pt
// reach the second, so in plain text order the note would land there.
void TestTextLayout::footnotesSitOnTheirPage()
{
    BxExtendedDocument doc;
    addParagraphs(doc, 40, QStringLiteral("text"), 20);
    QTextCursor cursor(doc.findBlockByNumber(5));
    cursor.movePosition(QTextCursor::EndOfBlock);
    QTextCharFormat ref;
    // The reference is a character run formatted as an anchor whose target is "#fn-1". The
    // formatting marks it as a reference; the digit is ordinary text.
    ref.setAnchor(true);
    ref.setAnchorHref(QStringLiteral("#fn-1"));
    cursor.insertText(QStringLiteral("1"), ref);
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat note;
    // The style name is what makes this paragraph a note instead of body text. Its empty character
    // format starts it without formatting taken over from the text before.
    note.setProperty(P::BxStyleName, QStringLiteral("Footnote"));
    cursor.insertBlock(note, QTextCharFormat());
    cursor.insertText(QStringLiteral("1 The note."));
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    QCOMPARE(pageOfBlock(doc, doc.blockCount() - 1), 0);
    QCOMPARE(layouter->footnoteSeparatorTops().size(), 1);
    const QRectF noteRect = layouter->blockBoundingRect(doc.lastBlock());
    // The rectangle has no top margin in its y, so the body runs from 0 to 698. The note must sit
    // at the foot of it: below 600, and ending at 698 with half a point left for rounding.
    QVERIFY(noteRect.top() > 600 && noteRect.bottom() <= 698.5);
}

// Neighbouring paragraphs that hold just a picture go side by side while they fit. The second
// starts 156 pt after the first, the picture's 150 and a gap of 6. Three would need 3 * 150 + 2 *
// 6 = 462 pt, more than the 451 pt line, so the third goes below the row.
void TestTextLayout::pictureRowsShareALine()
{
    BxExtendedDocument doc;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p")), picture);
    QTextCursor cursor(&doc);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            cursor.insertBlock();
        QTextImageFormat image;
        image.setName(QStringLiteral("p"));
        // The stated size counts for the layout, not the 200 by 100 pixels of the resource.
        image.setWidth(150);
        image.setHeight(75);
        cursor.insertImage(image);
    }
    auto *layout = doc.documentLayout();
    const QRectF a = layout->blockBoundingRect(doc.findBlockByNumber(0));
    const QRectF b = layout->blockBoundingRect(doc.findBlockByNumber(1));
    const QRectF c = layout->blockBoundingRect(doc.findBlockByNumber(2));
    QCOMPARE(a.top(), b.top());
    QCOMPARE(b.left(), a.left() + 156);
    QVERIFY(c.top() >= a.top() + 75);
}

// Rows that fit on a page move as a whole, while a row taller than a page body is cut. The 30
// paragraphs end at 600; row 0 ends at 650, and row 1 would need 150 where 48 are left, so it
// starts the second page.
void TestTextLayout::tableRowsSplitAndMove()
{
    BxExtendedDocument doc;
    addParagraphs(doc, 30, QStringLiteral("before"), 20); // 600 pt
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QTextTableFormat format;
    // Fixed widths make the one inner column line predictable: the left margin of 72 plus 200 is
    // 272. The list of column lines holds inner lines alone; the table's outer edges are separate
    // values.
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200),
                                      QTextLength(QTextLength::FixedLength, 200)});
    QTextTable *table = cursor.insertTable(3, 2, format);
    auto *layouter = layouterOf(doc);
    layouter->setTableRowHeights(table, {50, 150, 2000});
    const BxTableLayout t = layouter->tableLayout(table);
    QCOMPARE(t.rowLines.size(), 4);
    // Row 0 fits on page 1; row 1 (150 pt) does not and moves to page 2.
    QVERIFY(t.rowLines.at(0) < 842);
    QCOMPARE(t.rowLines.at(1), 842.0 + 72);
    // Row 2 is taller than a page body and runs over several pages.
    QVERIFY(layouter->pageCount() >= 4);
    QCOMPARE(t.columnLines, QList<qreal>({272.0}));
    // The table's outline comes in pieces, as the table is cut at page edges. Row 2 starts 150 pt
    // into the second page, where 548 pt are left; two pages give 548 + 698 = 1246 of its 2000 pt,
    // so it reaches at least the fourth page.
    QVERIFY(t.outlinePieces.size() >= 3);
    // The stated heights must read back as they were set: neither moving row 1 nor cutting row 2
    // may change the stored list.
    QCOMPARE(layouter->tableRowHeights(table), QList<qreal>({50, 150, 2000}));
}

void TestTextLayout::mergedRowsMoveTogether_data()
{
    QTest::addColumn<bool>("merged");
    QTest::addColumn<bool>("docx");
    QTest::addColumn<bool>("rowOneMoves");

    QTest::newRow("separate rows: only the last moves") << false << false << false;
    QTest::newRow("merged rows move together") << true << false << true;
    QTest::newRow("word documents split the group") << true << true << false;
}

// Rows joined by a merged cell move to the next page as a group, except in docx mode. After 600 pt
// of text row 0 ends at 650 and row 1 at 690, both within 698, while row 2 would end at 730.
// Alone, only row 2 moves; merged, row 1 goes with it although it had room.
void TestTextLayout::mergedRowsMoveTogether()
{
    QFETCH(bool, merged);
    QFETCH(bool, docx);
    QFETCH(bool, rowOneMoves);

    BxExtendedDocument doc;
    auto *layouter = layouterOf(doc);
    // The mode is set before any text or table exists, so the first layout already uses it.
    layouter->setDocxMode(docx);
    addParagraphs(doc, 30, QStringLiteral("before"), 20); // 600 pt of a 698 pt body
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QTextTableFormat format;
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200),
                                      QTextLength(QTextLength::FixedLength, 200)});
    QTextTable *table = cursor.insertTable(3, 2, format);
    // Joins rows 1 and 2 in the first column. The second column keeps separate cells, so one
    // merged cell is enough to tie the rows together.
    if (merged)
        table->mergeCells(1, 0, 2, 1);
    layouter->setTableRowHeights(table, {50, 40, 40});
    const BxTableLayout t = layouterOf(doc)->tableLayout(table);
    QCOMPARE(t.rowLines.size(), 4);
    const qreal nextPageTop = 842.0 + 72;
    QCOMPARE(t.rowLines.at(1) == nextPageTop, rowOneMoves);
    QCOMPARE(t.rowLines.at(2), rowOneMoves ? nextPageTop + 40 : nextPageTop);
}

void TestTextLayout::rowFloorsRaiseWordRows_data()
{
    QTest::addColumn<bool>("docx");
    QTest::newRow("word document") << true;
    QTest::newRow("other documents ignore floors") << false;
}

// In docx mode a row can have a least height given by a font, a number of lines and insets of its
// own. Both cells are empty and unpadded, so any difference between the rows comes from the floor
// of row 1. Outside that mode the property must change nothing and the two rows are equally high.
void TestTextLayout::rowFloorsRaiseWordRows()
{
    QFETCH(bool, docx);
    BxExtendedDocument doc;
    auto *layouter = layouterOf(doc);
    layouter->setDocxMode(docx);
    QTextCursor cursor(&doc);
    QTextTableFormat format;
    format.setCellPadding(0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(20);
    // The floors travel in the table format as a list of maps, one per row with a floor, and name
    // their row by number. Rows count from 0, so the first entry is for the second row.
    format.setProperty(P::BxTableRowFloorFonts,
                       QVariantList{QVariantMap{{QStringLiteral("row"), 1},
                                                {QStringLiteral("font"), font},
                                                {QStringLiteral("factor"), 2.0},
                                                {QStringLiteral("top"), 3.0},
                                                {QStringLiteral("bottom"), 4.0}},
                                    // rows outside the table are ignored
                                    QVariantMap{{QStringLiteral("row"), 7},
                                                {QStringLiteral("font"), font}}});
    QTextTable *table = cursor.insertTable(2, 1, format);
    const BxTableLayout t = layouter->tableLayout(table);
    QCOMPARE(t.rowLines.size(), 3);
    const qreal row0 = t.rowLines.at(1) - t.rowLines.at(0);
    const qreal row1 = t.rowLines.at(2) - t.rowLines.at(1);
    if (docx) {
        // Two lines of a 20 pt font at least, with the floor's own insets.
        QVERIFY2(row1 > 3 + 4 + 2 * 20, qPrintable(QString::number(row1)));
        QVERIFY(row1 < 3 + 4 + 2 * 20 * 1.5);
    } else {
        QCOMPARE(row1, row0);
    }
}

// A table inside a cell gets a layout of its own, with one rectangle for each of its four cells,
// and in the same coordinates as the outer one. That is why the centre of its bounds can be looked
// up in the outer table's bounds without a shift.
void TestTextLayout::nestedTablesLayOut()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextTable *outer = cursor.insertTable(1, 1);
    QTextCursor inner = outer->cellAt(0, 0).firstCursorPosition();
    inner.insertText(QStringLiteral("cell"));
    QTextTable *nested = inner.insertTable(2, 2);
    nested->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("deep"));
    auto *layouter = layouterOf(doc);
    const BxTableLayout o = layouter->tableLayout(outer);
    const BxTableLayout n = layouter->tableLayout(nested);
    QVERIFY(!n.bounds.isEmpty());
    QVERIFY(o.bounds.contains(n.bounds.center()));
    QCOMPARE(n.cellRects.size(), 4);
}

void TestTextLayout::cellTextFitsItsCell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("overflow"); // natural width / cell width
    QTest::addColumn<bool>("squeeze");
    QTest::addColumn<int>("marker");     // 0 none, 1 letter spacing, 2 smaller font
    QTest::addColumn<bool>("oneLine");

    QTest::newRow("numeric a little too wide shrinks") << QStringLiteral("1,234,567.89") << 1.2 << false << 2 << true;
    QTest::newRow("numeric with signs and percent") << QStringLiteral("(-12.5%) ~ 3") << 1.1 << false << 2 << true;
    QTest::newRow("numeric far too wide keeps its size") << QStringLiteral("1,234,567.89") << 2.0 << false << 0 << false;
    QTest::newRow("numeric that fits is untouched") << QStringLiteral("12.5") << 0.5 << false << 0 << true;
    QTest::newRow("words never shrink") << QStringLiteral("abcdefghijkl") << 1.2 << false << 0 << false;
    QTest::newRow("squeeze closes the spacing") << QStringLiteral("squeezed words") << 1.3 << true << 1 << true;
    // A single character has no neighbour to close up to, so no spacing range is set even at three
    // times the width. It still must not wrap.
    QTest::newRow("squeeze of one character") << QStringLiteral("W") << 3.0 << true << 0 << true;
    QTest::newRow("squeeze far too wide never wraps") << QStringLiteral("squeezed words here") << 4.0 << true << 1 << true;
}

// Derives the cell width from the measured text, so the overflow is right for whatever font the
// machine supplies. The fitting itself shows in the format ranges that the layouter adds to the
// block's QTextLayout; the document's own character formats stay untouched.
void TestTextLayout::cellTextFitsItsCell()
{
    QFETCH(QString, text);
    QFETCH(qreal, overflow);
    QFETCH(bool, squeeze);
    QFETCH(int, marker);
    QFETCH(bool, oneLine);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    // 2835 dots per metre are 72 per inch, so this device measures in points. Metrics from the
    // screen's resolution would give widths on another scale than the column width, and the
    // overflow factors would not hold.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    const qreal natural = QFontMetricsF(font, &device).horizontalAdvance(text);
    const qreal width = natural / overflow;

    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextTableFormat format;
    // Without padding the column width is the width the text has. Any padding would make the real
    // overflow larger than the row says.
    format.setCellPadding(0);
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, width)});
    QTextTable *table = cursor.insertTable(1, 1, format);
    if (squeeze) {
        QTextTableCellFormat cf = table->cellAt(0, 0).format().toTableCellFormat();
        cf.setProperty(P::BxCellLineWrap, QStringLiteral("SQUEEZE"));
        table->cellAt(0, 0).setFormat(cf);
    }
    QTextCharFormat chars;
    chars.setFont(font);
    table->cellAt(0, 0).firstCursorPosition().insertText(text, chars);
    auto *layouter = layouterOf(doc);
    layouter->pageCount();

    const QTextBlock block = table->cellAt(0, 0).firstCursorPosition().block();
    QTextLayout *layout = block.layout();
    QVERIFY(layout);
    // Takes on the codes of the marker column: 0 for no fitting, 1 for closed-up spacing, 2 for a
    // smaller font. The range is kept so that its extent and format can be checked below.
    int found = 0;
    QTextLayout::FormatRange range;
    for (const QTextLayout::FormatRange &r : layout->formats()) {
        // The layouter's private markers sit above the document's own ids.
        if (r.format.boolProperty(0x100000 + 0x5153)) {
            found = 1;
            range = r;
        } else if (r.format.boolProperty(0x100000 + 0x515A)) {
            found = 2;
            range = r;
        }
    }
    QCOMPARE(found, marker);
    QCOMPARE(layout->lineCount() == 1, oneLine);
    // A squeezed cell never wraps, whatever its spacing leaves over.
    if (squeeze)
        QCOMPARE(layout->textOption().wrapMode(), QTextOption::NoWrap);
    if (found == 1) {
        // One spacing for every character, closing the text up just enough:
        // each character on the line is its own advance less the same
        // share of the excess, a narrow letter as much as a wide one.
        QCOMPARE(range.format.fontLetterSpacingType(), QFont::AbsoluteSpacing);
        // The share is negative, as the text is wider than the cell. For "squeezed words" with its
        // 14 characters, a natural width of 91 pt in a cell of 70 would give (70 - 91) / 14 = -1.5
        // pt. The spacing may go up to 0.05 pt beyond that, which absorbs rounding without letting
        // the line run over.
        const qreal share = (width - natural) / text.size();
        QVERIFY2(range.format.fontLetterSpacing() <= share && range.format.fontLetterSpacing() > share - 0.05,
                 qPrintable(QStringLiteral("spacing %1, share %2").arg(range.format.fontLetterSpacing()).arg(share)));
        QCOMPARE(range.start, 0);
        QCOMPARE(range.length, text.size());
        const QTextLine line = layout->lineAt(0);
        const QFontMetricsF metrics(font, &device);
        // The step between two cursor positions is what a character takes on the line. It is
        // compared with the character's own advance plus the share, so a spacing that scaled with
        // the letter's width would fail even if the whole line came out right.
        for (int i = 0; i < text.size(); ++i) {
            const qreal drawn = line.cursorToX(i + 1) - line.cursorToX(i);
            const qreal own = metrics.horizontalAdvance(text.at(i));
            QVERIFY2(qAbs(drawn - (own + share)) < 0.06,
                     qPrintable(QStringLiteral("'%1' takes %2, its advance %3 with the share %4")
                                    .arg(text.at(i)).arg(drawn).arg(own).arg(share)));
        }
        QVERIFY(line.cursorToX(int(text.size())) - line.cursorToX(0) <= width + 0.01);
    }
    if (found == 2) {
        // The factor is the shrunk size over the 10 pt of the source text. It has to stay at 0.78
        // or above, the limit beyond which a number wraps, and the range must span the whole text
        // so that digits don't differ in size.
        const qreal factor = range.format.font().pointSizeF() / 10.0;
        QVERIFY(factor >= 0.78 - 1e-6);
        QVERIFY(factor < 1);
        QCOMPARE(range.start, 0);
        QCOMPARE(range.length, text.size());
    }

    // A second pass keeps the ranges as they are, so the lines stay cached.
    const QList<QTextLayout::FormatRange> before = layout->formats();
    // Marking the start of the document dirty asks for another pass without changing any text.
    doc.markContentsDirty(0, 0);
    layouter->pageCount();
    QCOMPARE(layout->formats().size(), before.size());

    // Widening the cell drops what no longer applies.
    if (found != 0) {
        // An empty list means no stated heights. Doubling the natural width then leaves ample
        // room, so a marker that survives must come from the earlier pass. The layout is fetched
        // from the block again for this check.
        layouter->setTableRowHeights(table, {});
        QTextTableFormat wide = table->format();
        wide.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, natural * 2)});
        table->setFormat(wide);
        layouter->pageCount();
        for (const QTextLayout::FormatRange &r : block.layout()->formats()) {
            QVERIFY(!r.format.boolProperty(0x100000 + 0x5153));
            QVERIFY(!r.format.boolProperty(0x100000 + 0x515A));
        }
        QCOMPARE(block.layout()->lineCount(), 1);
    }
}

// A width of 0 means that the property is not set at all. The frame width is the table's stated
// width, and phantoms are columns that take part in sharing it but have no cells in the table.
void TestTextLayout::autofitTableSizesColumnsByContent_data()
{
    QTest::addColumn<qreal>("frameWidth");    // 0: none
    QTest::addColumn<qreal>("preferred");     // preferred width of cell 0, 0: none
    QTest::addColumn<int>("phantoms");        // phantom columns of 100 pt
    QTest::addColumn<QString>("second");      // text of the second cell

    QTest::newRow("content width") << 0.0 << 0.0 << 0 << QStringLiteral("a much longer cell text");
    QTest::newRow("wide table shares by content") << 400.0 << 0.0 << 0 << QStringLiteral("a much longer cell text");
    QTest::newRow("preferred width holds") << 400.0 << 100.0 << 0 << QStringLiteral("a much longer cell text");
    QTest::newRow("phantom columns take a share") << 400.0 << 0.0 << 1 << QStringLiteral("a much longer cell text");
    QTest::newRow("narrow table keeps whole words") << 30.0 << 0.0 << 0 << QStringLiteral("unbreakableword");
}

// Columns of an autofit table follow their content. The test measures what each cell needs on one
// line, padding on both sides included, and then compares the two column widths with that, with
// the stated width or with the preferred width, depending on the row.
void TestTextLayout::autofitTableSizesColumnsByContent()
{
    QFETCH(qreal, frameWidth);
    QFETCH(qreal, preferred);
    QFETCH(int, phantoms);
    QFETCH(QString, second);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    const QFontMetricsF metrics(font, &device);
    const QString first = QStringLiteral("ab");
    const qreal pad = 2;
    const qreal max0 = metrics.horizontalAdvance(first) + 2 * pad;
    const qreal max1 = metrics.horizontalAdvance(second) + 2 * pad;

    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextTableFormat format;
    format.setCellPadding(pad);
    format.setProperty(P::BxTableAutofit, true);
    if (frameWidth > 0)
        format.setWidth(QTextLength(QTextLength::FixedLength, frameWidth));
    // The list holds the number of phantom columns first and their width in points second.
    if (phantoms > 0)
        format.setProperty(P::BxTablePhantomColumns, QVariantList{phantoms, 100.0});
    QTextTable *table = cursor.insertTable(1, 2, format);
    QTextCharFormat chars;
    chars.setFont(font);
    table->cellAt(0, 0).firstCursorPosition().insertText(first, chars);
    table->cellAt(0, 1).firstCursorPosition().insertText(second, chars);
    if (preferred > 0) {
        QTextTableCellFormat cf = table->cellAt(0, 0).format().toTableCellFormat();
        // The preferred width is a property of the cell, while the width it governs is that of the
        // whole column.
        cf.setProperty(P::BxCellPreferredWidth, preferred);
        table->cellAt(0, 0).setFormat(cf);
    }
    const BxTableLayout t = layouterOf(doc)->tableLayout(table);
    QCOMPARE(t.columnLines.size(), 1);
    // Two columns have one inner line, so each width is the distance from that line to an outer
    // edge of the table.
    const qreal w0 = t.columnLines.at(0) - t.left;
    const qreal w1 = t.right - t.columnLines.at(0);

    // The order of the branches matters: rows with a preferred width or a phantom also have a
    // table wide enough for their content, and would fall into the later branch for plain sharing
    // if that were asked first.
    if (frameWidth == 0) {
        // Room for everything: each column is its content on one line.
        QVERIFY(std::abs(w0 - max0) < 1.0);
        QVERIFY(std::abs(w1 - max1) < 1.0);
    } else if (preferred > 0) {
        // The stated column gets its 100 pt and the other one the rest of the 400, so spare width
        // is not shared out over a column that names its own.
        QVERIFY(std::abs(w0 - preferred) < 0.01);
        QVERIFY(std::abs(w0 + w1 - frameWidth) < 0.01);
    } else if (phantoms > 0) {
        // The phantom's share is taken from the stated width and not returned.
        QVERIFY(w0 + w1 < frameWidth - 50);
        QVERIFY(std::abs(w0 / w1 - max0 / max1) < 0.05);
    } else if (frameWidth >= max0 + max1) {
        // Spare width is shared in proportion to content, not evenly. With needs of 16 and 144 pt
        // in a table of 400 the columns would be 40 and 360: the sum is the stated width and the
        // ratio stays 1 to 9.
        QVERIFY(std::abs(w0 + w1 - frameWidth) < 0.01);
        QVERIFY(std::abs(w0 / w1 - max0 / max1) < 0.05);
    } else {
        // Narrower than the minima: every column keeps its widest word.
        QVERIFY(w1 >= max1 - 0.5);
        QVERIFY(w0 >= max0 - 0.5);
    }
    // The one-line cells did not wrap.
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().layout()->lineCount(), 1);
}

// Stated row heights are kept by the layouter apart from the document, so they must go when their
// table goes. Otherwise a new table created at the same address would be taken for the old one and
// get its heights.
void TestTextLayout::rowHeightsDropWithTheirTable()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextTable *table = cursor.insertTable(2, 2);
    auto *layouter = layouterOf(doc);
    layouter->setTableRowHeights(table, {40, 40});
    QCOMPARE(layouter->tableRowHeights(table).size(), 2);
    // The address is kept as a number, because the table object is gone after the first clear and
    // this is used for comparison alone.
    const quintptr oldAddress = quintptr(table);
    auto clear = [&doc]() {
        QTextCursor all(&doc);
        all.select(QTextCursor::Document);
        all.removeSelectedText();
    };
    clear();
    // A pass after the removal gives the layouter the chance to see that the table is gone before
    // new ones appear.
    layouter->pageCount();
    // A new table often lands at the freed address; it must not inherit the
    // heights of the table that lived there.
    bool reused = false;
    // Whether memory is reused is up to the allocator, so the loop makes up to 50 tables and stops
    // at the first one that lands on the old address. Each of them must report no heights. The
    // closing message tells from the log whether the reuse came about in this run.
    for (int i = 0; i < 50 && !reused; ++i) {
        QTextTable *fresh = QTextCursor(&doc).insertTable(2, 2);
        QCOMPARE(layouter->tableRowHeights(fresh), QList<qreal>());
        reused = quintptr(fresh) == oldAddress;
        clear();
    }
    qInfo("freed table address reused: %s", reused ? "yes" : "no");
}

// With a fuzzy hit a point outside the text gives the nearest position instead of -1. Above the
// text that is 0; below it is the end of the last block, whose length includes its separator,
// hence the - 1.
void TestTextLayout::hitTests()
{
    BxExtendedDocument doc;
    addParagraphs(doc, 3, QStringLiteral("hello world"));
    auto *layout = doc.documentLayout();
    QCOMPARE(layout->hitTest(QPointF(100, 10), Qt::FuzzyHit), 0);
    const QTextBlock last = doc.lastBlock();
    QCOMPARE(layout->hitTest(QPointF(100, 800), Qt::FuzzyHit), last.position() + last.length() - 1);
    const QRectF second = layout->blockBoundingRect(doc.findBlockByNumber(1));
    // The rectangle's y lacks the top margin while the hit test takes page coordinates, so 72 is
    // added. An x of 72 is the left edge of the text and must give the start of the block.
    const int hit = layout->hitTest(QPointF(72, second.center().y() + 72), Qt::FuzzyHit);
    QCOMPARE(hit, doc.findBlockByNumber(1).position());
    // An invalid block gives an empty rectangle, so callers can pass the result of a failed
    // lookup.
    QCOMPARE(layout->blockBoundingRect(QTextBlock()), QRectF());
}

// A click above the first line belongs to that line. If no line's rectangle holds the point, a
// search that falls through to the end would put the cursor in the last line, so the paragraph
// needs several lines for the two results to differ.
void TestTextLayout::clickAboveFirstLineLandsOnFirstLine()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat f;
    f.setTopMargin(30);
    cursor.setBlockFormat(f);
    cursor.insertText(QStringLiteral("first line "));
    for (int i = 0; i < 40; ++i)
        cursor.insertText(QStringLiteral("more words "));
    auto *layout = doc.documentLayout();
    const QTextLayout *lines = doc.begin().layout();
    QVERIFY(lines->lineCount() > 2);
    // The space above the first line (inside the block's top margin area
    // but within its bounding rectangle) is above line 0.
    const QRectF rect = layout->blockBoundingRect(doc.begin());
    const int hit = layout->hitTest(QPointF(rect.left() + 1, rect.top() + 72 - 0.5), Qt::FuzzyHit);
    QVERIFY(hit < lines->lineAt(0).textStart() + lines->lineAt(0).textLength());
}

// Text beside a float must start to the right of it and be shorter by at least its width: 451 -
// 100 leaves 351 pt. Line positions are relative to the block, so an x of 100 means the float's
// full width from the text edge.
void TestTextLayout::floatNarrowsLines()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    for (int i = 0; i < 30; ++i)
        cursor.insertText(QStringLiteral("words beside a picture "));
    BxFloatingObject f;
    f.image = QImage(10, 10, QImage::Format_RGB32);
    f.width = 100;
    f.height = 200;
    f.anchorBlock = 0;
    doc.floats.append(f);
    auto *layouter = layouterOf(doc);
    // Adding to the list of floats is no edit of the text. Setting the page geometry, here to the
    // default values, starts the pass that takes the new float into account.
    layouter->setPageGeometry(595, 842, 72, 72, 72, 72);
    const QTextLayout *lines = doc.begin().layout();
    QVERIFY(lines->lineCount() > 3);
    QVERIFY(lines->lineAt(0).x() >= 100);
    QVERIFY(lines->lineAt(0).width() <= 451 - 100);
    const QRectF r = layouter->floatRect(0);
    QCOMPARE(r.size(), QSizeF(100, 200));
    // An index beyond the list gives an empty rectangle and does not fail.
    QCOMPARE(layouter->floatRect(5), QRectF());
}

// One keystroke in a long document must not lay out its 400 paragraphs again. The counter runs on
// over the layouter's life, so the test takes the difference around the edit. The limit of 3
// leaves room for the edited paragraph and a little more.
void TestTextLayout::editReusesUnchangedBlocks()
{
    BxExtendedDocument doc;
    addParagraphs(doc, 400, QStringLiteral("문단의 글자들이 여기에 있습니다. Korean text with words."));
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const int before = layouter->freshLayoutCount();
    QTextCursor cursor(doc.findBlockByNumber(200));
    cursor.insertText(QStringLiteral("가"));
    layouter->pageCount();
    const int fresh = layouter->freshLayoutCount() - before;
    QVERIFY2(fresh <= 3, qPrintable(QString::number(fresh)));
}

void TestTextLayout::coldPassLeavesNoEditBehind_data()
{
    QTest::addColumn<QString>("cold"); // what empties the line caches first

    QTest::newRow("loading") << QStringLiteral("load");
    QTest::newRow("a tab-stop change") << QStringLiteral("tabs");
    QTest::newRow("a page geometry change") << QStringLiteral("geometry");
}

// The pass that lays a document out afresh sets format ranges on the lines
// of many blocks; the first keystroke after it lays out only the edited
// paragraph, and the change itself lays every block out once.
void TestTextLayout::coldPassLeavesNoEditBehind()
{
    QFETCH(QString, cold);

    BxExtendedDocument doc;
    // Bold, underlined Korean text: its lines get ranges of their own.
    QTextCursor cursor(&doc);
    // The bold and underlined run matters because the layouter then sets format ranges on the
    // lines of these blocks, which plain text might not get. Such ranges could come back as
    // changes with the next edit and make unchanged blocks look edited.
    QTextCharFormat strong;
    strong.setFontWeight(QFont::Bold);
    strong.setFontUnderline(true);
    cursor.beginEditBlock(); // one change, as when a file is loaded
    for (int i = 0; i < 300; ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("문단의 글자들이 "), QTextCharFormat());
        cursor.insertText(QStringLiteral("굵고 밑줄 친 글자"), strong);
        cursor.insertText(QStringLiteral(" 여기에 있습니다."), QTextCharFormat());
    }
    cursor.endEditBlock();
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    // Both counters are read once the first layout is done. For the loading row nothing more
    // happens before the next check, so no further full pass is expected; the other rows change a
    // setting below and must cost exactly one.
    const int passes = layouter->fullPassCount();
    int before = layouter->freshLayoutCount();
    if (cold == QLatin1String("tabs")) {
        // Asking for the page count first makes sure that no work is left over from before, so the
        // count that follows belongs to the change of setting.
        layouter->pageCount();
        before = layouter->freshLayoutCount();
        layouter->setDefaultTabStop(layouter->defaultTabStop() + 5);
    } else if (cold == QLatin1String("geometry")) {
        layouter->pageCount();
        before = layouter->freshLayoutCount();
        layouter->setPageGeometry(595, 842, 80, 80, 72, 72);
    }
    layouter->pageCount();
    // One pass for the change (loading had its own above).
    QCOMPARE(layouter->fullPassCount() - passes, cold == QLatin1String("load") ? 0 : 1);
    // Laying a block out more than once in a pass would push the count above the number of blocks.
    // With 300 paragraphs the limit is 300.
    const int coldFresh = layouter->freshLayoutCount() - before;
    QVERIFY2(coldFresh <= doc.blockCount(), qPrintable(QStringLiteral("%1 layouts for %2 blocks")
                                                          .arg(coldFresh).arg(doc.blockCount())));

    // The keystroke comes right after the cold pass, with nothing in between that could settle the
    // ranges it set. The limit of 3 is the same as for a document without such ranges.
    before = layouter->freshLayoutCount();
    QTextCursor edit(doc.findBlockByNumber(150));
    edit.insertText(QStringLiteral("가"));
    layouter->pageCount();
    const int fresh = layouter->freshLayoutCount() - before;
    QVERIFY2(fresh <= 3, qPrintable(QString::number(fresh)));
}

// The rows pair a place for the edit with a length of typed text. One character keeps the height,
// 300 add lines and move what follows, and 3000 add whole pages. Page breaks, ranged lines and new
// indents each bring in another condition under which a shortened pass has to give up or join the
// old flow again.
void TestTextLayout::editPassEqualsFullPass_data()
{
    QTest::addColumn<QString>("where"); // "middle", "split" (across a page bottom), "cell"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pageBreaks"); // every part starts a page
    QTest::addColumn<bool>("strong");     // bold, underlined text: lines with ranges of their own
    QTest::addColumn<bool>("indents");    // the paragraph's indents set in the same edit as the typing

    QTest::newRow("typing that keeps the height")
        << QStringLiteral("middle") << QStringLiteral("나") << false << false << false;
    QTest::newRow("added lines move every later block")
        << QStringLiteral("middle") << QString(300, QChar(u'다')) << false << false << false;
    QTest::newRow("added lines in a paragraph split across pages")
        << QStringLiteral("split") << QString(300, QChar(u'라')) << false << false << false;
    QTest::newRow("typing in a paragraph split across pages")
        << QStringLiteral("split") << QStringLiteral("마") << false << false << false;
    QTest::newRow("a cell that grows its row")
        << QStringLiteral("cell") << QString(300, QChar(u'바')) << false << false << false;
    QTest::newRow("typing in a cell") << QStringLiteral("cell") << QStringLiteral("사") << false << false << false;
    // After the next page break the flow is the last pass's again, whole
    // pages later.
    QTest::newRow("added pages before a page break")
        << QStringLiteral("middle") << QString(3000, QChar(u'아')) << true << false << false;
    QTest::newRow("added lines before a page break")
        << QStringLiteral("middle") << QString(300, QChar(u'자')) << true << false << false;
    QTest::newRow("a cell grown by pages before a page break")
        << QStringLiteral("cell") << QString(3000, QChar(u'차')) << true << false << false;
    // The pass before the edit gave many lines format ranges, which Qt
    // tells as changes with the edit.
    QTest::newRow("typing after a fresh pass over ranged lines")
        << QStringLiteral("middle") << QStringLiteral("나") << false << true << false;
    QTest::newRow("added lines after a fresh pass over ranged lines")
        << QStringLiteral("middle") << QString(300, QChar(u'다')) << false << true << false;
    QTest::newRow("typing in a cell after a fresh pass over ranged lines")
        << QStringLiteral("cell") << QStringLiteral("사") << false << true << false;
    // Qt tells an edit that sets a paragraph's format and types into it as
    // one change of text: the paragraph's place and width follow its new
    // indents.
    QTest::newRow("typing with new indents in one edit")
        << QStringLiteral("middle") << QStringLiteral("나") << false << false << true;
    QTest::newRow("typing with new indents in one edit after a fresh pass over ranged lines")
        << QStringLiteral("middle") << QStringLiteral("나") << false << true << true;
}

// Whatever path the pass after an edit takes (the edited paragraph alone, or
// a pass that reuses the lines of every unchanged block), its geometry equals
// that of a pass with no cached lines at all.
void TestTextLayout::editPassEqualsFullPass()
{
    QFETCH(QString, where);
    QFETCH(QString, typed);
    QFETCH(bool, pageBreaks);
    QFETCH(bool, strong);
    QFETCH(bool, indents);

    // Eight parts of 40 paragraphs and a table of six cells, with 40 paragraphs at the end, make a
    // document of many pages. An edit in the middle thus has much laid-out text and several tables
    // on both sides, all of which must be moved or reused rightly.
    BxExtendedDocument doc;
    QList<QTextTable *> tables;
    for (int part = 0; part < 8; ++part) {
        // Taken before the paragraphs are added, the block count is the number of the first one to
        // come. The empty block behind the last table has the number before it. For the first part
        // this doesn't hold, as the new document's block is filled, but that part gets no page
        // break.
        const int first = doc.blockCount();
        addParagraphs(doc, 40, QStringLiteral("문단의 글자들이 여기에 있습니다. Korean text with words and more words."));
        if (pageBreaks && part > 0) {
            QTextBlockFormat f = doc.findBlockByNumber(first).blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(doc.findBlockByNumber(first)).setBlockFormat(f);
        }
        QTextCursor cursor(&doc);
        cursor.movePosition(QTextCursor::End);
        QTextTable *table = cursor.insertTable(3, 2);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(QStringLiteral("셀 %1 %2").arg(r).arg(c));
        tables.append(table);
    }
    addParagraphs(doc, 40, QStringLiteral("끝 문단"));
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    if (strong) {
        QTextCursor all(&doc);
        all.select(QTextCursor::Document);
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        f.setFontUnderline(true);
        all.mergeCharFormat(f);
        // The tab stop is moved by 1 pt to get a pass over all lines after the formatting, so that
        // the edit below is the first change after the ranges were set.
        layouter->setDefaultTabStop(layouter->defaultTabStop() + 1); // a fresh pass
        layouter->pageCount();
    }

    QTextBlock target;
    if (where == QLatin1String("middle")) {
        // There are 8 * (40 + 6 + 1) + 40 = 416 blocks, counting six cells and the block behind
        // each table. Half of that is block 208, a body paragraph in the fifth part and not a
        // table cell.
        target = doc.findBlockByNumber(doc.blockCount() / 2);
    } else if (where == QLatin1String("cell")) {
        target = tables.at(3)->cellAt(1, 0).firstCursorPosition().block();
    } else {
        for (QTextBlock b = doc.begin(); b.isValid() && !target.isValid(); b = b.next()) {
            const QRectF r = layouter->blockBoundingRect(b);
            // The page of a y value is its quotient by 842. A paragraph is split when its top and
            // bottom give different pages; the 0.01 keeps a block that ends exactly on the edge of
            // a page from counting as one that reaches the next. Starting after block 100 leaves
            // pages before the edit.
            if (b.blockNumber() > 100 && int(r.top() / 842) != int((r.bottom() - 0.01) / 842))
                target = b;
        }
        if (!target.isValid()) {
            // No paragraph straddles a page bottom here: make one that does.
            target = doc.findBlockByNumber(doc.blockCount() / 2);
            QTextCursor(target).insertText(QString(2000, QChar(u'가')));
        }
    }
    QVERIFY(target.isValid());
    // Settles the layout before the edit, including any text added just above, so that the edit is
    // the one change the next pass sees.
    layouter->pageCount();

    QTextCursor edit(target);
    edit.movePosition(QTextCursor::EndOfBlock);
    // Format and text go in as one edit, so the layout gets one notice for both. Margins of 36 and
    // 24 pt narrow the paragraph by 60, and a pass that just looked at the text would keep the old
    // width.
    edit.beginEditBlock();
    if (indents) {
        QTextBlockFormat f = target.blockFormat();
        f.setLeftMargin(36);
        f.setRightMargin(24);
        edit.setBlockFormat(f);
    }
    edit.insertText(typed);
    edit.endEditBlock();
    // The geometry right after the edit is copied before anything else is touched. These queries
    // are answered by the pass under test, and the copies are later held against the result of a
    // pass from scratch.
    QList<QRectF> quick;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        quick.append(layouter->blockBoundingRect(b));
    QList<QList<qreal>> quickRows;
    for (QTextTable *t : std::as_const(tables))
        quickRows.append(layouter->tableLayout(t).rowLines);
    const int pages = layouter->pageCount();

    // A changed tab stop empties the line cache; setting it back lays every
    // block out afresh.
    const qreal tab = layouter->defaultTabStop();
    // The tab distance goes up and back, with a pass in between, so the last pass runs with the
    // very settings of the quick one and differs only in having no lines to reuse.
    layouter->setDefaultTabStop(tab + 1);
    layouter->pageCount();
    layouter->setDefaultTabStop(tab);
    QCOMPARE(layouter->pageCount(), pages);
    int i = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++i)
        QCOMPARE(layouter->blockBoundingRect(b), quick.at(i));
    for (int k = 0; k < tables.size(); ++k)
        QCOMPARE(layouter->tableLayout(tables.at(k)).rowLines, quickRows.at(k));
}

// Paints one page into an image and looks for what must be there: dark text, the selection's red,
// the cell's green and the border's blue. Strong, distinct colours and wide thresholds keep the
// test independent of font rendering.
void TestTextLayout::paintsTextBordersAndSelections()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat big;
    big.setFontPointSize(24);
    cursor.insertText(QStringLiteral("WWWW"), big);
    cursor.insertBlock();
    QTextTableFormat tf;
    tf.setBorder(2);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setBorderBrush(Qt::blue);
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100)});
    QTextTable *table = cursor.insertTable(1, 1, tf);
    QTextTableCellFormat cf;
    cf.setBackground(Qt::green);
    table->cellAt(0, 0).setFormat(cf);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell"));
    auto *layouter = layouterOf(doc);
    QImage page(595, 842, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        QAbstractTextDocumentLayout::PaintContext context;
        QAbstractTextDocumentLayout::Selection selection;
        QTextCursor selected(&doc);
        // Selects the first two of the four letters, so the same stretch of the page shows both
        // text and the selection's red ground.
        selected.setPosition(0);
        selected.setPosition(2, QTextCursor::KeepAnchor);
        selection.cursor = selected;
        selection.format.setBackground(QColor(255, 0, 0));
        context.selections.append(selection);
        layouter->drawPage(&painter, 0, context);
    }
    // The block's rectangle lacks the top margin, so 72 is added to find its pixels on the page.
    const QRectF first = layouter->blockBoundingRect(doc.begin()).translated(0, 72);

    int dark = 0;
    int red = 0;
    for (int y = int(first.top()); y < int(first.bottom()); ++y) {
        for (int x = int(first.left()); x < int(first.left()) + 120; ++x) {
            const QColor c = page.pixelColor(x, y);
            // The value of a colour is its largest component, so the pure red of the selection has
            // 255 and does not count as dark. Dark pixels can come from the letters alone here.
            if (c.value() < 100)
                ++dark;
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++red;
        }
    }
    QVERIFY2(dark > 20, "text is painted where the layout put it");
    QVERIFY2(red > 20, "the selection is painted");
    const BxTableLayout t = layouter->tableLayout(table);
    // Cell rectangles are already in page coordinates and need no shift. The point tested lies 40
    // pt right of the centre of the 100 pt cell, clear of the short text at its left.
    const QRectF cell = t.cellRects.value({0, 0});
    QCOMPARE(page.pixelColor(cell.center().toPoint() + QPoint(40, 0)), QColor(Qt::green));
    bool blueEdge = false;
    // Looks at the edge and one pixel on either side, as rounding decides which pixel column a
    // border of 2 pt at a fractional position covers.
    for (int dx = -1; dx <= 1; ++dx) {
        const QColor edge = page.pixelColor(int(cell.left()) + dx, int(cell.center().y()));
        blueEdge = blueEdge || (edge.blue() > 150 && edge.red() < 100 && edge.green() < 100);
    }
    QVERIFY2(blueEdge, "the table border is painted");
}

// Checks where tab stops put the text and that leader dots are painted for the stops that have
// them. The paragraph has a left margin of 20 to show that stops count from the text area and not
// from the paragraph's own edge.
void TestTextLayout::tabStopsAndLeaders()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    BxTabStop stop;
    stop.position = 200;
    stop.leader = QLatin1Char('.');
    BxTabStop right;
    right.position = 400;
    // Alignment 2 is a right-aligned stop: the text behind the tab ends at the stop. That is why
    // the check below takes the cursor position after "end".
    right.alignment = 2;
    QTextBlockFormat f;
    f.setLeftMargin(20);
    // The stops are stored in the block format as one compact JSON array in a string, with one
    // entry per stop.
    f.setProperty(P::BxParaTabStops,
                  QString::fromUtf8(QJsonDocument(QJsonArray{stop.toJson(), right.toJson()})
                                        .toJson(QJsonDocument::Compact)));
    cursor.setBlockFormat(f);
    QTextCharFormat big;
    big.setFontPointSize(14);
    cursor.insertText(QStringLiteral("a\tb\tend"), big);
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const QTextLine line = doc.begin().layout()->lineAt(0);
    // Stops are measured from the text area's left edge; the block starts 20
    // points in.
    QVERIFY(qAbs(line.cursorToX(2) - 180) < 0.6);
    QVERIFY(qAbs(line.cursorToX(7) - 380) < 0.6);
    QImage page(595, 842, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        layouter->drawPage(&painter, 0);
    }
    // Dots between the end of "a" and the stop; none between the two stops,
    // whose stop has no leader.
    const int baseline = int(72 + line.y() + line.ascent());
    // Counts darker pixels in a band from 12 pt above the baseline to 2 below it, where leader
    // dots would be.
    auto inkBetween = [&](int x1, int x2) {
        int ink = 0;
        for (int x = x1; x < x2; ++x)
            for (int y = baseline - 12; y <= baseline + 2; ++y)
                ink += page.pixelColor(x, y).value() < 160 ? 1 : 0;
        return ink;
    };
    // On the page the first stretch runs from 122 to 262, between the end of "a" and the stop at
    // 272. The second runs from 292 to 422, behind "b" and ahead of "end", which finishes at 472.
    // The ends are kept off the letters so that the ink counted is leader ink.
    QVERIFY(inkBetween(72 + 20 + 30, 72 + 20 + 170) > 10);
    QCOMPARE(inkBetween(72 + 20 + 200, 72 + 20 + 330), 0);
}

void TestTextLayout::dropCapIndentsItsLines()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat f;
    f.setProperty(P::BxDropCap, 1);
    f.setProperty(P::BxDropCapLines, 2);
    cursor.setBlockFormat(f);
    for (int i = 0; i < 60; ++i)
        cursor.insertText(QStringLiteral("drop cap words "));
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const QTextLayout *layout = doc.begin().layout();
    QVERIFY(layout->lineCount() > 3);
    QVERIFY(layout->lineAt(0).x() > 5);
    QVERIFY(layout->lineAt(1).x() > 5);
    QCOMPARE(layout->lineAt(2).x(), 0.0);
    QImage page(595, 842, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        layouter->drawPage(&painter, 0);
    }
    // The big letter covers the first two lines at the left edge.
    int ink = 0;
    // The area searched reaches from the left text edge to where the indented lines begin, and
    // down to the bottom of the second line. Ordinary text starts to the right of it, so dark
    // pixels here belong to the big letter.
    for (int y = 72; y < 72 + int(layout->lineAt(1).rect().bottom()); ++y)
        for (int x = 72; x < 72 + int(layout->lineAt(0).x()); ++x)
            ink += page.pixelColor(x, y).value() < 128 ? 1 : 0;
    QVERIFY(ink > 30);
}

// A bullet counts as a check box when it also has a character for the checked state. Without one
// the rectangle is empty, so there is nothing to click; with it the rectangle gives the mark's
// place on the page.
void TestTextLayout::checkBoxMarkRectangle()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat f;
    f.setLeftMargin(30);
    f.setProperty(P::HwpxBulletType, 5);
    f.setProperty(P::HwpxBulletCustomChar, QStringLiteral("\u25A1"));
    cursor.setBlockFormat(f);
    cursor.insertText(QStringLiteral("task"));
    auto *layouter = layouterOf(doc);
    QVERIFY(layouter->checkboxMarkRect(doc.begin()).isEmpty()); // no checked character
    f.setProperty(P::HwpxBulletCheckedChar, QStringLiteral("\u2611"));
    cursor.setBlockFormat(f);
    const QRectF box = layouter->checkboxMarkRect(doc.begin());
    QVERIFY(!box.isEmpty());
    // The mark stands just before the first line's text.
    QVERIFY(box.right() <= 72 + 30 + doc.begin().layout()->lineAt(0).x() + 0.01);
    QVERIFY(box.left() >= 72);
    QVERIFY(box.top() >= 72 - 1 && box.top() < 72 + 20);
    QCOMPARE(listMarkText(doc.begin()), QStringLiteral("\u25A1"));
}

void TestTextLayout::boxPicturesStandAtTheirPlace_data()
{
    // The string gives the vertical reference, the horizontal reference and then the two offsets
    // in the same order. Tops leave out the 72 pt margin: "PAPER" with 100 gives 100 - 72 = 28,
    // "PAGE" gives 100, and "PARA" gives 20 + 10 = 30. Lefts keep the margin, so "COLUMN" with 5
    // is 77.
    QTest::addColumn<QString>("place");
    QTest::addColumn<qreal>("top"); // content y
    QTest::addColumn<qreal>("left");
    // The page has margins of 72; the paragraph before the picture is one
    // line of 20 pt.
    QTest::newRow("paper") << QStringLiteral("PAPER|PAPER|100|50") << 28.0 << 50.0;
    QTest::newRow("page") << QStringLiteral("PAGE|PAGE|100|50") << 100.0 << 122.0;
    QTest::newRow("paragraph") << QStringLiteral("PARA|COLUMN|10|5") << 30.0 << 77.0;
    // Offsets a hostile file gives end at 200 inches (14400 pt).
    QTest::newRow("hostile offsets") << QStringLiteral("PAPER|PAPER|1e300|nan") << 14328.0 << 0.0;
}

// A paragraph with a place property holds its picture at that place and takes no room in the text.
// Block 1 stands between two lines of 20 pt, and the line after it must start at 20, as if the
// picture's paragraph were not there.
void TestTextLayout::boxPicturesStandAtTheirPlace()
{
    QFETCH(QString, place);
    QFETCH(qreal, top);
    QFETCH(qreal, left);
    BxExtendedDocument doc;
    BxTextLayouter *layouter = layouterOf(doc);
    layouter->setPageGeometry(595, 842, 72, 72, 72, 72);
    QTextCursor cursor(&doc);
    QTextBlockFormat line;
    line.setLineHeight(20, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(line);
    cursor.insertText(QStringLiteral("before"));
    QTextBlockFormat holder = line;
    // The holder is centred on purpose: its stated place must win over the alignment, so the line
    // inside starts at 0 and the block is just as wide as the picture's 40 pt.
    holder.setAlignment(Qt::AlignHCenter);
    holder.setProperty(P::BxBoxPicturePlace, place);
    cursor.insertBlock(holder);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("box")), picture);
    QTextImageFormat image;
    image.setName(QStringLiteral("box"));
    image.setWidth(40);
    image.setHeight(30);
    cursor.insertImage(image);
    cursor.insertBlock(line);
    cursor.insertText(QStringLiteral("after"));

    const QTextBlock held = doc.findBlockByNumber(1);
    const QRectF r = layouter->blockBoundingRect(held);
    QCOMPARE(r.top(), top);
    QCOMPARE(r.left(), left);
    QCOMPARE(r.width(), 40.0);
    // Left-aligned at its place, and no room taken in the flow.
    QCOMPARE(held.layout()->lineAt(0).x(), 0.0);
    QCOMPARE(layouter->blockBoundingRect(doc.findBlockByNumber(2)).top(), 20.0);
}

void TestTextLayout::forcedBreaksDropTheSpaceBefore_data()
{
    // The number of tops sets how many broken paragraphs the test adds. The plain rows expect the
    // start of a page or column, 842 or 0. In documents with authored line starts a new page keeps
    // the 30 pt before, 842 + 30 = 872, while a new column on the same page still drops it.
    QTest::addColumn<QString>("kind");    // "page", "block", "column"
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("authored");   // a document with authored line starts
    QTest::addColumn<QList<qreal>>("tops"); // layout y of the broken paragraphs

    // Each broken paragraph asks for 30 pt before it; page 2 starts at
    // layout y 842. With two columns the first break opens the second
    // column and the next one a new page.
    QTest::newRow("page break before") << QStringLiteral("page") << 1 << false << QList<qreal>{842};
    QTest::newRow("page-break block") << QStringLiteral("block") << 1 << false << QList<qreal>{842};
    QTest::newRow("column break in one column") << QStringLiteral("column") << 1 << false << QList<qreal>{842};
    QTest::newRow("column breaks in two columns") << QStringLiteral("column") << 2 << false << QList<qreal>{0, 842};
    QTest::newRow("authored: a new page keeps it") << QStringLiteral("page") << 1 << true << QList<qreal>{872};
    QTest::newRow("authored: a new column drops it") << QStringLiteral("column") << 2 << true << QList<qreal>{0, 872};
}

// Puts one unbroken paragraph first and then as many broken ones as the row has tops. All lines
// are 20 pt high, so the breaks and not a lack of room decide where a paragraph goes.
void TestTextLayout::forcedBreaksDropTheSpaceBefore()
{
    QFETCH(QString, kind);
    QFETCH(int, columns);
    QFETCH(bool, authored);
    QFETCH(QList<qreal>, tops);

    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat first;
    first.setLineHeight(20, QTextBlockFormat::FixedHeight);
    if (columns > 1)
        first.setProperty(P::BxColumnsFromHere, columns);
    // The authored line starts are set on the first paragraph as well as on the broken ones, so
    // the document has them from its first block on.
    if (authored)
        first.setProperty(P::HwpxAuthoredLineStarts, QVariantList{0});
    cursor.setBlockFormat(first);
    cursor.insertText(QStringLiteral("first"));
    QTextBlockFormat broken;
    broken.setLineHeight(20, QTextBlockFormat::FixedHeight);
    broken.setTopMargin(30);
    if (authored)
        broken.setProperty(P::HwpxAuthoredLineStarts, QVariantList{0});
    // There are three ways to ask for a break: Qt's own page-break policy, a block of kind 6, and
    // the column-break property. In a single column the last one must act like a page break.
    if (kind == QLatin1String("page"))
        broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    else if (kind == QLatin1String("block"))
        broken.setProperty(P::BxBlockKind, 6);
    else
        broken.setProperty(P::BxColumnBreak, true);
    for (int i = 0; i < tops.size(); ++i) {
        cursor.insertBlock(broken);
        cursor.insertText(QStringLiteral("broken"));
    }

    auto *layout = doc.documentLayout();
    const QRectF a = layout->blockBoundingRect(doc.findBlockByNumber(0));
    QCOMPARE(a.top(), 0.0);
    for (int i = 0; i < tops.size(); ++i)
        QCOMPARE(layout->blockBoundingRect(doc.findBlockByNumber(i + 1)).top(), tops.at(i));
    // A top of 0 alone could also mean that the paragraph lies over the first one. Being right of
    // that paragraph's right edge shows that it is in the second column.
    if (columns > 1)
        QVERIFY(layout->blockBoundingRect(doc.findBlockByNumber(1)).left() > a.right());
}

// An empty spacer that opens a section on a new page stands on that page,
// not at the bottom of the page before it.
void TestTextLayout::sectionStartSpacerReportsItsPage()
{
    // Three lines end at 60 on the first page. The spacer is block 3 and the section's first text
    // block 4; both must report the second page, and the spacer's top must be at least 842 instead
    // of the 60 where the text before it ended.
    BxExtendedDocument doc;
    addParagraphs(doc, 3, QStringLiteral("text"), 20);
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat spacer;
    // The spacer combines three properties: it is structural, it carries a section id, and it asks
    // for a page break. The text after it has no break of its own, so it reaches the new page
    // through the spacer.
    spacer.setProperty(P::BxStructuralSpacer, true);
    spacer.setProperty(P::HwpxSectionId, 1);
    spacer.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(spacer);
    QTextBlockFormat next;
    next.setLineHeight(20, QTextBlockFormat::FixedHeight);
    cursor.insertBlock(next);
    cursor.insertText(QStringLiteral("next section"));

    QCOMPARE(doc.documentLayout()->pageCount(), 2);
    QCOMPARE(pageOfBlock(doc, 3), 1);
    QCOMPARE(pageOfBlock(doc, 4), 1);
    QVERIFY(doc.documentLayout()->blockBoundingRect(doc.findBlockByNumber(3)).top() >= 842);
}

void TestTextLayout::selectionCoversOneCell_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("covers");

    QTest::newRow("the whole cell") << QStringLiteral("cell") << true;
    QTest::newRow("one character less") << QStringLiteral("short") << false;
    QTest::newRow("starting one character in") << QStringLiteral("late") << false;
    QTest::newRow("two cells") << QStringLiteral("two") << false;
    QTest::newRow("no selection") << QStringLiteral("none") << false;
    QTest::newRow("text outside the table") << QStringLiteral("outside") << false;
}

// The selection must run from the first to the last cursor position of one cell, no less and no
// more. Cell (1, 0) holds "abc", so its ends are three positions apart, and leaving out a
// character on either side is enough for a no.
void TestTextLayout::selectionCoversOneCell()
{
    QFETCH(QString, selection);
    QFETCH(bool, covers);

    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("before"));
    QTextTable *table = cursor.insertTable(2, 2);
    table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("abc"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("def"));
    const QTextTableCell cell = table->cellAt(1, 0);
    const int first = cell.firstCursorPosition().position();
    const int last = cell.lastCursorPosition().position();
    QTextCursor c(&doc);
    if (selection == QLatin1String("cell")) {
        c.setPosition(first);
        c.setPosition(last, QTextCursor::KeepAnchor);
    } else if (selection == QLatin1String("short")) {
        c.setPosition(first);
        c.setPosition(last - 1, QTextCursor::KeepAnchor);
    } else if (selection == QLatin1String("late")) {
        c.setPosition(first + 1);
        c.setPosition(last, QTextCursor::KeepAnchor);
    } else if (selection == QLatin1String("two")) {
        c.setPosition(first);
        c.setPosition(table->cellAt(1, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    } else if (selection == QLatin1String("none")) {
        c.setPosition(first);
    } else {
        c.setPosition(0);
        c.setPosition(6, QTextCursor::KeepAnchor);
    }
    // Starting at -1 shows that a refused selection reports no cell: after a false result both
    // values must still read -1.
    int row = -1;
    int column = -1;
    // The full name is needed because the test method is called the same, and inside the class the
    // plain name would find the method.
    QCOMPARE(brixo::Doc::selectionCoversOneCell(c, &row, &column), covers);
    QCOMPARE(row, covers ? 1 : -1);
    QCOMPARE(column, covers ? 0 : -1);
    // Whichever way the selection was made, and without the pointers.
    QTextCursor reversed(&doc);
    // Swaps anchor and position, as when the user drags from the end to the start. The result must
    // be the same, and the call leaves out both pointers, which are optional.
    reversed.setPosition(c.position());
    reversed.setPosition(c.anchor(), QTextCursor::KeepAnchor);
    QCOMPARE(brixo::Doc::selectionCoversOneCell(reversed), covers);
}

// Syntax colours are format ranges on the block's lines and not part of the document's text
// formats, so nothing in the document removes them. The layouter has to drop them itself once the
// paragraph is no longer code.
void TestTextLayout::paragraphThatStopsBeingCodeLosesItsColours()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat code;
    code.setProperty(P::BxBlockKind, 3);
    code.setProperty(P::BxCodeLanguage, QStringLiteral("cpp"));
    cursor.setBlockFormat(code);
    cursor.insertText(QStringLiteral("int x = 1; // note"));
    // Counts the ranges that carry the BxLinkTarget property, which is how the coloured pieces can
    // be told from other ranges on these lines. For the sample they are "int", "1" and "// note".
    auto coloured = [&doc]() {
        int n = 0;
        for (const QTextLayout::FormatRange &r : doc.begin().layout()->formats())
            n += r.format.boolProperty(P::BxLinkTarget) ? 1 : 0;
        return n;
    };
    doc.documentLayout()->pageCount();
    QCOMPARE(coloured(), 3); // the keyword, the number and the comment

    QTextBlockFormat plain;
    plain.setProperty(P::BxBlockKind, 0);
    // The merge changes the block kind alone, and the language "cpp" stays in the format. The
    // colours must go all the same, so the kind decides and a leftover language is not enough.
    QTextCursor(doc.begin()).mergeBlockFormat(plain);
    doc.documentLayout()->pageCount();
    QCOMPARE(coloured(), 0);
}

// Supplies main(), which creates the application object that fonts and painting need and runs the
// slots. The moc file is included after it because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(TestTextLayout)
#include "tst_bxtextlayout.moc"
