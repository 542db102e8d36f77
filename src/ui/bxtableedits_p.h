#pragma once

// Table edits of the model path: the table at the model caret and the grid,
// width, height and structure changes the view model's table commands make
// when no canvas is attached.

#include "doc/bxposition.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace brixo::Doc {
class BxDocument;
class BxSection;
class BxTable;
} // namespace brixo::Doc

namespace brixo::Ui::TableEdit {

struct TableAtCaret
{
    Doc::BxSection *section = nullptr;
    Doc::BxTable *table = nullptr;
    int block = -1;
};

// The body table at the caret's block, or the one just before it.
TableAtCaret tableAtCaret(Doc::BxDocument *document, const Doc::BxPosition &caret);
// The table a nesting path leads to from the top-level table `top`: each
// step takes the cell at the previous step's "row" and "column" and, in it,
// the table numbered "index" among the cell's tables. Null when a step
// names a cell or table the model does not hold.
Doc::BxTable *nestedTable(Doc::BxTable *top, const QVariantList &path);

// One row (or column) beside line `line` (held to the grid, 0 when outside);
// a non-empty height (width) list takes line's entry at the new index.
void insertLine(Doc::BxTable &table, int line, bool after, bool column);
// Removes row (column) `line`; false when it lies outside the grid or the
// table would lose its last row (column).
bool deleteLine(Doc::BxTable &table, int line, bool column);

// Every column gets the table's width divided evenly (468 pt without one);
// false for a table without columns.
bool equalizeColumnWidths(Doc::BxTable &table);
// Every row gets the mean of the positive row heights (20 pt without one).
bool equalizeRowHeights(Doc::BxTable &table);

// Moves rows row..end into a new table with the same properties and column
// widths; null unless 0 < row < rows.
std::unique_ptr<Doc::BxTable> splitAt(Doc::BxTable &table, int row);
// Appends the rows of next (cloned) to table; false when the column counts
// differ.
bool appendRows(Doc::BxTable &table, const Doc::BxTable &next);

// A table of the text's non-empty lines, split at the delimiter; null when
// there is nothing to fill.
std::unique_ptr<Doc::BxTable> tableFromText(const QString &text, const QString &delimiter);
// One line per row: the cells' paragraph texts joined by the delimiter.
QStringList tableToLines(const Doc::BxTable &table, const QString &delimiter);

} // namespace brixo::Ui::TableEdit
