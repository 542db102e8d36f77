#pragma once

#include "doc/bxdocument.h"

#include <QList>

#include <memory>

class QTextDocument;

namespace brixo::Doc {

class BxExtendedDocument;
class BxImage;

// A fresh model from the edited text document. Document-level state the text
// document does not carry (path, styles, header and footer lists, comments,
// kept package parts) is the caller's to copy. blockPositions, when given,
// receives per section and model block the text position the block came from.
BxDocument modelFromExtendedDocument(const BxExtendedDocument &document,
                                     QList<QList<int>> *blockPositions = nullptr);

// The model record of the inline picture at position, as the model will hold
// it: alternative text, crop, authored size, bytes and every attribute it was
// read with. Null when no picture stands there.
std::unique_ptr<BxImage> inlinePictureRecord(const QTextDocument &document, int position);

} // namespace brixo::Doc
