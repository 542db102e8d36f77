#pragma once

#include "doc/bxblock.h"
#include "doc/bxcellzone.h"
#include "doc/bxrowspanheight.h"
#include "doc/bxtablecell.h"
#include "doc/bxtableproperties.h"
#include "doc/bxtablerowfloor.h"

#include <QList>

#include <vector>

namespace brixo::Doc {

// How a row's stated height binds it: the least it takes, growing with its
// text, or exactly the height it takes whatever its text.
enum class BxRowHeightRule : int { AtLeast = 0, Exact = 1 };

// A table block: a full grid of rows x cols cells. Grid operations keep the
// grid rectangular and within the limits below; they never touch spans of
// other cells, widths, heights, floors or zones.
class BxTable : public BxBlock
{
public:
    static constexpr int MaxRows = 10000;
    static constexpr int MaxColumns = 10000;
    static constexpr int MaxCells = 2000000;

    BxTable();
    BxTable(int rows, int cols);
    ~BxTable() override;

    BxBlockType type() const override { return BxBlockType::Table; }
    std::unique_ptr<BxBlock> clone() const override;
    QJsonObject toJson() const override;
    // The JSON form without the cells.
    QJsonObject fieldsJson() const;
    static std::unique_ptr<BxTable> fromJson(const QJsonObject &json);

    int rowCount() const { return rows; }
    int columnCount() const { return cols; }
    BxTableCell *cellAt(int row, int col);
    const BxTableCell *cellAt(int row, int col) const;

    void resize(int rows, int cols);
    void insertRow(int index);
    void insertColumn(int index);
    void deleteRow(int index);
    void deleteColumn(int index);
    void mergeCells(int row, int col, int rowSpan, int colSpan);
    void splitCell(int row, int col);

    // The rule of a row's stated height; at least where none is recorded.
    BxRowHeightRule rowHeightRule(int row) const;
    // True where the row has a stated height it keeps exactly.
    bool rowHeightExact(int row) const;

    BxTableProperties properties;
    QList<double> columnWidths;
    QList<double> rowHeights;
    QList<BxRowHeightRule> rowHeightRules; // one per row from row 0; shorter means at least
    QList<BxRowSpanHeight> rowSpanHeights;
    QList<BxTableRowFloor> rowFloors;
    int phantomColumns = 0;
    double phantomColumnWidth = 0.0;
    bool joinsPrevious = false;
    QList<BxCellZone> cellZones;
    int rows = 0;
    int cols = 0;
    std::vector<std::vector<BxTableCell>> cells;
};

} // namespace brixo::Doc
