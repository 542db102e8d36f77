// The text of a chapter as a book made elsewhere wrote it, for writing an
// edited chapter back into it: reading it as text, telling where a
// paragraph's characters stand in it, and the attributes of its tags.

#include "formats/epub/bxepubchaptertext_p.h"

#include "package/bxinordermatch.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <vector>

namespace brixo::Epub {

namespace {

// Past this many cells two texts are not compared character by character.
constexpr qint64 MaxPieceCells = 1 << 20;

} // namespace

bool isLayoutSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Markup written by `write` inside a holder element, without the holder.
QString fragment(const std::function<void(QXmlStreamWriter &)> &write)
{
    QString out;
    QXmlStreamWriter xml(&out);
    xml.writeStartElement(QStringLiteral("x"));
    write(xml);
    xml.writeEndElement();
    if (out == QLatin1String("<x/>"))
        return QString();
    return out.mid(3, out.size() - 7);
}

namespace {

QRegularExpression encodingDeclaration()
{
    return QRegularExpression(QStringLiteral("^(<\\?xml[^>]*encoding\\s*=\\s*[\"'])([^\"']*)([\"'])"));
}

} // namespace

// The chapter as text, when it can be written back as text: in the
// encoding its declaration names, or UTF-8 as XML has it without one.
bool chapterText(const QByteArray &bytes, QString *text, bool *byteOrderMark, QByteArray *encoding)
{
    QByteArray body = bytes;
    *byteOrderMark = body.startsWith("\xef\xbb\xbf");
    if (*byteOrderMark)
        body.remove(0, 3);
    encoding->clear();
    // The declaration is ASCII in every encoding a chapter is read in here.
    static const QRegularExpression declaration = encodingDeclaration();
    const QRegularExpressionMatch found =
        declaration.match(QString::fromLatin1(body.left(body.indexOf('>') + 1)));
    if (found.hasMatch() && found.captured(2).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0) {
        // A byte order mark says UTF-8 whatever the declaration says.
        if (*byteOrderMark)
            return false;
        *encoding = found.captured(2).toLatin1();
    }
    QStringDecoder decoder = encoding->isEmpty() ? QStringDecoder(QStringDecoder::Utf8)
                                                 : QStringDecoder(encoding->constData());
    if (!decoder.isValid())
        return false;
    // Only encodings of one byte or more per character that keep ASCII as
    // ASCII: the markup is found by its ASCII characters.
    if (!encoding->isEmpty()) {
        const QString probe = decoder(QByteArrayView("<?xml"));
        if (probe != QLatin1String("<?xml"))
            return false;
    }
    decoder.resetState();
    *text = decoder(body);
    if (decoder.hasError())
        return false;
    // Blocks written anew are XHTML elements of the default namespace.
    static const QRegularExpression root(QStringLiteral("<html[\\s>]"));
    return root.match(*text).hasMatch();
}

// The chapter's text as bytes in `encoding` (UTF-8 when empty); when the
// encoding cannot hold the text, UTF-8 with the declaration saying so.
QByteArray chapterBytes(const QString &text, const QByteArray &encoding)
{
    if (!encoding.isEmpty()) {
        QStringEncoder encoder(encoding.constData());
        const QByteArray bytes = encoder(text);
        if (encoder.isValid() && !encoder.hasError())
            return bytes;
    }
    QString utf8 = text;
    static const QRegularExpression declaration = encodingDeclaration();
    const QRegularExpressionMatch found = declaration.match(utf8);
    // A declaration of UTF-8 stays as written, in whatever case.
    if (found.hasMatch() && found.captured(2).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0)
        utf8.replace(found.capturedStart(2), found.capturedLength(2), QStringLiteral("UTF-8"));
    return utf8.toUtf8();
}

// Whether the markup between `start` and `end` is whole elements and text:
// what a reader read as one block is not always that.
bool balanced(const QString &text, qsizetype start, qsizetype end)
{
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    reader.addData(QStringLiteral("<x>") + text.mid(start, end - start) + QStringLiteral("</x>"));
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// Where the characters from `offset` on, `count` of them, of a paragraph's
// text (of `length` characters) stand in the inline content between `start`
// and `end` of the source: a run of white space counts as one character, as
// the reader folds it. False when that cannot be told, as beside an entity
// or across a tag. An empty range stands before the character at `offset`,
// or, with `afterPrevious`, right after the one before it.
bool sourceRangeOf(const QString &text, qsizetype start, qsizetype end, qsizetype offset, qsizetype count,
                   qsizetype length, qsizetype *from, qsizetype *to, bool afterPrevious)
{
    const QString wrapped = QStringLiteral("<x>") + text.mid(start, end - start) + QStringLiteral("</x>");
    QXmlStreamReader reader(wrapped);
    reader.setNamespaceProcessing(false);
    QList<qsizetype> before; // where each character of the text begins
    QList<qsizetype> after;  // and where it ends
    bool started = false;
    bool inSpace = false;
    qsizetype lastEnd = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        qsizetype tokenEnd = reader.characterOffset();
        if (token == QXmlStreamReader::Characters) {
            if (tokenEnd > 0 && wrapped.at(tokenEnd - 1) == QLatin1Char('<'))
                --tokenEnd;
            const QStringView raw = QStringView(wrapped).mid(lastEnd, tokenEnd - lastEnd);
            const QStringView decoded = reader.text();
            // Only text written as itself maps character for character.
            const bool plain = !reader.isCDATA() && raw == decoded;
            for (qsizetype i = 0; i < decoded.size(); ++i) {
                const qsizetype at = plain ? lastEnd + i : -1;
                if (isLayoutSpace(decoded.at(i))) {
                    if (inSpace && !after.isEmpty() && after.last() >= 0)
                        after.last() = at < 0 ? -1 : at + 1;
                    if (!started || inSpace)
                        continue;
                    inSpace = true;
                } else {
                    started = true;
                    inSpace = false;
                }
                before << at;
                after << (at < 0 ? -1 : at + 1);
            }
        } else if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("br")) {
            before << -1;
            after << -1;
            inSpace = false;
        }
        lastEnd = tokenEnd;
    }
    // A paragraph's text does not end in layout space.
    if (inSpace) {
        before.removeLast();
        after.removeLast();
    }
    if (reader.hasError() || before.size() != length || offset < 0 || count < 0 || offset + count > length)
        return false;
    const qsizetype first = count == 0 && afterPrevious && offset > 0 ? after.at(offset - 1)
                            : offset < length                          ? before.at(offset)
                            : offset > 0                               ? after.at(offset - 1)
                                                                       : -1;
    const qsizetype last = count == 0 ? first : after.at(offset + count - 1);
    if (first < 0 || last < first)
        return false;
    const QStringView replaced = QStringView(wrapped).mid(first, last - first);
    if (replaced.contains(QLatin1Char('<')) || replaced.contains(QLatin1Char('&')))
        return false;
    *from = start + first - 3;
    *to = start + last - 3;
    return true;
}

