// What lies under the pointer: the hit record the mouse handlers act on, the
// pointer shape, the hovered link with its hint, and following links, note
// references and bookmark links with Ctrl+click.

#include "canvas/bxextendedcanvas_p.h"
#include "text/bxinlineshapes_p.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QHoverEvent>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <functional>
#include <optional>

namespace brixo::Pennix {

using Doc::BxProperty;

// Dividers and borders are caught this close, in points.
constexpr double kDividerTolerancePt = 4.0;
// A row's border level with a line of a cell's words is caught only this
// close: elsewhere on that line a press places the caret.
constexpr double kBorderOnWordsTolerancePt = 1.5;
// A table's rectangle is widened by this much when a divider is caught.
constexpr double kTableSlackPt = 2.0;
// Side of the square handle around each corner of a selected object.
constexpr double kHandleSidePt = 10.0;
// A followed note is shown this far below the top of the viewport.
constexpr double kNoteRevealPx = 20.0;

// Form mode counts as locked just as a read-only view model does. While locked, resolveHit catches
// no checkbox marks, table lines or resize handles, but pictures, floats, shapes and links are
// still hit.
bool BxExtendedCanvasPrivate::isEditable() const
{
    return !isViewModelReadOnly() && !isFormModeEnabled();
}

// ---- object rectangles ----------------------------------------------------------

QRectF BxExtendedCanvasPrivate::shapeRect(int blockNumber) const
{
    Doc::BxTextLayouter *l = layouter();
    if (!l)
        return {};
    // Where the layouter draws it: a floating shape stands against the
    // paper, the page or its paragraph as its kept place says.
    return l->shapeRect(document->findBlockByNumber(blockNumber));
}

// The drawn shape of a shape set as a character at `position`: its room on
// the line, less the offset before it and the margin after it.
QRectF BxExtendedCanvasPrivate::shapeCharacterRect(int position) const
{
    // Gives an empty rectangle for a position out of range, a character that is no shape or a
    // paragraph without a layout. An empty QRectF contains no point, so the result can go straight
    // into a hit test.
    Doc::BxTextLayouter *l = layouter();
    if (!l || position < 0 || position >= document->characterCount())
        return {};
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid() || !block.layout())
        return {};
    // A cursor reports the format of the character before its position, so the selection must end
    // at position + 1 to read this character and not its left neighbour.
    QTextCursor at(document);
    at.setPosition(position);
    at.setPosition(position + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat format = at.charFormat();
    if (!Doc::isShapeCharacter(format))
        return {};
    const int offset = position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(offset);
    const QRectF r = l->blockBoundingRect(block);
    if (!line.isValid() || r.isNull())
        return {};
    const QSizeF room = Doc::shapeCharacterSize(format);
    // The shape's room stands on the baseline: with an ascent of 30 and a room 20 high it begins
    // 10 below the line's top. A room taller than the ascent begins at the line's top.
    const double top = r.y() + l->topMargin() + line.y() + qMax(0.0, line.ascent() - room.height());
    const double x = qMax(0.0, format.doubleProperty(BxProperty::BxShapeX));
    const double y = qMax(0.0, format.doubleProperty(BxProperty::BxShapeY));
    return QRectF(r.x() + line.cursorToX(offset) + x, top + y,
                  qMax(1.0, format.doubleProperty(BxProperty::BxShapeWidth)),
                  qMax(1.0, format.doubleProperty(BxProperty::BxShapeHeight)));
}

// The position of the shape set as a character under the pointer, -1 when
// none: a click beside it lands beside it, where the text hit puts the caret.
int BxExtendedCanvasPrivate::shapeCharacterAt(QPointF layoutPoint, int position) const
{
    if (!document || position < 0)
        return -1;
    const QTextBlock block = document->findBlock(position);
    // The text position is just the nearest one, so the paragraph before it is searched too;
    // shapeCharacterRect makes the decision.
    for (const QTextBlock &b : {block, block.previous()}) {
        if (!b.isValid())
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !Doc::isShapeCharacter(f.charFormat()))
                continue;
            // Neighbouring characters with equal formats share one fragment, so each character in
            // it is tested at its own position.
            for (int k = 0; k < f.length(); ++k) {
                if (shapeCharacterRect(f.position() + k).contains(layoutPoint))
                    return f.position() + k;
            }
        }
    }
    return -1;
}

