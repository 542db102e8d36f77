#include "formats/docx/bxdocxsourcetables.h"

#include "formats/docx/bxdocxkeptproperties.h"
#include "formats/docx/bxdocxnamespaces.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "package/bxxmlcapture.h"
#include "package/bxxmlwalk.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace brixo::Docx {

using namespace brixo::Doc;

namespace {

const QLatin1String kTableTag("docx:");
const QLatin1String kStoryTableTag("docx-story:");

// How deep tables, and the wrappers around rows and cells, are followed
// (all counted together): a hostile file may nest any number.
constexpr int kMostDepth = 64;

// The cells of a row, each once: the places a cell spans after its first
// are no cells of the file, and what the model holds there is no part of
// the row (the editor marks them covered, the reader leaves them blank).
template <typename Visit>
void forEachCellOfRow(const BxTable &table, int r, Visit visit)
{
    for (int c = 0; c < table.columnCount();) {
        const BxTableCell *cell = table.cellAt(r, c);
        visit(*cell);
        c += std::max(cell->colSpan, 1);
    }
}

// The table's grid and properties without what its cells hold: the
// properties, the columns and rows with their sizes, and each cell's place
// in the grid.
QByteArray gridDigest(const BxTable &table)
{
    QJsonObject properties = table.properties.toJson();
    properties.remove(QStringLiteral("sourceKey"));
    QJsonArray widths;
    for (double width : table.columnWidths)
        widths.append(width);
    QJsonArray heights;
    for (double height : table.rowHeights)
        heights.append(height);
    QJsonArray cells;
    for (int r = 0; r < table.rowCount(); ++r) {
        forEachCellOfRow(table, r, [&](const BxTableCell &cell) {
            cells.append(QJsonArray{cell.colSpan, cell.rowSpan, cell.isHeader, cell.cantSplit,
                                    cell.extras->gridPlaceholder});
        });
    }
    const QJsonObject all{{QStringLiteral("properties"), properties},
                          {QStringLiteral("rows"), table.rowCount()},
                          {QStringLiteral("columns"), table.columnCount()},
                          {QStringLiteral("widths"), widths},
                          {QStringLiteral("heights"), heights},
                          {QStringLiteral("phantoms"), table.phantomColumns},
                          {QStringLiteral("cells"), cells}};
    return QCryptographicHash::hash(QJsonDocument(all).toJson(QJsonDocument::Compact), QCryptographicHash::Sha1)
        .toHex();
}

QByteArray shortDigest(const QJsonValue &value)
{
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QCryptographicHash::hash(document.toJson(QJsonDocument::Compact), QCryptographicHash::Sha1).toHex().left(16);
}

QByteArray propertiesDigest(const BxTable &table)
{
    QJsonObject properties = table.properties.toJson();
    properties.remove(QStringLiteral("sourceKey"));
    return shortDigest(properties);
}

QByteArray columnsDigest(const BxTable &table)
{
    QJsonArray widths;
    for (double width : table.columnWidths)
        widths.append(width);
    return shortDigest(QJsonArray{table.columnCount(), widths, table.phantomColumns});
}

// A row by its cells' places in the grid, their properties as read and
// the words they hold, so that a row stands as read only while no word in
// it changed either.
QByteArray rowDigest(const BxTable &table, int r)
{
    QJsonArray cells;
    forEachCellOfRow(table, r, [&](const BxTableCell &cell) {
        QJsonArray words;
        for (const auto &block : cell.blocks) {
            if (block && block->type() == BxBlockType::Paragraph)
                words.append(static_cast<const BxParagraph &>(*block).plainText());
            else
                words.append(block ? int(block->type()) : -1);
        }
        cells.append(QJsonArray{cell.colSpan, cell.rowSpan, cell.isHeader, cell.cantSplit,
                                cell.extras->gridPlaceholder, cell.extras->propertiesKey, words});
    });
    cells.append(r < table.rowHeights.size() ? table.rowHeights.at(r) : 0.0);
    return shortDigest(cells);
}

// A row by what stays of it while its cells change in number or span (a
// column put in or taken out, cells merged or split): the words of those of
// its cells that hold any, in order, its height and whether it repeats as
// a header and may break across pages, which its own properties state.
QByteArray rowWordsDigest(const BxTable &table, int r)
{
    QJsonArray words;
    bool header = true;
    bool cantSplit = false;
    forEachCellOfRow(table, r, [&](const BxTableCell &cell) {
        header = header && cell.isHeader;
        cantSplit = cantSplit || cell.cantSplit;
        QJsonArray held;
        bool any = false;
        for (const auto &block : cell.blocks) {
            const bool paragraph = block && block->type() == BxBlockType::Paragraph;
            const QString text = paragraph ? static_cast<const BxParagraph &>(*block).plainText() : QString();
            any = any || !paragraph || !text.isEmpty();
            if (paragraph)
                held.append(text);
            else
                held.append(block ? int(block->type()) : -1);
        }
        if (any)
            words.append(held);
    });
    words.append(r < table.rowHeights.size() ? table.rowHeights.at(r) : 0.0);
    words.append(header);
    words.append(cantSplit);
    return shortDigest(words);
}

// The parts of a table's key after its offset: the key of its grid and
// properties, of its properties, of its columns, of each of its rows and
// of each row's words.
QByteArray tableKey(const BxTable &table)
{
    QByteArrayList rows;
    QByteArrayList words;
    for (int r = 0; r < table.rowCount(); ++r) {
        rows.append(rowDigest(table, r));
        words.append(rowWordsDigest(table, r));
    }
    return gridDigest(table) + ';' + propertiesDigest(table) + ';' + columnsDigest(table) + ';' + rows.join(',')
           + ';' + words.join(',');
}

// Pairs the rows of `table` in [from, to) with the rows read in [readFrom,
// readTo) from both ends while their digests are the same, in `rows`; the
// first row and the first row read left unpaired from either end come back
// in the bounds.
void pairRows(const BxTable &table, const QList<QByteArray> &read, QByteArray (*digest)(const BxTable &, int),
              int &from, int &to, int &readFrom, int &readTo, QList<int> &rows)
{
    while (from < to && readFrom < readTo && read.at(readFrom) == digest(table, from))
        rows[from++] = readFrom++;
    while (to > from && readTo > readFrom && read.at(readTo - 1) == digest(table, to - 1))
        rows[--to] = --readTo;
}

void keyTables(std::vector<std::unique_ptr<BxBlock>> &blocks, int depth)
{
    if (depth >= kMostDepth)
        return;
    for (auto &block : blocks) {
        if (!block || block->type() != BxBlockType::Table)
            continue;
        auto &table = static_cast<BxTable &>(*block);
        QString &key = table.properties.sourceKey;
        if (key.startsWith(kTableTag) && key.endsWith(QLatin1Char(':')))
            key += QString::fromLatin1(tableKey(table));
        for (auto &row : table.cells) {
            for (BxTableCell &cell : row)
                keyTables(cell.blocks, depth + 1);
        }
    }
}

// One pass over a main part, taking every table's own markup.
class TableScan
{
public:
    TableScan(QXmlStreamReader &reader, QHash<qint64, BxDocxSourceTable> &tables)
        : m_reader(reader), m_tables(tables)
    {
    }

