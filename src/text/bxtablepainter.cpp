// Painting tables: cell backgrounds, cell highlights and borders. Every
// rectangle of a table layout may cross pages; it is cut into its pieces on
// each page's body first, so nothing lands in the margins between pages.

#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter_p.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <map>

namespace brixo::Doc {

namespace {

// An alpha of 70 out of 255 tints a cell while leaving what is already painted beneath it visible.
const QColor CellHighlightColour(48, 110, 200, 70);
const QColor TableBorderFallback(136, 136, 136);

// Pen style of a border style: Qt's dotted and dashed, solid for the rest.
Qt::PenStyle tablePenStyle(int borderStyle)
{
    // Double and None fall into the default and give a solid line, so this choice never suppresses
    // a line. Callers test for None themselves, and paintTableBorders adds the second frame of a
    // double border.
    switch (borderStyle) {
    case QTextFrameFormat::BorderStyle_Dotted: return Qt::DotLine;
    case QTextFrameFormat::BorderStyle_Dashed: return Qt::DashLine;
    default: return Qt::SolidLine;
    }
}

// One present side in a single cell is enough to switch the whole table to explicit edges.
// Diagonals are not counted, so a table whose cells state only diagonals keeps its outline and its
// table pen.
bool hasExplicitEdges(const BxTableLayout &table)
{
    for (const BxCellBorder &border : table.cellBorders) {
        if (border.top.present || border.bottom.present || border.left.present || border.right.present)
            return true;
    }
    return false;
}

} // namespace

// Accepts a null table. The fallback grey is used for that case and for a border brush whose
// colour is invalid.
QColor tableBorderColour(const QTextTable *table)
{
    const QColor colour = table ? table->format().borderBrush().color() : QColor();
    return colour.isValid() ? colour : TableBorderFallback;
}

// True when the table has a visible border and no cell states a visible edge of its own. The
// answer comes from the document's formats, not from the stored layouts, so it needs no layout
// pass. A merged cell is met once for each grid position it covers, which repeats the test but
// cannot change the result.
bool tablePenDrawsEveryCell(const QTextTable *table)
{
    if (!table)
        return false;
    const QTextTableFormat format = table->format();
    if (format.borderStyle() == QTextFrameFormat::BorderStyle_None || format.border() <= 0)
        return false;
    // An edge counts as stated only with both a style and a positive width; either one alone draws
    // nothing.
    const auto states = [](QTextFrameFormat::BorderStyle style, qreal width) {
        return style != QTextFrameFormat::BorderStyle_None && width > 0;
    };
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCellFormat f = table->cellAt(r, c).format().toTableCellFormat();
            if (states(f.topBorderStyle(), f.topBorder()) || states(f.bottomBorderStyle(), f.bottomBorder())
                || states(f.leftBorderStyle(), f.leftBorder()) || states(f.rightBorderStyle(), f.rightBorder()))
                return false;
        }
    }
    return true;
}

// True only when the selection runs exactly from the first to the last cursor position of one
// cell. A selection of part of the words fails, and so does an empty cell, where there is nothing
// to select. The out parameters may be null and are written only on success.
bool selectionCoversOneCell(const QTextCursor &cursor, int *row, int *column)
{
    if (cursor.isNull() || !cursor.hasSelection())
        return false;
    QTextTable *table = cursor.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(cursor.selectionStart());
    if (!cell.isValid() || cursor.selectionStart() != cell.firstCursorPosition().position()
        || cursor.selectionEnd() != cell.lastCursorPosition().position())
        return false;
    if (row)
        *row = cell.row();
    if (column)
        *column = cell.column();
    return true;
}

