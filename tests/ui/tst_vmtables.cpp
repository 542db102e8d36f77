// The view model's table commands, table and cell properties, cell contents
// and formulas: on the model path and through the real canvas.

#include "bxcorpus.h"
#include "bxvmfixture.h"

#include "doc/bximage.h"

#include <QFile>
#include <QTest>
#include <QTextTable>
#include <QUrl>

using namespace bxtest;

namespace {

// Runs the view model's table, cell, formula and chart commands on small documents and checks the
// resulting model, undo history and signals. Without attach() a command works on the model that
// setBody() placed, at the position given by caret(). After attach() the caret is a text cursor in
// the canvas document, and tests that then look at the model's blocks call writeBack() first.
// Every test builds its own VmFixture, so none depends on what another left behind. The slots
// ending in _data supply the rows that their partners fetch.
QTextTable *canvasTable(QTextDocument *doc, int n = 0)
{
    int i = 0;
    // Only direct children of the root frame are visited, so a table nested in a cell is never
    // found here. Other frames do not advance the count: n = 1 means the second top-level table,
    // whatever stands between the two.
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(frame)) {
            if (i++ == n)
                return t;
        }
    }
    // Reached when there are n tables or fewer. The form mode check in
    // canvasRefusalLeavesDocumentUnmodified() uses this null as its proof that no table was made.
    return nullptr;
}

// The body's first table in the model.
BxTable *firstModelTable(const VmFixture &f)
{
    BxTable *model = nullptr;
    // The loop has to stop at the first hit: tableAt() gives null for a block that is no table, so
    // a paragraph after the table would otherwise overwrite the result.
    for (int i = 0; i < f.body().blockCount() && !model; ++i)
        model = f.tableAt(i);
    return model;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name with _data first,
// so a test and its data must keep matching names. A QFETCH type must also match the type given to
// addColumn().
class TestVmTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertRowKeepsHeightList();
    void canvasColumnEditKeepsRowHeights_data();
    void canvasColumnEditKeepsRowHeights();
    void rowIndexOutsideGridFallsBack();
    void equalizeColumnWidths_data();
    void equalizeColumnWidths();
    void equalizeRowHeights_data();
    void equalizeRowHeights();
    void splitAndMergeTables();
    void textAndTableConversions();
    void countAndVisitTopLevelTables();
    void modelCommandsAreOneUndoStep_data();
    void modelCommandsAreOneUndoStep();
    void readOnlyRefusesEverything();
    void canvasRowInsertReachesModel();
    void canvasTableIsMadeAsItIsSaved();
    void canvasRefusalLeavesDocumentUnmodified();
    void canvasUndoRestoresModel();
    void canvasSortAndChartData();
    void canvasPropertiesAndConversions();
    void tableProperties();
    void tablePropertiesAtCaretOnCorpus_data();
    void tablePropertiesAtCaretOnCorpus();
    void tablePropertiesOfNestedTable();
    void cellBorders();
    void cellEditsKeepRunAttributes();
    void cellParagraphsByIndex();
    void mergeAndSplitCells();
    void formulas_data();
    void formulas();
    void chartOnModelPath();
    void chartThroughCanvas();
    void chartRefusedInFormMode();
};

// A height list in use has to stay as long as the table has rows, while an empty list, meaning
// that no heights are given, must not be filled by an insertion.
void TestVmTables::insertRowKeepsHeightList()
{
    VmFixture f;
    auto t = table({{"a", "b"}, {"c", "d"}});
    t->rowHeights = {10, 12};
    f.setBody(paragraph("x"), std::move(t));
    // caret() takes the block, then the column, then the row, which is the reverse of cellAt(row,
    // column). Here that is block 1, column 0, row 1.
    f.caret(1, 0, 1); // row 1
    f.vm.insertTableRow(true);
    QCOMPARE(f.tableAt(1)->rowCount(), 3);
    // The added row gets the height of the caret's row: {10, 12} with the caret in row 1 becomes
    // {10, 12, 12}.
    QCOMPARE(f.tableAt(1)->rowHeights, QList<double>({10, 12, 12}));
    QVERIFY(f.vm.isModified());

    // An empty list stays empty.
    f.tableAt(1)->rowHeights.clear();
    f.vm.insertTableRow(false);
    QVERIFY(f.tableAt(1)->rowHeights.isEmpty());
}

// The edit number picks the call in the test: 0 inserts after the caret, 1 inserts before it, any
// other value deletes. The table starts with three columns, hence 4 or 2 afterwards.
void TestVmTables::canvasColumnEditKeepsRowHeights_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("columns");
    QTest::newRow("column put in after") << 0 << 4;
    QTest::newRow("column put in before") << 1 << 4;
    QTest::newRow("column deleted") << 2 << 2;
}

// A column put in or deleted on the page leaves the rows as they were: the
// heights the table's rows were read with stay in the model, where the
// saved cells of every row took the height 0.
void TestVmTables::canvasColumnEditKeepsRowHeights()
{
    QFETCH(int, edit);
    QFETCH(int, columns);
    VmFixture f;
    auto made = table({{"a", "b", "c"}, {"d", "e", "f"}});
    // Two different heights, neither of them 0, so that a list that is zeroed, swapped or evened
    // out cannot pass the comparison at the end.
    made->rowHeights = {30, 44};
    made->columnWidths = {60, 70, 80};
    f.setBody(paragraph("before"), std::move(made), paragraph("after"));
    f.attach();
    QTextTable *t = canvasTable(f.text());
    QVERIFY(t);
    f.canvasCaret() = t->cellAt(1, 1).firstCursorPosition();
    if (edit == 0)
        f.vm.insertTableColumn(true);
    else if (edit == 1)
        f.vm.insertTableColumn(false);
    else
        f.vm.deleteTableColumn();
    QVERIFY(f.vm.isModified());
    f.writeBack();
    // The model table is looked up after the write-back instead of through a pointer taken
    // earlier, so the test does not rely on the old model objects surviving it.
    BxTable *model = firstModelTable(f);
    QVERIFY(model);
    QCOMPARE(model->columnCount(), columns);
    QCOMPARE(model->rowHeights, QList<double>({30, 44}));
}

