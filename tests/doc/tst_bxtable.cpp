/*
 * Checks BxTable, its cells and its properties: how the grid changes shape, how cells merge and
 * split, and how everything is written to JSON and read back. The grid tests build a table whose
 * cells name their own position, change it, and compare describe() with an expected picture, while
 * gridIsRectangular() confirms that the counts and the stored cells agree. The JSON tests compare
 * compact text, and many write a second time what they read to show that nothing was lost. The
 * size tests feed in extreme counts to show that the grid stays bounded. Each test builds its own
 * tables, so the order of the tests does not matter.
 */
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "bxtestdocs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace brixo::Doc;
using namespace BxTestDocs;

using Grid = QList<QList<QString>>;   // per position: "text" of the cell, "-" covered
// Lets Qt Test store a Grid in a data column and hand it back through QFETCH.
Q_DECLARE_METATYPE(Grid)

namespace {

// A table whose cell (r, c) holds one paragraph with the text "rc".
std::unique_ptr<BxTable> labelledTable(int rows, int cols)
{
    // Row and column are written side by side, so cell (1, 2) reads "12". Keep both below 10, or
    // two cells could share a label.
    auto table = std::make_unique<BxTable>(rows, cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            table->cellAt(r, c)->blocks.push_back(textParagraph(QStringLiteral("%1%2").arg(r).arg(c)));
    }
    return table;
}

// The cast is unchecked: each block must be a paragraph and not null, so a cell that holds an
// image, a nested table or an empty entry must not be passed in. A cell without blocks gives an
// empty string.
QString cellText(const BxTableCell &cell)
{
    QStringList parts;
    for (const auto &block : cell.blocks)
        parts << static_cast<const BxParagraph *>(block.get())->plainText();
    return parts.join(QLatin1Char('+'));
}

// Every grid position as text: its paragraphs joined by "+", prefixed with
// the spans when they are not 1 x 1.
Grid describe(const BxTable &table)
{
    Grid grid;
    for (int r = 0; r < table.rowCount(); ++r) {
        QList<QString> row;
        for (int c = 0; c < table.columnCount(); ++c) {
            // Covered positions have a cell of their own too, so the pointer is set for each place
            // inside the grid.
            const BxTableCell *cell = table.cellAt(r, c);
            QString text = cellText(*cell);
            // A cell covered by a merge has row span 0 and column span 1, so it shows as "[0x1]";
            // the anchor of a 2 x 2 merge shows as "[2x2]" before its text.
            if (cell->rowSpan != 1 || cell->colSpan != 1)
                text.prepend(QStringLiteral("[%1x%2]").arg(cell->rowSpan).arg(cell->colSpan));
            row << text;
        }
        grid << row;
    }
    return grid;
}

// The counts and the nested cell lists are stored separately, so an operation that updates one and
// forgets the other is caught here. A table with rows but no columns still needs one empty list
// per row.
bool gridIsRectangular(const BxTable &table)
{
    if (table.rows < 0 || table.cols < 0 || int(table.cells.size()) != table.rows)
        return false;
    for (const auto &row : table.cells) {
        if (int(row.size()) != table.cols)
            return false;
    }
    return true;
}

// QJsonObject keeps its keys sorted, so equal objects give equal bytes and the literals in the
// tests must list their keys in alphabetical order.
QByteArray compact(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

} // namespace

// Qt Test calls a slot once for each row that its _data partner supplies. The slots up to
// cloneIsDeep() work on the grid in memory, the later ones on JSON.
class TestBxTable : public QObject
{
    Q_OBJECT

private slots:
    void construction_data();
    void construction();
    void resize_data();
    void resize();
    void resizeKeepsContent();
    void rowAndColumnOperations_data();
    void rowAndColumnOperations();
    void insertStopsAtLimits();
    void mergeAndSplit_data();
    void mergeAndSplit();
    void cellAtBounds();
    void cellMoveTransfersBlocks();
    void cloneIsDeep();

    void cellJson();
    void tableJsonDefaults();
    void tableJsonGridFromCountsOnly_data();
    void tableJsonGridFromCountsOnly();
    void propertiesJson();
    void cellZonesJson();
    void rowListsJson();
    void nestedMergedTablesRoundTrip();
    void tableJsonSizesAreBounded_data();
    void tableJsonSizesAreBounded();
};

// Each count is bounded by itself to the range 0 to 10,000. A negative count becomes 0 without
// touching the other one, so -3 x 4 gives 0 rows and 4 columns.
void TestBxTable::construction_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("expectedRows");
    QTest::addColumn<int>("expectedCols");
    QTest::newRow("plain") << 3 << 4 << 3 << 4;
    QTest::newRow("negative rows") << -3 << 4 << 0 << 4;
    QTest::newRow("negative cols") << 2 << -1 << 2 << 0;
    QTest::newRow("too many rows") << 50000 << 2 << 10000 << 2;
    QTest::newRow("too many cols") << 1 << INT_MAX << 1 << 10000;
}

