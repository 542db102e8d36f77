// The table phase of the pagination pass: column widths, cell content, row
// heights, rows on pages and the decoration records of every table.

#include "text/bxcellfills.h"
#include "text/bxcellfit_p.h"
#include "text/bxextendeddocument.h"
#include "text/bxfontmetrics_p.h"
#include "text/bxlayoutpass_p.h"
#include "text/bxtableautofit_p.h"
#include "text/bxtextlayouter_p.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

void translateLayout(BxTableLayout &t, qreal dx, qreal dy)
{
    t.bounds.translate(dx, dy);
    for (qreal &v : t.rowLines)
        v += dy;
    for (qreal &v : t.columnLines)
        v += dx;
    t.left += dx;
    t.right += dx;
    for (BxCellFill &f : t.cellFills)
        f.rect.translate(dx, dy);
    for (QRectF &r : t.outlinePieces)
        r.translate(dx, dy);
    for (BxCellBorder &b : t.cellBorders)
        b.rect.translate(dx, dy);
    for (auto it = t.cellRects.begin(); it != t.cellRects.end(); ++it)
        it.value().translate(dx, dy);
}
BxCellEdge edgeFrom(QTextFrameFormat::BorderStyle style, qreal width, const QBrush &brush)
{
    BxCellEdge edge;
    edge.present = style != QTextFrameFormat::BorderStyle_None && width > 0;
    edge.style = int(style);
    edge.width = width;
    edge.color = brush.style() == Qt::NoBrush ? QColor(Qt::black) : brush.color();
    return edge;
}
} // namespace

// ---------------------------------------------------------------- tables

QList<qreal> BxLayoutPass::columnWidthsOf(QTextTable *table, qreal available) const
{
    const int count = table->columns();
    const QTextTableFormat format = table->format();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    QTextLength tableWidth = format.width();
    qreal total = available;
    if (tableWidth.type() == QTextLength::FixedLength && tableWidth.rawValue() > 0)
        total = tableWidth.rawValue();
    else if (tableWidth.type() == QTextLength::PercentageLength && tableWidth.rawValue() > 0)
        total = available * tableWidth.rawValue() / 100.0;
    QList<qreal> widths(count, -1);
    qreal fixed = 0;
    int variable = 0;
    for (int c = 0; c < count; ++c) {
        if (c < constraints.size()) {
            const QTextLength &l = constraints.at(c);
            if (l.type() == QTextLength::FixedLength && l.rawValue() > 0) {
                widths[c] = l.rawValue();
                fixed += widths[c];
                continue;
            }
            if (l.type() == QTextLength::PercentageLength && l.rawValue() > 0) {
                widths[c] = total * l.rawValue() / 100.0;
                fixed += widths[c];
                continue;
            }
        }
        ++variable;
    }
    if (variable > 0) {
        const qreal share = qMax((total - fixed) / variable, 12.0);
        for (qreal &w : widths) {
            if (w < 0)
                w = share;
        }
    }
    return widths;
}

CellContent BxLayoutPass::layoutCellContent(const QTextTableCell &cell, qreal width, int depth)
{
    CellContent content;
    const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            auto *nested = qobject_cast<QTextTable *>(child);
            if (!nested)
                continue;
            if (depth >= MaxTableNesting)
                continue;
            qreal h = 0;
            QList<Placed> placed;
            QList<QPair<QTextTable *, BxTableLayout>> deeper;
            BxTableLayout t = layoutTable(nested, 0, width, content.height, false, depth + 1, &h,
                                          &placed, &deeper);
            content.blocks += placed;
            content.tables += deeper;
            content.tables.append({nested, t});
            content.height += h;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        QTextLayout *layout = block.layout();
        const int n = block.blockNumber();
        if (!layout || n < 0 || n >= d->blockTops.size())
            continue;
        const QTextBlockFormat format = block.blockFormat();
        const qreal left = qMax(format.leftMargin(), 0.0);
        const qreal right = qMax(format.rightMargin(), 0.0);
        const qreal lineWidth = qMax(width - left - right, 1.0);
        const qreal markShift = markShiftFor(block, format);
        d->listMarkShift[n] = markShift;
        BxCellFitInput fit;
        fit.usable = lineWidth;
        fit.markWidth = markShift;
        fit.docxMode = d->docxMode;
        if (fitCellParagraph(block, layout, cellFormat, fit))
            d->blockLayoutCache.remove(layout);
        content.height += qMax(format.topMargin(), 0.0);
        const qreal h = layoutLines(block, layout, format, lineWidth, 0, 0, 0, true, markShift);
        content.blocks.append({n, left, content.height, lineWidth});
        content.height += h + qMax(format.bottomMargin(), 0.0);
    }
    return content;
}

