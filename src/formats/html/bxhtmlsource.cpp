// Saving an HTML file back as it was. The file's own text is kept with the
// document; a save writes it again, with the words the user typed into a
// paragraph or a cell put in where they stand in that text. Whatever
// cannot be placed for sure, or does not read back as the document, is
// left to the full writer.

#include "formats/html/bxhtmlsource.h"
#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlparser_p.h"

#include "package/bxinordermatch.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>

namespace brixo::Html {

using namespace brixo::Doc;

namespace {

constexpr QByteArrayView kByteOrderMark = "\xef\xbb\xbf";
// Cells hold tables no deeper than this; deeper ones are written whole.
constexpr int MaxNesting = 32;
// How many times over the text paragraphs are sought in it at most.
constexpr qsizetype MaxSearchPasses = 16;

// What the reader gets of the file's bytes.
QString readerText(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return readUtf8Text(buffer);
}

std::optional<BxDocument> readBack(const QByteArray &bytes, const QString &folder)
{
    return readHtmlText(readerText(bytes), folder);
}

// The document as the writer would be asked to write it, without what
// only says where it came from.
QJsonObject contentOf(const BxDocument &doc)
{
    QJsonObject object = doc.toJson();
    object.remove(QStringLiteral("format"));
    object.remove(QStringLiteral("filePath"));
    return object;
}

// The paragraphs of `blocks` in reading order, those of table cells included.
bool collectParagraphs(const std::vector<std::unique_ptr<BxBlock>> &blocks, QList<const BxParagraph *> *out,
                       int depth = 0)
{
    if (depth > MaxNesting)
        return false;
    for (const auto &block : blocks) {
        if (!block)
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            out->append(static_cast<const BxParagraph *>(block.get()));
        } else if (block->type() == BxBlockType::Table) {
            for (const auto &row : static_cast<const BxTable &>(*block).cells)
                for (const BxTableCell &cell : row)
                    if (!collectParagraphs(cell.blocks, out, depth + 1))
                        return false;
        }
    }
    return true;
}

// One character of the text a browser shows, with where it stands in the
// source: white space runs are one space, entities one character.
struct ShownChar
{
    QChar c;
    qsizetype start = 0;
    qsizetype end = 0;
};

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

std::optional<QChar> entityChar(QStringView name)
{
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X')
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0xFFFF || QChar::isSurrogate(code))
            return std::nullopt;
        return QChar(char16_t(code));
    }
    static const QList<std::pair<QStringView, char16_t>> named = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", 0xA0}};
    for (const auto &[n, c] : named)
        if (name == n)
            return QChar(c);
    return std::nullopt;
}

// The characters of the source's body text, outside tags, comments and the
// content of elements that show no text.
QList<ShownChar> shownText(const QString &text)
{
    QList<ShownChar> shown;
    const auto add = [&](QChar c, qsizetype start, qsizetype end) {
        if (isSpace(c)) {
            if (!shown.isEmpty() && shown.last().c == u' ') {
                shown.last().end = end;
                return;
            }
            c = u' ';
        }
        shown.append({c, start, end});
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'<' && i + 1 < n && (text.at(i + 1).isLetter() || text.at(i + 1) == u'/'
                                       || text.at(i + 1) == u'!' || text.at(i + 1) == u'?')) {
            if (QStringView(text).mid(i).startsWith(u"<!--")) {
                const qsizetype close = text.indexOf(QLatin1String("-->"), i + 4);
                i = close < 0 ? n : close + 3;
                continue;
            }
            qsizetype j = i + 1;
            QChar quote;
            while (j < n && (text.at(j) != u'>' || !quote.isNull())) {
                if (!quote.isNull()) {
                    if (text.at(j) == quote)
                        quote = QChar();
                } else if (text.at(j) == u'"' || text.at(j) == u'\'') {
                    quote = text.at(j);
                }
                ++j;
            }
            const qsizetype tagEnd = std::min(n, j + 1);
            qsizetype nameEnd = i + 1;
            while (nameEnd < tagEnd && (text.at(nameEnd).isLetterOrNumber()))
                ++nameEnd;
            const QString name = text.mid(i + 1, nameEnd - i - 1).toLower();
            if (name == u"br")
                add(u' ', i, tagEnd);
            if (name == u"script" || name == u"style" || name == u"title" || name == u"textarea") {
                const qsizetype close = text.indexOf(QStringLiteral("</") + name, tagEnd, Qt::CaseInsensitive);
                i = close < 0 ? n : close;
                continue;
            }
            i = tagEnd;
            continue;
        }
        if (c == u'&') {
            const qsizetype semicolon = text.indexOf(u';', i + 1);
            if (semicolon > i + 1 && semicolon - i <= 10) {
                if (const std::optional<QChar> decoded = entityChar(QStringView(text).mid(i + 1, semicolon - i - 1))) {
                    add(*decoded, i, semicolon + 1);
                    i = semicolon + 1;
                    continue;
                }
            }
        }
        add(c, i, i + 1);
        ++i;
    }
    return shown;
}

QString escapedText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

struct SourceEdit
{
    qsizetype from = 0;
    qsizetype to = 0;
    QString text;
};