void TestBxTable::construction()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, expectedRows);
    QFETCH(int, expectedCols);
    BxTable table(rows, cols);
    QCOMPARE(table.rowCount(), expectedRows);
    QCOMPARE(table.columnCount(), expectedCols);
    QVERIFY(gridIsRectangular(table));
    QCOMPARE(table.type(), BxBlockType::Table);
}

// When both counts are large, the rows are kept and the columns give way: 10,000 x 10,000 becomes
// 10,000 x 200, which is 2,000,000 cells. INT_MIN has no positive counterpart in an int, so the
// row with it would expose a bound that works by negating.
void TestBxTable::resize_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("expectedRows");
    QTest::addColumn<int>("expectedCols");
    QTest::newRow("cell limit cuts columns") << 10000 << 10000 << 10000 << 200;
    QTest::newRow("negative rows") << -1 << 5 << 0 << 5;
    QTest::newRow("both negative") << INT_MIN << -4 << 0 << 0;
    QTest::newRow("row limit") << INT_MAX << 1 << 10000 << 1;
    QTest::newRow("column limit") << 1 << 10001 << 1 << 10000;
}

// Starting from 2 x 3 makes some rows shrink one direction while the other grows, as with -1 x 5,
// which drops both rows and adds two columns.
void TestBxTable::resize()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, expectedRows);
    QFETCH(int, expectedCols);
    BxTable table(2, 3);
    table.resize(rows, cols);
    QCOMPARE(table.rowCount(), expectedRows);
    QCOMPARE(table.columnCount(), expectedCols);
    QVERIFY(gridIsRectangular(table));
}

// Content survives as long as its position does. The merge moves the text of the covered cells
// into the anchor at (1, 1), so cutting away row 2 and column 2 loses none of it.
void TestBxTable::resizeKeepsContent()
{
    auto table = labelledTable(3, 3);
    table->mergeCells(1, 1, 2, 2);
    table->resize(2, 2);
    // The anchor keeps its span although it now reaches past the edge.
    QCOMPARE(describe(*table), (Grid{{"00", "01"}, {"10", "[2x2]11+12+21+22"}}));
    // Growing again adds plain empty cells, even at positions that the anchor's span still
    // reaches: (1, 2) reads "" and not "[0x1]".
    table->resize(3, 4);
    QCOMPARE(describe(*table), (Grid{{"00", "01", "", ""}, {"10", "[2x2]11+12+21+22", "", ""}, {"", "", "", ""}}));
    // Cells added by a resize carry the normal defaults, here a left padding of 5.
    QCOMPARE(table->cellAt(2, 3)->paddingLeft, 5.0);

    // Turning a tall grid into a wide one stays within the cell limit on the way.
    BxTable tall(BxTable::MaxRows, 1);
    tall.cellAt(0, 0)->blocks.push_back(textParagraph("top"));
    // Adding the columns before dropping the rows would pass through 10,000 x 10,000, or 100
    // million cells.
    tall.resize(1, BxTable::MaxColumns);
    QCOMPARE(tall.rowCount(), 1);
    QCOMPARE(tall.columnCount(), BxTable::MaxColumns);
    QCOMPARE(cellText(*tall.cellAt(0, 0)), QStringLiteral("top"));
    QVERIFY(gridIsRectangular(tall));
}

// Inserting and deleting treat a bad index differently. An insert moves it to the nearest end, so
// with two rows -5 acts as 0 and 9 as 2. A delete ignores it, and index 2 is already one past the
// last row.
void TestBxTable::rowAndColumnOperations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("index");
    QTest::addColumn<Grid>("expected");
    QTest::newRow("insert row in the middle") << "insertRow" << 1 << Grid{{"00", "01"}, {"", ""}, {"10", "11"}};
    QTest::newRow("insert row clamped to top") << "insertRow" << -5 << Grid{{"", ""}, {"00", "01"}, {"10", "11"}};
    QTest::newRow("insert row clamped to end") << "insertRow" << 9 << Grid{{"00", "01"}, {"10", "11"}, {"", ""}};
    QTest::newRow("insert column at start") << "insertColumn" << 0 << Grid{{"", "00", "01"}, {"", "10", "11"}};
    QTest::newRow("insert column clamped") << "insertColumn" << 99 << Grid{{"00", "01", ""}, {"10", "11", ""}};
    QTest::newRow("delete row") << "deleteRow" << 0 << Grid{{"10", "11"}};
    QTest::newRow("delete row out of range") << "deleteRow" << 2 << Grid{{"00", "01"}, {"10", "11"}};
    QTest::newRow("delete column") << "deleteColumn" << 1 << Grid{{"00"}, {"10"}};
    QTest::newRow("delete column negative") << "deleteColumn" << -1 << Grid{{"00", "01"}, {"10", "11"}};
}