// The commands treat a caret row beyond the grid differently: insertion falls back to row 0,
// deletion does nothing.
void TestVmTables::rowIndexOutsideGridFallsBack()
{
    VmFixture f;
    f.setBody(table({{"r0"}, {"r1"}, {"r2"}}));
    f.caret(0, 0, 7);
    f.vm.insertTableRow(true);
    BxTable *t = f.tableAt(0);
    // With row 7 replaced by row 0, the new row lands below r0, so the order becomes r0, empty,
    // r1, r2. A clamp to the last row would have put the empty row at the end.
    QCOMPARE(t->rowCount(), 4);
    QCOMPARE(cellText(*t, 0, 0), QStringLiteral("r0"));
    QCOMPARE(cellText(*t, 1, 0), QString());
    QCOMPARE(cellText(*t, 2, 0), QStringLiteral("r1"));

    f.vm.deleteTableRow(); // row 7 does not exist: no clamping for deletion
    QCOMPARE(t->rowCount(), 4);

    // A grid beyond what the table model holds is refused, not allocated.
    f.vm.insertTable(100000, 100000);
    f.vm.createTable(3000, 3000);
    // The body still holds only the table it began with, so neither of the two oversized requests
    // added a block.
    QCOMPARE(f.body().blockCount(), 1);

    VmFixture one;
    one.setBody(table({{"a", "b"}}));
    one.caret(0, 0, 0);
    // A table keeps its last row: deleting it is ignored and does not mark the document as
    // modified.
    one.vm.deleteTableRow();
    QCOMPARE(one.tableAt(0)->rowCount(), 1);
    QVERIFY(!one.vm.isModified());
}

// The total to share comes from the stored widths of existing columns, then from the preferred
// width, then from a fixed default. Each row of data has three columns.
void TestVmTables::equalizeColumnWidths_data()
{
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<double>("preferred");
    QTest::addColumn<QList<double>>("expected");
    // With no widths and no preferred width the default total is 468, and 468 / 3 = 156.
    QTest::newRow("nothing known") << QList<double>() << 0.0 << QList<double>{156, 156, 156};
    // The known widths are added up and shared by all columns, including the one without an entry:
    // (100 + 200) / 3 = 100.
    QTest::newRow("short list") << QList<double>{100, 200} << 0.0 << QList<double>{100, 100, 100};
    QTest::newRow("preferred width") << QList<double>() << 300.0 << QList<double>{100, 100, 100};
    // Widths that add up to zero count as unknown, so the preferred width is used: 90 / 3 = 30.
    QTest::newRow("zero widths") << QList<double>{0, 0, 0} << 90.0 << QList<double>{30, 30, 30};
    // The entry beyond the third column is left out of the total and dropped from the list: 90 / 3
    // = 30. Counting the 500 would give about 197.
    QTest::newRow("long list cut") << QList<double>{30, 30, 30, 500} << 0.0 << QList<double>{30, 30, 30};
}

void TestVmTables::equalizeColumnWidths()
{
    QFETCH(QList<double>, widths);
    QFETCH(double, preferred);
    QFETCH(QList<double>, expected);
    VmFixture f;
    auto t = table({{"a", "b", "c"}});
    t->columnWidths = widths;
    t->properties.preferredWidth = preferred;
    f.setBody(std::move(t));
    f.caret(0);
    f.vm.equalizeColumnWidths();
    QCOMPARE(f.tableAt(0)->columnWidths, expected);
}

void TestVmTables::equalizeRowHeights_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<double>>("heights");
    QTest::addColumn<QList<double>>("expected");
    // Rows without a height do not pull the mean down: (30 + 50) / 2 = 40, where counting the zero
    // would give about 27.
    QTest::newRow("mean of positive") << 3 << QList<double>{0, 30, 50} << QList<double>{40, 40, 40};
    // Without any positive height each row gets 20, and the empty list grows to one entry for each
    // of the four rows.
    QTest::newRow("none") << 4 << QList<double>() << QList<double>{20, 20, 20, 20};
    QTest::newRow("only zeros") << 2 << QList<double>{0, 0} << QList<double>{20, 20};
}

void TestVmTables::equalizeRowHeights()
{
    QFETCH(int, rows);
    QFETCH(QList<double>, heights);
    QFETCH(QList<double>, expected);
    VmFixture f;
    auto t = std::make_unique<BxTable>(rows, 2);
    t->rowHeights = heights;
    f.setBody(std::move(t));
    f.caret(0);
    f.vm.equalizeRowHeights();
    QCOMPARE(f.tableAt(0)->rowHeights, expected);
}

// Splits one table and joins it again. Rows, heights, widths and properties must go to the right
// half and come back in the same order.
void TestVmTables::splitAndMergeTables()
{
    VmFixture f;
    auto t = table({{"0"}, {"1"}, {"2"}, {"3"}, {"4"}});
    t->columnWidths = {80};
    t->rowHeights = {10, 11, 12, 13, 14};
    t->properties.alignment = 1;
    f.setBody(std::move(t));

    f.caret(0, 0, 0); // the first row cannot start the second table
    f.vm.splitTableAtCursor();
    QCOMPARE(f.body().blockCount(), 1);

    // Row 2 becomes the first row of the second table. Heights are divided at the same place, {10,
    // 11} and {12, 13, 14}, while column widths and properties apply to both halves and so are
    // carried over whole.
    f.caret(0, 0, 2);
    f.vm.splitTableAtCursor();
    QCOMPARE(f.body().blockCount(), 2);
    QCOMPARE(f.tableAt(0)->rowCount(), 2);
    QCOMPARE(f.tableAt(0)->rowHeights, QList<double>({10, 11}));
    BxTable *second = f.tableAt(1);
    QVERIFY(second);
    QCOMPARE(second->rowCount(), 3);
    QCOMPARE(cellText(*second, 0, 0), QStringLiteral("2"));
    QCOMPARE(cellText(*second, 2, 0), QStringLiteral("4"));
    QCOMPARE(second->columnWidths, QList<double>({80}));
    QCOMPARE(second->rowHeights, QList<double>({12, 13, 14}));
    QCOMPARE(second->properties.alignment, 1);

    f.caret(0, 0, 0);
    // The merge takes block 1 out of the body, so the pointer second must not be used after this
    // call.
    f.vm.mergeTableWithNext();
    QCOMPARE(f.body().blockCount(), 1);
    QCOMPARE(f.tableAt(0)->rowCount(), 5);
    QCOMPARE(cellText(*f.tableAt(0), 4, 0), QStringLiteral("4"));
    QCOMPARE(f.tableAt(0)->rowHeights, QList<double>({10, 11, 12, 13, 14}));

    // A paragraph between the tables, or another column count: nothing.
    VmFixture g;
    g.setBody(table({{"a"}}), paragraph("p"), table({{"b"}}), table({{"c", "d"}}));
    g.caret(0);
    g.vm.mergeTableWithNext();
    // Block 2 does have a table right after it, but one of two columns against its own one. A
    // refused merge must leave the document unmodified too.
    g.caret(2);
    g.vm.mergeTableWithNext();
    QCOMPARE(g.body().blockCount(), 4);
    QVERIFY(!g.vm.isModified());
}

