#include "formats/misc/bxtextwriter.h"

#include "formats/misc/bxtextfile.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QStringList>

namespace brixo::Misc {

using namespace brixo::Doc;

namespace {

QString cellText(const BxTableCell *cell)
{
    QString text;
    if (!cell)
        return text;
    for (const auto &block : cell->blocks)
        if (block && block->type() == BxBlockType::Paragraph)
            text += static_cast<const BxParagraph &>(*block).plainText();
    return text;
}

} // namespace

QString BxTextWriter::toText(const BxDocument &doc)
{
    QString out;
    for (const BxSection &section : doc.sections()) {
        for (const auto &block : section.blocks) {
            if (!block)
                continue;
            switch (block->type()) {
            case BxBlockType::Paragraph:
                out += static_cast<const BxParagraph &>(*block).plainText() + QStringLiteral("\n\n");
                break;
            case BxBlockType::Table: {
                const auto &table = static_cast<const BxTable &>(*block);
                for (int r = 0; r < table.rowCount(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < table.columnCount(); ++c)
                        cells << cellText(table.cellAt(r, c));
                    out += cells.join(QStringLiteral(" | ")) + QLatin1Char('\n');
                }
                out += QLatin1Char('\n');
                break;
            }
            case BxBlockType::PageBreak:
                out += QStringLiteral("\f\n");
                break;
            default:
                break;
            }
        }
    }
    return out;
}

bool BxTextWriter::write(const BxDocument &doc, const QString &path)
{
    m_lastError.clear();
    return writeUtf8File(path, toText(doc), &m_lastError);
}

} // namespace brixo::Misc
