#include "formats/misc/bxcsvparser.h"

#include "formats/misc/bxtextfile.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

namespace brixo::Misc {

using namespace brixo::Doc;

namespace {

QChar detectDelimiter(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype commas = 0, tabs = 0, semicolons = 0;
    for (qsizetype i = 0; i < lines.size() && i < 10; ++i) {
        commas += lines.at(i).count(QLatin1Char(','));
        tabs += lines.at(i).count(QLatin1Char('\t'));
        semicolons += lines.at(i).count(QLatin1Char(';'));
    }
    if (tabs >= commas && tabs >= semicolons && tabs >= 1)
        return QLatin1Char('\t');
    if (semicolons > commas && semicolons >= 1)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

} // namespace

QList<QStringList> splitCsvRecords(const QString &text, QChar d)
{
    QList<QStringList> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Past the document's cell budget the text cannot open anyway: splitting
    // stops there instead of holding every field of a huge file.
    qint64 fields = 0;
    const auto isLineEnd = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    while (i < n) {
        QStringList record;
        while (true) {
            while (i < n && text.at(i) == QLatin1Char(' '))
                ++i;
            QString field;
            if (i < n && text.at(i) == QLatin1Char('"')) {
                ++i;
                while (i < n) {
                    if (text.at(i) == QLatin1Char('"')) {
                        if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                            field.append(QLatin1Char('"'));
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field.append(text.at(i));
                    ++i;
                }
                while (i < n && text.at(i) != d && !isLineEnd(text.at(i)))
                    ++i;
            } else {
                const qsizetype start = i;
                while (i < n && text.at(i) != d && !isLineEnd(text.at(i)))
                    ++i;
                field = text.mid(start, i - start).trimmed();
            }
            record.append(field);
            if (++fields > BxDocumentBudget::MaxCells) {
                records.append(record);
                return records;
            }
            if (i < n && text.at(i) == d) {
                ++i;
                if (i >= n)
                    break;
                continue;
            }
            while (i < n && isLineEnd(text.at(i)))
                ++i;
            break;
        }
        if (!record.isEmpty() && !(record.size() == 1 && record.first().isEmpty()))
            records.append(record);
    }
    return records;
}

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
    const QString text = readCsvFile(path, &m_lastError);
    if (text.isEmpty() && !m_lastError.isEmpty())
        return std::nullopt;
    auto document = parse(text);
    if (document) {
        document->setFilePath(path);
        document->setSourceFormat(BxFileFormat::Csv);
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
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (delimiter.isNull())
        delimiter = detectDelimiter(text);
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
    document.setSourceFormat(BxFileFormat::Unknown);
    document.addSection()->addBlock(std::move(table));
    return document;
}

} // namespace brixo::Misc
