/*
 * Carries table rows from the reader to a later save as raw RTF text, matched by fingerprint.
 * While parsing, the note functions follow each row's group from its opening brace to its closing
 * one, and keepTableText checks the whole span once the table is done. keepTables then stores
 * fingerprint and text pairs as a JSON part of the document. A BxRtfKeptTables built from that
 * document loads the pairs, and take hands them out row by row.
 */
#include "formats/rtf/bxrtfkepttables.h"
#include "formats/rtf/bxrtfkeptparagraphs.h"
#include "formats/rtf/bxrtfparser_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QSet>

namespace brixo::Rtf {

using namespace brixo::Doc;

BxRtfKeptTables::BxRtfKeptTables(const BxDocument &document)
{
    const QByteArray record = document.originalPart(partName(), BxFileFormat::Rtf);
    if (record.isEmpty())
        return;
    // A record that does not parse yields an empty array, so no row is kept and nothing else
    // fails.
    for (const QJsonValue &value : QJsonDocument::fromJson(record).array()) {
        const QJsonArray entry = value.toArray();
        // Rows with the same fingerprint, as in two identical tables, queue up here in the file's
        // order.
        if (entry.size() == 2 && !entry.at(0).toString().isEmpty())
            m_texts[entry.at(0).toString().toLatin1()].append(entry.at(1).toString());
    }
}

QStringList BxRtfKeptTables::take(const BxTable &table)
{
    if (m_texts.isEmpty())
        return {};
    QStringList rows;
    bool any = false;
    const QList<QByteArray> prints = rowFingerprints(table);
    for (const QByteArray &print : prints) {
        const auto it = m_texts.find(print);
        // Taking the text out of the queue lets the next table with the same fingerprint get its
        // own copy. An emptied queue stays in the hash, hence the test for it.
        rows.append(it == m_texts.end() || it->isEmpty() ? QString() : it->takeFirst());
        any = any || !rows.constLast().isEmpty();
    }
    return any ? rows : QStringList();
}

QList<QByteArray> BxRtfKeptTables::rowFingerprints(const BxTable &table)
{
    // The table's properties once, each row's cells with them.
    QJsonObject properties = table.toJson();
    // Taking the cells out leaves only what all rows share, so a changed cell alters its own row's
    // print alone, while a changed table property alters every print.
    const QJsonArray cells = properties.take(QLatin1String("cells")).toArray();
    const QByteArray shared = QJsonDocument(properties).toJson(QJsonDocument::Compact);
    QList<QByteArray> prints;
    for (int r = 0; r < table.rowCount(); ++r) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(shared);
        // The row's place is part of its print: equal rows of one table differ, and a row inserted
        // at place 1 gives the rows after it new prints.
        hash.addData(QByteArray::number(r));
        hash.addData(QJsonDocument(cells.at(r).toArray()).toJson(QJsonDocument::Compact));
        prints.append(hash.result().toHex());
    }
    return prints;
}

QString BxRtfKeptTables::partName()
{
    return QStringLiteral("rtf/tables");
}

QByteArray BxRtfKeptTables::toRecord(const QList<std::pair<QByteArray, QString>> &tables)
{
    QJsonArray record;
    for (const auto &[print, text] : tables)
        record.append(QJsonArray{QString::fromLatin1(print), text});
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

bool BxRtfKeptTables::isRowGroups(const QString &text, int rows)
{
    int depth = 0;
    int groups = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\\')) {
            if (depth == 0)
                return false;
            // Skips the escaped character, so that \{ or \} in a cell's text does not count as a
            // brace.
            ++at;
        } else if (c == QLatin1Char('{')) {
            if (depth++ == 0)
                ++groups;
        } else if (c == QLatin1Char('}')) {
            if (--depth < 0)
                return false;
        } else if (depth == 0 && !c.isSpace()) {
            return false;
        }
    }
    // For two rows, "{\trowd a\row} {\trowd b\row}" ends at depth 0 with two groups and passes; an
    // unclosed group ends above 0 and fails.
    return depth == 0 && groups == rows;
}

