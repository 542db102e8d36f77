/*
 * Moves words typed beside an anchored picture into the paragraph that the picture is tied to,
 * matching blocks by their text anchor. The first pass handles freshly produced blocks and looks
 * back through the section for that paragraph. If it is yet to come, the typed paragraph is noted
 * in a set, and a second pass over the filled section joins it to the paragraph that follows. The
 * set holds bare addresses, so noted blocks must stay alive between the passes.
 */
#include "text/bxpictureparagraph_p.h"

#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "text/bxextendeddocument.h"

#include <QTextFragment>

namespace brixo::Doc {

// Walks back only while the anchor matches, so an unrelated block ends the search even if a tied
// paragraph stands further up. Anchor 0 is excluded by the caller before it gets here.
BxParagraph *paragraphTiedBy(BxSection &section, int anchor)
{
    for (int b = section.blockCount() - 1; b >= 0; --b) {
        BxBlock *before = section.blockAt(b);
        if (!before || before->extras->textAnchor != anchor)
            return nullptr;
        if (before->type() == BxBlockType::Paragraph)
            return static_cast<BxParagraph *>(before);
    }
    return nullptr;
}

void keepTypedInPictureParagraph(BxSection &section, std::vector<std::unique_ptr<BxBlock>> &produced,
                                 const QTextBlock &block, QSet<const BxBlock *> *ahead)
{
    using P = BxExtendedDocument;
    if (produced.size() != 2 || !produced[0] || !produced[1] || !block.blockFormat().hasProperty(P::BxBeforeText))
        return;
    // Index 1 is only assumed when the first block is no image; the type checks below confirm both
    // choices.
    const int picture = produced[0]->type() == BxBlockType::Image ? 0 : 1;
    const int typed = 1 - picture;
    if (produced[size_t(picture)]->type() != BxBlockType::Image
        || produced[size_t(typed)]->type() != BxBlockType::Paragraph)
        return;
    const int anchor = block.blockFormat().intProperty(P::BxTextAnchor);
    if (anchor == 0 || produced[0]->extras->textAnchor != anchor || produced[1]->extras->textAnchor != anchor)
        return;
    // The words stand on one side of the picture only.
    bool textBefore = false;
    bool textAfter = false;
    bool pictureSeen = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.length() == 0)
            continue;
        if (fragment.charFormat().isImageFormat()) {
            if (pictureSeen)
                return;
            pictureSeen = true;
        } else {
            (pictureSeen ? textAfter : textBefore) = true;
        }
    }
    // Equal flags mean words on both sides or on neither. Words then picture gives true and false
    // and goes on; words, picture, words gives true twice and stops.
    if (!pictureSeen || textBefore == textAfter)
        return;
    BxParagraph *paragraph = paragraphTiedBy(section, anchor);
    if (!paragraph && ahead && block.blockFormat().boolProperty(P::BxBeforeText)) {
        produced[size_t(picture)]->extras.ref().beforeText = true;
        ahead->insert(produced[size_t(typed)].get());
        return;
    }
    if (!paragraph || !paragraph->plainText().trimmed().isEmpty())
        return;
    const auto *words = static_cast<const BxParagraph *>(produced[size_t(typed)].get());
    // The runs are copied and the picture's flag is set before the erase: it destroys the typed
    // paragraph and, when that was first, moves the picture from index 1 to 0.
    paragraph->runs.append(words->runs);
    produced[size_t(picture)]->extras.ref().beforeText = textAfter;
    produced.erase(produced.begin() + typed);
}

void keepTypedAheadInPictureParagraphs(BxSection &section, const QSet<const BxBlock *> &ahead)
{
    for (int b = 0; b < section.blockCount() && !ahead.isEmpty(); ++b) {
        BxBlock *words = section.blockAt(b);
        if (!words || !ahead.contains(words) || words->type() != BxBlockType::Paragraph)
            continue;
        const int anchor = words->extras->textAnchor;
        int next = b + 1;
        while (next < section.blockCount() && section.blockAt(next)->type() == BxBlockType::Image
               && section.blockAt(next)->extras->textAnchor == anchor)
            ++next;
        BxBlock *holder = next < section.blockCount() ? section.blockAt(next) : nullptr;
        const BxBlock *before = b > 0 ? section.blockAt(b - 1) : nullptr;
        // With words at 4 and tied pictures at 5 and 6, next is 7. If no picture follows, next is
        // b + 1 and the block just before must be the tied picture.
        const bool besidePicture = next > b + 1
                                   || (before && before->type() == BxBlockType::Image
                                       && before->extras->textAnchor == anchor);
        if (anchor == 0 || !besidePicture)
            continue;
        if (!holder || holder->type() != BxBlockType::Paragraph || holder->extras->textAnchor != anchor)
            continue;
        auto *paragraph = static_cast<BxParagraph *>(holder);
        // Words typed before the pictures of a paragraph that had none of
        // its own: the pictures now follow them.
        if (next > b + 1 && paragraph->plainText().trimmed().isEmpty()) {
            for (int k = b + 1; k < next; ++k)
                section.blockAt(k)->extras.ref().beforeText = false;
        }
        paragraph->runs = static_cast<const BxParagraph *>(words)->runs + paragraph->runs;
        section.takeBlock(b);
        // Taking the block out moves the later ones down by one, so the index steps back to avoid
        // skipping the block now at this position.
        --b;
    }
}

} // namespace brixo::Doc
