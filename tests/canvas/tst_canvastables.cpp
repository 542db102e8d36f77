// Tables on the canvas: structure, properties and restructuring, driven by
// name as the view model and the QML drive them.

#include "bxcanvastestsupport.h"

#include "canvas/bxextendedcanvas_p.h"
#include "doc/bxtable.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>

using brixo::Pennix::BxExtendedCanvasTestAccess;

namespace {

// The refusal expected when a table command runs with the caret outside every table. It is
// compared word for word, so the canvas message and this constant have to change together.
const QString kPutCaretInTable = QStringLiteral("표 안에 커서를 두고 눌러 주세요");

// Finds the n-th table, counted from zero, among the direct children of the root frame. A table
// nested in a cell is a child of that outer table's frame, so it is not found here. Returns null
// when there are not that many.
QTextTable *tableAt(BxExtendedCanvas *canvas, int n = 0)
{
    int i = 0;
    for (QTextFrame *frame : canvas->textDocument()->rootFrame()->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(frame)) {
            // The index advances only on frames that are tables, so other frames between them do
            // not shift the numbering.
            if (i++ == n)
                return t;
        }
    }
    return nullptr;
}

// Counts top-level tables only, with the same reach as tableAt(): a table inside a cell leaves the
// number unchanged.
int tableCount(BxExtendedCanvas *canvas)
{
    int n = 0;
    for (QTextFrame *frame : canvas->textDocument()->rootFrame()->childFrames())
        n += qobject_cast<QTextTable *>(frame) ? 1 : 0;
    return n;
}

// Assigns the canvas's private cursor directly, with no key or mouse event, and drops any
// selection it had. For a position covered by a merged cell, cellAt() answers with the merged
// cell, so the caret lands at that cell's start and not at the row and column asked for.
void placeCaret(BxExtendedCanvas *canvas, QTextTable *table, int row, int column)
{
    BxExtendedCanvasTestAccess::d(canvas)->cursor = table->cellAt(row, column).firstCursorPosition();
}

// Moves the existing cursor by absolute document position and clears its selection. Position 0 is
// the start of the document, which the tests use as a place outside the table.
void placeCaretAt(BxExtendedCanvas *canvas, int position)
{
    QTextCursor &c = BxExtendedCanvasTestAccess::d(canvas)->cursor;
    c.setPosition(position);
}

// Selects from the first to the last cursor position of the cell and reads that.
// QTextCursor::selectedText() gives U+2029 between paragraphs, not a newline, so a cell with
// several paragraphs would not compare equal to text written with "\n".
QString cellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// A table filled row by row; "" leaves a cell empty.
QTextTable *makeTable(Fixture &f, const QList<QStringList> &rows)
{
    // The first row fixes the column count, so the list must hold at least one row and no later
    // row may be longer. The table is made through the canvas's own command, which leaves the
    // caret inside it; the next line relies on that to find the new table, even when it is nested.
    call(f.canvas, "canvasInsertTable", int(rows.size()), int(rows.first().size()));
    QTextTable *table = BxExtendedCanvasTestAccess::d(f.canvas)->cursor.currentTable();
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            // Each cell is filled through a cursor of its own. Text inserted in the first cell
            // still pushes the canvas's cursor along, which is why the caret is set back to the
            // start of cell (0, 0) afterwards.
            QTextCursor at = table->cellAt(r, c).firstCursorPosition();
            at.insertText(rows.at(r).at(c));
        }
    }
    placeCaret(f.canvas, table, 0, 0);
    return table;
}

// Reads one column from top to bottom, one string per grid row. A cell that spans several rows
// appears once for each row it covers, because cellAt() returns the same cell for all of them.
QStringList column(QTextTable *table, int c)
{
    QStringList out;
    for (int r = 0; r < table->rows(); ++r)
        out << cellText(table, r, c);
    return out;
}

// The first table of the model's first section.
BxTable *modelTable(BxDocument &model)
{
    for (const auto &block : model.section(0)->blocks) {
        // Null entries are skipped, and the type check is what makes the static_cast valid. The
        // pointer still belongs to the section's block list, so the caller must not delete it.
        if (block && block->type() == BxBlockType::Table)
            return static_cast<BxTable *>(block.get());
    }
    return nullptr;
}

} // namespace

// Each test builds its own Fixture, so no document state passes from one to the next. Commands go
// in by name through call(), and results are read from the QTextTable, the canvas's private object
// or the model. The write-back tests emit aboutToSave to bring the canvas's content into the
// model, then rebuild the canvas from that model; after a rebuild the table has to be looked up
// again, because the document's contents have been made anew.
class TestCanvasTables : public QObject
{
    Q_OBJECT

private slots:
    void insertTable_data();
    void insertTable();
    void rowsAndColumnsInserted_data();
    void rowsAndColumnsInserted();
    void refusalsEveryTime();
    void insertBelowAMergedCellWidensIt();
    void deletionRebuildsAroundMergedCells();
    void deletionOfColumnSpansOnlyRowsIsDirect();
    void mergeAndSplit();
    void diagnosticTexts();
    void shapeGoesAfterTheOutermostTable();

    void cellBorders();
    void cellBordersOnTheKeyboardSelection();
    void bottomEdgeOfATable();
    void tableBorderAndProperties();
    void equalizeWidthsAndHeights();
    void columnDividerMoves_data();
    void columnDividerMoves();
    void columnDividerMovesAnAutofitTable();
    void caretCellGeometryFollowsTheCaret();

    void sortRows_data();
    void sortRows();
    void splitAndJoinTables();
    void tableToTextAndBack();
    void chartData();
    void tableEditsSurviveTheWriteBack();
    void tableBorderSurvivesTheWriteBack_data();
    void tableBorderSurvivesTheWriteBack();
    void equalPercentColumnsSurviveTheWriteBack();
};

// ---- structure ------------------------------------------------------------------

void TestCanvasTables::insertTable_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<bool>("made");
    // A count of zero or less makes no table and also reports no change, so both kinds of bad
    // count are tried, one on each axis.
    QTest::newRow("no rows") << 0 << 3 << false;
    QTest::newRow("negative columns") << 3 << -1 << false;
    QTest::newRow("two by three") << 2 << 3 << true;
}

