#include "text/bxpictureparagraph_p.h"

#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "text/bxextendeddocument.h"

#include <QTextFragment>

namespace brixo::Doc {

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
                                 const QTextBlock &block)
{
    using P = BxExtendedDocument;
    if (produced.size() != 2 || !produced[0] || !produced[1] || !block.blockFormat().hasProperty(P::BxBeforeText))
        return;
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
    if (!pictureSeen || textBefore == textAfter)
        return;
    BxParagraph *paragraph = paragraphTiedBy(section, anchor);
    if (!paragraph || !paragraph->plainText().trimmed().isEmpty())
        return;
    const auto *words = static_cast<const BxParagraph *>(produced[size_t(typed)].get());
    paragraph->runs.append(words->runs);
    produced[size_t(picture)]->extras.ref().beforeText = textAfter;
    produced.erase(produced.begin() + typed);
}

} // namespace brixo::Doc
