#include "formats/misc/bxcsvsource.h"

#include "formats/misc/bxlineends.h"
#include "formats/misc/bxtextfile.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "package/bxinordermatch.h"

#include <algorithm>

namespace brixo::Misc {

using namespace brixo::Doc;

namespace {

// Records between the ends the old and new texts share are paired while
// their table stays this small; past it they go by their place.
constexpr qint64 kMaxRecordPairingCells = qint64(1) << 22;

bool isCsvLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The line end that `text` begins with; empty when it begins with none.
QString leadingLineEnd(QStringView text)
{
    if (text.startsWith(u"\r\n"))
        return QStringLiteral("\r\n");
    if (text.startsWith(u'\r'))
        return QStringLiteral("\r");
    if (text.startsWith(u'\n'))
        return QStringLiteral("\n");
    return {};
}

bool sameRecord(const BxCsvRecord &record, const QStringList &values)
{
    const qsizetype count = std::max(record.fields.size(), values.size());
    for (qsizetype c = 0; c < count; ++c) {
        const QString &was = c < record.fields.size() ? record.fields.at(c).value : QString();
        const QString &now = c < values.size() ? values.at(c) : QString();
        if (was != now)
            return false;
    }
    return true;
}

// Writes the new records of a document in the forms of the file it was
// read from.
class Splicer
{
public:
    Splicer(const QString &text, QChar delimiter, const QList<BxCsvRecord> &was)
        : m_text(text)
        , m_delimiter(delimiter)
        , m_was(was)
    {
        for (const BxCsvRecord &record : was)
            m_columns = std::max(m_columns, record.fields.size());
        m_lineEnd = QStringLiteral("\r\n");
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (isCsvLineEnd(text.at(i))) {
                m_lineEnd = leadingLineEnd(QStringView(text).mid(i));
                break;
            }
        }
    }

    QString splice(const QList<QStringList> &now, const QList<int> &from) const;

private:
    QStringView slice(qsizetype from, qsizetype to) const { return QStringView(m_text).mid(from, to - from); }
    bool needsQuotes(const QString &value) const;
    QString fresh(const QString &value, bool quoted, const QString &lineEnd) const;
    QString edited(const BxCsvField &field, const QString &value, const QString &lineEnd) const;
    QString content(const BxCsvRecord *was, const BxCsvRecord *form, const QStringList &values,
                    const QString &lineEnd) const;