// The reader's side.

void BxRtfParserPrivate::noteTableRowOpening()
{
    if (!nesting.empty() || headerFooter >= 0 || ownDest != RtfOwnDest::None)
        return;
    // A table's first row opens it; Pandoc's rows each stand alone in a
    // group of their own.
    const bool first = !table && keptTable.start < 0;
    // One row that does not qualify drops the whole table, since later rows return here.
    if (!first && !keptTable.keepable)
        return;
    // Only blanks may stand between the group's brace and the word.
    const bool alone = groups.size() == 3 && unkeptGroups == 0 && lastOpenBrace >= 0 && pos - lastOpenBrace < 64
                       && src.mid(lastOpenBrace + 1, pos - lastOpenBrace - 1).trimmed() == QLatin1String("\\trowd");
    if (first) {
        keptTable = {};
        keptTable.keepable = alone;
        keptTable.start = alone ? lastOpenBrace : -1;
    } else {
        keptTable.keepable = alone;
    }
    keptTable.rowStart = lastOpenBrace;
}

void BxRtfParserPrivate::noteTableRowEnd()
{
    if (!keptTable.keepable)
        return;
    // The row's text cannot be cut yet, as its closing brace is still to come;
    // noteTableGroupClosing does that.
    if (groups.size() == 3 && unkeptGroups == 0 && nesting.empty())
        keptTable.rowClosing = true;
    else
        keptTable.keepable = false;
}

void BxRtfParserPrivate::noteTableGroupClosing()
{
    if (keptTable.rowClosing && groups.size() == 3 && unkeptGroups == 0) {
        // The parser stands on the closing brace, and the one added takes it into the row's text.
        keptTable.end = pos + 1;
        keptTable.rows.append(src.mid(keptTable.rowStart, keptTable.end - keptTable.rowStart));
        keptTable.rowClosing = false;
    }
}

void BxRtfParserPrivate::keepTableText(const BxTable *done)
{
    // Resets the span whatever the outcome, so the next table starts with a fresh one.
    const KeptTableSpan span = std::exchange(keptTable, KeptTableSpan());
    if (!done || !span.keepable || span.rowClosing || span.start < 0 || span.end <= span.start)
        return;
    const QString text = src.mid(span.start, span.end - span.start);
    // The text runs from the first row to the last with the gaps between them, so this check also
    // finds words between rows, which the separate row texts would not show.
    if (span.rows.size() == done->rowCount() && BxRtfKeptTables::isRowGroups(text, done->rowCount()))
        keptTables.append({done, span.rows});
}

void BxRtfParserPrivate::keepTables()
{
    if (keptTables.isEmpty())
        return;
    QSet<const BxBlock *> standing;
    for (const BxSection &s : doc->sections()) {
        for (const auto &block : s.blocks)
            standing.insert(block.get());
    }
    QList<std::pair<QByteArray, QString>> record;
    for (const auto &[table, rows] : std::as_const(keptTables)) {
        // A cell merged down joins its rows: such a table is written anew.
        bool mergedDown = false;
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                mergedDown = mergedDown || (table->cellAt(r, c) && table->cellAt(r, c)->rowSpan > 1);
        if (!standing.contains(table) || mergedDown || rows.size() != table->rowCount())
            continue;
        // Prints come from the model as it stands now, not as it was when the table closed.
        const QList<QByteArray> prints = BxRtfKeptTables::rowFingerprints(*table);
        for (int r = 0; r < prints.size(); ++r)
            record.append({prints.at(r), rows.at(r)});
    }
    keptTables.clear();
    if (!record.isEmpty())
        doc->setOriginalPart(BxRtfKeptTables::partName(), BxRtfKeptTables::toRecord(record), BxFileFormat::Rtf);
}

} // namespace brixo::Rtf
