#include "canvas/bxextendedcanvas_p.h"

#include "doc/bxkeptattributes.h"
#include "doc/bxtablelines.h"
#include "doc/bxtableproperties.h"
#include "text/bxtableframe_p.h"
#include "text/bxtablekeys_p.h"
#include "text/bxformatconversion.h"

#include <QCoreApplication>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace brixo::Pennix {

static const char kGridBroken[] = QT_TRANSLATE_NOOP(
    "BxExtendedCanvas", "이 표는 병합 구조가 어긋나 있어 행·열을 고칠 수 없습니다");
static const char kLastRow[] = QT_TRANSLATE_NOOP("BxExtendedCanvas", "마지막 행은 지울 수 없습니다");
static const char kLastColumn[] =
    QT_TRANSLATE_NOOP("BxExtendedCanvas", "마지막 열은 지울 수 없습니다");

// ---- shared table steps -------------------------------------------------------------

void BxExtendedCanvasPrivate::tableEdited()
{
    caretVisible = true;
    overlayRevision = -1;
    scheduleCaretStateRefresh();
    q->update();
    emit q->contentChanged();
    emit q->contentModified();
    // The table state is read by whoever hears the signal: it must already
    // be the new one, not the one the queued caret refresh would bring.
    updateTableState();
    emit q->isInTableChanged();
    // A row or column put in or taken away moves the caret's line: it stays
    // in sight.
    ensureCaretVisibleDeferred();
}

void BxExtendedCanvasPrivate::emitTableRefusal(const char *text)
{
    emit q->editRefused(QCoreApplication::translate("BxExtendedCanvas", text));
}

int BxExtendedCanvasPrivate::caretCellRow(QTextTable *table) const
{
    if (!table || cursor.isNull())
        return -1;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid() || cell.row() < 0 || cell.row() >= table->rows())
        return -1;
    return cell.row();
}

int BxExtendedCanvasPrivate::caretCellColumn(QTextTable *table) const
{
    if (!table || cursor.isNull())
        return -1;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid() || cell.column() < 0 || cell.column() >= table->columns())
        return -1;
    return cell.column();
}

bool BxExtendedCanvasPrivate::isTableGridConsistent(QTextTable *table, const char *name) const
{
    const int rows = table->rows();
    const int columns = table->columns();
    bool ok = rows > 0 && columns > 0;
    for (int r = 0; ok && r < rows; ++r) {
        for (int c = 0; ok && c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            ok = cell.isValid() && cell.row() >= 0 && cell.row() < rows && cell.column() >= 0
                && cell.column() < columns && cell.rowSpan() > 0 && cell.columnSpan() > 0
                && cell.row() + cell.rowSpan() <= rows
                && cell.column() + cell.columnSpan() <= columns
                && cell.lastPosition() >= cell.firstPosition();
        }
    }
    if (!ok)
        qWarning("table %s refused: the grid is inconsistent (rows=%d cols=%d)", name, rows,
                 columns);
    return ok;
}

static QTextDocumentFragment cellContent(const QTextTableCell &cell)
{
    QTextCursor range = cell.firstCursorPosition();
    range.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return QTextDocumentFragment(range);
}

// ---- queries ------------------------------------------------------------------------------

int BxExtendedCanvas::tableRowCount() const
{
    QTextTable *table = d->cursor.isNull() ? nullptr : d->cursor.currentTable();
    return table ? table->rows() : 0;
}

int BxExtendedCanvas::tableColumnCount() const
{
    QTextTable *table = d->cursor.isNull() ? nullptr : d->cursor.currentTable();
    return table ? table->columns() : 0;
}

static int spanAt(const BxExtendedCanvasPrivate *d, int row, int col, bool rows)
{
    QTextTable *table = d->document && !d->cursor.isNull() ? d->cursor.currentTable() : nullptr;
    if (!table || row < 0 || col < 0 || row >= table->rows() || col >= table->columns())
        return 0;
    const QTextTableCell cell = table->cellAt(row, col);
    if (!cell.isValid())
        return 0;
    return rows ? cell.rowSpan() : cell.columnSpan();
}

