#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"
#include "bxdocxreader_p.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

// The comments part, and the comment marks the other stories name.

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

QString escapedText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

// A comment's markup with its text changed from `was` to `now` where the
// words changed, inside the w:t elements that held them: every paragraph,
// run and property around the edit stays as read. Typed words go into the
// run the change starts in, a typed line feed as a line break there; words
// taken out leave the runs that held them, which stay (empty) with their
// properties. A line break taken out goes; a paragraph end taken out joins
// the next paragraph's runs to the paragraph before it, whose properties
// stay. Nothing when the edit cannot be put so (a paragraph end inside a
// table, a run holding more than words).
std::optional<QString> commentMarkupWithText(const QString &markup, const QString &was, const QString &now)
{
    qsizetype prefix = 0;
    while (prefix < was.size() && prefix < now.size() && was.at(prefix) == now.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < was.size() - prefix && suffix < now.size() - prefix
           && was.at(was.size() - 1 - suffix) == now.at(now.size() - 1 - suffix))
        ++suffix;
    const QString removed = was.mid(prefix, was.size() - prefix - suffix);
    const QString inserted = now.mid(prefix, now.size() - prefix - suffix);
    const qsizetype removedEnd = prefix + removed.size();
    // Walked as the reader gives the comment its text: a line feed between
    // paragraphs and for each line break, the words of each w:t.
    const auto local = [](QStringView name) { return name.mid(name.lastIndexOf(u':') + 1); };
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    qsizetype at = 0;
    int depth = 0;                 // below the comment element
    bool firstParagraph = true;
    qsizetype paragraphEnd = -1;   // where the last top-level paragraph's end tag begins
    bool joining = false;          // the last edit joins the paragraph just begun to the one before
    struct Edit
    {
        qsizetype from = -1, to = -1; // the markup replaced
        QString text;
    };
    QList<Edit> edits;
    struct Span
    {
        qsizetype from = -1, to = -1; // the element's content in the markup
        qsizetype start = 0;         // its words' place in the text
        QString text;
        QString startTag;
        bool plain = false;          // its content is words alone
        bool host = false;           // typed words go here
    };
    QList<Span> changed; // the runs' words the edit touches, in order
    bool hosted = false;
    const auto tagStart = [&markup](qsizetype end) { return markup.lastIndexOf(QLatin1Char('<'), end - 1); };
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (--depth == 0 && local(reader.qualifiedName()) == u"p")
                paragraphEnd = tagStart(reader.characterOffset());
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = local(reader.qualifiedName());
        const bool joined = std::exchange(joining, false);
        if (name == u"p") {
            if (!firstParagraph) {
                // The paragraph end before this one is taken out: from the
                // end tag of the one before to this one's properties.
                if (prefix <= at && at < removedEnd) {
                    if (depth != 1 || paragraphEnd < 0)
                        return std::nullopt;
                    edits.append({paragraphEnd, reader.characterOffset(), QString()});
                    joining = true;
                }
                ++at;
            }
            firstParagraph = false;
        } else if (name == u"pPr" && joined && depth == 2
                   && QStringView(markup)
                          .mid(edits.constLast().to, tagStart(reader.characterOffset()) - edits.constLast().to)
                          .trimmed()
                          .isEmpty()) {
            // The joined paragraph's properties go with its end.
            reader.skipCurrentElement();
            --depth;
            edits.last().to = reader.characterOffset();
        } else if (name == u"br" || name == u"cr") {
            const qsizetype from = tagStart(reader.characterOffset());
            reader.skipCurrentElement();
            --depth;
            if (prefix <= at && at < removedEnd)
                edits.append({from, reader.characterOffset(), QString()});
            ++at;
        } else if (name == u"t") {
            const qsizetype from = reader.characterOffset();
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            --depth;
            const qsizetype end = reader.characterOffset();
            const qsizetype to = markup.lastIndexOf(QLatin1Char('<'), end - 1);
            const qsizetype start = at;
            at += text.size();
            // Typed words join the run before them, as typing continues it
            // (so do words typed over a line's end); the walk goes on to
            // check that it read the text the reader did.
            const bool typing = removed.isEmpty() || removed.startsWith(QLatin1Char('\n'));
            const bool hosts = !hosted
                               && (typing ? start < prefix ? prefix <= at : start == prefix
                                          : start <= prefix && prefix < at);
            const bool cut = start < removedEnd && at > prefix;
            if (!hosts && !cut)
                continue;
            hosted = hosted || hosts;
            const qsizetype openTag = tagStart(from);
            const bool plain = markup.at(end - 2) != QLatin1Char('/') && to >= from
                               && !QStringView(markup).mid(from, to - from).contains(QLatin1Char('<'));
            changed.append({from, to, start, text, markup.mid(openTag, from - openTag), plain, hosts});
        }
    }
    if (reader.hasError() || !hosted || at != was.size())
        return std::nullopt;
    for (const Span &span : std::as_const(changed)) {
        if (!span.plain)
            return std::nullopt;
        const qsizetype cutFrom = std::clamp(prefix - span.start, qsizetype(0), span.text.size());
        const qsizetype cutTo = std::clamp(removedEnd - span.start, cutFrom, span.text.size());
        const QString typed = span.host ? inserted : QString();
        const QString text = span.text.left(cutFrom) + typed + span.text.mid(cutTo);
        // A typed line feed is a line break between two w:t of the run.
        const QString name = span.startTag.mid(1).section(QRegularExpression(QStringLiteral("[\\s/>]")), 0, 0);
        const QString prefixName = name.left(name.lastIndexOf(QLatin1Char(':')) + 1);
        QStringList lines = typed.split(QLatin1Char('\n'));
        for (QString &line : lines)
            line = escapedText(line);
        const QString between = QStringLiteral("</%1><%2br/><%1 xml:space=\"preserve\">").arg(name, prefixName);
        edits.append({span.from, span.to,
                      escapedText(span.text.left(cutFrom)) + lines.join(between) + escapedText(span.text.mid(cutTo))});
        // Blanks at either end of a run's words stay blanks.
        if ((text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' ')) || lines.size() > 1)
            && !span.startTag.contains(QLatin1String("xml:space")))
            edits.append({span.from - 1, span.from - 1, QStringLiteral(" xml:space=\"preserve\"")});
    }
    // From the last to the first, so that each place in the markup holds.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.from > b.from; });
    QString out = markup;
    for (const Edit &edit : std::as_const(edits))
        out.replace(edit.from, edit.to - edit.from, edit.text);
    return out;
}

} // namespace