int BxExtendedCanvasPrivate::inlineImageAt(QPointF layoutPoint, int position) const
{
    if (!document || position < 0)
        return -1;
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return -1;
    // Only the picture under the pointer: a click beside a picture lands
    // beside it, where the text hit puts the caret.
    for (const QTextBlock &b : {block, block.previous()}) {
        if (!b.isValid())
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat() && inlineImageRect(f.position()).contains(layoutPoint))
                return f.position();
        }
    }
    return -1;
}

// ---- hit resolution ---------------------------------------------------------------

static QList<QTextTable *> tablesOf(QTextDocument *document)
{
    // Walks the frame tree depth first, so a nested table comes after the table around it and the
    // outer one is tested first in resolveHit.
    QList<QTextTable *> tables;
    std::function<void(QTextFrame *)> walk = [&](QTextFrame *frame) {
        for (QTextFrame *child : frame->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(child))
                tables.append(table);
            walk(child);
        }
    };
    walk(document->rootFrame());
    return tables;
}

// Corners are numbered clockwise from the top left, 0 to 3. cursorShapeForHit picks the diagonal
// from this number, so the order must stay. Where the handles of a small object overlap, the lower
// number wins.
static int handleCornerAt(const QRectF &rect, QPointF point)
{
    if (!rect.isValid())
        return -1;
    const QPointF corners[] = {rect.topLeft(), rect.topRight(), rect.bottomRight(),
                               rect.bottomLeft()};
    for (int i = 0; i < 4; ++i) {
        // The square is centred on the corner and so reaches outside the object: a corner at (100,
        // 50) is caught from 95 to 105 across and from 45 to 55 down.
        const QRectF handle(corners[i].x() - kHandleSidePt / 2, corners[i].y() - kHandleSidePt / 2,
                            kHandleSidePt, kHandleSidePt);
        if (handle.contains(point))
            return i;
    }
    return -1;
}

namespace {

// Whether a line of the table is drawn at the point: no cell the point
// stands in spans across it (a merged cell hides the grid's line there).
bool lineDrawnAt(const Doc::BxTableLayout &layout, const QPointF &point, qreal line, bool vertical, double tol)
{
    for (const QRectF &cell : layout.cellRects) {
        if (!cell.contains(point))
            continue;
        const qreal from = vertical ? cell.left() : cell.top();
        const qreal to = vertical ? cell.right() : cell.bottom();
        // A cell from 100 to 300 hides a grid line at 200 with a tolerance of 4, as 104 < 200 <
        // 296. A line at 100 or 300 is the cell's own edge and stays drawn.
        if (from + tol < line && line < to - tol)
            return false;
    }
    // A point in no cell, such as one just outside the table, has nothing that could hide the
    // line.
    return true;
}

// The block at `position` when it stands in a table, with its table and
// the point in the coordinates its lines are laid out in.
struct CellBlock
{
    QTextBlock block;
    QTextTable *table = nullptr;
    QPointF at;
};

std::optional<CellBlock> cellBlockAt(Doc::BxTextLayouter *l, const QTextDocument *document, int position,
                                     const QPointF &point)
{
    const QTextBlock block = position >= 0 ? document->findBlock(position) : QTextBlock();
    QTextTable *table = block.isValid() && block.layout() ? QTextCursor(block).currentTable() : nullptr;
    if (!table)
        return std::nullopt;
    const QRectF box = l->blockBoundingRect(block);
    // Line rectangles count from the block's own corner, so the block's origin and the layouter's
    // top margin are taken off the point.
    return CellBlock{block, table, point - QPointF(box.left(), box.top() + l->topMargin())};
}

// Whether a line of the block that stands level with `y` (in the block's
// coordinates) is one `accepts` takes.
template <typename Accepts>
bool anyLineLevelWith(const QTextBlock &block, qreal y, Accepts accepts)
{
    const QTextLayout *layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // Both ends count, so a point on the boundary of two lines is tried against both.
        if (line.rect().top() <= y && y <= line.rect().bottom() && accepts(line))
            return true;
    }
    return false;
}

