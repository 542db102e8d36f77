/*
 * Sorts, splits and merges tables of the text document, and turns a table into delimited text and
 * back. Sorting, splitting and merging first copy cell contents as document fragments, one per
 * grid position, then change the table and write the fragments into their new cells. The copy must
 * come first, because the next step deletes or overwrites its source. Each edit runs inside an
 * edit block, so it is undone in one step. The target is the table at the caret, except that text
 * to table converts the selection.
 */
#include "canvas/bxextendedcanvas_p.h"

#include "doc/bxchartimage.h"

#include <QCoreApplication>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>

namespace brixo::Pennix {

static const char kNoSplitRow[] = QT_TRANSLATE_NOOP(
    "BxExtendedCanvas", "표를 나눌 줄에 커서를 두고 눌러 주세요 (첫 줄에서는 나눌 수 없습니다)");
static const char kNothingBelow[] =
    QT_TRANSLATE_NOOP("BxExtendedCanvas", "아래에 합칠 표가 없습니다");
static const char kColumnsDiffer[] =
    QT_TRANSLATE_NOOP("BxExtendedCanvas", "칸 수가 같은 표끼리만 합칠 수 있습니다");

// Selects from the first to the last cursor position inside the cell, so removing the selection
// empties the cell but leaves its place in the grid.
static QTextCursor cellRange(const QTextTableCell &cell)
{
    QTextCursor range = cell.firstCursorPosition();
    range.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return range;
}

// One fragment per grid position of each row, from the covering cell.
static QList<QList<QTextDocumentFragment>> rowContents(QTextTable *table, int first, int count)
{
    QList<QList<QTextDocumentFragment>> rows;
    for (int r = first; r < first + count; ++r) {
        QList<QTextDocumentFragment> row;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // Fragments are copies independent of the document, so callers may delete or overwrite
            // these rows afterwards.
            row << (cell.isValid() ? QTextDocumentFragment(cellRange(cell)) : QTextDocumentFragment());
        }
        rows << row;
    }
    return rows;
}

// Writes the fragments at the start of each cell without clearing it, so the target rows must
// already exist and be empty. Surplus columns are dropped, and an empty fragment leaves its cell
// untouched.
static void fillRows(QTextTable *table, int firstRow, const QList<QList<QTextDocumentFragment>> &rows)
{
    for (int j = 0; j < rows.size(); ++j) {
        for (int k = 0; k < rows.at(j).size() && k < table->columns(); ++k) {
            const QTextTableCell cell = table->cellAt(firstRow + j, k);
            if (!cell.isValid() || rows.at(j).at(k).isEmpty())
                continue;
            QTextCursor into = cell.firstCursorPosition();
            into.insertFragment(rows.at(j).at(k));
        }
    }
}

// Removes a whole table with its frame characters; returns where it stood.
static int removeWholeTable(QTextDocument *document, QTextTable *table)
{
    // The frame's opening character sits just before firstPosition() and its closing one at
    // lastPosition(), so the selection reaches one position beyond each to take the frame too.
    const int start = table->firstPosition() - 1;
    QTextCursor range(document);
    range.setPosition(start);
    range.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
    range.removeSelectedText();
    return start;
}

QVariantMap BxExtendedCanvas::currentTableChartData() const
{
    return Doc::chartDataFromTable(d->caretTable());
}

// Numbers compare as numbers once thousands separators and blanks are gone;
// everything else by the system's collation.
static int compareKeys(const QString &a, const QString &b)
{
    // "1,200" becomes 1200 and sorts after "300", where text order would put it first. If either
    // key is not a number, including an empty one, the unstripped strings are compared.
    QString na = a, nb = b;
    na.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    nb.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    bool okA = false, okB = false;
    const double x = na.toDouble(&okA);
    const double y = nb.toDouble(&okB);
    if (okA && okB)
        return x < y ? -1 : (x > y ? 1 : 0);
    return QString::localeAwareCompare(a, b);
}