void TestBxTable::rowAndColumnOperations()
{
    QFETCH(QString, operation);
    QFETCH(int, index);
    QFETCH(Grid, expected);
    auto table = labelledTable(2, 2);
    // The last branch takes any name not listed above it, so a new operation needs its own branch
    // or it will run deleteColumn().
    if (operation == QLatin1String("insertRow"))
        table->insertRow(index);
    else if (operation == QLatin1String("insertColumn"))
        table->insertColumn(index);
    else if (operation == QLatin1String("deleteRow"))
        table->deleteRow(index);
    else
        table->deleteColumn(index);
    QVERIFY(gridIsRectangular(*table));
    QCOMPARE(describe(*table), expected);
}

// At the limit an insert does nothing, but only in the direction that is full: 10,000 x 1 refuses
// another row and still accepts a column, giving 20,000 cells.
void TestBxTable::insertStopsAtLimits()
{
    BxTable tall(BxTable::MaxRows, 1);
    tall.insertRow(0);
    QCOMPARE(tall.rowCount(), BxTable::MaxRows);
    tall.insertColumn(0);
    QCOMPARE(tall.columnCount(), 2);

    BxTable wide(1, BxTable::MaxColumns);
    wide.insertColumn(5);
    QCOMPARE(wide.columnCount(), BxTable::MaxColumns);
    wide.insertRow(1);
    QCOMPARE(wide.rowCount(), 2);
    QVERIFY(gridIsRectangular(wide));

    // A table without columns can still gain rows: it holds no cells.
    BxTable empty(0, 0);
    empty.insertRow(0);
    QCOMPARE(empty.rowCount(), 1);
    QCOMPARE(empty.columnCount(), 0);
}

// An empty list leaves that step out. A merge reaching past the table is clipped first and judged
// afterwards: 5 x 5 from (0, 0) becomes 3 x 3, while 4 x 1 from (2, 2) shrinks to a single cell
// and so changes nothing.
void TestBxTable::mergeAndSplit_data()
{
    QTest::addColumn<QList<int>>("merge");   // row, col, rowSpan, colSpan
    QTest::addColumn<QList<int>>("split");   // row, col, or empty
    QTest::addColumn<Grid>("expected");
    QTest::newRow("row of three") << QList<int>{0, 0, 1, 3} << QList<int>{}
                                  << Grid{{"[1x3]00+01+02", "[0x1]", "[0x1]"}, {"10", "11", "12"}, {"20", "21", "22"}};
    // The paragraphs gather in the anchor row by row, hence 11, 12, 21, 22.
    QTest::newRow("two by two in reading order") << QList<int>{1, 1, 2, 2} << QList<int>{}
                                  << Grid{{"00", "01", "02"}, {"10", "[2x2]11+12+21+22", "[0x1]"}, {"20", "[0x1]", "[0x1]"}};
    QTest::newRow("clipped to the whole table") << QList<int>{0, 0, 5, 5} << QList<int>{}
                                  << Grid{{"[3x3]00+01+02+10+11+12+20+21+22", "[0x1]", "[0x1]"},
                                          {"[0x1]", "[0x1]", "[0x1]"}, {"[0x1]", "[0x1]", "[0x1]"}};
    const Grid untouched{{"00", "01", "02"}, {"10", "11", "12"}, {"20", "21", "22"}};
    QTest::newRow("one by one") << QList<int>{1, 1, 1, 1} << QList<int>{} << untouched;
    QTest::newRow("zero span") << QList<int>{0, 0, 0, 3} << QList<int>{} << untouched;
    QTest::newRow("clipped to one cell") << QList<int>{2, 2, 4, 1} << QList<int>{} << untouched;
    QTest::newRow("outside") << QList<int>{3, 0, 2, 2} << QList<int>{} << untouched;
    QTest::newRow("negative") << QList<int>{-1, 0, 2, 2} << QList<int>{} << untouched;
    // A split gives back the spans but not the text: the joined paragraphs stay in the anchor and
    // the freed cells are plain and empty.
    QTest::newRow("split anchor") << QList<int>{0, 0, 1, 3} << QList<int>{0, 0}
                                  << Grid{{"00+01+02", "", ""}, {"10", "11", "12"}, {"20", "21", "22"}};
    // Splitting works from the anchor only. Position (0, 1) is covered by the merge, so the call
    // leaves the whole merge standing.
    QTest::newRow("split covered cell does nothing") << QList<int>{0, 0, 1, 3} << QList<int>{0, 1}
                                  << Grid{{"[1x3]00+01+02", "[0x1]", "[0x1]"}, {"10", "11", "12"}, {"20", "21", "22"}};
    QTest::newRow("split plain cell does nothing") << QList<int>{} << QList<int>{1, 1} << untouched;
    QTest::newRow("split outside does nothing") << QList<int>{} << QList<int>{3, 3} << untouched;
}

