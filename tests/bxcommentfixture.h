#pragma once

// What the tests of comments share: a Word file of our own making with
// comments on a word, on words across two paragraphs and at a point, what
// each comment is, and the words a comment stands on, in the model, in a
// Word main part and in an OpenDocument text.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxposition.h"
#include "doc/bxsection.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QXmlStreamReader>

namespace BxCommentFixture {

// One comment of the Word file: who wrote it, when, its text (lines apart
// by line feeds) and the words it stands on (paragraphs apart by line
// feeds; empty for a point).
struct Comment
{
    QString author;
    QDateTime created;
    QString text;
    QString words;
};

inline QList<Comment> wordFileComments()
{
    const QDateTime created = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00Z"), Qt::ISODate);
    return {{QStringLiteral("Ann"), created, QStringLiteral("Check this word"), QStringLiteral("alpha")},
            {QStringLiteral("Ben"), created.addSecs(60), QStringLiteral("Two lines\nof text"),
             QStringLiteral("beta there.\nFourth")},
            {QStringLiteral("Cy"), created.addSecs(120), QStringLiteral("Here"), QString()}};
}

// "Intro line.", "Second alpha here.", "Third beta there.", "Fourth gamma
// end.", "Tail words.", with the comments of wordFileComments: 0 on
// "alpha", 1 from "beta" to "Fourth", 2 at the point before " words.".
inline QHash<QString, QByteArray> wordFileWithComments()
{
    const QByteArray ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const auto run = [](const QByteArray &text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; };
    const auto start = [](int id) { return "<w:commentRangeStart w:id=\"" + QByteArray::number(id) + "\"/>"; };
    const auto end = [](int id) {
        const QByteArray n = QByteArray::number(id);
        return "<w:commentRangeEnd w:id=\"" + n + "\"/><w:r><w:commentReference w:id=\"" + n + "\"/></w:r>";
    };
    const QByteArray body = "<w:p>" + run("Intro line.") + "</w:p><w:p>" + run("Second ") + start(0) + run("alpha")
                            + end(0) + run(" here.") + "</w:p><w:p>" + run("Third ") + start(1) + run("beta there.")
                            + "</w:p><w:p>" + run("Fourth") + end(1) + run(" gamma end.") + "</w:p><w:p>"
                            + run("Tail") + start(2) + end(2) + run(" words.") + "</w:p>";
    QByteArray comments = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:comments " + ns + ">";
    const QList<Comment> all = wordFileComments();
    for (int id = 0; id < all.size(); ++id) {
        comments += "<w:comment w:id=\"" + QByteArray::number(id) + "\" w:author=\"" + all.at(id).author.toUtf8()
                    + "\" w:date=\"" + all.at(id).created.toString(Qt::ISODate).toUtf8() + "\">";
        for (const QString &line : all.at(id).text.split(QLatin1Char('\n')))
            comments += "<w:p><w:r><w:t>" + line.toUtf8() + "</w:t></w:r></w:p>";
        comments += "</w:comment>";
    }
    comments += "</w:comments>";
    const QByteArray main = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
         "ContentType=\"" + main + "document.main+xml\"/><Override PartName=\"/word/comments.xml\" ContentType=\""
             + main + "comments+xml\"/></Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\""
             + relationships + "/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {QStringLiteral("word/_rels/document.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId5\" Type=\""
             + relationships + "/comments\" Target=\"comments.xml\"/></Relationships>"},
        {QStringLiteral("word/comments.xml"), comments},
        {QStringLiteral("word/document.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document " + ns + "><w:body>" + body
             + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>"},
    };
}

// The words from one position of the document to another, a line feed
// between paragraphs; "<no range>" for an end before the start.
inline QString wordsBetween(const brixo::Doc::BxDocument &document, const brixo::Doc::BxPosition &start,
                            const brixo::Doc::BxPosition &end)
{
    using namespace brixo::Doc;
    const auto paragraphAt = [&](int section, int block) -> const BxParagraph * {
        const BxSection *s = document.section(section);
        const BxBlock *b = s ? s->blockAt(block) : nullptr;
        return b && b->type() == BxBlockType::Paragraph ? static_cast<const BxParagraph *>(b) : nullptr;
    };
    const auto offsetOf = [&](const BxPosition &p) {
        const BxParagraph *paragraph = paragraphAt(p.section, p.block);
        if (!paragraph)
            return 0;
        int offset = p.offset;
        for (int r = 0; r < p.run && r < paragraph->runs.size(); ++r)
            offset += int(paragraph->runs.at(r).text.size());
        return offset;
    };
    if (start.section != end.section || end.block < start.block)
        return QStringLiteral("<no range>");
    QStringList lines;
    for (int b = start.block; b <= end.block; ++b) {
        const BxParagraph *paragraph = paragraphAt(start.section, b);
        const QString text = paragraph ? paragraph->plainText() : QString();
        const int from = b == start.block ? offsetOf(start) : 0;
        const int to = b == end.block ? offsetOf(end) : int(text.size());
        lines << text.mid(from, to - from);
    }
    return lines.join(QLatin1Char('\n'));
}

// The words between each comment's range marks in a Word main part, by
// the comment's id; a paragraph's end counts as a line feed.
inline QMap<QString, QString> wordRanges(const QByteArray &document)
{
    QMap<QString, QString> ranges;
    QSet<QString> open;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString id = reader.attributes().value(QLatin1String("w:id")).toString();
            if (reader.name() == u"commentRangeStart") {
                open.insert(id);
                ranges[id];
            } else if (reader.name() == u"commentRangeEnd") {
                open.remove(id);
            } else if (reader.name() == u"t") {
                const QString text = reader.readElementText();
                for (const QString &each : std::as_const(open))
                    ranges[each] += text;
            }
        } else if (reader.isEndElement() && reader.name() == u"p") {
            for (const QString &each : std::as_const(open))
                ranges[each] += QLatin1Char('\n');
        }
    }
    return ranges;
}

