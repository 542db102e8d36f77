// Table commands: insert, rows and columns, equal sizes, split and join,
// sorting, text conversion, deletion by index, counting and visiting.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxtableedits_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"
#include "doc/bxtable.h"

namespace brixo::Ui {

using namespace Doc;

// The canvas-path ending of a table command: only when the canvas reports
// that it changed its text is the document marked and the change announced.
static bool finishCanvasTableEdit(BxEditorViewModel *q, BxDocument *document, bool edited)
{
    // Hands its argument back, so a caller such as sortTableRows can return it directly. The
    // signal goes out even without a document to mark.
    if (!edited)
        return false;
    if (document)
        document->setModified(true);
    Q_EMIT q->modifiedChanged();
    return true;
}

// A grid the table model can hold: larger requests are refused rather than
// allocated, on either path.
static bool tableSizeAllowed(int rows, int cols)
{
    // The product is taken in 64 bits, so it cannot overflow an int before it is compared with the
    // cell limit. Zero and negative sizes fail the first tests.
    return rows > 0 && cols > 0 && rows <= BxTable::MaxRows && cols <= BxTable::MaxColumns
           && qint64(rows) * cols <= BxTable::MaxCells;
}

// The size is checked before the paths part, so the canvas is not asked for a grid the model would
// refuse.
void BxEditorViewModel::insertTable(int rows, int cols)
{
    if (d->readOnly || !document() || !tableSizeAllowed(rows, cols))
        return;
    if (d->hasCanvas()) {
        finishCanvasTableEdit(this, document(),
                              CanvasCall::invokeEdit(d->canvas.data(), "canvasInsertTable", rows, cols));
        return;
    }
    Q_EMIT aboutToSave();
    const BxPosition caret = cursor()->position();
    BxSection *section = document()->section(caret.section);
    if (!section)
        return;
    ModelEditScope edit(d.get(), caret.section);
    // The table goes in as a block of its own after the caret's block: with the caret in block 4
    // it becomes block 5. The paragraph at the caret is not split.
    section->insertBlock(caret.block + 1, std::make_unique<BxTable>(rows, cols));
    edit.commit(tr("Insert Table"));
    document()->setModified(true);
    Q_EMIT documentChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
    d->recountWords();
}

// True means the request was accepted, not that a table now exists: it is also the result when
// there is no document, and insertTable still applies its own size limits.
bool BxEditorViewModel::createTable(int rows, int cols)
{
    if (d->readOnly || rows < 1 || cols < 1)
        return false;
    if (!document())
        return true;
    insertTable(rows, cols);
    return true;
}

bool BxEditorViewModel::createTableEx(int rows, int cols, const QVariantList &colWidths)
{
    Q_UNUSED(colWidths)
    return createTable(rows, cols);
}

// Runs a model-path edit of the table at the caret as one undo step and
// announces it as a change in place.
template <typename Edit>
static void editTableAtCaret(BxEditorViewModelPrivate *d, const QString &text, Edit edit)
{
    // The callback gets the table and the caret and returns whether it changed something. The
    // commit, the modified mark and both signals follow only on true, so a callback must return
    // false when it did nothing.
    BxEditorViewModel *q = d->q;
    BxDocument *document = q->document();
    if (!document || !q->cursor())
        return;
    const BxPosition caret = q->cursor()->position();
    TableEdit::TableAtCaret found = TableEdit::tableAtCaret(document, caret);
    if (!found.table)
        return;
    ModelEditScope scope(d, caret.section);
    if (!edit(found, caret))
        return;
    scope.commit(text);
    document->setModified(true);
    Q_EMIT q->modifiedChanged();
    Q_EMIT q->contentChanged();
}

// On the model path the row is the caret's offset; the last argument of insertLine is false for
// rows and true for columns.
void BxEditorViewModel::insertTableRow(bool below)
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        finishCanvasTableEdit(this, document(),
                              CanvasCall::invokeEdit(d->canvas.data(), below ? "tableInsertRowBelow"
                                                                             : "tableInsertRowAbove"));
        return;
    }
    editTableAtCaret(d.get(), tr("Insert Row"), [below](TableEdit::TableAtCaret &t, const BxPosition &caret) {
        TableEdit::insertLine(*t.table, caret.offset, below, false);
        return true;
    });
}

// The counterpart of insertTableRow: here the caret's run gives the column.
void BxEditorViewModel::insertTableColumn(bool right)
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        finishCanvasTableEdit(this, document(),
                              CanvasCall::invokeEdit(d->canvas.data(), right ? "tableInsertColumnAfter"
                                                                             : "tableInsertColumnBefore"));
        return;
    }
    editTableAtCaret(d.get(), tr("Insert Column"), [right](TableEdit::TableAtCaret &t, const BxPosition &caret) {
        TableEdit::insertLine(*t.table, caret.run, right, true);
        return true;
    });
}

