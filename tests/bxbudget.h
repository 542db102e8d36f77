#pragma once

// What a reader test checks after reading a hostile file: the text every
// reader reports when it stopped at the document budget, and counts of the
// cells and paragraphs a document holds (nested tables and cells included),
// to compare with the budget's limits.

#include "doc/bxblock.h"
#include "doc/bxdocument.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QString>

namespace BxBudget {

inline const QString StoppedText = QStringLiteral(
    "Document too large: reading stopped at the limit of 200000 table cells, 200000 paragraphs "
    "and 256 MB of pictures");

struct Counts
{
    qint64 cells = 0;
    qint64 paragraphs = 0;
};

inline void countBlocks(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, Counts &counts)
{
    using namespace brixo::Doc;
    for (const auto &block : blocks) {
        if (!block)
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            ++counts.paragraphs;
        } else if (block->type() == BxBlockType::Table) {
            const auto *table = static_cast<const BxTable *>(block.get());
            counts.cells += qint64(table->rowCount()) * table->columnCount();
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    countBlocks(table->cellAt(r, c)->blocks, counts);
        }
    }
}

inline Counts count(const brixo::Doc::BxDocument &document)
{
    Counts counts;
    for (int s = 0; s < document.sectionCount(); ++s) {
        const brixo::Doc::BxSection *section = document.section(s);
        for (const auto *list : {&section->blocks, &section->header, &section->footer})
            countBlocks(*list, counts);
    }
    return counts;
}

} // namespace BxBudget
