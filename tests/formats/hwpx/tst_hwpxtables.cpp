// Tables of HWPX section files: the OWPML and simple-dialect readers, cell
// zones, nesting, and the column geometry derived from cell sizes.

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxparser_p.h"
#include "formats/hwpx/bxhwpxtablegrid.h"
#include "hwpxtestutil.h"
#include "bxgrowth.h"

#include "bxcorpus.h"
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace brixo::Hwpx;
using namespace HwpxTest;

namespace {

// Returns an empty string for a missing cell, a block index past the end and a block that is not a
// paragraph, such as a nested table. A comparison with an empty text therefore cannot tell these
// cases apart; the callers compare with real text.
QString cellText(const BxTable &table, int row, int column, int block = 0)
{
    const BxTableCell *cell = table.cellAt(row, column);
    if (!cell || int(cell->blocks.size()) <= block)
        return QString();
    const auto *paragraph = dynamic_cast<const BxParagraph *>(cell->blocks.at(size_t(block)).get());
    return paragraph ? paragraph->plainText() : QString();
}

// The address is written ahead of the inner markup, and the attributes go into the tag as they
// are, so a caller has to pass complete name="value" pairs. Arguments come as row, column although
// colAddr is written first.
QByteArray owpmlCell(
    int row, int column, const QByteArray &inner, const QByteArray &attributes = {})
{
    return "<hp:tc " + attributes + "><hp:cellAddr colAddr=\"" + QByteArray::number(column)
        + "\" rowAddr=\"" + QByteArray::number(row) + "\"/>" + inner + "</hp:tc>";
}

QByteArray textParagraph(const QByteArray &text)
{
    return "<hp:p><hp:run><hp:t>" + text + "</hp:t></hp:run></hp:p>";
}

// The wrapping root binds the hp prefix, without which the stream reader would report an error at
// the first prefixed tag. The reader has to stand on the tbl start tag before parseTable is
// called. A false result can mean either that no tbl was found or that parsing failed.
bool readOwpmlTable(BxHwpxParserPrivate *d, const QByteArray &xml, BxTable &table)
{
    QXmlStreamReader reader("<hp:root xmlns:hp=\"urn:p\">" + xml + "</hp:root>");
    if (!moveTo(reader, "tbl"))
        return false;
    return d->parseTable(reader, table);
}

// The simple dialect has no prefixes, so the text is read without a wrapping root and tbl itself
// can be the document element.
bool readSimpleTable(BxHwpxParserPrivate *d, const QByteArray &xml, BxTable &table)
{
    QXmlStreamReader reader(xml);
    if (!moveTo(reader, "tbl"))
        return false;
    return d->parseSimpleTable(reader, table);
}

// "row,column,rowSpan,colSpan,width;..." recorded into a one-row-per-record table.
QList<double> solveWidths(int columns, const QString &cells)
{
    // Records may use rows 0 to 3 only. Empty parts are skipped below, so a list may end with a
    // semicolon, and each record gets the same height of 10 because only widths are returned.
    BxTable table(4, columns);
    BxHwpxTableGrid grid;
    for (const QString &cell : cells.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList v = cell.split(QLatin1Char(','));
        grid.recordCell(
            table, v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt(), v[4].toDouble(), 10.0);
    }
    grid.finish(table);
    return table.columnWidths;
}

} // namespace

class TestHwpxTables : public QObject
{
    Q_OBJECT

private slots:
    void gridColumnWidths_data();
    void gridColumnWidths();
    void gridSizeTextsAndRowHeights();
    void wideInconsistentGridIsBounded();

    void owpmlTableProperties();
    void owpmlCells();
    void owpmlCaptions();
    void owpmlCellParagraphKeepsOuterObjects();
    void owpmlNestingLimit();
    void cellZones();
    void tableCellsAreBoundedPerDocument();

    void simpleTable();
    void simpleTableXmlError();

    void corpusTable();
};

// ---- Grid geometry ----

