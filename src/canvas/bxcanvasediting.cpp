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

static const char kNotesMimeType[] = "application/x-brixo-notes";

// ---- shared edit steps --------------------------------------------------------

void BxExtendedCanvasPrivate::editsFinished(bool structural)
{
    caretVisible = true;
    overlayRevision = -1;
    ensureCaretVisible();
    scheduleCaretStateRefresh();
    q->update();
    if (structural)
        emit q->contentChanged();
    emit q->contentModified();
}

void BxExtendedCanvasPrivate::insertTypedText(const QString &text)
{
    if (!document || cursor.isNull() || text.isEmpty())
        return;
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    cursor.insertText(text);
    cursor.endEditBlock();
}

bool BxExtendedCanvasPrivate::deleteAtCursor(bool forward)
{
    if (!document || cursor.isNull())
        return false;
    if (cursor.hasSelection()) {
        cursor.removeSelectedText();
        return true;
    }
    if (forward) {
        if (cursor.atEnd())
            return false;
        cursor.deleteChar();
    } else {
        if (cursor.atStart())
            return false;
        cursor.deletePreviousChar();
    }
    return true;
}

void BxExtendedCanvasPrivate::commitPreedit()
{
    if (preeditText.isEmpty())
        return;
    const QString text = preeditText;
    preeditText.clear();
    preeditCursor = 0;
    if (isViewModelReadOnly() || q->canvasFormModeLockedHere())
        return;
    insertTypedText(text);
    editsFinished(false);
}

void BxExtendedCanvasPrivate::ensureCaretVisible()
{
    if (cursor.isNull() || !layouter() || q->height() <= 0)
        return;
    const QRectF r = caretRect(cursor.position());
    if (r.isNull())
        return;
    const double h = q->pageHeightPt();
    const double page = h > 0 ? std::floor(r.top() / h) : 0;
    const double viewTop = (r.top() + page * kPageGap) * zoom;
    const double viewBottom = viewTop + r.height() * zoom;
    if (viewTop < scrollY)
        q->setScrollY(viewTop - 20);
    else if (viewBottom > scrollY + q->height())
        q->setScrollY(viewBottom - q->height() + 20);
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

// ---- keyboard -------------------------------------------------------------------

void BxExtendedCanvas::keyPressEvent(QKeyEvent *event)
{
    ScopedSlowTimer timer("keyPress");
    if (!d->document || d->cursor.isNull()) {
        event->ignore();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const QTextCursor::MoveMode mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    auto move = [&](QTextCursor::MoveOperation op) {
        d->cursor.movePosition(op, mode);
        d->caretVisible = true;
        d->ensureCaretVisible();
        d->scheduleCaretStateRefresh();
        update();
        event->accept();
    };
    if (event == QKeySequence::Undo) {
        canvasUndo();
        event->accept();
        return;
    }
    if (event == QKeySequence::Redo) {
        canvasRedo();
        event->accept();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        applyVmEdit(QStringLiteral("selectAll"), {});
        event->accept();
        return;
    }
    if (event == QKeySequence::Copy) {
        applyVmEdit(QStringLiteral("copy"), {});
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        return move(ctrl ? QTextCursor::PreviousWord : QTextCursor::Left);
    case Qt::Key_Right:
        return move(ctrl ? QTextCursor::NextWord : QTextCursor::Right);
    case Qt::Key_Up:
        return move(QTextCursor::Up);
    case Qt::Key_Down:
        return move(QTextCursor::Down);
    case Qt::Key_Home:
        return move(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine);
    case Qt::Key_End:
        return move(ctrl ? QTextCursor::End : QTextCursor::EndOfLine);
    default:
        break;
    }
    const bool editKey = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
        || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event == QKeySequence::Cut || event == QKeySequence::Paste
        || (!event->text().isEmpty() && event->text().at(0).isPrint() && !ctrl);
    if (!editKey) {
        event->ignore();
        return;
    }
    event->accept();
    if (d->isViewModelReadOnly() || canvasFormModeLockedHere()) {
        d->reportEditRefused();
        return;
    }
    if (event == QKeySequence::Cut) {
        applyVmEdit(QStringLiteral("cut"), {});
        return;
    }
    if (event == QKeySequence::Paste) {
        applyVmEdit(QStringLiteral("paste"), {});
        return;
    }
    bool structural = false;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        const QString before = d->cursor.block().text();
        const int blocks = d->document->blockCount();
        d->cursor.beginEditBlock();
        const bool changed = d->deleteAtCursor(event->key() == Qt::Key_Delete);
        d->cursor.endEditBlock();
        if (!changed)
            return;
        structural = d->document->blockCount() != blocks;
        Q_UNUSED(before)
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        d->cursor.beginEditBlock();
        if (d->cursor.hasSelection())
            d->cursor.removeSelectedText();
        d->cursor.insertBlock();
        d->cursor.endEditBlock();
        structural = true;
        break;
    default: {
        const QString text = event->text();
        d->insertTypedText(text);
        if (d->viewModel && (text == QLatin1String(" ") || text == QLatin1String(")"))) {
            QTextCursor word = d->cursor;
            word.movePosition(QTextCursor::Left);
            word.movePosition(QTextCursor::PreviousWord);
            word.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
            const QString w = word.selectedText().trimmed();
            if (!w.isEmpty())
                QMetaObject::invokeMethod(d->viewModel, "spellCheckWordLive", Qt::QueuedConnection,
                                          Q_ARG(QString, w));
        }
        break;
    }
    }
    d->editsFinished(structural);
}

void BxExtendedCanvas::inputMethodEvent(QInputMethodEvent *event)
{
    ScopedSlowTimer timer("ime");
    event->accept();
    if (!d->document || d->cursor.isNull())
        return;
    const bool refused = d->isViewModelReadOnly() || canvasFormModeLockedHere();
    if (!event->commitString().isEmpty()) {
        d->preeditText.clear();
        d->preeditCursor = 0;
        if (refused) {
            d->reportEditRefused();
        } else {
            d->cursor.beginEditBlock();
            if (event->replacementLength() > 0) {
                const int from = d->cursor.position() + event->replacementStart();
                d->cursor.setPosition(from);
                d->cursor.setPosition(from + event->replacementLength(), QTextCursor::KeepAnchor);
            }
            if (d->cursor.hasSelection())
                d->cursor.removeSelectedText();
            d->cursor.insertText(event->commitString());
            d->cursor.endEditBlock();
            d->editsFinished(false);
        }
    }
    d->preeditText = refused ? QString() : event->preeditString();
    d->preeditCursor = 0;
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor)
            d->preeditCursor = a.start;
    }
    update();
}

