// The ODT writer's table styles: a table's width and alignment, and each
// cell's background, inner margins, vertical alignment and the lines it
// draws, so that another program draws the table as the page does.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "doc/bxtablelines.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// The line all the positions of the grid from (row, column) to (lastRow,
// lastColumn) but the spanning cell's own state on `side`; no line when
// one of them states none or another line.
BxBorderLine coveredLine(const BxTable &table, int row, int column, int lastRow, int lastColumn,
                         const BxTableCell *own, BxBorderLine BxTableCell::*side)
{
    BxBorderLine line;
    bool first = true;
    for (int r = row; r <= lastRow; ++r) {
        for (int c = column; c <= lastColumn; ++c) {
            const BxTableCell *covered = table.cellAt(r, c);
            if (covered == own)
                continue;
            if (!covered || !(covered->*side).isPresent() || (!first && !(covered->*side == line)))
                return BxBorderLine();
            line = covered->*side;
            first = false;
        }
    }
    return line;
}

int lastRowOf(const BxTable &table, int row, const BxTableCell &cell)
{
    return std::min(table.rowCount(), row + std::max(1, cell.rowSpan)) - 1;
}

int lastColumnOf(const BxTable &table, int column, const BxTableCell &cell)
{
    return std::min(table.columnCount(), column + std::max(1, cell.colSpan)) - 1;
}

// The far sides of the cell that starts at (row, column): its own lines,
// or where a spanning cell states none, the line of the cells it covers.
std::pair<BxBorderLine, BxBorderLine> farLines(const BxTable &table, int row, int column)
{
    const BxTableCell *cell = table.cellAt(row, column);
    if (!cell)
        return {};
    BxBorderLine bottom = cell->borderBottom;
    BxBorderLine right = cell->borderRight;
    const int lastRow = lastRowOf(table, row, *cell);
    const int lastColumn = lastColumnOf(table, column, *cell);
    if (!bottom.isPresent() && (lastRow > row || lastColumn > column))
        bottom = coveredLine(table, lastRow, column, lastRow, lastColumn, cell, &BxTableCell::borderBottom);
    if (!right.isPresent() && (lastRow > row || lastColumn > column))
        right = coveredLine(table, row, lastColumn, lastRow, lastColumn, cell, &BxTableCell::borderRight);
    return {bottom, right};
}

} // namespace

const BxOdtWriterPrivate::TableGrid &BxOdtWriterPrivate::tableGrid(const BxTable &table)
{
    auto found = tableGrids.find(&table);
    if (found != tableGrids.end())
        return *found;
    const int rows = table.rowCount();
    const int columns = table.columnCount();
    TableGrid grid;
    grid.origins.assign(size_t(rows) * size_t(columns), -1);
    grid.farLines.resize(grid.origins.size());
    grid.whole = wholeTableLine(table.properties);
    for (int r = 0; r < rows && grid.whole.isPresent(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            if (cell && (cell->borderTop.isPresent() || cell->borderBottom.isPresent()
                         || cell->borderLeft.isPresent() || cell->borderRight.isPresent())) {
                grid.whole = BxBorderLine();
                break;
            }
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            if (!cell || grid.origins[size_t(r) * columns + c] >= 0)
                continue;
            const int lastRow = lastRowOf(table, r, *cell);
            const int lastColumn = lastColumnOf(table, c, *cell);
            for (int i = r; i <= lastRow; ++i)
                for (int j = c; j <= lastColumn; ++j)
                    if (grid.origins[size_t(i) * columns + j] < 0)
                        grid.origins[size_t(i) * columns + j] = r * columns + c;
            grid.farLines[size_t(r) * columns + c] =
                grid.whole.isPresent() ? std::pair(grid.whole, grid.whole) : farLines(table, r, c);
        }
    }
    return *tableGrids.insert(&table, std::move(grid));
}