void TestHwpxTables::gridColumnWidths_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QList<double>>("widths");

    // Both rows state 100 and 200, so the widths are taken over unchanged.
    QTest::newRow("consistent rows")
        << 2 << "0,0,1,1,100;0,1,1,1,200;1,0,1,1,100;1,1,1,1,200" << QList<double> { 100, 200 };
    // The rows differ by 10 in each column, too much to count as equal, and the result is the
    // mean: (100 + 110) / 2 = 105 and (200 + 190) / 2 = 195.
    QTest::newRow("least squares")
        << 2 << "0,0,1,1,100;0,1,1,1,200;1,0,1,1,110;1,1,1,1,190" << QList<double> { 105, 195 };
    // A difference of 0.4 counts as agreement. Averaging would give 100.2 and 199.8, so the
    // expected 100 and 200 prove that the first row is kept and nothing is averaged.
    QTest::newRow("within tolerance first row wins")
        << 2 << "0,0,1,1,100;0,1,1,1,200;1,0,1,1,100.4;1,1,1,1,199.6" << QList<double> { 100, 200 };
    // No boundary inside the span is known, so 90 is split evenly into three times 30.
    QTest::newRow("one spanning cell") << 3 << "0,0,1,3,90" << QList<double> { 30, 30, 30 };
    // Column 1 has no cell that gives it a width. Here the stated 5 comes out as 8 and the unknown
    // column as 0, whereas the next case, where every column is known, keeps the 5.
    QTest::newRow("narrow column, solving ends early")
        << 2 << "0,0,1,1,5" << QList<double> { 8, 0 };
    QTest::newRow("narrow column, solved") << 1 << "0,0,1,1,5" << QList<double> { 5 };
    // Column 0 is known to be 50, so the other two columns share the remaining 200 - 50 = 150,
    // which makes 75 each.
    QTest::newRow("span shares what is missing")
        << 3 << "0,0,1,1,50;1,0,1,3,200" << QList<double> { 50, 75, 75 };
    // The span over columns 0 and 1 is as wide as column 0 alone, which puts the right edges at
    // 50, 50 and 200. The widths are the differences between them: 50, 0 and 150. An even split of
    // the missing 150 would be wrong here.
    QTest::newRow("boundaries replace shared widths")
        << 3 << "0,0,1,1,50;0,0,1,2,50;1,0,1,3,200" << QList<double> { 50, 0, 150 };
}

void TestHwpxTables::gridColumnWidths()
{
    QFETCH(int, columns);
    QFETCH(QString, cells);
    QFETCH(QList<double>, widths);

    const QList<double> actual = solveWidths(columns, cells);
    // The sizes are compared first because the loop below indexes the result by the expected
    // length.
    QCOMPARE(actual.size(), widths.size());
    for (int i = 0; i < widths.size(); ++i)
        QVERIFY2(qAbs(actual.at(i) - widths.at(i)) < 1e-9,
            qPrintable(QStringLiteral("column %1: %2").arg(i).arg(actual.at(i))));
}

// Checks what recordCell and finish leave behind besides column widths: the heights of single
// rows, the heights of row spans, and the size text of each cell, which is extended from two
// fields to four.
void TestHwpxTables::gridSizeTextsAndRowHeights()
{
    BxTable table(2, 2);
    // Two fields only, so the sizes passed to recordCell are appended with four decimals: 8.5 and
    // 2.82 turn "850,282" into "850,282,8.5000,2.8200".
    table.cellAt(0, 0)->extras.ref().authoredSizeRaw = QStringLiteral("850,282");
    table.cellAt(0, 1)->extras.ref().authoredSizeRaw = QStringLiteral("850,282,1,2"); // already complete
    BxHwpxTableGrid grid;
    grid.recordCell(table, 0, 0, 1, 1, 8.5, 2.82);
    grid.recordCell(table, 0, 1, 2, 1, 10.0, 30.0); // spans rows: its own record
    grid.recordCell(table, 5, 0, 1, 1, 0.0, 99.0); // outside the table: no height
    grid.finish(table);

    // Only row 0 has a cell of one row inside the table. Row 1 is reached solely by the two-row
    // cell, so it gets no entry, and the 99 recorded for row 5 must not appear either.
    QCOMPARE(table.rowHeights, (QList<double> { 2.82 }));
    QCOMPARE(table.rowSpanHeights.size(), 1);
    QCOMPARE(table.rowSpanHeights.at(0).row, 0);
    QCOMPARE(table.rowSpanHeights.at(0).span, 2);
    QCOMPARE(table.rowSpanHeights.at(0).height, 30.0);
    QCOMPARE(table.cellAt(0, 0)->extras->authoredSizeRaw, QStringLiteral("850,282,8.5000,2.8200"));
    QCOMPARE(table.cellAt(0, 1)->extras->authoredSizeRaw, QStringLiteral("850,282,1,2"));
    // No record was made for this cell, so no size text may be invented for it.
    QVERIFY(table.cellAt(1, 0)->extras->authoredSizeRaw.isEmpty());
}