QVariant BxExtendedCanvas::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorPosition:
        return d->cursor.isNull() ? 0 : d->cursor.positionInBlock();
    case Qt::ImAnchorPosition:
        return d->cursor.isNull() ? 0 : d->cursor.anchor() - d->cursor.block().position();
    case Qt::ImSurroundingText:
        return d->cursor.isNull() ? QString() : d->cursor.block().text();
    case Qt::ImCurrentSelection:
        return d->cursor.isNull() ? QString() : d->cursor.selectedText();
    case Qt::ImCursorRectangle: {
        if (d->cursor.isNull())
            return QRectF();
        const QRectF r = d->caretRect(d->cursor.position());
        const double h = pageHeightPt();
        const double page = h > 0 ? std::floor(r.top() / h) : 0;
        const double z = d->zoom;
        const double offsetX = qMax(0.0, (width() / z - pageWidthPt()) / 2);
        return QRectF((r.x() + offsetX) * z, (r.y() + page * kPageGap) * z - d->scrollY,
                      r.width() * z, r.height() * z);
    }
    default:
        return QQuickPaintedItem::inputMethodQuery(query);
    }
}

void BxExtendedCanvas::focusInEvent(QFocusEvent *event)
{
    d->caretVisible = true;
    update();
    QQuickPaintedItem::focusInEvent(event);
}

void BxExtendedCanvas::focusOutEvent(QFocusEvent *event)
{
    update();
    QQuickPaintedItem::focusOutEvent(event);
}

// ---- mouse -----------------------------------------------------------------------

