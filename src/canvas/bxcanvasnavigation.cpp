// Caret navigation over pages and screens, keeping the caret in view, its
// blink, and the conversions between item, view and layout coordinates.
//
// Layout space stacks pages without gaps; view space puts a 20 pt gap after
// every page; item space is view space zoomed, scrolled by scrollY and
// centred horizontally.

#include "canvas/bxextendedcanvas_p.h"
#include "doc/bxpageplaceholder.h"
#include "text/bxmodelfromtext.h"

#include <QKeySequence>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>

namespace brixo::Pennix {

// The caret is kept this many screen pixels inside the viewport.
constexpr double kRevealMarginPx = 8.0;
// Below the last page row the scroll range has this much room.
constexpr double kScrollTailPx = 40.0;
// Bound on the line-by-line correction of a screen-edge move.
constexpr int kMaxScreenEdgeSteps = 256;

// The navigation ids the canvas answers, in the order a shared key resolves.
static const char *const kNavigationIds[] = {
    "navigate.pageNext", "navigate.pagePrev",  "navigate.pageBack",    "navigate.docStart",
    "navigate.docEnd",   "navigate.screenTop", "navigate.screenBottom",
};

// ---- coordinates ---------------------------------------------------------------

double BxExtendedCanvasPrivate::horizontalOffset() const
{
    if (!document)
        return 0.0;
    // The offset is in points, so the pixel width is divided by zoom first. With a 1000 px item at
    // zoom 2 and a 400 pt wide document, (500 - 400) / 2 gives 50 pt on each side.
    const double itemWidth = zoom > 0 ? q->width() / zoom : 0.0;
    // A document wider than the view gets offset 0 and stays flush left, since a negative offset
    // would push its left edge out of reach.
    return qMax(0.0, (itemWidth - document->size().width()) / 2);
}

// Adds one gap for each whole page above y. With 800 pt pages and the 20 pt gap, layout y 1700
// lies on the third page and becomes 1740. A y exactly on a page boundary counts as the top of the
// next page.
double BxExtendedCanvasPrivate::layoutToViewY(double y) const
{
    const double h = q->pageHeightPt();
    if (h <= 0)
        return y;
    return y + kPageGap * std::floor(y / h);
}

// Undoes the item transform in reverse: zoom, then scroll and centring, then the page gaps.
// scrollY is held in item pixels, which is why it is divided by zoom too. Without a document or a
// usable zoom the result is the point (0, 0), which a caller cannot tell from a real hit there.
QPointF BxExtendedCanvasPrivate::itemToDocumentPoint(QPointF itemPoint) const
{
    if (!document || zoom <= 0)
        return {};
    return QPointF(itemPoint.x() / zoom - horizontalOffset(),
                   viewToLayoutY(scrollY / zoom + itemPoint.y() / zoom));
}

// Only the top edge goes through the gap conversion and the height is merely scaled, so a
// rectangle that crosses a page break is not stretched by the gap. Rectangles without a positive
// width and height come back empty.
QRectF BxExtendedCanvasPrivate::documentRectToItem(const QRectF &rect) const
{
    if (!rect.isValid())
        return {};
    const double z = zoom;
    return QRectF((rect.x() + horizontalOffset()) * z, z * layoutToViewY(rect.y()) - scrollY,
                  rect.width() * z, rect.height() * z);
}

// The result is half converted: y is in view space, but x is still a document coordinate without
// the horizontal offset, and nothing is zoomed. Callers that need item pixels must apply offset,
// zoom and scroll themselves.
QRectF BxExtendedCanvasPrivate::caretViewRect() const
{
    if (!document || cursor.isNull())
        return {};
    QRectF r = caretRect(cursor.position());
    // isNull rejects only a rectangle whose width and height are both zero, so a caret of zero
    // width still passes, which isValid would refuse.
    if (r.isNull())
        return {};
    r.moveTop(layoutToViewY(r.top()));
    return r;
}

QRectF BxExtendedCanvas::canvasCaretScreenRect() const
{
    const QRectF r = d->caretViewRect();
    if (r.isNull())
        return {};
    const double z = d->zoom;
    return QRectF((r.x() + d->horizontalOffset()) * z, r.y() * z - d->scrollY, r.width() * z,
                  r.height() * z);
}

// ---- keeping the caret in view -----------------------------------------------------

void BxExtendedCanvasPrivate::ensureCaretVisible()
{
    // Requested before the early returns, so the caret state is refreshed even when there is no
    // layouter or cursor to scroll for.
    scheduleCaretStateRefresh();
    Doc::BxTextLayouter *l = layouter();
    if (!l || cursor.isNull())
        return;
    const QTextBlock block = cursor.block();
    if (!block.isValid())
        return;
    // Only the caret's own block and line are looked at, never the document.
    const QRectF r = l->blockBoundingRect(block);
    // The top margin is added before the gap conversion, because the page a line falls on depends
    // on its full layout y. The block's own rectangle serves as a fallback when no laid-out line
    // is found.
    double top = layoutToViewY(r.top() + l->topMargin());
    double height = r.height();
    if (QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineForTextPosition(cursor.position() - block.position());
        if (line.isValid()) {
            // A paragraph may run over several pages, so the line's y is converted afresh rather
            // than added to the converted block top, which would miss the gaps inside the
            // paragraph.
            top = layoutToViewY(r.top() + l->topMargin() + line.y());
            height = line.height();
        }
    }
    // Scrolling happens only when the line crosses an edge, and the margin is added only then. At
    // zoom 1, a line from 700 to 720 in a 600 px viewport scrolled to 0 gives 720 - 600 + 8 = 128,
    // which leaves its bottom at pixel 592. The top edge is tested first, so it wins for a line
    // taller than the viewport.
    const double z = zoom;
    // At the very start of the document the whole top of the first page
    // comes into view, not just the first line.
    if (scrollY > z * top)
        q->setScrollY(cursor.atStart() ? 0.0 : qMax(0.0, z * top - kRevealMarginPx));
    else if ((top + height) * z > q->height() + scrollY)
        q->setScrollY((top + height) * z - q->height() + kRevealMarginPx);
}

void BxExtendedCanvasPrivate::ensureCaretVisibleDeferred()
{
    ensureCaretVisible();
    // Several requests within one event share a single queued pass; the immediate pass above still
    // runs for each of them.
    if (caretRevealPending)
        return;
    caretRevealPending = true;
    // Once more after the current event, when pending layout has settled.
    QTimer::singleShot(0, q, [this] {
        // Cleared before the call, so that a request raised while the caret is being revealed can
        // queue a new pass.
        caretRevealPending = false;
        ensureCaretVisible();
    });
}

void BxExtendedCanvasPrivate::restartCaretBlink()
{
    // The caret is shown at once and the timer begins a full interval again, so the caret does not
    // blink out just after it moved.
    caretVisible = true;
    if (caretBlinkTimer)
        caretBlinkTimer->start();
}

// ---- the navigation map ----------------------------------------------------------------

QString BxExtendedCanvasPrivate::navigationActionFor(int key, Qt::KeyboardModifiers modifiers) const
{
    if (navigationKeys.isEmpty())
        return {};
    // Shift is not part of the binding: it extends the selection instead.
    const Qt::KeyboardModifiers kept =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Dropping the other modifiers also drops the keypad flag, so a key on the numeric pad matches
    // the same binding. Ctrl+Shift+End is looked up as Ctrl+End, and the caller handles Shift
    // separately.
    const QKeySequence pressed(QKeyCombination(kept, Qt::Key(key)));
    for (const char *id : kNavigationIds) {
        const QString text = navigationKeys.value(QLatin1String(id)).toString();
        if (text.isEmpty())
            continue;
        if (QKeySequence::fromString(text, QKeySequence::PortableText) == pressed)
            return QLatin1String(id);
    }
    return {};
}

// Moves the caret out of a run of blocks for which floatsAmongWords holds. Forward, it goes to the
// start of the first block after the run; backward, to the end of the block before it. A caret
// outside such a run is passed to stepToWordlessParagraphLine instead.
void BxExtendedCanvasPrivate::stepOverFloatBlocks(bool forward, QTextCursor::MoveMode mode)
{
    if (cursor.isNull())
        return;
    if (!Doc::floatsAmongWords(cursor.block())) {
        stepToWordlessParagraphLine(forward, mode);
        return;
    }
    if (forward) {
        QTextBlock next = cursor.block();
        while (next.isValid() && Doc::floatsAmongWords(next))
            next = next.next();
        if (next.isValid()) {
            cursor.setPosition(next.position(), mode);
            return;
        }
    }
    // Also reached going forward when the run lasts to the end of the document: the caret then
    // falls back to the text before the run. If nothing precedes the run either, the caret stays
    // where it is.
    QTextBlock holder = cursor.block();
    while (holder.isValid() && Doc::floatsAmongWords(holder))
        holder = holder.previous();
    if (holder.isValid())
        cursor.setPosition(holder.position() + holder.length() - 1, mode);
}

bool BxExtendedCanvasPrivate::isHiddenCharacter(const QTextBlock &block, int position)
{
    // Takes a document position, not an offset in the block. The paragraph separator at the
    // block's end never counts as hidden, and the range check lets callers pass the position just
    // before the block.
    if (position < block.position() || position >= block.position() + block.length() - 1)
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && position >= fragment.position()
            && position < fragment.position() + fragment.length())
            return fragment.charFormat().boolProperty(Doc::BxExtendedDocument::BxCharHidden)
                   && !fragment.charFormat().isImageFormat();
    }
    return false;
}

