/*
 * Turns the sizes that single cells state into column widths and row heights for the whole table.
 * Heights go into the table as each cell is recorded, while widths are only collected as hints,
 * because a merged cell's width can be split only once its neighbours are known. Finishing first
 * estimates the widths from the hints, then replaces the estimate with solved column boundaries
 * where the hints determine them all and they run in order. Size texts come last since they sum
 * the finished widths, so recording has to be over by then.
 */
#include "formats/hwpx/bxhwpxtablegrid.h"

#include "doc/bxtable.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

using brixo::Doc::BxRowSpanHeight;
using brixo::Doc::BxTable;
using brixo::Doc::BxTableCell;

namespace brixo::Hwpx {

namespace {

// Columns that state their own width are never drawn narrower than this.
constexpr double MinimumMarkedWidth = 8.0;
// Boundary positions that disagree by more than this are inconsistent.
constexpr double BoundaryTolerance = 0.5;
// A pivot smaller than this counts as zero: the equations then have no single solution and the
// solver gives up.
constexpr double PivotEpsilon = 1e-9;

} // namespace

void BxHwpxTableGrid::recordCell(
    BxTable &table, int row, int column, int rowSpan, int colSpan, double width, double height)
{
    // The column is not checked here; each user of the hints tests it against the final column
    // count.
    if (width > 0)
        hints.append(Hint { column, colSpan, width });

    if (height > 0 && row >= 0 && row < table.rowCount()) {
        // A merged cell's height belongs to its rows together, so it is kept as a record of its
        // own and raises no single row.
        if (rowSpan > 1) {
            BxRowSpanHeight record;
            record.row = row;
            record.span = rowSpan;
            record.height = height;
            table.rowSpanHeights.append(record);
        } else {
            // Rows may arrive in any order or be skipped, so the list is padded with 0 up to this
            // row before it is indexed.
            while (table.rowHeights.size() <= row)
                table.rowHeights.append(0.0);
            // The tallest cell decides: heights 12, 20 and 15 in one row leave 20.
            table.rowHeights[row] = std::max(table.rowHeights.at(row), height);
        }
    }
}

void BxHwpxTableGrid::finish(BxTable &table) const
{
    computeColumnWidths(table);
    completeSizeTexts(table);
}

void BxHwpxTableGrid::computeColumnWidths(BxTable &table) const
{
    const int n = table.columnCount();
    QList<double> &widths = table.columnWidths;
    while (widths.size() < n)
        widths.append(0.0);

    // Columns with a width of their own; a later cell of the same column wins.
    std::vector<bool> marked(static_cast<size_t>(std::max(n, 0)), false);
    for (const Hint &hint : hints) {
        if (hint.span > 1 || hint.column < 0 || hint.column >= n)
            continue;
        marked[static_cast<size_t>(hint.column)] = true;
        widths[hint.column] = hint.width;
    }

    // Merged cells share what their columns still lack, narrowest merges first.
    QList<Hint> spanning;
    for (const Hint &hint : hints) {
        if (hint.span > 1 && hint.column >= 0 && hint.column < n)
            spanning.append(hint);
    }
    // Narrow merges go first because the widths they fill in count as known for wider ones. A
    // merge of columns 0-1 stating 60 gives 30 and 30; one of columns 0-2 stating 100 then leaves
    // 40 for column 2. The stable sort keeps merges of equal span in recorded order.
    std::stable_sort(spanning.begin(), spanning.end(),
        [](const Hint &a, const Hint &b) { return a.span < b.span; });
    // In a sound table merged cells cover each grid position once; a crafted
    // one repeating wide merges stops sharing here instead of stalling.
    qint64 visits = 2 * qint64(std::max(table.rowCount(), 1)) * n + 4096;
    for (const Hint &hint : spanning) {
        // The sum is taken in 64 bits so that a huge stated span cannot overflow before it is
        // clipped to the grid.
        const int end = int(std::min<qint64>(n, qint64(hint.column) + hint.span));
        visits -= end - hint.column;
        if (visits < 0)
            break;
        double sum = 0.0;
        int unset = 0;
        for (int c = hint.column; c < end; ++c) {
            if (widths.at(c) > 0)
                sum += widths.at(c);
            else
                ++unset;
        }
        // Only columns still without a width get a share: a merge of 100 over three columns, one
        // already 40 wide, gives the other two 30 each. A merge no wider than its known columns
        // adds nothing.
        if (unset > 0 && hint.width > sum) {
            const double share = (hint.width - sum) / unset;
            for (int c = hint.column; c < end; ++c) {
                if (widths.at(c) <= 0)
                    widths[c] = share;
            }
        }
    }

    for (int c = 0; c < n; ++c) {
        if (marked[static_cast<size_t>(c)] && widths.at(c) < MinimumMarkedWidth)
            widths[c] = MinimumMarkedWidth;
    }

    QList<double> boundaries;
    if (n <= 0 || !solveBoundaries(n, boundaries))
        return;
    // The whole list is checked before the first width is overwritten, so a rejected solution
    // leaves the estimate intact. A boundary that steps back by less than the tolerance passes and
    // becomes a column of width 0 below.
    for (int j = 0; j < n; ++j) {
        if (boundaries.at(j + 1) - boundaries.at(j) <= -BoundaryTolerance)
            return;
    }
    for (int j = 0; j < n; ++j)
        widths[j] = std::max(0.0, boundaries.at(j + 1) - boundaries.at(j));
}

// Places the column boundaries x0..xn from the cells' widths. Returns false
// when the widths do not determine every boundary or the fallback cannot be
// solved; the caller then keeps the widths it already has.
bool BxHwpxTableGrid::solveBoundaries(int n, QList<double> &boundaries) const
{
    // States that boundary `to` lies `width` to the right of boundary `from`: a cell in column 1
    // spanning 2 with width 50 means x3 - x1 = 50.
    struct Constraint
    {
        int from;
        int to;
        double width;
    };
    std::vector<Constraint> constraints;
    for (const Hint &hint : hints) {
        const int span = std::max(1, hint.span);
        if (hint.column < 0 || hint.width <= 0)
            continue;
        // A cell reaching past the last column is left out whole, unlike in the estimate, which
        // clips it: its width cannot be tied to a boundary of this grid.
        if (static_cast<qint64>(hint.column) + span > n)
            continue;
        constraints.push_back(Constraint { hint.column, hint.column + span, hint.width });
    }

    // Breadth-first walk from boundary 0; each boundary's constraints in the
    // order they were recorded, both directions.
    std::vector<std::vector<std::pair<int, double>>> edges(static_cast<size_t>(n) + 1);
    // Walking a constraint backwards can place a boundary no cell measures from the left. With a
    // merge of both columns stating 100 and column 1 stating 40, x2 becomes 100 and x1 = 100 - 40
    // = 60, which gives column 0 its width.
    for (const Constraint &c : constraints) {
        edges[static_cast<size_t>(c.from)].emplace_back(c.to, c.width);
        edges[static_cast<size_t>(c.to)].emplace_back(c.from, -c.width);
    }
    std::vector<double> x(static_cast<size_t>(n) + 1, 0.0);
    std::vector<bool> reached(static_cast<size_t>(n) + 1, false);
    reached[0] = true;
    bool inconsistent = false;
    std::deque<int> queue { 0 };
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        for (const auto &[other, signedWidth] : edges[static_cast<size_t>(at)]) {
            const double value = x[static_cast<size_t>(at)] + signedWidth;
            // The first value found for a boundary stays. Later ones are only compared with it,
            // and one disagreement is enough to send all widths to the least-squares solution.
            if (!reached[static_cast<size_t>(other)]) {
                reached[static_cast<size_t>(other)] = true;
                x[static_cast<size_t>(other)] = value;
                queue.push_back(other);
            } else if (std::abs(x[static_cast<size_t>(other)] - value) > BoundaryTolerance) {
                inconsistent = true;
            }
        }
    }
    if (std::find(reached.begin(), reached.end(), false) != reached.end())
        return false;

