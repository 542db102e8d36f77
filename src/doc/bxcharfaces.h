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

// The Korean faces this program carries and draws from its own resources are
// cut from faces that systems install under another name (Debian's
// fonts-noto-cjk, the Noto CJK releases): "Noto Sans KR" from "Noto Sans CJK
// KR", "Noto Serif KR" from "Noto Serif CJK KR". Other programs do not find a
// carried face by its own name. The name of the installed face for a carried
// face, empty for any other.
QString installedNameOfCarriedFace(const QString &family);

// The carried face a file means by `named` where it gives `alternative`
// beside it: the installed name of a carried face followed by that face
// itself, as our writers name it. Empty for any other pair.
QString carriedFaceNamedBy(const QString &named, const QString &alternative);

// The face a new document gives its words, "Malgun Gothic", where a file
// names it after `unnamedFace()`, the face the page draws it in where the
// system lacks it, as our writers name the face of words that name none.
// Empty for any other pair.
QString unnamedWordsFaceNamedBy(const QString &named, const QString &alternative);

} // namespace brixo::Doc