// The block of a drawing object held in a text box, laid out after the
// box's own block.
static bool heldInTextBox(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    return format.hasProperty(Doc::BxExtendedDocument::BxShapeInBox)
           || format.hasProperty(Doc::BxExtendedDocument::BxImageInBox);
}

// Called with the caret already moved by `op`, this leaves it just after a visible character or at
// a paragraph start. With characters 2 to 4 hidden, a step right from 2 lands on 3 and is carried
// on to 6, past one visible character; a step left from 6 lands on 5 and is carried back to 2.
void BxExtendedCanvasPrivate::stepOverHiddenText(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode)
{
    if (cursor.isNull())
        return;
    const QTextBlock block = cursor.block();
    const int end = block.position() + block.length() - 1;
    const bool right = op == QTextCursor::Right || op == QTextCursor::NextCharacter
                       || op == QTextCursor::NextWord || op == QTextCursor::WordRight;
    if (right) {
        while (cursor.position() < end && isHiddenCharacter(block, cursor.position() - 1))
            cursor.setPosition(cursor.position() + 1, mode);
        // Hidden text up to the paragraph's end offers no resting place going right, so the caret
        // goes on to the next paragraph. Falling through to the loop below would send it back to
        // where it came from and trap it there.
        if (cursor.position() == end && isHiddenCharacter(block, end - 1) && block.next().isValid()) {
            cursor.setPosition(end + 1, mode);
            return;
        }
    }
    // Serves leftward and other moves, and also a rightward move in the last paragraph when that
    // ends in hidden text.
    while (cursor.position() > block.position() && isHiddenCharacter(block, cursor.position() - 1))
        cursor.setPosition(cursor.position() - 1, mode);
}

