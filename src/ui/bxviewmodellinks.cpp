// Hyperlinks: inserting one and reading the link at the caret.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"

namespace brixo::Ui {

using namespace Doc;

namespace {

const QColor kLinkColor(51, 109, 240);

} // namespace

QString BxEditorViewModel::linkAtCursor()
{
    return d->callCanvas("canvasLinkAtCursor", QString());
}

void BxEditorViewModel::insertLink(const QString &displayText, const QString &url)
{
    // A locked document takes no link, also not through the model behind a
    // canvas that refused it.
    if (d->formatLocked() || !d->document || url.isEmpty())
        return;
    const QString text = displayText.isEmpty() ? url : displayText;
    if (d->hasCanvas()) {
        if (d->callCanvas("canvasInsertLink", false, text, url))
            d->canvasEditSequence();
        return;
    }
    d->beginStructural();
    const BxPosition caret = d->cursor->position();
    BxSection *section = d->document->section(caret.section);
    BxBlock *block = section ? section->blockAt(caret.block) : nullptr;
    if (!block || block->type() != BxBlockType::Paragraph)
        return;
    auto *paragraph = static_cast<BxParagraph *>(block);
    ModelEditScope edit(d, caret.section);
    BxRun run;
    run.text = text;
    run.charFormat = d->cursor->charFormat();
    run.charFormat->color = kLinkColor;
    run.charFormat->underline = UnderlineSingle;
    run.linkUrl = url;
    const int at = caret.run >= 0 && caret.run < paragraph->runs.size() ? caret.run + 1
                                                                        : int(paragraph->runs.size());
    paragraph->runs.insert(at, run);
    edit.commit(tr("Insert Link"));
    d->endStructural();
    d->recountWords();
}

} // namespace brixo::Ui
