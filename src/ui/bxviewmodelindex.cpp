// The back-of-book index: marked terms and the generated index.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcursor.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

#include <algorithm>

namespace brixo::Ui {

using namespace brixo::Doc;

void BxEditorViewModel::markIndexEntry(const QString &term)
{
    if (term.isEmpty())
        return;
    d->indexTerms.insert(term);
    Q_EMIT indexEntriesChanged();
}

// Case folded, by UTF-16 code unit rather than by locale: Latin before
// Hangul, Hangul in code-point order.
QStringList BxEditorViewModel::indexEntries()
{
    QStringList terms(d->indexTerms.cbegin(), d->indexTerms.cend());
    std::sort(terms.begin(), terms.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return terms;
}

// Through the canvas the result is the canvas's: a refused insertion (form
// mode, no text document) marks nothing.
bool BxEditorViewModel::insertIndex()
{
    if (d->readOnly || d->indexTerms.isEmpty())
        return false;
    const QStringList terms = indexEntries();
    if (d->hasCanvas()) {
        if (!CanvasCall::invokeEdit(d->canvas.data(), "canvasInsertIndex", terms))
            return false;
        d->canvasEditSequence();
        return true;
    }
    if (!d->document || !d->cursor)
        return false;
    const BxPosition at = d->cursor->position();
    BxSection *section = d->document->section(at.section);
    if (!section)
        return false;

    QList<int> counts(terms.size(), 0);
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        for (const auto &block : d->document->section(s)->blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            const QString text = static_cast<const BxParagraph *>(block.get())->plainText();
            for (int t = 0; t < terms.size(); ++t)
                counts[t] += text.contains(terms.at(t), Qt::CaseInsensitive) ? 1 : 0;
        }
    }

    QStringList lines;
    for (int t = 0; t < terms.size(); ++t)
        lines << (counts.at(t) == 0 ? terms.at(t) : QStringLiteral("%1 ... %2").arg(terms.at(t), QString::number(counts.at(t))));
    insertTitledList(section, at.block + 1, QStringLiteral("Index"), lines);
    d->textSequence();
    return true;
}

} // namespace brixo::Ui
