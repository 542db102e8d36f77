#pragma once

#include "doc/bxpagesetup.h"

namespace brixo::Doc {

class BxDocument;

// A section's margins as a file of `targetFormat` states them: converted
// when that format's margin convention is not the one the document's
// margins follow, as they stand otherwise. The writers of paged formats
// state these, so that a document saved into another format keeps its
// body, header and footer where they stood on its page.
BxPageMargins marginsForFormat(const BxDocument &document, const BxPageMargins &margins,
                               int targetFormat);

} // namespace brixo::Doc