void TestCanvasTables::insertTable()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(bool, made);
    Fixture f({QStringLiteral("text")});
    QSignalSpy changed(f.canvas, &BxExtendedCanvas::contentChanged);
    QSignalSpy inTable(f.canvas, &BxExtendedCanvas::isInTableChanged);
    // What a listener of the signal reads at the moment it hears it.
    QList<bool> heard;
    // The slot runs inside the emission and reads the property back at once. The first value must
    // already be true, which means the canvas has to update its state before it emits; counting
    // signals alone would not show that order.
    connect(f.canvas, &BxExtendedCanvas::isInTableChanged, this,
            [&heard, &f] { heard.append(f.canvas->isInTable()); });
    call(f.canvas, "canvasInsertTable", rows, cols);
    QCOMPARE(tableCount(f.canvas), made ? 1 : 0);
    // One contentChanged for the whole insertion, however many cells it makes, and none when it is
    // refused.
    QCOMPARE(changed.size(), made ? 1 : 0);
    if (!made)
        return;
    QVERIFY(inTable.size() >= 1);
    QCOMPARE(heard.value(0), true);
    QVERIFY(f.canvas->isInTable());
    QCOMPARE(f.canvas->activeTableRow(), 0);
    QCOMPARE(f.canvas->activeTableCol(), 0);
    QCOMPARE(call(f.canvas, "tableRowCount").toInt(), rows);
    QCOMPARE(call(f.canvas, "tableColumnCount").toInt(), cols);
    // The caret goes to the first cell of the new table, and the public offset has to agree with
    // the document position of that cell.
    QCOMPARE(f.canvas->cursorOffset(), tableAt(f.canvas)->cellAt(0, 0).firstPosition());
    // A single undo takes the entire table away, so the insertion has to be one step on the undo
    // stack.
    call(f.canvas, "canvasUndo");
    QCOMPARE(tableCount(f.canvas), 0);
}

void TestCanvasTables::rowsAndColumnsInserted_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    // The caret starts in "a" at (0, 0); these two columns say where that cell is after the
    // command. A row put above moves it from (0, 0) to (1, 0), while a row put below leaves it
    // where it was.
    QTest::addColumn<int>("caretRow");
    QTest::addColumn<int>("caretCol");
    QTest::newRow("row above") << "tableInsertRowAbove" << 3 << 2 << 1 << 0;
    QTest::newRow("row below") << "tableInsertRowBelow" << 3 << 2 << 0 << 0;
    QTest::newRow("column before") << "tableInsertColumnBefore" << 2 << 3 << 0 << 1;
    QTest::newRow("column after") << "tableInsertColumnAfter" << 2 << 3 << 0 << 0;
}

void TestCanvasTables::rowsAndColumnsInserted()
{
    QFETCH(QString, op);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, caretRow);
    QFETCH(int, caretCol);
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {{"a", "b"}, {"c", "d"}});
    // The byte array from toLatin1() is a temporary that lives to the end of the full expression,
    // so the pointer is valid for the length of the call. Keeping it in a variable for later use
    // would leave it dangling.
    call(f.canvas, op.toLatin1().constData());
    QCOMPARE(table->rows(), rows);
    QCOMPARE(table->columns(), cols);
    // The caret stays in its cell, wherever that cell now is.
    const QTextTableCell cell = table->cellAt(f.canvas->cursorOffset());
    QCOMPARE(cell.row(), caretRow);
    QCOMPARE(cell.column(), caretCol);
    QCOMPARE(cellText(table, caretRow, caretCol), QStringLiteral("a"));
    call(f.canvas, "canvasUndo");
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
}

// Covers three different answers to a command that cannot run: a message on each call, silence for
// an index out of range, and a message limited in time when the document is read-only.
void TestCanvasTables::refusalsEveryTime()
{
    Fixture f({QStringLiteral("text")});
    QSignalSpy refused(f.canvas, &BxExtendedCanvas::editRefused);
    call(f.canvas, "tableInsertRowAbove");
    call(f.canvas, "tableInsertColumnAfter");
    // Two different commands, called one right after the other, give two messages: this refusal is
    // not limited in time.
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refused.at(1).at(0).toString(), kPutCaretInTable);
    refused.clear();
    QTextTable *table = makeTable(f, {{"only", "row"}});
    // With a single row left, the delete is refused both times and the table stays as it is.
    call(f.canvas, "tableDeleteRow");
    call(f.canvas, "tableDeleteRow");
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("마지막 행은 지울 수 없습니다"));
    QCOMPARE(table->rows(), 1);
    call(f.canvas, "tableInsertRowBelow");
    refused.clear();
    // The table now has rows 0 and 1, so -1 and 2 lie just outside on either side. An index out of
    // range is ignored without a message, unlike the attempt to delete the last row.
    call(f.canvas, "tableDeleteRowAt", -1);
    call(f.canvas, "tableDeleteRowAt", 2);
    QCOMPARE(refused.size(), 0);
    QCOMPARE(table->rows(), 2);
    // Two columns go down to one here without a refusal, which sets up the next call: deleting the
    // only column left is the single message counted below.
    call(f.canvas, "tableDeleteColumnAt", 1);
    QCOMPARE(table->columns(), 1);
    call(f.canvas, "tableDeleteColumn");
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("마지막 열은 지울 수 없습니다"));
    // Read-only goes through the one-in-2000-ms refusal instead.
    refused.clear();
    // Three edits follow each other well within the interval, so only the first one gives a
    // message. The row count at the end shows that the two silent ones were blocked as well.
    f.vm.readOnly = true;
    call(f.canvas, "tableInsertRowAbove");
    call(f.canvas, "tableInsertRowAbove");
    call(f.canvas, "tableDeleteRowAt", 0);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("편집 제한이 걸려 있어 고칠 수 없습니다"));
    QCOMPARE(table->rows(), 2);
}

void TestCanvasTables::insertBelowAMergedCellWidensIt()
{
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
    // Merges rows 1 and 2 of column 0 into one cell anchored at (1, 0).
    table->mergeCells(1, 0, 2, 1);
    placeCaret(f.canvas, table, 2, 0); // a covered position: the caret's cell is (1, 0)
    call(f.canvas, "tableInsertRowBelow");
    QCOMPARE(table->rows(), 4);
    // The new row goes in below row 1, the anchor row of the caret's cell, and so inside the rows
    // 1 to 2 that the cell covers. Its span grows from 2 to 3; a row added under the whole cell
    // would have left it at 2.
    QCOMPARE(call(f.canvas, "canvasCellRowSpanAt", 1, 0).toInt(), 3);
    // Row 9 does not exist in a table of four rows, and the span is then reported as 0, a value no
    // real cell can have.
    QCOMPARE(call(f.canvas, "canvasCellRowSpanAt", 9, 0).toInt(), 0);
}

