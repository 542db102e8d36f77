#include "formats/misc/bxtextwriter.h"

#include "formats/misc/bxtextfile.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QStringList>

namespace brixo::Misc {

using namespace brixo::Doc;

namespace {

// The text of a cell on its line of the table: its paragraphs, and the cells
// of tables nested in it, each after a space so that no two words run into
// one. Nesting is bounded by the readers; the depth guard keeps a hand-made
// model from recursing without end.
QString cellText(const BxTableCell *cell, int depth = 0)
{
    QStringList parts;
    if (!cell || depth > 32)
        return {};
    for (const auto &block : cell->blocks) {
        if (!block)
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            parts << static_cast<const BxParagraph &>(*block).plainText();
        } else if (block->type() == BxBlockType::Table) {
            const auto &inner = static_cast<const BxTable &>(*block);
            for (int r = 0; r < inner.rowCount(); ++r)
                for (int c = 0; c < inner.columnCount(); ++c)
                    parts << cellText(inner.cellAt(r, c), depth + 1);
        }
    }
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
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