// The merge runs before the split, so a row can undo what it has just merged.
void TestBxTable::mergeAndSplit()
{
    QFETCH(QList<int>, merge);
    QFETCH(QList<int>, split);
    QFETCH(Grid, expected);
    auto table = labelledTable(3, 3);
    if (!merge.isEmpty())
        table->mergeCells(merge[0], merge[1], merge[2], merge[3]);
    if (!split.isEmpty())
        table->splitCell(split[0], split[1]);
    QCOMPARE(describe(*table), expected);
    QVERIFY(gridIsRectangular(*table));
}

// A position outside the grid gives a null pointer, including any position in a default table,
// which has no cells.
void TestBxTable::cellAtBounds()
{
    BxTable table(2, 3);
    QVERIFY(table.cellAt(1, 2));
    QVERIFY(!table.cellAt(2, 0));
    QVERIFY(!table.cellAt(0, -1));
    QVERIFY(!table.cellAt(0, 3));
    QVERIFY(!BxTable().cellAt(0, 0));
    // Merging does not take covered positions out of reach: (1, 0) still returns a cell, marked by
    // row span 0.
    table.mergeCells(0, 0, 2, 1);
    QCOMPARE(table.cellAt(1, 0)->rowSpan, 0);
}

// Moving carries the spans and the extras along with the blocks, and the target's former blocks
// are replaced, not added to.
void TestBxTable::cellMoveTransfersBlocks()
{
    BxTableCell source;
    source.rowSpan = 2;
    source.extras.ref().lineWrap = QStringLiteral("BREAK");
    source.blocks.push_back(textParagraph("a"));
    BxTableCell target;
    target.blocks.push_back(textParagraph("old"));
    target = std::move(source);
    QCOMPARE(target.rowSpan, 2);
    QCOMPARE(target.extras->lineWrap, QStringLiteral("BREAK"));
    QCOMPARE(cellText(target), QStringLiteral("a"));
    QVERIFY(source.blocks.empty());

    // The reference hides the self-assignment from compiler warnings. Standard containers do not
    // promise to keep their contents when moved onto themselves, so the cell has to take care of
    // this case.
    BxTableCell &self = target;
    target = std::move(self);
    QCOMPARE(cellText(target), QStringLiteral("a"));

    BxTableCell moved(std::move(target));
    QCOMPARE(cellText(moved), QStringLiteral("a"));
    QCOMPARE(moved.rowSpan, 2);
}

// The table is filled with values of different kinds, among them zones, widths, extras and a
// nested table, because a member forgotten by clone() would show up as a difference in the JSON.
void TestBxTable::cloneIsDeep()
{
    auto inner = labelledTable(2, 2);
    inner->mergeCells(0, 0, 2, 1);
    auto outer = labelledTable(2, 2);
    outer->styleName = QStringLiteral("Grid");
    outer->columnWidths = {10, 20};
    outer->properties.alignment = 1;
    outer->cellZones.append(BxCellZone{0, 0, 1, 1, "fill", "img", "image/png"});
    // Points into the table's own storage, so the outer table must not be resized or have rows
    // removed while this is in use; the edits further down are made to the copy.
    BxTableCell *host = outer->cellAt(1, 1);
    host->paddingStated = 31;
    host->bgColor = QColor(Qt::green);
    host->extras.ref().fillRaw = "<fill/>";
    host->blocks.push_back(std::move(inner));
    // Neither the JSON nor the copy keeps this entry: the host has three blocks and its copy two,
    // yet both tables write the same text.
    host->blocks.push_back(nullptr);

    // Taken before the copy is made and compared again at the end, so any edit that reaches the
    // original through shared data is noticed.
    const QByteArray before = compact(outer->toJson());
    std::unique_ptr<BxBlock> copyBlock = outer->clone();
    auto *copy = static_cast<BxTable *>(copyBlock.get());
    QCOMPARE(compact(copy->toJson()), before);
    QCOMPARE(copy->cellAt(1, 1)->blocks.size(), size_t(2));   // the empty entry is dropped
    QCOMPARE(copy->cellAt(1, 1)->paddingStated, quint8(31));

    // Index 0 is the paragraph "11" from labelledTable(); the nested table was added after it.
    auto *innerCopy = static_cast<BxTable *>(copy->cellAt(1, 1)->blocks[1].get());
    QVERIFY(innerCopy != host->blocks[1].get());
    innerCopy->splitCell(0, 0);
    innerCopy->cellAt(0, 1)->blocks.clear();
    // From here on the old row 1 is row 0 of the copy, so the next line clears what was cell (1,
    // 0).
    copy->deleteRow(0);
    copy->cellAt(0, 0)->blocks.clear();
    QCOMPARE(compact(outer->toJson()), before);
}