void TestCanvasTables::deletionRebuildsAroundMergedCells()
{
    Fixture f({QStringLiteral("text")});
    // The cells under "a" are empty so that merging adds no text of theirs to it, and the check on
    // the merged cell's content can be exact.
    QTextTable *table = makeTable(f, {{"a", "b"}, {"", "d"}, {"", "f"}});
    table->mergeCells(0, 0, 3, 1);
    QTextTableCell tall = table->cellAt(0, 0);
    QTextCharFormat fmt = tall.format();
    // The background is there to show that the rebuild carries the cell's format over and not just
    // its text.
    fmt.setBackground(Qt::yellow);
    tall.setFormat(fmt);
    placeCaret(f.canvas, table, 1, 1);
    // Row 1 lies in the middle of the cell spanning rows 0 to 2. The table is made again with that
    // cell one row shorter, 3 to 2, so the result is fetched from the document and the old pointer
    // is not used for it.
    call(f.canvas, "tableDeleteRowAt", 1);
    QTextTable *rebuilt = tableAt(f.canvas);
    QVERIFY(rebuilt);
    QCOMPARE(tableCount(f.canvas), 1);
    QCOMPARE(rebuilt->rows(), 2);
    QCOMPARE(rebuilt->cellAt(0, 0).rowSpan(), 2);
    QCOMPARE(cellText(rebuilt, 0, 0), QStringLiteral("a"));
    QCOMPARE(rebuilt->cellAt(0, 0).format().background().color(), QColor(Qt::yellow));
    QCOMPARE(column(rebuilt, 1), QStringList({"b", "f"}));
    // The caret has to follow into the new table; otherwise the next table command would find no
    // table to work on.
    QCOMPARE(BxExtendedCanvasTestAccess::d(f.canvas)->cursor.currentTable(), rebuilt);
    // One undo step brings the whole table back.
    call(f.canvas, "canvasUndo");
    QCOMPARE(tableAt(f.canvas)->rows(), 3);
    QCOMPARE(column(tableAt(f.canvas), 1), QStringList({"b", "d", "f"}));

    // Deleting the anchor row of a two-row cell keeps its content below.
    Fixture g({QStringLiteral("text")});
    table = makeTable(g, {{"x", "y"}, {"", "z"}});
    // Here the deleted row 0 is the one the merged cell starts in. The cell moves down to the row
    // that remains, its span goes from 2 to 1, and "x" ends up beside "z".
    table->mergeCells(0, 0, 2, 1);
    placeCaret(g.canvas, table, 0, 1);
    call(g.canvas, "tableDeleteRowAt", 0);
    rebuilt = tableAt(g.canvas);
    QCOMPARE(rebuilt->rows(), 1);
    QCOMPARE(rebuilt->cellAt(0, 0).rowSpan(), 1);
    QCOMPARE(cellText(rebuilt, 0, 0), QStringLiteral("x"));
    QCOMPARE(cellText(rebuilt, 0, 1), QStringLiteral("z"));
}

void TestCanvasTables::deletionOfColumnSpansOnlyRowsIsDirect()
{
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
    // This cell spans two columns but only row 1, so deleting that row removes it whole. No cell
    // reaches across the edge of the deleted row, and the row can be removed in place.
    table->mergeCells(1, 0, 1, 2);
    placeCaret(f.canvas, table, 2, 0);
    call(f.canvas, "tableDeleteRowAt", 1);
    QCOMPARE(tableAt(f.canvas), table); // the same table object: no rebuild
    QCOMPARE(table->rows(), 2);
    QCOMPARE(column(table, 0), QStringList({"a", "e"}));
}

void TestCanvasTables::mergeAndSplit()
{
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {{"a", "b", "c"}, {"d", "e", "f"}});
    // A reference to the canvas's own cursor: every assignment through it below changes what the
    // canvas sees as its selection.
    QTextCursor &cursor = BxExtendedCanvasTestAccess::d(f.canvas)->cursor;
    // With a bare caret in an unmerged cell there is nothing to split, no cells to merge and no
    // active cell selection.
    QVERIFY(!call(f.canvas, "tableSplitCell").toBool());
    QVERIFY(!call(f.canvas, "canvasMergeSelectedCells").toBool());
    QVERIFY(!call(f.canvas, "cellSelectionActive").toBool());
    // A selection of exactly one cell is active but does not merge.
    cursor = table->cellAt(0, 0).firstCursorPosition();
    cursor.setPosition(table->cellAt(0, 0).lastPosition(), QTextCursor::KeepAnchor);
    QVERIFY(call(f.canvas, "cellSelectionActive").toBool());
    QVERIFY(!call(f.canvas, "canvasMergeSelectedCells").toBool());
    // The anchor stays in (0, 0) and only the moving end goes to (1, 1), so the selection now
    // covers a rectangle of two by two cells.
    cursor.setPosition(table->cellAt(1, 1).firstPosition(), QTextCursor::KeepAnchor);
    QVERIFY(call(f.canvas, "cellSelectionActive").toBool());
    QVERIFY(call(f.canvas, "canvasMergeSelectedCells").toBool());
    QCOMPARE(table->cellAt(0, 0).rowSpan(), 2);
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
    placeCaret(f.canvas, table, 0, 0);
    QVERIFY(call(f.canvas, "tableSplitCell").toBool());
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 1);
    // While the cells were merged, cellAt(1, 1) would have returned the cell at (0, 0) with row 0.
    // Row 1 shows that the position has a cell of its own again.
    QCOMPARE(table->cellAt(1, 1).row(), 1);
    // From the last row nothing can span two rows down.
    placeCaret(f.canvas, table, 1, 0);
    // From (1, 0) a span of two rows would need row 2, which a table of two rows does not have, so
    // the whole request is dropped and not cut down to fit. The next call, one row by three
    // columns, fits exactly and goes through.
    call(f.canvas, "tableMergeCell", 2, 2);
    QCOMPARE(table->cellAt(1, 0).columnSpan(), 1);
    call(f.canvas, "tableMergeCell", 1, 3);
    QCOMPARE(table->cellAt(1, 0).columnSpan(), 3);
}

void TestCanvasTables::diagnosticTexts()
{
    Fixture f({QStringLiteral("text")});
    QCOMPARE(call(f.canvas, "canvasTableCellMap").toString(),
             QStringLiteral("(caret not in a table)"));
    QCOMPARE(call(f.canvas, "canvasTableGridProblem").toString(), QString());
    QTextTable *table = makeTable(f, {{"a", "b"}, {"c", "d"}});
    // The text begins with the size as rows by columns. A table without merged cells lists nothing
    // after the colon.
    QCOMPARE(call(f.canvas, "canvasTableCellMap").toString(), QStringLiteral("2x2:"));
    call(f.canvas, "tableInsertRowBelow");
    call(f.canvas, "tableInsertColumnAfter");
    table->mergeCells(0, 0, 1, 2);
    // One row and one column were added to the 2x2 table, then two cells of the first row were
    // merged. The entry reads as position, row span, column span: (0,0) covers 1 row and 2
    // columns.
    QCOMPARE(call(f.canvas, "canvasTableCellMap").toString(), QStringLiteral("3x3: (0,0)+1+2"));
    QCOMPARE(call(f.canvas, "canvasTableGridProblem").toString(), QString());
}

void TestCanvasTables::shapeGoesAfterTheOutermostTable()
{
    Fixture f({QStringLiteral("text")});
    QTextTable *outer = makeTable(f, {{"a", "b"}});
    placeCaret(f.canvas, outer, 0, 1);
    // A table inside the second cell of the outer one. The caret is then two levels deep, so
    // leaving just the inner table would still put the shape in a cell.
    call(f.canvas, "canvasInsertTable", 1, 1);
    QVERIFY(BxExtendedCanvasTestAccess::d(f.canvas)->cursor.currentTable() != outer);
    QVERIFY(call(f.canvas, "canvasInsertShape", 0, 20.0, 20.0).toBool());
    BxExtendedDocument *doc = f.canvas->textDocument();
    // After the insertion the caret stands in the block that follows the shape, so the shape's own
    // block is the one before it.
    const QTextBlock shape = doc->findBlock(f.canvas->cursorOffset()).previous();
    QCOMPARE(shape.blockFormat().intProperty(BxProperty::BxBlockKind), 7);
    // Both conditions are needed: the block lies in no table at all, and it comes after the outer
    // table's last position and not ahead of the table.
    QVERIFY(!QTextCursor(shape).currentTable());
    QVERIFY(shape.position() > outer->lastPosition());
}

