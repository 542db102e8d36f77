// The ODT table reader: columns, rows (repeated ones too), cells with their
// spans, covered cells, styles, the program's own layout attributes, and the
// cell content read like body content.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"
#include "formats/odt/bxodtsourcetables.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "doc/bxtablelines.h"

#include <algorithm>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// One position of a table row while the table is read.
struct CellEntry
{
    BxBlockList blocks;
    // Spans stay at 1 unless the cell states more. They are kept as the file gives them, so they
    // may reach past the rows and columns the table ends up with.
    int colSpan = 1;
    int rowSpan = 1;
    bool covered = false;
    BxBorderLine borderTop;
    BxBorderLine borderBottom;
    BxBorderLine borderLeft;
    BxBorderLine borderRight;
    double paddingTop = 2.0;
    double paddingBottom = 2.0;
    double paddingLeft = 5.0;
    double paddingRight = 5.0;
    QColor bgColor;
    int verticalAlign = 0;
    bool isHeader = false;

    // Clones the blocks so that every repeated position owns its content, and drops null blocks. A
    // field added to CellEntry has to be copied here too, or repeated cells and rows lose it.
    CellEntry copy() const
    {
        CellEntry entry;
        for (const auto &block : blocks) {
            if (block)
                entry.blocks.push_back(block->clone());
        }
        entry.colSpan = colSpan;
        entry.rowSpan = rowSpan;
        entry.covered = covered;
        entry.borderTop = borderTop;
        entry.borderBottom = borderBottom;
        entry.borderLeft = borderLeft;
        entry.borderRight = borderRight;
        entry.paddingTop = paddingTop;
        entry.paddingBottom = paddingBottom;
        entry.paddingLeft = paddingLeft;
        entry.paddingRight = paddingRight;
        entry.bgColor = bgColor;
        entry.verticalAlign = verticalAlign;
        entry.isHeader = isHeader;
        return entry;
    }
};

using Row = std::vector<CellEntry>;

// What one entry costs of the document's table budget: itself and the cells
// of the tables nested in it.
qint64 entryWeight(const CellEntry &entry)
{
    // A cell holding a nested table of 3 rows and 4 columns weighs 1 + 12 = 13. The product is
    // taken in 64 bits so that large tables do not overflow an int.
    qint64 weight = 1;
    for (const auto &block : entry.blocks) {
        if (block && block->type() == BxBlockType::Table) {
            const auto *table = static_cast<const BxTable *>(block.get());
            weight += qint64(table->rowCount()) * table->columnCount();
        }
    }
    return weight;
}

// A count attribute, 1 when missing or not a positive number, and at most
// `cap`; `cut` is set when the count was larger.
int clampedCount(QStringView text, int cap, bool *cut = nullptr)
{
    // With a cap of 100, "250" gives 100 and sets `cut`, while "", "abc", "0" and "-3" give 1.
    // `cut` is never reset to false, so one flag can gather the result of many calls.
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 1)
        return 1;
    if (value > cap && cut)
        *cut = true;
    // The cap is applied before narrowing, so a value beyond the range of int is not cut off by
    // the cast.
    return int(std::min<qlonglong>(value, cap));
}

// Paddings of other producers carry units; ours are points.
double paddingLength(const QString &text)
{
    // A result of 0 is taken to mean that the first parser found no length, and the text is then
    // read as points.
    const double value = parseOdfLength(text);
    if (value != 0.0)
        return value;
    return parsePointLength(text);
}

// The program's own attribute wins over the style's text. Where both are empty, the result is a
// default line.
BxBorderLine ownBorderOr(const QXmlStreamAttributes &attributes, QStringView name,
                         const QString &fallback)
{
    QString text = attributeValue(attributes, bxNamespace(), name);
    if (text.isEmpty())
        text = fallback;
    return text.isEmpty() ? BxBorderLine() : parseBorderString(text);
}

// The own value counts as soon as the attribute has text, so an own padding of "0" stays 0 and
// does not fall back to the style. Only the style's value may carry units and goes through
// paddingLength.
double ownPaddingOr(const QXmlStreamAttributes &attributes, QStringView name,
                    const QString &fallback, double defaultValue)
{
    const QString own = attributeValue(attributes, bxNamespace(), name);
    if (!own.isEmpty())
        return parsePointLength(own);
    if (!fallback.isEmpty())
        return paddingLength(fallback);
    return defaultValue;
}

} // namespace