// Covers what a cell leaves out, what it falls back to and what it keeps. A default cell writes
// its four paddings although they have their default values, while spans, colours and the rest are
// left out.
void TestBxTable::cellJson()
{
    BxTableCell cell;
    QCOMPARE(compact(cell.toJson()),
             QByteArray(R"({"paddingBottom":2,"paddingLeft":5,"paddingRight":5,"paddingTop":2})"));

    // Borders of style none are left out, whatever else they hold.
    cell.borderTop.width = 3;
    cell.borderLeft.color = QColor(Qt::red);
    // 5 is not a known alignment, so it is written as "top" and comes back as 0.
    cell.verticalAlign = 5;
    QJsonObject json = cell.toJson();
    QVERIFY(!json.contains("borderTop"));
    QVERIFY(!json.contains("borderLeft"));
    QCOMPARE(json.value("verticalAlign").toString(), QStringLiteral("top"));
    QCOMPARE(BxTableCell::fromJson(json).verticalAlign, 0);

    // The word for 1 is "middle". An unknown word such as "center" is not an error and reads as 0.
    QCOMPARE(BxTableCell::fromJson(QJsonObject{{"verticalAlign", "center"}}).verticalAlign, 0);
    QCOMPARE(BxTableCell::fromJson(QJsonObject{{"verticalAlign", "middle"}}).verticalAlign, 1);
    QCOMPARE(BxTableCell::fromJson(QJsonObject{{"paddingStated", 31}}).paddingStated, quint8(31));
    // The field has 8 bits, so a larger number wraps: 300 - 256 = 44.
    QCOMPARE(BxTableCell::fromJson(QJsonObject{{"paddingStated", 300}}).paddingStated, quint8(44));

    // Missing keys give the same paddings and spans as a newly made cell, not zeros.
    const BxTableCell fallback = BxTableCell::fromJson(QJsonObject());
    QCOMPARE(fallback.paddingTop, 2.0);
    QCOMPARE(fallback.paddingRight, 5.0);
    QCOMPARE(fallback.rowSpan, 1);

    // Every field of a full cell survives the JSON text.
    BxTableCell full;
    // Zero spans mark a covered cell and must be written out, since a missing span reads back as
    // 1.
    full.rowSpan = 0;
    full.colSpan = 0;
    full.borderBottom.style = 4;
    full.borderBottom.width = 1.5;
    full.bgColor = QColor(1, 2, 3, 4);
    full.verticalAlign = 2;
    full.paddingTop = -1;
    full.paddingStated = 16 | 2;
    full.isHeader = true;
    full.cantSplit = true;
    full.preferredWidth = 42;
    full.extras.ref().lineWrap = QStringLiteral("SQUEEZE");
    full.extras.ref().authoredSizeRaw = QStringLiteral("100,200,100,200");
    full.extras.ref().fillRaw = "<hc:fillBrush 채우기/>";
    full.extras.ref().diagonalRaw = "<diag/>";
    full.blocks.push_back(textParagraph("x"));
    full.blocks.push_back(std::make_unique<BxImage>());
    json = full.toJson();
    QCOMPARE(json.value("fillRaw").toString(), QStringLiteral("<hc:fillBrush 채우기/>"));
    // Goes through the JSON text and not just the object, so the encoding of the Korean characters
    // is tested as well.
    const BxTableCell back = BxTableCell::fromJson(QJsonDocument::fromJson(QJsonDocument(json).toJson()).object());
    // This comparison sees only what toJson() writes. A field missing from both directions would
    // pass, which is why some values are also checked directly below.
    QCOMPARE(compact(back.toJson()), compact(json));
    QCOMPARE(back.borderBottom.style, 4);
    QCOMPARE(back.bgColor, QColor(1, 2, 3, 4));
    QCOMPARE(back.blocks.size(), size_t(2));
    QCOMPARE(back.blocks[1]->type(), BxBlockType::Image);

    // A block of no known kind still becomes a block.
    const BxTableCell odd = BxTableCell::fromJson(QJsonObject{{"blocks", QJsonArray{QJsonObject{{"type", "video"}}, 3}}});
    QCOMPARE(odd.blocks.size(), size_t(2));
    QCOMPARE(odd.blocks[0]->type(), BxBlockType::Paragraph);
}

// Follows the spans of covered cells through JSON. The merge gives (0, 1) the spans 0 and 1, while
// (0, 2) is set by hand to 0 and 0, so both forms have to stay distinct.
void TestBxTable::tableJsonDefaults()
{
    BxTable table;
    QCOMPARE(compact(table.toJson()), QByteArray(R"({"cells":[],"cols":0,"rows":0,"type":"table"})"));

    BxTable covered(1, 3);
    covered.mergeCells(0, 0, 1, 2);
    covered.cellAt(0, 2)->rowSpan = 0;
    covered.cellAt(0, 2)->colSpan = 0;
    const QJsonArray row = covered.toJson().value("cells").toArray().at(0).toArray();
    // The default of -1 tells a written 0 from a missing key, which plain toInt() would also read
    // as 0.
    QCOMPARE(row.at(1).toObject().value("rowSpan").toInt(-1), 0);
    // A column span of 1 is the default and is left out; reading restores it, as checked below.
    QVERIFY(!row.at(1).toObject().contains("colSpan"));
    QCOMPARE(row.at(2).toObject().value("colSpan").toInt(-1), 0);
    const auto back = BxTable::fromJson(covered.toJson());
    QCOMPARE(back->cellAt(0, 0)->colSpan, 2);
    QCOMPARE(back->cellAt(0, 1)->rowSpan, 0);
    QCOMPARE(back->cellAt(0, 1)->colSpan, 1);
    QCOMPARE(back->cellAt(0, 2)->colSpan, 0);
}

