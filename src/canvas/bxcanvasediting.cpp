#include "canvas/bxextendedcanvas_p.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace brixo::Pennix {

using Doc::BxProperty;


// ---- shared edit steps --------------------------------------------------------

void BxExtendedCanvasPrivate::editsFinished(bool structural)
{
    clearSpacerMarksOfEditedBlocks();
    caretVisible = true;
    overlayRevision = -1;
    ensureCaretVisible();
    scheduleCaretStateRefresh();
    q->update();
    if (structural)
        emit q->contentChanged();
    emit q->contentModified();
}

QRectF BxExtendedCanvasPrivate::caretRect(int position) const
{
    Doc::BxTextLayouter *l = layouter();
    if (!l)
        return {};
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return {};
    const QRectF r = l->blockBoundingRect(block);
    const int offset = position - block.position();
    if (QTextLayout *layout = block.layout()) {
        const QTextLine line = layout->lineForTextPosition(offset);
        if (line.isValid())
            return QRectF(r.x() + line.cursorToX(offset), r.y() + l->topMargin() + line.y(), 1.5,
                          line.height());
        return QRectF(r.x(), r.y() + l->topMargin(), 1.5, 14);
    }
    return QRectF(r.x() + 2, r.y() + l->topMargin(), 1.5, r.height());
}

// ---- named edit operations ----------------------------------------------------------

void BxExtendedCanvas::canvasInsertText(const QString &text)
{
    // In form mode text still goes into a form field, as typing does.
    if (!d->document || d->cursor.isNull() || text.isEmpty() || d->isViewModelReadOnly()
        || canvasFormModeLockedHere())
        return;
    d->insertTypedText(text);
    d->editsFinished(text.contains(QLatin1Char('\n')));
}

void BxExtendedCanvas::canvasBeginEditGroup()
{
    if (!d->document || d->cursor.isNull())
        return;
    if (d->editGroupDepth == 0)
        d->openEditBlock();
    ++d->editGroupDepth;
}

void BxExtendedCanvas::canvasEndEditGroup()
{
    if (d->editGroupDepth <= 0 || d->cursor.isNull())
        return;
    if (--d->editGroupDepth == 0)
        d->cursor.endEditBlock();
}

void BxExtendedCanvas::canvasUndo()
{
    if (!d->document || d->isViewModelReadOnly() || !d->document->isUndoAvailable())
        return;
    d->commitPreedit();
    d->clearSpacerMarksOfEditedBlocks();
    d->replayingHistory = true;
    d->document->undo(&d->cursor);
    d->replayingHistory = false;
    d->stepFloatHistory(-1);
    d->editsFinished(true);
}

void BxExtendedCanvas::canvasRedo()
{
    if (!d->document || d->isViewModelReadOnly() || !d->document->isRedoAvailable())
        return;
    d->clearSpacerMarksOfEditedBlocks();
    d->replayingHistory = true;
    d->document->redo(&d->cursor);
    d->replayingHistory = false;
    d->stepFloatHistory(1);
    d->editsFinished(true);
}

bool BxExtendedCanvas::canvasCanUndo() const
{
    return d->document && d->document->isUndoAvailable();
}

bool BxExtendedCanvas::canvasCanRedo() const
{
    return d->document && d->document->isRedoAvailable();
}

// ---- tracked changes -------------------------------------------------------------------

int BxExtendedCanvas::charChangeTypeAt(int position) const
{
    if (!d->document || position < 0 || position >= d->document->characterCount() - 1)
        return 0;
    QTextCursor c(d->document);
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    return c.charFormat().intProperty(BxProperty::HwpxTrackChangeType);
}

} // namespace brixo::Pennix
