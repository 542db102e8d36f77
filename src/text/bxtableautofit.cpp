/*
 * Works out column widths for a table from its contents. Blocks are laid out on one very wide line
 * to find the least and the greatest width they need; these are gathered per cell, then per
 * column. Needs that cover several columns are held back until the single columns are known, then
 * spread over them, narrow spans first. The table's width is then chosen from its format and the
 * room available, and shared out between the minimum and the wanted widths. Phantom columns take
 * part in the sharing but are cut from the result.
 */
#include "text/bxtableautofit_p.h"

#include "text/bxextendeddocument.h"
#include "text/bxletterspacing_p.h"
#include "text/bxlinebreaking.h"
#include "text/bxtextlayouter_p.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// How far past the last table block the search for a joining table looks.
constexpr int JoinedTableLookahead = 4;
// Rounding allowance added to every measured width so text that measured
// exactly the column width does not wrap.
constexpr qreal WidthAllowance = 0.15;

// The need of a spanning cell, or of a row of a joined table, kept until the single columns are
// measured. firstColumn + span stays within the table's real columns, so it can index the width
// lists directly.
struct SpanRecord
{
    int firstColumn = 0;
    int span = 1;
    qreal minWidth = 0;
    qreal maxWidth = 0;
};

bool hasHangul(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.script() == QChar::Script_Hangul)
            return true;
    }
    return false;
}

// Korean text whose words must not break: its minimum is its widest word.
qreal widestWord(const QString &text, const QTextLine &line)
{
    qreal widest = 0;
    int start = 0;
    for (int i = 1; i <= text.size(); ++i) {
        // The end of the text is tested first, which keeps at(i) in bounds. Spaces before a cut
        // are not measured: "ab cd " is cut at 3 and 6 and measures 0 to 2 and 3 to 5, unless
        // canBreakBetween allows further cuts.
        const bool cut = i == text.size()
                         || (text.at(i - 1).isSpace() && !text.at(i).isSpace())
                         || canBreakBetween(text, i);
        if (!cut)
            continue;
        int end = i;
        while (end > start && text.at(end - 1).isSpace())
            --end;
        if (end > start)
            widest = qMax(widest, line.cursorToX(end) - line.cursorToX(start));
        start = i;
    }
    return widest;
}

// Measures in a layout of its own, so the block's layout in the document is left alone. The
// maximum is the line's natural width; the minimum is the layout's own, or the widest word for
// Hangul text with word wrap set to 0.
BxCellWidthRange blockWidths(const QTextBlock &block, qreal tabStop)
{
    const QString text = block.text();
    QFont font = block.charFormat().font();
    const auto first = block.begin();
    // The first fragment's font is the base font where there is one; an empty block falls back on
    // its own character format.
    if (!first.atEnd() && first.fragment().isValid())
        font = first.fragment().charFormat().font();
    QTextLayout layout(text, pointFont(font), pointPaintDevice());
    QList<QTextLayout::FormatRange> formats = block.textFormats();
    formats.append(absoluteSpacingRuns(block, formats));
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTabStopDistance(tabStop);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();

    BxCellWidthRange range;
    range.minWidth = layout.minimumWidth();
    range.maxWidth = line.isValid() ? line.naturalTextWidth() : 0;
    // An absent property also reads as 0, so its presence must be checked first.
    if (line.isValid() && block.blockFormat().hasProperty(P::BxWordWrap)
        && block.blockFormat().intProperty(P::BxWordWrap) == 0 && hasHangul(text))
        range.minWidth = text.isEmpty() ? 0 : widestWord(text, line);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
            continue;
        // Equal images side by side can share a fragment, one character each. Two images 30 wide
        // raise the minimum to 30, since they may stand on separate lines, but add 60 to the
        // maximum.
        const qreal w = fragment.charFormat().toImageFormat().width();
        range.minWidth = qMax(range.minWidth, w);
        range.maxWidth += fragment.length() * w;
    }
    const QTextBlockFormat format = block.blockFormat();
    // Negative margins and hanging indents count as 0, so they never make a block seem narrower
    // than its text.
    const qreal insets = qMax(format.leftMargin(), 0.0) + qMax(format.rightMargin(), 0.0)
                         + qMax(format.textIndent(), 0.0);
    range.minWidth += insets;
    range.maxWidth += insets;
    return range;
}

// Spreads a spanning cell's need over its columns, by their maximum widths
// when they have any, else evenly.
void spread(QList<qreal> &widths, const QList<qreal> &maxWidths, const SpanRecord &record,
            qreal target)
{
    qreal current = 0;
    qreal weight = 0;
    for (int k = record.firstColumn; k < record.firstColumn + record.span; ++k) {
        current += widths.at(k);
        weight += maxWidths.at(k);
    }
    // Columns that already meet the need are left as they are; spreading only widens.
    if (current >= target)
        return;
    // Widths 10 and 20 with maximums 10 and 30 and a target of 60 lack 30, which is split 7.5 and
    // 22.5. Both lists may be the same one, as in the second call below: the sums are taken
    // beforehand, and a column's maximum is read before that column is changed.
    for (int k = record.firstColumn; k < record.firstColumn + record.span; ++k)
        widths[k] += weight > 0 ? (target - current) * maxWidths.at(k) / weight
                                : (target - current) / record.span;
}

} // namespace