    const QString &m_text;
    QChar m_delimiter;
    const QList<BxCsvRecord> &m_was;
    qsizetype m_columns = 0;
    QString m_lineEnd;
};

// RFC 4180 quotes a field that holds the delimiter, a quote or a line end;
// the white space round an unquoted field is not part of it when it is read.
bool Splicer::needsQuotes(const QString &value) const
{
    for (const QChar c : value)
        if (c == m_delimiter || c == u'"' || isCsvLineEnd(c))
            return true;
    return !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
}

QString Splicer::fresh(const QString &value, bool quoted, const QString &lineEnd) const
{
    if (!quoted && !needsQuotes(value))
        return value;
    QString inner = value;
    inner.replace(u'"', QStringLiteral("\"\""));
    return QLatin1Char('"') + applyLineEnds(inner, QByteArray(), lineEnd) + QLatin1Char('"');
}

// A field that changed keeps what stands round its value, its quotes if it
// had them, and the line ends inside it where its lines stayed.
QString Splicer::edited(const BxCsvField &field, const QString &value, const QString &lineEnd) const
{
    const QStringView before = slice(field.start, field.valueStart);
    QString after = slice(field.valueEnd, field.end).toString();
    const bool quoted = field.quoted || needsQuotes(value);
    if (!quoted)
        return before.toString() + value + after;
    QByteArray ends;
    if (field.quoted)
        unifyLineEnds(slice(field.valueStart, field.valueEnd).toString(), &ends);
    QString inner = value;
    inner.replace(u'"', QStringLiteral("\"\""));
    inner = applyLineEnds(inner, carryLineEnds(field.value, ends, value, lineEndCode(lineEnd)), lineEnd);
    if (field.quoted) {
        if (!after.startsWith(u'"'))
            after.prepend(u'"');
        return before.toString() + inner + after;
    }
    return before.toString() + QLatin1Char('"') + inner + QLatin1Char('"') + after;
}

// The fields of one record joined by the delimiter. `was` is the record
// read at its place, if any; a record added takes the quoting of `form`.
QString Splicer::content(const BxCsvRecord *was, const BxCsvRecord *form, const QStringList &values,
                         const QString &lineEnd) const
{
    // A record as long as the file's longest follows the columns; a shorter
    // one keeps its own length unless a value stands past it.
    qsizetype count = values.size();
    if (was && was->fields.size() < m_columns)
        count = std::min(count, was->fields.size());
    for (qsizetype c = values.size() - 1; c >= count; --c) {
        if (!values.at(c).isEmpty()) {
            count = c + 1;
            break;
        }
    }
    count = std::max<qsizetype>(count, 1);

    QString out;
    for (qsizetype c = 0; c < count; ++c) {
        const QString value = c < values.size() ? values.at(c) : QString();
        if (c > 0)
            out += m_delimiter;
        if (was && c < was->fields.size()) {
            const BxCsvField &field = was->fields.at(c);
            out += field.value == value ? slice(field.start, field.end).toString() : edited(field, value, lineEnd);
        } else {
            const bool quoted = form && c < form->fields.size() && form->fields.at(c).quoted;
            out += fresh(value, quoted, lineEnd);
        }
    }
    return out;
}

QString Splicer::splice(const QList<QStringList> &now, const QList<int> &from) const
{
    const qsizetype n = m_was.size();
    // What ends the file: the last record's line end and what follows it.
    const QStringView ending = n > 0 ? slice(m_was.last().lineEnd, m_text.size()) : QStringView();
    QString out = n > 0 ? slice(0, m_was.first().fields.first().start).toString() : QString();
    QString lineEnd = m_lineEnd;
    const BxCsvRecord *form = n > 0 ? &m_was.first() : nullptr;
    for (qsizetype j = 0; j < now.size(); ++j) {
        const bool last = j + 1 == now.size();
        const BxCsvRecord *was = from.at(j) >= 0 ? &m_was.at(from.at(j)) : nullptr;
        if (was) {
            form = was;
            const QString ownEnd = leadingLineEnd(slice(was->lineEnd, m_text.size()));
            if (!ownEnd.isEmpty())
                lineEnd = ownEnd;
            const qsizetype contentEnd = was->fields.last().end;
            out += sameRecord(*was, now.at(j)) ? slice(was->fields.first().start, contentEnd).toString()
                                               : content(was, form, now.at(j), lineEnd);
            // What stands after the last field before the line end.
            out += slice(contentEnd, was->lineEnd);
        } else {
            out += content(nullptr, form, now.at(j), lineEnd);
        }
        if (last) {
            out += ending;
        } else if (was && from.at(j) + 1 < n) {
            out += slice(was->lineEnd, m_was.at(from.at(j) + 1).fields.first().start);
        } else {
            out += lineEnd;
        }
    }
    return out;
}

} // namespace

QList<BxCsvRecord> scanCsvRecords(const QString &text, QChar d)
{
    QList<BxCsvRecord> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Past the document's cell budget the text cannot open anyway: splitting
    // stops there instead of holding every field of a huge file.
    qint64 fields = 0;
    while (i < n) {
        BxCsvRecord record;
        while (true) {
            BxCsvField field;
            field.start = i;
            while (i < n && text.at(i) == u' ')
                ++i;
            if (i < n && text.at(i) == u'"') {
                field.quoted = true;
                field.valueStart = ++i;
                field.valueEnd = n;
                while (i < n) {
                    const QChar c = text.at(i);
                    if (c == u'"') {
                        if (i + 1 < n && text.at(i + 1) == u'"') {
                            field.value.append(u'"');
                            i += 2;
                            continue;
                        }
                        field.valueEnd = i++;
                        break;
                    }
                    // Line ends inside quotes read as line feeds.
                    if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                        ++i;
                    field.value.append(c == u'\r' ? QChar(u'\n') : c);
                    ++i;
                }
                while (i < n && text.at(i) != d && !isCsvLineEnd(text.at(i)))
                    ++i;
            } else {
                while (i < n && text.at(i) != d && !isCsvLineEnd(text.at(i)))
                    ++i;
                qsizetype from = field.start;
                qsizetype to = i;
                while (from < to && text.at(from).isSpace())
                    ++from;
                while (to > from && text.at(to - 1).isSpace())
                    --to;
                field.valueStart = from;
                field.valueEnd = to;
                field.value = text.mid(from, to - from);
            }
            field.end = i;
            record.fields.append(field);
            if (++fields > BxDocumentBudget::MaxCells) {
                record.lineEnd = i;
                records.append(record);
                return records;
            }
            if (i < n && text.at(i) == d) {
                ++i;
                if (i >= n)
                    break;
                continue;
            }
            break;
        }
        record.lineEnd = i;
        while (i < n && isCsvLineEnd(text.at(i)))
            ++i;
        if (!record.fields.isEmpty() && !(record.fields.size() == 1 && record.fields.first().value.isEmpty()))
            records.append(record);
    }
    return records;
}