// ---- properties ---------------------------------------------------------------------

void TestCanvasTables::cellBorders()
{
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {{"a", "b"}, {"c", "d"}});
    QVERIFY(call(f.canvas, "canvasCellBorderProperties").toMap() != QVariantMap());
    // A new table's own pen (a line of 0.12 mm, which HWPX reads as
    // 0.12 x 2.8346 pt) draws every cell's lines while no cell states any:
    // that line is the cell's.
    QVariantMap plain = call(f.canvas, "canvasCellBorderProperties").toMap();
    QCOMPARE(plain.value("borderStyle").toString(), QStringLiteral("solid"));
    QCOMPARE(plain.value("borderWidth").toDouble(), 0.12 * 2.8346);
    QCOMPARE(plain.value("applyTop").toBool(), true);
    QCOMPARE(plain.value("applyRight").toBool(), true);
    QCOMPARE(plain.value("cellBgColor").toString(), QStringLiteral("transparent"));

    QTextCursor &cursor = BxExtendedCanvasTestAccess::d(f.canvas)->cursor;
    // Selects across the first row, from (0, 0) to (0, 1), so the command applies to two cells and
    // leaves the second row out.
    cursor = table->cellAt(0, 0).firstCursorPosition();
    cursor.setPosition(table->cellAt(0, 1).firstPosition(), QTextCursor::KeepAnchor);
    // Keys left out of the map have defaults: the sides other than the left one are drawn although
    // only applyLeft is given. The side that is switched off gets style None and also width 0.
    QVERIFY(call(f.canvas, "canvasSetCellBorder",
                 QVariantMap{{"borderStyle", "dashed"}, {"borderWidth", 1.5},
                             {"borderColor", "#ff0000"}, {"applyLeft", false},
                             {"cellBgColor", "#00ff00"}})
                .toBool());
    for (int c = 0; c < 2; ++c) {
        const QTextTableCellFormat cf = table->cellAt(0, c).format().toTableCellFormat();
        QCOMPARE(cf.topBorderStyle(), QTextFrameFormat::BorderStyle_Dashed);
        QCOMPARE(cf.topBorder(), 1.5);
        QCOMPARE(cf.leftBorderStyle(), QTextFrameFormat::BorderStyle_None);
        QCOMPARE(cf.leftBorder(), 0.0);
        QCOMPARE(cf.background().color(), QColor(Qt::green));
    }
    // A cell outside the selection must not carry the property at all. An explicit "none" would
    // count as a border of its own and no longer leave the table's pen to draw the cell.
    QVERIFY(!table->cellAt(1, 0).format().hasProperty(QTextFormat::TableCellTopBorderStyle));
    // Collapses the selection to a caret in (0, 1). The properties are read from that cell, and
    // the background change that follows applies to it alone.
    placeCaret(f.canvas, table, 0, 1);
    QVariantMap set = call(f.canvas, "canvasCellBorderProperties").toMap();
    QCOMPARE(set.value("borderStyle").toString(), QStringLiteral("dashed"));
    QCOMPARE(set.value("borderColor").toString(), QStringLiteral("#ff0000"));
    QCOMPARE(set.value("applyTop").toBool(), true);
    QCOMPARE(set.value("applyLeft").toBool(), false);
    QCOMPARE(set.value("cellBgColor").toString(), QStringLiteral("#00ff00"));
    // The caret cell alone; "transparent" takes the background away.
    QVERIFY(call(f.canvas, "canvasSetCellBorder", QVariantMap{{"cellBgColor", "transparent"}})
                .toBool());
    QCOMPARE(call(f.canvas, "canvasCellBorderProperties").toMap().value("cellBgColor").toString(),
             QStringLiteral("transparent"));
    // The neighbour was selected for the earlier change but not for this one, so its green
    // background remains.
    QVERIFY(table->cellAt(0, 0).format().hasProperty(QTextFormat::BackgroundBrush));
    // Outside a table nothing applies.
    placeCaretAt(f.canvas, 0);
    QVERIFY(!call(f.canvas, "canvasSetCellBorder", QVariantMap()).toBool());
    QCOMPARE(call(f.canvas, "canvasCellBorderProperties").toMap(), QVariantMap());
}

void TestCanvasTables::cellBordersOnTheKeyboardSelection()
{
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {{"a", "b"}, {"c", "d"}});
    // The selection made with F5 is started from the keyboard and not by dragging the text cursor,
    // and the border command must honour it in the same way: all four cells are checked below.
    typeKey(f.canvas, Qt::Key_F5);
    typeKey(f.canvas, Qt::Key_F5); // the whole table
    QVERIFY(call(f.canvas, "cellSelectionActive").toBool());
    QVERIFY(call(f.canvas, "canvasSetCellBorder", QVariantMap{{"borderStyle", "dotted"}}).toBool());
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c)
            QCOMPARE(table->cellAt(r, c).format().toTableCellFormat().bottomBorderStyle(),
                     QTextFrameFormat::BorderStyle_Dotted);
    }
    // A rebuild starts without a cell selection.
    f.canvas->rebuildFromModelAuthoritative();
    QVERIFY(!call(f.canvas, "cellSelectionActive").toBool());
}

void TestCanvasTables::bottomEdgeOfATable()
{
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
    auto *d = BxExtendedCanvasTestAccess::d(f.canvas);
    // The rectangle comes from the layout, so it is null for a table that has not been laid out.
    // It is checked first because every point below is computed from it.
    const QRectF rect = d->laidOutTableRect(table);
    QVERIFY(!rect.isNull());
    QCOMPARE(d->laidOutRowHeights(table).size(), 3);
    QTextTable *found = nullptr;
    int rows = 0;
    double bottom = 0;
    // The second argument is the tolerance. Three units below the edge is within 4 and hits; six
    // units below misses, and so does a point level with the edge but five units beyond its right
    // end.
    QVERIFY(d->tableBottomEdgeAt(QPointF(rect.center().x(), rect.bottom() + 3), 4, &found, &rows,
                                 &bottom));
    QCOMPARE(found, table);
    QCOMPARE(rows, 3);
    QCOMPARE(bottom, rect.bottom());
    QVERIFY(!d->tableBottomEdgeAt(QPointF(rect.center().x(), rect.bottom() + 6), 4, &found, &rows,
                                  &bottom));
    QVERIFY(!d->tableBottomEdgeAt(QPointF(rect.right() + 5, rect.bottom()), 4, &found, &rows,
                                  &bottom));
}