// A line between two cells is drawn once, as the page draws it: by the
// cell above or to the left, unless the one below or to the right states
// a wider line there. A cell spanning several cells of its neighbour's
// side leaves the line to them only where all of them draw it.
BxOdtWriterPrivate::CellLines BxOdtWriterPrivate::drawnLines(const BxTable &table, int row, int column)
{
    CellLines lines;
    const BxTableCell *cell = table.cellAt(row, column);
    if (!cell)
        return lines;
    const TableGrid &grid = tableGrid(table);
    const int rows = table.rowCount();
    const int columns = table.columnCount();
    const int lastRow = lastRowOf(table, row, *cell);
    const int lastColumn = lastColumnOf(table, column, *cell);
    lines.top = cell->borderTop;
    lines.left = cell->borderLeft;
    // A line the whole table states is drawn by each cell on its far sides
    // and by the first row and column on their near ones too.
    if (grid.whole.isPresent()) {
        if (row == 0)
            lines.top = grid.whole;
        if (column == 0)
            lines.left = grid.whole;
    }
    std::tie(lines.bottom, lines.right) = grid.farLines[size_t(row) * columns + column];

    // Whether every cell along a side draws the line there: `at` gives the
    // position beyond the side for each step along it.
    const auto neighboursDraw = [&](int from, int to, auto at, auto drawsOver) {
        for (int i = from; i <= to; ++i) {
            const auto [r, c] = at(i);
            const int origin = grid.origins[size_t(r) * columns + c];
            if (origin < 0 || !drawsOver(origin / columns, origin % columns))
                return false;
        }
        return true;
    };
    if (lines.top.isPresent() && row > 0
        && neighboursDraw(column, lastColumn, [&](int c) { return std::pair(row - 1, c); },
                          [&](int r, int c) {
                              const BxBorderLine &bottom = grid.farLines[size_t(r) * columns + c].first;
                              return bottom.isPresent() && bottom.width >= lines.top.width;
                          }))
        lines.top = BxBorderLine();
    if (lines.left.isPresent() && column > 0
        && neighboursDraw(row, lastRow, [&](int r) { return std::pair(r, column - 1); },
                          [&](int r, int c) {
                              const BxBorderLine &right = grid.farLines[size_t(r) * columns + c].second;
                              return right.isPresent() && right.width >= lines.left.width;
                          }))
        lines.left = BxBorderLine();
    if (lines.bottom.isPresent() && lastRow + 1 < rows
        && neighboursDraw(column, lastColumn, [&](int c) { return std::pair(lastRow + 1, c); },
                          [&](int r, int c) {
                              const BxTableCell *below = table.cellAt(r, c);
                              return r == lastRow + 1 && below && below->borderTop.isPresent()
                                     && below->borderTop.width > lines.bottom.width;
                          }))
        lines.bottom = BxBorderLine();
    if (lines.right.isPresent() && lastColumn + 1 < columns
        && neighboursDraw(row, lastRow, [&](int r) { return std::pair(r, lastColumn + 1); },
                          [&](int r, int c) {
                              const BxTableCell *beside = table.cellAt(r, c);
                              return c == lastColumn + 1 && beside && beside->borderLeft.isPresent()
                                     && beside->borderLeft.width > lines.right.width;
                          }))
        lines.right = BxBorderLine();
    return lines;
}

QString BxOdtWriterPrivate::cellStyleName(const BxTable &table, int row, int column)
{
    const BxTableCell *cell = table.cellAt(row, column);
    if (!cell)
        return QString();
    const CellLines lines = drawnLines(table, row, column);
    const auto padding = [](double value) { return std::isfinite(value) ? generalNumber(value) : QString(); };
    const QString vertical = cell->verticalAlign == 1   ? QStringLiteral("middle")
                             : cell->verticalAlign == 2 ? QStringLiteral("bottom")
                                                        : QString();
    const QStringList key = {colorText(cell->bgColor),        borderSpec(lines.top),
                             borderSpec(lines.bottom),         borderSpec(lines.left),
                             borderSpec(lines.right),          padding(cell->paddingTop),
                             padding(cell->paddingBottom),     padding(cell->paddingLeft),
                             padding(cell->paddingRight),      vertical};
    bool plain = true;
    for (const QString &field : key)
        plain = plain && (field.isEmpty() || field == u"0");
    if (plain)
        return QString();
    return registerKey(cellStyles, cellStyleCount, key.join(QLatin1Char('|')), "TC", sourceAutomaticNames);
}

