#include "bxdocxwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "package/bxxmlcapture.h"
#include "package/bxxmlwalk.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

// Content controls followed, and how deep the source's wrappers and tables
// are: a hostile file may hold any number.
constexpr qsizetype kMostControls = 4096;
constexpr int kMostControlDepth = 64;

QString paragraphIdOf(const BxParagraph &paragraph)
{
    for (const auto &[name, value] : splitKeptAttributes(paragraph.paraFormat->keptAttributes)) {
        if (name == u"w14:paraId")
            return value;
    }
    return {};
}

// The words of a block as the source's markup gives them: a paragraph's,
// or those of every paragraph of a table's cells in order.
void appendWords(const BxBlock &block, QString &words, int depth)
{
    if (block.type() == BxBlockType::Paragraph) {
        words += static_cast<const BxParagraph &>(block).plainText();
    } else if (block.type() == BxBlockType::Table && depth < kMaxTableDepth) {
        for (const auto &row : static_cast<const BxTable &>(block).cells) {
            for (const BxTableCell &cell : row) {
                if (cell.rowSpan == 0 || cell.colSpan == 0)
                    continue;
                for (const auto &inner : cell.blocks) {
                    if (inner)
                        appendWords(*inner, words, depth + 1);
                }
            }
        }
    }
}

// One pass over the source's main part, following the body's blocks into
// content controls, custom XML and tables' rows and cells (not into text
// boxes or runs).
class ControlScan
{
public:
    using SourceControl = BxDocxWriterPrivate::SourceControl;
    using SourceTable = BxDocxWriterPrivate::SourceTable;

    ControlScan(QXmlStreamReader &reader, QList<SourceControl> &controls, QList<SourceTable> &tables)
        : m_reader(reader), m_controls(controls), m_tables(tables)
    {
    }

    void readBody()
    {
        while (!m_reader.atEnd() && !m_reader.hasError()) {
            if (m_reader.readNext() == QXmlStreamReader::StartElement && m_reader.name() == u"body")
                break;
        }
        Sequence body;
        QString words;
        readBlocks(body, words, 0);
    }

private:
    // Where the controls being read stand: a sequence of blocks (the body,
    // a cell), of rows (a table) or of cells (a row).
    struct Sequence
    {
        int table = -1;
        int row = -1;
        int cell = -1;
        int count = 0;             // blocks, rows or cells begun
        QList<qsizetype> open;     // the controls open in it
    };

    bool isW() const { return m_reader.namespaceUri() == W; }

    void skip() { m_reader.skipCurrentElement(); }

    // A control begins in `sequence`: its properties are taken, its
    // content read by `content` (standing on w:sdtContent).
    template<typename Content>
    void readControl(Sequence &sequence, SourceControl::Kind kind, int depth, Content content)
    {
        if (m_controls.size() >= kMostControls || depth >= kMostControlDepth) {
            // Too many to follow: its content is still read for its place.
            walkXmlChildren(m_reader, [&] {
                if (isW() && m_reader.name() == u"sdtContent")
                    content();
                else
                    skip();
                return BxXmlStep::Consumed;
            });
            return;
        }
        SourceControl control;
        control.kind = kind;
        control.parent = sequence.open.isEmpty() ? -1 : sequence.open.constLast();
        control.table = sequence.table;
        control.row = sequence.row;
        control.cell = sequence.cell;
        control.blocksBefore = sequence.count;
        const qsizetype index = m_controls.size();
        m_controls.append(control);
        sequence.open.append(index);
        walkXmlChildren(m_reader, [&] {
            const QStringView name = m_reader.name();
            if (isW() && (name == u"sdtPr" || name == u"sdtEndPr"))
                m_controls[index].properties += brixo::Doc::captureXmlSubtree(m_reader);
            else if (isW() && name == u"sdtContent")
                content();
            else
                skip();
            return BxXmlStep::Consumed;
        });
        sequence.open.removeLast();
    }

    // Something of `sequence` ended: the controls open in it hold it.
    void heldBy(Sequence &sequence, const QString &words, const QString &id)
    {
        for (qsizetype index : std::as_const(sequence.open)) {
            SourceControl &control = m_controls[index];
            if (control.blocks++ == 0) {
                control.firstWords = words;
                control.firstId = id;
            }
            control.lastWords = words;
            control.lastId = id;
        }
        ++sequence.count;
    }