// Whether the point stands on the words of a line in a table cell: a press
// there places the caret among them, even where the cell's border runs
// close by.
bool onCellWords(Doc::BxTextLayouter *l, const QTextDocument *document, int position, const QPointF &point)
{
    const std::optional<CellBlock> cell = cellBlockAt(l, document, position, point);
    return cell && anyLineLevelWith(cell->block, cell->at.y(), [&](const QTextLine &line) {
               const QRectF words = line.naturalTextRect();
               // The words lose one point at either end: words from 10 to 60 take a point between
               // 11 and 59. An empty line has no width and never counts, which leaves its borders
               // easy to catch.
               return words.width() > 0 && words.left() + 1 < cell->at.x() && cell->at.x() < words.right() - 1;
           });
}

// Whether the point stands level with a line of the table cell it is in,
// anywhere across that cell (past the line's words and in the cell's
// padding too): a short row is mostly such lines, so the borders above and
// below must not take a press there.
bool onCellLine(Doc::BxTextLayouter *l, const QTextDocument *document, int position, const QPointF &point)
{
    const std::optional<CellBlock> cell = cellBlockAt(l, document, position, point);
    if (!cell)
        return false;
    // The cell's rectangle is looked up by row and column; a cell missing from the layout gives an
    // empty rectangle and so no match.
    const QTextTableCell tableCell = cell->table->cellAt(cell->block.position());
    if (!tableCell.isValid()
        || !l->tableLayout(cell->table).cellRects.value({tableCell.row(), tableCell.column()}).contains(point))
        return false;
    return anyLineLevelWith(cell->block, cell->at.y(), [](const QTextLine &) { return true; });
}

} // namespace

