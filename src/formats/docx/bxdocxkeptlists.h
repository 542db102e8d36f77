#pragma once

#include "doc/bxparaformat.h"

#include <QString>

namespace brixo::Docx {

// A paragraph read from a Word file keeps the list instance (w:numId) it
// named, with a digest of the list format the reader made of it. While the
// paragraph's list format still has that digest, a save names the same
// instance again, and the file's numbering part can stay as it was.

// "numId|digest" for a paragraph whose list format `format` came from the
// instance `numId`.
QString wordListRaw(int numId, const brixo::Doc::BxParaFormat &format);
// The instance the paragraph's kept text names while its list format is
// still the one read; 0 when it has none or the list was changed.
int keptWordListId(const brixo::Doc::BxParaFormat &format);
// Whether the paragraph named no list (w:numId 0) and still has none.
bool keptNoWordList(const brixo::Doc::BxParaFormat &format);

} // namespace brixo::Docx
