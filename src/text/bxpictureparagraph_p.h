#pragma once

#include <QSet>
#include <QTextBlock>

#include <memory>
#include <vector>

namespace brixo::Doc {

class BxBlock;
class BxParagraph;
class BxSection;

// The paragraph among the section's last blocks that holds the objects tied
// by `anchor`, past the other objects tied to it; null when none stands
// among those blocks.
BxParagraph *paragraphTiedBy(BxSection &section, int anchor);

// Text typed on the line of a picture that has a block of its own while the
// paragraph it was read in holds nothing else (a frame anchored to an
// otherwise empty paragraph): `produced`, the blocks made from `block`, holds
// the picture and a paragraph of the typed words. The words go into the
// picture's paragraph, the last paragraph of `section` tied to the picture,
// on the side of the picture they were typed, and the paragraph made for
// them is dropped. Nothing changes where the words stand on both sides of
// the picture or that paragraph holds words of its own.
// A picture that stood before its paragraph's words has that paragraph
// after it, not yet read: the paragraph made for the words is added to
// `ahead`, for keepTypedAheadInPictureParagraphs.
void keepTypedInPictureParagraph(BxSection &section, std::vector<std::unique_ptr<BxBlock>> &produced,
                                 const QTextBlock &block, QSet<const BxBlock *> *ahead = nullptr);

// Each paragraph of `ahead` in `section`, made for words typed on the line of
// a picture that stands before its paragraph's words, gives its words to the
// start of that paragraph (the next paragraph tied to the picture, past the
// picture and the others tied with it) and is dropped; the picture stays
// before the words, unless the words were typed before it and that
// paragraph had none of its own. One that no paragraph follows so stays as
// it is.
void keepTypedAheadInPictureParagraphs(BxSection &section, const QSet<const BxBlock *> &ahead);

} // namespace brixo::Doc