void TestVmTables::textAndTableConversions()
{
    VmFixture f;
    // The middle paragraph is empty on purpose: it yields no row, so three paragraphs become a
    // table of two rows.
    f.setBody(paragraph("a\tb"), paragraph(""), paragraph("c"));
    f.vm.cursor()->setSelection(BxPosition{0, 0, 0, 0}, BxPosition{0, 2, 0, 1});
    f.vm.textToTable(QStringLiteral("\t"));
    BxTable *t = nullptr;
    // The table is searched for, not expected at a fixed index, so the test does not depend on
    // whether other blocks stand before it.
    for (int i = 0; i < f.body().blockCount() && !t; ++i)
        t = f.tableAt(i);
    QVERIFY(t);
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(t->columnCount(), 2);
    QCOMPARE(cellText(*t, 0, 0), QStringLiteral("a"));
    QCOMPARE(cellText(*t, 0, 1), QStringLiteral("b"));
    QCOMPARE(cellText(*t, 1, 0), QStringLiteral("c"));
    // The widest line sets the column count, here 2 from "a\tb". The line "c" has no second field,
    // so that cell holds no block at all, not even an empty paragraph.
    QVERIFY(t->cellAt(1, 1)->blocks.empty());

    VmFixture g;
    g.setBody(table({{"a", "b"}, {"c", "d"}}));
    g.caret(0);
    g.vm.tableToText(QStringLiteral("\t"));
    // Each row becomes a paragraph of its own, with the cell texts joined by the separator.
    QCOMPARE(g.body().blockCount(), 2);
    QCOMPARE(g.paragraphAt(0)->plainText(), QStringLiteral("a\tb"));
    QCOMPARE(g.paragraphAt(1)->plainText(), QStringLiteral("c\td"));
}

void TestVmTables::countAndVisitTopLevelTables()
{
    VmFixture f;
    auto outer = table({{"a"}});
    outer->cellAt(0, 0)->blocks.push_back(table({{"inner"}}));
    f.setBody(paragraph("p"), std::move(outer));
    // The table inside the outer table's cell is not counted.
    QCOMPARE(f.vm.tableCount(), 1);
    QSignalSpy scroll(&f.vm, &BxEditorViewModel::scrollRequested);
    // With one table in the document, 2 is out of range whether one counts from 0 or from 1. The
    // table is block 1, so a cursor still in block 0 shows that no jump took place.
    f.vm.goToTable(2);
    QCOMPARE(f.vm.cursor()->position().block, 0);
}