void BxEditorViewModel::deleteTableRow()
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        finishCanvasTableEdit(this, document(), CanvasCall::invokeEdit(d->canvas.data(), "tableDeleteRow"));
        return;
    }
    editTableAtCaret(d.get(), tr("Delete Row"), [](TableEdit::TableAtCaret &t, const BxPosition &caret) {
        // The result of deleteLine is passed on, so a refused deletion ends without a commit or a
        // signal.
        return TableEdit::deleteLine(*t.table, caret.offset, false);
    });
}

void BxEditorViewModel::deleteTableColumn()
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        finishCanvasTableEdit(this, document(), CanvasCall::invokeEdit(d->canvas.data(), "tableDeleteColumn"));
        return;
    }
    editTableAtCaret(d.get(), tr("Delete Column"), [](TableEdit::TableAtCaret &t, const BxPosition &caret) {
        // As for rows, a false result keeps the edit from being committed.
        return TableEdit::deleteLine(*t.table, caret.run, true);
    });
}

void BxEditorViewModel::equalizeColumnWidths()
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        finishCanvasTableEdit(this, document(),
                              d->callCanvas("canvasEqualizeColumnWidths", false));
        return;
    }
    editTableAtCaret(d.get(), tr("Equal Column Widths"), [](TableEdit::TableAtCaret &t, const BxPosition &) {
        // False from the helper means no undo step and no change signal.
        return TableEdit::equalizeColumnWidths(*t.table);
    });
}

void BxEditorViewModel::equalizeRowHeights()
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        finishCanvasTableEdit(this, document(),
                              d->callCanvas("canvasEqualizeRowHeights", false));
        return;
    }
    editTableAtCaret(d.get(), tr("Equal Row Heights"), [](TableEdit::TableAtCaret &t, const BxPosition &) {
        return TableEdit::equalizeRowHeights(*t.table);
    });
}

void BxEditorViewModel::splitTableAtCursor()
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        finishCanvasTableEdit(this, document(), CanvasCall::invokeEdit(d->canvas.data(), "canvasSplitTable"));
        return;
    }
    editTableAtCaret(d.get(), tr("Split Table"), [](TableEdit::TableAtCaret &t, const BxPosition &caret) {
        // The caret's row is where the table is divided. The second part comes back as a table of
        // its own and is placed right after the first; null means there was nothing to split off,
        // and the edit is dropped.
        std::unique_ptr<BxTable> second = TableEdit::splitAt(*t.table, caret.offset);
        if (!second)
            return false;
        t.section->insertBlock(t.block + 1, std::move(second));
        return true;
    });
}

void BxEditorViewModel::mergeTableWithNext()
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        finishCanvasTableEdit(this, document(), CanvasCall::invokeEdit(d->canvas.data(), "canvasMergeTable"));
        return;
    }
    editTableAtCaret(d.get(), tr("Merge Tables"), [](TableEdit::TableAtCaret &t, const BxPosition &) {
        // Only a table in the very next block is joined; a paragraph in between prevents it. The
        // rows are appended first, and the second table is taken out only once that has succeeded,
        // so a refusal leaves both in place.
        BxBlock *next = t.section->blockAt(t.block + 1);
        if (!next || next->type() != BxBlockType::Table
            || !TableEdit::appendRows(*t.table, *static_cast<BxTable *>(next)))
            return false;
        t.section->takeBlock(t.block + 1);
        return true;
    });
}

bool BxEditorViewModel::sortTableRows(int column, bool ascending, bool hasHeader)
{
    // Sorting exists on the canvas path alone; without a canvas the answer is false.
    if (d->readOnly || !d->hasCanvas())
        return false;
    const bool sorted =
        d->callCanvas("canvasSortTableRows", false, column, ascending, hasHeader);
    return finishCanvasTableEdit(this, document(), sorted);
}