int BxExtendedCanvas::canvasCellRowSpanAt(int row, int col) const
{
    return spanAt(d.get(), row, col, true);
}

int BxExtendedCanvas::canvasCellColSpanAt(int row, int col) const
{
    return spanAt(d.get(), row, col, false);
}

bool BxExtendedCanvas::cellSelectionActive() const
{
    if (!d->document || d->cursor.isNull())
        return false;
    if (d->keyboardCellSelection || d->cursor.hasComplexSelection())
        return true;
    return Doc::selectionCoversOneCell(d->cursor);
}

QString BxExtendedCanvas::canvasTableCellMap() const
{
    if (d->cursor.isNull())
        return {};
    QTextTable *table = d->cursor.currentTable();
    if (!table)
        return QStringLiteral("(caret not in a table)");
    QString out = QStringLiteral("%1x%2:").arg(table->rows()).arg(table->columns());
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid())
                out += QStringLiteral(" (%1,%2)INVALID").arg(r).arg(c);
            else if (cell.row() == r && cell.column() == c
                     && (cell.rowSpan() > 1 || cell.columnSpan() > 1))
                out += QStringLiteral(" (%1,%2)+%3+%4")
                           .arg(r)
                           .arg(c)
                           .arg(cell.rowSpan())
                           .arg(cell.columnSpan());
        }
    }
    return out;
}

QString BxExtendedCanvas::canvasTableGridProblem() const
{
    if (!d->document)
        return {};
    int counter = 0;
    QString problem;
    std::function<void(QTextFrame *)> walk = [&](QTextFrame *frame) {
        for (QTextFrame *child : frame->childFrames()) {
            if (!problem.isEmpty())
                return;
            if (auto *table = qobject_cast<QTextTable *>(child)) {
                const int number = counter++;
                const int rows = table->rows();
                const int columns = table->columns();
                for (int r = 0; r < rows && problem.isEmpty(); ++r) {
                    for (int c = 0; c < columns && problem.isEmpty(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        if (!cell.isValid())
                            continue;
                        if (cell.row() < 0 || cell.column() < 0)
                            problem = QStringLiteral("table %1 cell (%2,%3): valid but row=%4 "
                                                     "column=%5")
                                          .arg(number)
                                          .arg(r)
                                          .arg(c)
                                          .arg(cell.row())
                                          .arg(cell.column());
                        else if (cell.row() >= rows || cell.column() >= columns)
                            problem = QStringLiteral("table %1 cell (%2,%3): reports (%4,%5) "
                                                     "outside %6x%7")
                                          .arg(number)
                                          .arg(r)
                                          .arg(c)
                                          .arg(cell.row())
                                          .arg(cell.column())
                                          .arg(rows)
                                          .arg(columns);
                    }
                }
            }
            if (problem.isEmpty())
                walk(child);
        }
    };
    walk(d->document->rootFrame());
    return problem;
}

// ---- insertion ------------------------------------------------------------------------------

void BxExtendedCanvas::canvasInsertTable(int rows, int cols)
{
    if (d->objectEditsBlocked() || rows <= 0 || cols <= 0)
        return;
    const QString look = Doc::compactJson(d->faceAndSizeOf(d->cursor.charFormat()).toJson());
    const QTextBlockFormat splitOff = Doc::splitOffBlockFormat(d->cursor.blockFormat());
    const QTextCharFormat splitOffMark = d->cursor.blockCharFormat();
    // The table starts as a table of the document is saved and read: no
    // room between its cells (which the page does not draw) and columns
    // that share the width it is put in, stated so that other programs and
    // the page after a rebuild lay it out alike.
    // The cells' inner margins are the table's, stated once for all.
    QTextTableFormat made;
    made.setCellSpacing(0);
    // Its line is one every format it may be saved in can state.
    Doc::applyTableFrameBorder(made, Doc::newTableLine());
    Doc::stateTableCellMargins(made, Doc::BxTableProperties());
    made.setColumnWidthConstraints(
        QList<QTextLength>(cols, QTextLength(QTextLength::PercentageLength, 100.0 / cols)));
    d->cursor.beginEditBlock();
    QTextTable *table = d->cursor.insertTable(rows, cols, made);
    if (!table) {
        d->cursor.endEditBlock();
        return;
    }
    // The lines above and under the table are paragraphs of the document,
    // empty ones too, as the page shows them: the one under it is the rest
    // of the paragraph the table was put in and keeps that paragraph's
    // look, so each takes the room on the page it takes when read again.
    {
        QTextCursor before(table->document());
        before.setPosition(table->firstPosition() - 1);
        if (before.block().length() == 1 && !before.blockFormat().hasProperty(Doc::BxProperty::BxStructuralSpacer)) {
            QTextBlockFormat kept;
            kept.setProperty(Doc::BxProperty::BxAuthoredEmptyPara, 1);
            before.mergeBlockFormat(kept);
        }
        QTextCursor after(table->lastCursorPosition());
        after.movePosition(QTextCursor::NextBlock);
        if (after.position() > table->lastPosition()) {
            QTextBlockFormat rest = splitOff;
            if (after.block().length() == 1)
                rest.setProperty(Doc::BxProperty::BxAuthoredEmptyPara, 1);
            after.setBlockFormat(rest);
            after.setBlockCharFormat(splitOffMark);
        }
    }
    // The cells start as words beside the caret's: in their face and size,
    // and with the inner margins a new table of the document has, so that
    // the page shows the table as it is saved.
    const Doc::BxTableProperties fresh;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            QTextTableCell tableCell = table->cellAt(r, c);
            QTextTableCellFormat margins = tableCell.format().toTableCellFormat();
            margins.setTopPadding(fresh.defaultCellMarginTop);
            margins.setBottomPadding(fresh.defaultCellMarginBottom);
            margins.setLeftPadding(fresh.defaultCellMarginLeft);
            margins.setRightPadding(fresh.defaultCellMarginRight);
            tableCell.setFormat(margins);
            QTextCursor cell = tableCell.firstCursorPosition();
            QTextBlockFormat paragraph = cell.blockFormat();
            paragraph.setProperty(Doc::BxProperty::BxMarkFormat, look);
            cell.setBlockFormat(paragraph);
        }
    }
    d->cursor.endEditBlock();
    d->cursor = table->cellAt(0, 0).firstCursorPosition();
    d->ensureCaretVisible();
    d->tableEdited();
}

