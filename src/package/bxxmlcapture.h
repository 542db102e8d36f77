#pragma once

#include <QByteArray>

QT_BEGIN_NAMESPACE
class QXmlStreamReader;
QT_END_NAMESPACE

namespace brixo::Doc {

// How a file writes quotes and apostrophes in its text: Hancom and Word
// leave them bare, LibreOffice writes "&quot;" and "&apos;".
enum class BxTextQuotes { Bare, Escaped };

// Serialises the element the reader stands on, with its whole subtree, as XML
// text (qualified names as read, the namespace declarations of the subtree's own
// elements kept and those its attributes need added, no other declaration of
// its ancestors repeated, no
// indentation, empty elements in the "<a/>" form, text with '&', '<' and '>'
// escaped and its quotes as `quotes` says). Afterwards the reader
// stands on the element's matching end tag. Returns empty bytes, leaving the
// reader untouched, when the current token is not a start element. After a
// parse error the text captured so far is returned and the reader keeps its
// error.
QByteArray captureXmlSubtree(QXmlStreamReader &reader, BxTextQuotes quotes = BxTextQuotes::Bare);

} // namespace brixo::Doc