    // The blocks up to the end of the element the reader stands in.
    void readBlocks(Sequence &sequence, QString &words, int depth)
    {
        walkXmlChildren(m_reader, [&] {
            const QStringView name = m_reader.name();
            if (!isW() || depth >= kMostControlDepth) {
                skip();
            } else if (name == u"p") {
                const QString id = m_reader.attributes().value(QString(kNsW14), QLatin1String("paraId")).toString();
                QString own;
                readParagraphWords(own);
                words += own;
                heldBy(sequence, own, id);
            } else if (name == u"tbl") {
                QString own;
                readTable(own, depth + 1);
                words += own;
                heldBy(sequence, own, QString());
            } else if (name == u"sdt") {
                readControl(sequence, SourceControl::Blocks, depth,
                            [&]() { readBlocks(sequence, words, depth + 1); });
            } else if (name == u"customXml") {
                readBlocks(sequence, words, depth + 1);
            } else {
                skip();
            }
            return BxXmlStep::Consumed;
        });
    }

    // The words of the paragraph's runs, as the model gives them.
    void readParagraphWords(QString &words)
    {
        int level = 0;
        QList<QString> open;
        while (!m_reader.atEnd() && !m_reader.hasError()) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (level-- == 0)
                    return;
                open.removeLast();
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = m_reader.name();
            const bool inRun = isW() && !open.isEmpty() && open.constLast() == u"r";
            if (inRun && (name == u"t" || name == u"delText")) {
                words += m_reader.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;
            }
            if (inRun && name == u"tab") {
                words += QChar(0x0009);
            } else if (inRun && (name == u"br" || name == u"cr")) {
                const QStringView type = m_reader.attributes().value(W, QLatin1String("type"));
                words += name == u"br" && type == u"page"     ? QChar(0x000C)
                         : name == u"br" && type == u"column" ? QChar(0x000B)
                                                              : QChar(0x2028);
            }
            ++level;
            open.append(name.toString());
        }
    }

    // Standing on a w:tbl start tag.
    void readTable(QString &words, int depth)
    {
        const int ordinal = int(m_tables.size());
        m_tables.append(SourceTable());
        m_tables[ordinal].offset = m_reader.characterOffset();
        Sequence rows;
        rows.table = ordinal;
        readRows(rows, words, depth);
        m_tables[ordinal].rows = rows.count;
        m_tables[ordinal].words = words;
    }

    void readRows(Sequence &rows, QString &words, int depth)
    {
        walkXmlChildren(m_reader, [&] {
            const QStringView name = m_reader.name();
            if (!isW() || depth >= kMostControlDepth) {
                skip();
            } else if (name == u"tr") {
                // A row is known by its id where Word gave one, else by the
                // words of its cells.
                const QString id = m_reader.attributes().value(QString(kNsW14), QLatin1String("paraId")).toString();
                Sequence cells;
                cells.table = rows.table;
                cells.row = rows.count;
                const qsizetype from = words.size();
                readCells(cells, words, depth);
                if (rows.table >= 0 && rows.table < m_tables.size())
                    m_tables[rows.table].rowIds.append(id);
                heldBy(rows, words.mid(from), id);
            } else if (name == u"sdt") {
                readControl(rows, SourceControl::Rows, depth, [&]() { readRows(rows, words, depth + 1); });
            } else if (name == u"customXml") {
                readRows(rows, words, depth + 1);
            } else {
                skip();
            }
            return BxXmlStep::Consumed;
        });
    }

    void readCells(Sequence &cells, QString &words, int depth)
    {
        walkXmlChildren(m_reader, [&] {
            const QStringView name = m_reader.name();
            if (!isW() || depth >= kMostControlDepth) {
                skip();
            } else if (name == u"tc") {
                Sequence blocks;
                blocks.table = cells.table;
                blocks.row = cells.row;
                blocks.cell = cells.count;
                const qsizetype from = words.size();
                readBlocks(blocks, words, depth + 1);
                if (blocks.table >= 0 && blocks.table < m_tables.size()) {
                    SourceTable &table = m_tables[blocks.table];
                    table.cellBlocks.insert({blocks.row, blocks.cell}, blocks.count);
                    table.cellWords.insert({blocks.row, blocks.cell}, words.mid(from));
                    table.rowCells.insert(blocks.row, blocks.cell + 1);
                }
                heldBy(cells, words.mid(from), QString());
            } else if (name == u"sdt") {
                readControl(cells, SourceControl::Cells, depth, [&]() { readCells(cells, words, depth + 1); });
            } else if (name == u"customXml") {
                readCells(cells, words, depth + 1);
            } else {
                skip();
            }
            return BxXmlStep::Consumed;
        });
    }

    QXmlStreamReader &m_reader;
    QList<SourceControl> &m_controls;
    QList<SourceTable> &m_tables;
};

} // namespace