// Returns false and changes nothing when edits are blocked, no table or column is found, or fewer
// than two rows can be sorted. With a header, a table of two rows has 2 - 1 = 1 such row and is
// left alone.
bool BxExtendedCanvas::canvasSortTableRows(int column, bool ascending, bool hasHeader)
{
    if (d->objectEditsBlocked())
        return false;
    QTextTable *table = d->caretTable();
    if (!table)
        return false;
    // A negative column means the column of the caret's cell.
    if (column < 0) {
        const QTextTableCell cell = table->cellAt(d->cursor);
        column = cell.isValid() ? cell.column() : -1;
    }
    if (column < 0 || column >= table->columns())
        return false;
    const int first = hasHeader ? 1 : 0;
    if (table->rows() - first <= 1)
        return false;
    struct RowRecord
    {
        QString key;
        QList<QTextDocumentFragment> cells;
    };
    QList<RowRecord> records;
    const QList<QList<QTextDocumentFragment>> contents =
        rowContents(table, first, table->rows() - first);
    for (int i = 0; i < contents.size(); ++i) {
        const QTextTableCell keyCell = table->cellAt(first + i, column);
        const QString key = keyCell.isValid() ? cellRange(keyCell).selectedText().trimmed() : QString();
        records.append({key, contents.at(i)});
    }
    // Rows with equal keys keep their present order in both directions, because descending tests c
    // > 0 instead of reversing an ascending result.
    std::stable_sort(records.begin(), records.end(), [&](const RowRecord &a, const RowRecord &b) {
        const int c = compareKeys(a.key, b.key);
        return ascending ? c < 0 : c > 0;
    });
    QTextCursor edit(d->document);
    edit.beginEditBlock();
    for (int i = 0; i < records.size(); ++i) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(first + i, c);
            if (!cell.isValid())
                continue;
            // The old content goes first, even when the new fragment is empty; otherwise text of
            // the previous row would stay behind.
            QTextCursor range = cellRange(cell);
            range.removeSelectedText();
            if (c < records.at(i).cells.size() && !records.at(i).cells.at(c).isEmpty())
                range.insertFragment(records.at(i).cells.at(c));
        }
    }
    edit.endEditBlock();
    update();
    emit contentModified();
    return true;
}

// The table at the caret when the document may be edited; with the caret
// outside a table the user is told to put it in one.
static QTextTable *tableToEdit(BxExtendedCanvasPrivate *d)
{
    if (d->objectEditsBlocked())
        return nullptr;
    QTextTable *table = d->caretTable();
    if (!table)
        d->emitTableRefusal(kRefusePutCaretInTable);
    return table;
}

// The caret's row becomes the first row of the new table. With 5 rows and the caret in row 2, rows
// 0 and 1 stay and rows 2 to 4 move to a second table of 3 rows.
void BxExtendedCanvas::canvasSplitTable()
{
    QTextTable *table = tableToEdit(d.get());
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(d->cursor);
    const int r = cell.isValid() ? cell.row() : -1;
    const int rows = table->rows();
    const int columns = table->columns();
    if (r <= 0 || r >= rows) {
        d->emitTableRefusal(kNoSplitRow);
        return;
    }
    d->cursor.beginEditBlock();
    const QList<QList<QTextDocumentFragment>> moved = rowContents(table, r, rows - r);
    table->removeRows(r, rows - r);
    QTextCursor at(d->document);
    // Read after removeRows, since the removal shifts the table's end. One past lastPosition() is
    // outside the table, so the new one is not nested in it.
    at.setPosition(table->lastPosition() + 1);
    QTextTable *second = at.insertTable(rows - r, columns);
    if (second)
        fillRows(second, 0, moved);
    d->cursor.endEditBlock();
    if (second)
        d->cursor = second->cellAt(0, 0).firstCursorPosition();
    d->tableEdited();
}

void BxExtendedCanvas::canvasMergeTable()
{
    QTextTable *table = tableToEdit(d.get());
    if (!table)
        return;
    d->cursor.beginEditBlock();
    QTextTable *next = nullptr;
    // Looks at direct children of the root frame, so tables nested in cells are not candidates.
    // The one starting nearest after the current table's end wins.
    for (QTextFrame *frame : d->document->rootFrame()->childFrames()) {
        auto *t = qobject_cast<QTextTable *>(frame);
        if (!t || t == table || t->firstPosition() <= table->lastPosition())
            continue;
        if (!next || t->firstPosition() < next->firstPosition())
            next = t;
    }
    if (!next) {
        d->emitTableRefusal(kNothingBelow);
        d->cursor.endEditBlock();
        return;
    }
    if (next->columns() != table->columns()) {
        d->emitTableRefusal(kColumnsDiffer);
        d->cursor.endEditBlock();
        return;
    }
    const QList<QList<QTextDocumentFragment>> moved = rowContents(next, 0, next->rows());
    removeWholeTable(d->document, next);
    // The old row count serves both as the index that appends and as the first row to fill: 3 rows
    // plus 2 moved ones fill rows 3 and 4.
    const int oldRows = table->rows();
    table->insertRows(oldRows, int(moved.size()));
    fillRows(table, oldRows, moved);
    // The edit block belongs to the document, not to one cursor, so it can still be closed below
    // after the cursor is replaced.
    d->cursor = table->cellAt(0, 0).firstCursorPosition();
    d->tableEdited();
    d->cursor.endEditBlock();
}

