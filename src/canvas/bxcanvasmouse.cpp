// The pointer side of the canvas: presses, double and triple clicks, drags
// and releases, decided by what lies under the pointer (resolveHit); moving
// selected text inside the document; selecting and resizing pictures and
// shapes; column and row drags of tables; the format painter; and the anchor
// of the floating selection toolbar.

#include "canvas/bxextendedcanvas_p.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <cmath>

namespace brixo::Pennix {

using Doc::BxProperty;

// Objects and rows are never dragged smaller than this, in points.
constexpr double kMinDragSizePt = 8.0;
// A float or a shape starts moving after this much pointer travel, in points.
constexpr double kMoveThresholdPt = 3.0;
// Selected text starts moving, and a third click counts, within this many
// screen pixels.
constexpr double kTextDragThresholdPx = 6.0;
// A float resize smaller than this is no resize.
constexpr double kFloatResizeEpsilonPt = 0.5;

// The corner signs of a handle: 0 top left, 1 top right, 2 bottom right,
// 3 bottom left.
static QPointF cornerSigns(int corner)
{
    // A handle grows its object when dragged away from the centre, so each sign says which way is
    // outward. For corner 0, a drag of (-10, -4) times (-1, -1) adds 10 to the width and 4 to the
    // height. Corner 3 and any number outside 0 to 2 take the default.
    switch (corner) {
    case 0: return {-1, -1};
    case 1: return {1, -1};
    case 2: return {1, 1};
    default: return {-1, 1};
    }
}


// Closes the drag's edit block at most once. The flag is cleared before endEditBlock runs, so
// slots called by the closing block find no open drag edit, and a second call does nothing.
static void endDragEditOf(BxExtendedCanvasPrivate *d)
{
    if (!d->editBlockOpen)
        return;
    d->editBlockOpen = false;
    if (!d->cursor.isNull())
        d->cursor.endEditBlock();
}

// Abandons whatever press or drag is under way without applying it: a held float resize or move is
// forgotten, while table, picture and shape sizes already stored in the document stay. Which
// object is selected is left alone, and no signal is emitted from here.
void BxExtendedCanvasPrivate::dropInteractionState()
{
    // The blocks close on the document they were opened on, so that what
    // they hold is announced before the write-back reads the document.
    if (!cursor.isNull() && document) {
        if (editBlockOpen)
            cursor.endEditBlock();
        // One endEditBlock answers for the group whatever its depth; the count itself is set to
        // zero below.
        if (editGroupDepth > 0)
            cursor.endEditBlock();
    }
    editBlockOpen = false;
    editGroupDepth = 0;
    dragEditModified = false;
    columnDragTable = nullptr;
    columnDragDivider = -1;
    columnDragStartWidths.clear();
    rowDragTable = nullptr;
    rowDragRow = -1;
    rowDragStartHeights.clear();
    imageResizeHandle = -1;
    shapeResizeHandle = -1;
    floatResizeHandle = -1;
    floatResizeDelta = QPointF(0, 0);
    floatDragPressed = false;
    floatDragMoved = false;
    floatDragDelta = QPointF(0, 0);
    shapeDragPressed = false;
    shapeDragMoved = false;
    textDragPressed = false;
    textDragActive = false;
    textDropPosition = -1;
    tripleClickArmed = false;
}

// ---- press ---------------------------------------------------------------------------

void BxExtendedCanvas::mousePressEvent(QMouseEvent *event)
{
    ScopedSlowTimer timer("mousePress");
    d->scheduleCaretStateRefresh();
    d->clearHoveredLink();
    d->clearSelectionToolbarAnchor();
    if (d->gridColumns > 1) {
        // The page grid is for viewing only.
        event->accept();
        return;
    }
    forceActiveFocus();
    d->restartCaretBlink();
    if (!event || !d->document) {
        QQuickPaintedItem::mousePressEvent(event);
        return;
    }
    // Text still being composed is committed before the hit test, because it can shift the
    // document positions that the test returns.
    d->commitPreedit();
    Doc::BxTextLayouter *l = d->layouter();
    if (!l || d->cursor.isNull())
        return;
    // The second press of a double-click keeps the caret the first found.
    const QPointF pressed = event->position() - d->lastPressPoint;
    // The caret is saved before this press moves it, unless the press closely follows another.
    // Presses at (100, 100) and (102, 103) are 2 + 3 = 5 pixels apart, under the limit of 6, so
    // within the double-click interval the older caret is kept. A caret saved on another document
    // is replaced in any case.
    if (!d->lastPressTimer.isValid()
        || d->lastPressTimer.elapsed() >= QGuiApplication::styleHints()->mouseDoubleClickInterval()
        || std::abs(pressed.x()) + std::abs(pressed.y()) >= kTextDragThresholdPx
        || d->caretBeforeClick.document() != d->document)
        d->caretBeforeClick = d->cursor;
    d->lastPressTimer.restart();
    d->lastPressPoint = event->position();
    const QPointF p = event->position();
    const QPointF dp = d->itemToDocumentPoint(p);
    const int position = l->hitTest(dp, Qt::FuzzyHit);
    const Qt::MouseButton button = event->button();
    // The keypad flag does not count as a modifier. A press with Shift, Ctrl or Alt is not plain:
    // it skips the object handling below and goes on to place the caret or extend the selection.
    const bool plainLeft = button == Qt::LeftButton && !(event->modifiers() & ~Qt::KeypadModifier);
    // A press leaves the text box being typed into; one on a box's words
    // enters that box again below.
    d->leaveBoxText();

    if (button == Qt::RightButton) {
        // Only place the caret; the editor view opens its context menu.
        if (position >= 0 && !d->cursor.hasSelection()) {
            // The caret moves only when nothing is selected, so that a right click leaves an
            // existing selection in place for the menu.
            d->cursor.setPosition(position);
            update();
        }
        event->ignore();
        return;
    }
    d->clearCellSelection();
    CanvasHit hit;
    // Only a plain left press asks what object lies under the pointer. For the others the hit
    // carries just the text position and its kind keeps the default.
    if (plainLeft) {
        hit = d->resolveHit(p, Qt::NoModifier);
    } else {
        hit.position = position;
    }
    // When the toggle reports false, the press carries on and places the caret like any other.
    if (hit.kind == HitCheckboxMark && canvasToggleCheckboxAt(hit.index)) {
        event->accept();
        return;
    }
    if (button == Qt::LeftButton) {
        // A drag that did not get its release can leave an edit block open. It is closed here
        // before a new drag opens its own, since editBlockOpen can stand for one block only.
        endDragEditOf(d.get());
        d->columnDragTable = nullptr;
        d->columnDragDivider = -1;
        d->rowDragTable = nullptr;
        d->rowDragRow = -1;
    }
    if (hit.kind == HitColumnDivider) {
        // The table, the divider and the widths at the press are kept for the whole drag. Each
        // move measures from columnDragStartX, not from the move before it, so rounding and
        // clamping do not add up.
        d->columnDragTable = hit.table;
        d->beginDragEdit();
        d->columnDragDivider = hit.index;
        d->columnDragStartX = hit.line;
        d->columnDragStartWidths = d->laidOutColumnWidths(hit.table);
        emit selectingChanged(true);
        event->accept();
        return;
    }
    if (hit.kind == HitRowBorder) {
        // Works like the column drag: the heights at the press are the base from which every move
        // computes the row's new height.
        d->rowDragTable = hit.table;
        d->beginDragEdit();
        d->rowDragRow = hit.index;
        d->rowDragStartY = hit.line;
        d->rowDragStartHeights = d->laidOutRowHeights(hit.table);
        emit selectingChanged(true);
        event->accept();
        return;
    }
    if (plainLeft) {
        switch (hit.kind) {
        case HitImageHandle: {
            d->imageResizeHandle = hit.index;
            d->beginDragEdit();
            // The press point and the picture's size at the press are the base for each move. They
            // are read from selectedImagePosition, so a handle can be held only on a picture that
            // is already selected.
            d->imageResizePressPoint = dp;
            const QRectF r = d->inlineImageRect(d->selectedImagePosition);
            d->imageResizeStartWidth = r.width();
            d->imageResizeStartHeight = r.height();
            d->cursor.setPosition(d->selectedImagePosition);
            emit selectingChanged(true);
            event->accept();
            return;
        }
        case HitShapeHandle: {
            d->shapeResizeHandle = hit.index;
            d->beginDragEdit();
            d->shapeResizePressPoint = dp;
            // A selected shape is either a character in a line or a block of its own, and a
            // character position of 0 or more decides for the first. The same order is used when
            // the resize is applied.
            const QRectF r = d->selectedShapeCharacter >= 0 ? d->shapeCharacterRect(d->selectedShapeCharacter)
                                                            : d->shapeRect(d->selectedShapeBlock);
            d->shapeResizeStartWidth = r.width();
            d->shapeResizeStartHeight = r.height();
            const QTextBlock shape = d->document->findBlockByNumber(d->selectedShapeBlock);
            if (d->selectedShapeCharacter >= 0)
                d->cursor.setPosition(d->selectedShapeCharacter);
            else if (shape.isValid())
                d->cursor.setPosition(shape.position());
            // The caret has just moved to the shape, which may have taken it into or out of a
            // table.
            emit isInTableChanged();
            emit selectingChanged(true);
            event->accept();
            return;
        }
        case HitFloatHandle:
            // No edit block: the float changes once, on release.
            d->floatResizeHandle = hit.index;
            // The rectangle at the press stays fixed during the resize. Moves only update
            // floatResizeDelta, and floatResizePreviewRect combines the two for painting and for
            // the final edit.
            d->floatResizeStartRect = l->floatRect(d->selectedFloat);
            d->floatResizePressPoint = dp;
            d->floatResizeDelta = QPointF(0, 0);
            emit selectingChanged(true);
            event->accept();
            return;
        case HitFloat: {
            // Only one kind of object is selected at a time, so taking the float clears the
            // picture and both shape selections before the signal goes out.
            d->selectedFloat = hit.index;
            d->selectedImagePosition = -1;
            d->selectedShapeBlock = -1;
            d->selectedShapeCharacter = -1;
            emit imageSelectedChanged();
            const int anchor = d->document->floats.at(hit.index).anchorBlock;
            const QTextBlock block = d->document->findBlockByNumber(anchor);
            // The caret goes to the start of the paragraph the float is anchored to. With a
            // negative or unknown anchor block it stays where it was.
            if (anchor >= 0 && block.isValid())
                d->cursor.setPosition(block.position());
            // The press only arms the move. floatDragMoved stays false until the pointer has
            // passed the threshold, so a simple click selects the float without shifting it.
            d->floatDragPressed = true;
            d->floatDragMoved = false;
            d->floatDragGrab = dp;
            d->floatDragStartRect = l->floatRect(hit.index);
            d->floatDragDelta = QPointF(0, 0);
            update();
            emit isInTableChanged();
            emit selectingChanged(true);
            event->accept();
            return;
        }
        default:
            break;
        }
        // A plain press that reaches this point did not land on a float or a handle, so the
        // selected float is given up before pictures, shapes and text are considered.
        if (d->selectedFloat >= 0) {
            d->selectedFloat = -1;
            emit imageSelectedChanged();
            update();
        }
        if (hit.kind == HitInlineImage) {
            // No drag flag is set for a picture in the text. If the pointer moves with the button
            // held, the move handler extends a text selection from the picture's position.
            d->selectedImagePosition = hit.index;
            emit imageSelectedChanged();
            d->selectedShapeBlock = -1;
            d->selectedShapeCharacter = -1;
            d->cursor.setPosition(hit.index);
            update();
            emit isInTableChanged();
            event->accept();
            return;
        }
        // A press on the words of a text box puts the caret among them.
        if ((hit.kind == HitShapeCharacter || hit.kind == HitShape)
            && d->enterBoxText(dp, hit.kind == HitShapeCharacter ? hit.index : -1)) {
            // When enterBoxText reports false, the press falls through and selects the shape
            // itself instead.
            event->accept();
            return;
        }
        if (hit.kind == HitShapeCharacter) {
            // A shape set as a character is selected as a shape; the caret
            // stands right before it, as for a picture set as a character.
            d->selectedShapeCharacter = hit.index;
            d->selectedShapeBlock = -1;
            d->selectedImagePosition = -1;
            emit imageSelectedChanged();
            d->cursor.setPosition(hit.index);
            update();
            emit isInTableChanged();
            event->accept();
            return;
        }
        if (hit.kind == HitShape) {
            d->selectedShapeBlock = hit.index;
            d->selectedShapeCharacter = -1;
            d->selectedImagePosition = -1;
            emit imageSelectedChanged();
            const QTextBlock shape = d->document->findBlockByNumber(hit.index);
            d->cursor.setPosition(shape.position());
            emit isInTableChanged();
            d->shapeDragPressed = true;
            // The shape is moved in the document during the drag, not just on release. The edit
            // block stays open until then, so that those steps are undone together.
            d->beginDragEdit();
            d->shapeDragMoved = false;
            d->shapeDragGrab = dp;
            const QTextBlockFormat f = shape.blockFormat();
            // The moves add the pointer's travel to this offset. Only blocks of kind 7, the value
            // selectShapeAtCursor also tests for, carry one; for others the drag starts from (0,
            // 0).
            d->shapeDragStartOffset = f.intProperty(BxProperty::BxBlockKind) == 7
                ? QPointF(f.doubleProperty(BxProperty::BxShapeX),
                          f.doubleProperty(BxProperty::BxShapeY))
                : QPointF(0, 0);
            update();
            emit selectingChanged(true);
            event->accept();
            return;
        }
        // No object was hit, so any picture or shape selection ends here, with one signal for all
        // three fields.
        if (d->selectedImagePosition >= 0 || d->selectedShapeBlock >= 0 || d->selectedShapeCharacter >= 0) {
            d->selectedImagePosition = -1;
            d->selectedShapeBlock = -1;
            d->selectedShapeCharacter = -1;
            emit imageSelectedChanged();
            update();
        }
        // A third click soon after a double click, close to it, takes the
        // paragraph.
        const QPointF moved = p - d->doubleClickPoint;
        // With a double click at (50, 50), a press at (53, 52) is 3 + 2 = 5 pixels away and counts
        // as the third click. This test must come before the HitSelection branch: the double click
        // has left a word selected, and a press on it could otherwise start a text drag.
        if (d->tripleClickArmed && d->doubleClickTimer.isValid()
            && d->doubleClickTimer.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
            && std::abs(moved.x()) + std::abs(moved.y()) < kTextDragThresholdPx) {
            d->tripleClickArmed = false;
            if (position >= 0) {
                d->cursor.setPosition(position);
                // The selection runs from the start to the end of the paragraph without the
                // paragraph separator after it.
                d->cursor.movePosition(QTextCursor::StartOfBlock);
                d->cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                update();
            }
            event->accept();
            return;
        }
    }
    // Any other left press that gets this far, with or without modifiers, ends the wait for a
    // third click.
    if (button == Qt::LeftButton)
        d->tripleClickArmed = false;
    if (hit.kind == HitSelection) {
        // The selection is kept for now, because the press may begin a text drag. If the pointer
        // does not travel far enough, the release puts the caret at the pointer and so drops the
        // selection.
        d->textDragPressed = true;
        d->textDragActive = false;
        d->textDragPressPoint = p;
        emit selectingChanged(true);
        event->accept();
        return;
    }
    if (position >= 0) {
        const QTextCursor::MoveMode mode =
            (event->modifiers() & Qt::ShiftModifier) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        d->cursor.setPosition(position, mode);
        // The position found by the hit test may need correcting. These steps receive the same
        // mode as the placement above, so that after a Shift press the anchor of the selection
        // stays where it was.
        d->stepOverHiddenText(QTextCursor::NoMove, mode);
        d->stepOutOfPageField(0, mode);
        // Below the text, among the blocks of a paragraph that holds only
        // floating objects: on that paragraph's line, where Ctrl+End puts it.
        d->stepToWordlessParagraphLine(false, mode);
        d->stepIntoLeadingTable();
        // The link is looked up at the caret, so this has to follow the placement and its
        // corrections. If no link is followed, the Ctrl press counts as an ordinary one.
        if ((event->modifiers() & Qt::ControlModifier) && d->followLink(d->linkFormatAtCaret())) {
            event->accept();
            return;
        }
    }
    update();
    // Other buttons place the caret too, but the release handler announces the end of selecting
    // for the left button only, so only that button announces the start.
    if (button == Qt::LeftButton)
        emit selectingChanged(true);
    event->accept();
}

// ---- double click -----------------------------------------------------------------------

void BxExtendedCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    d->scheduleCaretStateRefresh();
    if (d->gridColumns > 1) {
        event->accept();
        return;
    }
    if (!event || !d->document || d->cursor.isNull() || event->button() != Qt::LeftButton) {
        QQuickPaintedItem::mouseDoubleClickEvent(event);
        return;
    }
    // In a text box the caret stays where the press put it.
    if (d->boxText) {
        event->accept();
        return;
    }
    // A double click handled by a band returns before the timer is started, so it cannot lead to a
    // paragraph selection.
    if (d->isEditable() && d->doubleClickOnBand(event->position())) {
        event->accept();
        return;
    }
    if (Doc::BxTextLayouter *l = d->layouter()) {
        const int position = l->hitTest(d->itemToDocumentPoint(event->position()), Qt::FuzzyHit);
        if (position >= 0) {
            d->cursor.setPosition(position);
            d->cursor.select(QTextCursor::WordUnderCursor);
            update();
        }
    }
    // Remembered for the press handler, which compares the next press with this point and time.
    // Arming happens only now, after the press belonging to the double click has already cleared
    // the flag.
    d->doubleClickPoint = event->position();
    d->doubleClickTimer.restart();
    d->tripleClickArmed = true;
    event->accept();
}

