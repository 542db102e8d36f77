#pragma once

#include "doc/bxcharformat.h"

namespace brixo::Doc {

// `to` in the faces of `from`: the main, Latin and other faces and the
// secondary script faces kept with them.
void takeFaces(BxCharFormat &to, const BxCharFormat &from);

// The face a file states for the words that name none, in a document that
// names no face of its own: the sans Korean face the page draws them in (the
// program's "Noto Sans KR" is cut from it), by the name the system's own copy
// goes by, so that another program finds that very face.
inline QString unnamedFace() { return QStringLiteral("Noto Sans CJK KR"); }

} // namespace brixo::Doc