void TestHwpxTables::wideInconsistentGridIsBounded()
{
    // Disagreeing cell widths call for the dense least-squares fallback,
    // which must not run for a crafted table of thousands of columns.
    const auto inconsistentRows = [](int columns) {
        // Row 0 states 20 for each column, while row 1 states 10 for even and 30 for odd columns.
        // Averages would be 15 and 25, so a result shows whether least squares ran or the later
        // row was taken.
        QString cells;
        for (int c = 0; c < columns; ++c)
            cells += QStringLiteral("0,%1,1,1,20;1,%1,1,1,%2;").arg(c).arg(c % 2 ? 30 : 10);
        return cells;
    };

    // Far above the solver's limit, the work must grow with the columns, not
    // with their square or cube.
    const auto solve = [](int columns) {
        // The table and the grid are built outside the timed function, so allocating them does not
        // count towards the measured growth.
        BxTable table(4, columns);
        BxHwpxTableGrid grid;
        return BxGrowth::nanoseconds([&] {
            for (int c = 0; c < columns; ++c) {
                grid.recordCell(table, 0, c, 1, 1, 20.0, 10.0);
                grid.recordCell(table, 1, c, 1, 1, c % 2 ? 30.0 : 10.0, 10.0);
            }
            grid.finish(table);
        });
    };
    double ratio = BxGrowth::fourfoldRatio(solve, 1000);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));
    // With 5000 columns the least-squares step is skipped. Column 0 then has the 10 of row 1, not
    // the mean of 15 that the same pattern yields at the limit below.
    const QList<double> wide = solveWidths(5000, inconsistentRows(5000));
    QCOMPARE(wide.size(), 5000);
    QCOMPARE(wide.at(0), 10.0); // the widths of the later cells stay
    QCOMPARE(wide.at(1), 30.0);

    // Thousands of repeated wide merges cannot make the sharing step stall.
    // Bounded, they cost a few times as much as as many narrow ones (4-7x on
    // an idle machine); without the bound each wide merge would walk its five
    // thousand columns, over a hundred times the narrow cost. The limit sits
    // between the two, far enough from both for a loaded machine.
    const auto merge = [](int span) {
        // A span above 3 selects the wide variant, which starts at column 0 and alternates between
        // 5000 and 4999 columns. The narrow variant alternates between 3 and 2 columns and starts
        // at 4989 at most, so it stays inside the table. The width grows with i, so no two records
        // are the same.
        BxTable merged(4, 5000);
        BxHwpxTableGrid mergedGrid;
        return BxGrowth::nanoseconds([&] {
            for (int i = 0; i < 50000; ++i)
                mergedGrid.recordCell(merged, 0, span > 3 ? 0 : i % 4990, 1, span - (i % 2), 1.0e6 + i, 0.0);
            mergedGrid.finish(merged);
        });
    };
    const qint64 wideMerges = BxGrowth::bestNanoseconds(merge, 5000, 3);
    const qint64 narrowMerges = BxGrowth::bestNanoseconds(merge, 3, 3);
    QVERIFY2(wideMerges < 30 * narrowMerges,
             qPrintable(QStringLiteral("%1 ns against %2 ns").arg(wideMerges).arg(narrowMerges)));
    // An untimed run with spans from 4994 to 5000 columns and contradicting widths: whatever the
    // widths become, the list must still have one entry per column.
    BxTable merged(4, 5000);
    BxHwpxTableGrid mergedGrid;
    for (int i = 0; i < 1000; ++i)
        mergedGrid.recordCell(merged, 0, 0, 1, 5000 - (i % 7), 1.0e6 + i, 0.0);
    mergedGrid.finish(merged);
    QCOMPARE(merged.columnWidths.size(), 5000);

    const int limit = BxHwpxTableGrid::MaxSolvedColumns;
    // A table of exactly MaxSolvedColumns columns is still solved: column 0 is stated as 20 and 10
    // and comes out as 15.
    const QList<double> solved = solveWidths(limit, inconsistentRows(limit));
    QCOMPARE(solved.size(), limit);
    QVERIFY(qAbs(solved.at(0) - 15.0) < 1e-6); // least squares at the limit
}

// ---- OWPML tables ----