void TestVmTables::modelCommandsAreOneUndoStep_data()
{
    QTest::addColumn<QString>("command");
    // Each name has to match a branch in the test. A name without one runs no command and fails at
    // the check that the JSON has changed.
    for (const char *c : {"insertTable", "insertRow", "insertColumn", "deleteRow", "deleteColumn",
                          "equalWidths", "equalHeights", "split", "tableToText", "deleteTable",
                          "properties", "borders", "cellStyle", "mergeCells", "deleteInCell",
                          "splitInCell"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

// Each command must change the JSON, add exactly one undo entry however many cells it touches, and
// be taken back completely by a single undo.
void TestVmTables::modelCommandsAreOneUndoStep()
{
    QFETCH(QString, command);
    VmFixture f;
    auto t = table({{"1", "2"}, {"3", "four"}, {"5", "6"}});
    // The heights must differ, or equalizing them would change nothing and the check for a changed
    // JSON would fail. Here {10, 20, 30} becomes {20, 20, 20}.
    t->rowHeights = {10, 20, 30};
    f.setBody(paragraph("x"), std::move(t));
    f.caret(1, 1, 1); // row 1, column 1
    const QByteArray before = f.json();
    // The count is taken just before the command, so entries that the setup may have left do not
    // matter.
    const int steps = f.vm.undoDescriptions().size();

    if (command == "insertTable")
        f.vm.insertTable(2, 2);
    if (command == "insertRow")
        f.vm.insertTableRow(true);
    if (command == "insertColumn")
        f.vm.insertTableColumn(false);
    if (command == "deleteRow")
        f.vm.deleteTableRow();
    if (command == "deleteColumn")
        f.vm.deleteTableColumn();
    if (command == "equalWidths")
        f.vm.equalizeColumnWidths();
    if (command == "equalHeights")
        f.vm.equalizeRowHeights();
    if (command == "split")
        f.vm.splitTableAtCursor();
    if (command == "tableToText")
        f.vm.tableToText(QStringLiteral(","));
    if (command == "deleteTable")
        QVERIFY(f.vm.deleteTableControl(0, 1));
    if (command == "properties")
        f.vm.setTableProperties({{"rowHeight", 15.0}, {"alignment", 2}});
    if (command == "borders")
        f.vm.setCellBorderProperties({{"borderStyle", "double"}});
    if (command == "cellStyle")
        QVERIFY(f.vm.applyCellStyle(0, 1, 0, 0, QStringLiteral("Quote")));
    if (command == "mergeCells")
        QVERIFY(f.vm.mergeTableCells(0, 1, 0, 0, 2, 2));
    // The arguments end with the paragraph, the start and an end that is not included: 1 to 3 in
    // "four" removes "ou" and leaves "fr".
    if (command == "deleteInCell")
        QVERIFY(f.vm.deleteTextInCell(0, 1, 1, 1, 0, 1, 3));
    // Offset 2 divides "four" into "fo" and "ur".
    if (command == "splitInCell")
        QVERIFY(f.vm.splitParagraphInCell(0, 1, 1, 1, 0, 2));

    QVERIFY(f.json() != before);
    QCOMPARE(f.vm.undoDescriptions().size(), steps + 1);
    f.vm.undo();
    QCOMPARE(f.json(), before);
    QVERIFY(f.vm.canRedo());
}

// The caret stands in a table, so the commands have something to work on and only the read-only
// state can stop them. Those that return bool must report false. The others are judged by the
// unchanged JSON and the silent signals.
void TestVmTables::readOnlyRefusesEverything()
{
    VmFixture f;
    f.setBody(paragraph("a\tb"), table({{"1", "2"}, {"3", "4"}}));
    f.caret(1, 0, 0);
    f.vm.setReadOnly(true);
    const QByteArray before = f.json();
    // The spies are created after setReadOnly(), so signals from the setup are not counted.
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    QSignalSpy mutated(&f.vm, &BxEditorViewModel::modelMutated);
    f.vm.insertTable(2, 2);
    QVERIFY(!f.vm.createTable(2, 2));
    f.vm.insertTableRow(true);
    f.vm.insertTableColumn(true);
    f.vm.deleteTableColumn();
    f.vm.equalizeColumnWidths();
    f.vm.equalizeRowHeights();
    f.vm.tableToText(QStringLiteral("\t"));
    QVERIFY(!f.vm.deleteTableControl(0, 1));
    f.vm.setTableProperties({{"rowHeight", 15.0}});
    f.vm.setCellBorderProperties({{"borderStyle", "dashed"}});
    QVERIFY(!f.vm.applyCellStyle(0, 1, 0, 0, QStringLiteral("Quote")));
    QVERIFY(!f.vm.mergeTableCells(0, 1, 0, 0, 2, 2));
    QVERIFY(!f.vm.deleteTextInCell(0, 1, 0, 0, 0, 0, 1));
    QCOMPARE(f.json(), before);
    QCOMPARE(modified.count(), 0);
    QCOMPARE(mutated.count(), 0);
    QVERIFY(!f.vm.isModified());
}

void TestVmTables::canvasRowInsertReachesModel()
{
    VmFixture f;
    f.setBody(paragraph("before"), table({{"a", "b"}, {"c", "d"}}), paragraph("after"));
    f.attach();
    QTextTable *t = canvasTable(f.text());
    QVERIFY(t);
    f.canvasCaret() = t->cellAt(1, 0).firstCursorPosition();
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    f.vm.insertTableRow(true);
    // The canvas changes its QTextTable in place, so the pointer taken before the insertion
    // already shows the third row, ahead of any write-back.
    QCOMPARE(t->rows(), 3);
    QVERIFY(modified.count() > 0);
    QVERIFY(f.vm.isModified());
    f.writeBack();
    BxTable *model = firstModelTable(f);
    QVERIFY(model);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(cellText(*model, 2, 0), QString()); // the new row sits below row 1
    QCOMPARE(cellText(*model, 1, 0), QStringLiteral("c"));
}

// A table made at the caret is what the page shows, in the model and so in
// every saved file: no room between its cells and columns sharing the width
// of the text, kept when the page is built again from the model.
void TestVmTables::canvasTableIsMadeAsItIsSaved()
{
    VmFixture f;
    f.setBody(paragraph("before"));
    f.attach();
    f.canvasCaret().movePosition(QTextCursor::End);
    f.vm.insertTable(2, 3);
    f.writeBack();
    const BxPageSetup &page = f.body().pageSetup;
    // The width of the text is the page width less the left and right margins. Each of the three
    // new columns should get a third of it.
    const double text = page.effectivePageWidth() - page.margins.left - page.margins.right;
    // The Qt Test macros only return from the function they stand in, here the lambda. A failure
    // in it therefore does not end the test, and the caller has to ask for it.
    auto checkModel = [&f, text]() {
        BxTable *model = firstModelTable(f);
        QVERIFY(model);
        QCOMPARE(model->properties.cellSpacing, 0.0);
        QCOMPARE(model->columnWidths.size(), 3);
        for (double w : model->columnWidths)
            QVERIFY2(qAbs(w - text / 3) < 0.5, qPrintable(QString::number(w)));
    };
    checkModel();
    // Stops here if the first check failed, since the rebuild would otherwise start from a model
    // already known to be wrong.
    if (QTest::currentTestFailed())
        return;
    // A change made through the model builds the page again from it.
    f.canvas->rebuildFromModelAuthoritative();
    QTextTable *t = canvasTable(f.text());
    QVERIFY(t);
    QCOMPARE(t->format().cellSpacing(), 0.0);
    // The second write-back closes the circle from model to page and back to model, so a value
    // lost in either direction shows up in the repeated check.
    f.writeBack();
    checkModel();
}

// The caret is in a plain paragraph, so the six table commands find no table. They must neither
// emit modifiedChanged nor leave the document marked as modified.
void TestVmTables::canvasRefusalLeavesDocumentUnmodified()
{
    VmFixture f;
    f.setBody(paragraph("no table here"));
    f.attach();
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    f.vm.insertTableRow(true);
    f.vm.deleteTableColumn();
    f.vm.splitTableAtCursor();
    f.vm.mergeTableWithNext();
    f.vm.tableToText(QStringLiteral("\t"));
    f.vm.equalizeColumnWidths();
    QCOMPARE(modified.count(), 0);
    QVERIFY(!f.vm.isModified());

    // In form mode the canvas refuses a table as well.
    f.vm.setFormModeEnabled(true);
    f.vm.insertTable(2, 2);
    QCOMPARE(canvasTable(f.text()), nullptr);
    QVERIFY(!f.vm.isModified());
}

void TestVmTables::canvasUndoRestoresModel()
{
    VmFixture f;
    f.setBody(paragraph("before"), table({{"a", "b"}, {"c", "d"}}));
    f.attach();
    // Taken after attach(), so that whatever attaching does to the document is already in the
    // bytes that undo has to restore.
    const QByteArray before = f.json();
    QTextTable *t = canvasTable(f.text());
    f.canvasCaret() = t->cellAt(0, 0).firstCursorPosition();
    f.vm.insertTableColumn(true);
    QCOMPARE(t->columns(), 3);
    QVERIFY(f.json() != before);
    // The undo goes through the view model, not the text document, and the result is compared as
    // whole JSON, so a leftover in the model would show as well.
    f.vm.undo();
    QCOMPARE(f.json(), before);
}

void TestVmTables::canvasSortAndChartData()
{
    VmFixture f;
    f.setBody(table({{"key", "value"}, {"North", "1,200"}, {"", "7"}, {"x", "y"}}));
    f.attach();
    QTextTable *t = canvasTable(f.text());
    f.canvasCaret() = t->cellAt(1, 1).firstCursorPosition();
    const QVariantMap data = f.vm.tableChartData();
    // The first row is taken as the header and gives no label. Row 2 has an empty key and is
    // labelled "2" instead, and row 3 is left out because "y" is not a number.
    QCOMPARE(data.value("labels").toStringList(), QStringList({"North", "2"}));
    const QVariantList values = data.value("values").toList();
    QCOMPARE(values.size(), 2);
    // The comma in "1,200" is read as a thousands separator, not as a decimal point.
    QCOMPARE(values.at(0).toDouble(), 1200.0);
    QCOMPARE(values.at(1).toDouble(), 7.0);

    VmFixture g;
    g.setBody(table({{"n"}, {"1,000"}, {"200"}, {"35"}}));
    QVERIFY(!g.vm.sortTableRows(-1, true, true)); // no canvas, no sorting
    g.attach();
    QTextTable *gt = canvasTable(g.text());
    g.canvasCaret() = gt->cellAt(1, 0).firstCursorPosition();
    QVERIFY(g.vm.sortTableRows(-1, true, true));
    QVERIFY(g.vm.isModified());
    g.writeBack();
    // The header row stays on top and the rest is ordered by value: 35, 200, 1,000. Sorted as
    // text, "1,000" would come first and "35" last.
    BxTable *sorted = g.tableAt(0);
    QCOMPARE(cellText(*sorted, 0, 0), QStringLiteral("n"));
    QCOMPARE(cellText(*sorted, 1, 0), QStringLiteral("35"));
    QCOMPARE(cellText(*sorted, 2, 0), QStringLiteral("200"));
    QCOMPARE(cellText(*sorted, 3, 0), QStringLiteral("1,000"));
}

void TestVmTables::canvasPropertiesAndConversions()
{
    VmFixture f;
    f.setBody(paragraph("a,b"), paragraph("c,d"), table({{"1", "2"}}));
    f.attach();
    QTextTable *t = canvasTable(f.text());
    f.canvasCaret() = t->cellAt(0, 0).firstCursorPosition();
    f.vm.setTableProperties({{"alignment", 1}, {"rowHeight", 15.0}});
    f.vm.setCellBorderProperties({{"borderStyle", "dashed"}, {"cellBgColor", "#00ff00"}});
    // Both values are read back through the canvas caret before any write-back, so the getter must
    // already see what the setter has just done.
    QCOMPARE(f.vm.cellBorderProperties().value("borderStyle").toString(), QStringLiteral("dashed"));
    QCOMPARE(f.vm.cellBorderProperties().value("cellBgColor").toString(), QStringLiteral("#00ff00"));
    f.writeBack();
    BxTable *model = f.tableAt(f.body().blockCount() - 1);
    QVERIFY(model);
    QCOMPARE(model->properties.alignment, 1);
    QCOMPARE(model->cellAt(0, 0)->bgColor, QColor(Qt::green));

    // A reference, not a copy: moving c moves the caret that the command will use. A copied cursor
    // would leave the old caret in the table.
    QTextCursor &c = f.canvasCaret();
    // "a,b" takes positions 0 to 2, its paragraph end is 3, and "c,d" takes 4 to 6. A selection
    // from 0 to 7 therefore covers both paragraphs in full.
    c.setPosition(0);
    c.setPosition(7, QTextCursor::KeepAnchor); // "a,b" and "c,d"
    f.vm.textToTable(QStringLiteral(","));
    // The new table stands before the old one, so finding a table with index 1 proves that there
    // are now two of them.
    QCOMPARE(canvasTable(f.text(), 1) != nullptr, true);
    f.writeBack();
    BxTable *made = f.tableAt(0);
    QVERIFY(made);
    QCOMPARE(made->rowCount(), 2);
    QCOMPARE(cellText(*made, 1, 1), QStringLiteral("d"));
}

void TestVmTables::tableProperties()
{
    VmFixture f;
    f.setBody(table({{"a"}, {"b"}, {"c"}, {"d"}}));
    f.caret(0);
    f.vm.setTableProperties({{"defaultVerticalAlign", 1}});
    QVariantMap p = f.vm.tableProperties();
    QCOMPARE(p.value("defaultVerticalAlign").toInt(), 1);
    // Only the vertical alignment was set. The margins and the preferred width are what a table
    // reports when nothing else was given.
    QCOMPARE(p.value("cellMarginLeft").toDouble(), 5.1);
    QCOMPARE(p.value("cellMarginTop").toDouble(), 1.4);
    QCOMPARE(p.value("preferredWidth").toDouble(), 0.0);
    // The map has all its 11 entries even though a single property was set, so callers need not
    // handle missing keys.
    QCOMPARE(p.size(), 11);

    f.vm.setTableProperties({{"rowHeight", 15.0}});
    // One height is written to every row, so the list gets four entries for the four rows.
    QCOMPARE(f.tableAt(0)->rowHeights, QList<double>({15, 15, 15, 15}));
    QCOMPARE(f.vm.tableProperties().value("rowHeight").toDouble(), 15.0);
    // A row height of 0 clears the list instead of storing zeros. The alignment 7 is out of range
    // and becomes 0; as it was 1 before, the bad value resets it and is not simply ignored.
    f.vm.setTableProperties({{"rowHeight", 0.0}, {"defaultVerticalAlign", 7}});
    QVERIFY(f.tableAt(0)->rowHeights.isEmpty());
    QCOMPARE(f.tableAt(0)->cellAt(3, 0)->verticalAlign, 0);

    VmFixture none;
    none.setBody(paragraph("x"));
    // An empty map is the answer when the caret is in no table, which callers can tell from the 11
    // entries of a real one.
    QVERIFY(none.vm.tableProperties().isEmpty());
}

// A caret in a cell past the table's first row, on documents from other
// programs: the properties are those the file gives its table.
void TestVmTables::tablePropertiesAtCaretOnCorpus_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // Holds only the values the file itself fixes. The docx numbers are twentieths of a point, so
    // 9355 / 20 = 467.75 and 520 / 20 = 26. The hwpx numbers are hundredths of a point, so 2886 /
    // 100 = 28.86 and 141 / 100 = 1.41.
    QTest::addColumn<QVariantMap>("expected");
    // w:tblW 9355 dxa, w:tblCellMar all 0, first w:trHeight 520 twips.
    QTest::newRow("docx zero margins") << "docx/test_docx_table_variable_width.docx" << 2 << 0
        << QVariantMap{{"preferredWidth", 467.75}, {"preferredWidthPercent", false},
                       {"cellMarginTop", 0.0}, {"cellMarginBottom", 0.0}, {"cellMarginLeft", 0.0},
                       {"cellMarginRight", 0.0}, {"rowHeight", 26.0}};
    // w:tblW 9339 dxa, first w:trHeight 300 twips, w:vAlign bottom.
    QTest::newRow("docx bottom aligned") << "docx/test_docx_table_captions_no_field.docx" << 2 << 0
        << QVariantMap{{"preferredWidth", 466.95}, {"preferredWidthPercent", false},
                       {"rowHeight", 15.0}, {"defaultVerticalAlign", 2}};
    // hp:inMargin 141 / 510, first row's hp:cellSz height 2886, subList
    // vertAlign CENTER, repeatHeader 1; the caret in cell "4" of the last row.
    QTest::newRow("hwpx") << "hwpx/testFile_reader_writer_SimpleTable.hwpx" << 2 << 1
        << QVariantMap{{"cellMarginTop", 1.41}, {"cellMarginBottom", 1.41}, {"cellMarginLeft", 5.1},
                       {"cellMarginRight", 5.1}, {"rowHeight", 28.86}, {"defaultVerticalAlign", 1},
                       {"repeatHeaderRows", true}};
}

void TestVmTables::tablePropertiesAtCaretOnCorpus()
{
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariantMap, expected);
    const QString path = QStringLiteral(BX_CORPUS_DIR "/") + file;
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("corpus document with a table missing");
    VmFixture f;
    // The canvas is attached before the document is opened, so the table can be looked up on the
    // page straight after loading.
    f.attach();
    f.vm.openDocument(QUrl::fromLocalFile(path));
    QTextTable *t = canvasTable(f.text());
    QVERIFY(t);
    f.canvasCaret() = t->cellAt(row, column).firstCursorPosition();
    // A model cursor left elsewhere is moved to the caret by the read.
    f.caret(0);
    const QVariantMap props = f.vm.tableProperties();
    QCOMPARE(props.size(), 11);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant got = props.value(it.key());
        // Doubles come out of unit conversions and are compared with a small tolerance. Other
        // types, such as flags and alignments, must match exactly.
        if (it.value().typeId() == QMetaType::Double)
            QVERIFY2(qAbs(got.toDouble() - it.value().toDouble()) < 1e-6,
                     qPrintable(it.key() + QLatin1String(": ") + got.toString()));
        else
            QCOMPARE(got, it.value());
    }
}