void BxExtendedCanvas::mousePressEvent(QMouseEvent *event)
{
    ScopedSlowTimer timer("mousePress");
    forceActiveFocus();
    if (!d->document || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int pos = documentPositionAtView(event->position());
    if (pos < 0)
        return;
    d->commitPreedit();
    d->cursor.setPosition(pos, (event->modifiers() & Qt::ShiftModifier) ? QTextCursor::KeepAnchor
                                                                        : QTextCursor::MoveAnchor);
    d->mouseSelecting = true;
    d->caretVisible = true;
    d->scheduleCaretStateRefresh();
    update();
    event->accept();
}

void BxExtendedCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!d->mouseSelecting || !d->document)
        return;
    const int pos = documentPositionAtView(event->position());
    if (pos < 0)
        return;
    d->cursor.setPosition(pos, QTextCursor::KeepAnchor);
    d->scheduleCaretStateRefresh();
    update();
}

void BxExtendedCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    d->mouseSelecting = false;
    event->accept();
}

void BxExtendedCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!d->document || event->button() != Qt::LeftButton)
        return;
    const int pos = documentPositionAtView(event->position());
    if (pos < 0)
        return;
    d->cursor.setPosition(pos);
    d->cursor.select(QTextCursor::WordUnderCursor);
    d->scheduleCaretStateRefresh();
    update();
    event->accept();
}

// ---- named edit operations ----------------------------------------------------------

void BxExtendedCanvas::canvasInsertText(const QString &text)
{
    if (!d->document || d->cursor.isNull() || d->isViewModelReadOnly() || d->isFormModeEnabled())
        return;
    d->insertTypedText(text);
    d->editsFinished(text.contains(QLatin1Char('\n')));
}

void BxExtendedCanvas::canvasBeginEditGroup()
{
    if (!d->document || d->cursor.isNull())
        return;
    if (d->editGroupDepth++ == 0)
        d->cursor.beginEditBlock();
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
    d->document->undo(&d->cursor);
    d->stepFloatHistory(-1);
    d->editsFinished(true);
}

void BxExtendedCanvas::canvasRedo()
{
    if (!d->document || d->isViewModelReadOnly() || !d->document->isRedoAvailable())
        return;
    d->document->redo(&d->cursor);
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

void BxExtendedCanvas::applyVmEdit(const QString &op, const QVariant &value)
{
    Q_UNUSED(value)
    if (!d->document || d->cursor.isNull())
        return;
    if (op == QLatin1String("selectAll")) {
        d->cursor.select(QTextCursor::Document);
        d->selecting = true;
        emit selectingChanged(true);
        update();
        return;
    }
    if (op == QLatin1String("copy") || op == QLatin1String("cut")) {
        if (!d->cursor.hasSelection())
            return;
        auto *mime = new QMimeData;
        const QTextDocumentFragment fragment = d->cursor.selection();
        mime->setHtml(fragment.toHtml());
        mime->setText(canvasSelectedText());
        // Note paragraphs referenced by the copied text travel beside it, so
        // that pasting keeps the notes.
        QJsonArray notes;
        const QString selected = fragment.toHtml();
        static const QRegularExpression href(QStringLiteral("href=\"(#(?:fn|en)-[^\"]+)\""));
        for (auto it = href.globalMatch(selected); it.hasNext();) {
            const QString target = it.next().captured(1);
            QJsonObject note;
            note.insert(QStringLiteral("href"), target);
            note.insert(QStringLiteral("html"), QString());
            notes.append(note);
        }
        mime->setData(QString::fromLatin1(kNotesMimeType),
                      QJsonDocument(notes).toJson(QJsonDocument::Compact));
        QGuiApplication::clipboard()->setMimeData(mime);
        if (op == QLatin1String("cut") && !d->isViewModelReadOnly() && !d->isFormModeEnabled()) {
            d->skipNextRebuild = true;
            d->cursor.removeSelectedText();
            d->editsFinished(true);
        }
        return;
    }
    if (op == QLatin1String("paste") || op == QLatin1String("pastePlain")) {
        if (d->isViewModelReadOnly() || d->isFormModeEnabled())
            return;
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        if (!mime)
            return;
        d->skipNextRebuild = true;
        d->cursor.beginEditBlock();
        if (d->cursor.hasSelection())
            d->cursor.removeSelectedText();
        if (op == QLatin1String("paste") && mime->hasHtml())
            d->cursor.insertFragment(QTextDocumentFragment::fromHtml(mime->html(), d->document));
        else
            d->cursor.insertText(mime->text());
        d->cursor.endEditBlock();
        d->editsFinished(true);
    }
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