void TestHwpxTables::owpmlTableProperties()
{
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    // The top and left styles differ so that the checks below can tell which line supplies the
    // inner horizontal and which the inner vertical border.
    BxBorderFill fill;
    fill.top.style = 2;
    fill.left.style = 3;
    d->borderFillsById.insert(4, fill);

    BxTable table;
    // Lengths are given in hundredths of a point, so cellSpacing 150 becomes 1.5 and the left
    // inMargin 141 becomes 1.41. The preferred width of 50 is not scaled, as it comes with the
    // percent flag. bxBorderInsideH asks for style 1, which competes with style 2 from the border
    // fill.
    QVERIFY(readOwpmlTable(d,
        "<hp:tbl rowCnt=\"1\" colCnt=\"1\" repeatHeader=\"1\" pageBreak=\"CELL\" bxRowBreak=\"1\" "
        "cellSpacing=\"150\" bxTblWidth=\"50\" bxTblWidthPct=\"1\" bxBorderInsideH=\"1|2|#ff0000\" "
        "borderFillIDRef=\"4\" textWrap=\"TOP_AND_BOTTOM\" zOrder=\"3\" lock=\"\">"
        "<hp:sz width=\"1000\"/><hp:pos treatAsChar=\"1\" horzAlign=\"LEFT\" vertRelTo=\"PARA\"/>"
        "<hp:outMargin left=\"283\" right=\"0\" top=\"0\" bottom=\"0\"/>"
        "<hp:inMargin left=\"141\"/><hp:tr>"
            + owpmlCell(0, 0, {}) + "</hp:tr></hp:tbl>",
        table));
    const BxTableProperties &p = table.properties;
    QVERIFY(p.repeatHeaderRows);
    QCOMPARE(p.pageBreakRaw, QStringLiteral("CELL"));
    QVERIFY(p.allowRowBreak);
    QCOMPARE(p.cellSpacing, 1.5);
    QCOMPARE(p.preferredWidth, 50.0);
    QVERIFY(p.preferredWidthPercent);
    QCOMPARE(p.borderInsideH.style, 2); // the border fill's top line wins
    QCOMPARE(p.borderInsideV.style, 3);
    // The raw texts have a fixed order that does not follow the XML: zOrder is written after
    // textWrap there but comes first here, and vertRelTo comes before horzAlign in the same way.
    // The empty lock attribute leaves no trace, and outMargin keeps its unscaled numbers.
    QCOMPARE(p.frameRaw, QStringLiteral("zOrder=3|textWrap=TOP_AND_BOTTOM|outMargin=283,0,0,0"));
    QVERIFY(p.treatAsChar);
    QCOMPARE(p.floatPosRaw, QStringLiteral("vertRelTo=PARA|horzAlign=LEFT"));
    QCOMPARE(p.defaultCellMarginLeft, 1.41);
    // An inMargin that names only the left side makes the other sides 0; it does not fall back to
    // the defaults that the second table below gets.
    QCOMPARE(p.defaultCellMarginRight, 0.0);
    QVERIFY(p.defaultCellMarginStated);

    // Without an inMargin the defaults of 5.1 and 1.41 apply and still count as stated. The
    // offsets keep their sign: 1500 becomes 15 and -200 becomes -2.
    BxTable floating;
    QVERIFY(readOwpmlTable(d,
        "<hp:tbl rowCnt=\"1\" colCnt=\"1\"><hp:pos treatAsChar=\"0\" "
        "vertOffset=\"1500\" horzOffset=\"-200\"/><hp:tr>"
            + owpmlCell(0, 0, {}) + "</hp:tr></hp:tbl>",
        floating));
    QVERIFY(!floating.properties.treatAsChar);
    QCOMPARE(floating.properties.floatVertOffset, 15.0);
    QCOMPARE(floating.properties.floatHorzOffset, -2.0);
    QCOMPARE(floating.properties.defaultCellMarginLeft, 5.1);
    QCOMPARE(floating.properties.defaultCellMarginTop, 1.41);
    QVERIFY(floating.properties.defaultCellMarginStated);
}

