// Hyperlinks: inserting one and reading the link at the caret.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcursor.h"
#include "doc/bxdeletetextcommand.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"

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
    const BxPosition start = d->cursor->selectionStart();
    const BxPosition end = d->cursor->selectionEnd();
    BxParagraph *paragraph = TextEdit::paragraphAt(d->document.get(), start.section, start.block);
    if (!paragraph)
        return;
    ModelEditScope edit(d, start.section);
    const auto makeLink = [&url](BxRun &run) {
        run.charFormat->color = kLinkColor;
        run.charFormat->underline = UnderlineSingle;
        run.extras.ref().linkUrl = url;
        if (url.startsWith(QLatin1Char('#')))
            run.extras.ref().linkBookmarkName = url.mid(1);
    };
    const int from = TextEdit::textOffset(*paragraph, start);
    const bool sameParagraph = end.section == start.section && end.block == start.block;
    int linkEnd = from + int(text.size());
    if (d->cursor->hasSelection() && displayText.isEmpty() && sameParagraph) {
        // The selected words become the link.
        const int to = TextEdit::textOffset(*paragraph, end);
        const int first = TextEdit::splitRunAt(*paragraph, from);
        const int last = TextEdit::splitRunAt(*paragraph, to);
        for (int i = first; i < last; ++i)
            makeLink(paragraph->runs[i]);
        linkEnd = to;
    } else {
        // The link text takes the place of the selection, at its start.
        if (d->cursor->hasSelection()) {
            // Part of this one undo step, not a command of its own.
            if (auto removal = BxDeleteTextCommand::forSelection(d->document.get(), start, end,
                                                                 d->cursor->selectedText()))
                removal->execute();
        }
        BxRun run;
        run.text = text;
        run.charFormat = d->cursor->charFormat();
        makeLink(run);
        paragraph->runs.insert(TextEdit::splitRunAt(*paragraph, from), run);
    }
    d->cursor->setPosition(TextEdit::positionAt(*paragraph, start.section, start.block, linkEnd));
    edit.commit(tr("Insert Link"));
    d->endStructural();
    d->recountWords();
}

} // namespace brixo::Ui