BxTableLayout BxLayoutPass::layoutTable(QTextTable *table, qreal x, qreal available, qreal top,
                                        bool paginate, int depth, qreal *heightOut,
                                        QList<Placed> *placedOut,
                                        QList<QPair<QTextTable *, BxTableLayout>> *nestedOut)
{
    tablesSeen.insert(table);
    BxTableLayout result;
    const int rows = table->rows();
    const int cols = table->columns();
    const QTextTableFormat format = table->format();
    if (rows < 1 || cols < 1) {
        *heightOut = 0;
        return result;
    }
    QList<qreal> widths;
    if (depth == 0 && format.boolProperty(P::BxTableAutofit)) {
        widths = autofitColumnWidths(table, qMax(format.cellPadding(), 0.0), available,
                                     d->defaultTabStop);
        qreal sum = 0;
        for (qreal w : std::as_const(widths))
            sum += w;
        if (widths.size() != cols)
            widths.clear();
        else if (sum > available + d->rightMargin + 0.5)
            for (qreal &w : widths)
                w *= available / sum;
    }
    if (widths.isEmpty())
        widths = columnWidthsOf(table, available);
    qreal tableWidth = 0;
    for (qreal w : widths)
        tableWidth += w;
    if (format.alignment() & Qt::AlignHCenter)
        x += qMax((available - tableWidth) / 2, 0.0);
    else if (format.alignment() & Qt::AlignRight)
        x += qMax(available - tableWidth, 0.0);
    QList<qreal> columnX(cols + 1, x);
    for (int c = 0; c < cols; ++c)
        columnX[c + 1] = columnX[c] + widths.at(c);

    const qreal defaultPadding = format.cellPadding();
    struct CellWork
    {
        QTextTableCell cell;
        CellContent content;
        qreal padTop, padBottom;
    };
    QList<CellWork> work;
    QList<qreal> rowHeights(rows, 0.0);
    const QList<qreal> userHeights = d->q->tableRowHeights(table);
    for (int r = 0; r < rows; ++r) {
        if (r < userHeights.size())
            rowHeights[r] = qMax(userHeights.at(r), 0.0);
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            const qreal padLeft = cf.hasProperty(QTextFormat::TableCellLeftPadding) ? cf.leftPadding() : defaultPadding;
            const qreal padRight = cf.hasProperty(QTextFormat::TableCellRightPadding) ? cf.rightPadding() : defaultPadding;
            const qreal padTop = cf.hasProperty(QTextFormat::TableCellTopPadding) ? cf.topPadding() : defaultPadding;
            const qreal padBottom = cf.hasProperty(QTextFormat::TableCellBottomPadding) ? cf.bottomPadding() : defaultPadding;
            const int lastColumn = qMin(c + cell.columnSpan(), cols);
            const qreal cellWidth = columnX[lastColumn] - columnX[c];
            CellWork w{cell, layoutCellContent(cell, qMax(cellWidth - padLeft - padRight, 1.0), depth),
                       padTop, padBottom};
            for (Placed &p : w.content.blocks) {
                p.x += columnX[c] + padLeft;
                d->blockTable.insert(p.block, table);
            }
            for (auto &t : w.content.tables)
                translateLayout(t.second, columnX[c] + padLeft, 0);
            if (cell.rowSpan() <= 1)
                rowHeights[r] = qMax(rowHeights[r], w.content.height + padTop + padBottom);
            work.append(std::move(w));
        }
    }
    // Cells spanning rows stretch the last row they cover when they need more.
    for (const CellWork &w : std::as_const(work)) {
        if (w.cell.rowSpan() <= 1)
            continue;
        const int first = w.cell.row();
        const int last = qMin(first + w.cell.rowSpan(), rows) - 1;
        qreal sum = 0;
        for (int r = first; r <= last; ++r)
            sum += rowHeights.at(r);
        const qreal need = w.content.height + w.padTop + w.padBottom;
        if (need > sum)
            rowHeights[last] += need - sum;
    }

    // Word documents state a floor per row: one line of a given font.
    if (d->docxMode && depth == 0) {
        const QVariantList floors = format.property(P::BxTableRowFloorFonts).toList();
        for (const QVariant &entry : floors) {
            const QVariantMap floor = entry.toMap();
            const int row = floor.value(QStringLiteral("row"), -1).toInt();
            if (row < 0 || row >= rows)
                continue;
            const qreal h = naturalLineHeight(floor.value(QStringLiteral("font")).value<QFont>())
                            * floor.value(QStringLiteral("factor"), 1.0).toDouble();
            if (h > 0)
                rowHeights[row] = qMax(rowHeights.at(row),
                                       floor.value(QStringLiteral("top")).toDouble() + h
                                           + floor.value(QStringLiteral("bottom")).toDouble());
        }
    }

    // Rows joined by a vertically merged cell form a group that moves to the
    // next page together when the whole group fits a page.
    QList<int> groupEnd(rows);
    QList<bool> groupKept(rows, false);
    QList<qreal> groupHeight(rows, 0.0);
    {
        QList<int> reach(rows);
        for (int r = 0; r < rows; ++r)
            reach[r] = r;
        for (const CellWork &w : std::as_const(work))
            reach[w.cell.row()] = qMax(reach.at(w.cell.row()), w.cell.row() + w.cell.rowSpan() - 1);
        for (int s = 0; s < rows;) {
            int e = reach.at(s);
            for (int r = s + 1; r <= e && r < rows; ++r)
                e = qMax(e, reach.at(r));
            e = qMin(e, rows - 1);
            qreal h = 0;
            for (int r = s; r <= e; ++r)
                h += rowHeights.at(r);
            const bool keep = !d->docxMode && e > s && h > 0 && body >= h;
            for (int r = s; r <= e; ++r) {
                groupEnd[r] = e;
                groupKept[r] = keep;
                groupHeight[r] = h;
            }
            s = e + 1;
        }
    }

    // Rows on pages.
    QList<qreal> rowTops(rows + 1, top);
    qreal y = top;
    QHash<int, qreal> cellShift; // per work index: extra height from split lines
    for (int r = 0; r < rows; ++r) {
        const bool inKeptGroup = r > 0 && groupEnd.at(r - 1) >= r && groupKept.at(r);
        const qreal need = !inKeptGroup && groupKept.at(r) ? groupHeight.at(r) : rowHeights.at(r);
        if (paginate && !inKeptGroup) {
            const int page = pageOf(y);
            const qreal pageStart = page * d->pageHeight;
            if (y + need > bodyBottomOf(page) + 0.01 && y - pageStart > 0.01) {
                if (need <= body) {
                    y = (page + 1) * d->pageHeight;
                } else if (bodyBottomOf(page) - y < 0.2 * body) {
                    y = (page + 1) * d->pageHeight;
                }
            }
        }
        rowTops[r] = y;
        if (paginate && rowHeights.at(r) > 0) {
            // A row running over the page bottom continues on the next page:
            // lines that would cross the bottom move below it.
            qreal grow = 0;
            for (int i = 0; i < work.size(); ++i) {
                const CellWork &w = work.at(i);
                if (w.cell.row() != r)
                    continue;
                qreal shift = 0;
                for (Placed &p : work[i].content.blocks) {
                    p.y += shift;
                    QTextLayout *layout = d->doc->findBlockByNumber(p.block).layout();
                    if (!layout)
                        continue;
                    const qreal blockTop = y + w.padTop + p.y;
                    const qreal s = splitLinesAcrossPages(layout, blockTop, blockTop);
                    shift += s;
                }
                work[i].content.height += shift;
                cellShift[i] = shift;
                grow = qMax(grow, work.at(i).content.height + w.padTop + w.padBottom - rowHeights.at(r));
            }
            if (grow > 0)
                rowHeights[r] += grow;
        }
        y += rowHeights.at(r);
        if (paginate) {
            const int pages = pageOf(qMax(y - 0.01, 0.0)) + 1;
            d->numPages = qMax(d->numPages, pages);
        }
    }
    rowTops[rows] = y;

    // Place the cell blocks and build the decoration records.
    for (const CellWork &w : std::as_const(work)) {
        const int r = w.cell.row();
        const int c = w.cell.column();
        const int lastRow = qMin(r + w.cell.rowSpan(), rows);
        const int lastColumn = qMin(c + w.cell.columnSpan(), cols);
        const QRectF rect(columnX[c], rowTops[r], columnX[lastColumn] - columnX[c],
                          rowTops[lastRow] - rowTops[r]);
        const QTextTableCellFormat cf = w.cell.format().toTableCellFormat();
        qreal shift = 0;
        const qreal room = rect.height() - w.padTop - w.padBottom - w.content.height;
        if (room > 0) {
            if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                shift = room / 2;
            else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                shift = room;
        }
        const qreal contentTop = rect.top() + w.padTop + shift;
        for (const Placed &p : w.content.blocks) {
            Placed placed = p;
            placed.y += contentTop - top;
            placedOut->append(placed);
        }
        for (auto t : w.content.tables) {
            translateLayout(t.second, 0, contentTop);
            nestedOut->append(t);
        }
        const QRectF docRect = rect.translated(0, d->topMargin);
        result.cellRects.insert({r, c}, docRect);
        if (!cf.boolProperty(P::BxCellAbsent)) {
            const QBrush background = cf.background();
            if (background.style() != Qt::NoBrush && background.color().isValid()) {
                BxCellFill fill;
                fill.rect = docRect;
                fill.color = background.color();
                result.cellFills.append(fill);
            }
            BxCellFill gradation;
            gradation.rect = docRect;
            if (gradationFill(cf, gradation))
                result.cellFills.append(gradation);
            BxCellBorder border;
            border.rect = docRect;
            const bool own = cf.hasProperty(QTextFormat::TableCellTopBorderStyle)
                             || cf.hasProperty(QTextFormat::TableCellLeftBorderStyle)
                             || cf.hasProperty(QTextFormat::TableCellBottomBorderStyle)
                             || cf.hasProperty(QTextFormat::TableCellRightBorderStyle);
            if (own) {
                border.top = edgeFrom(cf.topBorderStyle(), cf.topBorder(), cf.topBorderBrush());
                border.bottom = edgeFrom(cf.bottomBorderStyle(), cf.bottomBorder(), cf.bottomBorderBrush());
                border.left = edgeFrom(cf.leftBorderStyle(), cf.leftBorder(), cf.leftBorderBrush());
                border.right = edgeFrom(cf.rightBorderStyle(), cf.rightBorder(), cf.rightBorderBrush());
            } else {
                const BxCellEdge edge = edgeFrom(format.borderStyle(), format.border(), format.borderBrush());
                border.top = border.bottom = border.left = border.right = edge;
            }
            cellDiagonal(cf, border);
            result.cellBorders.append(border);
        }
    }
    result.bounds = QRectF(columnX[0], rowTops[0] + d->topMargin, columnX[cols] - columnX[0],
                           rowTops[rows] - rowTops[0]);
    result.left = columnX[0];
    result.right = columnX[cols];
    for (int c = 1; c < cols; ++c)
        result.columnLines.append(columnX[c]);
    for (qreal t : std::as_const(rowTops))
        result.rowLines.append(t + d->topMargin);
    // One outline piece per page the table touches.
    if (paginate) {
        qreal pieceTop = rowTops[0];
        const qreal bottom = rowTops[rows];
        while (pieceTop < bottom - 0.01) {
            const int page = pageOf(pieceTop);
            const qreal pieceBottom = qMin(bottom, bodyBottomOf(page));
            if (pieceBottom > pieceTop)
                result.outlinePieces.append(QRectF(result.left, pieceTop + d->topMargin,
                                                   result.right - result.left, pieceBottom - pieceTop));
            pieceTop = (page + 1) * d->pageHeight;
        }
    } else {
        result.outlinePieces.append(result.bounds);
    }
    *heightOut = rowTops[rows] - top;
    return result;
}