void TestHwpxTables::owpmlCells()
{
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    BxBorderFill solid;
    solid.top.style = 1;
    solid.fillColor = QColor(Qt::blue);
    d->borderFillsById.insert(2, solid);
    // This fill has no colour, only raw XML for its brush and its diagonal, so the cell that uses
    // it must carry the XML and leave the background colour unset.
    BxBorderFill gradation;
    gradation.gradationXml = "<hc:fillBrush/>";
    gradation.diagonalXml = "<hh:slash/>";
    d->borderFillsById.insert(3, gradation);

    BxTable table;
    // The first cell covers two rows and two columns and has hasMargin 0 together with a
    // cellMargin of 500, which must lose. The second has hasMargin 1, so its margins count. The
    // cell addressed 7, 7 lies outside the three by three grid.
    QVERIFY(readOwpmlTable(d,
        "<hp:tbl rowCnt=\"3\" colCnt=\"3\"><hp:tr>"
            + owpmlCell(0, 0,
                "<hp:cellSpan colSpan=\"2\" rowSpan=\"2\"/><hp:cellSz width=\"850\" "
                "height=\"282\"/><hp:cellMargin left=\"500\"/><hp:subList "
                "vertAlign=\"CENTER\" lineWrap=\"SQUEEZE\">"
                    + textParagraph("merged") + "</hp:subList>",
                "header=\"1\" borderFillIDRef=\"2\" hasMargin=\"0\"")
            + owpmlCell(0, 2,
                "<hp:cellMargin left=\"500\" top=\"0\"/><hp:cellSz width=\"100\"/>"
                "<hp:subList vertAlign=\"BOTTOM\">"
                    + textParagraph("own") + "</hp:subList>",
                "hasMargin=\"1\" borderFillIDRef=\"3\"")
            + "</hp:tr><hp:tr>"
            + owpmlCell(7, 7, "<hp:subList>" + textParagraph("lost") + "</hp:subList>")
            + "</hp:tr></hp:tbl>",
        table));

    const BxTableCell *merged = table.cellAt(0, 0);
    QVERIFY(merged->isHeader);
    QCOMPARE(merged->colSpan, 2);
    QCOMPARE(merged->rowSpan, 2);
    QCOMPARE(merged->verticalAlign, 1);
    QCOMPARE(merged->extras->lineWrap, QStringLiteral("SQUEEZE"));
    QCOMPARE(merged->paddingLeft, 5.1); // hasMargin 0: the table's margins
    QCOMPARE(merged->paddingTop, 1.41);
    // 31 is binary 11111, so all five low flags are set even though the values come from the table
    // and not from the cell.
    QCOMPARE(merged->paddingStated, quint8(31));
    QCOMPARE(merged->borderTop.style, 1);
    QCOMPARE(merged->bgColor, QColor(Qt::blue));
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("merged"));
    // No tc was written for these positions. They are marked as covered by zero spans, which the
    // two by two merge at 0, 0 has to set.
    for (const auto &[r, c] : { std::pair { 0, 1 }, { 1, 0 }, { 1, 1 } }) {
        QCOMPARE(table.cellAt(r, c)->rowSpan, 0);
        QCOMPARE(table.cellAt(r, c)->colSpan, 0);
    }
    // This position has no tc either, but no merge reaches it, so it stays an ordinary cell with a
    // span of 1.
    QCOMPARE(table.cellAt(1, 2)->rowSpan, 1);

    // The cell states left 500 and top 0. The right side is missing and becomes 0, not the table
    // default of 5.1.
    const BxTableCell *own = table.cellAt(0, 2);
    QCOMPARE(own->paddingLeft, 5.0);
    QCOMPARE(own->paddingTop, 0.0);
    QCOMPARE(own->paddingRight, 0.0);
    QCOMPARE(own->verticalAlign, 2);
    QVERIFY(!own->bgColor.isValid());
    QCOMPARE(own->extras->fillRaw, QByteArray("<hc:fillBrush/>"));
    QCOMPARE(own->extras->diagonalRaw, QByteArray("<hh:slash/>"));
    QVERIFY(own->extras->authoredSizeRaw.isEmpty()); // only a width

    // The cell outside the grid is dropped with its content.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            QVERIFY(cellText(table, r, c) != QLatin1String("lost"));

    QCOMPARE(table.columnWidths.size(), 3);
    // Only the authored pair is compared; the two converted sizes that follow the second comma are
    // left to the grid test.
    QCOMPARE(merged->extras->authoredSizeRaw.left(8), QStringLiteral("850,282,"));
}

void TestHwpxTables::owpmlCaptions()
{
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    BxTable table;
    // The first caption has a text paragraph followed by an empty one, the second has nothing but
    // an empty one. Exactly one pending caption is expected, so empty caption paragraphs are
    // dropped.
    QVERIFY(readOwpmlTable(d,
        "<hp:tbl rowCnt=\"1\" colCnt=\"1\"><hp:caption side=\"TOP\" "
        "gap=\"850\"><hp:subList>"
            + textParagraph("Table 1")
            + "<hp:p/></hp:subList></hp:caption>"
              "<hp:caption><hp:subList><hp:p/></hp:subList></hp:caption><hp:tr>"
            + owpmlCell(0, 0, {}) + "</hp:tr></hp:tbl>",
        table));
    QCOMPARE(d->pendingTableCaptions.size(), size_t(1));
    // A pending caption is tied to its table by address, so the table must stay where it is until
    // the captions have been used or cleared.
    QCOMPARE(d->pendingTableCaptions.front().first, &table);
    QCOMPARE(d->pendingTableCaptions.front().second->plainText(), QStringLiteral("Table 1"));
    QCOMPARE(
        d->pendingTableCaptions.front().second->captionRaw, QStringLiteral("side=TOP|gap=850"));
    d->clearPendingObjects();

    // A table that breaks off keeps no captions.
    BxTable broken;
    // The text stops inside an open row, so the closing root tag added by readOwpmlTable does not
    // match and the reader fails after the caption has already been read. The list was cleared
    // before, so any entry left at the end would come from this table.
    QVERIFY(!readOwpmlTable(d,
        "<hp:tbl rowCnt=\"1\" colCnt=\"1\"><hp:caption><hp:subList>" + textParagraph("Lost")
            + "</hp:subList></hp:caption><hp:tr>",
        broken));
    QVERIFY(d->pendingTableCaptions.empty());
}

