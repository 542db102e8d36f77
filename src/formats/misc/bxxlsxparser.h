#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Misc {

// Imports the cell values of an XLSX workbook: one section per sheet with
// data, holding a bold paragraph with the sheet's name and one table.
class BxXlsxParser
{
public:
    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};

struct BxXlsxSheet
{
    QString name;
    QString relationshipId;
};

QStringList readSharedStrings(const QString &file);
QList<BxXlsxSheet> readWorkbookSheets(const QString &file);
QMap<QString, QString> readWorkbookRels(const QString &file);
// Rows beyond the table limits of the document model are left out, and
// `cut`, when given, set to true.
QList<QStringList> readSheetRows(const QString &file, const QStringList &sharedStrings,
                                 bool *cut = nullptr);

} // namespace brixo::Misc