void BxExtendedCanvas::canvasTableToText(const QString &delimiter)
{
    if (d->objectEditsBlocked())
        return;
    QTextTable *table = d->caretTable();
    if (!table)
        return;
    d->cursor.beginEditBlock();
    QStringList lines;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList fields;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A merged cell gives its text at its top left position and empty fields elsewhere,
            // which keeps columns aligned. "A" across two columns followed by "B" becomes "A,,B"
            // with a comma.
            if (!cell.isValid() || cell.row() != r || cell.column() != c) {
                fields << QString();
                continue;
            }
            QString text = cellRange(cell).selectedText();
            // Breaks inside a cell become blanks, because a paragraph separator here would start a
            // new line of the result.
            text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
            text.replace(QChar::LineSeparator, QLatin1Char(' '));
            fields << text;
        }
        lines << fields.join(delimiter);
    }
    const int at = removeWholeTable(d->document, table);
    d->cursor.setPosition(at);
    d->cursor.insertText(lines.join(QChar::ParagraphSeparator));
    // The paragraph that followed the table keeps its own text instead of
    // being joined to the last row.
    if (d->cursor.block().length() > 1 && !d->cursor.atBlockEnd()) {
        d->cursor.insertBlock();
        // Steps back over the new break, so the caret ends after the last row's text.
        d->cursor.movePosition(QTextCursor::PreviousCharacter);
    }
    d->cursor.endEditBlock();
    d->ensureCaretVisible();
    d->tableEdited();
}

void BxExtendedCanvas::canvasTextToTable(const QString &delimiter)
{
    if (d->objectEditsBlocked() || !d->cursor.hasSelection())
        return;
    // Empty paragraphs give no row, and a selection made up of nothing else leaves the document as
    // it was.
    QStringList lines = d->cursor.selectedText().split(QChar::ParagraphSeparator, Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return;
    QList<QStringList> rows;
    int columns = 1;
    for (const QString &line : std::as_const(lines)) {
        // An empty delimiter keeps each line whole.
        const QStringList fields = delimiter.isEmpty()
            ? QStringList{line}
            : line.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
        // The longest line sets the width: "a,b" and "c,d,e" give 2 rows of 3 columns, with the
        // last cell of the first row left empty.
        columns = qMax(columns, int(fields.size()));
        rows << fields;
    }
    d->cursor.beginEditBlock();
    d->cursor.removeSelectedText();
    QTextTable *table = d->cursor.insertTable(int(rows.size()), columns);
    if (table) {
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows.at(r).size(); ++c) {
                QTextCursor into = table->cellAt(r, c).firstCursorPosition();
                into.insertText(rows.at(r).at(c).trimmed());
            }
        }
        // The empty lines the converted paragraphs leave beside the table
        // stand for no paragraph: their words are in the table now.
        QTextCursor before(table->document());
        before.setPosition(table->firstPosition() - 1);
        QTextCursor after(table->document());
        // Clamped to the last valid cursor position, in case the table ends the document.
        after.setPosition(qMin(table->lastPosition() + 1, table->document()->characterCount() - 1));
        for (QTextCursor *side : {&before, &after}) {
            if (side->block().length() == 1 && !side->currentTable()) {
                QTextBlockFormat spacer;
                spacer.setProperty(Doc::BxProperty::BxStructuralSpacer, 1);
                side->mergeBlockFormat(spacer);
            }
        }
        d->cursor = table->cellAt(0, 0).firstCursorPosition();
    }
    d->cursor.endEditBlock();
    d->tableEdited();
}

} // namespace brixo::Pennix