QStringList commentIdsMarkedIn(const QString &markup)
{
    static const QRegularExpression commentMark(QStringLiteral(
        "<(?:[A-Za-z_][\\w.-]*:)?(?:commentReference|commentRangeStart|commentRangeEnd)(?=[\\s/>])[^>]*?\\s"
        "(?:[A-Za-z_][\\w.-]*:)?id=\"([^\"]*)\""));
    QStringList ids;
    QSet<QString> seen;
    for (auto m = commentMark.globalMatch(markup); m.hasNext();) {
        const QString id = m.next().captured(1);
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    }
    return ids;
}

BxDocxStoryNames BxDocxWriterPrivate::storyNames(const BxDocument &doc) const
{
    BxDocxStoryNames names;
    for (auto it = footnotes.cbegin(); it != footnotes.cend(); ++it)
        names.footnotes.insert(it.key());
    for (auto it = endnotes.cbegin(); it != endnotes.cend(); ++it)
        names.endnotes.insert(it.key());
    if (const BxCommentManager *manager = doc.commentManager(); manager && writeComments) {
        const QList<BxComment> comments = manager->comments();
        for (int i = 0; i < comments.size() && i < commentIds.size(); ++i) {
            if (!names.comments.contains(comments.at(i).id))
                names.comments.insert(comments.at(i).id, commentIds.at(i));
        }
    }
    return names;
}

// A comment whose resolved mark, author and date are the element's is
// written as it was read, under its new id: a table, a field or a format in
// it stays. Words the user changed in it change in the run that held them.
bool BxDocxWriterPrivate::writeCommentAsRead(QXmlStreamWriter &xml, const BxComment &comment, int id,
                                             const QSet<QString> &sourceStyleIds)
{
    if (comment.markupAsRead.isEmpty())
        return false;
    const BxDocxPendingComment read = docxCommentOf(comment.markupAsRead);
    if (read.done != comment.resolved || read.author != comment.author || read.date != comment.created)
        return false;
    static const QRegularExpression idAttribute(QStringLiteral("^(<[^>]*?\\s[A-Za-z_][\\w.-]*:id=\")[^\"]*(\")"));
    QString markup = QString::fromUtf8(comment.markupAsRead);
    // A changed comment keeps its paragraphs and runs; the words change in
    // the run that held them.
    if (read.text != comment.text) {
        const std::optional<QString> patched = commentMarkupWithText(markup, read.text, comment.text);
        if (!patched || docxCommentOf(patched->toUtf8()).text != comment.text)
            return false;
        markup = *patched;
    }
    const QRegularExpressionMatch m = idAttribute.match(markup);
    if (!m.hasMatch())
        return false;
    markup.replace(m.capturedStart(0), m.capturedLength(0), m.captured(1) + QString::number(id) + m.captured(2));
    // A style the source's styles part defines is defined in this package
    // too; a reference to one it lacks (Word's comment styles, say) stays
    // as the file had it.
    static const QRegularExpression styleReference(QStringLiteral(
        "<(?:[A-Za-z_][\\w.-]*:)?[pr]Style\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?val=\"([^\"<&]*)\"[^>]*/>"));
    QSet<QString> named;
    for (auto it = styleReference.globalMatch(markup); it.hasNext();) {
        const QString style = it.next().captured(1);
        if (sourceStyleIds.contains(style))
            named.insert(style);
    }
    if (!writeKeptXml(xml, markup.toUtf8()))
        return false;
    referencedStyleIds.unite(named);
    return true;
}

