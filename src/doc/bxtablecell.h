#pragma once

#include "doc/bxblock.h"
#include "doc/bxborderline.h"
#include "doc/bxrare.h"

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

namespace brixo::Doc {

// The kept source text of a cell that few cells have.
struct BxTableCellExtras
{
    QString lineWrap;
    QString authoredSizeRaw;
    QByteArray fillRaw;
    QByteArray diagonalRaw;
    // The attributes of the source cell element and of its list element, as
    // read: an untouched cell is written with them.
    QString cellRaw;
    QString subListRaw;
    // A Word cell's properties element as read, and the key of the cell's
    // properties it was read as: written back while the key still holds.
    QString propertiesRaw;
    QString propertiesKey;
    // A Word row's grid columns left empty before its first cell or after
    // its last (w:gridBefore, w:gridAfter): a place in the grid, not a cell.
    bool gridPlaceholder = false;

    bool operator==(const BxTableCellExtras &other) const
    {
        return lineWrap == other.lineWrap && authoredSizeRaw == other.authoredSizeRaw
            && fillRaw == other.fillRaw && diagonalRaw == other.diagonalRaw
            && cellRaw == other.cellRaw && subListRaw == other.subListRaw
            && propertiesRaw == other.propertiesRaw && propertiesKey == other.propertiesKey
            && gridPlaceholder == other.gridPlaceholder;
    }
    bool operator!=(const BxTableCellExtras &other) const { return !(*this == other); }
};

// One grid position of a table. It owns its blocks, so it moves but does not
// copy; tables are copied with BxTable::clone().
class BxTableCell
{
public:
    BxTableCell();
    BxTableCell(BxTableCell &&other) noexcept;
    BxTableCell &operator=(BxTableCell &&other) noexcept;
    BxTableCell(const BxTableCell &) = delete;
    BxTableCell &operator=(const BxTableCell &) = delete;
    ~BxTableCell();

    QJsonObject toJson() const;
    static BxTableCell fromJson(const QJsonObject &json);

    int rowSpan = 1;                  // 0 marks a covered position
    int colSpan = 1;
    BxBorderLine borderTop;
    BxBorderLine borderBottom;
    BxBorderLine borderLeft;
    BxBorderLine borderRight;
    QColor bgColor;
    double paddingTop = 2.0;
    double paddingBottom = 2.0;
    double paddingLeft = 5.0;
    double paddingRight = 5.0;
    double preferredWidth = 0.0;      // 0 = not stated
    int verticalAlign = 0;            // 0 top, 1 middle, 2 bottom
    quint8 paddingStated = 0;         // 1 top, 2 bottom, 4 left, 8 right, more bits kept
    bool isHeader = false;
    bool cantSplit = false;
    // Read with extras->, change with extras.ref().
    BxRare<BxTableCellExtras> extras;
    std::vector<std::unique_ptr<BxBlock>> blocks;
};

} // namespace brixo::Doc