// The pieces of `was` that were replaced to give `now`, in order: the
// characters both keep are the longest sequence they share, sought between
// their common start and end while that is small enough; past it, one
// piece covers all between. Nothing when the texts are equal or a line
// break came in.
std::optional<QList<BxEpubTextPiece>> changedPieces(const QString &was, const QString &now)
{
    if (was == now)
        return std::nullopt;
    const auto [head, tail] = brixo::Doc::commonEnds(was, now);
    const qsizetype n = was.size() - head - tail;
    const qsizetype m = now.size() - head - tail;
    QList<BxEpubTextPiece> pieces;
    if (n == 0 || m == 0 || qint64(n + 1) * qint64(m + 1) > MaxPieceCells) {
        pieces.append({head, n, now.mid(head, m)});
    } else {
        // length(i, j): the longest shared sequence of was[head + i..] and
        // now[head + j..] between the common start and end.
        std::vector<int> length(size_t((n + 1) * (m + 1)), 0);
        const auto at = [&](qsizetype i, qsizetype j) -> int & { return length[size_t(i * (m + 1) + j)]; };
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                at(i, j) = was.at(head + i) == now.at(head + j) ? at(i + 1, j + 1) + 1
                                                               : std::max(at(i + 1, j), at(i, j + 1));
        qsizetype i = 0;
        qsizetype j = 0;
        BxEpubTextPiece open{-1, 0, QString()};
        const auto close = [&] {
            if (open.offset >= 0)
                pieces.append(open);
            open = {-1, 0, QString()};
        };
        while (i < n || j < m) {
            if (i < n && j < m && was.at(head + i) == now.at(head + j)) {
                close();
                ++i;
                ++j;
                continue;
            }
            if (open.offset < 0)
                open.offset = head + i;
            if (j >= m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
                ++open.removed;
                ++i;
            } else {
                open.inserted += now.at(head + j);
                ++j;
            }
        }
        close();
    }
    for (const BxEpubTextPiece &piece : std::as_const(pieces))
        if (piece.inserted.contains(QLatin1Char('\n')))
            return std::nullopt;
    return pieces;
}

namespace {

// The start tags, as written, of the elements open at `at` of the inline
// content that begins at `start`, outermost first.
std::optional<QStringList> openTagsAt(const QString &text, qsizetype start, qsizetype at)
{
    const QString wrapped = QStringLiteral("<x>") + text.mid(start, at - start);
    QXmlStreamReader reader(wrapped);
    reader.setNamespaceProcessing(false);
    QStringList open;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const qsizetype tagEnd = reader.characterOffset();
            open << wrapped.mid(wrapped.lastIndexOf(QLatin1Char('<'), tagEnd - 1),
                                tagEnd - wrapped.lastIndexOf(QLatin1Char('<'), tagEnd - 1));
        } else if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
            open.removeLast();
        }
    }
    // The holder stays open: the piece ends inside it.
    if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || open.isEmpty()
        || open.first() != QLatin1String("<x>"))
        return std::nullopt;
    open.removeFirst();
    return open;
}

} // namespace

