#pragma once

namespace brixo::Doc {

// The stated height of a cell that spans several rows.
struct BxRowSpanHeight
{
    int row = 0;
    int span = 1;
    double height = 0.0;
};

} // namespace brixo::Doc
