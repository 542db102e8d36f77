#pragma once

#include "doc/bxparagraph.h"

#include <memory>

namespace brixo::Doc {

class BxDocument;
struct BxPageSetup;

// The line a section's page-number control (the number the pages show by
// themselves, without a header or footer holding it) stands for in a
// header or footer: the page's number as a field between the control's
// side characters, placed as the control places it, in the document's
// page-number style. Null when the control shows no number; `top` says
// whether the number stands at the top of the page.
std::unique_ptr<BxParagraph> pageNumberControlLine(const BxDocument &document, const BxPageSetup &setup,
                                                   bool *top);

} // namespace brixo::Doc
