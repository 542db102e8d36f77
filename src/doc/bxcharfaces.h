#pragma once

#include "doc/bxcharformat.h"

namespace brixo::Doc {

// `to` in the faces of `from`: the main, Latin and other faces and the
// secondary script faces kept with them.
void takeFaces(BxCharFormat &to, const BxCharFormat &from);

} // namespace brixo::Doc
