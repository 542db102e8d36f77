// Cell contents and cell merging: the paragraphs of one cell addressed by
// section, block, row and column, and merging and splitting cells.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxparagraphedit.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

namespace brixo::Ui {

using namespace Doc;

namespace {

BxTable *cellTableAt(BxDocument *document, int sectionIdx, int blockIdx)
{
    // A null document, section or block ends in null here, so callers have one pointer to test.
    // The type is compared before the static_cast, since that cast checks nothing at run time.
    BxSection *section = document ? document->section(sectionIdx) : nullptr;
    BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    return block && block->type() == BxBlockType::Table ? static_cast<BxTable *>(block) : nullptr;
}

BxTableCell *cellAtIndex(BxDocument *document, int sectionIdx, int blockIdx, int row, int col)
{
    BxTable *table = cellTableAt(document, sectionIdx, blockIdx);
    return table ? table->cellAt(row, col) : nullptr;
}

// The index is a place in cell->blocks, where blocks of other types take up places too: in a cell
// holding a paragraph, a table and a paragraph, index 1 gives null and index 2 the second
// paragraph. The cell's list keeps ownership of what is returned.
BxParagraph *cellParagraph(BxTableCell *cell, int index)
{
    if (!cell || index < 0 || index >= int(cell->blocks.size()))
        return nullptr;
    BxBlock *block = cell->blocks.at(index).get();
    return block && block->type() == BxBlockType::Paragraph ? static_cast<BxParagraph *>(block)
                                                            : nullptr;
}

} // namespace

QVariantMap BxEditorViewModel::getCellCharPropertiesAt(int sectionIdx, int blockIdx, int row, int col,
                                                       int paraInCell, int charOffset)
{
    const BxParagraph *p = cellParagraph(cellAtIndex(document(), sectionIdx, blockIdx, row, col), paraInCell);
    const int run = p ? runIndexAtOffset(*p, charOffset) : -1;
    return run >= 0 ? charFormatToMap(p->runs.at(run).charFormat, true)
                    : charFormatToMap(BxCharFormat(), false);
}

QVariantMap BxEditorViewModel::getCellParaPropertiesAt(int sectionIdx, int blockIdx, int row, int col,
                                                       int paraInCell)
{
    const BxParagraph *p = cellParagraph(cellAtIndex(document(), sectionIdx, blockIdx, row, col), paraInCell);
    return p ? paraFormatToMap(p->paraFormat, true) : paraFormatToMap(BxParaFormat(), false);
}

int BxEditorViewModel::getCellParagraphCount(int sectionIdx, int blockIdx, int row, int col)
{
    const BxTableCell *cell = cellAtIndex(document(), sectionIdx, blockIdx, row, col);
    int count = 0;
    if (cell) {
        for (const auto &block : cell->blocks)
            count += block && block->type() == BxBlockType::Paragraph ? 1 : 0;
    }
    return count;
}

int BxEditorViewModel::getCellParagraphLength(int sectionIdx, int blockIdx, int row, int col,
                                              int paraInCell)
{
    const BxParagraph *p = cellParagraph(cellAtIndex(document(), sectionIdx, blockIdx, row, col), paraInCell);
    // Counted in UTF-16 units, as QString does, so a character outside the basic plane counts as
    // two. The edits below compare their offsets with the same size.
    return p ? int(p->plainText().size()) : 0;
}

QString BxEditorViewModel::getTextInCell(int sectionIdx, int blockIdx, int row, int col, int paraInCell)
{
    const BxParagraph *p = cellParagraph(cellAtIndex(document(), sectionIdx, blockIdx, row, col), paraInCell);
    return p ? p->plainText() : QString();
}

QString BxEditorViewModel::exportSelectionInCellHtml(int sectionIdx, int blockIdx, int row, int col)
{
    Q_UNUSED(row)
    Q_UNUSED(col)
    return exportControlHtml(sectionIdx, blockIdx);
}

bool BxEditorViewModel::deleteTextInCell(int sectionIdx, int blockIdx, int row, int col, int paraInCell,
                                         int startOff, int endOff)
{
    if (d->readOnly || !document() || startOff < 0 || startOff >= endOff)
        return false;
    // Listeners run before the paragraph is looked up. A pointer taken earlier could dangle if one
    // of them changed the cell's blocks, so the other edits here keep the same order.
    Q_EMIT aboutToSave();
    BxParagraph *p = cellParagraph(cellAtIndex(document(), sectionIdx, blockIdx, row, col), paraInCell);
    // A start at the very end has nothing after it to delete: with five characters, 4 passes and 5
    // returns false.
    if (!p || startOff >= p->plainText().size())
        return false;
    // The scope captures the model's state in its constructor, so it has to exist before the text
    // changes; commit then records that earlier state. The failing returns stand above it and so
    // cost no capture.
    ModelEditScope edit(d.get(), sectionIdx);
    removeParagraphText(*p, startOff, endOff);
    edit.commit(tr("Delete"));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::mergeParagraphInCell(int sectionIdx, int blockIdx, int row, int col, int paraIdx)
{
    if (d->readOnly || !document())
        return false;
    Q_EMIT aboutToSave();
    BxTableCell *cell = cellAtIndex(document(), sectionIdx, blockIdx, row, col);
    BxParagraph *first = cellParagraph(cell, paraIdx);
    BxParagraph *second = cellParagraph(cell, paraIdx + 1);
    if (!first || !second)
        return false;
    ModelEditScope edit(d.get(), sectionIdx);
    // The runs are appended before the erase, which drops the second paragraph from the cell. The
    // first paragraph keeps its own paragraph format, and that of the second goes with it.
    first->runs.append(second->runs);
    cell->blocks.erase(cell->blocks.begin() + paraIdx + 1);
    edit.commit(tr("Merge Paragraphs"));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::splitParagraphInCell(int sectionIdx, int blockIdx, int row, int col, int paraIdx,
                                             int charOffset)
{
    if (d->readOnly || !document() || charOffset < 0)
        return false;
    Q_EMIT aboutToSave();
    BxTableCell *cell = cellAtIndex(document(), sectionIdx, blockIdx, row, col);
    BxParagraph *p = cellParagraph(cell, paraIdx);
    // An offset equal to the text length is allowed, unlike in deleteTextInCell: with five
    // characters, 5 splits at the end and 6 is refused.
    if (!p || charOffset > p->plainText().size())
        return false;
    ModelEditScope edit(d.get(), sectionIdx);
    auto second = std::make_unique<BxParagraph>();
    // The tail leaves p first and then goes in at paraIdx + 1, so splitting block 2 puts the tail
    // at block 3 and moves later blocks up by one.
    second->runs = takeRunsFrom(*p, charOffset);
    cell->blocks.insert(cell->blocks.begin() + paraIdx + 1, std::move(second));
    edit.commit(tr("Split Paragraph"));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::applyParaFormatInCell(int sectionIdx, int blockIdx, int row, int col,
                                              int paraInCell, const QVariantMap &props)
{
    if (d->readOnly || !document())
        return false;
    Q_EMIT aboutToSave();
    BxParagraph *p = cellParagraph(cellAtIndex(document(), sectionIdx, blockIdx, row, col), paraInCell);
    if (!p)
        return false;
    ModelEditScope edit(d.get(), sectionIdx);
    // Just the keys present in props are written: a map with leftIndent alone leaves alignment and
    // rightIndent as they were. A value that QVariant cannot convert becomes 0.
    if (props.contains(QStringLiteral("alignment")))
        p->paraFormat->alignment = props.value(QStringLiteral("alignment")).toInt();
    if (props.contains(QStringLiteral("leftIndent")))
        p->paraFormat->leftIndent = props.value(QStringLiteral("leftIndent")).toDouble();
    if (props.contains(QStringLiteral("rightIndent")))
        p->paraFormat->rightIndent = props.value(QStringLiteral("rightIndent")).toDouble();
    edit.commit(tr("Paragraph Format"));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::mergeTableCells(int sectionIdx, int blockIdx, int row, int col, int rowSpan,
                                        int colSpan)
{
    if (d->readOnly || !document() || rowSpan <= 0 || colSpan <= 0)
        return false;
    Q_EMIT aboutToSave();
    BxTable *table = cellTableAt(document(), sectionIdx, blockIdx);
    // The merged area must lie wholly inside the table. With three rows, row 1 and a span of 2 end
    // at 3 and pass, while row 2 with the same span ends at 4 and is refused.
    if (!table || row < 0 || col < 0 || row + rowSpan > table->rowCount()
        || col + colSpan > table->columnCount())
        return false;
    ModelEditScope edit(d.get(), sectionIdx);
    table->mergeCells(row, col, rowSpan, colSpan);
    edit.commit(tr("Merge Cells"));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::splitTableCell(int sectionIdx, int blockIdx, int row, int col)
{
    if (d->readOnly || !document())
        return false;
    Q_EMIT aboutToSave();
    BxTable *table = cellTableAt(document(), sectionIdx, blockIdx);
    if (!table || !table->cellAt(row, col))
        return false;
    ModelEditScope edit(d.get(), sectionIdx);
    table->splitCell(row, col);
    edit.commit(tr("Split Cell"));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::splitTableCellInto(int sectionIdx, int blockIdx, int row, int col,
                                           int targetRows, int targetCols)
{
    Q_UNUSED(targetRows)
    Q_UNUSED(targetCols)
    return splitTableCell(sectionIdx, blockIdx, row, col);
}

int BxEditorViewModel::splitTableCellsInRange(int sectionIdx, int blockIdx, int row, int col,
                                              int rowSpan, int colSpan)
{
    if (d->readOnly || !document())
        return 0;
    Q_EMIT aboutToSave();
    BxTable *table = cellTableAt(document(), sectionIdx, blockIdx);
    if (!table || rowSpan <= 0)
        return 0;
    ModelEditScope edit(d.get(), sectionIdx);
    int count = 0;
    // The range is clipped to the table. A negative start begins at 0, but the end is still
    // counted from the unclipped value, so row -1 with a span of 3 visits rows 0 and 1.
    for (int r = std::max(row, 0); r < row + rowSpan && r < table->rowCount(); ++r) {
        for (int c = std::max(col, 0); c < col + colSpan && c < table->columnCount(); ++c) {
            // The cell is fetched anew on each turn, as an earlier splitCell may have changed what
            // this position holds. Cells with both spans at 1 are passed over and not counted.
            const BxTableCell *cell = table->cellAt(r, c);
            if (cell && (cell->rowSpan > 1 || cell->colSpan > 1)) {
                table->splitCell(r, c);
                ++count;
            }
        }
    }
    // One commit covers the whole range, so the splits form one step; if no cell was split,
    // nothing is committed and 0 is returned.
    if (count > 0) {
        edit.commit(tr("Split Cells"));
        d->endStructural();
    }
    return count;
}

} // namespace brixo::Ui
