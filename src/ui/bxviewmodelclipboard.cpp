// Clipboard operations: cut, copy, the paste variants and the internal
// clipboard shared by every tab.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxclipboard.h"
#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxinserttextcommand.h"
#include "formats/html/bxhtmlparser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace brixo::Ui {

using namespace Doc;

namespace {

// The clipboard kept by the program itself, one for every tab. Nothing in
// the program fills it; it answers for QML's queries.
struct InternalClipboard
{
    QString text;
    bool hasControl = false;
};

InternalClipboard &internalClipboard()
{
    // Built on the first call and shared by the whole process. Callers get a reference, so
    // clearClipboard resets this one object by assigning through it.
    static InternalClipboard clipboard;
    return clipboard;
}

QClipboard *systemClipboard()
{
    // QGuiApplication::clipboard needs a GUI application. Under a plain QCoreApplication, or with
    // no application object, the cast gives null and so does this function, which its callers have
    // to test for.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                         : nullptr;
}

} // namespace

static bool hasSelection(const BxEditorViewModelPrivate *d)
{
    // With a canvas attached its selection is the one that counts, and the model's cursor is not
    // asked.
    if (d->hasCanvas())
        return d->callCanvas("selectionLength", 0) > 0;
    return d->cursor && d->cursor->hasSelection();
}

bool BxEditorViewModel::canCopy() const
{
    return !d->distributionMode && hasSelection(d.get());
}

bool BxEditorViewModel::canCut() const
{
    if (d->distributionMode || d->readOnly)
        return false;
    // The canvas is asked about the lock only in form mode; without a canvas this test does not
    // hold cutting back.
    if (d->formModeEnabled && d->hasCanvas() && d->callCanvas("canvasFormModeLockedHere", false))
        return false;
    return hasSelection(d.get());
}

void BxEditorViewModel::cut()
{
    if (d->readOnly)
        return;
    // The canvas gets the request instead of the model, and returning here keeps the same cut from
    // being done a second time through d->cursor. The copy and paste methods branch the same way.
    if (d->hasCanvas()) {
        Q_EMIT canvasEditRequested(QStringLiteral("cut"), QVariant());
        return;
    }
    d->clipboard->cut(d->cursor, d->document.get(), d->commandStack);
    d->textSequence();
}

void BxEditorViewModel::copy()
{
    if (d->distributionMode)
        return;
    if (d->hasCanvas()) {
        Q_EMIT canvasEditRequested(QStringLiteral("copy"), QVariant());
        return;
    }
    d->clipboard->copy(d->cursor, d->document.get());
}

void BxEditorViewModel::paste()
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        Q_EMIT canvasEditRequested(QStringLiteral("paste"), QVariant());
        return;
    }
    d->clipboard->paste(d->cursor, d->document.get(), d->commandStack);
    d->textSequence();
}

void BxEditorViewModel::pasteAsPlainText()
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        Q_EMIT canvasEditRequested(QStringLiteral("pastePlain"), QVariant());
        return;
    }
    const QClipboard *clipboard = systemClipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    // A missing clipboard gives an empty text as well, so one test covers both and no empty insert
    // is pushed.
    if (text.isEmpty() || !d->document || !d->cursor || !d->commandStack)
        return;
    d->commandStack->push(
        std::make_unique<BxInsertTextCommand>(d->cursor->position(), text, d->document.get()));
    d->textSequence();
}

// Paste special as HTML: the blocks the HTML reader makes of the clipboard
// go in after the caret's block. With a canvas they go in through the
// canvas, so that its next write-back keeps them.
static void pasteHtml(BxEditorViewModelPrivate *d, const QString &html)
{
    BxEditorViewModel *q = d->q;
    if (html.isEmpty())
        return;
    Html::BxHtmlParser parser;
    std::optional<BxDocument> parsed = parser.parse(html);
    // HTML that the parser gives no document for falls back to the plain text of the clipboard.
    if (!parsed) {
        q->pasteAsPlainText();
        return;
    }
    const BxSection *source = parsed->section(0);
    if (!source || source->blockCount() == 0)
        return;
    if (d->hasCanvas()) {
        if (d->callCanvas("canvasInsertBlocksAfterCaret", false,
                          parsed->toJsonBytes(QJsonDocument::Compact), QVariantList())) {
            d->canvasEditSequence();
        }
        return;
    }
    d->beginStructural();
    const BxPosition caret = d->cursor->position();
    BxSection *section = d->document->section(caret.section);
    if (!section)
        return;
    ModelEditScope edit(d, caret.section);
    // With the caret in block 4 the first block goes to 5 and the next to 6; null entries use up
    // no index. Each block is cloned because the parsed document keeps its own and is gone when
    // this function returns.
    int at = caret.block + 1;
    for (const auto &block : source->blocks) {
        if (block)
            section->insertBlock(at++, block->clone());
    }
    edit.commit(BxEditorViewModel::tr("Paste"));
    d->endStructural();
    d->recountWords();
}

void BxEditorViewModel::pasteSpecial(int format)
{
    // pasteHtml uses d->cursor and d->document without testing them, so this test has to come
    // before it.
    if (d->readOnly || !d->document || !d->cursor || !d->commandStack)
        return;
    // Format 0 is plain text, 1 the ordinary paste and 2 HTML; other values do nothing.
    switch (format) {
    case 0:
        pasteAsPlainText();
        return;
    case 1:
        paste();
        return;
    case 2:
        break;
    default:
        return;
    }
    const QClipboard *clipboard = systemClipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime)
        return;
    // Without HTML, format 2 falls back to plain text, and with neither it does nothing.
    if (!mime->hasHtml()) {
        if (mime->hasText())
            pasteAsPlainText();
        return;
    }
    pasteHtml(d.get(), mime->html());
}

void BxEditorViewModel::clearClipboard()
{
    // Resets the text and the flag together; the system clipboard is left alone.
    internalClipboard() = InternalClipboard();
}

bool BxEditorViewModel::hasInternalClipboard()
{
    return !internalClipboard().text.isEmpty() || internalClipboard().hasControl;
}

QString BxEditorViewModel::getClipboardText()
{
    return internalClipboard().text;
}

bool BxEditorViewModel::clipboardHasControl()
{
    return internalClipboard().hasControl;
}

QString BxEditorViewModel::exportSelectionHtml()
{
    const QString &text = internalClipboard().text;
    if (text.isEmpty())
        return QString();
    // Escaping keeps a less-than sign or ampersand in the text from being read as markup inside
    // the span.
    return QStringLiteral("<span>") + text.toHtmlEscaped() + QStringLiteral("</span>");
}

} // namespace brixo::Ui
