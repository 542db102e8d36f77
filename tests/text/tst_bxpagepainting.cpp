// Page painting: small made documents are painted through the layouter into
// pictures, and the pixels at the places the drawing rules fix are read.

#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"
#include "text/bxlistmarkers.h"
#include "text/bxtextlayouter_p.h"
#include "text/bxpagestory_p.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"

#include <QFontDatabase>
#include <QImage>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtMath>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

#include <functional>

using namespace brixo::Doc;
using P = BxExtendedDocument;

namespace {

constexpr qreal PageHeight = 842;
constexpr qreal Margin = 72;

using Ink = std::function<bool(const QColor &)>;

BxTextLayouter *layouterOf(QTextDocument &doc)
{
    return qobject_cast<BxTextLayouter *>(doc.documentLayout());
}

// Where a block stands on its page: its bounding rectangle counts from the
// top of the body.
QRectF blockOnPage(QTextDocument &doc, const QTextBlock &block)
{
    auto *layouter = layouterOf(doc);
    return layouter->blockBoundingRect(block).translated(0, layouter->topMargin());
}

QImage paintedPage(QTextDocument &doc, int page = 0,
                   const QAbstractTextDocumentLayout::PaintContext &context = {})
{
    auto *layouter = layouterOf(doc);
    QImage image(int(layouter->pageWidth()), int(layouter->pageHeight()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    layouter->drawPage(&painter, page, context);
    painter.end();
    return image;
}

int inkIn(const QImage &image, const QRectF &area, const Ink &ink)
{
    const QRect r = area.toAlignedRect().intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            count += ink(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

bool isRed(const QColor &c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }
bool isBlue(const QColor &c) { return c.blue() > 150 && c.red() < 110 && c.green() < 110; }
bool isGreen(const QColor &c) { return c.green() > 150 && c.red() < 110 && c.blue() < 110; }
bool isDark(const QColor &c) { return c.value() < 100; }
bool isAnything(const QColor &c) { return c != QColor(Qt::white); }
// The cell highlight (48, 110, 200 at alpha 70) over white.
bool isHighlight(const QColor &c)
{
    return std::abs(c.red() - 203) < 12 && std::abs(c.green() - 220) < 12 && std::abs(c.blue() - 245) < 12;
}

// Paragraphs of fixed 20 pt lines.
void fillLines(QTextDocument &doc, int lines)
{
    QTextCursor cursor(&doc);
    QTextBlockFormat f;
    f.setLineHeight(20, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(f);
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            cursor.insertBlock(f);
        cursor.insertText(QStringLiteral("line"));
    }
}

QTextTable *appendTable(QTextDocument &doc, int rows, int cols, const QTextTableFormat &extra = {})
{
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QTextTableFormat format = extra;
    QList<QTextLength> widths;
    for (int c = 0; c < cols; ++c)
        widths.append(QTextLength(QTextLength::FixedLength, 150));
    format.setColumnWidthConstraints(widths);
    format.setCellSpacing(0);
    return cursor.insertTable(rows, cols, format);
}

void setCellText(QTextTable *table, int row, int column, const QString &text)
{
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    cursor.insertText(text);
}

QTextTableFormat borderFormat(qreal width, QTextFrameFormat::BorderStyle style, const QColor &colour)
{
    QTextTableFormat format;
    format.setBorder(width);
    format.setBorderStyle(style);
    format.setBorderBrush(colour);
    return format;
}

} // namespace

class TestPagePainting : public QObject
{
    Q_OBJECT
private slots:
    void cellsSplitAcrossPagesStayOffTheMargins_data();
    void cellsSplitAcrossPagesStayOffTheMargins();
    void cellSelectionsLightCellsNotText_data();
    void cellSelectionsLightCellsNotText();
    void tableBorderRules_data();
    void tableBorderRules();
    void doubleTableBorderAddsAnInnerFrame();
    void authoredLeaderLines_data();
    void authoredLeaderLines();
    void authoredLeadersFillTheTabGap_data();
    void authoredLeadersFillTheTabGap();
    void doubleUnderlineHasTwoLines();
    void equationAndRuleBlocks();
    void footnoteSeparator_data();
    void footnoteSeparator();
    void listMarksKeepTheirSizeOnAnyDevice_data();
    void listMarksKeepTheirSizeOnAnyDevice();
    void hiddenTextIsNotDrawnAndTakesNoRoom_data();
    void hiddenTextIsNotDrawnAndTakesNoRoom();
    void paragraphOfHiddenTextTakesNoRoom_data();
    void paragraphOfHiddenTextTakesNoRoom();
    void pageFieldsOfAStoryShowTheirNumbers_data();
    void pageFieldsOfAStoryShowTheirNumbers();
};

// A cell 200 high that starts near the foot of page 1 continues on page 2:
// its fill and its highlight stop at the body of each page.
void TestPagePainting::cellsSplitAcrossPagesStayOffTheMargins_data()
{
    QTest::addColumn<bool>("highlight");
    QTest::newRow("fill") << false;
    QTest::newRow("highlight") << true;
}

void TestPagePainting::cellsSplitAcrossPagesStayOffTheMargins()
{
    QFETCH(bool, highlight);
    BxExtendedDocument doc;
    fillLines(doc, 30);
    QTextTableFormat format;
    format.setProperty(P::BxTableAllowRowBreak, true);
    QTextTable *table = appendTable(doc, 2, 1, format);
    auto *layouter = layouterOf(doc);
    layouter->setTableRowHeights(table, {40, 200});
    if (highlight) {
        layouter->setCellSelection(table, 1, 1, 0, 1);
    } else {
        QTextTableCellFormat cf = table->cellAt(1, 0).format().toTableCellFormat();
        cf.setBackground(Qt::red);
        table->cellAt(1, 0).setFormat(cf);
    }
    const BxTableLayout t = layouter->tableLayout(table);
    const QRectF cell = t.cellRects.value({1, 0});
    QVERIFY(cell.top() < PageHeight - Margin && cell.bottom() > PageHeight + Margin);
    const Ink ink = highlight ? Ink(isHighlight) : Ink(isRed);
    const QImage first = paintedPage(doc, 0);
    const QImage second = paintedPage(doc, 1);
    const qreal inner = cell.left() + 5;
    const qreal width = cell.width() - 10;
    // The part on page 1 runs to the body's foot, the rest starts at the
    // body's head on page 2.
    QVERIFY(inkIn(first, QRectF(inner, PageHeight - Margin - 6, width, 4), ink) > 0);
    QVERIFY(inkIn(second, QRectF(inner, Margin + 2, width, 4), ink) > 0);
    QCOMPARE(inkIn(first, QRectF(inner, PageHeight - Margin + 1, width, Margin - 1), ink), 0);
    QCOMPARE(inkIn(second, QRectF(inner, 0, width, Margin - 1), ink), 0);
}

// A selection of whole cells lights the cells; a text selection between the
// same positions would light the text of the cells between them too.
void TestPagePainting::cellSelectionsLightCellsNotText_data()
{
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toColumn");
    QTest::addColumn<bool>("wholeCell"); // one cell from its first to its last position

    QTest::newRow("two cells down a column") << 0 << 0 << 1 << 0 << false;
    QTest::newRow("the whole text of one cell") << 0 << 0 << 0 << 0 << true;
}

void TestPagePainting::cellSelectionsLightCellsNotText()
{
    QFETCH(int, fromRow);
    QFETCH(int, fromColumn);
    QFETCH(int, toRow);
    QFETCH(int, toColumn);
    QFETCH(bool, wholeCell);

    BxExtendedDocument doc;
    QTextTable *table = appendTable(doc, 2, 2, borderFormat(0, QTextFrameFormat::BorderStyle_None, Qt::black));
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c)
            setCellText(table, r, c, QStringLiteral("MMMM"));
    }
    QTextCursor cursor(&doc);
    if (wholeCell) {
        cursor.setPosition(table->cellAt(fromRow, fromColumn).firstCursorPosition().position());
        cursor.setPosition(table->cellAt(toRow, toColumn).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QVERIFY(selectionCoversOneCell(cursor));
    } else {
        cursor.setPosition(table->cellAt(fromRow, fromColumn).firstCursorPosition().position() + 1);
        cursor.setPosition(table->cellAt(toRow, toColumn).firstCursorPosition().position() + 2,
                           QTextCursor::KeepAnchor);
        QVERIFY(cursor.hasComplexSelection());
    }
    QAbstractTextDocumentLayout::PaintContext context;
    QAbstractTextDocumentLayout::Selection selection;
    selection.cursor = cursor;
    selection.format.setBackground(Qt::green);
    context.selections.append(selection);
    const QImage page = paintedPage(doc, 0, context);

    const BxTableLayout t = layouterOf(doc)->tableLayout(table);
    QCOMPARE(inkIn(page, t.bounds, isGreen), 0);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            const bool chosen = r >= fromRow && r <= toRow && c >= fromColumn && c <= toColumn;
            // The cell's right part holds no text: the light there is the cell's.
            const QRectF cell = t.cellRects.value({r, c});
            const QRectF empty(cell.right() - 40, cell.top() + 2, 30, cell.height() - 4);
            QCOMPARE(inkIn(page, empty, isHighlight) > 0, chosen);
        }
    }
}

void TestPagePainting::tableBorderRules_data()
{
    QTest::addColumn<qreal>("tableBorder");
    QTest::addColumn<bool>("explicitEdge"); // cell (0, 0) states a blue top edge
    QTest::addColumn<bool>("redLines");     // the table pen draws outline and cell edges
    QTest::addColumn<bool>("blueEdge");

    QTest::newRow("no cell edges: outline and every edge in the table pen") << 1.0 << false << true << false;
    QTest::newRow("one explicit edge: only that edge") << 1.0 << true << false << true;
    QTest::newRow("no table border: nothing, not even the explicit edge") << 0.0 << true << false << false;
}

void TestPagePainting::tableBorderRules()
{
    QFETCH(qreal, tableBorder);
    QFETCH(bool, explicitEdge);
    QFETCH(bool, redLines);
    QFETCH(bool, blueEdge);

    BxExtendedDocument doc;
    QTextTable *table = appendTable(doc, 2, 2, borderFormat(tableBorder, QTextFrameFormat::BorderStyle_Solid, Qt::red));
    auto *layouter = layouterOf(doc);
    layouter->setTableRowHeights(table, {40, 40});
    if (explicitEdge) {
        QTextTableCellFormat cf = table->cellAt(0, 0).format().toTableCellFormat();
        cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cf.setTopBorder(2);
        cf.setTopBorderBrush(Qt::blue);
        table->cellAt(0, 0).setFormat(cf);
    }
    const BxTableLayout t = layouter->tableLayout(table);
    const QImage page = paintedPage(doc);
    const QRectF a = t.cellRects.value({0, 0});
    const QRectF b = t.cellRects.value({1, 1});
    // The line between the columns, in the middle of the lower row, and the
    // outline's bottom under cell (1, 1).
    const QRectF between(b.left() - 2, b.top() + 10, 4, 20);
    const QRectF foot(b.left() + 20, b.bottom() - 2, 40, 4);
    QCOMPARE(inkIn(page, between, isRed) > 0, redLines);
    QCOMPARE(inkIn(page, foot, isRed) > 0, redLines);
    QCOMPARE(inkIn(page, QRectF(a.left() + 20, a.top() - 2, 40, 4), isBlue) > 0, blueEdge);
}

// A double table border of width 3 draws a second frame 3 inside the outline
// at pen width 1.5.
void TestPagePainting::doubleTableBorderAddsAnInnerFrame()
{
    BxExtendedDocument doc;
    QTextTable *table = appendTable(doc, 1, 1, borderFormat(3, QTextFrameFormat::BorderStyle_Double, Qt::red));
    layouterOf(doc)->setTableRowHeights(table, {60});
    const BxTableLayout t = layouterOf(doc)->tableLayout(table);
    const QImage page = paintedPage(doc);
    const QRectF r = t.bounds;
    const qreal x = r.center().x();
    // Outline: 3 wide about the top edge; inner frame: 1.5 wide about top + 3.
    QVERIFY(inkIn(page, QRectF(x, r.top() - 1, 1, 1), isRed) > 0);
    QVERIFY(inkIn(page, QRectF(x, r.top() + 3, 1, 1), isRed) > 0);
    QCOMPARE(inkIn(page, QRectF(x, r.top() + 6, 1, 30), isRed), 0);
    QVERIFY(inkIn(page, QRectF(r.left() + 3, r.center().y(), 1, 1), isRed) > 0);
}

// The leaders drawn at ten times their size: x from 2 to 30, baseline at 15,
// a 10 pixel font, so the middle y0 lies at 15 - 4.8 = 10.2.
void TestPagePainting::authoredLeaderLines_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qreal>("pixelSize");
    QTest::addColumn<QList<qreal>>("inkedRows");  // y at ten times
    QTest::addColumn<QList<qreal>>("blankRows");
    QTest::addColumn<QList<qreal>>("inkedColumns"); // x at ten times, on the row of y0
    QTest::addColumn<QList<qreal>>("blankColumns");