// A caret in the second of two tables nested in one cell reads that table,
// and the change the canvas makes lands on the same table.
void TestVmTables::tablePropertiesOfNestedTable()
{
    VmFixture f;
    auto outer = table({{"o1"}, {"o2"}});
    // The three tables differ in row height (30, 11, 13), and the nested ones in alignment (1 and
    // 2), so each value read below tells which table it came from.
    outer->rowHeights = {30, 40};
    auto first = table({{"a1"}, {"a2"}});
    first->properties.alignment = 1;
    first->rowHeights = {11, 11};
    auto second = table({{"b1", "b2"}, {"b3", "b4"}});
    second->properties.alignment = 2;
    second->properties.defaultCellMarginTop = 0;
    second->rowHeights = {13, 13};
    BxTableCell *holder = outer->cellAt(1, 0);
    holder->blocks.push_back(std::move(first));
    holder->blocks.push_back(paragraph("between"));
    holder->blocks.push_back(std::move(second));
    f.setBody(paragraph("top"), std::move(outer));
    f.attach();
    // canvasTable() sees top-level tables only, so the nested cell is found by its text. "b3"
    // occurs once in the document, which makes the hit certain.
    const QTextCursor found = f.text()->find(QStringLiteral("b3"));
    QVERIFY(!found.isNull());
    f.canvasCaret().setPosition(found.selectionStart());

    const QVariantMap props = f.vm.tableProperties();
    QCOMPARE(props.value("alignment").toInt(), 2);
    QCOMPARE(props.value("cellMarginTop").toDouble(), 0.0);
    QCOMPARE(props.value("rowHeight").toDouble(), 13.0);

    f.vm.setTableProperties({{"alignment", 0}});
    f.writeBack();
    const BxTableCell *cell = f.tableAt(1)->cellAt(1, 0);
    QList<const BxTable *> inner;
    for (const auto &b : cell->blocks) {
        // The paragraph between the nested tables is skipped, so index 0 is the first table and
        // index 1 the one with the caret.
        if (b->type() == BxBlockType::Table)
            inner << static_cast<const BxTable *>(b.get());
    }
    QCOMPARE(inner.size(), 2);
    QCOMPARE(inner.at(1)->properties.alignment, 0);
    // The first nested table must keep its alignment. A change applied to the wrong neighbour
    // would show here.
    QCOMPARE(inner.at(0)->properties.alignment, 1);
    QCOMPARE(f.vm.tableProperties().value("alignment").toInt(), 0);

    // The outer table's own cell reads the outer table.
    f.canvasCaret().setPosition(f.text()->find(QStringLiteral("o1")).selectionStart());
    QCOMPARE(f.vm.tableProperties().value("rowHeight").toDouble(), 30.0);
}

