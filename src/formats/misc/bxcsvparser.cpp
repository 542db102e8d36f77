/*
 * Turns delimited text into a document holding a single table. Opening a file reads its text,
 * passes it to parse and, on success, marks the document as CSV and keeps the raw bytes for
 * saving. Parsing unifies line ends, settles the delimiter, splits the records and checks their
 * size before it builds the table. A failure returns nullopt with its reason in m_lastError.
 */
#include "formats/misc/bxcsvparser.h"

#include "formats/misc/bxcsvsource.h"
#include "formats/misc/bxtextfile.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

namespace brixo::Misc {

using namespace brixo::Doc;

// Keeps the field values of the scan and drops their positions and quoting. Records may differ in
// length, and blank lines yield none.
QList<QStringList> splitCsvRecords(const QString &text, QChar d)
{
    QList<QStringList> records;
    for (const BxCsvRecord &scanned : scanCsvRecords(text, d)) {
        QStringList record;
        record.reserve(scanned.fields.size());
        for (const BxCsvField &field : scanned.fields)
            record.append(field.value);
        records.append(record);
    }
    return records;
}

// The longest record sets the width; cells past the end of a shorter one get no paragraph here.
// The casts to int rely on the limits that parse checks first.
std::unique_ptr<BxBlock> buildCsvTable(const QList<QStringList> &records)
{
    qsizetype columns = 0;
    for (const QStringList &record : records)
        columns = std::max(columns, record.size());
    if (records.isEmpty() || columns == 0)
        return nullptr;
    auto table = std::make_unique<BxTable>(int(records.size()), int(columns));
    for (int r = 0; r < records.size(); ++r) {
        const QStringList &record = records.at(r);
        for (int c = 0; c < record.size(); ++c) {
            auto paragraph = std::make_unique<BxParagraph>();
            BxRun run;
            run.text = record.at(c);
            run.charFormat->bold = r == 0;
            paragraph->runs.append(run);
            table->cellAt(r, c)->blocks.push_back(std::move(paragraph));
        }
    }
    return table;
}

std::optional<BxDocument> BxCsvParser::open(const QString &path)
{
    m_lastError.clear();
    QByteArray bytes;
    const QString text = readCsvFile(path, &m_lastError, &bytes);
    // Empty text without an error goes on to parse, which reports it as empty content.
    if (text.isEmpty() && !m_lastError.isEmpty())
        return std::nullopt;
    auto document = parse(text);
    if (document) {
        document->setFilePath(path);
        document->setSourceFormat(BxFileFormat::Csv);
        // A save gives back the file's own bytes but for what was edited.
        BxCsvSource::keep(*document, bytes);
    }
    return document;
}

std::optional<BxDocument> BxCsvParser::parse(const QString &input, QChar delimiter)
{
    m_lastError.clear();
    if (input.isEmpty()) {
        m_lastError = QStringLiteral("Empty content");
        return std::nullopt;
    }
    QString text = input;
    // Pairs go first: replacing lone carriage returns before them would make two line feeds of one
    // CRLF, adding an empty line inside a quoted field.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (delimiter.isNull())
        delimiter = detectCsvDelimiter(text);
    const QList<QStringList> records = splitCsvRecords(text, delimiter);
    if (records.isEmpty()) {
        m_lastError = QStringLiteral("No data found in CSV");
        return std::nullopt;
    }
    // The grid has the model's limits; a larger one is refused rather than
    // cut, so that no data goes missing unnoticed.
    qsizetype columns = 0;
    for (const QStringList &record : records)
        columns = std::max(columns, record.size());
    if (records.size() > BxTable::MaxRows || columns > BxTable::MaxColumns
        || qint64(records.size()) * columns > BxTable::MaxCells) {
        m_lastError = QStringLiteral("CSV data too large (%1 rows x %2 columns; at most %3 rows, %4 columns, %5 cells)")
                          .arg(records.size())
                          .arg(columns)
                          .arg(BxTable::MaxRows)
                          .arg(BxTable::MaxColumns)
                          .arg(BxTable::MaxCells);
        return std::nullopt;
    }
    BxDocumentBudget budget;
    // The charge covers the full grid, not just the fields present: records of 2, 5 and 1 fields
    // cost 3 x 5 = 15 cells, not 8.
    if (!BxDocumentBudget::takeCells(qint64(records.size()) * columns)) {
        m_lastError = BxDocumentBudget::errorText();
        return std::nullopt;
    }
    std::unique_ptr<BxBlock> table = buildCsvTable(records);
    if (!table) {
        m_lastError = QStringLiteral("Failed to create table from CSV data");
        return std::nullopt;
    }
    BxDocument document;
    // Text alone has no file behind it; open sets Csv afterwards.
    document.setSourceFormat(BxFileFormat::Unknown);
    document.addSection()->addBlock(std::move(table));
    return document;
}

} // namespace brixo::Misc
