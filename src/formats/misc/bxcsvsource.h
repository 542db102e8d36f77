#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Misc {

// One field as a CSV text holds it: its value, where it stands (from the
// character after the delimiter before it to the delimiter or line end
// after it) and where its value stands in that (between the quotes of a
// quoted field, without the white space round an unquoted one).
struct BxCsvField
{
    QString value;
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    bool quoted = false;
};

// One record: its fields, and where the line end that closes it begins
// (the end of the text for a last line without one).
struct BxCsvRecord
{
    QList<BxCsvField> fields;
    qsizetype lineEnd = 0;
};

// The records of `text` (any line ends) split at `delimiter`: blank lines
// and lines of spaces give none.
QList<BxCsvRecord> scanCsvRecords(const QString &text, QChar delimiter);

// The delimiter a CSV text is read with: tab, semicolon or comma.
QChar detectCsvDelimiter(const QString &text);

// The bytes a CSV file was read from, kept with the document so that a save
// gives them back with only the fields that changed written anew.
class BxCsvSource
{
public:
    static void keep(brixo::Doc::BxDocument &doc, const QByteArray &bytes);

    // The file's bytes holding `records` (the document's records as the
    // writer makes them): the records and fields that stayed as they were
    // read, the others in the file's forms. Nothing when the document
    // keeps no bytes.
    static std::optional<QByteArray> bytes(const brixo::Doc::BxDocument &doc, const QList<QStringList> &records);
};

inline constexpr char kCsvSourcePart[] = "csv-source";

} // namespace brixo::Misc