// A list kept on the table format with one entry per row or column: the
// new line takes a copy of its model line's entry.
static void insertListEntry(QTextTableFormat &format, int property, int countBefore, int model,
                            int inserted)
{
    QVariantList list = format.property(property).toList();
    if (list.size() != countBefore || model < 0 || model >= list.size())
        return;
    list.insert(inserted, list.at(model));
    format.setProperty(property, list);
}

// The empty paragraph of a new cell is the first one of its model cell
// as Return would split it off: the same format, style and definitions,
// nothing of its content or of that one paragraph of the file. (The format
// its words are typed in is the cell's own, which the new cell took.)
static void copyParagraphLook(const QTextTableCell &model, const QTextTableCell &made)
{
    const QTextCursor from = model.firstCursorPosition();
    QTextBlockFormat look = Doc::splitOffBlockFormat(from.blockFormat());
    // Saved empty, it stands in its words' format.
    if (!look.hasProperty(Doc::BxProperty::BxMarkFormat) && from.block().length() > 1) {
        QTextCursor first = from;
        first.movePosition(QTextCursor::NextCharacter);
        look.setProperty(Doc::BxProperty::BxMarkFormat,
                         Doc::compactJson(Doc::charFormatFromTextFormat(Doc::typedTextFormat(first)).toJson()));
    }
    // The ids Word gave that paragraph are its own: the made one has none,
    // so that the paragraph read keeps them wherever the new cell stands.
    Doc::BxParaFormat format = Doc::paraFormatFromBlockFormat(look);
    if (!format.keptAttributes.isEmpty()) {
        Doc::BxKeptAttributes attributes = Doc::splitKeptAttributes(format.keptAttributes);
        const auto id = [](const auto &attribute) {
            return attribute.first == u"w14:paraId" || attribute.first == u"w14:textId";
        };
        if (std::any_of(attributes.cbegin(), attributes.cend(), id)) {
            attributes.removeIf(id);
            format.keptAttributes = Doc::keptAttributesText(attributes);
            Doc::paraFormatToBlockFormat(look, format);
        }
    }
    made.firstCursorPosition().setBlockFormat(look);
}

