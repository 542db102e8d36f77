// Tables of the source's text written with the file's own markup while
// their grid is as read: the table keeps its name and style, its columns
// as the file gave them (repeated ones included), its rows and cells their
// styles and value types. Only the cells' content is the model's.

#include "formats/odt/bxodtsourcetables.h"

#include "formats/odt/bxodtkeptmarkup.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtstories.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

QString borderKey(const BxBorderLine &border)
{
    return QStringLiteral("%1/%2/%3").arg(int(border.style)).arg(generalNumber(border.width),
                                                                  colorText(border.color));
}

int repeatCount(const QXmlStreamAttributes &attributes, QStringView name, int cap)
{
    bool ok = false;
    const qlonglong value = attributeValue(attributes, kNsTable, name).toLongLong(&ok);
    return ok && value > 1 ? int(std::min<qlonglong>(value, cap)) : 1;
}

// The text of a cell's paragraphs as the model holds it: spaces, tabs and
// line breaks of their elements, paragraphs joined by line feeds.
QString cellText(QXmlStreamReader &reader)
{
    QString text;
    bool paragraph = false;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
            text += reader.text();
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (reader.namespaceUri() != kNsText)
                continue;
            if (reader.name() == u"p" || reader.name() == u"h") {
                if (paragraph)
                    text += u'\n';
                paragraph = true;
            } else if (reader.name() == u"s") {
                bool ok = false;
                const int count = attributeValue(reader.attributes(), kNsText, u"c").toInt(&ok);
                text += QString(ok ? std::clamp(count, 1, 4096) : 1, u' ');
            } else if (reader.name() == u"tab") {
                text += u'\t';
            } else if (reader.name() == u"line-break") {
                text += u'\n';
            }
        }
    }
    return text;
}

QString modelCellText(const BxTableCell &cell)
{
    QStringList paragraphs;
    for (const auto &block : cell.blocks) {
        if (block && block->type() == BxBlockType::Paragraph)
            paragraphs << static_cast<const BxParagraph *>(block.get())->plainText();
    }
    return paragraphs.join(u'\n');
}

// A cell holding nothing but one empty paragraph, or nothing at all.
bool isBlankCell(const BxTableCell &cell)
{
    if (cell.blocks.size() > 1)
        return false;
    if (cell.blocks.empty() || !cell.blocks.front())
        return true;
    const BxBlock &block = *cell.blocks.front();
    if (block.type() != BxBlockType::Paragraph)
        return false;
    const auto &runs = static_cast<const BxParagraph &>(block).runs;
    return std::all_of(runs.cbegin(), runs.cend(),
                       [](const BxRun &run) { return run.text.isEmpty() && run.extras->fieldRaw.isEmpty(); });
}

// What the model holds of a cell, as one value: copies of a cell the user
// left alone give the same.
QByteArray cellDigest(const BxTableCell *cell)
{
    if (!cell)
        return QByteArray();
    return QCryptographicHash::hash(QJsonDocument(cell->toJson()).toJson(QJsonDocument::Compact),
                                    QCryptographicHash::Sha1);
}

QByteArray rowDigest(const BxTable &table, int row)
{
    QByteArray digest;
    for (int c = 0; c < table.columnCount(); ++c)
        digest += cellDigest(table.cellAt(row, c));
    return digest;
}

// How many places from `first` on, at most `count`, hold what the place
// `first` holds, as `digestAt` tells.
template<typename DigestAt>
int sameRun(int first, int count, DigestAt digestAt)
{
    if (count <= 1)
        return count;
    const QByteArray digest = digestAt(first);
    int same = 1;
    while (same < count && digestAt(first + same) == digest)
        ++same;
    return same;
}

// The elements that group a table's rows.
bool isRowGroup(QStringView name)
{
    return name == u"table-header-rows" || name == u"table-rows" || name == u"table-row-group";
}

// Row groups nest no deeper than this in a table the writer keeps.
constexpr int MaxRowGroupDepth = 16;

struct SourceTableReader
{
    QXmlStreamReader &reader;
    QHash<qint64, BxOdtSourceTable> &tables;
    int depth = 0;