// The order of the tests is the priority, since the first match returns: checkbox mark, table
// lines, handles of the selected object, floats, inline pictures, shapes, then the selection.
// Moving a test changes what a press does where two things overlap. A hit that nothing claims
// keeps the kind it was created with.
CanvasHit BxExtendedCanvasPrivate::resolveHit(QPointF itemPoint, Qt::KeyboardModifiers modifiers) const
{
    CanvasHit hit;
    const double z = zoom;
    // With several grid columns nothing is caught, and a zoom of zero or less would break the
    // divisions below.
    if (!document || gridColumns > 1 || z <= 0) {
        hit.kind = HitNone;
        return hit;
    }
    // From view pixels to document units: at zoom 2 with an offset of 50, an item x of 300 becomes
    // 100.
    const double x = itemPoint.x() / z - horizontalOffset();
    if (x < 0 || x > document->size().width()) {
        hit.kind = HitNone;
        return hit;
    }
    const double h = q->pageHeightPt();
    if (h > 0) {
        // Above the first page, below the last, or in a gap between pages.
        const double t = itemPoint.y() / z + scrollY / z;
        // Pages repeat every h + kPageGap. With h at 800 and, say, a gap of 20, t = 1650 gives
        // page 2 with a remainder of 10, which is on the page; t = 810 gives page 0 with a
        // remainder of 810, which is in the gap.
        const int k = t < 0 ? -1 : int(std::floor(t / (h + kPageGap)));
        if (t < 0 || k >= q->pageCount() || t - k * (h + kPageGap) > h) {
            hit.kind = HitNone;
            return hit;
        }
    }
    Doc::BxTextLayouter *l = layouter();
    if (!l) {
        hit.kind = HitNone;
        return hit;
    }
    const QPointF d = itemToDocumentPoint(itemPoint);
    // A fuzzy hit takes the nearest text position, so a position here does not prove that the
    // pointer is on a character. The object tests below therefore compare rectangles.
    hit.position = l->hitTest(d, Qt::FuzzyHit);
    const bool locked = !isEditable();
    // The keypad flag is left out, so it does not count as a held key.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);

    // With a modifier held, objects and table lines are passed over and what remains is a text
    // position or, with Ctrl, a link.
    if (!held) {
        if (!locked && hit.position >= 0) {
            const QTextBlock block = document->findBlock(hit.position);
            const QRectF mark = l->checkboxMarkRect(block);
            // In an empty paragraph the whole hit counts as the mark, as there are no words to put
            // the caret among. A list mark without a checked character is no checkbox.
            if (!mark.isNull() && (block.text().isEmpty() || mark.contains(d))
                && !block.blockFormat().stringProperty(BxProperty::HwpxBulletCheckedChar).isEmpty()) {
                hit.kind = HitCheckboxMark;
                hit.index = hit.position;
                return hit;
            }
        }
        // Words go before table lines: without this test, a press on the first letter beside a
        // narrow cell border would take hold of the border.
        if (!locked && !onCellWords(l, document, hit.position, d)) {
            const QList<QTextTable *> tables = tablesOf(document);
            // The loops below share these layouts, kept at the same index as their tables.
            QList<Doc::BxTableLayout> layouts;
            layouts.reserve(tables.size());
            for (QTextTable *table : tables)
                layouts.append(l->tableLayout(table));
            const double tol = kDividerTolerancePt;
            // Just the tolerance for horizontal borders shrinks, from 4 to 1.5, when the point is
            // level with a line in its cell; column dividers keep 4.
            const double rowTol =
                onCellLine(l, document, hit.position, d) ? kBorderOnWordsTolerancePt : kDividerTolerancePt;
            // Dividers of all tables are tried before row borders, so where the two cross, the
            // column divider wins.
            for (int i = 0; i < tables.size(); ++i) {
                const QRectF b = layouts[i].bounds;
                if (!b.isValid() || d.y() < b.top() - kTableSlackPt || d.y() > b.bottom() + kTableSlackPt)
                    continue;
                const QList<qreal> &columns = layouts[i].columnLines;
                for (int c = 0; c < columns.size(); ++c) {
                    // The index is the line's place in columnLines. A line hidden by a merged cell
                    // at this height is passed over, though the same line can be caught in another
                    // row.
                    if (std::abs(d.x() - columns[c]) <= tol && lineDrawnAt(layouts[i], d, columns[c], true, tol)) {
                        hit.kind = HitColumnDivider;
                        hit.table = tables[i];
                        hit.index = c;
                        hit.line = columns[c];
                        return hit;
                    }
                }
            }
            for (int i = 0; i < tables.size(); ++i) {
                const QRectF b = layouts[i].bounds;
                if (!b.isValid() || d.x() < b.left() - kTableSlackPt || d.x() > b.right() + kTableSlackPt)
                    continue;
                // The row lines run from the table's top to its bottom; the
                // inner boundaries are those in between.
                const QList<qreal> &rows = layouts[i].rowLines;
                for (int r = 1; r + 1 < rows.size(); ++r) {
                    if (std::abs(d.y() - rows[r]) <= rowTol && lineDrawnAt(layouts[i], d, rows[r], false, tol)) {
                        hit.kind = HitRowBorder;
                        hit.table = tables[i];
                        hit.index = r - 1;
                        hit.line = rows[r];
                        return hit;
                    }
                }
            }
            for (int i = 0; i < tables.size(); ++i) {
                const QRectF b = layouts[i].bounds;
                // The outer right edge can be caught just for tables standing directly in the
                // document, not for tables nested in a cell.
                if (!b.isValid() || tables[i]->parentFrame() != document->rootFrame())
                    continue;
                if (std::abs(d.x() - b.right()) <= tol && d.y() >= b.top() - kTableSlackPt
                    && d.y() <= b.bottom() + kTableSlackPt) {
                    hit.kind = HitColumnDivider;
                    hit.table = tables[i];
                    // One past the last column line marks the right edge: with three column lines,
                    // 0 to 2 name those lines and 3 the edge.
                    hit.index = int(layouts[i].columnLines.size());
                    hit.line = b.right();
                    return hit;
                }
            }
            QTextTable *edgeTable = nullptr;
            int edgeRows = 0;
            double edgeBottom = 0;
            if (tableBottomEdgeAt(d, rowTol, &edgeTable, &edgeRows, &edgeBottom)) {
                hit.kind = HitRowBorder;
                hit.table = edgeTable;
                // Follows the numbering of the inner borders, so a table of three rows reports
                // index 2 for its bottom edge.
                hit.index = qMax(0, edgeRows - 1);
                hit.line = edgeBottom;
                return hit;
            }
        }
        if (!locked) {
            struct Candidate
            {
                QRectF rect;
                CanvasHitKind kind;
            };
            // An object that is not selected gives an empty rectangle, which the loop skips.
            // Handles are tried before the objects themselves, or a press on a corner would be
            // taken for a press on the object.
            const Candidate candidates[] = {
                {selectedImagePosition >= 0 ? inlineImageRect(selectedImagePosition) : QRectF(),
                 HitImageHandle},
                {selectedShapeBlock >= 0 ? shapeRect(selectedShapeBlock) : QRectF(), HitShapeHandle},
                {selectedShapeCharacter >= 0 ? shapeCharacterRect(selectedShapeCharacter) : QRectF(),
                 HitShapeHandle},
                {selectedFloat >= 0 ? l->floatRect(selectedFloat) : QRectF(), HitFloatHandle},
            };
            for (const Candidate &c : candidates) {
                if (!c.rect.isValid())
                    continue;
                const int corner = handleCornerAt(c.rect, d);
                if (corner >= 0) {
                    hit.kind = c.kind;
                    hit.index = corner;
                    return hit;
                }
            }
        }
        const QList<int> order = document->floatIndicesByZOrder();
        // Read from the back, so that of overlapping floats the one that comes last in the z-order
        // list is hit.
        for (auto it = order.crbegin(); it != order.crend(); ++it) {
            if (l->floatRect(*it).contains(d)) {
                hit.kind = HitFloat;
                hit.index = *it;
                return hit;
            }
        }
        const int image = inlineImageAt(d, hit.position);
        if (image >= 0) {
            hit.kind = HitInlineImage;
            hit.index = image;
            return hit;
        }
        const int shapeCharacter = shapeCharacterAt(d, hit.position);
        if (shapeCharacter >= 0) {
            hit.kind = HitShapeCharacter;
            hit.index = shapeCharacter;
            return hit;
        }
        // A shape placed against the page can be drawn far from its paragraph, so hit.position
        // cannot narrow the search and the blocks are walked from the start. Of overlapping shapes
        // the earliest block wins.
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().intProperty(BxProperty::BxBlockKind) != 7)
                continue;
            if (shapeRect(b.blockNumber()).contains(d)) {
                hit.kind = HitShape;
                hit.index = b.blockNumber();
                return hit;
            }
        }
        // The end is exclusive: a selection from 5 to 9 takes the positions 5 to 8.
        if (!cursor.isNull() && cursor.hasSelection() && cursor.selectionStart() <= hit.position
            && hit.position < cursor.selectionEnd()) {
            hit.kind = HitSelection;
            return hit;
        }
    }
    // Other keys may be held along with Ctrl. A Ctrl press away from a link keeps its kind, so it
    // still acts on the text.
    if ((modifiers & Qt::ControlModifier) && hit.position >= 0
        && linkKindOf(linkFormatAt(hit.position), nullptr) > 0)
        hit.kind = HitLink;
    return hit;
}

