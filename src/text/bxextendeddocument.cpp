#include "text/bxextendeddocument.h"

#include "doc/bximage.h"
#include "text/bxtextlayouter.h"

#include <QTextBlock>

#include <algorithm>
#include <numeric>

namespace brixo::Doc {

BxExtendedDocument::BxExtendedDocument(QObject *parent)
    : QTextDocument(parent)
{
    setDocumentLayout(new BxTextLayouter(this));
}

void BxExtendedDocument::followAnchors()
{
    if (m_anchoredBlockCount < 0)
        connect(this, &QTextDocument::contentsChange, this, [this](int position, int, int) { moveAnchors(position); });
    m_anchoredBlockCount = blockCount();
}

void BxExtendedDocument::moveAnchors(int position)
{
    const int count = blockCount();
    const int added = count - m_anchoredBlockCount;
    m_anchoredBlockCount = count;
    if (added == 0 || floats.isEmpty())
        return;
    // Paragraphs were added or removed where the change began: a float
    // anchored after that paragraph moves with its own, one anchored in a
    // removed paragraph comes to the paragraph the change left.
    const int changed = qMax(0, findBlock(position).blockNumber());
    // A picture whose own paragraph has no line and follows the one it is
    // anchored to stays after every piece that paragraph was split into:
    // a paragraph made at its end stands before the picture's, as the file
    // holds them. An empty line standing for the picture's paragraph is
    // that paragraph itself.
    const bool splitBeforeOwnParagraph =
        added > 0 && !findBlockByNumber(changed).blockFormat().boolProperty(BxFloatParagraph);
    for (BxFloatingObject &f : floats) {
        if (f.anchorBlock > changed)
            f.anchorBlock = qMax(changed, f.anchorBlock + added);
        else if (f.anchorBlock == changed && f.hasAnchorParaFormat && !f.beforeAnchorBlock && splitBeforeOwnParagraph)
            f.anchorBlock += added;
    }
}

BxExtendedDocument::~BxExtendedDocument() = default;

QList<int> BxExtendedDocument::floatIndicesByZOrder() const
{
    QList<int> order(floats.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return floats.at(a).zOrder < floats.at(b).zOrder;
    });
    return order;
}

} // namespace brixo::Doc
