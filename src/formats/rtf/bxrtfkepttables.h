#pragma once

// Table rows of an RTF file kept as the file wrote them. Pandoc writes each
// row of a table as a group of its own at the document's level ({\trowd …
// \row}); a row the user did not change is written back as that group, one
// the user changed from the model.
//
// The reader keeps the rows of each table whose rows are all such groups,
// with nothing but blanks between them and no cell merged down, each under
// a fingerprint of its table's properties and its own cells as read; a save
// writes a row back while its fingerprint is still the one kept.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace brixo::Doc {
class BxDocument;
class BxTable;
}

namespace brixo::Rtf {

class BxRtfKeptTables
{
public:
    // The tables kept in `document` by the RTF reader; none otherwise.
    explicit BxRtfKeptTables(const brixo::Doc::BxDocument &document);

    // The text to write for each row of `table`: as read while the row is,
    // empty for the others; an empty list when no row is kept. Each kept row
    // is given once.
    QStringList take(const brixo::Doc::BxTable &table);
    // The fingerprint of each row of `table`.
    static QList<QByteArray> rowFingerprints(const brixo::Doc::BxTable &table);

    bool isEmpty() const { return m_texts.isEmpty(); }

    // The name the tables are kept under in a document.
    static QString partName();
    static QByteArray toRecord(const QList<std::pair<QByteArray, QString>> &tables);
    // Whether `text` is rows each a group of its own, `rows` of them, with
    // blanks alone between them.
    static bool isRowGroups(const QString &text, int rows);

private:
    QHash<QByteArray, QList<QString>> m_texts;
};

} // namespace brixo::Rtf
