#pragma once

#include "doc/bxborderline.h"
#include "doc/bxtableproperties.h"

namespace brixo::Doc {

// The line a table states for all its edges and inside lines when they are
// one and the same (a border set on the whole table in the editor comes
// back this way); no line otherwise.
inline BxBorderLine wholeTableLine(const BxTableProperties &p)
{
    const BxBorderLine &top = p.borderTop;
    if (top.isPresent() && top == p.borderBottom && top == p.borderLeft && top == p.borderRight
        && top == p.borderInsideH && top == p.borderInsideV)
        return top;
    return BxBorderLine();
}

// The line a table put in through the editor draws around and between its
// cells: solid black, 0.12 mm, the width a line that states none is saved
// in as HWPX. HWPX states a line's width only as one of a list of widths in
// millimetres, this one among them, so the table's rows stand as far apart
// when it is read back from HWPX as from ODT (which states any width) or
// Word (to an eighth of a point: 3/8 pt).
inline BxBorderLine newTableLine()
{
    BxBorderLine line;
    line.style = BorderSolid;
    line.width = 0.12 * 2.8346; // millimetres to points, as HWPX reads them
    line.color = QColor(Qt::black);
    return line;
}

} // namespace brixo::Doc