// Cuts a rectangle to the page bodies it crosses. With pages 800 high and margins of 50, a
// rectangle from 700 to 900 gives 700 to 750 on page 0 and 850 to 900 on page 1. The list is never
// empty, so callers can draw from it without a check.
QList<QRectF> BxTextLayouterPrivate::splitAcrossPages(const QRectF &rect) const
{
    // Without a real page height there are no pages to cut at, and the division below would have
    // no usable divisor.
    if (rect.isNull() || pageHeight <= 1)
        return {rect};
    QList<QRectF> pieces;
    // The small addition keeps a top that lies on a page boundary from being rounded down to the
    // page before. A bottom exactly on a boundary does not reach the next page, and MaxPages
    // bounds the loop for huge rectangles.
    for (int k = int(rect.top() / pageHeight + 1e-9); rect.bottom() > k * pageHeight && k < MaxPages; ++k) {
        const qreal bodyTop = k * pageHeight + topMargin;
        const qreal bodyBottom = (k + 1) * pageHeight - bottomMargin;
        const QRectF piece = rect.intersected(QRectF(rect.left(), bodyTop, rect.width(), bodyBottom - bodyTop));
        // Slivers of half a point or less at a body's edge are dropped.
        if (!piece.isNull() && piece.height() > 0.5)
            pieces.append(piece);
    }
    // A rectangle wholly inside the margins, or too thin to leave a piece, comes back uncut
    // instead of vanishing.
    if (pieces.isEmpty())
        pieces.append(rect);
    return pieces;
}

// Must come before any use of a table pointer kept from an earlier pass. The pointer is only
// looked up and compared, never followed, so it may belong to a table that has since been deleted.
bool BxTextLayouterPrivate::tableIsLive(QTextTable *table) const
{
    const int index = tableObjectIndex.value(table, -1);
    return index >= 0 && doc && doc->object(index) == table && tableLayouts.contains(table);
}

// Works from the stored layouts alone and never follows the table pointers, so it needs no
// tableIsLive check. An image wins over bands, and bands win over the plain colour.
void BxTextLayouterPrivate::paintCellFills(QPainter *painter, const BxClipBand &band)
{
    for (auto it = tableLayouts.constBegin(); it != tableLayouts.constEnd(); ++it) {
        for (const BxCellFill &fill : it.value().cellFills) {
            if (fill.rect.isNull() || (!fill.color.isValid() && fill.bands.isEmpty() && fill.image.isNull()))
                continue;
            if (!band.meets(fill.rect.top(), fill.rect.bottom()))
                continue;
            for (const QRectF &piece : splitAcrossPages(fill.rect)) {
                if (!fill.image.isNull()) {
                    painter->save();
                    // The clip is the page's piece but the image is drawn into the whole cell, so
                    // a cell cut by a page break shows one continuing picture rather than a
                    // squeezed copy on each page.
                    painter->setClipRect(piece, Qt::IntersectClip);
                    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
                    painter->drawImage(fill.rect, fill.image);
                    painter->restore();
                } else if (!fill.bands.isEmpty()) {
                    painter->save();
                    painter->setClipRect(piece, Qt::IntersectClip);
                    // With smoothing on, neighbouring stripes that meet at a fractional coordinate
                    // would both blend there and could leave a visible seam.
                    painter->setRenderHint(QPainter::Antialiasing, false);
                    const QRectF &r = fill.rect;
                    for (const BxFillBand &b : fill.bands) {
                        // Band ends are fractions of the whole cell, not of the piece. In a cell
                        // 200 high, a horizontal band from 0.25 to 0.5 starts 50 below the top and
                        // is 50 high.
                        const QRectF stripe = fill.horizontalBands
                                                  ? QRectF(r.left(), r.top() + r.height() * b.from, r.width(),
                                                           r.height() * (b.to - b.from))
                                                  : QRectF(r.left() + r.width() * b.from, r.top(),
                                                           r.width() * (b.to - b.from), r.height());
                        painter->fillRect(stripe, b.color);
                    }
                    painter->restore();
                } else {
                    painter->fillRect(piece, fill.color);
                }
            }
        }
    }
}