// The annotations of an OpenDocument text's body in their order, each as
// its author, its date, its paragraphs and the words from it to the end of
// its name (a line feed between paragraphs; empty for an annotation of no
// name, a point).
inline QList<Comment> odfAnnotations(const QByteArray &content)
{
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    QList<Comment> annotations;
    QHash<QString, qsizetype> open;
    QXmlStreamReader reader(content);
    bool inText = false;
    int depth = 0; // of paragraphs in the body's text
    const auto add = [&](const QString &words) {
        for (const qsizetype index : std::as_const(open))
            annotations[index].words += words;
    };
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isStartElement() && reader.namespaceUri() == office && reader.name() == u"text") {
            inText = true;
        } else if (!inText) {
            continue;
        } else if (reader.isStartElement() && reader.namespaceUri() == office && reader.name() == u"annotation") {
            Comment annotation;
            const QString name = reader.attributes().value(office, QStringLiteral("name")).toString();
            QStringList lines;
            while (!reader.atEnd()) {
                reader.readNext();
                if (reader.isEndElement() && reader.namespaceUri() == office && reader.name() == u"annotation")
                    break;
                if (!reader.isStartElement())
                    continue;
                if (reader.namespaceUri() == dc && reader.name() == u"creator")
                    annotation.author = reader.readElementText();
                else if (reader.namespaceUri() == dc && reader.name() == u"date")
                    annotation.created = QDateTime::fromString(reader.readElementText(), Qt::ISODate);
                else if (reader.namespaceUri() == text && reader.name() == u"p")
                    lines << reader.readElementText(QXmlStreamReader::IncludeChildElements);
            }
            annotation.text = lines.join(QLatin1Char('\n'));
            if (!name.isEmpty())
                open.insert(name, annotations.size());
            annotations.append(annotation);
        } else if (reader.isStartElement() && reader.namespaceUri() == office && reader.name() == u"annotation-end") {
            open.remove(reader.attributes().value(office, QStringLiteral("name")).toString());
        } else if (reader.isStartElement() && reader.namespaceUri() == text
                   && (reader.name() == u"p" || reader.name() == u"h")) {
            ++depth;
        } else if (reader.isEndElement() && reader.namespaceUri() == text
                   && (reader.name() == u"p" || reader.name() == u"h")) {
            if (--depth == 0)
                add(QStringLiteral("\n"));
        } else if (reader.isStartElement() && reader.namespaceUri() == text && reader.name() == u"s") {
            add(QString(qMax(1, reader.attributes().value(text, QStringLiteral("c")).toInt()), QLatin1Char(' ')));
        } else if (reader.isCharacters() && depth > 0) {
            add(reader.text().toString());
        }
    }
    return annotations;
}

} // namespace BxCommentFixture
