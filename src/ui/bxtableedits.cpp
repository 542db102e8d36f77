/*
 * Finds a table in the document model and changes its grid, sizes and structure in place. Column
 * widths, row heights and height rules are lists beside the grid that may be shorter than it, so
 * the edits pad, cut or skip entries to keep each one at the index of its own line. Splitting and
 * joining tables share one cell copy that clones the blocks, so the two tables never share
 * content. Conversion from text builds plain paragraphs, and conversion to text reads only
 * paragraphs back.
 */
#include "ui/bxtableedits_p.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <algorithm>

namespace brixo::Ui::TableEdit {

using namespace Doc;

namespace {

constexpr double kFallbackTableWidth = 468.0;
constexpr double kFallbackRowHeight = 20.0;

// The cell's own attributes and a copy of its blocks; everything else keeps
// the default of a new cell.
void copyCell(const BxTableCell &from, BxTableCell &to)
{
    to.rowSpan = from.rowSpan;
    to.colSpan = from.colSpan;
    to.borderTop = from.borderTop;
    to.borderBottom = from.borderBottom;
    to.borderLeft = from.borderLeft;
    to.borderRight = from.borderRight;
    to.bgColor = from.bgColor;
    to.verticalAlign = from.verticalAlign;
    // Blocks are added behind whatever the target cell already holds; null blocks are passed over.
    for (const auto &block : from.blocks) {
        if (block)
            to.blocks.push_back(block->clone());
    }
}

// An empty text gives a paragraph without runs, not one with an empty run.
std::unique_ptr<BxParagraph> paragraphOf(const QString &text)
{
    auto paragraph = std::make_unique<BxParagraph>();
    if (!text.isEmpty()) {
        BxRun run;
        run.text = text;
        paragraph->runs.append(run);
    }
    return paragraph;
}

} // namespace

TableAtCaret tableAtCaret(BxDocument *document, const BxPosition &caret)
{
    TableAtCaret found;
    BxSection *section = document ? document->section(caret.section) : nullptr;
    if (!section)
        return found;
    auto tableAt = [section](int index) -> BxTable * {
        BxBlock *block = index >= 0 ? section->blockAt(index) : nullptr;
        return block && block->type() == BxBlockType::Table ? static_cast<BxTable *>(block)
                                                            : nullptr;
    };
    int index = caret.block;
    BxTable *table = tableAt(index);
    // The index is lowered before the lookup, so the reported block is where the table really
    // stands: with the caret in block 4 and the table in block 3, `found.block` is 3.
    if (!table && caret.block > 0)
        table = tableAt(--index);
    // Filled as a whole or not at all: a null table comes with a null section and block -1.
    if (table) {
        found.section = section;
        found.table = table;
        found.block = index;
    }
    return found;
}

// The first step's own "index" is not read, because `top` already answers it. A path of {row 1,
// column 2} and {index 0} leads to the first table inside cell (1, 2) of `top`; an empty or
// one-step path gives `top` back.
BxTable *nestedTable(BxTable *top, const QVariantList &path)
{
    BxTable *table = top;
    for (int i = 1; table && i < path.size(); ++i) {
        const QVariantMap outer = path.at(i - 1).toMap();
        const BxTableCell *cell = table->cellAt(outer.value(QStringLiteral("row"), -1).toInt(),
                                                outer.value(QStringLiteral("column"), -1).toInt());
        int wanted = path.at(i).toMap().value(QStringLiteral("index"), -1).toInt();
        // Cleared before the search, so a step that finds nothing returns null and not the outer
        // table.
        table = nullptr;
        if (!cell || wanted < 0)
            break;
        for (const auto &block : cell->blocks) {
            // The countdown runs for tables only, since the type is tested first: a wanted index
            // of 1 passes the first table and stops at the second, whatever paragraphs lie
            // between.
            if (block && block->type() == BxBlockType::Table && wanted-- == 0) {
                table = static_cast<BxTable *>(block.get());
                break;
            }
        }
    }
    return table;
}

void insertLine(BxTable &table, int line, bool after, bool column)
{
    const int count = column ? table.columnCount() : table.rowCount();
    if (line < 0 || line >= count)
        line = 0;
    const int at = after ? line + 1 : line;
    if (column)
        table.insertColumn(at);
    else
        table.insertRow(at);
    // A new row binds its height as the row it was made from does.
    if (!column && line < table.rowHeightRules.size())
        table.rowHeightRules.insert(std::min<qsizetype>(at, table.rowHeightRules.size()), table.rowHeightRules.at(line));
    QList<double> &sizes = column ? table.columnWidths : table.rowHeights;
    // A table without sizes stays without them; one entry alone would make the list look partly
    // filled.
    if (sizes.isEmpty())
        return;
    const double size = line < sizes.size() ? sizes.at(line) : 0.0;
    // A list shorter than the new index is padded, so that every entry keeps
    // naming its own line.
    while (sizes.size() < at)
        sizes.append(0.0);
    sizes.insert(at, size);
}

bool deleteLine(BxTable &table, int line, bool column)
{
    const int count = column ? table.columnCount() : table.rowCount();
    if (count < 2 || line < 0 || line >= count)
        return false;
    if (column)
        table.deleteColumn(line);
    else
        table.deleteRow(line);
    QList<double> &sizes = column ? table.columnWidths : table.rowHeights;
    // A list that ends before the deleted line has no entry for it, and its remaining entries
    // already match their lines.
    if (sizes.size() > line)
        sizes.removeAt(line);
    if (!column && table.rowHeightRules.size() > line)
        table.rowHeightRules.removeAt(line);
    return true;
}

bool equalizeColumnWidths(BxTable &table)
{
    const int n = table.columnCount();
    if (n <= 0)
        return false;
    // Entries beyond the grid are left out and missing ones add nothing: widths of 100 and 200 in
    // a table of three columns give 300, so each column gets 100. The new list has exactly one
    // entry per column, however long the old one was.
    double total = 0.0;
    for (int i = 0; i < std::min<qsizetype>(n, table.columnWidths.size()); ++i)
        total += table.columnWidths.at(i);
    if (table.columnWidths.isEmpty() || total <= 0.0) {
        total = table.properties.preferredWidth > 0.0 ? table.properties.preferredWidth
                                                      : kFallbackTableWidth;
    }
    table.columnWidths = QList<double>(n, total / n);
    return true;
}

bool equalizeRowHeights(BxTable &table)
{
    const int n = table.rowCount();
    if (n <= 0)
        return false;
    // Zero means no height of its own and must not pull the mean down: heights 10, 0 and 30 give
    // 20 for all three rows, not 13.3.
    double sum = 0.0;
    int positive = 0;
    for (int i = 0; i < std::min<qsizetype>(n, table.rowHeights.size()); ++i) {
        if (table.rowHeights.at(i) > 0.0) {
            sum += table.rowHeights.at(i);
            ++positive;
        }
    }
    table.rowHeights = QList<double>(n, positive > 0 ? sum / positive : kFallbackRowHeight);
    return true;
}

std::unique_ptr<BxTable> splitAt(BxTable &table, int row)
{
    const int rows = table.rowCount();
    const int cols = table.columnCount();
    if (row <= 0 || row >= rows)
        return nullptr;
    auto second = std::make_unique<BxTable>(rows - row, cols);
    second->properties = table.properties;
    second->columnWidths = table.columnWidths;
    // The cells and the size lists have to be copied before the rows are deleted below, since they
    // are read from `table`.
    for (int r = row; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const BxTableCell *from = table.cellAt(r, c);
            BxTableCell *to = second->cellAt(r - row, c);
            if (from && to)
                copyCell(*from, *to);
        }
    }
    // Only heights of existing rows move: with 5 rows, a split at 3 and 4 heights, one height goes
    // along and the last row has none.
    if (table.rowHeights.size() > row)
        second->rowHeights = table.rowHeights.mid(row, std::min<qsizetype>(rows, table.rowHeights.size()) - row);
    if (table.rowHeightRules.size() > row)
        second->rowHeightRules = table.rowHeightRules.mid(row);
    // From the last row upwards, so the indexes of the rows still to be deleted do not shift.
    for (int r = rows - 1; r >= row; --r)
        table.deleteRow(r);
    // Shortens only; without the test, `resize` would lengthen a list that ends earlier.
    if (table.rowHeights.size() > row)
        table.rowHeights.resize(row);
    if (table.rowHeightRules.size() > row)
        table.rowHeightRules.resize(row);
    return second;
}