// ---- move -----------------------------------------------------------------------------------

void BxExtendedCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (d->gridColumns > 1) {
        event->accept();
        return;
    }
    if (!event || !d->document || d->cursor.isNull() || !(event->buttons() & Qt::LeftButton)) {
        QQuickPaintedItem::mouseMoveEvent(event);
        return;
    }
    event->accept();
    Doc::BxTextLayouter *l = d->layouter();
    const QPointF p = event->position();
    const QPointF dp = d->itemToDocumentPoint(p);
    const bool editable = d->isEditable();

    // The tests from here down form a chain in which the first active drag takes the move and
    // returns. Plain text selection at the end is reached only when no object, table or text drag
    // is under way.
    if (d->columnDragTable) {
        d->applyColumnDividerMove(dp.x() - d->columnDragStartX);
        return;
    }
    if (d->rowDragTable) {
        if (d->rowDragRow >= 0 && editable && d->rowDragRow < d->rowDragStartHeights.size()) {
            // Starts again from the heights at the press on every move. A row of 20 points dragged
            // up by 15 is held at the minimum of 8; when the pointer comes back to 5 above the
            // press, the row is 15 high again.
            QList<double> heights = d->rowDragStartHeights;
            heights[d->rowDragRow] =
                qMax(kMinDragSizePt, dp.y() - d->rowDragStartY + heights[d->rowDragRow]);
            BxExtendedCanvasPrivate::storeTableRowHeights(d->rowDragTable, heights);
            d->dragEditModified = true;
            update();
        }
        return;
    }
    if (d->imageResizeHandle >= 0 && d->selectedImagePosition >= 0) {
        const QPointF delta = dp - d->imageResizePressPoint;
        const QPointF s = cornerSigns(d->imageResizeHandle);
        double w = qMax(kMinDragSizePt, d->imageResizeStartWidth + s.x() * delta.x());
        double h = qMax(kMinDragSizePt, d->imageResizeStartHeight + s.y() * delta.y());
        // The axis with more travel leads and the other follows, with a tie going to the width. A
        // 100 by 50 picture dragged outward by (10, 4) becomes 110 wide and 110 / 2 = 55 high. The
        // minimum wins over the ratio: a width of 8 would give a height of 4, which is raised to
        // 8.
        if (d->imageAspectLocked && d->imageResizeStartHeight > 0) {
            const double ratio = d->imageResizeStartWidth / d->imageResizeStartHeight;
            if (std::abs(delta.x()) < std::abs(delta.y()))
                w = qMax(kMinDragSizePt, ratio * h);
            else
                h = qMax(kMinDragSizePt, w / ratio);
        }
        // The picture whose handle is held, not the first of its paragraph.
        if (d->resizeInlinePicture(d->selectedImagePosition, w, h))
            d->dragEditModified = true;
        return;
    }
    if (d->shapeResizeHandle >= 0 && d->selectedShapeCharacter >= 0) {
        // A shape set as a character takes its new size as a picture set
        // as a character does; its line makes room for it.
        const QPointF delta = dp - d->shapeResizePressPoint;
        const QPointF s = cornerSigns(d->shapeResizeHandle);
        // Shapes have no aspect lock here, so width and height follow the pointer independently,
        // each held at the minimum.
        const double w = qMax(kMinDragSizePt, d->shapeResizeStartWidth + s.x() * delta.x());
        const double h = qMax(kMinDragSizePt, d->shapeResizeStartHeight + s.y() * delta.y());
        if (editable && d->resizeShapeCharacter(d->selectedShapeCharacter, w, h))
            d->dragEditModified = true;
        return;
    }
    // Reached only for a shape that is a block of its own, since the character case above returns
    // first.
    if (d->shapeResizeHandle >= 0 && d->selectedShapeBlock >= 0) {
        const QPointF delta = dp - d->shapeResizePressPoint;
        const QPointF s = cornerSigns(d->shapeResizeHandle);
        const double w = qMax(kMinDragSizePt, d->shapeResizeStartWidth + s.x() * delta.x());
        const double h = qMax(kMinDragSizePt, d->shapeResizeStartHeight + s.y() * delta.y());
        const QTextBlock shape = d->document->findBlockByNumber(d->selectedShapeBlock);
        // The shape operations keep the shape's JSON (what the write-back
        // reads) in step with its geometry.
        if (editable && shape.isValid()
            && canvasResizeShapeAtBlock(d->selectedShapeBlock, w, h))
            d->dragEditModified = true;
        return;
    }
    if (d->floatResizeHandle >= 0 && d->selectedFloat >= 0) {
        // The document is not touched during a float resize. Only the travel is stored, and the
        // repaint shows the dashed preview made from it.
        d->floatResizeDelta = dp - d->floatResizePressPoint;
        update();
        return;
    }
    if (d->floatDragPressed && d->selectedFloat >= 0) {
        d->floatDragDelta = dp - d->floatDragGrab;
        // Travel of exactly 3 points is not yet a move. Once set, the flag stays set even if the
        // pointer returns, and in a canvas that cannot be edited it is not set at all, so the
        // release does not move the float.
        if (!d->floatDragMoved && d->floatDragDelta.manhattanLength() > kMoveThresholdPt
            && editable)
            d->floatDragMoved = true;
        update();
        return;
    }
    if (d->shapeDragPressed && d->selectedShapeBlock >= 0) {
        const QPointF delta = dp - d->shapeDragGrab;
        if (!d->shapeDragMoved) {
            // The threshold is tested only until the drag has started, so the shape can afterwards
            // be placed back within 3 points of where it began. With a start offset of (20, 10), a
            // travel of (5, -2) moves it to (25, 8).
            if (delta.manhattanLength() <= kMoveThresholdPt)
                return;
            d->shapeDragMoved = true;
        }
        const QTextBlock shape = d->document->findBlockByNumber(d->selectedShapeBlock);
        if (editable && shape.isValid())
            canvasMoveShapeAtBlock(d->selectedShapeBlock, d->shapeDragStartOffset.x() + delta.x(),
                                   d->shapeDragStartOffset.y() + delta.y());
        return;
    }
    if (d->textDragPressed) {
        // The travel is measured in item coordinates rather than document points, so the distance
        // needed to start a drag does not depend on the zoom.
        if (!d->textDragActive) {
            if ((p - d->textDragPressPoint).manhattanLength() <= kTextDragThresholdPx)
                return;
            d->textDragActive = true;
        }
        if (editable && l) {
            // A drop inside the selection or on either edge would change nothing, so it is no
            // target. With 10 to 20 selected, positions 10 and 20 give -1, while 21 is shown as a
            // drop point.
            int drop = l->hitTest(dp, Qt::FuzzyHit);
            if (d->cursor.selectionStart() <= drop && drop <= d->cursor.selectionEnd())
                drop = -1;
            if (drop != d->textDropPosition) {
                d->textDropPosition = drop;
                update();
            }
            setCursor(Qt::DragMoveCursor);
        }
        return;
    }
    if (l) {
        const int position = l->hitTest(dp, Qt::FuzzyHit);
        if (position >= 0) {
            // The press set the anchor, and each move carries only the other end, so the selection
            // can shrink, or flip to the other side of the anchor.
            d->cursor.setPosition(position, QTextCursor::KeepAnchor);
            d->stepOutOfPageField(0, QTextCursor::KeepAnchor);
            d->scheduleCaretStateRefresh();
        }
        update();
    }
}

