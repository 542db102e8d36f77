#pragma once

#include "doc/bxposition.h"

#include <QString>

namespace brixo::Doc {

// One hit of a search: both positions name the paragraph by section and
// block, use run 0 and carry an offset into the paragraph's whole text.
struct BxFindMatch
{
    BxPosition start;
    BxPosition end;
    QString text;
};

} // namespace brixo::Doc