// ---- pointer shape and hover -----------------------------------------------------------

static QCursor formatPainterCursor()
{
    // Drawn once and kept for the run: an I-beam with a small brush.
    static const QCursor cursor = [] {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QLineF beam[] = {QLineF(8, 5, 8, 21), QLineF(5, 4, 11, 4), QLineF(5, 22, 11, 22)};
        // The wide white stroke goes first and the thin black one over it, which leaves a pale rim
        // that keeps the beam visible on dark ground.
        for (const QPen &pen : {QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin),
                                QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)}) {
            p.setPen(pen);
            for (const QLineF &line : beam)
                p.drawLine(line);
        }
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::black);
        for (const QRectF &r : {QRectF(15, 3, 12, 6), QRectF(18, 9, 6, 3), QRectF(20, 12, 2, 10)})
            p.drawRect(r);
        p.end();
        // The hot spot (8, 13) is the middle of the beam's stem, which runs from 5 to 21.
        // Returning the same cursor on each call keeps its pixmap key equal, which updateHover
        // compares.
        return QCursor(QPixmap::fromImage(image), 8, 13);
    }();
    return cursor;
}

QCursor BxExtendedCanvasPrivate::cursorShapeForHit(const CanvasHit &hit) const
{
    const bool locked = !isEditable();
    auto textCursor = [&]() -> QCursor {
        // The brush needs three things: the canvas armed, the document editable and the view
        // model's property true. A missing property reads as false, which gives the plain I-beam.
        if (formatPainterArmed && !locked && viewModel
            && viewModel->property("formatPainterActive").toBool())
            return formatPainterCursor();
        return QCursor(Qt::IBeamCursor);
    };
    switch (hit.kind) {
    case HitText: return textCursor();
    // An arrow shows that an editable selection can be taken hold of; in a locked document it is
    // ordinary text.
    case HitSelection: return locked ? textCursor() : QCursor(Qt::ArrowCursor);
    case HitColumnDivider: return QCursor(Qt::SizeHorCursor);
    case HitRowBorder: return QCursor(Qt::SizeVerCursor);
    case HitImageHandle:
    case HitShapeHandle:
    case HitFloatHandle:
        // The corners 0 and 2, top left and bottom right, lie on one diagonal, 1 and 3 on the
        // other.
        return QCursor(hit.index == 0 || hit.index == 2 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    case HitFloat:
    case HitShape: return QCursor(locked ? Qt::ArrowCursor : Qt::SizeAllCursor);
    case HitCheckboxMark:
    case HitLink: return QCursor(Qt::PointingHandCursor);
    case HitInlineImage:
    case HitNone:
    // Kinds without a case of their own, such as HitShapeCharacter, get the arrow here.
    default: return QCursor(Qt::ArrowCursor);
    }
}

void BxExtendedCanvasPrivate::clearHoveredLink()
{
    // Nothing is emitted when no link was hovered, so repeated calls do not make the bindings
    // update.
    if (hoveredLinkKind == 0 && hoveredLinkTarget.isEmpty())
        return;
    hoveredLinkKind = 0;
    hoveredLinkTarget.clear();
    hoveredLinkPoint = QPointF(0, 0);
    emit q->hoveredLinkChanged();
}

void BxExtendedCanvasPrivate::updateHover(Qt::KeyboardModifiers modifiers)
{
    // A negative x is the mark hoverLeaveEvent leaves for a pointer outside the canvas.
    if (lastHoverPoint.x() < 0) {
        clearHoveredLink();
        return;
    }
    // The pointer keeps the shape a table or resize drag gave it.
    if (columnDragTable || rowDragTable || imageResizeHandle >= 0 || shapeResizeHandle >= 0
        || floatResizeHandle >= 0)
        return;
    const CanvasHit hit = resolveHit(lastHoverPoint, modifiers);
    const QCursor shape = cursorShapeForHit(hit);
    const QCursor current = q->cursor();
    // The cursor is set just when it differs. Two bitmap cursors have the same shape value, so
    // their pixmaps are compared as well.
    if (current.shape() != shape.shape()
        || (shape.shape() == Qt::BitmapCursor
            && current.pixmap().cacheKey() != shape.pixmap().cacheKey()))
        q->setCursor(shape);
    int kind = 0;
    QString target;
    // The link is looked up whether or not Ctrl is held, so the hint can tell the reader to use
    // it. A link under a picture or table line is not reported.
    if ((hit.kind == HitText || hit.kind == HitSelection || hit.kind == HitLink)
        && hit.position >= 0)
        kind = linkKindOf(linkFormatAt(hit.position), &target);
    if (kind != hoveredLinkKind || target != hoveredLinkTarget) {
        hoveredLinkKind = kind;
        hoveredLinkTarget = target;
        // Stored on a change of link alone, so the hint stays where the pointer came onto the link
        // and does not trail it.
        hoveredLinkPoint = lastHoverPoint;
        emit q->hoveredLinkChanged();
    }
}

void BxExtendedCanvas::hoverMoveEvent(QHoverEvent *event)
{
    d->lastHoverPoint = event->position();
    d->updateHover(event->modifiers());
    QQuickPaintedItem::hoverMoveEvent(event);
}

void BxExtendedCanvas::hoverLeaveEvent(QHoverEvent *event)
{
    // The point must be reset before a later updateHover runs, or it would hover at the old place
    // again.
    d->lastHoverPoint = QPointF(-1, -1);
    d->clearHoveredLink();
    QQuickPaintedItem::hoverLeaveEvent(event);
}

int BxExtendedCanvas::hoveredLinkKind() const { return d->hoveredLinkKind; }
QString BxExtendedCanvas::hoveredLinkTarget() const { return d->hoveredLinkTarget; }
QPointF BxExtendedCanvas::hoveredLinkPoint() const { return d->hoveredLinkPoint; }

QString BxExtendedCanvas::hoveredLinkHint() const
{
    auto tr = [](const char *text) { return QCoreApplication::translate("BxExtendedCanvas", text); };
    switch (d->hoveredLinkKind) {
    case 1:
        return d->hoveredLinkTarget + QLatin1Char('\n') + tr("Ctrl+클릭하여 링크 열기");
    case 2:
        // A bookmark whose name starts with an underscore is followed like the others, but its
        // name is kept out of the hint.
        if (d->hoveredLinkTarget.startsWith(QLatin1Char('_')))
            return tr("Ctrl+클릭하여 이동");
        return tr("책갈피: %1").arg(d->hoveredLinkTarget) + QLatin1Char('\n')
            + tr("Ctrl+클릭하여 이동");
    case 3: return tr("Ctrl+클릭하여 각주로 이동");
    case 4: return tr("Ctrl+클릭하여 미주로 이동");
    default: return {};
    }
}

// ---- links -------------------------------------------------------------------------------

static bool isWebScheme(const QString &scheme)
{
    // Shared by linkKindOf and followLink, so what is shown as a web link and what is opened
    // cannot drift apart.
    const QString s = scheme.toLower();
    return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("mailto");
}

// Returns 1 for a web or mail link, 2 for a bookmark, 3 for a footnote, 4 for an endnote and 0 for
// none. `target` may be null and is left untouched when the result is 0.
int BxExtendedCanvasPrivate::linkKindOf(const QTextCharFormat &format, QString *target)
{
    const QString href = format.anchorHref();
    if (!format.isAnchor() || href.isEmpty())
        return 0;
    auto give = [target](const QString &value) {
        if (target)
            *target = value;
    };
    // Note references must be tested before the bare '#', or "#fn-12" would become a bookmark
    // named "fn-12" instead of kind 3 with target "12".
    if (href.startsWith(QLatin1String("#fn-"))) {
        give(href.mid(4));
        return 3;
    }
    if (href.startsWith(QLatin1String("#en-"))) {
        give(href.mid(4));
        return 4;
    }
    // The stored bookmark name wins over the address; without one, "#intro" gives "intro". A lone
    // '#' names nothing and is no link.
    if (format.hasProperty(BxProperty::BxLinkBookmarkName) || href.startsWith(QLatin1Char('#'))) {
        QString name = format.stringProperty(BxProperty::BxLinkBookmarkName);
        if (name.isEmpty())
            name = href.mid(1);
        if (name.isEmpty())
            return 0;
        give(name);
        return 2;
    }
    const QUrl url(href, QUrl::TolerantMode);
    if (url.isValid() && isWebScheme(url.scheme())) {
        give(href);
        return 1;
    }
    return 0;
}

QTextCharFormat BxExtendedCanvasPrivate::linkFormatAt(int position) const
{
    if (!document || position < 0)
        return {};
    const QTextBlock block = document->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.contains(position) && f.charFormat().isAnchor())
            return f.charFormat();
    }
    // No link covers the position itself, so the format of the character before it is taken; a
    // position just past a link's last letter still finds the link. The limit keeps the cursor
    // inside the document.
    QTextCursor c(document);
    c.setPosition(qMin(position, document->characterCount() - 1));
    return c.charFormat();
}