void TestVmTables::cellBorders()
{
    VmFixture f;
    auto t = table({{"a", "b"}});
    t->cellAt(0, 1)->borderLeft.style = 1;
    // Style 9 has no name of its own and is reported as "solid".
    t->cellAt(0, 0)->borderTop.style = 9;
    f.setBody(std::move(t));

    f.caret(0, 0, 0);
    QCOMPARE(f.vm.cellBorderProperties().value("borderStyle").toString(), QStringLiteral("solid"));
    f.caret(0, 1, 0);
    QVariantMap plain = f.vm.cellBorderProperties();
    // The reported style is "none" although the left border is set, because the top border has no
    // style. The left border still shows in applyLeft.
    QCOMPARE(plain.value("borderStyle").toString(), QStringLiteral("none"));
    QCOMPARE(plain.value("borderWidth").toDouble(), 0.5);
    QCOMPARE(plain.value("borderColor").toString(), QStringLiteral("#000000"));
    QCOMPARE(plain.value("applyTop").toBool(), false);
    QCOMPARE(plain.value("applyLeft").toBool(), true);
    QCOMPARE(plain.value("cellBgColor").toString(), QStringLiteral("transparent"));

    // Only the left side is switched off. The top side is not mentioned in the map and still gets
    // the border, so a missing apply key counts as on.
    f.vm.setCellBorderProperties({{"borderStyle", "Dashed"}, {"applyLeft", false}, {"cellBgColor", "#ff0000"}});
    const BxTableCell *cell = f.tableAt(0)->cellAt(0, 1);
    QCOMPARE(cell->borderTop.style, 1); // the capital letter does not name "dashed"
    QCOMPARE(cell->borderLeft.style, 0);
    // Switching a side off clears its width together with its style.
    QCOMPARE(cell->borderLeft.width, 0.0);
    QCOMPARE(cell->bgColor, QColor(Qt::red));
    QCOMPARE(f.tableAt(0)->cellAt(0, 0)->borderTop.style, 9); // only the caret's cell
}