    // Reads the table the reader stands on, through its end tag.
    void readTable()
    {
        const qint64 offset = reader.characterOffset();
        BxOdtSourceTable table;
        table.attributes = reader.attributes();
        ++depth;
        // The groups opened since the last row, which open before the next.
        QList<BxOdtSourceTable::Group> pending;
        // A soft page break stands right before the row it breaks before.
        bool pageBreak = false;
        int level = 1;
        while (level > 0 && !reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (--level == 0)
                    break;
                // A group ends: after the last row it held.
                if (!pending.isEmpty()) {
                    table.unplaced = true; // a group without rows
                    pending.removeLast();
                } else if (!table.rows.isEmpty()) {
                    ++table.rows.last().closes;
                }
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const bool inTable = reader.namespaceUri() == kNsTable;
            if (inTable && reader.name() == u"table-row") {
                readRow(table);
                table.rows.last().opens = pending;
                table.rows.last().softPageBreakBefore = pageBreak;
                pending.clear();
                pageBreak = false;
            } else if (inTable && isRowGroup(reader.name()) && level < MaxRowGroupDepth) {
                pending.append({reader.name().toString(), reader.attributes()});
                ++level;
            } else if (table.rows.isEmpty() && level == 1 && pending.isEmpty()
                       && !(reader.namespaceUri() == kNsText && reader.name() == u"soft-page-break")) {
                table.leading.append(captureKeptElement(reader));
            } else if (reader.namespaceUri() == kNsText && reader.name() == u"soft-page-break") {
                pageBreak = true;
                reader.skipCurrentElement();
            } else {
                // Columns after the rows: placed by the model.
                table.unplaced = true;
                reader.skipCurrentElement();
            }
        }
        if (!pending.isEmpty())
            table.unplaced = true;
        --depth;
        tables.insert(offset, table);
    }

    void readRow(BxOdtSourceTable &table)
    {
        BxOdtSourceTable::Row row;
        row.attributes = reader.attributes();
        row.repeat = repeatCount(row.attributes, u"number-rows-repeated", MaxRowsRepeated);
        int level = 1;
        while (level > 0 && !reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --level;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const bool cell = reader.namespaceUri() == kNsTable
                              && (reader.name() == u"table-cell" || reader.name() == u"covered-table-cell");
            if (!cell) {
                table.unplaced = true;
                reader.skipCurrentElement();
                continue;
            }
            BxOdtSourceTable::Cell entry;
            entry.covered = reader.name() == u"covered-table-cell";
            entry.attributes = reader.attributes();
            entry.repeat = repeatCount(entry.attributes, u"number-columns-repeated", MaxColumnsRepeated);
            entry.text = readCellContent();
            row.cells.append(entry);
        }
        table.rows.append(row);
    }

    // The cell's text; the tables nested in it are read as tables of their own.
    QString readCellContent()
    {
        QString text;
        bool paragraph = false;
        int level = 1;
        while (level > 0 && !reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --level;
            } else if (token == QXmlStreamReader::StartElement) {
                if (reader.namespaceUri() == kNsTable && reader.name() == u"table") {
                    if (depth < MaxTableDepth)
                        readTable();
                    else
                        reader.skipCurrentElement();
                    continue;
                }
                if (reader.namespaceUri() == kNsText && (reader.name() == u"p" || reader.name() == u"h")) {
                    if (paragraph)
                        text += u'\n';
                    paragraph = true;
                    text += cellText(reader);
                    continue;
                }
                ++level;
            }
        }
        return text;
    }
};

// Value attributes of a cell (office:value-type, office:value...): they say
// what the cell's text is, so a value other than text stays only while the
// text does.
bool isValueAttribute(const QXmlStreamAttribute &attribute)
{
    if (attribute.namespaceUri() != kNsOffice)
        return false;
    if (attribute.name() == u"value-type")
        return attribute.value() != u"string";
    return attribute.name().endsWith(u"value") || attribute.name() == u"currency";
}

// The attributes as read; the repeat count of a row or a cell (named
// `repeatName`) is `repeat`, left out when 1.
void writeAttributesAsRead(QXmlStreamWriter &writer, const QXmlStreamAttributes &attributes,
                           QStringView repeatName, int repeat = 1, bool withValues = true)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.namespaceUri() == kNsTable && attribute.name() == repeatName) {
            if (repeat > 1)
                writer.writeAttribute(attribute.namespaceUri().toString(), attribute.name().toString(),
                                      QString::number(repeat));
            continue;
        }
        if (!withValues && isValueAttribute(attribute))
            continue;
        writer.writeAttribute(attribute);
    }
}

