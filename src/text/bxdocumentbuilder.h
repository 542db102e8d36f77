#pragma once

#include "text/bxextendeddocument.h"

#include <memory>
#include <utility>

namespace brixo::Doc {

class BxDocument;
class BxImage;
class BxSection;

// The editable, paginated text document of a model. Never fails: an empty
// model gives one empty block.
std::unique_ptr<BxExtendedDocument> buildExtendedDocument(const BxDocument &model);

// The top and bottom page margins the layout uses for a section: for HWPX
// and HWP documents the body starts below the header area.
std::pair<double, double> effectiveVerticalMargins(const BxDocument &document,
                                                   const BxSection &section);

// The font and line metrics of a floating picture's anchor paragraph in a
// Word document: the font of its mark, and its line factor or exact line
// height. False when the picture lacks the mark or paragraph format.
bool anchorMetricsOfImage(const BxImage &image, QFont &font, double &lineFactor, double &lineHeight);

} // namespace brixo::Doc