void TestCanvasTables::tableBorderAndProperties()
{
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {{"a", "b"}, {"c", "d"}});
    // A requested width of 0 does not stay 0: the border comes out 0.5 wide, so a table with a
    // visible style keeps a line that can be seen.
    QVERIFY(call(f.canvas, "canvasSetTableBorder", QStringLiteral("double"), 0.0,
                 QColor(Qt::blue))
                .toBool());
    QCOMPARE(table->format().borderStyle(), QTextFrameFormat::BorderStyle_Double);
    QCOMPARE(table->format().border(), 0.5);
    QCOMPARE(table->format().borderBrush().color(), QColor(Qt::blue));

    // Some keys change the table's format, others the format of its cells. The cell values are
    // read at (1, 1) while the caret is in (0, 0), which shows that they go to the whole table and
    // not only to the caret's cell.
    QVERIFY(call(f.canvas, "canvasSetTableProperties",
                 QVariantMap{{"alignment", 1}, {"preferredWidth", 50.0},
                             {"preferredWidthPercent", true}, {"repeatHeaderRows", true},
                             {"allowRowBreak", true}, {"cellMarginLeft", 7.0},
                             {"defaultVerticalAlign", 2}, {"rowHeight", 30.0}})
                .toBool());
    QTextTableFormat tf = table->format();
    QCOMPARE(tf.alignment(), Qt::AlignHCenter);
    QCOMPARE(tf.width(), QTextLength(QTextLength::PercentageLength, 50));
    QCOMPARE(tf.headerRowCount(), 1);
    QVERIFY(tf.boolProperty(BxProperty::BxTableAllowRowBreak));
    // One height in the map becomes a list with one entry per row, here two rows of 30.
    QCOMPARE(tf.property(BxProperty::BxTableRowHeights).toList(), QVariantList({30.0, 30.0}));
    const QTextTableCellFormat cf = table->cellAt(1, 1).format().toTableCellFormat();
    QCOMPARE(cf.leftPadding(), 7.0);
    // The margin above stays the one the table was made with.
    QCOMPARE(cf.topPadding(), 1.4);
    QCOMPARE(cf.verticalAlignment(), QTextCharFormat::AlignBottom);
    // One undo step for the whole dialog.
    call(f.canvas, "canvasUndo");
    QCOMPARE(table->format().headerRowCount(), 0);
    // The left margin is back at 5.1, the value from before the dialog, so the undo step takes in
    // the cell formats as well as the table format.
    QCOMPARE(table->cellAt(1, 1).format().toTableCellFormat().leftPadding(), 5.1);
    call(f.canvas, "canvasRedo");
    // Zero and false clear a setting here: the heights and the row break property go away, the
    // header count returns to 0 and the width becomes variable. The redo just before makes sure
    // there is something to clear.
    QVERIFY(call(f.canvas, "canvasSetTableProperties",
                 QVariantMap{{"rowHeight", 0.0}, {"allowRowBreak", false},
                             {"repeatHeaderRows", false}, {"preferredWidth", 0.0}})
                .toBool());
    tf = table->format();
    QCOMPARE(tf.property(BxProperty::BxTableRowHeights).toList(), QVariantList());
    auto *l = qobject_cast<BxTextLayouter *>(f.canvas->textDocument()->documentLayout());
    // The layouter has to agree with the format. Heights it still held after the property was
    // cleared would keep the rows at their old size.
    QCOMPARE(l->tableRowHeights(table), QList<qreal>());
    QVERIFY(!tf.hasProperty(BxProperty::BxTableAllowRowBreak));
    QCOMPARE(tf.headerRowCount(), 0);
    QCOMPARE(tf.width().type(), QTextLength::VariableLength);
    QCOMPARE(tf.alignment(), Qt::AlignHCenter); // absent keys leave it
}

void TestCanvasTables::equalizeWidthsAndHeights()
{
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {{"a", "b", "c"}, {"d", "e", "f"}});
    // No heights are stored yet, and each row is given 20.
    QVERIFY(call(f.canvas, "canvasEqualizeRowHeights").toBool());
    QCOMPARE(table->format().property(BxProperty::BxTableRowHeights).toList(),
             QVariantList({20.0, 20.0}));
    // Uneven heights are stored first, then evened out: (10 + 30) / 2 = 20 for each row, so the
    // total height of 40 is kept.
    BxExtendedCanvasTestAccess::d(f.canvas)->storeTableRowHeights(table, {10.0, 30.0});
    QVERIFY(call(f.canvas, "canvasEqualizeRowHeights").toBool());
    QCOMPARE(table->format().property(BxProperty::BxTableRowHeights).toList(),
             QVariantList({20.0, 20.0}));
    QTextTableFormat tf = table->format();
    // With percentages throughout, the result stays in percent and still adds up to 100, so the
    // table keeps its share of the text width.
    tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 50),
                                  QTextLength(QTextLength::PercentageLength, 30),
                                  QTextLength(QTextLength::PercentageLength, 20)});
    table->setFormat(tf);
    QVERIFY(call(f.canvas, "canvasEqualizeColumnWidths").toBool());
    double total = 0;
    for (const QTextLength &l : table->format().columnWidthConstraints()) {
        QCOMPARE(l.type(), QTextLength::PercentageLength);
        total += l.rawValue();
    }
    QCOMPARE(total, 100.0);
    tf = table->format();
    // With fixed and percentage widths mixed, all columns come out fixed at 40, which equals the
    // two fixed widths, 120 together, shared among three columns.
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 40),
                                  QTextLength(QTextLength::FixedLength, 80),
                                  QTextLength(QTextLength::PercentageLength, 20)});
    table->setFormat(tf);
    QVERIFY(call(f.canvas, "canvasEqualizeColumnWidths").toBool());
    QCOMPARE(table->format().columnWidthConstraints(),
             QList<QTextLength>(3, QTextLength(QTextLength::FixedLength, 40)));
}

void TestCanvasTables::columnDividerMoves_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("divider");
    QTest::addColumn<double>("delta");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QList<double>>("widths");
    // The columns start at 40 each. Moving an inner divider passes width from one neighbour to the
    // other, so the sum stays 80, and neither goes below 12: 40 - 35 would be 5, so the result is
    // 12 and 68.
    QTest::newRow("inner, clamped at 12") << 2 << 0 << -35.0 << true << QList<double>{12, 68};
    QTest::newRow("inner, wider") << 2 << 0 << 10.0 << true << QList<double>{50, 30};
    QTest::newRow("inner, clamped on the right") << 2 << 0 << 60.0 << true << QList<double>{68, 12};
    // The right edge has no neighbour to take from, so only the last column changes and the table
    // itself gets wider, from 80 to 100.
    QTest::newRow("right edge, grows") << 2 << 1 << 20.0 << true << QList<double>{40, 60};
    // The -1 marks a width that depends on the page and is computed in the test: the last column
    // may grow only until the table fills the text width.
    QTest::newRow("right edge, stops at the text width") << 2 << 1 << 5000.0 << true
                                                         << QList<double>{40, -1};
    // Two columns have dividers 0 and 1, the second being the right edge, so index 2 is refused.
    QTest::newRow("index past the edge") << 2 << 2 << 5.0 << false << QList<double>{};
    QTest::newRow("one column has no widths") << 1 << 0 << 5.0 << false << QList<double>{};
}