// A cell's format for a cell made from it: its look, not its name.
static QTextTableCellFormat madeCellFormat(QTextTableCellFormat format)
{
    if (format.hasProperty(Doc::BxProperty::BxCellRaw))
        format.setProperty(Doc::BxProperty::BxCellRaw,
                           Doc::cellRawWithoutName(format.stringProperty(Doc::BxProperty::BxCellRaw)));
    return format;
}

// A row or column made beside another takes that line's look: each new
// cell the format (borders, fill, margins) of the cell it was made from,
// the new row that row's height, the new column that column's width.
static void copyTableLineLook(QTextTable *table, bool column, int model, int inserted, int countBefore)
{
    using Doc::BxProperty;
    const int across = column ? table->rows() : table->columns();
    for (int i = 0; i < across; ++i) {
        const int madeRow = column ? i : inserted;
        const int madeColumn = column ? inserted : i;
        const QTextTableCell made = table->cellAt(madeRow, madeColumn);
        const QTextTableCell from = column ? table->cellAt(i, model) : table->cellAt(model, i);
        // A merged cell that grew over the new line keeps what it has.
        if (!made.isValid() || !from.isValid() || made.row() != madeRow || made.column() != madeColumn
            || made == from)
            continue;
        table->cellAt(madeRow, madeColumn).setFormat(madeCellFormat(from.format().toTableCellFormat()));
        copyParagraphLook(from, made);
    }
    QTextTableFormat format = table->format();
    if (column) {
        QList<QTextLength> widths = format.columnWidthConstraints();
        if (widths.size() == countBefore + 1 && model < widths.size())
            widths[inserted] = widths.at(model);
        format.setColumnWidthConstraints(widths);
        insertListEntry(format, BxProperty::BxNestedColumnWidths, countBefore, model > inserted ? model - 1 : model,
                        inserted);
    } else {
        const int modelBefore = model > inserted ? model - 1 : model;
        insertListEntry(format, BxProperty::BxNestedRowHeights, countBefore, modelBefore, inserted);
        insertListEntry(format, BxProperty::BxTableExactRows, countBefore, modelBefore, inserted);
    }
    table->setFormat(format);
}

void BxExtendedCanvasPrivate::insertTableLine(bool column, int offset, const char *name)
{
    if (isViewModelReadOnly() || isFormModeEnabled()) {
        reportEditRefused();
        return;
    }
    if (!document || cursor.isNull())
        return;
    QTextTable *table = cursor.currentTable();
    if (!table) {
        emitTableRefusal(kRefusePutCaretInTable);
        return;
    }
    const int at = column ? caretCellColumn(table) : caretCellRow(table);
    if (at < 0)
        return;
    if (!isTableGridConsistent(table, name)) {
        emitTableRefusal(kGridBroken);
        return;
    }
    const int countBefore = column ? table->columns() : table->rows();
    const int inserted = at + offset;
    Doc::BxTextLayouter *l = layouter();
    QList<double> heights = !column && l ? l->tableRowHeights(table) : QList<double>();
    cursor.beginEditBlock();
    if (column)
        table->insertColumns(inserted, 1);
    else
        table->insertRows(inserted, 1);
    // The line the caret was in, where it now stands.
    copyTableLineLook(table, column, offset == 0 ? at + 1 : at, inserted, countBefore);
    if (heights.size() == countBefore) {
        heights.insert(inserted, heights.at(at));
        storeTableRowHeights(table, heights);
    }
    cursor.endEditBlock();
    tableEdited();
}

void BxExtendedCanvas::tableInsertRowAbove() { d->insertTableLine(false, 0, "tableInsertRowAbove"); }
void BxExtendedCanvas::tableInsertRowBelow() { d->insertTableLine(false, 1, "tableInsertRowBelow"); }
void BxExtendedCanvas::tableInsertColumnBefore()
{
    d->insertTableLine(true, 0, "tableInsertColumnBefore");
}
void BxExtendedCanvas::tableInsertColumnAfter()
{
    d->insertTableLine(true, 1, "tableInsertColumnAfter");
}

