#pragma once

// The words typed into a document, changes not being tracked, saved and
// opened again: none of them is part of a tracked change, whatever change
// of the file's stood beside the place it was typed at.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QStringList>

namespace BxTypedChangeCensus {

inline void checkRuns(const QList<brixo::Doc::BxRun> &runs, const QStringList &typed, QStringList &out,
                      int *compared)
{
    for (const brixo::Doc::BxRun &run : runs) {
        for (const QString &word : typed) {
            if (!run.text.contains(word))
                continue;
            ++*compared;
            if (run.extras->changeType != 0)
                out << QStringLiteral("%1 is saved as part of a tracked change (kind %2, by \"%3\")")
                           .arg(word)
                           .arg(run.extras->changeType)
                           .arg(run.extras->changeAuthor);
        }
    }
}

inline void checkBlocks(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, const QStringList &typed,
                        QStringList &out, int *compared, int depth = 0)
{
    using namespace brixo::Doc;
    if (depth > 16)
        return;
    const auto checkShape = [&](const BxShape &shape) {
        for (const auto &paragraph : shape.textBlocks)
            if (paragraph)
                checkRuns(paragraph->runs, typed, out, compared);
    };
    for (const auto &block : blocks) {
        if (!block)
            continue;
        switch (block->type()) {
        case BxBlockType::Paragraph:
            checkRuns(static_cast<const BxParagraph &>(*block).runs, typed, out, compared);
            break;
        case BxBlockType::Table: {
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r)
                for (int c = 0; c < table.columnCount(); ++c)
                    if (const BxTableCell *cell = table.cellAt(r, c))
                        checkBlocks(cell->blocks, typed, out, compared, depth + 1);
            break;
        }
        case BxBlockType::Shape:
            checkShape(static_cast<const BxShape &>(*block));
            break;
        case BxBlockType::ShapeGroup:
            for (const auto &member : static_cast<const BxShapeGroup &>(*block).members)
                if (member)
                    checkShape(*member);
            break;
        default:
            break;
        }
    }
}

inline QStringList problems(const brixo::Doc::BxDocument &document, const QStringList &typed, int *compared)
{
    QStringList out;
    for (const brixo::Doc::BxSection &section : document.sections())
        checkBlocks(section.blocks, typed, out, compared);
    return out;
}

} // namespace BxTypedChangeCensus
