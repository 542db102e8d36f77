#pragma once

#include <QString>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Misc {

// Writes every table row as one comma-separated record and every non-empty
// paragraph outside tables as a one-field record, with CR LF line ends;
// a document read from a CSV file keeps that file's forms.
class BxCsvWriter
{
public:
    bool write(const brixo::Doc::BxDocument &doc, const QString &path);
    static QString toCsv(const brixo::Doc::BxDocument &doc);
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};

QString quoteCsvField(const QString &value);

} // namespace brixo::Misc