void TestCanvasTables::columnDividerMoves()
{
    QFETCH(int, columns);
    QFETCH(int, divider);
    QFETCH(double, delta);
    QFETCH(bool, changed);
    QFETCH(QList<double>, widths);
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {QStringList(columns, QStringLiteral("x"))});
    QTextTableFormat tf = table->format();
    tf.setColumnWidthConstraints(QList<QTextLength>(columns, QTextLength(QTextLength::FixedLength, 40)));
    // Padding and border are set to zero before measuring, so that they do not add to the 40 units
    // given to each column.
    tf.setCellPadding(0);
    tf.setBorder(0);
    table->setFormat(tf);
    auto *d = BxExtendedCanvasTestAccess::d(f.canvas);
    // Widths and divider positions are taken before the move, since the expected results are
    // worked out from the layout as it was.
    const QList<double> laid = d->laidOutColumnWidths(table);
    const QList<double> edges = d->tableColumnDividers(table);
    // The command takes an absolute x position, not a distance, so the delta is added to where the
    // divider stands now. An index with no divider starts from the table's right edge, which gives
    // the refused cases a plausible position too.
    const double start = divider < edges.size() ? edges.value(divider)
                                                : d->laidOutTableRect(table).right();
    QCOMPARE(call(f.canvas, "canvasSetColumnDivider", divider, start + delta).toBool(), changed);
    if (!changed)
        return;
    QCOMPARE(laid.size(), columns);
    const QList<QTextLength> result = table->format().columnWidthConstraints();
    QCOMPARE(result.size(), widths.size());
    auto *l = qobject_cast<BxTextLayouter *>(f.canvas->textDocument()->documentLayout());
    for (int i = 0; i < widths.size(); ++i) {
        QCOMPARE(result.at(i).type(), QTextLength::FixedLength);
        // Replaces the nominal 40 in the laid-out width by the expected figure, so any difference
        // between the two is kept. With a laid-out width of 40 and an expected 12 this is 40 - 40
        // + 12 = 12. For the -1 case the last column gets the text width less the first column.
        const double expected = widths.at(i) >= 0 ? laid.at(i) - 40 + widths.at(i)
                                                  : l->contentWidth() - laid.at(0);
        QCOMPARE(result.at(i).rawValue(), expected);
    }
    call(f.canvas, "canvasUndo");
    QCOMPARE(table->format().columnWidthConstraints().first().rawValue(), 40.0);
}

// Word tables fit their columns to the text; a dragged divider still moves.
void TestCanvasTables::columnDividerMovesAnAutofitTable()
{
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {{"short", "a somewhat longer text"}});
    QTextTableFormat tf = table->format();
    tf.setProperty(BxProperty::BxTableAutofit, true);
    table->setFormat(tf);
    auto *d = BxExtendedCanvasTestAccess::d(f.canvas);
    const QList<double> before = d->laidOutColumnWidths(table);
    QCOMPARE(before.size(), 2);
    // Columns fitted to their text have no fixed widths to calculate from, so the start is read
    // from the layout and the outcome is compared with the layout again.
    const double start = d->tableColumnDividers(table).value(0);
    QVERIFY(call(f.canvas, "canvasSetColumnDivider", 0, start + 30.0).toBool());
    const QList<double> after = d->laidOutColumnWidths(table);
    QCOMPARE(after.size(), 2);
    // What the first column gains the second one loses, 30 units each, so the table's total width
    // stays the same. Half a unit is allowed for rounding in the layout.
    QVERIFY2(qAbs(after.at(0) - before.at(0) - 30.0) < 0.5, qPrintable(QString::number(after.at(0))));
    QVERIFY(qAbs(after.at(1) - before.at(1) + 30.0) < 0.5);
}

void TestCanvasTables::caretCellGeometryFollowsTheCaret()
{
    Fixture f({QStringLiteral("text")});
    QSignalSpy geometryChanged(f.canvas, &BxExtendedCanvas::caretCellGeometryChanged);
    QTextTable *table = makeTable(f, {{"a", "b", "c"}});
    placeCaret(f.canvas, table, 0, 1);
    // The geometry may arrive only after the event loop has run, so this waits for it and does not
    // read it at once. The signal count and the values below are valid only after this point.
    QTRY_VERIFY(!f.canvas->caretCellGeometry().isEmpty());
    QVERIFY(geometryChanged.size() >= 1);
    const QVariantMap g = f.canvas->caretCellGeometry();
    const QVariantList dividers = g.value("dividers").toList();
    QCOMPARE(dividers.size(), 3); // two inner dividers and the right edge
    // The caret is in the middle cell, so its box must lie between divider 0 on its left and
    // divider 1 on its right.
    QVERIFY(g.value("left").toDouble() >= dividers.at(0).toDouble());
    QVERIFY(g.value("right").toDouble() <= dividers.at(1).toDouble());
    QVERIFY(g.value("left").toDouble() < g.value("right").toDouble());
    placeCaretAt(f.canvas, 0);
    // Moving a QTextCursor sends no signal by itself. Inserting text at the new place gives the
    // canvas an edit to react to, after which the geometry must become empty because the caret is
    // outside the table.
    call(f.canvas, "canvasInsertText", QStringLiteral("x"));
    QTRY_VERIFY(f.canvas->caretCellGeometry().isEmpty());
}

// ---- restructuring ------------------------------------------------------------------

void TestCanvasTables::sortRows_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("result");
    // Compared as text, "1,200" would come before "35" and "7". The expected order 7, 35, 1,200
    // holds only if the keys are read as numbers and the comma as a separator.
    QTest::newRow("numbers with separators")
        << QStringList{"1,200", "35", "7"} << 0 << true << false << true
        << QStringList{"7", "35", "1,200"};
    QTest::newRow("descending") << QStringList{"1,200", "35", "7"} << 0 << false << false << true
                                << QStringList{"1,200", "35", "7"};
    QTest::newRow("header stays") << QStringList{"Head", "b", "a"} << 0 << true << true << true
                                  << QStringList{"Head", "a", "b"};
    // With the header set aside only one row is left, so there is nothing to sort and the command
    // reports false.
    QTest::newRow("two rows with a header") << QStringList{"Head", "b"} << 0 << true << true
                                            << false << QStringList{"Head", "b"};
    // Column -1 means the column the caret is in. makeTable() leaves the caret in (0, 0), so this
    // sorts by column 0.
    QTest::newRow("caret's column") << QStringList{"b", "a"} << -1 << true << false << true
                                    << QStringList{"a", "b"};
    QTest::newRow("column out of range") << QStringList{"b", "a"} << 5 << true << false << false
                                         << QStringList{"b", "a"};
}