// The sides are settled one by one: one set on the cell wins, even at 0, and is bounded; an unset
// one takes the default as given.
BxCellPaddings cellPaddings(const QTextTableCell &cell, qreal defaultPadding)
{
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    auto side = [&](QTextFormat::Property p, qreal value) {
        return f.hasProperty(p) ? boundedLength(value, MaxLength) : defaultPadding;
    };
    return {side(QTextFormat::TableCellLeftPadding, f.leftPadding()),
            side(QTextFormat::TableCellRightPadding, f.rightPadding()),
            side(QTextFormat::TableCellTopPadding, f.topPadding()),
            side(QTextFormat::TableCellBottomPadding, f.bottomPadding())};
}

// Blocks stand below one another, so the widest decides rather than their sum. The left and right
// paddings and the rounding allowance are added once for the whole cell.
BxCellWidthRange cellContentWidths(const QTextTableCell &cell, const BxCellPaddings &paddings,
                                   qreal tabStop)
{
    BxCellWidthRange range;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *nested = qobject_cast<QTextTable *>(child)) {
                // A nested table counts with the column widths stored in its format, as minimum
                // and maximum alike; its cells are not measured here. Without stored widths it
                // adds nothing.
                qreal sum = 0;
                const QVariantList widths =
                    nested->format().property(P::BxNestedColumnWidths).toList();
                for (const QVariant &w : widths)
                    sum += qMax(w.toDouble(), 0.0);
                range.minWidth = qMax(range.minWidth, sum);
                range.maxWidth = qMax(range.maxWidth, sum);
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        const BxCellWidthRange b = blockWidths(block, tabStop);
        range.minWidth = qMax(range.minWidth, b.minWidth);
        range.maxWidth = qMax(range.maxWidth, b.maxWidth);
    }
    const qreal pads = paddings.left + paddings.right + WidthAllowance;
    range.minWidth += pads;
    range.maxWidth += pads;
    return range;
}

