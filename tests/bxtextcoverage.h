#pragma once

// How much of a file's text a document read from it holds: the text is
// compared as a multiset of characters, white space aside, so that order,
// paragraph breaks and numbering the reader adds do not count, only
// characters that went missing.

#include "doc/bxblock.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QHash>
#include <QString>

namespace BxTextCoverage {

// The share (0 to 1) of the characters of `expected` that `actual` holds
// too; 1 when `expected` has none.
inline double coverage(const QString &expected, const QString &actual)
{
    QHash<QChar, qint64> have;
    for (const QChar c : actual) {
        if (!c.isSpace())
            ++have[c];
    }
    qint64 total = 0;
    qint64 held = 0;
    for (const QChar c : expected) {
        if (c.isSpace())
            continue;
        ++total;
        auto it = have.find(c);
        if (it != have.end() && it.value() > 0) {
            --it.value();
            ++held;
        }
    }
    return total == 0 ? 1.0 : double(held) / double(total);
}

inline void appendText(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, QString &out, int depth = 0)
{
    using namespace brixo::Doc;
    if (depth > 64)
        return;
    for (const auto &block : blocks) {
        if (!block)
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            out += static_cast<const BxParagraph &>(*block).plainText();
        } else if (block->type() == BxBlockType::Table) {
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r)
                for (int c = 0; c < table.columnCount(); ++c)
                    appendText(table.cellAt(r, c)->blocks, out, depth + 1);
        } else if (block->type() == BxBlockType::Shape) {
            for (const auto &paragraph : static_cast<const BxShape &>(*block).textBlocks)
                out += paragraph->plainText();
        }
    }
}

// Everything the document shows as text: the body of every section with its
// tables and text boxes, and the headers and footers.
inline QString documentText(const brixo::Doc::BxDocument &document)
{
    QString out;
    for (const brixo::Doc::BxSection &section : document.sections()) {
        for (const auto *list : {&section.blocks, &section.header, &section.footer, &section.firstPageHeader,
                                 &section.firstPageFooter, &section.evenPageHeader, &section.evenPageFooter})
            appendText(*list, out);
    }
    return out;
}

} // namespace BxTextCoverage