void TestVmTables::cellEditsKeepRunAttributes()
{
    VmFixture f;
    BxRun bold = run("ab", true);
    bold.extras.ref().bookmarkName = QStringLiteral("mark");
    BxRun link = run("cd");
    link.extras.ref().linkUrl = QStringLiteral("https://example.org");
    BxRun note = run("ef");
    note.extras.ref().linkUrl = QStringLiteral("#fn-1");
    auto t = std::make_unique<BxTable>(1, 1);
    // Three runs of two characters each, "ab", "cd" and "ef", each with attributes of its own, so
    // offsets 2 and 4 are the run boundaries.
    t->cellAt(0, 0)->blocks.push_back(paragraph({bold, link, note}));
    f.setBody(std::move(t));

    // Deleting "bc" cuts inside two runs and keeps both.
    QVERIFY(f.vm.deleteTextInCell(0, 0, 0, 0, 0, 1, 3));
    auto *p = static_cast<BxParagraph *>(f.tableAt(0)->cellAt(0, 0)->blocks.at(0).get());
    QCOMPARE(p->plainText(), QStringLiteral("adef"));
    // The three runs are now "a", "d" and "ef". They must not be joined, or the bookmark and the
    // links would spread to text they do not belong to.
    QCOMPARE(p->runs.size(), 3);
    QVERIFY(p->runs.at(0).charFormat->bold);
    QCOMPARE(p->runs.at(0).extras->bookmarkName, QStringLiteral("mark"));
    QCOMPARE(p->runs.at(1).text, QStringLiteral("d"));
    QCOMPARE(p->runs.at(1).extras->linkUrl, QStringLiteral("https://example.org"));
    QCOMPARE(p->runs.at(2).extras->linkUrl, QStringLiteral("#fn-1"));

    // Splitting inside the note run keeps the note on both sides.
    QVERIFY(f.vm.splitParagraphInCell(0, 0, 0, 0, 0, 3));
    auto *left = static_cast<BxParagraph *>(f.tableAt(0)->cellAt(0, 0)->blocks.at(0).get());
    auto *right = static_cast<BxParagraph *>(f.tableAt(0)->cellAt(0, 0)->blocks.at(1).get());
    QCOMPARE(left->plainText(), QStringLiteral("ade"));
    QCOMPARE(right->plainText(), QStringLiteral("f"));
    QVERIFY(left->runs.at(0).charFormat->bold);
    QCOMPARE(left->runs.at(1).extras->linkUrl, QStringLiteral("https://example.org"));
    QCOMPARE(right->runs.at(0).extras->linkUrl, QStringLiteral("#fn-1"));
    // The bookmark belongs to the first run, which stays on the left. It must not be copied into
    // the new paragraph.
    QVERIFY(right->runs.at(0).extras->bookmarkName.isEmpty());
}

void TestVmTables::cellParagraphsByIndex()
{
    VmFixture f;
    auto t = std::make_unique<BxTable>(1, 1);
    t->cellAt(0, 0)->blocks.push_back(table({{"nested"}}));
    t->cellAt(0, 0)->blocks.push_back(paragraph({run("abc", true), run("def")}));
    f.setBody(std::move(t));
    // The count covers paragraphs only and is 1, yet the paragraph is reached with index 1 below:
    // the index counts all blocks of the cell, and the nested table is block 0.
    QCOMPARE(f.vm.getCellParagraphCount(0, 0, 0, 0), 1);
    QCOMPARE(f.vm.getTextInCell(0, 0, 0, 0, 0), QString());
    QCOMPARE(f.vm.getTextInCell(0, 0, 0, 0, 1), QStringLiteral("abcdef"));
    // An offset on a boundary belongs to the run before it: 3 still reads the bold "abc", 4 reads
    // "def".
    QCOMPARE(f.vm.getCellCharPropertiesAt(0, 0, 0, 0, 1, 3).value("bold").toBool(), true);
    QCOMPARE(f.vm.getCellCharPropertiesAt(0, 0, 0, 0, 1, 4).value("bold").toBool(), false);
    // Past the end the properties come from the first run, which is bold, and not from the last,
    // which is not.
    QCOMPARE(f.vm.getCellCharPropertiesAt(0, 0, 0, 0, 1, 99).value("bold").toBool(), true);
    // Block 0 is the nested table. It has no character properties, and the map says so through its
    // valid entry.
    QCOMPARE(f.vm.getCellCharPropertiesAt(0, 0, 0, 0, 0, 0).value("valid").toBool(), false);

    VmFixture g;
    auto six = std::make_unique<BxTable>(1, 1);
    six->cellAt(0, 0)->blocks.push_back(paragraph("123456"));
    g.setBody(std::move(six));
    QVERIFY(g.vm.deleteTextInCell(0, 0, 0, 0, 0, 2, 4));
    QCOMPARE(g.vm.getTextInCell(0, 0, 0, 0, 0), QStringLiteral("1256"));
    // The text is down to four characters, so a range starting at 4 holds nothing to delete and
    // the call reports false.
    QVERIFY(!g.vm.deleteTextInCell(0, 0, 0, 0, 0, 4, 9));
    QVERIFY(g.vm.deleteTextInCell(0, 0, 0, 0, 0, 0, 4));
    auto *p = static_cast<BxParagraph *>(g.tableAt(0)->cellAt(0, 0)->blocks.at(0).get());
    // Deleting all the text leaves the paragraph in place without any run, so later code cannot
    // count on a first run.
    QVERIFY(p->runs.isEmpty());

    // Offset 1 lies beyond the end of the now empty paragraph, so the split is refused.
    QVERIFY(!g.vm.splitParagraphInCell(0, 0, 0, 0, 0, 1));
    // This is the cell's only paragraph, so there is no other one to merge it with.
    QVERIFY(!g.vm.mergeParagraphInCell(0, 0, 0, 0, 0));
}

