/*
 * Presents the document canvas to assistive technology as one multi-line editable text without
 * children. The canvas is looked up from object() on each call, so once it is gone the queries
 * give empty or zero results. The text queries fetch the whole plain text through text(Value), let
 * accessibleBoundary find the item around an offset, and hand back substring and offsets through
 * giveAccessibleRange. Offsets count QString's UTF-16 units, and end offsets are exclusive.
 */
#include "canvas/bxcanvasaccessible.h"

#include "canvas/bxextendedcanvas.h"

#include <QCoreApplication>
#include <QQuickWindow>

#include <cmath>
#include <limits>
#include <utility>

namespace brixo::Pennix {

namespace {

// Gives null both for a null object and for one of another class, so callers need a single check.
BxExtendedCanvas *accessibleCanvas(QObject *object)
{
    return qobject_cast<BxExtendedCanvas *>(object);
}

// Each character counts as a break of its own, so a carriage return followed by a line feed
// encloses an empty line.
bool isAccessibleLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

// The range of the item of the given kind that holds offset; offset is
// clamped to the text first.
std::pair<int, int> accessibleBoundary(const QString &text, int offset,
                                  QAccessible::TextBoundaryType type)
{
    const int length = int(text.size());
    // The length itself is a valid offset, the caret position after the last character; the
    // character item there is empty.
    offset = qBound(0, offset, length);
    switch (type) {
    case QAccessible::CharBoundary:
        return {offset, qMin(offset + 1, length)};
    case QAccessible::WordBoundary: {
        // White space directly after a word belongs to that word: in "ab cd", offsets 0 to 2 give
        // {0, 2} and offsets 3 to 5 give {3, 5}.
        int start = offset;
        while (start > 0 && !text.at(start - 1).isSpace())
            --start;
        int end = offset;
        while (end < length && !text.at(end).isSpace())
            ++end;
        // On white space after white space (or at the start) the item is
        // that one white-space character.
        if (start == end && end < length)
            ++end;
        return {start, end};
    }
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary: {
        // Sentences, paragraphs and lines are all the stretch between two breaks, without the
        // breaks; visual wrapping plays no part. In "ab\ncd" offset 2, on the break, still gives
        // {0, 2}.
        int start = offset;
        while (start > 0 && !isAccessibleLineBreak(text.at(start - 1)))
            --start;
        int end = offset;
        while (end < length && !isAccessibleLineBreak(text.at(end)))
            ++end;
        return {start, end};
    }
    case QAccessible::NoBoundary:
    default:
        return {0, length};
    }
}

QString giveAccessibleRange(const QString &text, std::pair<int, int> range, int *startOffset, int *endOffset)
{
    // Callers may pass null for an offset they do not need.
    if (startOffset)
        *startOffset = range.first;
    if (endOffset)
        *endOffset = range.second;
    return text.mid(range.first, range.second - range.first);
}

int roundHalfAwayToInt(double v)
{
    const double r = std::round(v); // halves away from zero
    // Bounded before the cast, because converting a double outside the range of int is undefined
    // behaviour.
    return int(qBound(double(std::numeric_limits<int>::min()), r,
                      double(std::numeric_limits<int>::max())));
}

QAccessibleInterface *canvasAccessibleFactory(const QString &, QObject *object)
{
    if (accessibleCanvas(object))
        return new BxCanvasAccessible(object);
    // Null tells Qt that this factory does not handle the object, so it can try others.
    return nullptr;
}

} // namespace

void installCanvasAccessibleFactory()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(canvasAccessibleFactory);
}

BxCanvasAccessible::BxCanvasAccessible(QObject *object) : QAccessibleObject(object) {}

bool BxCanvasAccessible::isValid() const
{
    return accessibleCanvas(object()) != nullptr;
}

QWindow *BxCanvasAccessible::window() const
{
    BxExtendedCanvas *canvas = accessibleCanvas(object());
    return canvas ? canvas->window() : nullptr;
}

// The parent item comes first; a canvas without one hangs directly under its window.
QAccessibleInterface *BxCanvasAccessible::parent() const
{
    BxExtendedCanvas *canvas = accessibleCanvas(object());
    if (!canvas)
        return nullptr;
    if (QQuickItem *item = canvas->parentItem())
        return QAccessible::queryAccessibleInterface(item);
    if (QQuickWindow *w = canvas->window())
        return QAccessible::queryAccessibleInterface(w);
    return nullptr;
}

QAccessibleInterface *BxCanvasAccessible::child(int) const { return nullptr; }
int BxCanvasAccessible::childCount() const { return 0; }
int BxCanvasAccessible::indexOfChild(const QAccessibleInterface *) const { return -1; }

QString BxCanvasAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return QCoreApplication::translate("BxCanvasAccessible", "문서 본문");
    case QAccessible::Value: {
        BxExtendedCanvas *canvas = accessibleCanvas(object());
        // Read afresh on each call, so the text methods built on this see the current document.
        return canvas ? canvas->currentPlainText() : QString();
    }
    default:
        return {};
    }
}

void BxCanvasAccessible::setText(QAccessible::Text, const QString &) {}

