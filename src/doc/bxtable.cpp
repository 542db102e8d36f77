/*
 * Holds a table as a vector of rows, each a vector of cells, with rows and cols repeating its
 * size; the operations that change the size update both together. Construction, cloning and
 * reading from JSON create the grid through resize, which bounds it. A merge keeps the grid full:
 * the first cell takes the spans and blocks, while the cells under it stay in place with rowSpan 0
 * until splitCell makes them ordinary again.
 */
#include "doc/bxtable.h"

#include "doc/bxblockjson_p.h"
#include "doc/bxdocumentbudget.h"

#include <QJsonArray>

#include <algorithm>

namespace brixo::Doc {

using namespace BlockJson;

namespace {

// Brings a requested grid size within the table limits: each count to
// 0 .. max, then the column count cut so that the cell count stays bounded.
void boundGridSize(int &rowCount, int &colCount)
{
    rowCount = std::clamp(rowCount, 0, BxTable::MaxRows);
    colCount = std::clamp(colCount, 0, BxTable::MaxColumns);
    // A request for 10000 by 10000 is 100000000 cells, over the 2000000 allowed, so the columns
    // are cut to 2000000 / 10000 = 200. The division cannot meet a rowCount of 0, as the product
    // would then be 0 too.
    if (qint64(rowCount) * colCount > BxTable::MaxCells)
        colCount = BxTable::MaxCells / rowCount;
}

std::vector<BxTableCell> defaultRow(int colCount)
{
    std::vector<BxTableCell> row;
    row.resize(size_t(colCount));
    return row;
}

// Meant for a freshly made target: blocks are appended to those it already has, each as a clone,
// and null blocks are dropped. A field added to the cell has to be added here too, or clone loses
// it.
void copyCellFields(const BxTableCell &from, BxTableCell &to)
{
    to.rowSpan = from.rowSpan;
    to.colSpan = from.colSpan;
    to.borderTop = from.borderTop;
    to.borderBottom = from.borderBottom;
    to.borderLeft = from.borderLeft;
    to.borderRight = from.borderRight;
    to.bgColor = from.bgColor;
    to.verticalAlign = from.verticalAlign;
    to.paddingTop = from.paddingTop;
    to.paddingBottom = from.paddingBottom;
    to.paddingLeft = from.paddingLeft;
    to.paddingRight = from.paddingRight;
    to.paddingStated = from.paddingStated;
    to.isHeader = from.isHeader;
    to.cantSplit = from.cantSplit;
    to.preferredWidth = from.preferredWidth;
    to.extras = from.extras;
    to.blocks.reserve(from.blocks.size());
    for (const auto &block : from.blocks) {
        if (block)
            to.blocks.push_back(block->clone());
    }
}

} // namespace

BxTable::BxTable() = default;

BxTable::BxTable(int rowCount, int colCount)
{
    // Large counts come from files; keep them within the same limits as resize().
    resize(rowCount, colCount);
}

BxTable::~BxTable() = default;

// Returns null outside the grid; a cell covered by a merge is returned like the others. The
// pointer reaches into the row's vector, so resizing, inserting or deleting can leave it dangling.
BxTableCell *BxTable::cellAt(int row, int col)
{
    if (row < 0 || row >= rows || col < 0 || col >= cols)
        return nullptr;
    return &cells[size_t(row)][size_t(col)];
}

const BxTableCell *BxTable::cellAt(int row, int col) const
{
    if (row < 0 || row >= rows || col < 0 || col >= cols)
        return nullptr;
    return &cells[size_t(row)][size_t(col)];
}

// Cells inside both the old and the new size keep their place and content; those outside are
// destroyed with their blocks. A grid of 0 rows still remembers its column count, so a row
// inserted later gets that width.
void BxTable::resize(int rowCount, int colCount)
{
    boundGridSize(rowCount, colCount);
    // Drop surplus rows before widening the rest, so that a tall narrow grid
    // turned into a short wide one never holds both shapes at once.
    if (size_t(rowCount) < cells.size())
        cells.erase(cells.begin() + rowCount, cells.end());
    for (auto &row : cells)
        row.resize(size_t(colCount));
    cells.reserve(size_t(rowCount));
    while (cells.size() < size_t(rowCount))
        cells.push_back(defaultRow(colCount));
    rows = rowCount;
    cols = colCount;
}

// At 10000 columns the 200th row is the last one accepted, since 201 * 10000 exceeds 2000000
// cells. An index outside the grid is clamped: below 0 inserts at the top, past the end appends.
void BxTable::insertRow(int index)
{
    // A row past the limits is refused rather than growing the grid unbounded.
    if (rows >= MaxRows || qint64(rows + 1) * cols > MaxCells)
        return;
    index = std::clamp(index, 0, rows);
    cells.insert(cells.begin() + index, defaultRow(cols));
    ++rows;
}

void BxTable::insertColumn(int index)
{
    if (cols >= MaxColumns || qint64(cols + 1) * rows > MaxCells)
        return;
    index = std::clamp(index, 0, cols);
    // Each row takes a new cell at the same place, which keeps the rows equally long; cellAt
    // relies on that when it tests col against cols alone.
    for (auto &row : cells)
        row.insert(row.begin() + index, BxTableCell());
    ++cols;
}

void BxTable::deleteRow(int index)
{
    // Unlike insertion, deletion ignores an index outside the grid, so that a wrong one does not
    // remove the row nearest to it.
    if (index < 0 || index >= rows)
        return;
    cells.erase(cells.begin() + index);
    --rows;
}

void BxTable::deleteColumn(int index)
{
    if (index < 0 || index >= cols)
        return;
    for (auto &row : cells)
        row.erase(row.begin() + index);
    --cols;
}

// Gathers the content in the top left cell, its own blocks first and then those of the others row
// by row; for a 2 by 2 merge at (0, 0) the order is (0, 1), (1, 0), (1, 1).
void BxTable::mergeCells(int row, int col, int rowSpan, int colSpan)
{
    if (row < 0 || row >= rows || col < 0 || col >= cols || rowSpan <= 0 || colSpan <= 0)
        return;
    // Spans are cut at the grid's edge: in a table of 5 rows, a merge from row 3 over 4 rows
    // covers min(4, 5 - 3) = 2. If a single cell remains, nothing changes.
    const int rs = std::min(rowSpan, rows - row);
    const int cs = std::min(colSpan, cols - col);
    if (rs <= 1 && cs <= 1)
        return;

    BxTableCell &anchor = cells[size_t(row)][size_t(col)];
    anchor.rowSpan = rs;
    anchor.colSpan = cs;
    for (int r = row; r < row + rs; ++r) {
        for (int c = col; c < col + cs; ++c) {
            if (r == row && c == col)
                continue;
            BxTableCell &covered = cells[size_t(r)][size_t(c)];
            for (auto &block : covered.blocks) {
                if (block)
                    anchor.blocks.push_back(std::move(block));
            }
            covered.blocks.clear();
            // rowSpan 0 marks the cell as covered. It keeps its slot, so that the grid stays
            // rectangular and column indexes stay true.
            covered.rowSpan = 0;
            covered.colSpan = 1;
        }
    }
}

// Undoes the spans but not the move of content: blocks gathered by mergeCells stay in the first
// cell, and the cells it had covered come back empty.
void BxTable::splitCell(int row, int col)
{
    const BxTableCell *cell = cellAt(row, col);
    if (!cell || (cell->rowSpan <= 1 && cell->colSpan <= 1))
        return;
    // Taken before the loop, which resets the spans of this very cell in its first step. The cut
    // at the edge matters for spans read from a file, which fromJson does not bound.
    const int lastRow = std::min(rows, row + cell->rowSpan);
    const int lastCol = std::min(cols, col + cell->colSpan);
    for (int r = row; r < lastRow; ++r) {
        for (int c = col; c < lastCol; ++c) {
            BxTableCell &target = cells[size_t(r)][size_t(c)];
            target.rowSpan = 1;
            target.colSpan = 1;
        }
    }
}

BxRowHeightRule BxTable::rowHeightRule(int row) const
{
    return row >= 0 && row < rowHeightRules.size() ? rowHeightRules.at(row) : BxRowHeightRule::AtLeast;
}

bool BxTable::rowHeightExact(int row) const
{
    // A negative row gets AtLeast from rowHeightRule and stops there, so at() is not reached with
    // it. A height of 0 counts as none stated.
    return rowHeightRule(row) == BxRowHeightRule::Exact && row < rowHeights.size() && rowHeights.at(row) > 0;
}

// The fields are listed by hand, so a new one has to be added here as well as to fieldsJson and
// fromJson.
std::unique_ptr<BxBlock> BxTable::clone() const
{
    auto copy = std::make_unique<BxTable>();
    copyBlockFieldsTo(*copy);
    copy->properties = properties;
    copy->columnWidths = columnWidths;
    copy->rowHeights = rowHeights;
    copy->rowHeightRules = rowHeightRules;
    copy->rowSpanHeights = rowSpanHeights;
    copy->rowFloors = rowFloors;
    copy->phantomColumns = phantomColumns;
    copy->phantomColumnWidth = phantomColumnWidth;
    copy->joinsPrevious = joinsPrevious;
    copy->cellZones = cellZones;
    // The copy needs its full grid before cells are copied into it by index. The loops run to the
    // copy's own size, which resize has bounded.
    copy->resize(rows, cols);
    for (int r = 0; r < copy->rows; ++r) {
        for (int c = 0; c < copy->cols; ++c)
            copyCellFields(cells[size_t(r)][size_t(c)], copy->cells[size_t(r)][size_t(c)]);
    }
    return copy;
}

QJsonObject BxTable::toJson() const
{
    QJsonObject json = fieldsJson();
    QJsonArray grid;
    for (const auto &row : cells) {
        QJsonArray rowArray;
        for (const BxTableCell &cell : row)
            rowArray.append(cell.toJson());
        grid.append(rowArray);
    }
    json.insert(QStringLiteral("cells"), grid);
    return json;
}

QJsonObject BxTable::fieldsJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("table"));
    writeCommonJson(json);
    json.insert(QStringLiteral("rows"), rows);
    json.insert(QStringLiteral("cols"), cols);
    const QJsonObject props = properties.toJson();
    if (!props.isEmpty())
        json.insert(QStringLiteral("properties"), props);
    if (!columnWidths.isEmpty())
        json.insert(QStringLiteral("columnWidths"), numberArray(columnWidths));
    if (!rowHeights.isEmpty())
        json.insert(QStringLiteral("rowHeights"), numberArray(rowHeights));
    // Missing rules mean at least, so a list without an exact rule is left out. One exact rule
    // brings out the whole list, because the position gives the row: with two rules and only row 1
    // exact it is "atLeast", "exact".
    if (std::any_of(rowHeightRules.cbegin(), rowHeightRules.cend(),
                    [](BxRowHeightRule rule) { return rule != BxRowHeightRule::AtLeast; })) {
        QJsonArray array;
        for (BxRowHeightRule rule : rowHeightRules)
            array.append(rule == BxRowHeightRule::Exact ? QStringLiteral("exact") : QStringLiteral("atLeast"));
        json.insert(QStringLiteral("rowHeightRules"), array);
    }
    if (!rowSpanHeights.isEmpty()) {
        QJsonArray array;
        for (const BxRowSpanHeight &span : rowSpanHeights) {
            array.append(QJsonObject{{QStringLiteral("row"), span.row},
                                     {QStringLiteral("span"), span.span},
                                     {QStringLiteral("height"), span.height}});
        }
        json.insert(QStringLiteral("rowSpanHeights"), array);
    }
    if (!rowFloors.isEmpty()) {
        QJsonArray array;
        for (const BxTableRowFloor &floor : rowFloors) {
            array.append(QJsonObject{{QStringLiteral("row"), floor.row},
                                     {QStringLiteral("mark"), floor.mark.toJson()},
                                     {QStringLiteral("factor"), floor.factor},
                                     {QStringLiteral("top"), floor.top},
                                     {QStringLiteral("bottom"), floor.bottom}});
        }
        json.insert(QStringLiteral("rowFloors"), array);
    }
    // The width is written just along with a count above 0; otherwise it reads back as 0.0.
    if (phantomColumns > 0) {
        json.insert(QStringLiteral("phantomColumns"), phantomColumns);
        json.insert(QStringLiteral("phantomColumnWidth"), phantomColumnWidth);
    }
    if (joinsPrevious)
        json.insert(QStringLiteral("joinsPrevious"), true);
    if (!cellZones.isEmpty())
        json.insert(QStringLiteral("cellZones"), cellZonesToJson(cellZones));
    return json;
}

