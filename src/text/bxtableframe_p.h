#pragma once

#include "doc/bxborderline.h"
#include "doc/bxtable.h"
#include "doc/bxtablelines.h"

#include <QBrush>
#include <QTextTableFormat>

namespace brixo::Doc {

// The border of a table's frame. It is the line the table states for all of
// its edges and inside lines when they are one and the same; otherwise the
// heaviest line of its cells, the width taken from the first side that
// reached it.
inline BxBorderLine tableFrameBorder(const BxTable &table)
{
    const BxBorderLine whole = wholeTableLine(table.properties);
    if (whole.isPresent())
        return whole;
    BxBorderLine line;
    line.style = BorderNone;
    line.width = 0;
    for (const auto &row : table.cells) {
        for (const BxTableCell &cell : row) {
            for (const BxBorderLine *side :
                 {&cell.borderTop, &cell.borderBottom, &cell.borderLeft, &cell.borderRight}) {
                if (side->style > line.style) {
                    line.style = side->style;
                    line.width = side->width > 0 ? side->width : 0.5;
                    if (side->color.isValid())
                        line.color = side->color;
                }
            }
        }
    }
    if (line.style > BorderDouble)
        line.style = BorderNone;
    if (line.style == BorderNone)
        line.width = 0;
    return line;
}

inline void applyTableFrameBorder(QTextTableFormat &format, const BxBorderLine &line)
{
    format.setBorderStyle(line.style == BorderSolid    ? QTextFrameFormat::BorderStyle_Solid
                          : line.style == BorderDotted ? QTextFrameFormat::BorderStyle_Dotted
                          : line.style == BorderDashed ? QTextFrameFormat::BorderStyle_Dashed
                          : line.style == BorderDouble ? QTextFrameFormat::BorderStyle_Double
                                                       : QTextFrameFormat::BorderStyle_None);
    format.setBorder(line.style == BorderNone ? 0 : line.width);
    if (line.color.isValid())
        format.setBorderBrush(line.color);
}

// The frame border as the layout draws it: any style Qt knows beyond the
// model's four is a solid line, and a line without width is none.
inline BxBorderLine frameBorderOf(const QTextTableFormat &format)
{
    BxBorderLine line;
    switch (format.borderStyle()) {
    case QTextFrameFormat::BorderStyle_None: line.style = BorderNone; break;
    case QTextFrameFormat::BorderStyle_Dotted: line.style = BorderDotted; break;
    case QTextFrameFormat::BorderStyle_Dashed: line.style = BorderDashed; break;
    case QTextFrameFormat::BorderStyle_Double: line.style = BorderDouble; break;
    default: line.style = BorderSolid; break;
    }
    if (format.border() <= 0)
        line.style = BorderNone;
    line.width = line.style == BorderNone ? 0.5 : format.border();
    if (line.style != BorderNone) {
        const QBrush brush = format.borderBrush();
        line.color = brush.style() == Qt::NoBrush ? QColor(Qt::black) : brush.color();
    }
    return line;
}

// Whether the frame border of a format is still the one built for a table.
inline bool frameBorderIsBuilt(const QTextTableFormat &format, const BxTable &table)
{
    QTextTableFormat built;
    applyTableFrameBorder(built, tableFrameBorder(table));
    return format.borderStyle() == built.borderStyle()
           && qFuzzyCompare(format.border() + 1.0, built.border() + 1.0)
           && format.borderBrush() == built.borderBrush();
}

} // namespace brixo::Doc