// The page field of `block` that holds the block's `offset` strictly
// inside (`side` 0), or that ends (`side` < 0) or starts (> 0) at it.
static Doc::BxPagePlaceholder pageFieldAt(const QTextBlock &block, int offset, int side)
{
    const QString text = block.text();
    for (Doc::BxPagePlaceholder field = Doc::nextPagePlaceholder(text, 0); field.at >= 0;
         field = Doc::nextPagePlaceholder(text, field.at + field.length)) {
        // Fields come in text order, so the search ends once they start too far right. For `side`
        // > 0 a field starting exactly at the offset must still be examined, hence the extra 1. A
        // field at 4 with length 6 matches offsets 5 to 9 for side 0, 10 for side < 0 and 4 for
        // side > 0.
        if (field.at >= offset + (side > 0 ? 1 : 0))
            break;
        const qsizetype end = field.at + field.length;
        if ((side == 0 && offset > field.at && offset < end) || (side < 0 && offset == end)
            || (side > 0 && offset == field.at))
            return field;
    }
    return {};
}

// Keeps the caret from resting inside a page field, which is treated as one unit. A positive
// direction leaves by the end and a negative one by the start, while 0 takes the nearer side.
void BxExtendedCanvasPrivate::stepOutOfPageField(int direction, QTextCursor::MoveMode mode)
{
    if (cursor.isNull())
        return;
    const QTextBlock block = cursor.block();
    const int offset = cursor.position() - block.position();
    const Doc::BxPagePlaceholder field = pageFieldAt(block, offset, 0);
    if (field.at < 0)
        return;
    const int start = block.position() + int(field.at);
    const int end = start + int(field.length);
    int to = direction > 0 ? end : start;
    // A tie goes to the start: in a field from 10 to 16, a caret at 13 moves to 10 and one at 14
    // moves to 16.
    if (direction == 0)
        to = cursor.position() - start <= end - cursor.position() ? start : end;
    cursor.setPosition(to, mode);
}

