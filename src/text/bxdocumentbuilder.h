#pragma once

#include "text/bxextendeddocument.h"

#include <memory>
#include <utility>

namespace brixo::Doc {

class BxDocument;
class BxSection;

// The editable, paginated text document of a model. Never fails: an empty
// model gives one empty block.
std::unique_ptr<BxExtendedDocument> buildExtendedDocument(const BxDocument &model);

// The top and bottom page margins the layout uses for a section: for HWPX
// and HWP documents the body starts below the header area.
std::pair<double, double> effectiveVerticalMargins(const BxDocument &document,
                                                   const BxSection &section);

} // namespace brixo::Doc