    // One line 0.36 wide at y0.
    QTest::newRow("1 solid") << 1 << 10.0 << QList<qreal>{102} << QList<qreal>{96, 108} << QList<qreal>{25, 285}
                             << QList<qreal>{295};
    // Lines at y0 - 0.6 and y0 + 0.48.
    QTest::newRow("8 double") << 8 << 10.0 << QList<qreal>{96, 107} << QList<qreal>{101, 90, 113} << QList<qreal>{}
                              << QList<qreal>{};
    // 2.4 dashes every 3.84: dashes over 2..4.4 and 5.84..8.24, gap 4.4..5.84.
    QTest::newRow("2 dashes") << 2 << 10.0 << QList<qreal>{102} << QList<qreal>{} << QList<qreal>{30, 70}
                              << QList<qreal>{51};
    // Circles 1.08 wide every 3 from x 2, their top 0.6 above y0: a circle's
    // middle is empty, the space between circles too.
    QTest::newRow("7 circles") << 7 << 10.0 << QList<qreal>{} << QList<qreal>{} << QList<qreal>{20, 50}
                               << QList<qreal>{40};
    // Dots a quarter of the size apart: at 1.5 pixels closer than 0.5, none.
    QTest::newRow("3 dots too small to draw") << 3 << 1.5 << QList<qreal>{} << QList<qreal>{60, 100, 120, 140, 150}
                                             << QList<qreal>{} << QList<qreal>{30, 100, 200};
    QTest::newRow("other types: nothing") << 12 << 10.0 << QList<qreal>{} << QList<qreal>{60, 102, 150}
                                          << QList<qreal>{} << QList<qreal>{30, 100};
}