void BxExtendedCanvasPrivate::selectPageFieldBeside(bool forward)
{
    if (cursor.isNull() || cursor.hasSelection())
        return;
    const QTextBlock block = cursor.block();
    const Doc::BxPagePlaceholder field =
        pageFieldAt(block, cursor.position() - block.position(), forward ? 1 : -1);
    if (field.at < 0)
        return;
    const int start = block.position() + int(field.at);
    const int end = start + int(field.length);
    // The anchor is put on the side where the caret already stands and the far side becomes the
    // new position, so the selection covers the whole field and grows in the direction of travel.
    cursor.setPosition(forward ? start : end);
    cursor.setPosition(forward ? end : start, QTextCursor::KeepAnchor);
}

// Works in two stages: first out of the objects held by a text box, then out of a group of
// wordless blocks. The second stage starts from `at`, the block the first one reached, so both can
// apply in one call.
void BxExtendedCanvasPrivate::stepToWordlessParagraphLine(bool forward, QTextCursor::MoveMode mode)
{
    QTextBlock at = cursor.block();
    // The drawing objects a text box holds are laid out after the box's own
    // block; a caret among them belongs to the box's paragraph.
    if (heldInTextBox(at)) {
        QTextBlock box = at;
        while (box.isValid() && heldInTextBox(box))
            box = box.previous();
        if (!box.isValid())
            return;
        QTextBlock next = at;
        while (next.isValid() && heldInTextBox(next))
            next = next.next();
        // When only held objects follow up to the document's end, a forward move also ends at the
        // end of the box's own block.
        if (forward && next.isValid()) {
            at = next;
            cursor.setPosition(next.position(), mode);
        } else {
            at = box;
            cursor.setPosition(box.position() + box.length() - 1, mode);
        }
    }
    const int group = Doc::wordlessParagraphGroup(at);
    if (group == 0)
        return;
    QTextBlock first = at;
    while (first.previous().isValid() && Doc::wordlessParagraphGroup(first.previous()) == group)
        first = first.previous();
    // The first block of a group is where the caret may rest, so there it stays put. From a later
    // block of the group it moves past the group, or back to the end of this first block.
    if (first == at)
        return;
    if (forward) {
        QTextBlock next = at;
        while (next.isValid() && Doc::wordlessParagraphGroup(next) == group)
            next = next.next();
        if (next.isValid()) {
            cursor.setPosition(next.position(), mode);
            return;
        }
    }
    cursor.setPosition(first.position() + first.length() - 1, mode);
}

