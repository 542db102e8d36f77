#pragma once

#include "doc/bxdocument.h"

#include <QList>

namespace brixo::Doc {

class BxExtendedDocument;

// A fresh model from the edited text document. Document-level state the text
// document does not carry (path, styles, header and footer lists, comments,
// kept package parts) is the caller's to copy. blockPositions, when given,
// receives per section and model block the text position the block came from.
BxDocument modelFromExtendedDocument(const BxExtendedDocument &document,
                                     QList<QList<int>> *blockPositions = nullptr);

} // namespace brixo::Doc