void TestPagePainting::authoredLeaderLines()
{
    QFETCH(int, type);
    QFETCH(qreal, pixelSize);
    QFETCH(QList<qreal>, inkedRows);
    QFETCH(QList<qreal>, blankRows);
    QFETCH(QList<qreal>, inkedColumns);
    QFETCH(QList<qreal>, blankColumns);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    QRawFont raw = QRawFont::fromFont(font);
    QVERIFY(raw.isValid());
    raw.setPixelSize(pixelSize);
    QImage image(400, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(10, 10);
    drawLeaderLine(&painter, raw, type, 2, 30, 15, Qt::black);
    painter.end();

    const qreal y0 = 102;
    for (qreal y : inkedRows)
        QVERIFY2(inkIn(image, QRectF(100, y, 100, 1), isDark) > 0, qPrintable(QString::number(y)));
    for (qreal y : blankRows)
        QVERIFY2(inkIn(image, QRectF(0, y, 400, 1), isAnything) == 0, qPrintable(QString::number(y)));
    const qreal row = type == 7 ? y0 - 6 + 1 : y0; // the circles' top arc
    for (qreal x : inkedColumns)
        QVERIFY2(inkIn(image, QRectF(x - 1, row - 1, 3, 3), isAnything) > 0, qPrintable(QString::number(x)));
    for (qreal x : blankColumns)
        QVERIFY2(inkIn(image, QRectF(x - 1, 0, 3, 200), isAnything) == 0, qPrintable(QString::number(x)));
}

// A paragraph's authored leader types draw in its tab gaps; type 0 draws nothing.
void TestPagePainting::authoredLeadersFillTheTabGap_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("inked");
    QTest::newRow("solid line") << 1 << true;
    QTest::newRow("no leader") << 0 << false;
}