QRect BxCanvasAccessible::rect() const
{
    BxExtendedCanvas *canvas = accessibleCanvas(object());
    // Without a window there is no screen position to report, so the rectangle is empty.
    if (!canvas || !canvas->window())
        return {};
    // Goes from item to scene to screen. The position is rounded, while the size is cut off: a
    // width of 100.9 becomes 100.
    const QPointF scene = canvas->mapToScene(QPointF(0, 0));
    const QPoint global =
        canvas->window()->mapToGlobal(QPoint(roundHalfAwayToInt(scene.x()), roundHalfAwayToInt(scene.y())));
    return QRect(global, QSize(int(canvas->width()), int(canvas->height())));
}

QAccessible::Role BxCanvasAccessible::role() const
{
    return QAccessible::EditableText;
}

QAccessible::State BxCanvasAccessible::state() const
{
    QAccessible::State s;
    s.focusable = true;
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    BxExtendedCanvas *canvas = accessibleCanvas(object());
    s.focused = canvas && canvas->hasActiveFocus();
    return s;
}

void *BxCanvasAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The text interface is a separate base class, so the cast adjusts the pointer; handing out a
    // plain this would point callers at the wrong base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return nullptr;
}

// ---- text ------------------------------------------------------------------------

void BxCanvasAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    BxExtendedCanvas *canvas = accessibleCanvas(object());
    const int length = canvas ? canvas->selectionLength() : 0;
    // Only index 0 can hold a selection; another index, or no selection, gives 0 and 0. A
    // selection of length 3 starting at 5 is reported as 5 to 8.
    const int start = selectionIndex == 0 && length > 0 ? canvas->selectionStart() : 0;
    if (startOffset)
        *startOffset = start;
    if (endOffset)
        *endOffset = selectionIndex == 0 && length > 0 ? start + length : 0;
}

int BxCanvasAccessible::selectionCount() const
{
    BxExtendedCanvas *canvas = accessibleCanvas(object());
    return canvas && canvas->selectionLength() > 0 ? 1 : 0;
}

void BxCanvasAccessible::addSelection(int, int) {}
void BxCanvasAccessible::removeSelection(int) {}
void BxCanvasAccessible::setSelection(int, int, int) {}

int BxCanvasAccessible::cursorPosition() const
{
    BxExtendedCanvas *canvas = accessibleCanvas(object());
    return canvas ? canvas->cursorOffset() : 0;
}

void BxCanvasAccessible::setCursorPosition(int) {}

QString BxCanvasAccessible::text(int startOffset, int endOffset) const
{
    const QString all = text(QAccessible::Value);
    const int length = int(all.size());
    // Offsets beyond the text are pulled in and a reversed range is empty: for "hello", 3 to 99
    // gives "lo" and 4 to 2 gives nothing.
    startOffset = qBound(0, startOffset, length);
    endOffset = qBound(0, endOffset, length);
    return startOffset < endOffset ? all.mid(startOffset, endOffset - startOffset) : QString();
}

QString BxCanvasAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    const QString all = text(QAccessible::Value);
    // Finds the item at the offset, then the item that holds the position just before it. For
    // words in "ab cd", offset 4 lies in {3, 5}, and position 2 leads to {0, 2}, "ab". When the
    // current item starts the text, the result is empty at 0.
    const auto current = accessibleBoundary(all, offset, boundaryType);
    if (current.first > 0)
        return giveAccessibleRange(all, accessibleBoundary(all, current.first - 1, boundaryType), startOffset,
                         endOffset);
    return giveAccessibleRange(all, {0, 0}, startOffset, endOffset);
}

QString BxCanvasAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    const QString all = text(QAccessible::Value);
    const int length = int(all.size());
    const auto current = accessibleBoundary(all, offset, boundaryType);
    // Nothing follows the last item, so the result is empty at the end of the text. This return
    // also guarantees that next is a valid index below.
    if (current.second >= length)
        return giveAccessibleRange(all, {length, length}, startOffset, endOffset);
    int next = current.second;
    if (boundaryType == QAccessible::WordBoundary) {
        // The next word starts after the white space that ends this one.
        while (next < length && all.at(next).isSpace())
            ++next;
        if (next >= length)
            next = current.second;
    } else if (boundaryType != QAccessible::CharBoundary && isAccessibleLineBreak(all.at(next))) {
        // The next line starts after the break that ends this one.
        ++next;
    }
    return giveAccessibleRange(all, accessibleBoundary(all, next, boundaryType), startOffset, endOffset);
}

QString BxCanvasAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    const QString all = text(QAccessible::Value);
    return giveAccessibleRange(all, accessibleBoundary(all, offset, boundaryType), startOffset, endOffset);
}

int BxCanvasAccessible::characterCount() const
{
    return int(text(QAccessible::Value).size());
}

QRect BxCanvasAccessible::characterRect(int) const { return {}; }
int BxCanvasAccessible::offsetAtPoint(const QPoint &) const { return -1; }
void BxCanvasAccessible::scrollToSubstring(int, int) {}

QString BxCanvasAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    const int length = characterCount();
    // No attributes are reported, but the range still covers one character: in a text of length 5,
    // offset 2 gives 2 to 3, and offset 9 gives the empty range 5 to 5.
    const int start = qBound(0, offset, length);
    if (startOffset)
        *startOffset = start;
    if (endOffset)
        *endOffset = qMin(start + 1, length);
    return {};
}

} // namespace brixo::Pennix