// Objects met inside a paragraph wait in pending lists until they are placed. A table in the
// middle of an outer paragraph reads paragraphs of its own, and those must neither take nor drop
// what the outer one has collected.
void TestHwpxTables::owpmlCellParagraphKeepsOuterObjects()
{
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    auto outer = std::make_unique<BxTable>(1, 1);
    BxTable *outerPointer = outer.get();
    // Ownership moves into the pending list here. The raw pointer is kept only to check later that
    // the very same table is still there.
    d->pendingTables.push_back(std::move(outer));

    const QByteArray inner = "<hp:tbl rowCnt=\"1\" colCnt=\"1\"><hp:tr>"
        + owpmlCell(0, 0, "<hp:subList>" + textParagraph("deep") + "</hp:subList>")
        + "</hp:tr></hp:tbl>";
    BxTable table;
    QVERIFY(readOwpmlTable(d,
        "<hp:tbl rowCnt=\"1\" colCnt=\"1\"><hp:tr>"
            + owpmlCell(0, 0,
                "<hp:subList><hp:p><hp:run><hp:t>before</hp:t>" + inner
                    + "</hp:run></hp:p></hp:subList>")
            + "</hp:tr></hp:tbl>",
        table));
    // One entry means two things: the outer table was not placed into the cell, and the nested
    // table did not stay behind in the list.
    QCOMPARE(d->pendingTables.size(), size_t(1));
    QCOMPARE(d->pendingTables.front().get(), outerPointer);

    const BxTableCell *cell = table.cellAt(0, 0);
    // The paragraph comes first and the table found in its run follows as a block of its own.
    QCOMPARE(cell->blocks.size(), size_t(2));
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("before"));
    auto *nested = dynamic_cast<BxTable *>(cell->blocks.at(1).get());
    QVERIFY(nested);
    QCOMPARE(cellText(*nested, 0, 0), QStringLiteral("deep"));
    QCOMPARE(d->tableDepth, 0);
}

void TestHwpxTables::owpmlNestingLimit()
{
    // Builds from the inside out: each pass wraps the text so far in one more table with a single
    // cell, so nested(32) holds 32 tables around the core paragraph.
    const auto nested = [](int levels) {
        QByteArray xml = textParagraph("core");
        for (int i = 0; i < levels; ++i) {
            xml = "<hp:tbl rowCnt=\"1\" colCnt=\"1\"><hp:tr>"
                + owpmlCell(
                    0, 0, "<hp:subList><hp:p><hp:run>" + xml + "</hp:run></hp:p></hp:subList>")
                + "</hp:tr></hp:tbl>";
        }
        return xml;
    };
    // Counts the given table as 1 and follows the first nested table in cell 0, 0 of each level.
    // It relies on that cell being present, which holds for the one-cell tables of nested().
    const auto depthOf = [](const BxTable &table) {
        int depth = 1;
        const BxTable *at = &table;
        while (true) {
            const BxTableCell *cell = at->cellAt(0, 0);
            const BxTable *next = nullptr;
            for (const auto &block : cell->blocks) {
                if ((next = dynamic_cast<const BxTable *>(block.get())))
                    break;
            }
            if (!next)
                return depth;
            at = next;
            ++depth;
        }
    };

    {
        BxHwpxParser parser;
        BxHwpxParserPrivate *d = parser.d_func();
        BxTable table;
        QVERIFY(readOwpmlTable(d, nested(32), table));
        QCOMPARE(depthOf(table), 32);
        QVERIFY(d->lastError.isEmpty());
        QCOMPARE(d->tableDepth, 0);
    }
    {
        // The 33rd table is left out, yet the outermost read still succeeds and keeps 32 levels.
        // The limit shows only in lastError, and a new parser ensures that the message comes from
        // this case.
        BxHwpxParser parser;
        BxHwpxParserPrivate *d = parser.d_func();
        BxTable table;
        QVERIFY(readOwpmlTable(d, nested(33), table));
        QCOMPARE(depthOf(table), 32);
        QCOMPARE(d->lastError, QStringLiteral("Table nesting exceeded depth limit 32"));
        QCOMPARE(d->tableDepth, 0);
    }
    {
        // The simple dialect counts against the same limit.
        BxHwpxParser parser;
        BxHwpxParserPrivate *d = parser.d_func();
        // Setting the counter to the limit stands in for 32 open tables. The refused read must
        // leave it at 32, since a stray decrement would let the next table in.
        d->tableDepth = 32;
        BxTable table;
        QVERIFY(!readSimpleTable(d, "<tbl><tr><tc><p/></tc></tr></tbl>", table));
        QCOMPARE(d->lastError, QStringLiteral("Table nesting exceeded depth limit 32"));
        QCOMPARE(d->tableDepth, 32);
    }
}