// Expects the reader on the table's start element and leaves it past the matching end. False is
// returned only when tables are nested too deep. True does not promise a table: one without rows
// or cells returns true and leaves `slot` untouched.
bool BxOdtParserPrivate::parseTable(QXmlStreamReader &reader, std::unique_ptr<BxBlock> &slot)
{
    // Cell content can hold further tables, which brings the reader back here one level deeper.
    // The skip consumes the whole element, so the caller continues behind it.
    if (tableDepth >= MaxTableDepth) {
        reader.skipCurrentElement();
        return false;
    }
    ++tableDepth;
    // Lowers the depth again on each way out, including the early return for an empty table.
    struct DepthGuard
    {
        int &depth;
        ~DepthGuard() { --depth; }
    } guard{tableDepth};

    // Where the table starts: a writer finds its markup there again.
    const qint64 offset = reader.characterOffset();
    BxTableProperties properties;
    const QXmlStreamAttributes tableAttributes = reader.attributes();
    const QString alignment = attributeValue(tableAttributes, bxNamespace(), u"alignment");
    // The writer reads the same codes: 1 is center, 2 is right, and any other text becomes 0,
    // which is left.
    properties.alignment = alignment == u"center" ? 1 : alignment == u"right" ? 2 : 0;
    const QString spacing = attributeValue(tableAttributes, bxNamespace(), u"cell-spacing");
    if (!spacing.isEmpty())
        properties.cellSpacing = parsePointLength(spacing);
    const QString preferred = attributeValue(tableAttributes, bxNamespace(), u"preferred-width");
    // "50%" gives 50 with the percent flag set; a value without the sign is read as points.
    if (preferred.endsWith(u'%')) {
        properties.preferredWidth = preferred.chopped(1).toDouble();
        properties.preferredWidthPercent = true;
    } else if (!preferred.isEmpty()) {
        properties.preferredWidth = parsePointLength(preferred);
    }
    properties.repeatHeaderRows = attributeValue(tableAttributes, bxNamespace(), u"repeat-header") == u"true";
    auto tableBorder = [&](QStringView name) {
        return parseBorderString(attributeValue(tableAttributes, bxNamespace(), name));
    };
    properties.borderTop = tableBorder(u"table-border-top");
    properties.borderBottom = tableBorder(u"table-border-bottom");
    properties.borderLeft = tableBorder(u"table-border-left");
    properties.borderRight = tableBorder(u"table-border-right");
    properties.borderInsideH = tableBorder(u"table-border-inside-h");
    properties.borderInsideV = tableBorder(u"table-border-inside-v");

    QList<double> widths;
    QList<double> heights;
    QList<BxRowHeightRule> heightRules;
    std::vector<Row> rows;
    // By column, how many further rows a cell above still reaches into. A cell in column 0 with a
    // row span of 3 puts 2 there, and the two following rows each take one off for their covered
    // position.
    QList<int> pendingSpans;
    // Whether a cell states a line of its own beside its style's.
    bool cellsStateLines = false;

    auto readCell = [&](Row &row) {
        CellEntry entry;
        const QXmlStreamAttributes a = reader.attributes();
        entry.colSpan = clampedCount(attributeValue(a, kNsTable, u"number-columns-spanned"), MaxCellSpan);
        entry.rowSpan = clampedCount(attributeValue(a, kNsTable, u"number-rows-spanned"), MaxCellSpan);
        // An unknown style name gives an empty style, so the lines, paddings, background and
        // alignment below fall to their defaults.
        const BxOdtCellStyle style = cellStyles.value(attributeValue(a, kNsTable, u"style-name"));
        // One such attribute on any cell is enough to keep the cells' lines for the whole table,
        // whatever the text parses to.
        for (QStringView side : {u"border-top", u"border-bottom", u"border-left", u"border-right"})
            cellsStateLines = cellsStateLines || !attributeValue(a, bxNamespace(), side).isEmpty();
        entry.borderTop = ownBorderOr(a, u"border-top", style.borderTop);
        entry.borderBottom = ownBorderOr(a, u"border-bottom", style.borderBottom);
        entry.borderLeft = ownBorderOr(a, u"border-left", style.borderLeft);
        entry.borderRight = ownBorderOr(a, u"border-right", style.borderRight);
        entry.paddingTop = ownPaddingOr(a, u"padding-top", style.paddingTop, 2.0);
        entry.paddingBottom = ownPaddingOr(a, u"padding-bottom", style.paddingBottom, 2.0);
        entry.paddingLeft = ownPaddingOr(a, u"padding-left", style.paddingLeft, 5.0);
        entry.paddingRight = ownPaddingOr(a, u"padding-right", style.paddingRight, 5.0);
        QString background = attributeValue(a, bxNamespace(), u"bg-color");
        if (background.isEmpty())
            background = style.backgroundColor;
        if (!background.isEmpty()) {
            // A text that names no color leaves bgColor invalid, and the model's cell then keeps
            // its default background. The style's color is not tried again for it.
            const QColor color = QColor::fromString(background);
            if (color.isValid())
                entry.bgColor = color;
        }
        QString vertical = attributeValue(a, bxNamespace(), u"vertical-align");
        if (vertical.isEmpty())
            vertical = style.verticalAlign;
        entry.verticalAlign = vertical == u"middle" ? 1 : vertical == u"bottom" ? 2 : 0;
        entry.isHeader = attributeValue(a, bxNamespace(), u"is-header") == u"true";
        const int repeat = clampedCount(attributeValue(a, kNsTable, u"number-columns-repeated"),
                                        MaxColumnsRepeated, &tableCut);
        // cellBlocks points at this cell's list while its content is read. A nested table sets it
        // to its own cells, so the outer value is put back afterwards; otherwise it would point at
        // an entry that no longer exists.
        const BxBlockList *outerCell = std::exchange(cellBlocks, &entry.blocks);
        readBlockContent(reader, entry.blocks, false);
        cellBlocks = outerCell;
        if (int(row.size()) + repeat > BxTable::MaxColumns)
            tableCut = true;

        // A nested table was charged when it was read; its copies are charged
        // here, their paragraphs as they are copied.
        const qint64 copyWeight = entryWeight(entry);
        // A cell with a nested table of 2 by 2, repeated 3 times, takes 1 + 5 + 5 from the budget
        // here. The weight is computed before the loop because the last turn moves the entry away.
        for (int i = 0; i < repeat && int(row.size()) < BxTable::MaxColumns; ++i) {
            if (!BxDocumentBudget::takeCells(i == 0 ? 1 : copyWeight) || BxDocumentBudget::exceeded())
                break;
            const int position = int(row.size());
            // The new places are zero, which means no span reaches down into those columns.
            if (pendingSpans.size() < position + entry.colSpan)
                pendingSpans.resize(position + entry.colSpan);
            if (entry.rowSpan > 1) {
                for (int c = position; c < position + entry.colSpan; ++c)
                    pendingSpans[c] = entry.rowSpan - 1;
            }
            // The last repetition takes the entry itself, so a cell that is not repeated is not
            // cloned.
            row.push_back(i + 1 < repeat ? entry.copy() : std::move(entry));
        }
    };

    // Rows read inside table:table-header-rows are header rows, repeated
    // on every page.
    int headerRowsDepth = -1;
    auto readRow = [&] {
        const QXmlStreamAttributes a = reader.attributes();
        const QString styleName = attributeValue(a, kNsTable, u"style-name");
        // The row's own height wins over its style's, and 0 stands for a row that states none. A
        // row without a height is never marked Exact, even if its style is.
        double height = parseOdfLength(attributeValue(a, bxNamespace(), u"row-height"));
        if (height <= 0)
            height = rowHeights.value(styleName, 0.0);
        const BxRowHeightRule heightRule = height > 0 && exactRowHeights.contains(styleName)
                                               ? BxRowHeightRule::Exact
                                               : BxRowHeightRule::AtLeast;
        // Held apart from tableCut until the row turns out to have cells: a long run of empty rows
        // is dropped without counting as a loss.
        bool repeatCut = false;
        const int repeat = clampedCount(attributeValue(a, kNsTable, u"number-rows-repeated"),
                                        MaxRowsRepeated, &repeatCut);
        Row row;
        // Counts the row element and any table wrapper entered inside it. Cells and skipped
        // elements consume their own end tags, so they do not change the depth.
        int depth = 1;
        while (depth > 0 && !reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (reader.namespaceUri() != kNsTable) {
                reader.skipCurrentElement();
                continue;
            }
            if (reader.name() == u"covered-table-cell") {
                const int count = clampedCount(
                    attributeValue(reader.attributes(), kNsTable, u"number-columns-repeated"),
                    MaxColumnsRepeated, &tableCut);
                if (int(row.size()) + count > BxTable::MaxColumns)
                    tableCut = true;
                // The budget is asked last, so nothing is charged for a position the row has no
                // room for.
                for (int i = 0; i < count && int(row.size()) < BxTable::MaxColumns
                                && BxDocumentBudget::takeCells(1);
                     ++i) {
                    const int position = int(row.size());
                    if (position < pendingSpans.size() && pendingSpans[position] > 0)
                        --pendingSpans[position];
                    CellEntry covered;
                    covered.covered = true;
                    row.push_back(std::move(covered));
                }
                reader.skipCurrentElement();
            } else if (reader.name() == u"table-cell") {
                // Some rows leave out the positions covered from above. If column 0 is still under
                // a span and the row begins with a plain cell, a covered entry goes in first and
                // the cell lands in column 1. Where the row listed its covered cells, row.size()
                // is already past them.
                while (int(row.size()) < pendingSpans.size() && pendingSpans[int(row.size())] > 0
                       && int(row.size()) < BxTable::MaxColumns && BxDocumentBudget::takeCells(1)) {
                    --pendingSpans[int(row.size())];
                    CellEntry covered;
                    covered.covered = true;
                    row.push_back(std::move(covered));
                }
                readCell(row);
            } else {
                ++depth;
            }
        }
        // A row without cells is no row of the table: giving it a height
        // would shift the height of every row after it.
        if (row.empty())
            return;
        if (headerRowsDepth > 0) {
            properties.repeatHeaderRows = true;
            for (CellEntry &entry : row)
                entry.isHeader = true;
        }
        tableCut = tableCut || repeatCut;
        // Summed before the loop, whose last turn may move the row away. A row of 3 plain cells
        // repeated 4 times paid 3 while it was read and pays 3 more for each of the other 3
        // copies.
        qint64 rowWeight = 0;
        for (const CellEntry &entry : row)
            rowWeight += entryWeight(entry);
        if (int(rows.size()) + repeat > BxTable::MaxRows)
            tableCut = true;
        for (int i = 0; i < repeat && int(rows.size()) < BxTable::MaxRows; ++i) {
            // The first copy was paid for while the row was read.
            if (i > 0 && (!BxDocumentBudget::takeCells(rowWeight) || BxDocumentBudget::exceeded()))
                break;
            // Heights and rules grow together with the rows, after the budget check, so the same
            // index names the same row in all three lists.
            heights.append(height);
            heightRules.append(heightRule);
            if (i + 1 < repeat) {
                Row copy;
                copy.reserve(row.size());
                for (const CellEntry &entry : row)
                    copy.push_back(entry.copy());
                rows.push_back(std::move(copy));
            } else {
                rows.push_back(std::move(row));
            }
        }
    };

    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Compared before the depth drops. Header rows directly in the table set both values
            // to 2; a group inside them ends at depth 3 and leaves the mark alone.
            if (depth == headerRowsDepth)
                headerRowsDepth = -1;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() == kNsTable && reader.name() == u"table-header-rows" && headerRowsDepth < 0) {
            ++depth;
            headerRowsDepth = depth;
        } else if (reader.namespaceUri() == kNsTable && reader.name() == u"table-column") {
            const QXmlStreamAttributes a = reader.attributes();
            // A column that states no width still adds a 0, which keeps later widths at their own
            // columns.
            double width = parseOdfLength(attributeValue(a, kNsFo, u"column-width"));
            if (width <= 0)
                width = columnWidths.value(attributeValue(a, kNsTable, u"style-name"), 0.0);
            // Widths past the limit name no column a cell could fill: they
            // are no loss worth a report.
            const int repeat = clampedCount(attributeValue(a, kNsTable, u"number-columns-repeated"),
                                            MaxColumnsRepeated);
            for (int i = 0; i < repeat && widths.size() < BxTable::MaxColumns; ++i)
                widths.append(width);
            reader.skipCurrentElement();
        } else if (reader.namespaceUri() == kNsTable && reader.name() == u"table-row") {
            readRow();
        } else if (reader.namespaceUri() == kNsTable) {
            ++depth; // header rows, row groups, column groups
        } else {
            reader.skipCurrentElement();
        }
    }

    int rowCount = int(rows.size());
    int columnCount = 0;
    for (const Row &row : rows)
        columnCount = std::max(columnCount, int(row.size()));
    if (rowCount == 0 || columnCount == 0)
        return true;
    if (qint64(rowCount) * columnCount > BxTable::MaxCells) {
        // Whole rows are dropped from the end and the columns stay. With a limit of 1000 and 30
        // columns, 33 rows would remain.
        rowCount = int(BxTable::MaxCells / columnCount);
        tableCut = true;
    }

    // Where the table states one line for all its edges and no cell one of
    // its own, the cells' styles draw the table's line for other programs:
    // the lines are the table's, not the cells'.
    const bool linesAreTheTables = wholeTableLine(properties).isPresent() && !cellsStateLines;
    // Sized by the longest row. Positions a shorter row does not reach keep the model's default
    // cell.
    auto table = std::make_unique<BxTable>(rowCount, columnCount);
    table->properties = properties;
    if (!widths.isEmpty())
        table->columnWidths = widths;
    if (!heights.isEmpty())
        table->rowHeights = heights.first(std::min<qsizetype>(heights.size(), rowCount));
    // The rules are stored only if some row is Exact; otherwise the model's list is left as it was
    // created.
    if (std::find(heightRules.cbegin(), heightRules.cend(), BxRowHeightRule::Exact) != heightRules.cend())
        table->rowHeightRules = heightRules.first(std::min<qsizetype>(heightRules.size(), rowCount));
    for (int r = 0; r < rowCount; ++r) {
        Row &row = rows[size_t(r)];
        for (int c = 0; c < int(row.size()); ++c) {
            BxTableCell *cell = table->cellAt(r, c);
            if (!cell)
                continue;
            CellEntry &entry = row[size_t(c)];
            if (entry.covered) {
                // The model marks a position under another cell's span this way.
                cell->rowSpan = 0;
                continue;
            }
            // Spans are not clipped to the grid here. The writer does that itself when it looks
            // for a cell's last row and column.
            cell->rowSpan = entry.rowSpan;
            cell->colSpan = entry.colSpan;
            // Leaving the cells without lines matters when the table is written again: tableGrid
            // drops the table's common line as soon as one cell states its own.
            if (!linesAreTheTables) {
                cell->borderTop = entry.borderTop;
                cell->borderBottom = entry.borderBottom;
                cell->borderLeft = entry.borderLeft;
                cell->borderRight = entry.borderRight;
            }
            cell->paddingTop = entry.paddingTop;
            cell->paddingBottom = entry.paddingBottom;
            cell->paddingLeft = entry.paddingLeft;
            cell->paddingRight = entry.paddingRight;
            if (entry.bgColor.isValid())
                cell->bgColor = entry.bgColor;
            cell->verticalAlign = entry.verticalAlign;
            cell->isHeader = entry.isHeader;
            cell->blocks = std::move(entry.blocks);
        }
    }
    // The key ties the table to its markup in the source, found by the start offset, so it is
    // withheld once anything was cut. It is made last because it is computed from the filled
    // table, and after the properties were assigned, which would overwrite it.
    if (readingContentText && !tableCut)
        table->properties.sourceKey = odtTableSourceKey(offset, *table);
    else if (const auto place = storyTables.constFind(offset); place != storyTables.constEnd() && !tableCut)
        table->properties.sourceKey = odtStoryTableSourceKey(*place, *table);
    slot = std::move(table);
    return true;
}

} // namespace brixo::Odt
