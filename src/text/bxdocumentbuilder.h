#pragma once

#include "text/bxextendeddocument.h"

#include <memory>

namespace brixo::Doc {

class BxDocument;

// The editable, paginated text document of a model. Never fails: an empty
// model gives one empty block.
std::unique_ptr<BxExtendedDocument> buildExtendedDocument(const BxDocument &model);

} // namespace brixo::Doc
