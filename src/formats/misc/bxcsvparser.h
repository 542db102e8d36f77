#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brixo::Doc {
class BxBlock;
class BxDocument;
}

namespace brixo::Misc {

// Reads CSV or TSV text into a document holding one table; the first record
// is set in bold. The delimiter (tab, semicolon or comma) is detected.
class BxCsvParser
{
public:
    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    std::optional<brixo::Doc::BxDocument> parse(const QString &text, QChar delimiter = QChar());
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};

QList<QStringList> splitCsvRecords(const QString &text, QChar delimiter);
std::unique_ptr<brixo::Doc::BxBlock> buildCsvTable(const QList<QStringList> &records);

} // namespace brixo::Misc