QString BxOdtWriterPrivate::tableStyleName(const BxTable &table)
{
    const BxTableProperties &properties = table.properties;
    // The width the columns add up to; where a column states none, the
    // table fills the room between the margins as the page lays it out.
    double width = 0;
    bool allStated = table.columnCount() > 0 && table.columnWidths.size() >= table.columnCount();
    for (int c = 0; allStated && c < table.columnCount(); ++c) {
        const double column = table.columnWidths.at(c);
        allStated = std::isfinite(column) && column > 0;
        width += allStated ? column : 0;
    }
    QString size;
    if (allStated)
        size = generalNumber(width) + QStringLiteral("pt");
    else if (properties.preferredWidth > 0 && std::isfinite(properties.preferredWidth))
        size = generalNumber(properties.preferredWidth)
               + (properties.preferredWidthPercent ? QStringLiteral("%") : QStringLiteral("pt"));
    const QString align = size.isEmpty()             ? QStringLiteral("margins")
                          : properties.alignment == 1 ? QStringLiteral("center")
                          : properties.alignment == 2 ? QStringLiteral("right")
                                                      : QStringLiteral("left");
    // A left-aligned table keeps its indent as its left margin.
    QString indent;
    if (align == u"left" && std::isfinite(properties.indent) && std::abs(properties.indent) >= 0.05)
        indent = generalNumber(qBound(-BxTableProperties::MaxIndent, properties.indent, BxTableProperties::MaxIndent))
                 + QStringLiteral("pt");
    return registerKey(tableStyles, tableStyleCount, size + QLatin1Char('|') + align + QLatin1Char('|') + indent, "TA",
                       sourceAutomaticNames);
}

void BxOdtWriterPrivate::writeTableStyles(QXmlStreamWriter &writer) const
{
    for (auto it = tableStyles.constBegin(); it != tableStyles.constEnd(); ++it) {
        const QStringList f = it.key().split(QLatin1Char('|'));
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.value());
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("table"));
        writer.writeEmptyElement(kNsStyle, QStringLiteral("table-properties"));
        const QString size = f.value(0);
        if (size.endsWith(u'%'))
            writer.writeAttribute(kNsStyle, QStringLiteral("rel-width"), size);
        else if (!size.isEmpty())
            writer.writeAttribute(kNsStyle, QStringLiteral("width"), size);
        writer.writeAttribute(kNsTable, QStringLiteral("align"), f.value(1));
        if (!f.value(2).isEmpty())
            writer.writeAttribute(kNsFo, QStringLiteral("margin-left"), f.value(2));
        // Neighbouring cells share the line between them.
        writer.writeAttribute(kNsTable, QStringLiteral("border-model"), QStringLiteral("collapsing"));
        writer.writeEndElement();
    }
    for (auto it = cellStyles.constBegin(); it != cellStyles.constEnd(); ++it) {
        const QStringList f = it.key().split(QLatin1Char('|'));
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.value());
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
        writer.writeStartElement(kNsStyle, QStringLiteral("table-cell-properties"));
        if (f.size() >= 10) {
            if (!f.at(0).isEmpty())
                writer.writeAttribute(kNsFo, QStringLiteral("background-color"), f.at(0));
            static const char *const sides[] = {"border-top", "border-bottom", "border-left", "border-right"};
            for (int i = 0; i < 4; ++i) {
                if (!f.at(i + 1).isEmpty())
                    writer.writeAttribute(kNsFo, QLatin1StringView(sides[i]), f.at(i + 1));
            }
            static const char *const paddings[] = {"padding-top", "padding-bottom", "padding-left",
                                                   "padding-right"};
            for (int i = 0; i < 4; ++i) {
                if (!f.at(i + 5).isEmpty())
                    writer.writeAttribute(kNsFo, QLatin1StringView(paddings[i]), f.at(i + 5) + QStringLiteral("pt"));
            }
            if (!f.at(9).isEmpty())
                writer.writeAttribute(kNsStyle, QStringLiteral("vertical-align"), f.at(9));
        }
        writer.writeEndElement();
        writer.writeEndElement();
    }
}

} // namespace brixo::Odt