// ---- release ---------------------------------------------------------------------------------

void BxExtendedCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    d->scheduleCaretStateRefresh();
    if (!event)
        return;
    const QPointF p = event->position();
    d->lastHoverPoint = p;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Its destructor refreshes the hover state on every return after this point. It runs last,
    // when the branches below have already cleared their drag fields.
    struct HoverAfter
    {
        BxExtendedCanvasPrivate *d;
        Qt::KeyboardModifiers modifiers;
        ~HoverAfter() { d->updateHover(modifiers); }
    } hoverAfter{d.get(), modifiers};

    if (event->button() == Qt::RightButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF dp = d->itemToDocumentPoint(p);
    const bool editable = d->isEditable();

    if (d->columnDragTable) {
        // The table is cleared before the edit block closes, because closing it sends the
        // document's change signals and the slots they reach should no longer see a column drag.
        d->columnDragTable = nullptr;
        endDragEditOf(d.get());
        d->columnDragDivider = -1;
        d->columnDragStartWidths.clear();
        emit selectingChanged(false);
        if (d->dragEditModified)
            emit contentModified();
        return;
    }
    if (d->rowDragTable) {
        d->rowDragTable = nullptr;
        endDragEditOf(d.get());
        d->rowDragRow = -1;
        d->rowDragStartHeights.clear();
        emit selectingChanged(false);
        if (d->dragEditModified)
            emit contentModified();
        return;
    }
    // Both kinds of resize have already stored their sizes during the moves, so the release only
    // closes the edit block and reports whether anything changed.
    if (d->imageResizeHandle >= 0 || d->shapeResizeHandle >= 0) {
        d->imageResizeHandle = -1;
        d->shapeResizeHandle = -1;
        endDragEditOf(d.get());
        if (d->dragEditModified)
            emit contentModified();
        emit selectingChanged(false);
        return;
    }
    if (d->floatResizeHandle >= 0) {
        const QRectF start = d->floatResizeStartRect;
        const int index = d->selectedFloat;
        // The float list may have changed since the press, so the index is checked again before it
        // is used.
        const bool valid = d->document && index >= 0 && index < d->document->floats.size();
        // The preview must be taken before the handle is reset, because floatResizePreviewRect
        // returns an empty rectangle without a held handle. Its left and top, compared with those
        // at the press, also give the shift passed to canvasResizeFloat.
        const QRectF next = d->floatResizePreviewRect();
        const double w = next.width();
        const double h = next.height();
        d->floatResizeHandle = -1;
        d->floatResizeDelta = QPointF(0, 0);
        emit selectingChanged(false);
        if (next.isValid()
            && (std::abs(next.width() - start.width()) > kFloatResizeEpsilonPt
                || std::abs(next.height() - start.height()) > kFloatResizeEpsilonPt)
            && editable && valid && w >= 1 && h >= 1) {
            // One undoable float edit, made by the float operations.
            canvasResizeFloat(index, w, h, next.left() - start.left(), next.top() - start.top());
            update();
            emit contentChanged();
            emit contentModified();
        }
        update();
        return;
    }
    if (d->floatDragPressed) {
        const bool moved = d->floatDragMoved;
        d->floatDragPressed = false;
        d->floatDragMoved = false;
        // The float changes only now, in one call, to its top left corner at the press plus the
        // travel. The travel is therefore cleared after this call and not before it.
        if (moved && d->selectedFloat >= 0)
            canvasMoveFloatTo(d->selectedFloat, d->floatDragStartRect.left() + d->floatDragDelta.x(),
                              d->floatDragStartRect.top() + d->floatDragDelta.y());
        d->floatDragDelta = QPointF(0, 0);
        update();
        emit selectingChanged(false);
        return;
    }
    if (d->shapeDragPressed) {
        const bool moved = d->shapeDragMoved;
        d->shapeDragPressed = false;
        d->shapeDragMoved = false;
        endDragEditOf(d.get());
        if (moved)
            emit contentModified();
        emit selectingChanged(false);
        return;
    }
    if (d->textDragPressed) {
        const bool active = d->textDragActive;
        d->textDragPressed = false;
        d->textDragActive = false;
        // The drop line is removed first. The drop position itself is found again from the release
        // point below, not taken from textDropPosition.
        if (d->textDropPosition >= 0) {
            d->textDropPosition = -1;
            update();
        }
        setCursor(Qt::IBeamCursor);
        Doc::BxTextLayouter *l = d->layouter();
        const int v = l && !d->cursor.isNull() ? l->hitTest(dp, Qt::FuzzyHit) : -1;
        if (v >= 0) {
            // A click on the selection without a drag, or a drag in a canvas that cannot be
            // edited, just puts the caret at the release point, which also ends the selection.
            if (!active || !editable) {
                d->cursor.setPosition(v);
            } else if (v < d->cursor.selectionStart() || v > d->cursor.selectionEnd()) {
                // Move the selected text to the drop point; note paragraphs
                // travel with their references and the notes are relabelled.
                const QTextDocumentFragment moving = d->cursor.selection();
                // The tracking state, the notes and their labels are read, like the fragment,
                // while the selection still exists, because the deletion below takes it away.
                const bool tracked = d->isTracking();
                const QByteArray notes = d->notesClipboardPayload();
                const QStringList noteStyles =
                    notes.isEmpty() ? QStringList() : d->noteStylesAtSelection(false);
                const QHash<QString, QSet<QString>> strays = d->unreferencedNoteLabels(noteStyles);
                // A second cursor holds the drop point, because Qt shifts it as text before it
                // goes away. If 5 to 10 is removed and the drop was at 20, it ends at 15. Keeping
                // its position on insert stops text inserted exactly there from pushing it
                // forward.
                QTextCursor drop(d->document);
                drop.setPosition(v);
                drop.setKeepPositionOnInsert(true);
                // Deletion, renumbering, insertion and notes share one edit block, so a single
                // undo brings the whole move back.
                d->cursor.beginEditBlock();
                if (tracked)
                    d->deleteSelectionTracked();
                else
                    d->cursor.removeSelectedText();
                // Relabelling can change the length of text before the drop point, so it comes
                // before the drop position is read into s.
                d->renumberNoteStyles(noteStyles, strays);
                const int s = drop.position();
                d->cursor.setPosition(s);
                d->cursor.insertFragment(moving);
                // After insertFragment the cursor stands behind the new text, so s and the
                // cursor's position bound exactly what was inserted.
                if (tracked)
                    d->markTrackedInsertion(s, d->cursor.position());
                d->pasteNotes(s, d->cursor.position(), notes, tracked);
                d->cursor.endEditBlock();
                d->ensureCaretVisible();
                emit contentModified();
            }
        }
        emit selectingChanged(false);
        update();
        emit contentChanged();
        return;
    }

    emit selectingChanged(false);
    // The painter is used only if the canvas is armed and the view model still reports it active.
    // Otherwise the finished selection gets the floating toolbar.
    if (d->formatPainterArmed && d->cursor.hasSelection() && d->viewModel
        && d->viewModel->property("formatPainterActive").toBool()) {
        d->applyFormatPainterToSelection();
    } else if (!d->cursor.isNull() && d->cursor.hasSelection()) {
        const QRectF caret = canvasCaretScreenRect();
        if (editable && caret.height() > 0) {
            // The anchor has no width: it stands at the pointer's x and takes its top and height
            // from the caret. The selection's bounds are stored with it, to record which selection
            // it belongs to.
            d->selectionToolbarAnchor = QRectF(p.x(), caret.top(), 0, caret.height());
            d->anchorSelectionStart = d->cursor.selectionStart();
            d->anchorSelectionEnd = d->cursor.selectionEnd();
            emit selectionToolbarAnchorChanged();
        } else {
            d->clearSelectionToolbarAnchor();
        }
    }
}