QTextCharFormat BxExtendedCanvasPrivate::linkFormatAtCaret() const
{
    if (!document || cursor.isNull())
        return {};
    return linkFormatAt(cursor.position());
}

// True means the link has been dealt with, even if its note was not found or its scheme was
// refused. False means no layouter, no link, or a bookmark that is not known.
bool BxExtendedCanvasPrivate::followLink(const QTextCharFormat &format)
{
    scheduleCaretStateRefresh();
    Doc::BxTextLayouter *l = layouter();
    const QString href = format.anchorHref();
    if (!l || !format.isAnchor() || href.isEmpty())
        return false;
    if (href.startsWith(QLatin1String("#fn-")) || href.startsWith(QLatin1String("#en-"))) {
        bool ok = false;
        const int n = href.mid(4).toInt(&ok);
        const QString style = href.startsWith(QLatin1String("#fn-")) ? QStringLiteral("Footnote")
                                                                     : QStringLiteral("Endnote");
        if (ok && n > 0) {
            int count = 0;
            // Notes are found by counting paragraphs of the note style in document order: "#fn-3"
            // goes to the third one styled Footnote, whatever number its text shows.
            for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
                if (b.blockFormat()
                        .stringProperty(BxProperty::BxStyleName)
                        .compare(style, Qt::CaseInsensitive)
                    != 0)
                    continue;
                if (++count == n) {
                    const double top = l->blockBoundingRect(b).top() + l->topMargin();
                    // Scrolling is in pixels: at zoom 1.5 a view y of 400 gives 600 - 20 = 580.
                    // Near the top the result stops at 0. The caret stays where it is.
                    q->setScrollY(qMax(0.0, zoom * layoutToViewY(top) - kNoteRevealPx));
                    break;
                }
            }
        }
        return true;
    }
    QString bookmark;
    // The second test brings a lone '#' in here too, where its empty name ends in false instead of
    // going on as an address.
    if (linkKindOf(format, &bookmark) == 2 || href.startsWith(QLatin1Char('#'))) {
        const auto it = bookmarks.constFind(bookmark);
        if (bookmark.isEmpty() || it == bookmarks.cend() || it->isNull())
            return false;
        cursor = *it;
        ensureCaretVisible();
        q->update();
        return true;
    }
    const QUrl url(href, QUrl::TolerantMode);
    if (url.isValid() && isWebScheme(url.scheme())) {
        QDesktopServices::openUrl(url);
    } else {
        // Only web and mail links leave the program; a file or script link
        // in a document must not run anything.
        qWarning("BxExtendedCanvas: refused to open hyperlink with disallowed scheme '%s' "
                 "(href='%s')",
                 qPrintable(url.scheme().toLower()), qPrintable(href));
    }
    return true;
}

} // namespace brixo::Pennix
