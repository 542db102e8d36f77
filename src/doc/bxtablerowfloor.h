#pragma once

#include "doc/bxcharformat.h"

namespace brixo::Doc {

// A lower bound on one row's height: top + one line of `mark` x factor + bottom.
struct BxTableRowFloor
{
    int row = 0;
    BxCharFormat mark;
    double factor = 1.0;
    double top = 0.0;
    double bottom = 0.0;
};

} // namespace brixo::Doc