// The words typed into or taken out of the paragraphs of `read` to give
// those of `now`, each where it stands in `text`; nothing when one cannot
// be placed.
std::optional<QList<SourceEdit>> typedEdits(const QString &text, const QList<const BxParagraph *> &read,
                                            const QList<const BxParagraph *> &now)
{
    if (read.size() != now.size())
        return std::nullopt;
    const QList<ShownChar> shown = shownText(text);
    QString stream;
    stream.reserve(shown.size());
    for (const ShownChar &c : shown)
        stream += c.c;
    QList<SourceEdit> edits;
    qsizetype cursor = 0;
    qsizetype work = 0;
    for (qsizetype p = 0; p < read.size(); ++p) {
        const QString was = read.at(p)->plainText();
        const QString is = now.at(p)->plainText();
        const bool changed = was != is;
        // A line break stands as one space among the shown characters.
        QString sought = was;
        sought.replace(QChar(0x2028), u' ').replace(u'\n', u' ');
        const bool plain = std::none_of(sought.cbegin(), sought.cend(), [](QChar c) { return isSpace(c) && c != u' '; })
                           && !sought.contains(QLatin1String("  "));
        const qsizetype at = sought.isEmpty() || !plain ? -1 : stream.indexOf(sought, cursor);
        // Paragraphs not found cost a search through the rest each: past a
        // few passes through the text, it is written whole.
        if (!sought.isEmpty() && plain) {
            work += (at < 0 ? stream.size() : at + sought.size()) - cursor;
            if (work > MaxSearchPasses * (stream.size() + 1))
                return std::nullopt;
        }
        if (at < 0) {
            if (changed)
                return std::nullopt;
            continue;
        }
        cursor = at + was.size();
        if (!changed)
            continue;
        const auto [head, tail] = commonEnds(was, is);
        const QString typed = escapedText(is.mid(head, is.size() - head - tail));
        if (head + tail < was.size())
            edits.append({shown.at(at + head).start, shown.at(at + was.size() - tail - 1).end, typed});
        else if (head > 0)
            edits.append({shown.at(at + head - 1).end, shown.at(at + head - 1).end, typed});
        else
            edits.append({shown.at(at).start, shown.at(at).start, typed});
    }
    return edits;
}

} // namespace

void BxHtmlSource::keep(BxDocument &doc, const QByteArray &bytes, const QString &folder)
{
    doc.setOriginalPart(QLatin1String(kHtmlSourcePart), bytes, BxFileFormat::Html);
    doc.setOriginalPart(QLatin1String(kHtmlFolderPart), QDir::cleanPath(folder).toUtf8(), BxFileFormat::Html);
}

std::optional<QByteArray> BxHtmlSource::bytes(const BxDocument &doc, const QString &path)
{
    const QByteArray source = doc.originalPart(QLatin1String(kHtmlSourcePart), BxFileFormat::Html);
    const QString folder =
        QString::fromUtf8(doc.originalPart(QLatin1String(kHtmlFolderPart), BxFileFormat::Html));
    // Links to pictures and pages beside the file hold only in its folder.
    if (source.isEmpty() || folder != QDir::cleanPath(QFileInfo(path).absolutePath()))
        return std::nullopt;
    const std::optional<BxDocument> read = readBack(source, folder);
    if (!read)
        return std::nullopt;
    const QJsonObject content = contentOf(doc);
    if (contentOf(*read) == content)
        return source;

    // Words typed in paragraphs: the file's text as it is, with them in.
    const bool byteOrderMark = source.startsWith(kByteOrderMark);
    const QByteArray body = byteOrderMark ? source.mid(kByteOrderMark.size()) : source;
    QString text = QString::fromUtf8(body);
    if (text.toUtf8() != body || read->sectionCount() != 1 || doc.sectionCount() != 1)
        return std::nullopt;
    QList<const BxParagraph *> readParagraphs;
    QList<const BxParagraph *> paragraphs;
    if (!collectParagraphs(read->section(0)->blocks, &readParagraphs)
        || !collectParagraphs(doc.section(0)->blocks, &paragraphs))
        return std::nullopt;
    std::optional<QList<SourceEdit>> edits = typedEdits(text, readParagraphs, paragraphs);
    if (!edits || edits->isEmpty())
        return std::nullopt;
    std::sort(edits->begin(), edits->end(), [](const SourceEdit &a, const SourceEdit &b) { return a.from < b.from; });
    for (qsizetype k = 1; k < edits->size(); ++k)
        if (edits->at(k).from < edits->at(k - 1).to)
            return std::nullopt;
    for (qsizetype k = edits->size() - 1; k >= 0; --k)
        text.replace(edits->at(k).from, edits->at(k).to - edits->at(k).from, edits->at(k).text);
    QByteArray patched = (byteOrderMark ? kByteOrderMark.toByteArray() : QByteArray()) + text.toUtf8();
    // Kept only when it reads back as the document the user sees.
    const std::optional<BxDocument> check = readBack(patched, folder);
    if (!check || contentOf(*check) != content)
        return std::nullopt;
    return patched;
}

} // namespace brixo::Html