void BxLayoutPass::topLevelTable(QTextTable *table)
{
    const QTextTableFormat format = table->format();
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore && anythingPlaced) {
        balanceColumns();
        newPage();
    }
    d->cursorY += qMax(format.topMargin(), 0.0);
    const qreal available = columns > 1 ? columnWidth : d->contentWidth;
    const qreal x = columnLeft(columnIndex);
    qreal height = 0;
    QList<Placed> placed;
    QList<QPair<QTextTable *, BxTableLayout>> nested;
    // A table that would start in the bottom margin starts on the next page.
    if (d->cursorY - pageTop > body - 1)
        newPage();
    BxTableLayout layout = layoutTable(table, x, available, d->cursorY, true, 0, &height, &placed,
                                       &nested);
    for (const Placed &p : std::as_const(placed)) {
        d->blockTops[p.block] = d->cursorY + p.y;
        d->blockLefts[p.block] = p.x;
        d->blockWidths[p.block] = p.width;
    }
    for (const auto &t : std::as_const(nested))
        d->tableLayouts.insert(t.first, t.second);
    d->tableLayouts.insert(table, layout);
    d->cursorY += height + qMax(format.bottomMargin(), 0.0);
    pageIndex = qMax(pageIndex, pageOf(qMax(d->cursorY - 0.01, 0.0)));
    d->numPages = qMax(d->numPages, pageIndex + 1);
    pageTop = pageIndex * d->pageHeight;
    columnIndex = 0;
    columnTop = columnsBottom = d->cursorY;
    balanceList.clear();
    anythingPlaced = true;
}

} // namespace brixo::Doc
