/*
 * Rebuilds tables from RTF control words, for the outer table and for tables nested in its cells.
 * Words describing a cell gather in pendingCell until cellx files a copy with the cell's right
 * edge, so the definition words must come before the cellx they belong to. For the outer table,
 * finishCell then creates the table when needed and moves the collected blocks into it, finishRow
 * applies the filed definitions, and finishTable hands the result to the section. Nested tables
 * keep their own stack of levels, with nestCell filling cells and nestRow formatting them, and
 * popNestingLevels passes a closed level's table down to whatever encloses it.
 */
#include "formats/rtf/bxrtfparser_p.h"

#include "doc/bxdocumentbudget.h"
#include "doc/bxsection.h"

namespace brixo::Rtf {

using namespace brixo::Doc;

namespace {

// The starting state of a border before its style, width and colour words arrive. The style is
// BorderNone, so a border given just a width or a colour stays without a line style.
BxBorderLine freshBorder()
{
    BxBorderLine line;
    line.style = BorderNone;
    line.width = 0.5;
    line.color = QColor();
    return line;
}

// Needs a real cell, since it is dereferenced unchecked; callers keep the row and column inside
// the table first. Borders, padding and alignment overwrite what the cell had.
void applyDefinition(BxTableCell *cell, const RtfCellDef &def)
{
    cell->borderTop = def.top;
    cell->borderBottom = def.bottom;
    cell->borderLeft = def.left;
    cell->borderRight = def.right;
    cell->paddingTop = def.padTop;
    cell->paddingBottom = def.padBottom;
    cell->paddingLeft = def.padLeft;
    cell->paddingRight = def.padRight;
    cell->verticalAlign = def.verticalAlign;
    // Background and header are written just when the definition states them, so this never clears
    // a value the cell already has.
    if (def.background.isValid())
        cell->bgColor = def.background;
    if (def.header)
        cell->isHeader = true;
}

// Grows the grid so that (row, column) exists; never shrinks it.
// Grows the table to hold (row, column) when the document budget pays for
// the new positions; otherwise the table keeps its size and the position
// stays outside it.
void ensureCell(BxTable *table, int row, int column)
{
    // A position already inside the grid costs nothing from the budget.
    if (row < table->rowCount() && column < table->columnCount())
        return;
    const int rows = std::max(table->rowCount(), row + 1);
    const int columns = std::max(table->columnCount(), column + 1);
    // Charges for the whole enlarged rectangle, not for the one cell asked for. A 2 by 3 table
    // asked for (2, 3) becomes 3 by 4, so 12 - 6 = 6 cells are paid for. The products are taken in
    // 64 bits so that large counts do not overflow an int.
    const qint64 added = qint64(rows) * columns - qint64(table->rowCount()) * table->columnCount();
    if (BxDocumentBudget::takeCells(added))
        table->resize(rows, columns);
}

// Empties the list in either case: with a cell the blocks change owner, and with a null cell they
// are destroyed.
void moveBlocks(std::vector<std::unique_ptr<BxBlock>> &from, BxTableCell *cell)
{
    if (cell) {
        for (auto &block : from)
            cell->blocks.push_back(std::move(block));
    }
    // After the moves the list still holds null pointers, which must not be carried into the next
    // cell.
    from.clear();
}

} // namespace

void BxRtfParserPrivate::resetCellDef()
{
    pendingCell = RtfCellDef();
    pendingCell.top = pendingCell.bottom = pendingCell.left = pendingCell.right = freshBorder();
}

void BxRtfParserPrivate::resetTableState()
{
    table.reset();
    rowIndex = 0;
    cellIndex = 0;
    cellx.clear();
    cellDefs.clear();
    resetCellDef();
    vMergeStarts.clear();
    pendingRowHeight = 0;
    pendingRowHeightExact = false;
    // finishRow leaves these table-wide settings alone, so they carry over from one row to the
    // next until this reset.
    tableAlignment = 0;
    tableSpacing = 0;
    tableWidth = 0;
    tableWidthPercent = false;
    tableHeaderRow = false;
    for (auto &border : tableBorders)
        border = freshBorder();
    cellBorderTarget = 0;
    tableBorderTarget = 0;
    cellBlocks.clear();
}

// Picks the border that style, width and colour words act on. A cell border wins over a table
// border, which is why choosing a table border has to clear cellBorderTarget. Null means that
// neither is selected, and callers must check for it unless they have just set a target.
BxBorderLine *BxRtfParserPrivate::currentBorder()
{
    switch (cellBorderTarget) {
    case 1: return &pendingCell.top;
    case 2: return &pendingCell.bottom;
    case 3: return &pendingCell.left;
    case 4: return &pendingCell.right;
    default: break;
    }
    if (tableBorderTarget >= 1 && tableBorderTarget <= 6)
        return &tableBorders[size_t(tableBorderTarget - 1)];
    return nullptr;
}

// Returns true when the word belongs to tables, even if it changes nothing for want of a
// parameter, and false to leave it to the caller.
bool BxRtfParserPrivate::handleTableWord(const RtfControlWord &w)
{
    const QString &n = w.name;
    const int v = w.param;
    const bool has = w.hasParam;
    if (n == QLatin1String("trql")) tableAlignment = 0;
    else if (n == QLatin1String("trqc")) tableAlignment = 1;
    else if (n == QLatin1String("trqr")) tableAlignment = 2;
    else if (n == QLatin1String("trspdl")) { if (has) tableSpacing = v / 20.0; }
    else if (n == QLatin1String("trhdr")) tableHeaderRow = true;
    else if (n == QLatin1String("trrh")) {
        // The sign carries the rule and the size is in twips, 20 to a point: 400 asks for at least
        // 20 points, -400 for exactly 20.
        if (has) {
            pendingRowHeight = std::abs(v) / 20.0;
            pendingRowHeightExact = v < 0;
        }
    }
    else if (n == QLatin1String("tblw")) { if (has) tableWidth = v; }
    else if (n == QLatin1String("tblwtyp")) {
        // Converts the raw number from tblw in place, so tblw has to come first. Type 1 counts
        // fiftieths of a percent, so 2500 becomes 50 percent; type 2 counts twips, so 9000 becomes
        // 450 points. Other types drop the width.
        if (has) {
            if (v == 1) {
                tableWidth = tableWidth / 50.0;
                tableWidthPercent = true;
            } else if (v == 2) {
                tableWidth = tableWidth / 20.0;
                tableWidthPercent = false;
            } else {
                tableWidth = 0;
                tableWidthPercent = false;
            }
        }
    } else if (n.startsWith(QLatin1String("trbrdr")) && n.size() == 7) {
        // The last letter gives the slot in tableBorders, in the order finishCell reads them: top,
        // bottom, left, right, inside horizontal, inside vertical. For trbrdrh the index is 4 and
        // the target 5.
        const int index = QStringLiteral("tblrhv").indexOf(n.at(6));
        if (index < 0)
            return false;
        static const int targets[6] = {1, 2, 3, 4, 5, 6};
        tableBorderTarget = targets[index];
        cellBorderTarget = 0;
        tableBorders[size_t(index)] = freshBorder();
    } else if (n == QLatin1String("trowd")) {
        // Inside nested row properties a trowd must not wipe the definitions and cell position of
        // the outer row, which is still open.
        if (nestedProps)
            return true;
        noteTableRowOpening();
        cellBorderTarget = 0;
        tableBorderTarget = 0;
        cellx.clear();
        cellDefs.clear();
        resetCellDef();
        cellIndex = 0;
    } else if (n == QLatin1String("clmgf")) pendingCell.mergeFirst = true;
    else if (n == QLatin1String("clmrg")) pendingCell.merged = true;
    else if (n == QLatin1String("clvmgf")) pendingCell.vMergeFirst = true;
    else if (n == QLatin1String("clvmrg")) pendingCell.vMerged = true;
    else if (n == QLatin1String("clvertalt")) pendingCell.verticalAlign = 0;
    else if (n == QLatin1String("clvertalc")) pendingCell.verticalAlign = 1;
    else if (n == QLatin1String("clvertalb")) pendingCell.verticalAlign = 2;
    else if (n == QLatin1String("bxih")) { if (has && v == 1) pendingCell.header = true; }
    else if (n == QLatin1String("clbrdrt") || n == QLatin1String("clbrdrb") || n == QLatin1String("clbrdrl")
             || n == QLatin1String("clbrdrr")) {
        // The letter's place plus one is the number currentBorder expects: clbrdrl gives index 2
        // and target 3, the left border. The names matched above guarantee that the letter is
        // found.
        const int index = QStringLiteral("tblr").indexOf(n.at(6));
        cellBorderTarget = index + 1;
        *currentBorder() = freshBorder();
    } else if (n == QLatin1String("brdrs") || n == QLatin1String("brdrth") || n == QLatin1String("brdrdot")
               || n == QLatin1String("brdrdash") || n == QLatin1String("brdrdb")) {
        if (BxBorderLine *border = currentBorder()) {
            border->style = n == QLatin1String("brdrdot")    ? BorderDotted
                            : n == QLatin1String("brdrdash") ? BorderDashed
                            : n == QLatin1String("brdrdb")   ? BorderDouble
                                                             : BorderSolid;
        }
    } else if (n == QLatin1String("brdrw")) {
        if (BxBorderLine *border = currentBorder(); border && has)
            border->width = v / 20.0;
    } else if (n == QLatin1String("brdrcf")) {
        if (!has)
            return true;
        if (BxBorderLine *border = currentBorder()) {
            // Entry 0 and numbers beyond the colour table leave the border's colour as it was.
            if (v > 0 && v < colorTable.size())
                border->color = colorTable.at(v);
        } else if (charBorderPending) {
            // With no cell or table border selected, the colour goes to the character border
            // waiting for it. The wait ends here even if the number is out of range, so a later
            // brdrcf is not taken for it.
            if (v >= 1 && v < colorTable.size())
                top().charFormat.charBorderColor = colorTable.at(v);
            charBorderPending = false;
        }
    } else if (n == QLatin1String("clpadt") || n == QLatin1String("clpadb") || n == QLatin1String("clpadl")
               || n == QLatin1String("clpadr")) {
        if (has) {
            const double points = v / 20.0;
            switch (n.at(5).toLatin1()) {
            case 't': pendingCell.padTop = points; break;
            case 'b': pendingCell.padBottom = points; break;
            case 'l': pendingCell.padLeft = points; break;
            default: pendingCell.padRight = points; break;
            }
        }
    } else if (n == QLatin1String("clcbpat")) {
        if (has && v >= 1 && v < colorTable.size())
            pendingCell.background = colorTable.at(v);
    } else if (n == QLatin1String("cellx")) {
        if (!has)
            return true;
        // Limits how many definitions one row can pile up; further ones are dropped. Edge and
        // definition are added together, so the two lists stay the same length and share their
        // index.
        const int cap = BxRtfLimits().maxCellDefinitions;
        if (nestedProps) {
            if (nestedCellx.size() < cap) {
                nestedCellx.append(v);
                nestedDefs.push_back(pendingCell);
            }
        } else {
            if (cellx.size() < cap) {
                cellx.append(v);
                cellDefs.push_back(pendingCell);
            }
            top().inTable = true;
        }
        // The next cell starts from a blank definition, even when this one was dropped at the
        // limit.
        resetCellDef();
        cellBorderTarget = 0;
    } else if (n == QLatin1String("intbl")) {
        top().inTable = true;
    } else if (n == QLatin1String("cell")) {
        finishCell();
    } else if (n == QLatin1String("row")) {
        popNestingLevels(1);
        finishRow();
        noteTableRowEnd();
    } else if (n == QLatin1String("itap")) {
        // A missing parameter counts as level 1, the outer table.
        const int level = has ? v : 1;
        if (level > 0)
            top().inTable = true;
        // Level n needs n - 1 open nesting levels. With two open, itap 2 gives 1 < 2 and closes
        // one, while itap 3 gives 2 < 2 and keeps both. The paragraph is finished before the
        // levels close, while the level it was read in is still there.
        if (level - 1 < int(nesting.size())) {
            finishParagraph(false);
            popNestingLevels(level);
        } else {
            // Opens the levels still lacking, up to the limit, so a huge parameter cannot make the
            // stack grow without end.
            while (int(nesting.size()) < level - 1 && int(nesting.size()) < BxRtfLimits().maxNestingLevels)
                nesting.emplace_back();
        }
    } else if (n == QLatin1String("nestcell")) {
        nestCell();
    } else if (n == QLatin1String("nestrow")) {
        nestRow();
    } else if (n == QLatin1String("nesttableprops")) {
        // Its lists were started when "\*" announced it.
    } else {
        return false;
    }
    return true;
}

// Closes inner tables first, so that they reach cellBlocks before this cell's blocks are moved.
void BxRtfParserPrivate::finishCell()
{
    popNestingLevels(1);
    const int n = int(cellx.size());
    // The table is made at the first cell end that has definitions and room in the budget.
    // Table-wide settings are copied at this moment, so later words for them do not reach a table
    // that already exists.
    if (!table && n > 0 && BxDocumentBudget::takeCells(n)) {
        table = std::make_unique<BxTable>(1, n);
        BxTableProperties &props = table->properties;
        props.alignment = tableAlignment;
        props.cellSpacing = tableSpacing;
        props.preferredWidth = tableWidth;
        props.preferredWidthPercent = tableWidthPercent;
        props.repeatHeaderRows = tableHeaderRow;
        props.borderTop = tableBorders[0];
        props.borderBottom = tableBorders[1];
        props.borderLeft = tableBorders[2];
        props.borderRight = tableBorders[3];
        props.borderInsideH = tableBorders[4];
        props.borderInsideV = tableBorders[5];
        // cellx gives right edges, not widths, so each width is the distance from the edge before:
        // 1440 and 4320 give 72 and 144 points.
        int previous = 0;
        for (int value : cellx) {
            table->columnWidths.append((value - previous) / 20.0);
            previous = value;
        }
        // Rows that ended before the table existed also advanced the counter, so it starts again
        // here.
        rowIndex = 0;
        // One entry per column, holding the row where an open vertical merge began, or -1 for
        // none.
        vMergeStarts = QList<int>(n, -1);
    }
    // Has to come before moveBlocks: a block added to cellBlocks after the move would miss this
    // cell.
    finishParagraph(false);
    if (table) {
        // Later rows, and cells beyond the row's definitions, are added to the grid here.
        ensureCell(table.get(), rowIndex, cellIndex);
        moveBlocks(cellBlocks, table->cellAt(rowIndex, cellIndex));
    }
    cellBlocks.clear();
    ++cellIndex;
}

// Applies the row's definitions to cells that finishCell has already filled, then clears the row's
// state whether or not there is a table.
void BxRtfParserPrivate::finishRow()
{
    if (table) {
        // Definitions and columns can differ in number; the smaller count keeps the index valid
        // for both in the loops below.
        const int n = std::min(int(cellDefs.size()), table->columnCount());
        if (rowIndex < table->rowCount()) {
            for (int i = 0; i < n; ++i) {
                if (!cellDefs[size_t(i)].mergeFirst)
                    continue;
                int span = 1;
                // Counts the merged cells right after the first one: clmgf, clmrg, clmrg and then
                // a plain cell give a span of 3.
                while (i + span < n && cellDefs[size_t(i + span)].merged)
                    ++span;
                table->cellAt(rowIndex, i)->colSpan = span;
            }
            // The table may have gained columns since the list was made.
            while (vMergeStarts.size() < n)
                vMergeStarts.append(-1);
            for (int i = 0; i < n; ++i) {
                const RtfCellDef &def = cellDefs[size_t(i)];
                // Covered by the cell to its left, so it neither opens nor ends a vertical merge.
                if (def.merged)
                    continue;
                if (def.vMergeFirst) {
                    vMergeStarts[i] = rowIndex;
                } else if (!def.vMerged) {
                    // A plain cell ends the merge above it, so a later clvmrg in this column
                    // without a new clvmgf is ignored.
                    vMergeStarts[i] = -1;
                } else if (vMergeStarts[i] >= 0) {
                    // The span grows on the cell that began the merge: clvmgf in row 0 followed by
                    // clvmrg in rows 1 and 2 adds 2 to the cell in row 0.
                    if (BxTableCell *start = table->cellAt(vMergeStarts[i], i))
                        start->rowSpan += 1;
                }
            }
            for (int i = 0; i < n; ++i) {
                if (!cellDefs[size_t(i)].merged)
                    applyDefinition(table->cellAt(rowIndex, i), cellDefs[size_t(i)]);
            }
            if (pendingRowHeight > 0) {
                // Earlier rows without a stated height are filled with 0, so that the list index
                // matches the row.
                while (table->rowHeights.size() <= rowIndex)
                    table->rowHeights.append(0.0);
                table->rowHeights[rowIndex] = pendingRowHeight;
                if (pendingRowHeightExact) {
                    // Filled just as far as the latest exact row, so this list can be shorter than
                    // rowHeights.
                    while (table->rowHeightRules.size() <= rowIndex)
                        table->rowHeightRules.append(BxRowHeightRule::AtLeast);
                    table->rowHeightRules[rowIndex] = BxRowHeightRule::Exact;
                }
            }
        }
    }
    // Cleared even without a table, so that a height does not pass to the next row. With the
    // definitions gone too, a row that brings none of its own gets no cell formatting.
    pendingRowHeight = 0;
    pendingRowHeightExact = false;
    ++rowIndex;
    cellIndex = 0;
    cellx.clear();
    cellDefs.clear();
}

void BxRtfParserPrivate::finishTable()
{
    if (!table)
        return;
    // rowIndex equals the number of rows ended since the table was made. If two have ended and a
    // third was only begun, the grid goes back from 3 rows to 2.
    if (table->rowCount() > rowIndex)
        table->resize(rowIndex, table->columnCount());
    // Taken out before resetTableState, which would otherwise destroy it along with the rest.
    std::unique_ptr<BxTable> done = std::move(table);
    keepTableText(done.get());
    resetTableState();
    section->addBlock(std::move(done));
}

// Keeps itap - 1 levels: 3 keeps two, while 1 or 0 closes them all. Levels close from the
// innermost outwards, and one that never got a table passes nothing on.
void BxRtfParserPrivate::popNestingLevels(int itap)
{
    const size_t keep = size_t(std::max(0, itap - 1));
    while (nesting.size() > keep) {
        RtfNestLevel level = std::move(nesting.back());
        nesting.pop_back();
        if (!level.table)
            continue;
        // The level now on top encloses the closed one; with none left, the table belongs to the
        // current cell of the outer table.
        if (!nesting.empty())
            nesting.back().blocks.push_back(std::move(level.table));
        else
            cellBlocks.push_back(std::move(level.table));
    }
}

void BxRtfParserPrivate::nestCell()
{
    // A nestcell can arrive without an itap that opened a level.
    if (nesting.empty())
        nesting.emplace_back();
    finishParagraph(false);
    RtfNestLevel &level = nesting.back();
    // Starts with a single cell because the row's definitions are read later, in nestRow.
    // ensureCell then pays as the grid grows: 1 for a third column in the first row, 3 for
    // starting a second row of three.
    if (!level.table && BxDocumentBudget::takeCells(1))
        level.table = std::make_unique<BxTable>(1, 1);
    if (level.table)
        ensureCell(level.table.get(), level.row, level.column);
    moveBlocks(level.blocks, level.table ? level.table->cellAt(level.row, level.column) : nullptr);
    ++level.column;
}

// Ends a nested row whose cells are already filled, and applies the definitions gathered for it.
void BxRtfParserPrivate::nestRow()
{
    if (!nesting.empty() && nesting.back().table) {
        RtfNestLevel &level = nesting.back();
        BxTable *nested = level.table.get();
        // Column widths come from the first row; edges given by later rows do not change them.
        if (level.row == 0 && !nestedCellx.isEmpty()) {
            nested->columnWidths.clear();
            int previous = 0;
            for (int value : nestedCellx) {
                nested->columnWidths.append((value - previous) / 20.0);
                previous = value;
            }
        }
        const int n = std::min(nested->columnCount(), int(nestedDefs.size()));
        if (level.row < nested->rowCount()) {
            for (int k = 0; k < n; ++k) {
                const RtfCellDef &def = nestedDefs[size_t(k)];
                if (def.merged)
                    continue;
                BxTableCell *cell = nested->cellAt(level.row, k);
                if (def.mergeFirst) {
                    int span = 1;
                    while (k + span < n && nestedDefs[size_t(k + span)].merged)
                        ++span;
                    cell->colSpan = span;
                }
                applyDefinition(cell, def);
                // Assigns the flag both ways, whereas applyDefinition can only turn it on.
                cell->isHeader = def.header;
            }
        }
        ++level.row;
        level.column = 0;
    }
    // Done even when there was no nested table, so that following trowd and cellx words act on the
    // outer row again and no definition is left for the next nested row.
    nestedProps = false;
    nestedCellx.clear();
    nestedDefs.clear();
}

} // namespace brixo::Rtf