// ---- deletion ---------------------------------------------------------------------------------

void BxExtendedCanvas::tableDeleteRow()
{
    if (!d->document || d->cursor.isNull())
        return;
    QTextTable *table = d->cursor.currentTable();
    if (!table)
        return;
    tableDeleteRowAt(d->caretCellRow(table));
}

void BxExtendedCanvas::tableDeleteColumn()
{
    if (!d->document || d->cursor.isNull())
        return;
    QTextTable *table = d->cursor.currentTable();
    if (!table)
        return;
    tableDeleteColumnAt(d->caretCellColumn(table));
}

struct CellSnapshot
{
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    QTextCharFormat format;
    QTextDocumentFragment content;
};

QTextTable *BxExtendedCanvasPrivate::removeTableRowOrColumn(QTextTable *table, int index,
                                                            bool column)
{
    const int rows = table->rows();
    const int columns = table->columns();
    if (!column) {
        // The rows that keep their heights exactly go on naming their rows.
        QTextTableFormat format = table->format();
        QVariantList exactRows = format.property(Doc::BxProperty::BxTableExactRows).toList();
        if (index < exactRows.size()) {
            exactRows.removeAt(index);
            format.setProperty(Doc::BxProperty::BxTableExactRows, exactRows);
            table->setFormat(format);
        }
    }
    bool spanned = false;
    for (int i = 0; i < (column ? rows : columns) && !spanned; ++i) {
        const QTextTableCell cell = column ? table->cellAt(i, index) : table->cellAt(index, i);
        spanned = column ? cell.columnSpan() > 1 : cell.rowSpan() > 1;
    }
    if (!spanned) {
        if (column) {
            table->removeColumns(index, 1);
            return table;
        }
        // Taking out the first row, Qt gives the paragraph before the table
        // the format of a paragraph of that row's cells: it stays as it was
        // (at the document's start, the spacer no file holds).
        QTextDocument *doc = table->document();
        const QTextBlock before = index == 0 && doc ? doc->findBlock(table->firstPosition() - 1) : QTextBlock();
        const bool outside = before.isValid() && !table->cellAt(before.position()).isValid();
        const QTextBlockFormat blockFormat = before.blockFormat();
        const QTextCharFormat charFormat = before.charFormat();
        const int at = before.position();
        table->removeRows(index, 1);
        if (outside) {
            const QTextBlock now = doc->findBlock(at);
            if (now.isValid() && now.position() == at
                && (now.blockFormat() != blockFormat || now.charFormat() != charFormat)) {
                QTextCursor restore(now);
                restore.setBlockFormat(blockFormat);
                restore.setBlockCharFormat(charFormat);
            }
        }
        return table;
    }
    // A merged cell crosses the line: rebuild the table without it, keeping
    // every other cell's spans, format and content.
    QTextDocument *doc = table->document();
    if (!doc)
        return table;
    QList<CellSnapshot> cells;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            cells.append({r, c, cell.rowSpan(), cell.columnSpan(), cell.format(),
                          cellContent(cell)});
        }
    }
    const QTextTableFormat format = table->format();
    const int start = table->firstPosition() - 1;
    QTextCursor range(doc);
    range.setPosition(start);
    range.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
    range.removeSelectedText();
    range.setPosition(start);
    QTextTable *rebuilt =
        range.insertTable(column ? rows : rows - 1, column ? columns - 1 : columns, format);
    if (!rebuilt)
        return nullptr;
    for (auto it = cells.begin(); it != cells.end();) {
        int &anchor = column ? it->column : it->row;
        int &span = column ? it->columnSpan : it->rowSpan;
        if (index < anchor)
            --anchor;
        else if (index < anchor + span)
            --span;
        if (span <= 0)
            it = cells.erase(it);
        else
            ++it;
    }
    for (const CellSnapshot &s : std::as_const(cells)) {
        if (s.rowSpan > 1 || s.columnSpan > 1)
            rebuilt->mergeCells(s.row, s.column, s.rowSpan, s.columnSpan);
    }
    for (const CellSnapshot &s : std::as_const(cells)) {
        QTextTableCell cell = rebuilt->cellAt(s.row, s.column);
        if (!cell.isValid())
            continue;
        cell.setFormat(s.format);
        if (!s.content.isEmpty()) {
            QTextCursor into = cell.firstCursorPosition();
            into.insertFragment(s.content);
        }
    }
    return rebuilt;
}