// ---- what a selected object looks like -----------------------------------------

QRectF BxExtendedCanvasPrivate::floatResizePreviewRect() const
{
    // Without a held handle or a float that exists there is no preview. Callers rely on the empty
    // rectangle to tell that no resize is under way.
    if (floatResizeHandle < 0 || !document || selectedFloat < 0
        || selectedFloat >= document->floats.size())
        return {};
    const QRectF start = floatResizeStartRect;
    const QPointF delta = floatResizeDelta;
    const QPointF s = cornerSigns(floatResizeHandle);
    double w = qMax(kMinDragSizePt, start.width() + s.x() * delta.x());
    double h = qMax(kMinDragSizePt, start.height() + s.y() * delta.y());
    if (imageAspectLocked && start.height() > 0) {
        const double ratio = start.width() / start.height();
        if (std::abs(delta.x()) >= std::abs(delta.y()))
            h = qMax(kMinDragSizePt, w / ratio);
        else
            w = qMax(kMinDragSizePt, ratio * h);
    }
    const Doc::BxFloatingObject &f = document->floats.at(selectedFloat);
    double left = start.left();
    double top = start.top();
    // A float anchored to the page keeps the corner opposite the handle in place. If it spans 100
    // to 300 and the top left handle widens it to 250, its left becomes 300 - 250 = 50.
    if (f.pageAnchored) {
        left = s.x() < 0 ? start.right() - w : start.left();
        top = s.y() < 0 ? start.bottom() - h : start.top();
    } else if (f.floatRight == 1) {
        // A float set to the right keeps its right edge whichever handle is dragged, and grows to
        // the left. Other floats that are not anchored to the page keep their top left corner.
        left = start.right() - w;
    }
    return QRectF(left, top, w, h);
}