void TestCanvasTables::sortRows()
{
    QFETCH(QStringList, keys);
    QFETCH(int, column);
    QFETCH(bool, ascending);
    QFETCH(bool, hasHeader);
    QFETCH(bool, sorted);
    QFETCH(QStringList, result);
    Fixture f({QStringLiteral("text")});
    QList<QStringList> rows;
    // The second column records each row's starting index, so that after the sort it can be seen
    // which row a key came from.
    for (int i = 0; i < keys.size(); ++i)
        rows << QStringList{keys.at(i), QStringLiteral("row%1").arg(i)};
    QTextTable *table = makeTable(f, rows);
    QCOMPARE(call(f.canvas, "canvasSortTableRows", column, ascending, hasHeader).toBool(), sorted);
    // The fetched variable "column" hides the helper of the same name, and the leading :: reaches
    // the helper in the unnamed namespace.
    QCOMPARE(::column(table, 0), result);
    // Whole rows move together.
    for (int r = 0; r < table->rows(); ++r)
        QCOMPARE(cellText(table, r, 1), QStringLiteral("row%1").arg(keys.indexOf(result.at(r))));
}

void TestCanvasTables::splitAndJoinTables()
{
    Fixture f({QStringLiteral("text")});
    QSignalSpy refused(f.canvas, &BxExtendedCanvas::editRefused);
    call(f.canvas, "canvasSplitTable");
    call(f.canvas, "canvasMergeTable");
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refused.at(1).at(0).toString(), kPutCaretInTable);
    refused.clear();
    QTextTable *table = makeTable(f, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    // The caret is in the first row, where a split would leave an empty table above. The command
    // is refused each time, with a message of its own.
    call(f.canvas, "canvasSplitTable");
    call(f.canvas, "canvasSplitTable");
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refused.at(0).at(0).toString(),
             QStringLiteral("표를 나눌 줄에 커서를 두고 눌러 주세요 (첫 줄에서는 나눌 수 없습니다)"));
    // The caret's row becomes the first row of the second table, so a split at row 2 of three
    // leaves two rows above and one below.
    placeCaret(f.canvas, table, 2, 1);
    call(f.canvas, "canvasSplitTable");
    QCOMPARE(tableCount(f.canvas), 2);
    QCOMPARE(tableAt(f.canvas, 0)->rows(), 2);
    QTextTable *second = tableAt(f.canvas, 1);
    QCOMPARE(second->rows(), 1);
    QCOMPARE(cellText(second, 0, 1), QStringLiteral("3"));
    // The caret goes along with its row into the lower table.
    QCOMPARE(BxExtendedCanvasTestAccess::d(f.canvas)->cursor.currentTable(), second);
    // Join them again from the first.
    refused.clear();
    placeCaret(f.canvas, tableAt(f.canvas, 0), 0, 0);
    call(f.canvas, "canvasMergeTable");
    QCOMPARE(refused.size(), 0);
    QCOMPARE(tableCount(f.canvas), 1);
    QCOMPARE(column(tableAt(f.canvas), 0), QStringList({"a", "b", "c"}));
    // The joined table is now the only one, so there is nothing below it to join with.
    call(f.canvas, "canvasMergeTable");
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("아래에 합칠 표가 없습니다"));
    // Column counts must match.
    BxExtendedCanvasTestAccess::d(f.canvas)->cursor.movePosition(QTextCursor::End);
    // The second table has four columns against the two of the first. The refusals are not cleared
    // after the previous one, so the new message is the second in the list.
    call(f.canvas, "canvasInsertTable", 1, 4);
    placeCaret(f.canvas, tableAt(f.canvas, 0), 0, 0);
    call(f.canvas, "canvasMergeTable");
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refused.at(1).at(0).toString(), QStringLiteral("칸 수가 같은 표끼리만 합칠 수 있습니다"));
    QCOMPARE(tableCount(f.canvas), 2);
}