std::unique_ptr<BxTable> BxTable::fromJson(const QJsonObject &json)
{
    // The counts are untrusted: they are bounded like resize() does, the
    // cells come out of the budget of the whole read (a table that does not
    // fit is left without cells), and the cell arrays are only read within
    // the bounded grid.
    BxDocumentBudget budget;
    int rowCount = readInt(json, "rows", 0);
    int colCount = readInt(json, "cols", 0);
    boundGridSize(rowCount, colCount);
    // Bounding comes first, so one table asks for at most 2000000 cells. With both counts at 0 the
    // loops over rules and cells below read nothing.
    if (!BxDocumentBudget::takeCells(qint64(rowCount) * colCount))
        rowCount = colCount = 0;
    auto table = std::make_unique<BxTable>(rowCount, colCount);
    readCommonJson(json, *table);
    if (json.contains(QLatin1String("properties")))
        table->properties = BxTableProperties::fromJson(json.value(QLatin1String("properties")).toObject());
    table->columnWidths = readDoubles(json.value(QLatin1String("columnWidths")));
    table->rowHeights = readDoubles(json.value(QLatin1String("rowHeights")));
    const QJsonArray rules = json.value(QLatin1String("rowHeightRules")).toArray();
    // Rules for rows past the bounded count are dropped, and text other than "exact" reads as at
    // least.
    for (qsizetype i = 0; i < rules.size() && i < qsizetype(rowCount); ++i)
        table->rowHeightRules.append(rules.at(i).toString() == QLatin1String("exact") ? BxRowHeightRule::Exact
                                                                                     : BxRowHeightRule::AtLeast);

    const QJsonArray spans = json.value(QLatin1String("rowSpanHeights")).toArray();
    table->rowSpanHeights.reserve(spans.size());
    for (const QJsonValue &element : spans) {
        const QJsonObject object = element.toObject();
        BxRowSpanHeight span;
        span.row = readInt(object, "row", 0);
        span.span = readInt(object, "span", 1);
        span.height = readDouble(object, "height", 0.0);
        table->rowSpanHeights.append(span);
    }

    const QJsonArray floors = json.value(QLatin1String("rowFloors")).toArray();
    table->rowFloors.reserve(floors.size());
    for (const QJsonValue &element : floors) {
        const QJsonObject object = element.toObject();
        BxTableRowFloor floor;
        floor.row = readInt(object, "row", 0);
        if (object.contains(QLatin1String("mark")))
            floor.mark = BxCharFormat::fromJson(object.value(QLatin1String("mark")).toObject());
        floor.factor = readDouble(object, "factor", 1.0);
        floor.top = readDouble(object, "top", 0.0);
        floor.bottom = readDouble(object, "bottom", 0.0);
        table->rowFloors.append(floor);
    }

    table->phantomColumns = readInt(json, "phantomColumns", 0);
    table->phantomColumnWidth = readDouble(json, "phantomColumnWidth", 0.0);
    table->joinsPrevious = readBool(json, "joinsPrevious", false);
    table->cellZones = cellZonesFromJson(json.value(QLatin1String("cellZones")).toArray());

    const QJsonArray grid = json.value(QLatin1String("cells")).toArray();
    // Surplus rows and columns in the file are ignored, and missing ones leave default cells. With
    // 3 rows stated and 2 arrays present, the loop ends after row 1 and row 2 stays as resize made
    // it.
    const int rowLimit = std::min<qsizetype>(table->rows, grid.size());
    for (int i = 0; i < rowLimit; ++i) {
        const QJsonArray rowArray = grid.at(i).toArray();
        const int colLimit = std::min<qsizetype>(table->cols, rowArray.size());
        for (int j = 0; j < colLimit; ++j)
            table->cells[size_t(i)][size_t(j)] = BxTableCell::fromJson(rowArray.at(j).toObject());
    }
    return table;
}

} // namespace brixo::Doc