// Draws solid outlines with handles around the selected object, dashed ones for where a dragged or
// resized float would end up, and the drop line of a text drag. The painter's state is restored at
// the end.
void BxExtendedCanvasPrivate::paintObjectSelection(QPainter *painter) const
{
    // Called by paint in view space: layout x, view y (pages with their gaps).
    Doc::BxTextLayouter *l = layouter();
    if (!painter || !l)
        return;
    const QColor red(216, 36, 47);
    // Dividing by the zoom keeps lines and handles the same size on screen. At zoom 2 the pen is
    // 0.5 and a handle 3 units wide, which are drawn as 1 and 6. A zoom of zero or less falls back
    // to the plain sizes.
    const double penWidth = zoom > 0 ? 1.0 / zoom : 1.0;
    const double handle = zoom > 0 ? 6.0 / zoom : 6.0;
    auto toView = [this](QRectF r) {
        // Only the top is converted from layout to view. moveTop keeps the height, so an object is
        // shifted by the page gaps but not stretched by them.
        r.moveTop(layoutToViewY(r.top()));
        return r;
    };
    auto handles = [&](const QRectF &r) {
        for (const QPointF &c : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})
            painter->fillRect(QRectF(c.x() - handle / 2, c.y() - handle / 2, handle, handle), red);
    };
    auto outline = [&](const QRectF &r, Qt::PenStyle style) {
        painter->setPen(QPen(red, penWidth, style));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
    };
    painter->save();
    if (selectedImagePosition >= 0) {
        const QRectF r = inlineImageRect(selectedImagePosition);
        if (r.isValid()) {
            outline(toView(r), Qt::SolidLine);
            handles(toView(r));
        }
    }
    if (textDragActive && textDropPosition >= 0) {
        const QRectF r = caretRect(textDropPosition);
        if (!r.isNull()) {
            const QRectF v = toView(r);
            painter->setPen(QPen(QColor(24, 24, 27), 1.5, Qt::DotLine));
            painter->drawLine(QPointF(v.x(), v.top()), QPointF(v.x(), v.bottom()));
        }
    }
    if (selectedFloat >= 0) {
        const QRectF r = l->floatRect(selectedFloat);
        if (r.isValid()) {
            outline(toView(r), Qt::SolidLine);
            // Until the threshold is passed there is no dashed outline, so pressing a float to
            // select it does not make it look as if it were moving.
            if (floatDragMoved)
                outline(toView(floatDragStartRect.translated(floatDragDelta)), Qt::DashLine);
            const QRectF preview = floatResizePreviewRect();
            if (preview.isValid())
                outline(toView(preview), Qt::DashLine);
            handles(toView(r));
        }
    }
    if (selectedShapeCharacter >= 0) {
        const QRectF r = shapeCharacterRect(selectedShapeCharacter);
        if (r.isValid()) {
            outline(toView(r), Qt::SolidLine);
            handles(toView(r));
        }
    }
    if (selectedShapeBlock >= 0) {
        const QRectF r = shapeRect(selectedShapeBlock);
        if (r.isValid()) {
            outline(toView(r), Qt::SolidLine);
            handles(toView(r));
        }
    }
    painter->restore();
}

