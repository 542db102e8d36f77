#pragma once

// Helpers of the view model's file tests: small documents written to disk
// and the body text of the view model's document.

#include "bxsamplefiles.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QUrl>

namespace BxViewModelFiles {

// A Markdown file of one paragraph per entry.
inline QString writeParagraphs(const QString &path, const QStringList &paragraphs)
{
    BxSampleFiles::writeBytes(path, paragraphs.join(QStringLiteral("\n\n")).toUtf8() + '\n');
    return path;
}

// The plain text of every paragraph of the bodies, table cells included.
inline void collectText(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                        QStringList &out, int depth = 0)
{
    if (depth > 8)
        return;
    for (const auto &block : blocks) {
        if (const auto *p = dynamic_cast<const brixo::Doc::BxParagraph *>(block.get())) {
            out << p->plainText();
        } else if (const auto *table = dynamic_cast<const brixo::Doc::BxTable *>(block.get())) {
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const brixo::Doc::BxTableCell *cell = table->cellAt(r, c))
                        collectText(cell->blocks, out, depth + 1);
        }
    }
}

inline QStringList allText(const brixo::Doc::BxDocument &document)
{
    QStringList out;
    for (const brixo::Doc::BxSection &section : document.sections())
        collectText(section.blocks, out);
    return out;
}

inline void setModifiedTime(const QString &path, const QDateTime &time)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace BxViewModelFiles
