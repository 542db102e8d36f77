#include "text/bxextendeddocument.h"

#include "doc/bximage.h"
#include "text/bxtextlayouter.h"

#include <algorithm>
#include <numeric>

namespace brixo::Doc {

BxExtendedDocument::BxExtendedDocument(QObject *parent)
    : QTextDocument(parent)
{
    setDocumentLayout(new BxTextLayouter(this));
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