void TestPagePainting::authoredLeadersFillTheTabGap()
{
    QFETCH(int, type);
    QFETCH(bool, inked);
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat format;
    format.setProperty(P::BxAuthoredTabLeaders, QVariantList{type});
    cursor.setBlockFormat(format);
    QTextCharFormat cf;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    cf.setFont(font);
    cursor.insertText(QStringLiteral("a\tb"), cf);
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const QTextBlock block = doc.firstBlock();
    const QTextLine line = block.layout()->lineAt(0);
    const QRectF bounds = blockOnPage(doc, block);
    const qreal x1 = bounds.left() + line.cursorToX(1);
    const qreal x2 = bounds.left() + line.cursorToX(2);
    QVERIFY(x2 - x1 > 10);
    const qreal y0 = bounds.top() + line.y() + line.ascent() - 0.48 * 20;
    const QImage page = paintedPage(doc);
    QCOMPARE(inkIn(page, QRectF(x1 + 2, y0 - 1, x2 - x1 - 4, 2), isAnything) > 0, inked);
}

// Qt draws one underline; an HWPX double underline adds a second line
// 2 x line width + 0.5 above the font's underline place.
void TestPagePainting::doubleUnderlineHasTwoLines()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat cf;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(60);
    cf.setFont(font);
    cf.setForeground(Qt::white); // the text itself leaves no ink
    cf.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    cf.setUnderlineColor(Qt::red);
    cf.setProperty(P::HwpxUnderlineStyle, 2);
    cursor.insertText(QStringLiteral("____"), cf);
    cf.setProperty(P::HwpxUnderlineStyle, 0);
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const QTextBlock block = doc.firstBlock();
    const QTextLine line = block.layout()->lineAt(0);
    const QRectF bounds = blockOnPage(doc, block);
    const QFontMetricsF metrics(pointFont(font));
    const qreal lw = metrics.lineWidth();
    QVERIFY(lw >= 2);
    const qreal y = bounds.top() + line.y() + line.ascent() + metrics.underlinePos();
    const qreal above = y - (2 * lw + 0.5);
    const QImage page = paintedPage(doc);
    const qreal x = bounds.left() + line.cursorToX(1);
    QVERIFY(inkIn(page, QRectF(x, y - 0.5, 20, 1), isRed) > 0);
    QVERIFY(inkIn(page, QRectF(x, above - 0.5, 20, 1), isRed) > 0);
    // Between the two lines the paper shows.
    QCOMPARE(inkIn(page, QRectF(x, (y + above) / 2 - 0.5, 20, 1), isRed), 0);
}