// "rows" and "cols" alone decide the size, and the cell list only fills it. With 2 x 2 counts and
// a 3 x 3 list four cells are used, and without "rows" none are, however many the list holds.
void TestBxTable::tableJsonGridFromCountsOnly_data()
{
    const QJsonObject cellA{{"lineWrap", "A"}};
    const QJsonArray threeByThree{QJsonArray{cellA, cellA, cellA}, QJsonArray{cellA, cellA, cellA},
                                  QJsonArray{cellA, cellA, cellA}};
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("filled");   // cells that read "A"
    QTest::newRow("no cells") << QJsonObject{{"rows", 2}, {"cols", 2}, {"cells", QJsonArray()}} << 2 << 2 << 0;
    QTest::newRow("extra cells ignored") << QJsonObject{{"rows", 2}, {"cols", 2}, {"cells", threeByThree}} << 2 << 2 << 4;
    QTest::newRow("no rows key") << QJsonObject{{"cols", 3}, {"cells", threeByThree}} << 0 << 3 << 0;
    // The 5 stands where a row should be. It counts as a row without cells, so the second row
    // exists and holds defaults.
    QTest::newRow("short rows") << QJsonObject{{"rows", 2}, {"cols", 3}, {"cells", QJsonArray{QJsonArray{cellA}, 5}}} << 2 << 3 << 1;
    QTest::newRow("non-object cell") << QJsonObject{{"rows", 1}, {"cols", 2}, {"cells", QJsonArray{QJsonArray{"x", cellA}}}} << 1 << 2 << 1;
    // QJsonValue::toInt() gives its default for a number with a fraction, so 1.5 rows read as 0
    // and not as 1.
    QTest::newRow("fractional count") << QJsonObject{{"rows", 1.5}, {"cols", 2}} << 0 << 2 << 0;
}

void TestBxTable::tableJsonGridFromCountsOnly()
{
    QFETCH(QJsonObject, json);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, filled);
    const auto table = BxTable::fromJson(json);
    QCOMPARE(table->rowCount(), rows);
    QCOMPARE(table->columnCount(), cols);
    QVERIFY(gridIsRectangular(*table));
    int count = 0;
    for (const auto &row : table->cells) {
        for (const BxTableCell &cell : row)
            count += cell.extras->lineWrap == QLatin1String("A");
    }
    QCOMPARE(count, filled);
}

// Properties equal to their defaults are not written, so untouched properties give an empty
// object. Reading an empty object must bring the same defaults back, such as the margins 1.4 and
// 5.1.
void TestBxTable::propertiesJson()
{
    BxTableProperties props;
    QVERIFY(props.toJson().isEmpty());
    const BxTableProperties fromEmpty = BxTableProperties::fromJson(QJsonObject());
    QCOMPARE(fromEmpty.defaultCellMarginTop, 1.4);
    QCOMPARE(fromEmpty.defaultCellMarginRight, 5.1);
    QVERIFY(fromEmpty.treatAsChar);

    // The offsets have meaning for a floating table only. While treatAsChar is true they are left
    // out, and they appear as soon as it is false.
    props.floatVertOffset = 10;
    props.floatHorzOffset = 20;
    QVERIFY(props.toJson().isEmpty());
    props.treatAsChar = false;
    QCOMPARE(compact(props.toJson()), QByteArray(R"({"floatHorzOffset":20,"floatVertOffset":10,"treatAsChar":false})"));

    BxTableProperties full;
    full.preferredWidth = 100;
    full.alignment = 2;
    full.cellSpacing = 1;
    full.repeatHeaderRows = true;
    full.allowRowBreak = true;
    full.autofit = true;
    full.pageBreakRaw = QStringLiteral("CELL");
    full.treatAsChar = false;
    full.floatVertOffset = 3;
    full.floatPosRaw = QStringLiteral("vertRelTo=PAPER");
    full.frameRaw = QStringLiteral("zOrder=1|lock=0");
    full.spaceBefore = 4;
    full.spaceAfter = 5;
    // Zero is a real margin here. It must be written and read back as 0, not replaced by the
    // default of 1.4.
    full.defaultCellMarginTop = 0;
    // JSON text has no NaN, and QJsonDocument writes null for it. Comparing the texts therefore
    // works, whereas comparing the two numbers would fail, as NaN is not equal to itself.
    full.defaultCellMarginLeft = qQNaN();
    full.defaultCellMarginStated = true;
    full.borderInsideV.style = 1;
    full.borderInsideV.color = QColor(Qt::blue);
    const QJsonObject json = full.toJson();
    // With true as the default, a result of false proves that the key was written.
    QCOMPARE(json.value("preferredWidthPercent").toBool(true), false);
    QCOMPARE(json.value("alignment").toString(), QStringLiteral("right"));
    QVERIFY(json.contains("defaultCellMarginLeft"));
    QVERIFY(!json.contains("defaultCellMarginBottom"));
    const BxTableProperties back = BxTableProperties::fromJson(json);
    QCOMPARE(compact(back.toJson()), compact(json));
    QCOMPARE(back.borderInsideV, full.borderInsideV);
    QCOMPARE(back.defaultCellMarginTop, 0.0);

    BxTable table(1, 1);
    table.properties.autofit = true;
    QVERIFY(table.toJson().contains("properties"));
    QVERIFY(BxTable::fromJson(table.toJson())->properties.autofit);
}

