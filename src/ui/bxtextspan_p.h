#pragma once

// Replacing a span of a paragraph's plain text, across run boundaries, and
// walking the paragraphs a text tool looks at.

#include "doc/bxparagraph.h"

#include <QString>

#include <functional>

namespace brixo::Doc {
class BxBlock;
} // namespace brixo::Doc

namespace brixo::Ui {

// Replaces [start, start + length) of the paragraph's plain text by text. The
// inserted text takes the format of the run holding start (the earlier run on
// a boundary); runs outside the span keep theirs. False, and no change, when
// the span does not lie within the text.
bool replaceParagraphSpan(Doc::BxParagraph &paragraph, int start, int length,
                          const QString &text);

// Calls visit on every paragraph of blocks, in order, going into table cells
// to any depth.
void forEachParagraph(const std::vector<std::unique_ptr<Doc::BxBlock>> &blocks,
                      const std::function<void(Doc::BxParagraph &)> &visit);
void forEachParagraphIn(Doc::BxBlock &block, const std::function<void(Doc::BxParagraph &)> &visit);

} // namespace brixo::Ui