// An equation without a picture stands in its tinted box with a blue bar on
// the left; a rule without a colour of its own is grey across the text width.
void TestPagePainting::equationAndRuleBlocks()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat equation;
    equation.setProperty(P::BxBlockKind, 4);
    cursor.setBlockFormat(equation);
    cursor.insertText(QStringLiteral("x"));
    QTextBlockFormat rule;
    rule.setProperty(P::BxBlockKind, 5);
    rule.setProperty(P::BxHRuleThickness, 4.0);
    cursor.insertBlock(rule);
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const QRectF eq = blockOnPage(doc, doc.firstBlock());
    const QRectF hr = blockOnPage(doc, doc.lastBlock());
    const QImage page = paintedPage(doc);
    const qreal right = Margin + layouter->contentWidth();

    auto isBar = [](const QColor &c) { return c.blue() > 200 && c.red() < 90 && c.green() > 120 && c.green() < 180; };
    // 227, 242, 253 at alpha 136 over white.
    auto isTint = [](const QColor &c) {
        return std::abs(c.red() - 240) <= 4 && std::abs(c.green() - 248) <= 4 && c.blue() >= 252;
    };
    QVERIFY(inkIn(page, QRectF(eq.left() - 4.5, eq.center().y(), 1, 1), isBar) > 0);
    QVERIFY(inkIn(page, QRectF(right + 2, eq.center().y(), 1, 1), isTint) > 0);
    QCOMPARE(inkIn(page, QRectF(right + 6, eq.center().y(), 4, 1), isAnything), 0);

    const qreal middle = hr.center().y();
    auto isRuleGrey = [](const QColor &c) { return std::abs(c.red() - 102) < 8 && c.red() == c.green() && c.green() == c.blue(); };
    QVERIFY(inkIn(page, QRectF(Margin + 1, middle, 1, 1), isRuleGrey) > 0);
    QVERIFY(inkIn(page, QRectF(right - 2, middle, 1, 1), isRuleGrey) > 0);
        // 4 thick about the middle, nothing 3 below it.
    QCOMPARE(inkIn(page, QRectF(Margin + 10, middle + 3, 10, 1), isAnything), 0);
}

