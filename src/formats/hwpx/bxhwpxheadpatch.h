#pragma once

#include <QByteArray>

namespace brixo::Hwpx {

// The head part of an edited package as its source had it, byte for byte,
// with what the writer's head part `written` adds: a definition the source
// lacks is appended to its list (with the count the list states brought
// up to date), a list or setting the source lacks is added in the writer's
// order, and a character or paragraph property, border fill, tab property,
// numbering, bullet or style that the writer now writes otherwise (a style
// the user changed, a reference mended) takes the writer's markup in its
// place. Nothing the source holds is removed, renumbered or reordered.
// Empty when the source cannot be patched so: it is not UTF-8, either part
// cannot be read, or their roots differ.
QByteArray patchedSourceHead(const QByteArray &source, const QByteArray &written);

} // namespace brixo::Hwpx