void BxExtendedCanvasPrivate::stepBackFromTrailingCaptions(QTextCursor::MoveMode mode)
{
    if (cursor.isNull())
        return;
    const QTextBlock last = cursor.block();
    QTextBlock object = last;
    // Walks up over the run of caption blocks to the block they belong to. The caret moves only if
    // that block is of one of the three kinds tested below; otherwise it stays in the caption.
    while (object.isValid() && object.blockFormat().hasProperty(Doc::BxExtendedDocument::BxCaptionRaw))
        object = object.previous();
    if (!object.isValid() || object == last)
        return;
    const int kind = object.blockFormat().intProperty(Doc::BxExtendedDocument::BxBlockKind);
    if (kind == 7 || kind == 8 || kind == 9)
        cursor.setPosition(object.position() + object.length() - 1, mode);
}

// Ctrl+Home and Ctrl+End go to the ends of the body: the note paragraphs the
// document keeps after it are reached through their references.
void BxExtendedCanvasPrivate::moveToStoryEdge(bool end, QTextCursor::MoveMode mode)
{
    if (cursor.isNull())
        return;
    if (!end) {
        cursor.movePosition(QTextCursor::Start, mode);
        return;
    }
    QTextBlock body = document->lastBlock();
    // The check on previous() stops the walk at the first block, so the cursor always gets a valid
    // block even if every paragraph is styled as a note.
    while (body.isValid() && isNoteStyled(body) && body.previous().isValid())
        body = body.previous();
    cursor.setPosition(body.position() + body.length() - 1, mode);
    stepBackFromTrailingCaptions(mode);
}

// Applies only to a caret without a selection in the document's first block, outside a table, with
// that block empty: a length of 1 is the separator alone. The caret then goes to the first cell of
// the table that follows directly.
void BxExtendedCanvasPrivate::stepIntoLeadingTable()
{
    using P = Doc::BxExtendedDocument;
    if (cursor.isNull() || cursor.hasSelection() || cursor.currentTable())
        return;
    const QTextBlock block = cursor.block();
    if (!block.isValid() || block.previous().isValid() || block.length() != 1)
        return;
    // A line the document keeps for itself, which the model would drop;
    // an empty paragraph the file holds, or the one a table is anchored in,
    // is a place of its own.
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(P::BxBlockKind) || format.hasProperty(P::BxAuthoredEmptyPara)
        || format.boolProperty(P::BxFloatParagraph) || format.boolProperty(P::BxColumnBreak))
        return;
    const QTextBlock next = block.next();
    if (!next.isValid())
        return;
    // A second cursor looks up the table, so the caret itself is untouched until all conditions
    // are met.
    QTextCursor at(document);
    at.setPosition(next.position());
    QTextTable *table = at.currentTable();
    if (!table || table->rows() < 1 || table->columns() < 1)
        return;
    const QTextTableCell first = table->cellAt(0, 0);
    if (!first.isValid() || first.firstPosition() != next.position())
        return;
    cursor.setPosition(first.firstPosition());
}

void BxExtendedCanvasPrivate::runNavigationAction(const QString &action, bool extend)
{
    Doc::BxTextLayouter *l = layouter();
    const int pages = l ? qMax(1, l->pageCount()) : 1;
    const double h = q->pageHeightPt();
    int current = 1;
    const QRectF caret = caretViewRect();
    // The centre of the caret is taken back to layout space before dividing, since the gaps in
    // view space would shift the page count on later pages. With 800 pt pages a layout y of 1700
    // gives floor(2.125) + 1, page 3. Without a caret rectangle the current page stays 1.
    if (h > 0 && !caret.isNull())
        current = qBound(1, int(std::floor(viewToLayoutY(caret.center().y()) / h)) + 1,
                         qMax(1, q->pageCount()));
    const QTextCursor::MoveMode mode = extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    if (action == QLatin1String("navigate.docStart") && !cursor.isNull()) {
        moveToStoryEdge(false, mode);
        stepIntoLeadingTable();
        ensureCaretVisible();
    } else if (action == QLatin1String("navigate.docEnd") && !cursor.isNull()) {
        moveToStoryEdge(true, mode);
        // Runs after the caret has reached the end of the body, and steps backward because the
        // body has no later text to go to.
        stepOverFloatBlocks(false, mode);
        ensureCaretVisible();
    } else if (action == QLatin1String("navigate.pageNext")) {
        goToPage(qMin(pages, current + 1), extend);
    } else if (action == QLatin1String("navigate.pagePrev")) {
        goToPage(qMax(1, current - 1), extend);
    } else if (action == QLatin1String("navigate.pageBack")) {
        // The first press goes to the start of the current page, and a press made there goes to
        // the page before. On page 1 it stays on page 1.
        if (!cursor.isNull() && cursor.position() == pageStartPosition(current))
            goToPage(qMax(1, current - 1), extend);
        else
            goToPage(current, extend);
    } else if (action == QLatin1String("navigate.screenTop")) {
        moveCaretToScreenEdge(false, extend);
    } else if (action == QLatin1String("navigate.screenBottom")) {
        moveCaretToScreenEdge(true, extend);
    }
    // goToPage does not request this refresh itself, so the page actions depend on it here.
    scheduleCaretStateRefresh();
}

