#pragma once

#include <QString>
#include <QStringList>

namespace brixo::Doc {

// The ordered family list for a requested family: the family, the free face
// of the same widths for a common Office face, its document substitutes, two
// platform faces of the same class and the packaged Korean face of that
// class.
QStringList fontFallbackFamilies(const QString &family);

} // namespace brixo::Doc
