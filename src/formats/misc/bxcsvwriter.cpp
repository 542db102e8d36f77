#include "formats/misc/bxcsvwriter.h"

#include "formats/misc/bxtextfile.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QStringList>

namespace brixo::Misc {

using namespace brixo::Doc;

QString quoteCsvField(const QString &value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"'))
        && !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString BxCsvWriter::toCsv(const BxDocument &doc)
{
    QString out;
    for (const BxSection &section : doc.sections()) {
        for (const auto &block : section.blocks) {
            if (!block)
                continue;
            if (block->type() == BxBlockType::Table) {
                const auto &table = static_cast<const BxTable &>(*block);
                for (int r = 0; r < table.rowCount(); ++r) {
                    QStringList fields;
                    for (int c = 0; c < table.columnCount(); ++c) {
                        QString field;
                        if (const BxTableCell *cell = table.cellAt(r, c))
                            for (const auto &inner : cell->blocks)
                                if (inner && inner->type() == BxBlockType::Paragraph)
                                    field += static_cast<const BxParagraph &>(*inner).plainText();
                        fields << quoteCsvField(field);
                    }
                    out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
                }
            } else if (block->type() == BxBlockType::Paragraph) {
                const QString text = static_cast<const BxParagraph &>(*block).plainText();
                if (!text.isEmpty())
                    out += quoteCsvField(text) + QStringLiteral("\r\n");
            }
        }
    }
    return out;
}

bool BxCsvWriter::write(const BxDocument &doc, const QString &path)
{
    m_lastError.clear();
    return writeUtf8File(path, toCsv(doc), &m_lastError);
}

} // namespace brixo::Misc