QChar detectCsvDelimiter(const QString &text)
{
    const QString unified = unifyLineEnds(text);
    qsizetype commas = 0, tabs = 0, semicolons = 0;
    qsizetype line = 0;
    for (qsizetype i = 0; i < unified.size() && line < 10; ++i) {
        const QChar c = unified.at(i);
        if (c == u'\n')
            ++line;
        else if (c == u',')
            ++commas;
        else if (c == u'\t')
            ++tabs;
        else if (c == u';')
            ++semicolons;
    }
    if (tabs >= commas && tabs >= semicolons && tabs >= 1)
        return QLatin1Char('\t');
    if (semicolons > commas && semicolons >= 1)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

void BxCsvSource::keep(BxDocument &doc, const QByteArray &bytes)
{
    doc.setOriginalPart(QLatin1String(kCsvSourcePart), bytes, BxFileFormat::Csv);
}

std::optional<QByteArray> BxCsvSource::bytes(const BxDocument &doc, const QList<QStringList> &records)
{
    const QByteArray source = doc.originalPart(QLatin1String(kCsvSourcePart), BxFileFormat::Csv);
    if (source.isEmpty())
        return std::nullopt;
    BxTextEncoding encoding = BxTextEncoding::Utf8;
    bool byteOrderMark = false;
    const QString text = decodeCsvText(source, &encoding, &byteOrderMark);
    const QChar delimiter = detectCsvDelimiter(text);
    const QList<BxCsvRecord> was = scanCsvRecords(text, delimiter);
    if (was.isEmpty())
        return std::nullopt;

    // Each new record is paired with the record it stands for: an equal one
    // in order, else the one at its place between two pairs; the rest were
    // added.
    const qsizetype n = was.size();
    const qsizetype m = records.size();
    const QList<int> pairs = matchInOrder(
        n, m, [&](qsizetype i, qsizetype j) { return sameRecord(was.at(i), records.at(j)); }, kMaxRecordPairingCells);
    QList<int> from(m, -1);
    bool unchanged = n == m;
    qsizetype i0 = 0;
    qsizetype j0 = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        const qsizetype j = i < n ? pairs.at(i) : m;
        if (j < 0)
            continue;
        for (qsizetype k = 0; i0 + k < i && j0 + k < j; ++k)
            from[j0 + k] = int(i0 + k);
        if (i0 < i || j0 < j)
            unchanged = false;
        if (i < n)
            from[j] = int(i);
        i0 = i + 1;
        j0 = j + 1;
    }
    if (unchanged)
        return source;

    const QString out = Splicer(text, delimiter, was).splice(records, from);
    bool complete = true;
    const QByteArray bytes = encodeText(out, encoding, byteOrderMark, &complete);
    if (complete)
        return bytes;
    // A character the file's code page lacks is not given up: the file is
    // then written in UTF-8.
    qWarning("csv: %s cannot hold the text; writing UTF-8", qPrintable(textEncodingName(encoding)));
    return encodeText(out, BxTextEncoding::Utf8, byteOrderMark);
}

} // namespace brixo::Misc