// The first four values of a zone are r0, c0, r1 and c1, so 0, 1, 2, 3 is written as rows 0 to 2
// and columns 1 to 3. The type of an image is kept only together with an image: the first zone has
// none, so "ignored" is dropped.
void TestBxTable::cellZonesJson()
{
    const QList<BxCellZone> zones{BxCellZone{0, 1, 2, 3, "<fill 면/>", {}, QStringLiteral("ignored")},
                                  BxCellZone{1, 1, 1, 1, {}, QByteArray("\x89PNG", 4), QStringLiteral("image/png")}};
    const QJsonArray array = cellZonesToJson(zones);
    QCOMPARE(compact(array.at(0).toObject()), QByteArray(R"({"c0":1,"c1":3,"fill":"<fill 면/>","r0":0,"r1":2})"));
    // The key is there with an empty string; if it were missing, the default "x" would come back
    // and the comparison would fail.
    QCOMPARE(array.at(1).toObject().value("fill").toString(QStringLiteral("x")), QString());
    QVERIFY(array.at(1).toObject().contains("image"));

    const QList<BxCellZone> back = cellZonesFromJson(array);
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[0].fill, zones[0].fill);
    QVERIFY(back[0].mime.isEmpty());
    QCOMPARE(back[1].image, zones[1].image);
    QCOMPARE(back[1].mime, QStringLiteral("image/png"));

    // An entry that is not an object becomes a zone with default values instead of being dropped,
    // so the list keeps its length.
    const QList<BxCellZone> odd = cellZonesFromJson(QJsonArray{7});
    QCOMPARE(odd.size(), 1);
    QCOMPARE(odd[0].r1, 0);
}

// Checks the lists kept beside the grid. They are independent of the row count: the second row
// floor is a plain default entry and still has to be written and read as an entry of its own.
void TestBxTable::rowListsJson()
{
    BxTable table(2, 1);
    table.columnWidths = {12.5};
    table.rowHeights = {0, 30};
    table.rowSpanHeights = {BxRowSpanHeight{0, 2, 44}};
    BxTableRowFloor floor;
    floor.row = 1;
    floor.factor = 1.5;
    floor.top = 1;
    floor.bottom = 2;
    floor.mark.fontSize = 14;
    table.rowFloors = {floor, BxTableRowFloor()};
    table.phantomColumns = 1;
    table.joinsPrevious = true;
    const QJsonObject json = table.toJson();
    // The test sets the number of phantom columns but no width, and the width is written all the
    // same.
    QVERIFY(json.contains("phantomColumnWidth"));
    QVERIFY(json.value("rowFloors").toArray().at(1).toObject().contains("mark"));

    const auto back = BxTable::fromJson(json);
    QCOMPARE(back->rowHeights, table.rowHeights);
    QCOMPARE(back->rowSpanHeights.at(0).height, 44.0);
    QCOMPARE(back->rowFloors.size(), 2);
    QCOMPARE(back->rowFloors.at(0).mark.fontSize, 14.0);
    QCOMPARE(back->rowFloors.at(0).factor, 1.5);
    QCOMPARE(back->phantomColumns, 1);
    QVERIFY(back->joinsPrevious);
    QCOMPARE(compact(back->toJson()), compact(json));

    // Bad or missing values fall back one at a time: "a" becomes width 0 while the 3 beside it is
    // kept, a missing span becomes 1 and a missing factor 1.0.
    const auto lenient = BxTable::fromJson(QJsonObject{{"columnWidths", QJsonArray{"a", 3}},
                                                       {"rowSpanHeights", QJsonArray{QJsonObject()}},
                                                       {"rowFloors", QJsonArray{QJsonObject()}}});
    QCOMPARE(lenient->columnWidths, (QList<double>{0, 3}));
    QCOMPARE(lenient->rowSpanHeights.at(0).span, 1);
    QCOMPARE(lenient->rowFloors.at(0).factor, 1.0);
    QCOMPARE(lenient->rowFloors.at(0).mark, BxCharFormat());
}

