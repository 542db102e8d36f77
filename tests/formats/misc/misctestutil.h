/*
 * Small test helpers that move whole files as bytes and build or read paragraphs in the block
 * lists of sections and table cells.
 */
#pragma once

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace bxtest {

// True only if the file opened and the full array was accepted.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Null text makes a paragraph without runs; empty, non-null text gets one empty run. The list owns
// the paragraph, the returned pointer is borrowed.
inline brixo::Doc::BxParagraph *addParagraph(std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                                             const QString &text)
{
    auto paragraph = std::make_unique<brixo::Doc::BxParagraph>();
    if (!text.isNull()) {
        brixo::Doc::BxRun run;
        run.text = text;
        paragraph->runs.append(run);
    }
    auto *raw = paragraph.get();
    blocks.push_back(std::move(paragraph));
    return raw;
}

inline QStringList paragraphTexts(const brixo::Doc::BxSection &section)
{
    QStringList out;
    for (const auto &block : section.blocks)
        if (block->type() == brixo::Doc::BxBlockType::Paragraph)
            out << static_cast<const brixo::Doc::BxParagraph &>(*block).plainText();
    return out;
}

// A missing cell and one without blocks give the same marker. Only the first block is read, and it
// must be a paragraph.
inline QString cellText(const brixo::Doc::BxTable &table, int row, int column)
{
    const auto *cell = table.cellAt(row, column);
    if (!cell || cell->blocks.empty())
        return QStringLiteral("<none>");
    return static_cast<const brixo::Doc::BxParagraph &>(*cell->blocks.front()).plainText();
}

} // namespace bxtest