void BxTextLayouterPrivate::paintCellHighlights(QPainter *painter, const QList<QTextCursor> &cellSelections,
                                                const BxClipBand &band)
{
    // Grid positions without a rectangle in the layout are skipped, so callers may walk a full row
    // and column range.
    auto fillCell = [&](const BxTableLayout &table, int row, int column, bool clipped) {
        const auto cell = table.cellRects.constFind({row, column});
        if (cell == table.cellRects.constEnd())
            return;
        if (clipped && !band.meets(cell->top(), cell->bottom()))
            return;
        for (const QRectF &piece : splitAcrossPages(*cell))
            painter->drawRect(piece);
    };
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(CellHighlightColour);
    // The cell block chosen with the keyboard, shown wherever it lies.
    if (selectionTable && selectionRowCount >= 1 && selectionColumnCount >= 1 && tableIsLive(selectionTable)) {
        // tableIsLive has already found the entry, so the subscript cannot insert an empty layout.
        const BxTableLayout &table = tableLayouts[selectionTable];
        for (int r = selectionFirstRow; r < selectionFirstRow + selectionRowCount; ++r) {
            for (int c = selectionFirstColumn; c < selectionFirstColumn + selectionColumnCount; ++c)
                fillCell(table, r, c, false);
        }
    }
    for (const QTextCursor &cursor : cellSelections) {
        QTextTable *table = cursor.currentTable();
        if (!table || !tableLayouts.contains(table))
            continue;
        const BxTableLayout &layout = tableLayouts[table];
        int row = 0;
        int column = 0;
        // Words selected from end to end of one cell are not a complex selection, and
        // selectedTableCells would report no cells for them. They are recognised here and
        // highlighted as a cell.
        if (!cursor.hasComplexSelection() && selectionCoversOneCell(cursor, &row, &column)) {
            fillCell(layout, row, column, true);
            continue;
        }
        int firstRow = 0;
        int rowCount = 0;
        int firstColumn = 0;
        int columnCount = 0;
        cursor.selectedTableCells(&firstRow, &rowCount, &firstColumn, &columnCount);
        // Qt reports counts of -1 when the selection does not span cells; ordinary text selections
        // end here.
        if (rowCount < 1 || columnCount < 1)
            continue;
        for (int r = firstRow; r < firstRow + rowCount; ++r) {
            for (int c = firstColumn; c < firstColumn + columnCount; ++c)
                fillCell(layout, r, c, true);
        }
    }
    painter->restore();
}