void TestCanvasTables::tableToTextAndBack()
{
    Fixture f({QStringLiteral("before"), QStringLiteral("after")});
    // Position 6 is the end of "before", which puts the table between the two paragraphs. That way
    // the text around the converted rows can be checked too.
    placeCaretAt(f.canvas, 6);
    QTextTable *table = makeTable(f, {{"A", "", "B"}, {"c", "d", "e"}});
    // "A" now covers two columns. In the text it is followed by an empty field, "A", tab, tab,
    // "B", so that the later columns of the row stay in line with the other rows.
    table->mergeCells(0, 0, 1, 2);
    QTextCursor twoParagraphs = table->cellAt(1, 2).lastCursorPosition();
    // Makes a second paragraph inside the last cell. A line break in the output would start a new
    // row, so the two paragraphs are joined with a space into "e more".
    twoParagraphs.insertText(QStringLiteral("\nmore"));
    call(f.canvas, "canvasTableToText", QStringLiteral("\t"));
    QCOMPARE(tableCount(f.canvas), 0);
    const QString text = f.canvas->currentPlainText();
    QVERIFY2(text.contains(QStringLiteral("A\t\tB\nc\td\te more")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\nafter")), qPrintable(text));

    Fixture g({QStringLiteral("a\tb"), QString(), QStringLiteral("c")});
    QTextCursor &cursor = BxExtendedCanvasTestAccess::d(g.canvas)->cursor;
    call(g.canvas, "canvasTextToTable", QStringLiteral("\t"));
    QCOMPARE(tableCount(g.canvas), 0); // no selection, nothing to do
    // Selects the whole document, since the conversion works on the selected paragraphs and did
    // nothing for a bare caret.
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    call(g.canvas, "canvasTextToTable", QStringLiteral("\t"));
    QTextTable *made = tableAt(g.canvas);
    QVERIFY(made);
    // Three paragraphs give two rows, because the empty one in the middle makes none. The widest
    // line sets the column count, and the line "c" with its single field is filled up with an
    // empty cell.
    QCOMPARE(made->rows(), 2);
    QCOMPARE(made->columns(), 2);
    QCOMPARE(column(made, 0), QStringList({"a", "c"}));
    QCOMPARE(column(made, 1), QStringList({"b", ""}));
}

void TestCanvasTables::chartData()
{
    Fixture f({QStringLiteral("text")});
    QCOMPARE(call(f.canvas, "currentTableChartData").toMap(), QVariantMap());
    makeTable(f, {{"x", "1"}, {"y", "2"}});
    const QVariantMap data = call(f.canvas, "currentTableChartData").toMap();
    // The first column supplies the labels and the other one the values, one for each row. Outside
    // a table the result is an empty map.
    QCOMPARE(data.value("labels").toStringList(), QStringList({"x", "y"}));
    QCOMPARE(data.value("values").toList().size(), 2);
}

void TestCanvasTables::tableEditsSurviveTheWriteBack()
{
    Fixture f({QStringLiteral("text")});
    QTextTable *table = makeTable(f, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    // The merge, the border, the table properties and the column widths are all set before one
    // save, so they have to pass through the model together without disturbing each other.
    table->mergeCells(1, 0, 2, 1);
    QVERIFY(call(f.canvas, "canvasSetCellBorder",
                 QVariantMap{{"borderStyle", "dashed"}, {"cellBgColor", "#00ff00"}})
                .toBool());
    QVERIFY(call(f.canvas, "canvasSetTableProperties",
                 QVariantMap{{"alignment", 2}, {"repeatHeaderRows", true}, {"rowHeight", 30.0}})
                .toBool());
    QTextTableFormat tf = table->format();
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 50),
                                  QTextLength(QTextLength::FixedLength, 60),
                                  QTextLength(QTextLength::FixedLength, 70)});
    table->setFormat(tf);
    // The signal makes the canvas write its edits into the model. The rebuild then discards what
    // is on screen and draws it from the model, so whatever is read below has been through the
    // model.
    emit f.vm.aboutToSave();
    f.canvas->rebuildFromModelAuthoritative();
    QTextTable *back = tableAt(f.canvas);
    QVERIFY(back);
    QCOMPARE(back->rows(), 3);
    QCOMPARE(back->columns(), 3);
    QCOMPARE(back->cellAt(1, 0).rowSpan(), 2);
    QCOMPARE(cellText(back, 2, 2), QStringLiteral("i"));
    const QTextTableCellFormat cf = back->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(cf.topBorderStyle(), QTextFrameFormat::BorderStyle_Dashed);
    QCOMPARE(cf.background().color(), QColor(Qt::green));
    const QTextTableFormat bf = back->format();
    // Only the horizontal part is compared, since the alignment read back may carry vertical flags
    // too.
    QCOMPARE(bf.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(bf.headerRowCount(), 1);
    auto *l = qobject_cast<BxTextLayouter *>(f.canvas->textDocument()->documentLayout());
    QCOMPARE(l->tableRowHeights(back), QList<qreal>({30.0, 30.0, 30.0}));
    // Cleared heights stay cleared through the next write-back.
    placeCaret(f.canvas, back, 0, 0);
    QVERIFY(call(f.canvas, "canvasSetTableProperties", QVariantMap{{"rowHeight", 0.0}}).toBool());
    emit f.vm.aboutToSave();
    f.canvas->rebuildFromModelAuthoritative();
    // The layouter is fetched again after the rebuild, so the check does not depend on the old
    // layout object still being the document's.
    l = qobject_cast<BxTextLayouter *>(f.canvas->textDocument()->documentLayout());
    QCOMPARE(l->tableRowHeights(tableAt(f.canvas)), QList<qreal>());
    // bf is a copy of the format taken after the first rebuild, so these widths belong to that
    // round trip and the clearing of the heights has no effect on them.
    const QList<QTextLength> widths = bf.columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    QCOMPARE(widths.at(2).rawValue(), 70.0);
}

void TestCanvasTables::tableBorderSurvivesTheWriteBack_data()
{
    QTest::addColumn<bool>("fromModel");
    QTest::newRow("table made in the editor") << false;
    QTest::newRow("table read from a file") << true;
}

void TestCanvasTables::tableBorderSurvivesTheWriteBack()
{
    QFETCH(bool, fromModel);
    Fixture f({QStringLiteral("text")});
    QTextTable *table = nullptr;
    if (fromModel) {
        auto read = std::make_unique<BxTable>(2, 2);
        // Every cell gets solid borders of its own and one paragraph. These borders on the cells
        // are what sets this case apart from a table made in the editor, whose cells state none.
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                BxTableCell *cell = read->cellAt(r, c);
                cell->borderTop.style = cell->borderBottom.style = BorderSolid;
                cell->borderLeft.style = cell->borderRight.style = BorderSolid;
                cell->blocks.push_back(std::make_unique<BxParagraph>());
            }
        }
        // The section takes ownership, so "read" is empty from here on. The table is looked up in
        // the document after the rebuild.
        f.model.section(0)->addBlock(std::move(read));
        f.canvas->rebuildFromModelAuthoritative();
        table = tableAt(f.canvas);
        QVERIFY(table);
        // The table itself was given no border in the model, only its cells were; the solid style
        // of its frame here comes from them.
        QCOMPARE(table->format().borderStyle(), QTextFrameFormat::BorderStyle_Solid);
        // The border command works on the table the caret is in, and the rebuilt table has not
        // been given the caret yet.
        placeCaret(f.canvas, table, 0, 0);
    } else {
        table = makeTable(f, {{"a", "b"}, {"c", "d"}});
    }
    QVERIFY(call(f.canvas, "canvasSetTableBorder", QStringLiteral("dashed"), 1.5,
                 QColor(Qt::red))
                .toBool());
    emit f.vm.aboutToSave();
    BxTable *saved = modelTable(f.model);
    QVERIFY(saved);
    // One outer line and one inner line are checked, because the table's border has to reach both
    // in the model.
    for (const BxBorderLine &line : {saved->properties.borderTop, saved->properties.borderInsideV}) {
        QCOMPARE(line.style, int(BorderDashed));
        QCOMPARE(line.width, 1.5);
        QCOMPARE(line.color, QColor(Qt::red));
    }
    // A cell drawn with the table's border keeps it; one with its own keeps its own.
    QCOMPARE(saved->cellAt(1, 1)->borderLeft.style, fromModel ? int(BorderSolid) : int(BorderDashed));

    f.canvas->rebuildFromModelAuthoritative();
    table = tableAt(f.canvas);
    QVERIFY(table);
    QCOMPARE(table->format().borderStyle(), QTextFrameFormat::BorderStyle_Dashed);
    QCOMPARE(table->format().border(), 1.5);
    QCOMPARE(table->format().borderBrush().color(), QColor(Qt::red));
    // The rebuilt table is not edited: the next write-back keeps the model.
    const QJsonObject once = modelTable(f.model)->toJson();
    emit f.vm.aboutToSave();
    QCOMPARE(modelTable(f.model)->toJson(), once);
}

void TestCanvasTables::equalPercentColumnsSurviveTheWriteBack()
{
    Fixture f({QStringLiteral("text")});
    // The long text in the middle would make that column wider if the columns were fitted to their
    // content, so equal widths can come only from the percentages.
    QTextTable *table = makeTable(f, {{"a", "a much longer cell text", "c"}, {"d", "e", "f"}});
    QVERIFY(call(f.canvas, "canvasEqualizeColumnWidths").toBool());
    QCOMPARE(table->format().columnWidthConstraints().first().type(),
             QTextLength::PercentageLength);
    auto *d = BxExtendedCanvasTestAccess::d(f.canvas);
    // The width is measured before saving, because the model stores lengths and not percentages: a
    // table laid out 300 wide has to be saved as three columns of 100.
    const double width = d->laidOutTableRect(table).width();
    QVERIFY(width > 0);
    emit f.vm.aboutToSave();
    BxTable *saved = modelTable(f.model);
    QVERIFY(saved);
    QCOMPARE(saved->columnWidths.size(), 3);
    for (double w : saved->columnWidths)
        QCOMPARE(w, width / 3);

    f.canvas->rebuildFromModelAuthoritative();
    table = tableAt(f.canvas);
    QVERIFY(table);
    // After the rebuild the widths come from the saved lengths, and a third of the original width
    // has to come out again. A small tolerance covers rounding in the layout.
    const QList<double> laidOut = d->laidOutColumnWidths(table);
    QCOMPARE(laidOut.size(), 3);
    for (double w : laidOut)
        QVERIFY2(qAbs(w - width / 3) < 0.01, qPrintable(QString::number(w)));
}

// Supplies main() with an application object and runs the slots of the class. The moc file has to
// be included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestCanvasTables)
#include "tst_canvastables.moc"
