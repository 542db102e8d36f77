/*
 * Turns a document into CSV text in two steps: its blocks are flattened into lists of plain field
 * values, and these are then either merged into the bytes the document was read from or quoted and
 * joined anew. Quoting belongs to the second route alone, since BxCsvSource takes the plain values
 * and answers with finished bytes. Both routes start from the same flattening, so they agree on
 * what counts as a record.
 */
#include "formats/misc/bxcsvwriter.h"

#include "formats/misc/bxcsvsource.h"
#include "formats/misc/bxtextfile.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QStringList>

namespace brixo::Misc {

using namespace brixo::Doc;

QString quoteCsvField(const QString &value)
{
    // A reader would split a bare field at a comma or line break and misread a quote, so such
    // values are quoted; others go out unchanged.
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"'))
        && !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    // Inner quotes are doubled before the outer pair is added, which would otherwise be doubled
    // too: a"b becomes "a""b".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

// The records of a document: one a table row, one a non-empty paragraph
// outside tables.
QList<QStringList> recordsOf(const BxDocument &doc)
{
    QList<QStringList> records;
    for (const BxSection &section : doc.sections()) {
        for (const auto &block : section.blocks) {
            if (!block)
                continue;
            if (block->type() == BxBlockType::Table) {
                const auto &table = static_cast<const BxTable &>(*block);
                for (int r = 0; r < table.rowCount(); ++r) {
                    QStringList fields;
                    for (int c = 0; c < table.columnCount(); ++c) {
                        // A cell's paragraphs are lines of its field: the
                        // break the user made stays between their words.
                        QStringList lines;
                        // A missing cell adds no lines and so gives an empty field, which keeps
                        // the later columns in place.
                        if (const BxTableCell *cell = table.cellAt(r, c))
                            for (const auto &inner : cell->blocks)
                                if (inner && inner->type() == BxBlockType::Paragraph)
                                    lines << static_cast<const BxParagraph &>(*inner).plainText();
                        fields << lines.join(QLatin1Char('\n'));
                    }
                    records << fields;
                }
            } else if (block->type() == BxBlockType::Paragraph) {
                const QString text = static_cast<const BxParagraph &>(*block).plainText();
                if (!text.isEmpty())
                    records << QStringList{text};
            }
        }
    }
    return records;
}

} // namespace

QString BxCsvWriter::toCsv(const BxDocument &doc)
{
    QString out;
    for (QStringList fields : recordsOf(doc)) {
        for (QString &field : fields)
            field = quoteCsvField(field);
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out;
}

bool BxCsvWriter::write(const BxDocument &doc, const QString &path)
{
    m_lastError.clear();
    // A document read from a CSV file is written in that file's forms.
    if (const std::optional<QByteArray> bytes = BxCsvSource::bytes(doc, recordsOf(doc)))
        return writeBytesFile(path, *bytes, &m_lastError);
    return writeUtf8File(path, toCsv(doc), &m_lastError);
}

} // namespace brixo::Misc