// The content controls Word set around blocks, rows and cells: the reader
// takes what they hold and leaves the controls, so the writer finds each in
// the source's main part, with its properties as read and what it held.
// Read once per save.
void BxDocxWriterPrivate::readSourceControls()
{
    if (sourceControlsRead)
        return;
    sourceControlsRead = true;
    if (!sourceIsDocx || !document)
        return;
    QXmlStreamReader reader(keptPartBytes(*document, sourceMainPart(*document)));
    ControlScan(reader, sourceControls, sourceTables).readBody();
    if (reader.hasError()) {
        sourceControls.clear();
        sourceTables.clear();
    }
    for (qsizetype k = 0; k < sourceControls.size(); ++k) {
        const SourceControl &control = sourceControls.at(k);
        if (control.blocks == 0)
            continue; // it held nothing the reader took: it cannot be found again
        sourceControlPlaces[{int(control.kind), control.table, control.row, control.cell}].append(k);
        if (control.table >= 0)
            sourceTablesHoldControls = true;
    }
    if (!sourceTablesHoldControls)
        sourceTables.clear();
}

BxDocxWriterPrivate::ControlCursor BxDocxWriterPrivate::controlsOf(SourceControl::Kind kind, int table, int row,
                                                                     int cell) const
{
    ControlCursor cursor;
    cursor.controls = sourceControlPlaces.value({int(kind), table, row, cell});
    return cursor;
}

namespace {

// Whether a block written (its words and id) is the one read (its words and
// id as read), `since` blocks after where it stood counted from the same
// place as `at`: by its id where Word gave one; else the block at its place
// that still holds half its words read (an empty one, if it was empty), or
// a later one that holds them all, or, where the sequence holds `fewer`
// blocks than read, one up to that many places earlier that does.
bool sameBlock(const QString &readWords, const QString &readId, int at, const QString &words, const QString &id,
               int since, int fewer)
{
    if (!readId.isEmpty())
        return readId == id;
    if (since < at - fewer)
        return false;
    if (readWords.isEmpty())
        return since == at && words.isEmpty();
    const int kept = keptWordCount(readWords, words);
    return kept >= readWords.size() || (since == at && 2 * kept >= readWords.size());
}

} // namespace

void BxDocxWriterPrivate::beginControls(QXmlStreamWriter &xml, ControlCursor &cursor, const QString &words,
                                        const QString &id)
{
    for (bool opened = true; opened;) {
        opened = false;
        const qsizetype parent = cursor.open.isEmpty() ? -1 : cursor.open.constLast().control;
        for (qsizetype k = cursor.next; k < cursor.controls.size(); ++k) {
            const SourceControl &control = sourceControls.at(cursor.controls.at(k));
            if (control.parent != parent
                || !sameBlock(control.firstWords, control.firstId, control.blocksBefore, words, id, cursor.written,
                              cursor.fewer))
                continue;
            const std::optional<QString> properties = keptXmlText(control.properties);
            if (!properties && !control.properties.isEmpty())
                continue;
            xml.writeStartElement(W, QStringLiteral("sdt"));
            if (properties)
                writeRawXml(xml, properties->toUtf8());
            xml.writeStartElement(W, QStringLiteral("sdtContent"));
            cursor.open.append({cursor.controls.at(k), 0});
            cursor.next = k + 1;
            opened = true;
            break;
        }
    }
    ++cursor.written;
}

void BxDocxWriterPrivate::endControls(QXmlStreamWriter &xml, ControlCursor &cursor, const QString &words,
                                      const QString &id)
{
    for (ControlCursor::Open &open : cursor.open)
        ++open.written;
    while (!cursor.open.isEmpty()) {
        const ControlCursor::Open &open = cursor.open.constLast();
        const SourceControl &control = sourceControls.at(open.control);
        if (!sameBlock(control.lastWords, control.lastId, control.blocks - 1, words, id, open.written - 1,
                       cursor.fewer))
            return;
        xml.writeEndElement(); // sdtContent
        xml.writeEndElement(); // sdt
        cursor.open.removeLast();
    }
}

void BxDocxWriterPrivate::endAllControls(QXmlStreamWriter &xml, ControlCursor &cursor)
{
    while (!cursor.open.isEmpty()) {
        xml.writeEndElement(); // sdtContent
        xml.writeEndElement(); // sdt
        cursor.open.removeLast();
    }
}

namespace {

QString blockId(const BxBlock &block)
{
    return block.type() == BxBlockType::Paragraph ? paragraphIdOf(static_cast<const BxParagraph &>(block))
                                                  : QString();
}

} // namespace