    if (inconsistent) {
        if (n > MaxSolvedColumns)
            return false;
        // Least squares over x1..xn (x0 stays 0): normal equations, then
        // Gaussian elimination with partial pivoting.
        const size_t size = static_cast<size_t>(n);
        // Row i stands for boundary i + 1, as x0 is fixed and has no row; `near` is therefore -1
        // for cells starting in column 0. If one column is stated as 50 and as 60, the single
        // equation is 2 * x1 = 110 and x1 settles at 55.
        std::vector<std::vector<double>> a(size, std::vector<double>(size, 0.0));
        std::vector<double> rhs(size, 0.0);
        for (const Constraint &c : constraints) {
            const int near = c.from - 1;
            const int far = c.to - 1;
            if (near >= 0) {
                a[size_t(near)][size_t(near)] += 1.0;
                rhs[size_t(near)] -= c.width;
            }
            if (far >= 0) {
                a[size_t(far)][size_t(far)] += 1.0;
                rhs[size_t(far)] += c.width;
            }
            if (near >= 0 && far >= 0) {
                a[size_t(near)][size_t(far)] -= 1.0;
                a[size_t(far)][size_t(near)] -= 1.0;
            }
        }
        for (size_t col = 0; col < size; ++col) {
            size_t pivot = col;
            for (size_t r = col + 1; r < size; ++r) {
                if (std::abs(a[r][col]) > std::abs(a[pivot][col]))
                    pivot = r;
            }
            if (std::abs(a[pivot][col]) < PivotEpsilon)
                return false;
            if (pivot != col) {
                std::swap(a[pivot], a[col]);
                std::swap(rhs[pivot], rhs[col]);
            }
            for (size_t r = col + 1; r < size; ++r) {
                const double factor = a[r][col] / a[col][col];
                if (factor == 0.0)
                    continue;
                for (size_t k = col; k < size; ++k)
                    a[r][k] -= factor * a[col][k];
                rhs[r] -= factor * rhs[col];
            }
        }
        std::vector<double> solution(size, 0.0);
        for (size_t i = size; i-- > 0;) {
            double value = rhs[i];
            for (size_t k = i + 1; k < size; ++k)
                value -= a[i][k] * solution[k];
            solution[i] = value / a[i][i];
        }
        x[0] = 0.0;
        for (size_t i = 0; i < size; ++i)
            x[i + 1] = solution[i];
    }