void TestPagePainting::footnoteSeparator_data()
{
    QTest::addColumn<bool>("custom");
    QTest::addColumn<qreal>("length");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<qreal>("drawnLength"); // as a share of the text width
    QTest::addColumn<QColor>("drawnColour");
    QTest::addColumn<int>("drawnWidth");

    QTest::newRow("default: a third, grey, 1 wide") << false << 0.0 << 0.0 << QColor() << 1.0 / 3
                                                    << QColor(102, 102, 102) << 1;
    QTest::newRow("custom: never beyond the text, width 0 drawn 1, black without colour")
        << true << 5000.0 << 0.0 << QColor() << 1.0 << QColor(Qt::black) << 1;
    QTest::newRow("custom: its own length, width and colour")
        << true << 100.0 << 4.0 << QColor(Qt::red) << -100.0 << QColor(Qt::red) << 4;
}

void TestPagePainting::footnoteSeparator()
{
    QFETCH(bool, custom);
    QFETCH(qreal, length);
    QFETCH(qreal, width);
    QFETCH(QColor, colour);
    QFETCH(qreal, drawnLength);
    QFETCH(QColor, drawnColour);
    QFETCH(int, drawnWidth);

    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat reference;
    reference.setAnchor(true);
    reference.setAnchorHref(QStringLiteral("#fn-1"));
    cursor.insertText(QStringLiteral("text"));
    cursor.insertText(QStringLiteral("1"), reference);
    QTextBlockFormat note;
    note.setProperty(P::BxStyleName, QStringLiteral("Footnote"));
    cursor.insertBlock(note, QTextCharFormat());
    cursor.insertText(QStringLiteral("1 The note."));
    auto *layouter = layouterOf(doc);
    layouter->setFootnoteSeparator(custom, length, width, colour, 6, 0);
    const QList<qreal> tops = layouter->footnoteSeparatorTops();
    QCOMPARE(tops.size(), 1);
    const qreal y = tops.first() + layouter->topMargin();
    const qreal full = layouter->contentWidth();
    const qreal expected = drawnLength < 0 ? -drawnLength : full * drawnLength;
    const QImage page = paintedPage(doc);
    auto isLine = [&](const QColor &c) {
        return std::abs(c.red() - drawnColour.red()) < 10 && std::abs(c.green() - drawnColour.green()) < 10
               && std::abs(c.blue() - drawnColour.blue()) < 10;
    };
    QVERIFY(inkIn(page, QRectF(Margin + 2, y - 0.5, expected - 4, 1), isLine) >= int(expected) - 6);
    QCOMPARE(inkIn(page, QRectF(Margin + expected + 2, y - 3, 20, 6), isAnything), 0);
    // The line's thickness in pixel rows at its middle.
    int rows = 0;
    for (int r = int(y) - 6; r <= int(y) + 6; ++r)
        rows += isLine(page.pixelColor(int(Margin + expected / 2), r)) ? 1 : 0;
    QVERIFY2(std::abs(rows - drawnWidth) <= 1, qPrintable(QString::number(rows)));
}

void TestPagePainting::listMarksKeepTheirSizeOnAnyDevice_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("72 dpi") << 72;
    QTest::newRow("96 dpi picture") << 96;
    QTest::newRow("300 dpi, as the PDF export") << 300;
}

