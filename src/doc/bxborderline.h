#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>

namespace brixo::Doc {

// Line styles of a border edge; stored as plain int values.
enum BxBorderStyle {
    BorderNone = 0,
    BorderSolid = 1,
    BorderDotted = 2,
    BorderDashed = 3,
    BorderDouble = 4
};

QString borderStyleName(int style);
int borderStyleFromName(const QString &name);

// One drawn border edge of a cell, table, paragraph or page. A style of 0
// means there is no line, whatever the width and colour say.
struct BxBorderLine
{
    int style = BorderNone;
    double width = 0.5;
    QColor color;

    bool isPresent() const { return style != BorderNone; }
    bool operator==(const BxBorderLine &other) const
    {
        return style == other.style && width == other.width && color == other.color;
    }
    bool operator!=(const BxBorderLine &other) const { return !(*this == other); }

    QJsonObject toJson() const;
    static BxBorderLine fromJson(const QJsonObject &obj);
};

} // namespace brixo::Doc