    boundaries.clear();
    boundaries.reserve(n + 1);
    for (double value : x)
        boundaries.append(value);
    return true;
}

void BxHwpxTableGrid::completeSizeTexts(BxTable &table)
{
    // Running sums keep this linear in the cell count whatever the spans say.
    const auto prefixSums = [](const QList<double> &values) {
        std::vector<double> sums(size_t(values.size()) + 1, 0.0);
        for (qsizetype i = 0; i < values.size(); ++i)
            sums[size_t(i) + 1] = sums[size_t(i)] + values.at(i);
        return sums;
    };
    const std::vector<double> widthSums = prefixSums(table.columnWidths);
    const std::vector<double> heightSums = prefixSums(table.rowHeights);
    const auto spanSum = [](const std::vector<double> &sums, int from, int span) {
        const qint64 count = qint64(sums.size()) - 1;
        // The height list reaches only to the last row that stated a height, so rows beyond it
        // count as 0.
        if (from >= count)
            return 0.0;
        // Covered cells have span 0 and are measured as one column or row. With widths 30, 40, 50
        // the sums are 0, 30, 70, 120, and two columns from column 1 give 120 - 30 = 90.
        const qint64 end = std::min<qint64>(count, qint64(from) + std::max(1, span));
        return sums[size_t(end)] - sums[size_t(from)];
    };
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            BxTableCell *cell = table.cellAt(r, c);
            // One comma means the text still holds just the stated width and height. Completed
            // texts have three, so a second run leaves them alone.
            if (!cell || cell->extras->authoredSizeRaw.count(QLatin1Char(',')) != 1)
                continue;
            const double width = spanSum(widthSums, c, cell->colSpan);
            const double height = spanSum(heightSums, r, cell->rowSpan);
            cell->extras.ref().authoredSizeRaw += QStringLiteral(",%1,%2").arg(
                QString::number(width, 'f', 4), QString::number(height, 'f', 4));
        }
    }
}

} // namespace brixo::Hwpx