// ---- pages and screens ----------------------------------------------------------------

int BxExtendedCanvasPrivate::pageStartPosition(int page) const
{
    Doc::BxTextLayouter *l = layouter();
    if (!l)
        return -1;
    const double h = q->pageHeightPt();
    // Probes one point inside the left and top margins of the page, which is counted from 1. On
    // page 3 with 800 pt pages and a 50 pt margin, y is 1651. This is layout space, so no gaps
    // enter.
    const int hit = l->hitTest(QPointF(l->leftMargin() + 1, h * (page - 1) + l->topMargin() + 1),
                               Qt::FuzzyHit);
    if (hit < 0)
        return -1;
    // The last valid cursor position is one less than the character count, as the count includes
    // the final separator.
    return qBound(0, hit, document->characterCount() - 1);
}

// The model section whose text the sheet `page` (from 0) begins with; 0
// without a document.
int BxExtendedCanvas::sectionAtPage(int page) const
{
    if (!d->document || page < 0 || page >= pageCount())
        return 0;
    const int position = d->pageStartPosition(page + 1);
    if (position < 0)
        return 0;
    // The map of model blocks is made at the first write-back; a document
    // only just read has none yet.
    if (d->modelBlockStarts.isEmpty())
        (void)Doc::modelFromExtendedDocument(*d->document, &d->modelBlockStarts);
    // The last section starting at or before the position wins. With sections starting at 0, 120
    // and 300, position 150 gives 1. Sections without blocks are skipped.
    int section = 0;
    for (int s = 0; s < d->modelBlockStarts.size(); ++s) {
        const QList<int> &starts = d->modelBlockStarts.at(s);
        if (!starts.isEmpty() && starts.first() <= position)
            section = s;
    }
    return section;
}