void BxDocxWriterPrivate::beginBlockControls(QXmlStreamWriter &xml, ControlCursor *cursor, const BxBlock &block)
{
    if (!cursor)
        return;
    if (cursor->next >= cursor->controls.size()) {
        ++cursor->written;
        return;
    }
    QString words;
    appendWords(block, words, 0);
    beginControls(xml, *cursor, words, blockId(block));
}

void BxDocxWriterPrivate::endBlockControls(QXmlStreamWriter &xml, ControlCursor *cursor, const BxBlock &block)
{
    if (!cursor || cursor->open.isEmpty())
        return;
    QString words;
    appendWords(block, words, 0);
    endControls(xml, *cursor, words, blockId(block));
}

QString BxDocxWriterPrivate::wordsOfCell(const BxTableCell *cell)
{
    QString words;
    if (cell && cell->rowSpan != 0 && cell->colSpan != 0) {
        for (const auto &block : cell->blocks) {
            if (block)
                appendWords(*block, words, 1);
        }
    }
    return words;
}

void BxDocxWriterPrivate::beginControlAt(QXmlStreamWriter &xml, const BxBlock &block)
{
    readSourceControls();
    if (!bodyControlsSet) {
        bodyControls = controlsOf(SourceControl::Blocks, -1, -1, -1);
        bodyControlsSet = true;
    }
    beginBlockControls(xml, &bodyControls, block);
}

void BxDocxWriterPrivate::endControlAfter(QXmlStreamWriter &xml, const BxBlock *block)
{
    if (block)
        endBlockControls(xml, &bodyControls, *block);
    else
        endAllControls(xml, bodyControls);
}

int BxDocxWriterPrivate::sourceTableOf(const QXmlStreamWriter &xml, const BxTable &table,
                                       const BxDocxTableAsRead &asRead)
{
    if (&xml != bodyXml || paragraphDepth != 0)
        return -1;
    readSourceControls();
    if (!sourceTablesHoldControls)
        return -1;
    // The table read at the place the reader marked it with.
    if (const qint64 offset = asRead.offset; offset >= 0) {
        for (int k = nextSourceTable; k < sourceTables.size(); ++k) {
            if (sourceTables.at(k).offset == offset) {
                nextSourceTable = k + 1;
                return k;
            }
        }
    }
    QString words;
    appendWords(table, words, 0);
    // The next table read, or one a little later when the user removed
    // some before it.
    constexpr int kTablesLookedAhead = 16;
    const int last = int(std::min<qsizetype>(sourceTables.size(), qsizetype(nextSourceTable) + kTablesLookedAhead));
    for (int k = nextSourceTable; k < last; ++k) {
        const SourceTable &source = sourceTables.at(k);
        if (source.rows != table.rowCount())
            continue;
        const int kept = keptWordCount(source.words, words);
        if (kept >= source.words.size() || 2 * kept >= source.words.size()) {
            nextSourceTable = k + 1;
            return k;
        }
    }
    return -1;
}

int BxDocxWriterPrivate::readCellOf(int sourceTable, int readRow, int from, int place, int cells,
                                    const BxTableCell *cell) const
{
    if (sourceTable < 0 || sourceTable >= sourceTables.size() || readRow < 0)
        return -1;
    const SourceTable &read = sourceTables.at(sourceTable);
    const int readCells = read.rowCells.value(readRow, 0);
    if (cells == readCells)
        return place < readCells ? place : -1;
    // Cells put in or taken out (a column): the next cell read that held
    // the words this one holds, or all of them.
    const QString words = wordsOfCell(cell);
    for (int k = std::max(from, 0); k < readCells; ++k) {
        const QString &was = read.cellWords.value({readRow, k});
        if (was == words || (!was.isEmpty() && keptWordCount(was, words) >= was.size()))
            return k;
    }
    return -1;
}

QList<int> BxDocxWriterPrivate::readRowsOf(const BxTable &table, const BxDocxTableAsRead &asRead, int readRows)
{
    QList<int> rows = asRead.rows;
    if (rows.size() != table.rowCount())
        rows = QList<int>(table.rowCount(), -1);
    // Between two rows as read (or an end), rows as many as were read there
    // are those rows, their words changed.
    for (int r = 0; r < rows.size();) {
        if (rows.at(r) >= 0) {
            ++r;
            continue;
        }
        int end = r;
        while (end < rows.size() && rows.at(end) < 0)
            ++end;
        const int readFrom = r > 0 ? rows.at(r - 1) + 1 : 0;
        const int readTo = end < rows.size() ? rows.at(end) : readRows;
        if (readTo - readFrom == end - r) {
            for (int k = r; k < end; ++k)
                rows[k] = readFrom + (k - r);
        }
        r = end;
    }
    return rows;
}

} // namespace brixo::Docx