    void readPart()
    {
        while (!m_reader.atEnd() && !m_reader.hasError()) {
            if (m_reader.readNext() == QXmlStreamReader::StartElement && isW() && m_reader.name() == u"tbl")
                readTable();
        }
    }

private:
    bool isW() const { return m_reader.namespaceUri() == kNsW; }
    bool isWrapper() const
    {
        return isW()
               && (m_reader.name() == u"sdt" || m_reader.name() == u"sdtContent" || m_reader.name() == u"customXml");
    }

    // Standing on a w:tbl start tag.
    void readTable()
    {
        const qint64 offset = m_reader.characterOffset();
        BxDocxSourceTable table;
        ++m_depth;
        readRows(table, 0);
        --m_depth;
        m_tables.insert(offset, table);
    }

    // The children of the table, or of a wrapper around rows, to its end.
    void readRows(BxDocxSourceTable &table, int wrappers)
    {
        walkXmlChildren(m_reader, [&] {
            if (isW() && m_reader.name() == u"tblPr" && wrappers == 0) {
                table.properties = captureXmlSubtree(m_reader);
            } else if (isW() && m_reader.name() == u"tblGrid" && wrappers == 0) {
                table.grid = captureXmlSubtree(m_reader);
            } else if (isW() && m_reader.name() == u"tr") {
                BxDocxSourceRow row;
                row.attributes = keptElementAttributes(m_reader.attributes());
                readCells(row, 0);
                table.rows.append(row);
            } else if (isWrapper() && m_depth < kMostDepth) {
                ++m_depth;
                readRows(table, wrappers + 1);
                --m_depth;
            } else {
                m_reader.skipCurrentElement();
            }
            return BxXmlStep::Consumed;
        });
    }