// ---- selection toolbar -------------------------------------------------------------------------

QRectF BxExtendedCanvas::selectionToolbarAnchor() const { return d->selectionToolbarAnchor; }

void BxExtendedCanvasPrivate::clearSelectionToolbarAnchor()
{
    // Returns without a signal when there is nothing to clear, which matters because every press
    // calls this. An anchor in use has zero width but a height, so isNull is false for it, whereas
    // isEmpty would be true.
    if (selectionToolbarAnchor.isNull() && anchorSelectionStart < 0)
        return;
    selectionToolbarAnchor = QRectF();
    anchorSelectionStart = -1;
    anchorSelectionEnd = -1;
    emit q->selectionToolbarAnchorChanged();
}

// ---- format painter ----------------------------------------------------------------------------

void BxExtendedCanvas::canvasCaptureFormatPainter()
{
    if (!d->document || d->cursor.isNull())
        return;
    // The format is copied now and applied when a later selection is released, so changes made in
    // between to the text it came from have no effect.
    d->formatPainterFormat = d->effectiveCharFormat();
    d->formatPainterArmed = true;
}

void BxExtendedCanvas::canvasDisarmFormatPainter()
{
    d->formatPainterArmed = false;
    d->formatPainterFormat = QTextCharFormat();
}

// Gives the captured format to the selection once and then disarms, so the next selection needs a
// new capture.
void BxExtendedCanvasPrivate::applyFormatPainterToSelection()
{
    if (!isEditable() || !formatPainterArmed || cursor.isNull() || !cursor.hasSelection())
        return;
    const QTextCharFormat &from = formatPainterFormat;
    QTextCharFormat f;
    // mergeCharFormat changes only the properties present in the merged format. Weight, italic,
    // underline, strikeout, vertical alignment and colour are therefore set even when the source
    // has none; otherwise bold text painted from plain text would stay bold.
    f.setFontWeight(from.hasProperty(QTextFormat::FontWeight) ? from.fontWeight()
                                                               : int(QFont::Normal));
    f.setFontItalic(from.fontItalic());
    // The underline comes across as a single line or as none; its other styles and its colour are
    // not carried over.
    f.setUnderlineStyle(from.fontUnderline() ? QTextCharFormat::SingleUnderline
                                             : QTextCharFormat::NoUnderline);
    f.setFontStrikeOut(from.fontStrikeOut());
    f.setVerticalAlignment(from.verticalAlignment());
    const QStringList families = from.fontFamilies().toStringList();
    // Families, size and background are merged only when the source has them, so without them the
    // selected text keeps its own.
    if (!families.isEmpty())
        f.setFontFamilies(families);
    if (from.fontPointSize() > 0)
        f.setFontPointSize(from.fontPointSize());
    f.setForeground(from.hasProperty(QTextFormat::ForegroundBrush) ? from.foreground()
                                                                    : QBrush(Qt::black));
    if (from.hasProperty(QTextFormat::BackgroundBrush))
        f.setBackground(from.background());
    cursor.mergeCharFormat(f);
    // Disarmed before the signal and the call below, so that nothing they trigger finds the
    // painter still armed.
    formatPainterArmed = false;
    formatPainterFormat = QTextCharFormat();
    q->update();
    emit q->contentModified();
    // The view model is called by method name, directly if it lives in this thread and through its
    // event queue if not.
    if (viewModel)
        QMetaObject::invokeMethod(viewModel, "deactivateFormatPainter", Qt::AutoConnection);
}