bool BxExtendedCanvasPrivate::goToPage(int page, bool extend)
{
    Doc::BxTextLayouter *l = layouter();
    if (!l || page < 1 || page > qMax(1, l->pageCount()))
        return false;
    const int p = pageStartPosition(page);
    // If no position is found the caret stays, but the page is still scrolled to and the call
    // succeeds; only a page out of range or a missing layouter returns false.
    if (p >= 0 && !cursor.isNull())
        cursor.setPosition(p, extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    // The page's row goes to the top of the viewport.
    const double h = q->pageHeightPt();
    // The integer division turns the page into its grid row: page 5 in two columns is on row 2,
    // counted from 0, so at zoom 1 with 800 pt pages the scroll is 820 * 2 = 1640.
    q->setScrollY((h + kPageGap) * ((page - 1) / qMax(1, gridColumns)) * zoom);
    return true;
}

bool BxExtendedCanvas::canvasGoToPage(int page)
{
    if (!d->goToPage(page, false))
        return false;
    d->scheduleCaretStateRefresh();
    update();
    return true;
}

void BxExtendedCanvasPrivate::scrollByPage(bool down, bool extend)
{
    Doc::BxTextLayouter *l = layouter();
    const double height = q->height();
    if (!l || zoom <= 0 || height <= 0)
        return;
    const double h = q->pageHeightPt();
    const double row = (h + kPageGap) * zoom;
    // Whole page rows when at least one fits, so the pages keep their place.
    double step = height;
    // In a 900 px viewport with rows of 410 px, two rows fit and the step is 820 px. A row taller
    // than the viewport leaves the step at the full viewport height.
    if (row > 0 && row <= height)
        step = std::floor(height / row) * row;
    const int pages = q->pageCount();
    const int columns = qMax(1, gridColumns);
    // Rounds up, so a partly filled last row counts: 5 pages in 2 columns make 3 rows.
    const int rows = (pages + columns - 1) / columns;
    const double maxScroll = qMax(0.0, rows * (h + kPageGap) * zoom + kScrollTailPx - height);
    const double target = qBound(0.0, scrollY + (down ? step : -step), maxScroll);

    // The caret follows only in a single column; in a grid one view y spans several pages, so only
    // the scroll moves.
    if (gridColumns <= 1 && !cursor.isNull()) {
        const QTextCursor::MoveMode mode =
            extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        const QRectF r = caretViewRect();
        // The caret travels by the same distance as the step, converted from pixels to view
        // points, and keeps its place on the screen as far as the text allows.
        const double y = r.isNull() ? -1 : r.center().y() + (down ? step : -step) / zoom;
        if (r.isNull() || y < 0) {
            cursor.movePosition(QTextCursor::Start, mode);
        } else if (y > pages * (h + kPageGap) - kPageGap) {
            moveToStoryEdge(true, mode);
        } else {
            int hit = l->hitTest(QPointF(r.center().x(), viewToLayoutY(y)), Qt::FuzzyHit);
            if (!down && hit >= 0) {
                // A fuzzy hit below the target line belongs to the paragraph
                // above it.
                const QTextBlock block = document->findBlock(hit);
                const QTextBlock previous = block.previous();
                if (block.isValid() && previous.isValid()
                    && y < layoutToViewY(l->blockBoundingRect(block).top() + l->topMargin()))
                    hit = previous.position() + previous.length() - 1;
            }
            if (hit >= 0)
                cursor.setPosition(qBound(0, hit, document->characterCount() - 1), mode);
        }
    }
    // The order matters: ensureCaretVisible compares the caret with the current scrollY, so the
    // target must be set first and is then corrected if the caret landed outside.
    q->setScrollY(target);
    ensureCaretVisible();
}

void BxExtendedCanvasPrivate::moveCaretToScreenEdge(bool bottom, bool extend)
{
    Doc::BxTextLayouter *l = layouter();
    const double height = q->height();
    if (!l || cursor.isNull() || zoom <= 0 || height <= 0 || gridColumns > 1)
        return;
    const double viewTop = scrollY / zoom;
    const double viewBottom = (height + scrollY) / zoom;
    const QRectF caret = caretViewRect();
    const double x = caret.isNull() ? l->leftMargin() + 1 : caret.center().x();
    // Aims one point inside the viewport edge, at the caret's present x so that it keeps its
    // column, or just inside the left margin when there is no caret rectangle.
    const double y = viewToLayoutY(bottom ? viewBottom - 1 : viewTop + 1);
    const int hit = l->hitTest(QPointF(x, y), Qt::FuzzyHit);
    if (hit < 0)
        return;
    const QTextCursor::MoveMode mode = extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    cursor.setPosition(qBound(0, hit, document->characterCount() - 1), mode);
    // Step back onto the last (or first) line that is wholly on the screen.
    for (int i = 0; i < kMaxScreenEdgeSteps; ++i) {
        const QRectF r = caretViewRect();
        if (r.isNull())
            break;
        // The tolerance of 0.01 pt keeps rounding from rejecting a line that sits exactly on the
        // edge.
        const bool outside = bottom ? r.bottom() > viewBottom + 0.01 : r.top() < viewTop - 0.01;
        if (!outside)
            break;
        const int before = cursor.position();
        cursor.movePosition(bottom ? QTextCursor::Up : QTextCursor::Down, mode);
        // An unchanged position means there is no further line in that direction, so more steps
        // would change nothing.
        if (cursor.position() == before)
            break;
    }
    ensureCaretVisible();
}

} // namespace brixo::Pennix