// Writes a kept element with its subtree as it was read.
void writeKeptSubtree(QXmlStreamWriter &writer, const QByteArray &markup)
{
    QXmlStreamReader reader(keptMarkupDocument(markup));
    if (!reader.readNextStartElement())
        return; // the wrapper
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            writer.writeAttributes(reader.attributes());
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth-- == 0)
                return;
            writer.writeEndElement();
        } else if (token == QXmlStreamReader::Characters) {
            writer.writeCharacters(reader.text().toString());
        }
    }
}

} // namespace

namespace {

// The texts of the last few values met, so that the cells of a table, which
// mostly share their lines and margins, have each text made once. Values
// are told apart as their texts are, a zero's sign included.
class RecentTexts
{
public:
    const QString &number(double value)
    {
        for (const auto &[known, text] : m_numbers) {
            if (!text.isNull() && sameNumber(known, value))
                return text;
        }
        auto &slot = m_numbers[m_nextNumber++ % m_numbers.size()];
        slot = {value, generalNumber(value)};
        return slot.second;
    }
    const QString &border(const BxBorderLine &line)
    {
        for (const auto &[known, text] : m_borders) {
            if (!text.isNull() && known.style == line.style && sameNumber(known.width, line.width)
                && known.color == line.color)
                return text;
        }
        auto &slot = m_borders[m_nextBorder++ % m_borders.size()];
        slot = {line, borderKey(line)};
        return slot.second;
    }

private:
    static bool sameNumber(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

    std::array<std::pair<double, QString>, 8> m_numbers;
    std::array<std::pair<BxBorderLine, QString>, 4> m_borders;
    size_t m_nextNumber = 0;
    size_t m_nextBorder = 0;
};

} // namespace

QString odtTableGridKey(const BxTable &table)
{
    const BxTableProperties &p = table.properties;
    RecentTexts recent;
    QStringList items;
    items << QString::number(table.rowCount()) << QString::number(table.columnCount());
    QStringList widths;
    for (double width : table.columnWidths)
        widths << generalNumber(width);
    QStringList heights;
    for (double height : table.rowHeights)
        heights << generalNumber(height);
    items << widths.join(u',') << heights.join(u',');
    items << QString::number(p.alignment) << generalNumber(p.cellSpacing)
          << QString::number(int(p.repeatHeaderRows)) << generalNumber(p.preferredWidth)
          << QString::number(int(p.preferredWidthPercent));
    for (const BxBorderLine *border : {&p.borderTop, &p.borderBottom, &p.borderLeft, &p.borderRight,
                                       &p.borderInsideH, &p.borderInsideV})
        items << borderKey(*border);
    const std::vector<char> covered = coveredPositions(table);
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            if (!cell || covered[size_t(r) * table.columnCount() + c]) {
                items << QStringLiteral("-");
                continue;
            }
            items << QString::number(std::max(1, cell->rowSpan)) + u'x' + QString::number(std::max(1, cell->colSpan))
                  << recent.border(cell->borderTop) << recent.border(cell->borderBottom)
                  << recent.border(cell->borderLeft) << recent.border(cell->borderRight)
                  << recent.number(cell->paddingTop) << recent.number(cell->paddingBottom)
                  << recent.number(cell->paddingLeft) << recent.number(cell->paddingRight) << colorText(cell->bgColor)
                  << QString::number(cell->verticalAlign) << QString::number(int(cell->isHeader));
        }
    }
    const QByteArray digest = QCryptographicHash::hash(items.join(u'|').toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toHex().left(20));
}

QString odtTableSourceKey(qint64 offset, const BxTable &table)
{
    return QString::number(offset) + u':' + odtTableGridKey(table);
}

QString odtStoryTableSourceKey(qint64 place, const BxTable &table)
{
    return u's' + QString::number(place) + u':' + odtTableGridKey(table);
}

QHash<qint64, BxOdtSourceTable> readOdtStoryTables(const QByteArray &styles, QStringView master,
                                                   QStringView element)
{
    // Two passes: the places of every table of the story, then the tables
    // as the file wrote them (by where they start).
    QList<qint64> places;
    QHash<qint64, BxOdtSourceTable> byOffset;
    for (const bool read : {false, true}) {
        QXmlStreamReader reader(styles);
        SourceTableReader tableReader{reader, byOffset};
        // Inside the master page: 1; inside its story: 2; deeper: more.
        int depth = 0;
        while (!reader.atEnd() && !reader.hasError()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (depth == 2)
                    break; // the end of the story: only the first is read
                depth = depth == 1 ? 0 : std::max(depth - 1, 0);
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (stepTowardsOdtStory(reader, master, element, depth))
                continue;
            if (reader.namespaceUri() == kNsTable && reader.name() == u"table") {
                if (read) {
                    tableReader.readTable();
                    continue;
                }
                places.append(reader.characterOffset());
            }
            ++depth;
        }
        if (reader.hasError())
            return {};
    }
    QHash<qint64, BxOdtSourceTable> tables;
    for (qsizetype place = 0; place < places.size(); ++place) {
        const auto found = byOffset.constFind(places.at(place));
        if (found != byOffset.constEnd())
            tables.insert(place, *found);
    }
    return tables;
}

