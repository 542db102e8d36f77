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
    int verticalAlign = 0;            // 0 top, 1 middle, 2 bottom
    double paddingTop = 2.0;
    double paddingBottom = 2.0;
    double paddingLeft = 5.0;
    double paddingRight = 5.0;
    quint8 paddingStated = 0;         // 1 top, 2 bottom, 4 left, 8 right, more bits kept
    bool isHeader = false;
    bool cantSplit = false;
    double preferredWidth = 0.0;      // 0 = not stated
    BxRare<QString> lineWrap;
    BxRare<QString> authoredSizeRaw;
    BxRare<QByteArray> fillRaw;
    BxRare<QByteArray> diagonalRaw;
    std::vector<std::unique_ptr<BxBlock>> blocks;
};

} // namespace brixo::Doc