// Gives one width for each real column, or an empty list when the table is null, has no columns or
// has no width to share. `cellPadding` applies to the sides a cell does not set itself.
QList<qreal> autofitColumnWidths(const QTextTable *table, qreal cellPadding,
                                 qreal availableWidth, qreal tabStop)
{
    if (!table)
        return {};
    const int n = table->columns();
    if (n <= 0)
        return {};
    const QTextTableFormat format = table->format();

    int phantomCount = 0;
    qreal phantomWidth = 0;
    const QVariantList pair = format.property(P::BxTablePhantomColumns).toList();
    // The property holds a count and the width of one such column; a list of any other length
    // means there are none.
    if (pair.size() == 2) {
        // A crafted count must not allocate without bound.
        phantomCount = qBound(0, pair.at(0).toInt(), MaxAutofitPhantomColumns);
        phantomWidth = pair.at(1).toDouble() + WidthAllowance;
    }
    const int m = n + phantomCount;
    QList<qreal> minWidths(m, 0.0), maxWidths(m, 0.0), preferred(m, 0.0), target(m, 0.0);
    QList<SpanRecord> spans;

    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < n; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A merged cell is returned for all the grid places it covers, so it is measured only
            // at its top left one.
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            const BxCellWidthRange w =
                cellContentWidths(cell, cellPaddings(cell, cellPadding), tabStop);
            const int span = qMin(cell.columnSpan(), n - c);
            if (span < 2) {
                minWidths[c] = qMax(minWidths[c], w.minWidth);
                maxWidths[c] = qMax(maxWidths[c], w.maxWidth);
                // The largest preferred width in a column wins. Spanning cells have theirs
                // ignored.
                const qreal p = cell.format().doubleProperty(P::BxCellPreferredWidth);
                if (p > 0)
                    preferred[c] = qMax(preferred[c], p);
            } else {
                spans.append({c, span, w.minWidth, w.maxWidth});
            }
        }
    }

    // A one-column table right after this one that joins it lays its
    // content across all of these columns.
    if (const QTextDocument *doc = table->document()) {
        QTextBlock block = doc->findBlock(table->lastPosition() + 1);
        // Empty blocks between the two tables are passed over; the first text or other table ends
        // the search. For a nested table that may be the table enclosing it, which fails the
        // checks below.
        for (int i = 0; i < JoinedTableLookahead && block.isValid(); ++i, block = block.next()) {
            QTextTable *other = QTextCursor(block).currentTable();
            if (other && other != table) {
                if (other->firstPosition() == block.position()
                    && other->parentFrame() == table->parentFrame() && other->columns() == 1
                    && other->format().boolProperty(P::BxTableJoinsPrevious)) {
                    for (int r = 0; r < other->rows(); ++r) {
                        const QTextTableCell cell = other->cellAt(r, 0);
                        if (!cell.isValid() || cell.row() != r)
                            continue;
                        const BxCellWidthRange w =
                            cellContentWidths(cell, cellPaddings(cell, cellPadding), tabStop);
                        spans.append({0, n, w.minWidth, w.maxWidth});
                    }
                }
                break;
            }
            if (!block.text().isEmpty())
                break;
        }
    }

    // Narrow spans go first so that wider ones add only what is still lacking after them.
    std::stable_sort(spans.begin(), spans.end(),
                     [](const SpanRecord &a, const SpanRecord &b) { return a.span < b.span; });
    for (const SpanRecord &record : std::as_const(spans)) {
        qreal weight = 0;
        for (int k = record.firstColumn; k < record.firstColumn + record.span; ++k)
            weight += maxWidths.at(k);
        bool overlapped = false;
        // With no maximum widths to go by, the minimum would be split evenly. That is left out
        // when another record covers some of these columns over a different range; the maximum is
        // still spread below.
        if (weight <= 0) {
            for (const SpanRecord &other : std::as_const(spans)) {
                if ((other.firstColumn != record.firstColumn || other.span != record.span)
                    && other.firstColumn < record.firstColumn + record.span
                    && record.firstColumn < other.firstColumn + other.span) {
                    overlapped = true;
                    break;
                }
            }
        }
        // The minimum is spread before the maximum because its shares are weighted by the
        // maximums, which the next call changes.
        if (!overlapped)
            spread(minWidths, maxWidths, record, record.minWidth);
        spread(maxWidths, maxWidths, record, record.maxWidth);
    }
    for (int k = n; k < m; ++k)
        minWidths[k] = maxWidths[k] = phantomWidth;

    qreal minTotal = 0;
    qreal total = 0;
    for (int k = 0; k < m; ++k) {
        // Spreading can lift a minimum above its maximum, so the maximum is raised to match. The
        // target is then the preferred width, though not below the minimum, or the maximum where
        // none is preferred.
        maxWidths[k] = qMax(minWidths.at(k), maxWidths.at(k));
        target[k] = preferred.at(k) > 0 ? qMax(minWidths.at(k), preferred.at(k)) : maxWidths.at(k);
        minTotal += minWidths.at(k);
        total += target.at(k);
    }
    if (total <= 0)
        return {};

    const qreal leftPad = cellPaddings(table->cellAt(0, 0), cellPadding).left;
    const qreal rightPad = cellPaddings(table->cellAt(0, n - 1), cellPadding).right;
    // The table may run past the available width by the right padding of the first row's last
    // cell.
    const qreal limit = availableWidth + rightPad + WidthAllowance;
    qreal w = qMin(total, limit);
    const QTextLength frameWidth = format.width();
    // A positive fixed width replaces the measured one even beyond the limit. A percentage is
    // taken of the available width plus both outer paddings: 50% of 400 with paddings of 5 gives
    // 205. With any other setting the table is as wide as its targets, up to the limit.
    if (frameWidth.type() == QTextLength::FixedLength) {
        if (frameWidth.rawValue() > 0)
            w = frameWidth.rawValue();
    } else if (frameWidth.type() == QTextLength::PercentageLength) {
        w = (availableWidth + leftPad + rightPad) * frameWidth.rawValue() / 100.0;
    }

    QList<qreal> widths(m, 0.0);
    if (w >= total) {
        qreal freeSum = 0;
        qreal prefSum = 0;
        for (int k = 0; k < m; ++k) {
            if (preferred.at(k) > 0)
                prefSum += target.at(k);
            else
                freeSum += maxWidths.at(k);
        }
        // Columns with a preferred width keep it, and the others share the rest by their maximums:
        // at 400, with one preferred at 100 and maximums of 50 and 150, these get 75 and 225. With
        // no free columns, all grow in proportion.
        const bool shareFree = freeSum > 0 && w > prefSum;
        for (int k = 0; k < m; ++k) {
            if (shareFree)
                widths[k] = preferred.at(k) > 0 ? target.at(k)
                                                : (w - prefSum) * maxWidths.at(k) / freeSum;
            else
                widths[k] = w * target.at(k) / total;
        }
    } else if (w > minTotal) {
        // Columns move from minimum to target by the same fraction. Minimums 40 and 60 with
        // targets 100 and 200 at a width of 200 go halfway, to 70 and 130. Here total is above
        // minTotal, so the division holds.
        for (int k = 0; k < m; ++k)
            widths[k] = minWidths.at(k)
                        + (target.at(k) - minWidths.at(k)) * (w - minTotal) / (total - minTotal);
    } else {
        // A width below the minimums gives way to them as far as the limit allows. Minimums of 200
        // and 300 with a limit of 400 and a fixed width of 300 are scaled to 160 and 240; if they
        // summed to 350, they would be kept whole.
        const qreal scaled = qMin(minTotal, qMax(limit, w));
        for (int k = 0; k < m; ++k)
            widths[k] = minTotal > 0 ? scaled * minWidths.at(k) / minTotal : 0;
    }
    // The phantom columns' share is dropped rather than handed back, so the widths returned can
    // sum to less than `w`.
    widths.resize(n);
    return widths;
}

} // namespace brixo::Doc