// Tables nested three deep, with merged cells at every level, come back from
// the JSON text exactly.
void TestBxTable::nestedMergedTablesRoundTrip()
{
    auto innermost = labelledTable(3, 2);
    // Merges rows 1 and 2 over both columns, so the anchor at (1, 0) collects 10, 11, 20 and 21.
    innermost->mergeCells(1, 0, 2, 2);
    auto middle = labelledTable(2, 3);
    middle->mergeCells(0, 1, 1, 2);
    // Added after the merge, so it follows the two paragraphs "01" and "02" and sits at index 2.
    // In the outer table the nested table follows one paragraph and sits at index 1. The lookups
    // below rely on these positions.
    middle->cellAt(0, 1)->blocks.push_back(std::move(innermost));
    auto outer = labelledTable(2, 2);
    outer->mergeCells(0, 0, 2, 1);
    outer->cellAt(1, 1)->blocks.push_back(std::move(middle));

    const QJsonObject json = outer->toJson();
    const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Indented);
    // Read through the general block reader, which has to pick the table from the "type" key, at
    // each level of nesting.
    const std::unique_ptr<BxBlock> block = BxBlock::fromJson(QJsonDocument::fromJson(text).object());
    QCOMPARE(block->type(), BxBlockType::Table);
    const auto *back = static_cast<const BxTable *>(block.get());
    QCOMPARE(compact(back->toJson()), compact(json));

    QCOMPARE(back->cellAt(0, 0)->rowSpan, 2);
    QCOMPARE(back->cellAt(1, 0)->rowSpan, 0);
    const auto *middleBack = static_cast<const BxTable *>(back->cellAt(1, 1)->blocks.at(1).get());
    QCOMPARE(middleBack->cellAt(0, 1)->colSpan, 2);
    const auto *innerBack = static_cast<const BxTable *>(middleBack->cellAt(0, 1)->blocks.at(2).get());
    QCOMPARE(describe(*innerBack), (Grid{{"00", "01"}, {"[2x2]10+11+20+21", "[0x1]"}, {"[0x1]", "[0x1]"}}));
}

void TestBxTable::tableJsonSizesAreBounded_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("huge rows") << QJsonObject{{"rows", 2000000000}, {"cols", 1}} << 10000 << 1;
    QTest::newRow("huge cols") << QJsonObject{{"rows", 1}, {"cols", INT_MAX}} << 1 << 10000;
    // Bounded to 10,000 x 200, the grid still passes the document budget of
    // 200,000 cells: the table is read without cells.
    QTest::newRow("both large") << QJsonObject{{"rows", 100000}, {"cols", 100000}} << 0 << 0;
    // 10,000 x 15 is 150,000 cells and stays below the budget, so the grid is kept.
    QTest::newRow("large within the budget") << QJsonObject{{"rows", 100000}, {"cols", 15}} << 10000 << 15;
    // 1e12 does not fit an int, so it reads as 0 instead of being cut to the row limit.
    QTest::newRow("beyond int range") << QJsonObject{{"rows", 1e12}, {"cols", 3}} << 0 << 3;
    QTest::newRow("negative") << QJsonObject{{"rows", -5}, {"cols", -2000000000}} << 0 << 0;
    // A cell list longer than the counts is cut to the bounded grid.
    QJsonArray longRow;
    // Five cells more than the column limit; the second copy of the row goes beyond the stated
    // single row.
    for (int i = 0; i < 10005; ++i)
        longRow.append(QJsonObject{{"lineWrap", "A"}});
    QTest::newRow("cell list beyond the limits")
        << QJsonObject{{"rows", 1}, {"cols", 50000}, {"cells", QJsonArray{longRow, longRow}}} << 1 << 10000;
}

// Counts read from a table object are bounded like resize(), so a crafted
// object can not make the reader allocate without bound.
void TestBxTable::tableJsonSizesAreBounded()
{
    QFETCH(QJsonObject, json);
    QFETCH(int, rows);
    QFETCH(int, cols);
    // Without the type the block reader would not produce a table, and the cast below would be
    // wrong.
    json.insert("type", "table");
    const std::unique_ptr<BxBlock> block = BxBlock::fromJson(json);
    const auto *table = static_cast<const BxTable *>(block.get());
    QCOMPARE(table->rowCount(), rows);
    QCOMPARE(table->columnCount(), cols);
    QVERIFY(gridIsRectangular(*table));
    // Widened before multiplying, so that the check itself can't overflow if both counts come back
    // too large.
    QVERIFY(qint64(table->rowCount()) * table->columnCount() <= BxTable::MaxCells);
    // Selects the row that supplies a cell list. Its last kept column must be filled from the
    // list, which shows that the list was cut at 10,000 and not dropped.
    if (table->columnCount() == 10000 && table->rowCount() == 1 && json.contains("cells"))
        QCOMPARE(table->cellAt(0, 9999)->extras->lineWrap, QStringLiteral("A"));
}

// Runs without a GUI application, so the tests must stay clear of anything that needs one, such as
// QPixmap.
QTEST_GUILESS_MAIN(TestBxTable)
#include "tst_bxtable.moc"