// A numbered paragraph "1" in 20 pt type: its mark "1." must be as tall as the
// paragraph's own digit on every device. A painter sizes a point font for
// its device, so the mark grew with the resolution (four times on a PDF page).
void TestPagePainting::listMarksKeepTheirSizeOnAnyDevice()
{
    QFETCH(int, dpi);
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat numbered;
    numbered.setLeftMargin(60);
    numbered.setProperty(P::HwpxNumberingType, 1);
    cursor.setBlockFormat(numbered);
    QTextCharFormat chars;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(20);
    chars.setFont(font);
    cursor.insertText(QStringLiteral("1"), chars);
    auto *layouter = layouterOf(doc);
    QCOMPARE(listMarkText(doc.begin()), QStringLiteral("1."));

    const qreal scale = dpi / 72.0;
    QImage image(qCeil(layouter->pageWidth() * scale), qCeil(layouter->pageHeight() * scale),
                 QImage::Format_ARGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        layouter->drawPage(&painter, 0);
    }
    // Ink height, in points, of what stands between two x values.
    auto inkHeight = [&](qreal left, qreal right) {
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = qMax(0, int(left * scale)); x < qMin(image.width(), int(right * scale)); ++x) {
                if (isDark(image.pixelColor(x, y))) {
                    top = qMin(top, y);
                    bottom = qMax(bottom, y);
                }
            }
        }
        return bottom < top ? 0.0 : (bottom - top + 1) / scale;
    };
    // The text starts where its first line does; the mark stands before it.
    const qreal textLeft = layouter->blockBoundingRect(doc.begin()).left()
                           + doc.begin().layout()->lineAt(0).x();
    const qreal digit = inkHeight(textLeft, textLeft + 40);
    const qreal mark = inkHeight(0, textLeft - 0.5);
    QVERIFY2(digit > 10 && digit < 20, qPrintable(QString::number(digit)));
    QVERIFY2(qAbs(mark - digit) <= 1.5, qPrintable(QStringLiteral("mark %1, digit %2").arg(mark).arg(digit)));
}

// One paragraph of 12 pt letters: "AB" in black, a hidden run of sixty
// red "W" at the given size, "CD" in blue. Shown, the run alone would be
// some 600 pt wide, more than the 451 pt of the body, and its line at least
// as tall as its letters. Hidden, the paragraph is one line of "ABCD":
// "CD" starts some 16 pt after the body's left edge (72 pt), no red is
// drawn, the line is as tall as 12 pt letters make it (under 20 pt), and
// the places before and after the run are less than a point apart.
void TestPagePainting::hiddenTextIsNotDrawnAndTakesNoRoom_data()
{
    QTest::addColumn<qreal>("hiddenSize");
    QTest::newRow("as large as its words") << qreal(12);
    QTest::newRow("larger than its words") << qreal(40);
}

void TestPagePainting::hiddenTextIsNotDrawnAndTakesNoRoom()
{
    QFETCH(qreal, hiddenSize);
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat shown;
    shown.setFontPointSize(12);
    shown.setForeground(Qt::black);
    cursor.insertText(QStringLiteral("AB"), shown);
    QTextCharFormat hidden = shown;
    hidden.setFontPointSize(hiddenSize);
    hidden.setForeground(Qt::red);
    hidden.setProperty(P::BxCharHidden, true);
    cursor.insertText(QString(60, QLatin1Char('W')), hidden);
    QTextCharFormat blue = shown;
    blue.setForeground(Qt::blue);
    cursor.insertText(QStringLiteral("CD"), blue);

    const QImage page = paintedPage(doc);
    const QTextBlock block = doc.firstBlock();
    QTextLayout *layout = block.layout();
    QCOMPARE(layout->lineCount(), 1);
    QVERIFY2(layout->boundingRect().height() < 20, "the hidden run made its line taller");
    QCOMPARE(inkIn(page, QRectF(0, 0, page.width(), page.height()), isRed), 0);
    const QRectF line = blockOnPage(doc, block);
    QVERIFY(inkIn(page, QRectF(Margin + 10, line.top(), 30, line.height()), isBlue) > 0);
    QCOMPARE(inkIn(page, QRectF(Margin + 50, line.top(), 400, line.height()), isBlue), 0);
    const QTextLine first = layout->lineAt(0);
    QVERIFY(qAbs(first.cursorToX(62) - first.cursorToX(2)) < 1);
}

