#pragma once

#include <QByteArray>

namespace brixo::Doc {

// Whether an ODF package manifest (META-INF/manifest.xml, which HWPX
// packages follow too) gives any part encryption data: the package is
// locked by a password and those parts cannot be read.
bool manifestEncryptsParts(const QByteArray &manifest);

} // namespace brixo::Doc