bool appendRows(BxTable &table, const BxTable &next)
{
    if (table.columnCount() != next.columnCount())
        return false;
    // Taken before any row is inserted: row i of `next` lands at base + i. `next` has to be a
    // different table, because the loop below compares against its row count while `table` grows.
    const int base = table.rowCount();
    // The heights are kept row by row: rows of the first table without one
    // of their own must not take those of the second.
    const bool heights = !next.rowHeights.isEmpty();
    // With 3 rows, heights [12] and `next` bringing [20, 25], the list ends up as [12, 0, 0, 20,
    // 25].
    if (heights) {
        while (table.rowHeights.size() < base)
            table.rowHeights.append(0.0);
        table.rowHeights.resize(base);
    }
    for (int i = 0; i < next.rowCount(); ++i) {
        table.insertRow(base + i);
        for (int c = 0; c < next.columnCount(); ++c) {
            const BxTableCell *from = next.cellAt(i, c);
            BxTableCell *to = table.cellAt(base + i, c);
            if (from && to)
                copyCell(*from, *to);
        }
    }
    table.rowHeights.append(next.rowHeights.mid(0, std::min<qsizetype>(next.rowHeights.size(), next.rowCount())));
    // Rules are lined up like the heights, but rows without one are filled with AtLeast.
    if (!next.rowHeightRules.isEmpty()) {
        while (table.rowHeightRules.size() < base)
            table.rowHeightRules.append(BxRowHeightRule::AtLeast);
        table.rowHeightRules.resize(base);
        table.rowHeightRules.append(next.rowHeightRules.mid(0, std::min<qsizetype>(next.rowHeightRules.size(), next.rowCount())));
    }
    return true;
}