// ---- selection queries and object selection ----------------------------------------------------

int BxExtendedCanvas::selectionStart() const
{
    return d->cursor.isNull() ? 0 : d->cursor.selectionStart();
}

int BxExtendedCanvas::selectionLength() const
{
    // Counted in document positions, so a paragraph break inside the selection counts as one.
    // Without a selection both ends are equal and the result is 0.
    return d->cursor.isNull() ? 0 : d->cursor.selectionEnd() - d->cursor.selectionStart();
}

QVariantList BxExtendedCanvas::selectionBlockRange() const
{
    if (!d->document || d->cursor.isNull())
        return {};
    const QTextBlock first = d->document->findBlock(d->cursor.selectionStart());
    const QTextBlock last = d->document->findBlock(d->cursor.selectionEnd());
    if (!first.isValid() || !last.isValid())
        return {};
    // Gives the first block's number and the offset in it, then the same for the last. With blocks
    // starting at 0 and 10, a selection from 3 to 15 gives 0, 3, 1, 5. Without a selection both
    // pairs name the caret.
    return {first.blockNumber(), d->cursor.selectionStart() - first.position(), last.blockNumber(),
            d->cursor.selectionEnd() - last.position()};
}

// Walks the paragraph's fragments in text order and returns the document position of the first
// picture, or -1 if there is none or the block is invalid.
int BxExtendedCanvasPrivate::firstImagePositionInBlock(const QTextBlock &block) const
{
    if (!block.isValid())
        return -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().objectType() == QTextFormat::ImageObject)
            return it.fragment().position();
    }
    return -1;
}