QHash<qint64, BxOdtSourceTable> readOdtSourceTables(const QByteArray &content)
{
    QHash<qint64, BxOdtSourceTable> tables;
    QXmlStreamReader reader(content);
    SourceTableReader tableReader{reader, tables};
    bool inBody = false;
    // Whether the element before the one met is a soft page break.
    bool pageBreak = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // A break that ends a paragraph is the paragraph's own.
            pageBreak = pageBreak && reader.name() == u"soft-page-break";
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            pageBreak = pageBreak && (token != QXmlStreamReader::Characters || reader.isWhitespace());
            continue;
        }
        const bool breakBefore = std::exchange(pageBreak, false);
        if (reader.namespaceUri() == kNsOffice && reader.name() == u"body") {
            inBody = true;
        } else if (inBody && reader.namespaceUri() == kNsTable && reader.name() == u"table") {
            const qint64 offset = reader.characterOffset();
            tableReader.readTable();
            tables[offset].softPageBreakBefore = breakBefore;
        } else if (reader.namespaceUri() == kNsText && reader.name() == u"soft-page-break") {
            pageBreak = true;
        }
    }
    if (reader.hasError())
        tables.clear();
    return tables;
}

void BxOdtWriterPrivate::collectSourceTables(const BxDocument &document)
{
    sourceTables.clear();
    sourceTableNames.clear();
    tablesAsRead.clear();
    claimedSourceTables.clear();
    storyTablesRead.clear();
    storySourceTables = nullptr;
    const QByteArray content = document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt);
    if (content.isEmpty())
        return;
    sourceTables = readOdtSourceTables(content);
    for (const BxOdtSourceTable &table : std::as_const(sourceTables))
        sourceTableNames.insert(attributeValue(table.attributes, kNsTable, u"name"));
}

const BxOdtSourceTable *BxOdtWriterPrivate::sourceTableOf(const BxTable &table) const
{
    const QString &key = table.properties.sourceKey;
    const qsizetype colon = key.indexOf(u':');
    // A header's or footer's table is one of its story's.
    const bool ofStory = key.startsWith(u's');
    const QHash<qint64, BxOdtSourceTable> *tables = ofStory ? storySourceTables : &sourceTables;
    if (colon <= 0 || !tables || tables->isEmpty())
        return nullptr;
    bool ok = false;
    const qint64 at = QStringView(key).sliced(ofStory ? 1 : 0, colon - (ofStory ? 1 : 0)).toLongLong(&ok);
    const auto found = ok ? tables->constFind(at) : tables->constEnd();
    if (found == tables->constEnd() || found->unplaced || key.mid(colon + 1) != odtTableGridKey(table))
        return nullptr;
    // The file's rows and cells give the model's grid place for place.
    const std::vector<char> covered = coveredPositions(table);
    qint64 r = 0;
    for (const BxOdtSourceTable::Row &row : found->rows) {
        qint64 c = 0;
        for (const BxOdtSourceTable::Cell &cell : row.cells) {
            for (int i = 0; i < cell.repeat; ++i, ++c) {
                if (c >= table.columnCount())
                    return nullptr;
                for (int k = 0; k < row.repeat && r + k < table.rowCount(); ++k)
                    if (bool(covered[size_t(r + k) * table.columnCount() + c]) != cell.covered)
                        return nullptr;
            }
        }
        // A short row the reader completed: the cells it added stand in
        // no span.
        for (; c < table.columnCount(); ++c) {
            for (int k = 0; k < row.repeat && r + k < table.rowCount(); ++k)
                if (covered[size_t(r + k) * table.columnCount() + c])
                    return nullptr;
        }
        r += row.repeat;
    }
    return r == table.rowCount() ? &*found : nullptr;
}

