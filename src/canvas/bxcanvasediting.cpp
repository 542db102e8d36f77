/*
 * Finishes edits on the canvas's text document and moves through its history at two levels. Undo
 * and redo step within one QTextDocument, while the earlier and later text stacks swap in whole
 * documents, each with its own float history and selection. Typed insertion, undo and redo end in
 * editsFinished, which refreshes the caret and emits the change signals. Most entry points return
 * quietly when there is no document, and those that alter the text also refuse a read-only view
 * model.
 */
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
    // A structural edit emits contentChanged before contentModified; any other edit emits only
    // contentModified.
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

// Adds the line's position to the block's rectangle and the top margin. An empty rectangle means
// there is no layouter or no block at this position; a block without a valid line gets a fixed
// height of 14.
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
    // A line feed makes the edit structural: "a\nb" emits both signals, "ab" only contentModified.
    d->editsFinished(text.contains(QLatin1Char('\n')));
}

void BxExtendedCanvas::canvasBeginEditGroup()
{
    if (!d->document || d->cursor.isNull())
        return;
    // Only the outermost group opens an edit block, so nested groups undo as one step: two begins
    // take the depth to 2, and only the second end closes the block.
    if (d->editGroupDepth == 0)
        d->openEditBlock();
    ++d->editGroupDepth;
}

void BxExtendedCanvas::canvasEndEditGroup()
{
    // An end without a matching begin is ignored, so the depth never drops below zero here.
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
    // Passing the cursor lets Qt move it to where the change was undone.
    d->document->undo(&d->cursor);
    d->replayingHistory = false;
    // The float history moves one step with the document's, back here and forward in canvasRedo,
    // so both stay aligned.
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

// ---- texts kept across model edits --------------------------------------------------

BxExtendedCanvasPrivate::KeptText BxExtendedCanvasPrivate::takeCurrentText()
{
    KeptText kept;
    kept.document = document;
    // Entries after the current index are dropped: at index 2 of five, entries 0 to 2 remain;
    // index -1 leaves none.
    kept.floatHistory = floatHistory.mid(0, floatHistoryIndex + 1);
    kept.floatHistoryIndex = floatHistoryIndex;
    kept.anchor = cursor.isNull() ? 0 : cursor.anchor();
    kept.position = cursor.isNull() ? 0 : cursor.position();
    // The kept record now holds the document, which dropTexts later deletes.
    document = nullptr;
    cursor = QTextCursor();
    return kept;
}

void BxExtendedCanvasPrivate::adoptText(const KeptText &kept)
{
    document = kept.document;
    floatHistory = kept.floatHistory;
    floatHistoryIndex = kept.floatHistoryIndex;
    floatSnapshotPending = false;
    // The view model has put the model back as it was when this text was
    // replaced; the next write-back still takes the text as shown, so that
    // the model can never lag behind what the user sees.
    canvasEdited = true;
    showTextDocument(kept.anchor, kept.position);
}

void BxExtendedCanvasPrivate::dropTexts(QList<KeptText> &texts)
{
    for (const KeptText &kept : std::as_const(texts))
        delete kept.document;
    texts.clear();
}

bool BxExtendedCanvasPrivate::stepText(QList<KeptText> &from, QList<KeptText> &into)
{
    // A story's undo history is its own.
    if (storyEdit.story)
        return false;
    if (!document || from.isEmpty() || isViewModelReadOnly())
        return false;
    commitPreedit();
    leaveTextDocument();
    // The current text must be stored before adoptText overwrites the document pointer. Swapping
    // the two lists reverses the direction, so a step can be retraced.
    into.append(takeCurrentText());
    adoptText(from.takeLast());
    return true;
}

bool BxExtendedCanvas::canvasStepToEarlierText()
{
    return d->stepText(d->earlierTexts, d->laterTexts);
}

bool BxExtendedCanvas::canvasStepToLaterText()
{
    return d->stepText(d->laterTexts, d->earlierTexts);
}

bool BxExtendedCanvas::canvasHasEarlierText() const
{
    return d->document && !d->earlierTexts.isEmpty();
}

bool BxExtendedCanvas::canvasHasLaterText() const
{
    return d->document && !d->laterTexts.isEmpty();
}

// ---- tracked changes -------------------------------------------------------------------

int BxExtendedCanvas::charChangeTypeAt(int position) const
{
    // characterCount includes the final paragraph separator, so "abc" counts 4 and accepts
    // positions 0 to 2.
    if (!d->document || position < 0 || position >= d->document->characterCount() - 1)
        return 0;
    QTextCursor c(d->document);
    c.setPosition(position);
    // charFormat describes the character before the cursor, so the cursor must end one past the
    // requested position. A format without the property yields 0.
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    return c.charFormat().intProperty(BxProperty::HwpxTrackChangeType);
}

} // namespace brixo::Pennix