bool BxExtendedCanvas::selectImageAtCursor()
{
    if (!d->document || d->cursor.isNull())
        return false;
    // The caret's own paragraph is tried first. The loop then searches from the start of the
    // document, and does not run at all if a picture has been found. The caret itself is not
    // moved.
    int position = d->firstImagePositionInBlock(d->cursor.block());
    for (QTextBlock b = d->document->begin(); position < 0 && b.isValid(); b = b.next())
        position = d->firstImagePositionInBlock(b);
    if (position < 0)
        return false;
    d->selectedImagePosition = position;
    emit imageSelectedChanged();
    update();
    return true;
}

bool BxExtendedCanvas::selectShapeAtCursor()
{
    if (!d->document || d->cursor.isNull())
        return false;
    auto isShape = [](const QTextBlock &b) {
        return b.isValid() && b.blockFormat().intProperty(BxProperty::BxBlockKind) == 7;
    };
    // Same search order as for pictures: the caret's block first, then the first shape from the
    // start of the document. The result is a block number, not a text position.
    int number = isShape(d->cursor.block()) ? d->cursor.block().blockNumber() : -1;
    for (QTextBlock b = d->document->begin(); number < 0 && b.isValid(); b = b.next()) {
        if (isShape(b))
            number = b.blockNumber();
    }
    if (number < 0)
        return false;
    d->selectedShapeBlock = number;
    d->selectedImagePosition = -1;
    emit imageSelectedChanged();
    update();
    return true;
}

QRectF BxExtendedCanvas::selectedImageScreenRect() const
{
    if (d->selectedImagePosition < 0)
        return {};
    return d->documentRectToItem(d->inlineImageRect(d->selectedImagePosition));
}

QRectF BxExtendedCanvas::selectedShapeScreenRect() const
{
    // A shape set as a character takes precedence over a block shape, as it does when a resize
    // starts.
    if (d->selectedShapeCharacter >= 0)
        return d->documentRectToItem(d->shapeCharacterRect(d->selectedShapeCharacter));
    if (d->selectedShapeBlock < 0)
        return {};
    return d->documentRectToItem(d->shapeRect(d->selectedShapeBlock));
}

QPointF BxExtendedCanvas::selectedShapeOffset() const
{
    if (!d->document || d->selectedShapeBlock < 0)
        return {};
    const QTextBlock block = d->document->findBlockByNumber(d->selectedShapeBlock);
    // A stored block number can point to a different paragraph after an edit, so the kind is
    // checked before the offsets are read. With no block shape selected the result is (0, 0), the
    // same as for a shape that has not been moved.
    if (!block.isValid() || block.blockFormat().intProperty(BxProperty::BxBlockKind) != 7)
        return {};
    return QPointF(block.blockFormat().doubleProperty(BxProperty::BxShapeX),
                   block.blockFormat().doubleProperty(BxProperty::BxShapeY));
}

} // namespace brixo::Pennix