void BxOdtWriterPrivate::takeStoryTables(const BxDocument &document, const QString &master, const QString &element)
{
    const QString key = master + u'\n' + element;
    auto found = storyTablesRead.find(key);
    if (found == storyTablesRead.end()) {
        const QByteArray styles = document.originalPart(QStringLiteral("styles.xml"), BxFileFormat::Odt);
        found = storyTablesRead.emplace(key, styles.isEmpty() ? QHash<qint64, BxOdtSourceTable>()
                                                              : readOdtStoryTables(styles, master, element))
                    .first;
    }
    storySourceTables = &found->second;
}

void BxOdtWriterPrivate::claimSourceTable(const BxTable &table)
{
    const BxOdtSourceTable *source = sourceTableOf(table);
    if (source && !claimedSourceTables.contains(source)) {
        claimedSourceTables.insert(source);
        tablesAsRead.insert(&table, source);
    }
}

void BxOdtWriterPrivate::writeSourceTable(QXmlStreamWriter &writer, const BxTable &table,
                                          const BxOdtSourceTable &source)
{
    if (source.softPageBreakBefore)
        writer.writeEmptyElement(kNsText, QStringLiteral("soft-page-break"));
    writer.writeStartElement(kNsTable, QStringLiteral("table"));
    writeAttributesAsRead(writer, source.attributes, {});
    for (const QByteArray &markup : source.leading)
        writeKeptSubtree(writer, markup);
    int r = 0;
    for (const BxOdtSourceTable::Row &row : source.rows) {
        // A repeated row stays one element while its places hold what the
        // file repeated; a place the user changed is a row of its own.
        for (int k = 0; k < row.repeat;) {
            const int places = sameRun(r, std::min(row.repeat - k, table.rowCount() - r),
                                       [&table](int place) { return rowDigest(table, place); });
            if (k == 0) {
                for (const BxOdtSourceTable::Group &group : row.opens) {
                    writer.writeStartElement(kNsTable, group.name);
                    writer.writeAttributes(group.attributes);
                }
                if (row.softPageBreakBefore)
                    writer.writeEmptyElement(kNsText, QStringLiteral("soft-page-break"));
            }
            writeSourceRow(writer, table, row, r, std::max(1, places));
            k += std::max(1, places);
            r += std::max(1, places);
        }
        for (int i = 0; i < row.closes; ++i)
            writer.writeEndElement();
    }
    writer.writeEndElement();
}

void BxOdtWriterPrivate::writeSourceRow(QXmlStreamWriter &writer, const BxTable &table,
                                        const BxOdtSourceTable::Row &row, int r, int repeat)
{
    writer.writeStartElement(kNsTable, QStringLiteral("table-row"));
    writeAttributesAsRead(writer, row.attributes, u"number-rows-repeated", repeat);
    int c = 0;
    for (const BxOdtSourceTable::Cell &entry : row.cells) {
        if (entry.covered) {
            writer.writeStartElement(kNsTable, QStringLiteral("covered-table-cell"));
            writeAttributesAsRead(writer, entry.attributes, u"number-columns-repeated", entry.repeat);
            writer.writeEndElement();
            c += entry.repeat;
            continue;
        }
        // A repeated cell, as a repeated row, is split only around a place
        // the user changed.
        for (int i = 0; i < entry.repeat;) {
            const int places = c < table.columnCount()
                ? sameRun(c, std::min(entry.repeat - i, table.columnCount() - c),
                          [&table, r](int place) { return cellDigest(table.cellAt(r, place)); })
                : 0;
            const int count = std::max(1, places);
            const BxTableCell *cell = table.cellAt(r, c);
            writer.writeStartElement(kNsTable, QStringLiteral("table-cell"));
            writeAttributesAsRead(writer, entry.attributes, u"number-columns-repeated", count,
                                  cell && modelCellText(*cell) == entry.text);
            if (cell)
                writeCellContent(writer, *cell);
            else
                writer.writeEmptyElement(kNsText, QStringLiteral("p"));
            writer.writeEndElement();
            i += count;
            c += count;
        }
    }
    // The cells the reader added to a short row stay out while the user
    // leaves them empty.
    int filled = c;
    for (int e = c; e < table.columnCount(); ++e) {
        const BxTableCell *cell = table.cellAt(r, e);
        if (cell && !isBlankCell(*cell))
            filled = e + 1;
    }
    for (; c < filled; ++c) {
        writer.writeStartElement(kNsTable, QStringLiteral("table-cell"));
        writeCellContent(writer, *table.cellAt(r, c));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace brixo::Odt