static void deleteTableLine(BxExtendedCanvasPrivate *d, int index, bool column)
{
    if (d->isViewModelReadOnly() || d->isFormModeEnabled()) {
        d->reportEditRefused();
        return;
    }
    if (!d->document || d->cursor.isNull())
        return;
    QTextTable *table = d->cursor.currentTable();
    if (!table || (column ? table->columns() : table->rows()) < 2) {
        d->emitTableRefusal(column ? kLastColumn : kLastRow);
        return;
    }
    if (index < 0 || index >= (column ? table->columns() : table->rows()))
        return;
    if (!d->isTableGridConsistent(table, column ? "tableDeleteColumnAt" : "tableDeleteRowAt")) {
        d->emitTableRefusal(kGridBroken);
        return;
    }
    const int keptLine = column ? d->caretCellRow(table) : d->caretCellColumn(table);
    const int tableStart = table->firstPosition();
    d->cursor.beginEditBlock();
    QTextTable *after = d->removeTableRowOrColumn(table, index, column);
    d->cursor.endEditBlock();
    if (!d->cursor.currentTable()) {
        if (!after) {
            QTextCursor probe(d->document);
            probe.setPosition(qMin(tableStart, d->document->characterCount() - 1));
            after = probe.currentTable();
        }
        if (after && after->rows() > 0 && after->columns() > 0) {
            const int rows = after->rows();
            const int columns = after->columns();
            const int r = column ? qMin(keptLine, rows - 1) : qMin(index, rows - 1);
            const int c = column ? qMin(index, columns - 1) : qMin(keptLine, columns - 1);
            d->cursor = after->cellAt(qMax(r, 0), qMax(c, 0)).firstCursorPosition();
        }
    }
    d->tableEdited();
}

void BxExtendedCanvas::tableDeleteRowAt(int row) { deleteTableLine(d.get(), row, false); }
void BxExtendedCanvas::tableDeleteColumnAt(int col) { deleteTableLine(d.get(), col, true); }

// ---- merging and splitting ------------------------------------------------------------------

void BxExtendedCanvas::tableMergeCell(int rowSpan, int colSpan)
{
    if (d->objectEditsBlocked() || rowSpan <= 0 || colSpan <= 0)
        return;
    QTextTable *table = d->cursor.currentTable();
    if (!table)
        return;
    const int row = d->caretCellRow(table);
    const int column = d->caretCellColumn(table);
    if (row < 0 || column < 0 || row + rowSpan > table->rows()
        || column + colSpan > table->columns())
        return;
    table->mergeCells(row, column, rowSpan, colSpan);
    d->tableEdited();
}

bool BxExtendedCanvas::canvasMergeSelectedCells()
{
    if (d->objectEditsBlocked())
        return false;
    QTextTable *table = d->cursor.currentTable();
    if (!table)
        return false;
    int firstRow = -1, rowCount = 0, firstColumn = -1, columnCount = 0;
    d->cursor.selectedTableCells(&firstRow, &rowCount, &firstColumn, &columnCount);
    if (firstRow < 0 || rowCount <= 0 || columnCount <= 0 || (rowCount == 1 && columnCount == 1))
        return false;
    table->mergeCells(firstRow, firstColumn, rowCount, columnCount);
    d->tableEdited();
    return true;
}

bool BxExtendedCanvas::tableSplitCell()
{
    if (d->objectEditsBlocked())
        return false;
    QTextTable *table = d->cursor.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(d->cursor);
    if (!cell.isValid() || (cell.rowSpan() == 1 && cell.columnSpan() == 1))
        return false;
    table->splitCell(cell.row(), cell.column(), 1, 1);
    d->tableEdited();
    return true;
}

} // namespace brixo::Pennix
