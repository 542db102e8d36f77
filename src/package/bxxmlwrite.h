#pragma once

// Text for the package writers that put user text into parts through a
// QXmlStreamWriter, shared so that every format filters it the same way.

#include <QString>

namespace brixo::Doc {

// The text without the code units that XML 1.0 forbids: control characters
// other than tab, line feed and carriage return, U+FFFE, U+FFFF and lone
// surrogates. A high surrogate followed by a low one is kept as the pair.
// The stream writer would otherwise refuse the text and set its error flag.
QString xmlSafeText(const QString &text);

} // namespace brixo::Doc