QString copiedStartTags(QString tags)
{
    static const QRegularExpression id(QStringLiteral("\\s(?:xml:)?id\\s*=\\s*(?:\"[^\"]*\"|'[^']*')"));
    static const QRegularExpression number(QStringLiteral("(<li(?:\\s[^>]*?)?)\\s+value\\s*=\\s*(?:\"[^\"]*\"|'[^']*')"));
    return tags.remove(id).replace(number, QStringLiteral("\\1"));
}

std::optional<BxEpubItemFrame> listItemFrame(const QString &text, qsizetype itemStart, qsizetype start,
                                             qsizetype end)
{
    static const QRegularExpression item(QStringLiteral("^<li[\\s>]"));
    if (itemStart < 0 || start < itemStart || end < start || end > text.size()
        || !item.match(QStringView(text).mid(itemStart)).hasMatch())
        return std::nullopt;
    BxEpubItemFrame frame;
    frame.opening = text.mid(itemStart, start - itemStart);
    // The opening markup is start tags alone, with white space between.
    QXmlStreamReader reader(frame.opening);
    reader.setNamespaceProcessing(false);
    QStringList names;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            names << reader.qualifiedName().toString();
        else if (token == QXmlStreamReader::Characters && reader.isWhitespace())
            continue;
        else if (token != QXmlStreamReader::StartDocument)
            break;
    }
    if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || names.isEmpty()
        || names.first() != QLatin1String("li"))
        return std::nullopt;
    // Their end tags follow the content, and nothing else.
    qsizetype at = end;
    for (qsizetype k = names.size() - 1; k >= 0; --k) {
        while (at < text.size() && isLayoutSpace(text.at(at)))
            ++at;
        const QString endTag = QStringLiteral("</") + names.at(k);
        if (!QStringView(text).mid(at).startsWith(endTag))
            return std::nullopt;
        at += endTag.size();
        while (at < text.size() && isLayoutSpace(text.at(at)))
            ++at;
        if (at >= text.size() || text.at(at) != QLatin1Char('>'))
            return std::nullopt;
        ++at;
    }
    frame.closing = text.mid(end, at - end);
    frame.end = at;
    return frame;
}

std::optional<QString> splitContent(const QString &text, qsizetype start, qsizetype end, qsizetype at,
                                    qsizetype length, const QString &opening, const QString &closing)
{
    qsizetype firstEnd = 0;
    qsizetype secondStart = 0;
    qsizetype unused = 0;
    if (at <= 0 || at >= length || !sourceRangeOf(text, start, end, at, 0, length, &firstEnd, &unused, true)
        || !sourceRangeOf(text, start, end, at, 0, length, &secondStart, &unused) || firstEnd > secondStart)
        return std::nullopt;
    const std::optional<QStringList> closingTags = openTagsAt(text, start, firstEnd);
    const std::optional<QStringList> openingTags = openTagsAt(text, start, secondStart);
    if (!closingTags || !openingTags)
        return std::nullopt;
    static const QRegularExpression nameOf(QStringLiteral("^<([^\\s/>]+)"));
    QString first = opening + text.mid(start, firstEnd - start);
    for (qsizetype k = closingTags->size() - 1; k >= 0; --k)
        first += QStringLiteral("</") + nameOf.match(closingTags->at(k)).captured(1) + QLatin1Char('>');
    first += closing;
    QString second = copiedStartTags(opening);
    for (const QString &tag : *openingTags)
        second += copiedStartTags(tag);
    second += text.mid(secondStart, end - secondStart) + closing;
    return first + second;
}

std::optional<QString> splitElement(const QString &text, qsizetype tagStart, qsizetype start, qsizetype end,
                                    qsizetype endTagEnd, qsizetype at, qsizetype length)
{
    return splitContent(text, start, end, at, length, text.mid(tagStart, start - tagStart),
                        text.mid(end, endTagEnd - end));
}

// The attributes of a paragraph's start tag that do not give its format
// (all but style and the program's own), as written; nothing when the tag
// cannot be read.
std::optional<QList<QPair<QString, QString>>> keptAttributesOf(const QString &tag)
{
    static const QRegularExpression nameOf(QStringLiteral("^<([^\\s/>]+)"));
    const QRegularExpressionMatch name = nameOf.match(tag);
    if (!name.hasMatch() || tag.endsWith(QLatin1String("/>")))
        return std::nullopt;
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    reader.addData(tag + QStringLiteral("</") + name.captured(1) + QLatin1Char('>'));
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    if (reader.hasError() || reader.tokenType() != QXmlStreamReader::StartElement)
        return std::nullopt;
    QList<QPair<QString, QString>> kept;
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        const QString qualified = attribute.qualifiedName().toString();
        if (qualified != QLatin1String("style") && !qualified.startsWith(QLatin1String("data-bx-")))
            kept.append({qualified, attribute.value().toString()});
    }
    return kept;
}

} // namespace brixo::Epub