void BxTextLayouterPrivate::paintTableBorders(QPainter *painter, const BxClipBand &band)
{
    for (auto it = tableLayouts.constBegin(); it != tableLayouts.constEnd(); ++it) {
        QTextTable *text = it.key();
        const BxTableLayout &table = it.value();
        // The liveness test has to stay first, because the format read below follows the table
        // pointer.
        if (!tableIsLive(text) || table.bounds.isNull() || !band.meets(table.bounds.top(), table.bounds.bottom()))
            continue;
        const QTextTableFormat format = text->format();
        // A table with no border of its own gets no lines at all here, not even edges its cells
        // state.
        if (format.borderStyle() == QTextFrameFormat::BorderStyle_None || format.border() <= 0)
            continue;
        const QColor tableColour = tableBorderColour(text);
        // Widths below 0.5 are raised so that thin borders stay visible.
        const QPen tablePen(tableColour, qMax(format.border(), 0.5), tablePenStyle(format.borderStyle()),
                            Qt::SquareCap, Qt::MiterJoin);
        painter->save();
        painter->setPen(tablePen);
        painter->setBrush(Qt::NoBrush);

        // The outline: the pieces of the table on each page, one rectangle per page.
        QList<QRectF> outline;
        if (table.outlinePieces.isEmpty()) {
            outline = splitAcrossPages(table.bounds);
        } else {
            // Joins the cut pieces into one frame per page, keyed by page number. With pages 800
            // high, parts starting at 50 and 850 go to pages 0 and 1.
            std::map<int, QRectF> byPage;
            for (const QRectF &piece : table.outlinePieces) {
                for (const QRectF &part : splitAcrossPages(piece)) {
                    const int page = pageHeight > 1 ? int(part.top() / pageHeight) : 0;
                    QRectF &united = byPage[page];
                    // A new map entry is a null rectangle, so the first part replaces it.
                    united = united.isNull() ? part : united.united(part);
                }
            }
            for (const auto &entry : byPage)
                outline.append(entry.second);
        }
        // Cells that state any edge of their own decide every line: then
        // neither the outline nor the edges they leave out are drawn.
        const bool explicitEdges = hasExplicitEdges(table);
        if (!explicitEdges) {
            for (const QRectF &r : std::as_const(outline))
                painter->drawRect(r);
        }
        // A stated edge uses its own width and style, borrowing the table's colour if its own is
        // invalid. An unstated edge gets no pen when any cell has explicit edges, otherwise the
        // table's pen.
        auto penFor = [&](const BxCellEdge &edge) {
            if (!edge.present)
                return explicitEdges ? QPen(Qt::NoPen) : tablePen;
            return QPen(edge.color.isValid() ? edge.color : tableColour, qMax(edge.width, 0.5),
                        tablePenStyle(edge.style), Qt::FlatCap, Qt::MiterJoin);
        };
        if (!table.cellBorders.isEmpty()) {
            for (const BxCellBorder &border : table.cellBorders) {
                // Sides are drawn for each page's piece, so a cell cut by a page break is closed
                // at the foot of one page and opened again at the top of the next.
                for (const QRectF &piece : splitAcrossPages(border.rect)) {
                    const struct
                    {
                        const BxCellEdge &edge;
                        QPointF from;
                        QPointF to;
                    } sides[] = {{border.top, piece.topLeft(), piece.topRight()},
                                 {border.bottom, piece.bottomLeft(), piece.bottomRight()},
                                 {border.left, piece.topLeft(), piece.bottomLeft()},
                                 {border.right, piece.topRight(), piece.bottomRight()}};
                    for (const auto &side : sides) {
                        const QPen pen = penFor(side.edge);
                        if (pen.style() == Qt::NoPen)
                            continue;
                        painter->setPen(pen);
                        painter->drawLine(side.from, side.to);
                    }
                    if (border.diagonalSlash || border.diagonalBackslash) {
                        // Diagonals follow the same pen rule as the sides and run corner to corner
                        // of each piece, not of the whole cell.
                        const QPen pen = penFor(border.diagonal);
                        if (pen.style() != Qt::NoPen) {
                            painter->setPen(pen);
                            if (border.diagonalSlash)
                                painter->drawLine(piece.bottomLeft(), piece.topRight());
                            if (border.diagonalBackslash)
                                painter->drawLine(piece.topLeft(), piece.bottomRight());
                        }
                    }
                }
            }
            painter->setPen(tablePen);
        } else if (!table.outlinePieces.isEmpty()) {
            for (const QRectF &piece : table.outlinePieces) {
                for (const QRectF &part : splitAcrossPages(piece))
                    painter->drawRect(part);
            }
        } else {
            // With neither cell borders nor outline pieces, the inner grid comes from the stored
            // line coordinates, each line spanning the full bounds.
            for (qreal y : table.rowLines)
                painter->drawLine(QPointF(table.bounds.left(), y), QPointF(table.bounds.right(), y));
            for (qreal x : table.columnLines)
                painter->drawLine(QPointF(x, table.bounds.top()), QPointF(x, table.bounds.bottom()));
        }
        // A double border: a second, thinner frame inside the outline.
        if (format.borderStyle() == QTextFrameFormat::BorderStyle_Double && !explicitEdges) {
            // A border of 3 puts the inner frame 3 inside with a pen of 1.5. A border of 1 uses
            // the minimum inset of 1.5 and a pen of 0.5, which keeps the two lines apart.
            const qreal inset = qMax(format.border(), 1.5);
            painter->setPen(QPen(tableColour, qMax(format.border() * 0.5, 0.5), Qt::SolidLine, Qt::SquareCap,
                                 Qt::MiterJoin));
            for (const QRectF &r : std::as_const(outline))
                painter->drawRect(r.adjusted(inset, inset, -inset, -inset));
        }
        painter->restore();
    }
}

} // namespace brixo::Doc