// "Before." and "After." (12 pt, no spacing) around a paragraph of hidden
// words in red. Hidden with its mark, or with no mark stated outside Word
// documents, the paragraph takes no room: "After." starts where "Before."
// ends. A mark seen (stated so, or in a Word document not stated hidden)
// keeps the paragraph's empty line, as Word shows it (at least 12 pt).
void TestPagePainting::paragraphOfHiddenTextTakesNoRoom_data()
{
    QTest::addColumn<QString>("mark"); // the paragraph mark's format, as kept
    QTest::addColumn<bool>("word");
    QTest::addColumn<bool>("takesRoom");
    QTest::newRow("no mark stated") << QString() << false << false;
    QTest::newRow("hidden mark") << QStringLiteral("{\"hidden\":true}") << false << false;
    QTest::newRow("Word, hidden mark") << QStringLiteral("{\"hidden\":true}") << true << false;
    QTest::newRow("mark seen") << QStringLiteral("{\"bold\":true}") << false << true;
    QTest::newRow("Word, no mark stated") << QString() << true << true;
}

void TestPagePainting::paragraphOfHiddenTextTakesNoRoom()
{
    QFETCH(QString, mark);
    QFETCH(bool, word);
    QFETCH(bool, takesRoom);
    BxExtendedDocument doc;
    layouterOf(doc)->setDocxMode(word);
    QTextCursor cursor(&doc);
    QTextCharFormat shown;
    shown.setFontPointSize(12);
    shown.setForeground(Qt::black);
    cursor.insertText(QStringLiteral("Before."), shown);
    QTextBlockFormat hiddenParagraph;
    if (!mark.isEmpty())
        hiddenParagraph.setProperty(P::BxMarkFormat, mark);
    cursor.insertBlock(hiddenParagraph);
    QTextCharFormat hidden = shown;
    hidden.setForeground(Qt::red);
    hidden.setProperty(P::BxCharHidden, true);
    cursor.insertText(QStringLiteral("Hidden words"), hidden);
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("After."), shown);

    const QRectF before = blockOnPage(doc, doc.firstBlock());
    const QRectF after = blockOnPage(doc, doc.lastBlock());
    const qreal gap = after.top() - before.bottom();
    if (takesRoom)
        QVERIFY2(gap >= 12, qPrintable(QString::number(gap)));
    else
        QVERIFY2(qAbs(gap) < 0.5, qPrintable(QString::number(gap)));
    const QImage page = paintedPage(doc);
    QCOMPARE(inkIn(page, QRectF(0, 0, page.width(), page.height()), isRed), 0);
}

QTEST_MAIN(TestPagePainting)
// A footer's page fields, in its paragraph and in a cell of its table,
// show the page's number and the number of pages where the page draws
// the footer (drawn into a PDF and read back as text).
void TestPagePainting::pageFieldsOfAStoryShowTheirNumbers_data()
{
    QTest::addColumn<bool>("inCell");
    QTest::newRow("in a paragraph") << false;
    QTest::newRow("in a table cell") << true;
}

void TestPagePainting::pageFieldsOfAStoryShowTheirNumbers()
{
    QFETCH(bool, inCell);
    BxDocument model;
    BxSection *section = model.addSection();
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("- {page} / {pages} -");
    paragraph->runs.append(run);
    std::vector<std::unique_ptr<BxBlock>> footer;
    if (inCell) {
        auto table = std::make_unique<BxTable>(1, 1);
        table->columnWidths = {300};
        table->cellAt(0, 0)->blocks.push_back(std::move(paragraph));
        footer.push_back(std::move(table));
    } else {
        footer.push_back(std::move(paragraph));
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("footer.pdf"));
    {
        QPdfWriter pdf(file);
        pdf.setResolution(72);
        QPainter painter(&pdf);
        BxPageStoryPlace place;
        place.page = QRectF(0, 0, 595, 842);
        place.edge = 800;
        place.header = false;
        paintPageStory(&painter, model, *section, footer, place, QStringLiteral("3"), QStringLiteral("9"));
    }
    QPdfDocument read;
    QCOMPARE(read.load(file), QPdfDocument::Error::None);
    const QString text = read.getAllText(0).text().simplified();
    QVERIFY2(text.contains(QStringLiteral("- 3 / 9 -")), qPrintable(text));
    QVERIFY2(!text.contains(u'{'), qPrintable(text));
}

#include "tst_bxpagepainting.moc"
