#pragma once

namespace brixo::Doc {

class BxTableProperties;

// Whether a table floats against the paragraph after it, as a Word floating
// table does (anchorFollows among its frame's attributes): the model keeps
// it before that paragraph.
bool floatsFromParagraphAfter(const BxTableProperties &properties);

} // namespace brixo::Doc