void TestVmTables::mergeAndSplitCells()
{
    VmFixture f;
    f.setBody(table({{"a", "b"}, {"c", "d"}}));
    // A span of 3 does not fit a grid of two by two. The request is refused as a whole and not cut
    // to size.
    QVERIFY(!f.vm.mergeTableCells(0, 0, 0, 0, 3, 1));
    QVERIFY(f.vm.mergeTableCells(0, 0, 0, 0, 2, 2));
    BxTable *t = f.tableAt(0);
    QCOMPARE(t->cellAt(0, 0)->rowSpan, 2);
    QCOMPARE(t->cellAt(0, 0)->colSpan, 2);
    // The texts of the merged cells are gathered in the first cell, row by row.
    QCOMPARE(cellText(*t, 0, 0), QStringLiteral("abcd"));
    // A row span of 0 marks a cell covered by a merged one. Splitting sets it back to 1.
    QCOMPARE(t->cellAt(1, 1)->rowSpan, 0);
    QVERIFY(f.vm.splitTableCell(0, 0, 1, 1)); // a covered cell: nothing, still true
    QCOMPARE(t->cellAt(0, 0)->rowSpan, 2);
    // The range may reach past the grid, unlike in mergeTableCells(). The result counts the merged
    // cells that were split, here one, not the cells that came out.
    QCOMPARE(f.vm.splitTableCellsInRange(0, 0, 0, 0, 5, 5), 1);
    QCOMPARE(t->cellAt(1, 1)->rowSpan, 1);
    // Splitting does not hand the text back: all of it stays in the first cell.
    QCOMPARE(cellText(*t, 0, 0), QStringLiteral("abcd"));
    QSignalSpy mutated(&f.vm, &BxEditorViewModel::modelMutated);
    // Nothing in the range is merged any more, so the call returns 0 and emits no modelMutated.
    QCOMPARE(f.vm.splitTableCellsInRange(0, 0, 0, 0, 2, 2), 0);
    QCOMPARE(mutated.count(), 0);
}

void TestVmTables::formulas_data()
{
    QTest::addColumn<QList<QStringList>>("cells");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    // As a grid: A1 = 1, B1 = 2, A2 = 3 and B2 = "x". The x is there to show how text is treated.
    const QList<QStringList> small{{"1", "2"}, {"3", "x"}};
    // Text is left out of the sum: 1 + 2 + 3 = 6.
    QTest::newRow("sum") << small << "=SUM(A1:B2)"
                         << "6";
    // The mean is taken over the numeric cells only: 6 / 3 = 2, where dividing by all four cells
    // would give 1.5. Case and the order of the corners do not matter.
    QTest::newRow("reversed corners, lower case") << small << "=avg(b2:a1)"
                                                  << "2";
    // Row 3 does not exist and is ignored, which leaves 1 + 3 = 4.
    QTest::newRow("blanks") << small << "=SUM( A1 : A3 )"
                            << "4";
    // No cell lies in the range. The mean of nothing is given as 0 and does not end in a division
    // by zero.
    QTest::newRow("out of range") << small << "=AVERAGE(C1:C9)"
                                  << "0";
    // Lists, single cells and arithmetic between cells are not evaluated. An empty string is the
    // answer to a formula that is not understood, so it differs from a real result of 0.
    QTest::newRow("list") << small << "=SUM(A1,A3)"
                          << "";
    QTest::newRow("single cell") << small << "=SUM(A1)"
                                 << "";
    QTest::newRow("arithmetic") << small << "=A1+A2"
                                << "";
    QTest::newRow("cell name") << small << "=AA1"
                               << "";
    QTest::newRow("number") << small << "=42"
                            << "42";
    QTest::newRow("exponent") << small << "=1e3"
                              << "1000";
    // The equals sign is optional, blanks around the text are dropped, and the result is shown
    // with six significant digits.
    QTest::newRow("rounded") << small << "  3.14159265  "
                             << "3.14159";
    // The sum is 1234567, which has seven digits. Six significant digits turn it into exponent
    // notation.
    QTest::newRow("large sum") << QList<QStringList>{{"1000000"}, {"234567"}} << "=SUM(A1:A2)"
                               << "1.23457e+06";
    // In binary floating point 0.1 + 0.2 is slightly more than 0.3. Rounding to six digits hides
    // the difference.
    QTest::newRow("binary fractions") << QList<QStringList>{{"0.1"}, {"0.2"}} << "=SUM(A1:A2)"
                                      << "0.3";
    // The column name and the row number are too large for an ordinary integer. The range must
    // still be cut to the grid and give the full sum of 6.
    QTest::newRow("huge column name") << small << "=SUM(A1:ZZZZZZZZZZ99999999999)"
                                      << "6";
}

void TestVmTables::formulas()
{
    QFETCH(QList<QStringList>, cells);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    VmFixture f;
    f.setBody(table(cells));
    QCOMPARE(f.vm.evaluateTableFormula(0, 0, formula), expected);
}

void TestVmTables::chartOnModelPath()
{
    VmFixture f;
    f.setBody(paragraph("a"), paragraph("b"));
    f.caret(0);
    f.vm.insertChart(QStringLiteral("PIE"), {1, 2, 3}, {"x", "y", "z"});
    // The chart becomes a block of its own right after the caret's paragraph, between "a" and "b".
    QCOMPARE(f.body().blockCount(), 3);
    BxBlock *b = f.body().blockAt(1);
    QCOMPARE(b->type(), BxBlockType::Image);
    auto *image = static_cast<BxImage *>(b);
    QCOMPARE(image->altText, QStringLiteral("chart"));
    QCOMPARE(image->width, 480.0);
    QCOMPARE(image->height, 320.0);
    // The image data is checked by the signature that PNG files start with, so the test does not
    // depend on how the chart is drawn.
    QVERIFY(image->data.startsWith("\x89PNG"));

    // Without values there is nothing to draw, and no empty image may be added.
    f.vm.insertChart(QStringLiteral("bar"), {}, {});
    QCOMPARE(f.body().blockCount(), 3);
}

void TestVmTables::chartThroughCanvas()
{
    VmFixture f;
    f.setBody(paragraph("a"));
    f.attach();
    // No value is positive and there are no labels, so neither can be needed for a chart to be
    // made.
    f.vm.insertChart(QStringLiteral("line"), {0, -1}, {});
    QVERIFY(f.vm.isModified());
    f.writeBack();
    bool found = false;
    for (int i = 0; i < f.body().blockCount(); ++i) {
        const BxBlock *b = f.body().blockAt(i);
        if (b->type() == BxBlockType::Image) {
            QCOMPARE(static_cast<const BxImage *>(b)->altText, QStringLiteral("chart"));
            found = true;
        }
    }
    QVERIFY(found);
}

void TestVmTables::chartRefusedInFormMode()
{
    VmFixture f;
    f.setBody(paragraph("a"));
    f.attach();
    f.vm.setFormModeEnabled(true);
    // Taken after the switch to form mode, so only the chart command could make a difference to
    // the JSON.
    const QByteArray before = f.json();
    f.vm.insertChart(QStringLiteral("bar"), {1, 2}, {});
    QCOMPARE(f.json(), before);
    QVERIFY(!f.vm.isModified());
}

// The macro supplies main() and runs the slots of the class. The moc file is included below
// because a class with Q_OBJECT declared in a source file needs its generated code in the same
// file.
QTEST_MAIN(TestVmTables)
#include "tst_vmtables.moc"