std::unique_ptr<BxTable> tableFromText(const QString &text, const QString &delimiter)
{
    QList<QStringList> lines;
    int columns = 0;
    // Empty lines make no row, but a line of blanks does, as it is trimmed only when its cells are
    // filled.
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList cells = delimiter.isEmpty() ? QStringList{line} : line.split(delimiter);
        // The widest line sets the column count: "a,b" and "c,d,e" give a 2 x 3 table, and the
        // first row's last cell gets no text here.
        columns = std::max(columns, int(cells.size()));
        lines.append(cells);
    }
    if (columns == 0)
        return nullptr;
    auto table = std::make_unique<BxTable>(int(lines.size()), columns);
    for (int r = 0; r < lines.size(); ++r) {
        for (int c = 0; c < lines.at(r).size(); ++c)
            table->cellAt(r, c)->blocks.push_back(paragraphOf(lines.at(r).at(c).trimmed()));
    }
    return table;
}

QStringList tableToLines(const BxTable &table, const QString &delimiter)
{
    QStringList lines;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < table.columnCount(); ++c) {
            QString text;
            if (const BxTableCell *cell = table.cellAt(r, c)) {
                for (const auto &block : cell->blocks) {
                    // Several paragraphs of a cell run together without a separator, and nested
                    // tables add nothing. A missing cell still yields an empty field, so later
                    // columns keep their place.
                    if (block && block->type() == BxBlockType::Paragraph)
                        text += static_cast<const BxParagraph *>(block.get())->plainText();
                }
            }
            fields.append(text);
        }
        lines.append(fields.join(delimiter));
    }
    return lines;
}

} // namespace brixo::Ui::TableEdit
