#pragma once

// Numbers and picture types as package parts write them, shared by the
// package readers so that every format reads a malformed value the same way.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace brixo::Doc {

// A decimal int; 0 when empty, malformed or outside the int range.
int decimalInt(QStringView text);
// A decimal number; 0 when empty, malformed, infinite or not a number.
double decimalNumber(QStringView text);

// The MIME type of picture bytes from their signature, or an empty text.
QString mimeTypeFromImageBytes(const QByteArray &bytes);

} // namespace brixo::Doc