void TestHwpxTables::cellZones()
{
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    d->packageDir = QStringLiteral("/package");
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + "rest";
    // The border fill refers to the picture as img1, while the part is stored under its folder and
    // with an extension, so the lookup has to bridge the two names.
    d->packageParts.insert(QStringLiteral("BinData/img1.png"), png);
    d->borderFillXmlById.insert(5,
        "<hh:borderFill id=\"5\"><hc:imgBrush><hc:img "
        "binaryItemIDRef=\"img1\"/></hc:imgBrush></hh:borderFill>");
    // An empty reference must give a zone without a picture and not match some part by accident.
    d->borderFillXmlById.insert(6,
        "<hh:borderFill id=\"6\"><hc:img binaryItemIDRef=\"\"/>"
        "</hh:borderFill>");

    BxTable table;
    // 99999999999 does not fit into an int, whose maximum is 2147483647, and is expected to become
    // 0. The zone is still kept, and its missing coordinates do not fail the table.
    QVERIFY(readOwpmlTable(d,
        "<hp:tbl rowCnt=\"2\" colCnt=\"2\"><hp:cellzoneList>"
        "<hp:cellzone startRowAddr=\"0\" startColAddr=\"1\" endRowAddr=\"1\" "
        "endColAddr=\"1\" borderFillIDRef=\"5\"/>"
        "<hp:cellzone startRowAddr=\"99999999999\" borderFillIDRef=\"6\"/>"
        "</hp:cellzoneList></hp:tbl>",
        table));
    QCOMPARE(table.cellZones.size(), 2);
    const BxCellZone &zone = table.cellZones.at(0);
    QCOMPARE(zone.r0, 0);
    QCOMPARE(zone.c0, 1);
    QCOMPARE(zone.r1, 1);
    QCOMPARE(zone.c1, 1);
    QVERIFY(zone.fill.startsWith("<hh:borderFill id=\"5\""));
    QCOMPARE(zone.image, png);
    QCOMPARE(zone.mime, QStringLiteral("image/png"));
    QCOMPARE(table.cellZones.at(1).r0, 0);
    QVERIFY(table.cellZones.at(1).image.isEmpty());
}

void TestHwpxTables::tableCellsAreBoundedPerDocument()
{
    // Declared grid sizes cost nothing to write; all tables of a document
    // together get one budget of cells.
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    BxDocumentBudget budget;
    // Leaves ten cells. The three by three table takes nine of them, so one remains and the two by
    // one table that follows cannot be paid for.
    QVERIFY(BxDocumentBudget::takeCells(BxDocumentBudget::MaxCells - 10));
    BxTable first;
    QVERIFY(readOwpmlTable(d, "<hp:tbl rowCnt=\"3\" colCnt=\"3\"/>", first));
    QCOMPARE(first.rowCount(), 3);

    BxTable second;
    // The reader is built here and not through readOwpmlTable because its position after the
    // failure is part of the check: it must stand on the end tag of tbl so that a caller can go on
    // with the element after it.
    QXmlStreamReader reader(QByteArray("<r><hp:tbl xmlns:hp=\"urn:p\" rowCnt=\"2\" colCnt=\"1\">"
                                       "<hp:tr><hp:tc/></hp:tr></hp:tbl><after/></r>"));
    QVERIFY(moveTo(reader, "tbl"));
    QVERIFY(!d->parseTable(reader, second));
    QCOMPARE(d->lastError, QStringLiteral("Document too large: reading stopped at the limit of "
                                          "200000 table cells, 200000 paragraphs and 256 MB of pictures"));
    // The refusal comes before the grid is created, so the table is still empty.
    QCOMPARE(second.rowCount(), 0);
    QVERIFY(reader.isEndElement() && reader.name() == QLatin1String("tbl")); // passed over
    QCOMPARE(d->tableDepth, 0);

    // The simple dialect declares no grid size; its two tc elements make one row of two cells, and
    // these are charged to the same budget.
    BxTable simple;
    QVERIFY(!readSimpleTable(d, "<tbl><tr><tc/><tc/></tr></tbl>", simple));
    QCOMPARE(simple.rowCount(), 0);
}

// ---- Simple dialect ----