    // The children of a row, or of a wrapper around cells, to its end.
    void readCells(BxDocxSourceRow &row, int wrappers)
    {
        static const QRegularExpression gridBefore(
            QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?gridBefore\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?val=\"(\\d+)\""));
        static const QRegularExpression gridAfter(
            QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?gridAfter\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?val=\"(\\d+)\""));
        walkXmlChildren(m_reader, [&] {
            if (isW() && (m_reader.name() == u"tblPrEx" || m_reader.name() == u"trPr") && wrappers == 0) {
                const bool properties = m_reader.name() == u"trPr";
                row.leading.append(captureXmlSubtree(m_reader));
                if (properties) {
                    const QString markup = QString::fromUtf8(row.leading.constLast());
                    row.properties = int(row.leading.size()) - 1;
                    row.gridBefore = qMin(gridBefore.match(markup).captured(1).toInt(), 1 << 20);
                    row.gridAfter = qMin(gridAfter.match(markup).captured(1).toInt(), 1 << 20);
                }
            } else if (isW() && m_reader.name() == u"tc") {
                ++row.cells;
                readCell();
            } else if (isWrapper() && m_depth < kMostDepth) {
                ++m_depth;
                readCells(row, wrappers + 1);
                --m_depth;
            } else {
                m_reader.skipCurrentElement();
            }
            return BxXmlStep::Consumed;
        });
    }

    // A cell to its end, taking the tables nested in it.
    void readCell()
    {
        walkXmlChildren(m_reader, [&] {
            if (!isW() || m_reader.name() != u"tbl" || m_depth >= kMostDepth)
                return BxXmlStep::Descend;
            readTable();
            return BxXmlStep::Consumed;
        });
    }

    QXmlStreamReader &m_reader;
    QHash<qint64, BxDocxSourceTable> &m_tables;
    int m_depth = 0; // tables and wrappers open
};

} // namespace

void markDocxSourceTable(BxTable &table, qint64 offset)
{
    table.properties.sourceKey = kTableTag + QString::number(offset) + QLatin1Char(':');
}

void markDocxStoryTable(BxTable &table)
{
    table.properties.sourceKey = kStoryTableTag;
}

void keyDocxSourceTables(BxDocument &doc)
{
    for (int s = 0; s < doc.sectionCount(); ++s) {
        BxSection &section = *doc.section(s);
        keyTables(section.blocks, 0);
        for (auto *story : {&section.header, &section.footer, &section.firstPageHeader, &section.firstPageFooter,
                            &section.evenPageHeader, &section.evenPageFooter}) {
            for (auto &block : *story) {
                if (!block || block->type() != BxBlockType::Table)
                    continue;
                QString &key = static_cast<BxTable &>(*block).properties.sourceKey;
                if (key == kStoryTableTag)
                    key += QString::fromLatin1(gridDigest(static_cast<const BxTable &>(*block)));
            }
        }
    }
}

bool docxStoryTableStandsAsRead(const BxTable &table)
{
    const QString &key = table.properties.sourceKey;
    return key.startsWith(kStoryTableTag) && key.mid(kStoryTableTag.size()) == QLatin1String(gridDigest(table));
}

BxDocxTableAsRead docxSourceTableAsRead(const BxTable &table)
{
    BxDocxTableAsRead asRead;
    const QString &key = table.properties.sourceKey;
    if (!key.startsWith(kTableTag))
        return asRead;
    const qsizetype colon = key.indexOf(QLatin1Char(':'), kTableTag.size());
    bool ok = false;
    const qint64 offset = key.mid(kTableTag.size(), colon - kTableTag.size()).toLongLong(&ok);
    const QList<QByteArray> parts = key.mid(colon + 1).toLatin1().split(';');
    if (colon < 0 || !ok || parts.size() != 5)
        return asRead;
    asRead.offset = offset;
    asRead.whole = parts.at(0) == gridDigest(table);
    asRead.properties = parts.at(1) == propertiesDigest(table);
    asRead.grid = parts.at(2) == columnsDigest(table);
    const int rows = table.rowCount();
    asRead.rows = QList<int>(rows, -1);
    asRead.cellsChanged = QList<bool>(rows, false);
    const QList<QByteArray> read = parts.at(3).isEmpty() ? QList<QByteArray>() : parts.at(3).split(',');
    if (asRead.whole && read.size() == rows) {
        // Only the cells' content may have changed: each row is the one
        // read in its place.
        for (int r = 0; r < rows; ++r)
            asRead.rows[r] = r;
        return asRead;
    }
    // Rows added or taken away: those before and after the change are the
    // rows read there.
    int from = 0;
    int to = rows;
    int readFrom = 0;
    int readTo = int(read.size());
    pairRows(table, read, rowDigest, from, to, readFrom, readTo, asRead.rows);
    // Between them, rows whose cells changed in number or span but not in
    // their words are the rows read there too, their cells changed.
    const QList<QByteArray> words = parts.at(4).isEmpty() ? QList<QByteArray>() : parts.at(4).split(',');
    if (words.size() == read.size()) {
        const QList<int> exact = asRead.rows;
        pairRows(table, words, rowWordsDigest, from, to, readFrom, readTo, asRead.rows);
        for (int r = 0; r < rows; ++r)
            asRead.cellsChanged[r] = exact.at(r) < 0 && asRead.rows.at(r) >= 0;
    }
    return asRead;
}

QHash<qint64, BxDocxSourceTable> readDocxSourceTables(const QByteArray &part)
{
    QHash<qint64, BxDocxSourceTable> tables;
    QXmlStreamReader reader(part);
    TableScan(reader, tables).readPart();
    if (reader.hasError())
        tables.clear();
    return tables;
}

} // namespace brixo::Docx
