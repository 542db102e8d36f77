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

} // namespace brixo::Doc