// True when a comments part holds at least one comment, or cannot be read.
static bool holdsComment(const QByteArray &part)
{
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("comment"))
            return true;
    }
    return reader.hasError();
}

bool BxDocxWriterPrivate::writeCommentsPart(const QString &dir, const BxDocument &doc)
{
    const BxCommentManager *manager = doc.commentManager();
    const bool none = !manager || manager->commentCount() == 0;
    if (none && !writeComments)
        return true;
    // A comments part the file held without a comment in it (Pandoc writes
    // one) stays as the file wrote it while the document has none.
    if (none && sourceIsDocx) {
        const QByteArray source = keptPartBytes(doc, QStringLiteral("word/comments.xml"));
        if (!source.isEmpty() && !holdsComment(source)
            && keptPartBytes(doc, QStringLiteral("word/_rels/comments.xml.rels")).isEmpty())
            return writeBinaryPart(dir + QStringLiteral("/word/comments.xml"), source, QStringLiteral("word/comments.xml"));
    }
    QFile file(dir + QStringLiteral("/word/comments.xml"));
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create word/comments.xml: %1").arg(file.errorString());
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // The namespaces of a body part, so that a comment written as read
    // finds the prefixes it uses. The links and pictures it relates are
    // related from this part's own relationships.
    QList<BxDocxMedia> media;
    QList<QPair<QString, QString>> links;
    currentPartMedia = &media;
    currentPartStem = QStringLiteral("comments");
    QList<QPair<QString, QString>> *const savedLinks = std::exchange(partHyperlinks, &links);
    const BxDocument *const savedDocument = std::exchange(document, &doc);
    takePartSource(doc, QLatin1String("/comments"));
    startPartRoot(xml, {QStringLiteral("w"), QStringLiteral("bx")}, QStringLiteral("comments"));
    const QList<BxComment> comments = none ? QList<BxComment>() : manager->comments();
    const QSet<QString> sourceStyleIds =
        sourceIsDocx ? styleIdsOf(keptPartBytes(doc, QStringLiteral("word/styles.xml"))) : QSet<QString>();
    for (int i = 0; i < comments.size(); ++i) {
        const BxComment &c = comments.at(i);
        const int id = i < commentIds.size() ? commentIds.at(i) : i;
        if (writeCommentAsRead(xml, c, id, sourceStyleIds))
            continue;
        xml.writeStartElement(W, QStringLiteral("comment"));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
        xml.writeAttribute(W, QStringLiteral("author"), c.author.isEmpty() ? QStringLiteral("User") : xmlSafeText(c.author));
        if (c.created.isValid())
            // Milliseconds only when there are any, as a date typed in Word has none.
            xml.writeAttribute(W, QStringLiteral("date"),
                               c.created.toString(c.created.time().msec() != 0 ? Qt::ISODateWithMs : Qt::ISODate));
        if (c.resolved)
            xml.writeAttribute(QString(kNsBx), QStringLiteral("resolved"), QStringLiteral("1"));
        xml.writeStartElement(W, QStringLiteral("p"));
        xml.writeStartElement(W, QStringLiteral("r"));
        // A line feed inside a w:t is a blank to Word: each line break of
        // the comment is a w:br between the lines.
        const QStringList lines = xmlSafeText(c.text).split(QLatin1Char('\n'));
        for (int l = 0; l < lines.size(); ++l) {
            if (l > 0)
                xml.writeEmptyElement(W, QStringLiteral("br"));
            if (lines.at(l).isEmpty() && lines.size() > 1)
                continue;
            xml.writeStartElement(W, QStringLiteral("t"));
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            xml.writeCharacters(lines.at(l));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    document = savedDocument;
    partHyperlinks = savedLinks;
    currentPartMedia = nullptr;
    currentPartStem.clear();
    const BxDocxRelationshipIds ids = idState.partRelIds;
    const QString source = partSource;
    forgetPartSource();
    if (!finishStoryPart(file, &xml, QStringLiteral("word/comments.xml")))
        return false;
    for (const BxDocxMedia &m : std::as_const(media)) {
        if (!m.bytes.isEmpty()
            && !writeBinaryPart(dir + QStringLiteral("/word/") + m.target, m.bytes, QStringLiteral("word/") + m.target))
            return false;
    }
    // Typed with the other pictures of the package.
    headerFooterMedia.append(media);
    return writePartRelationships(dir, QStringLiteral("comments.xml"), media, links, ids, &doc, source);
}

} // namespace brixo::Docx
