/*
 * Replaces a span by removing it and then inserting the new text at its start, and walks
 * paragraphs with two functions that call each other, one for a block and one for a block list.
 */
#include "ui/bxtextspan_p.h"

#include "ui/bxparagraphedit.h"

#include "doc/bxblock.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

namespace brixo::Ui {

using namespace brixo::Doc;

bool replaceParagraphSpan(BxParagraph &paragraph, int start, int length, const QString &text)
{
    const int total = int(paragraph.plainText().size());
    // Checked before anything is removed, so a refused span leaves the paragraph as it was.
    if (start < 0 || length < 0 || start + length > total)
        return false;
    removeParagraphText(paragraph, start, start + length);
    if (text.isEmpty())
        return true;
    // Looked up after the removal, which may have shortened or dropped runs.
    const int index = runIndexAtOffset(paragraph, start);
    // With no run to insert into, the text gets a new run with default attributes.
    if (index < 0) {
        BxRun run;
        run.text = text;
        paragraph.runs.append(run);
        return true;
    }
    int runStart = 0;
    for (int i = 0; i < index; ++i)
        runStart += int(paragraph.runs.at(i).text.size());
    BxRun &run = paragraph.runs[index];
    // The offset is made relative to the run: start 3 in runs "ab" and "cd" inserts at 1 in "cd".
    run.text.insert(qBound(0, start - runStart, int(run.text.size())), text);
    return true;
}

void forEachParagraphIn(BxBlock &block, const std::function<void(BxParagraph &)> &visit)
{
    if (block.type() == BxBlockType::Paragraph) {
        visit(static_cast<BxParagraph &>(block));
    } else if (block.type() == BxBlockType::Table) {
        auto &table = static_cast<BxTable &>(block);
        // Row by row, left to right; a nested table is reached through its cell's block list.
        for (int r = 0; r < table.rowCount(); ++r) {
            for (int c = 0; c < table.columnCount(); ++c) {
                if (BxTableCell *cell = table.cellAt(r, c))
                    forEachParagraph(cell->blocks, visit);
            }
        }
    }
}

void forEachParagraph(const std::vector<std::unique_ptr<BxBlock>> &blocks,
                      const std::function<void(BxParagraph &)> &visit)
{
    for (const auto &block : blocks) {
        if (block)
            forEachParagraphIn(*block, visit);
    }
}

} // namespace brixo::Ui