void TestHwpxTables::simpleTable()
{
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    BxTable table;
    // Preset to show that a pos with treatAsChar 1 leaves the floating position untouched, even
    // though this one names vertRelTo.
    table.properties.floatPosRaw = QStringLiteral("kept");
    QVERIFY(readSimpleTable(d,
        "<tbl><pos treatAsChar=\"1\" vertRelTo=\"PARA\"/><tr>"
        "<tc colspan=\"2\" header=\"1\"><p><run><t>a</t></run></p><p><run><t>a2</t></run></p></tc>"
        "<tc rowspan=\"2\"><p><run><t>b</t></run></p></tc></tr>"
        "<tr><tc><p><run><t>c</t></run></p></tc><tc colspan=\"0\"><p><run><t>d</t></run></p></tc>"
        "</tr></tbl>",
        table));
    // Columns are counted by the tc elements of a row and not by their spans: the first row has
    // two tc elements, although their colspans add up to 3.
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.columnCount(), 2);
    QCOMPARE(table.properties.floatPosRaw, QStringLiteral("kept"));
    QVERIFY(table.properties.treatAsChar);
    const BxTableCell *first = table.cellAt(0, 0);
    QCOMPARE(first->colSpan, 2);
    QVERIFY(first->isHeader);
    QCOMPARE(first->blocks.size(), size_t(2));
    QCOMPARE(cellText(table, 0, 0, 1), QStringLiteral("a2"));
    // (0, 1) is covered by the first cell although it holds the second tc;
    // being covered it does not cover (1, 1) in turn.
    QCOMPARE(table.cellAt(0, 1)->rowSpan, 0);
    QCOMPARE(table.cellAt(1, 1)->rowSpan, 1);
    // Cells take the next column in their row whatever the spans above them say, so the second tc
    // of the second row lands at 1, 1.
    QCOMPARE(cellText(table, 1, 1), QStringLiteral("d"));

    // Rows of three and two cells give three columns, since the longest row decides.
    BxTable wide;
    QVERIFY(readSimpleTable(d,
        "<tbl><tr><tc/><tc/><tc/></tr><tr><tc/><tc/></tr>"
        "<pos treatAsChar=\"0\" vertOffset=\"100\"/></tbl>",
        wide));
    QCOMPARE(wide.columnCount(), 3);
    QVERIFY(wide.properties.treatAsChar); // pos after the first row is ignored

    // A table without rows is read successfully and stays empty. The offset 250 is scaled to 2.5
    // and kept as a number, so only horzAlign appears in the raw text.
    BxTable floating;
    QVERIFY(readSimpleTable(d,
        "<tbl><pos treatAsChar=\"0\" vertOffset=\"250\" horzAlign=\"RIGHT\"/>"
        "</tbl>",
        floating));
    QVERIFY(!floating.properties.treatAsChar);
    QCOMPARE(floating.properties.floatVertOffset, 2.5);
    QCOMPARE(floating.properties.floatPosRaw, QStringLiteral("horzAlign=RIGHT"));
    QCOMPARE(floating.rowCount(), 0);
}

void TestHwpxTables::simpleTableXmlError()
{
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    BxTable table;
    // The tr end tag arrives while tc is still open, which the stream reader reports as an XML
    // error. The depth counter has to return to 0 on this path as well.
    QVERIFY(!readSimpleTable(d, "<tbl><tr><tc></tr></tbl>", table));
    QVERIFY2(d->lastError.startsWith(QLatin1String("XML error parsing table: ")),
        qPrintable(d->lastError));
    QCOMPARE(d->tableDepth, 0);

    // A cell paragraph that fails fails the table without a text.
    d->lastError.clear();
    BxTable bad;
    // This text is well-formed XML; it is the element y inside t that makes the paragraph fail, so
    // the failure has to be passed up from the paragraph reader.
    QVERIFY(
        !readSimpleTable(d, "<tbl><tr><tc><p><run><t>x<y/></t></run></p></tc></tr></tbl>", bad));
}

void TestHwpxTables::corpusTable()
{
    const QString path = QStringLiteral(BX_CORPUS_DIR)
        + QStringLiteral("/hwpx/testFile_reader_writer_SimpleTable.hwpx");
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("corpus document not present");
    BxHwpxParser parser;
    const std::optional<BxDocument> document = parser.open(path);
    QVERIFY2(document.has_value(), qPrintable(parser.lastError()));
    // The pointer refers to a block owned by the document, so it may be used only while document
    // is in scope. The loop ends at the first table of the first section.
    const BxTable *table = nullptr;
    const BxSection *section = document->section(0);
    for (int i = 0; i < section->blockCount() && !table; ++i)
        table = dynamic_cast<const BxTable *>(section->blockAt(i));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->columnCount(), 3);
    // The merge at 0, 0 covers two rows and two columns, so 1, 1 must be marked as covered by a
    // row span of 0.
    QCOMPARE(table->cellAt(0, 0)->rowSpan, 2);
    QCOMPARE(table->cellAt(0, 0)->colSpan, 2);
    QCOMPARE(table->cellAt(1, 1)->rowSpan, 0);
    QCOMPARE(cellText(*table, 0, 0), QStringLiteral("1"));
    QCOMPARE(cellText(*table, 0, 2), QStringLiteral("2"));
    // Cells state sizes that agree within half a point: no least squares,
    // and the columns add up to the merged cells' widths.
    QCOMPARE(table->columnWidths.size(), 3);
    double total = 0;
    for (double width : table->columnWidths)
        total += width;
    // The merged cell is 12688 wide, which is 126.88 points for columns 0 and 1, leaving about
    // 63.41 for column 2. The tolerance of 0.05 absorbs small differences between the stated
    // sizes.
    QVERIFY(qAbs(total - 190.29) < 0.05);
    QVERIFY(table->cellAt(0, 0)->extras->authoredSizeRaw.startsWith(QLatin1String("12688,5772,")));
    // Three commas mean four fields: the authored pair and the two converted sizes added by the
    // grid.
    QCOMPARE(table->cellAt(0, 0)->extras->authoredSizeRaw.count(QLatin1Char(',')), 3);
}

// No window is needed, so the tests run under a core application and work without a display. The
// moc file is included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestHwpxTables)
#include "tst_hwpxtables.moc"