// With a canvas the conversion is left to it. Otherwise the table is built from the selected text,
// the selection is deleted, and the paragraph is divided around the spot where the table goes.
void BxEditorViewModel::textToTable(const QString &delimiter)
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        finishCanvasTableEdit(this, document(),
                              CanvasCall::invokeEdit(d->canvas.data(), "canvasTextToTable", delimiter));
        return;
    }
    if (!document() || !cursor())
        return;
    // Built before the deletion below, which removes the text it is read from. A null table ends
    // the command before the macro begins, so the selection stays.
    std::unique_ptr<BxTable> table = TableEdit::tableFromText(cursor()->selectedText(), delimiter);
    if (!table)
        return;
    // Remembered before the deletion; its section and block say where the table goes.
    const BxPosition start = cursor()->selectionStart();
    if (!document()->section(start.section))
        return;
    // One undo step: the deletion of the selection and the new table, which
    // takes the place of the selected text: the text before and after it
    // stays in paragraphs of its own, and no empty paragraph is left.
    commandStack()->beginMacro(tr("Text to Table"));
    if (cursor()->hasSelection())
        cursor()->deleteForward(commandStack());
    {
        // The surrounding braces end this scope before endMacro, so the edit is closed while the
        // macro is still open.
        ModelEditScope edit(d.get(), start.section);
        BxSection *section = document()->section(start.section);
        // Used as it stands when the caret is not in a paragraph: the table then follows the start
        // block.
        int at = start.block + 1;
        if (BxParagraph *paragraph = caretParagraph(d.get())) {
            const int length = int(paragraph->plainText().size());
            const int offset = TextEdit::textOffset(*paragraph, cursor()->position());
            // The cut is the index of the first run after the caret. With runs "Hello " and
            // "world" and offset 8, the second run is split into "wo" and "rld" and the cut is 2:
            // the tail takes "rld", the paragraph keeps the first two runs.
            const int cut = TextEdit::splitRunAt(*paragraph, offset);
            if (offset < length) {
                // Cloning carries the paragraph's own settings over to the tail; only the runs are
                // replaced. This must come before the resize below, which drops those runs. At the
                // paragraph's end no tail is made, as it would be empty.
                std::unique_ptr<BxBlock> tail = paragraph->clone();
                static_cast<BxParagraph *>(tail.get())->runs = paragraph->runs.mid(cut);
                section->insertBlock(start.block + 1, std::move(tail));
            }
            paragraph->runs.resize(cut);
            // Nothing is left before the table, so the emptied paragraph goes and the table takes
            // its index. With block 4 and text after the caret, the tail sits at 5, moves to 4
            // when the paragraph is taken out, and returns to 5 when the table goes in at 4. The
            // paragraph pointer must not be used after this.
            if (offset == 0) {
                section->takeBlock(start.block);
                at = start.block;
            }
        }
        section->insertBlock(at, std::move(table));
        // For a position in a table, run and offset are column and row, so the two zeros put the
        // caret in the first cell.
        cursor()->setPosition(BxPosition{start.section, at, 0, 0});
        edit.commit(tr("Text to Table"));
    }
    commandStack()->endMacro();
    document()->setModified(true);
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
    d->recountWords();
}

void BxEditorViewModel::tableToText(const QString &delimiter)
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        finishCanvasTableEdit(this, document(),
                              CanvasCall::invokeEdit(d->canvas.data(), "canvasTableToText", delimiter));
        return;
    }
    // editTableAtCaret returns nothing, so the callback records here that it ran, and the words
    // are recounted only then.
    bool done = false;
    editTableAtCaret(d.get(), tr("Table to Text"), [&](TableEdit::TableAtCaret &t, const BxPosition &) {
        // The lines are read before the table is taken out of the section. They then fill its
        // place in order: three lines from a table at block 3 become blocks 3, 4 and 5.
        const QStringList lines = TableEdit::tableToLines(*t.table, delimiter);
        t.section->takeBlock(t.block);
        int at = t.block;
        for (const QString &line : lines) {
            auto paragraph = std::make_unique<BxParagraph>();
            BxRun run;
            run.text = line;
            paragraph->runs.append(run);
            t.section->insertBlock(at++, std::move(paragraph));
        }
        done = true;
        return true;
    });
    if (done)
        d->recountWords();
}

// Deletes by section and block index, independent of the caret. An index that does not lead to a
// table returns false before an edit begins.
bool BxEditorViewModel::deleteTableControl(int sectionIdx, int blockIdx)
{
    if (d->readOnly || !document())
        return false;
    Q_EMIT aboutToSave();
    BxSection *section = document()->section(sectionIdx);
    BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    if (!block || block->type() != BxBlockType::Table)
        return false;
    ModelEditScope edit(d.get(), sectionIdx);
    section->takeBlock(blockIdx);
    edit.commit(tr("Delete Table"));
    document()->setModified(true);
    Q_EMIT documentChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
    return true;
}

// Counts the blocks of the sections themselves; a table nested in a cell is not included.
// goToTable numbers the tables in the same way, so the count is its highest valid index.
int BxEditorViewModel::tableCount()
{
    Q_EMIT aboutToSave();
    if (!document())
        return 0;
    int count = 0;
    for (const BxSection &section : document()->sections()) {
        for (const auto &block : section.blocks)
            count += block && block->type() == BxBlockType::Table ? 1 : 0;
    }
    return count;
}

// Tables are numbered from 1 through the whole document, not per section. A number past the last
// table leaves the caret where it is.
void BxEditorViewModel::goToTable(int tableIndex)
{
    if (!document() || tableIndex <= 0)
        return;
    Q_EMIT aboutToSave();
    int seen = 0;
    for (int s = 0; s < document()->sectionCount(); ++s) {
        const BxSection *section = document()->section(s);
        for (int b = 0; b < section->blockCount(); ++b) {
            const BxBlock *block = section->blockAt(b);
            // The increment stands after the type test, so other blocks do not advance the number.
            // With a paragraph between two tables, the second table is still number 2.
            if (block && block->type() == BxBlockType::Table && ++seen == tableIndex) {
                goToBlock(s, b);
                return;
            }
        }
    }
}

} // namespace brixo::Ui
