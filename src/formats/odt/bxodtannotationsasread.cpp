// Comments read from annotations of content.xml, written back as the part
// held them: an annotation in a paragraph the user left as read stays in
// the paragraph's bytes, and one in a paragraph written anew keeps its
// element, with what the model holds no record of (the formats and styles
// of its paragraphs, the attributes other programs put on it); what the
// user changed of the comment (its text, its author or time, its resolved
// mark) is written from the comment.

#include "formats/odt/bxodtkeptmarkup.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"

#include <algorithm>
#include <utility>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

bool isCommentText(const QXmlStreamReader &reader)
{
    return reader.namespaceUri() == kNsText
           && (reader.name() == u"p" || reader.name() == u"h" || reader.name() == u"list");
}

QString dateText(const QDateTime &time)
{
    return time.toString(time.time().msec() != 0 ? Qt::ISODateWithMs : Qt::ISODate);
}

} // namespace

void BxOdtWriterPrivate::collectAnnotationsAsRead(const BxDocument &document)
{
    annotationsAsRead.clear();
    annotationNamespaces.clear();
    sourceHasCommentRecord = false;
    const BxCommentManager *manager = document.commentManager();
    if (!manager)
        return;
    const QList<BxComment> &comments = manager->comments();
    const bool any = std::any_of(comments.cbegin(), comments.cend(),
                                 [](const BxComment &comment) { return !comment.markupAsRead.isEmpty(); });
    if (!any)
        return;
    // The element's prefixes stand on the root of the part it was read from.
    const QByteArray source = document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt);
    QXmlStreamAttributes rootAttributes;
    if (source.isEmpty() || !readSourceRoot(source, &annotationNamespaces, &rootAttributes))
        return;
    // Our record stands first in the text.
    {
        QXmlStreamReader reader(source);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.namespaceUri() == kNsOffice
                && reader.name() == u"text") {
                sourceHasCommentRecord = reader.readNextStartElement() && reader.namespaceUri() == bxNamespace()
                                         && reader.name() == u"comments";
                break;
            }
        }
    }
    for (int i = 0; i < comments.size(); ++i) {
        const QByteArray &markup = comments.at(i).markupAsRead;
        if (markup.isEmpty())
            continue;
        QXmlStreamReader reader(QString::fromUtf8(markup));
        reader.addExtraNamespaceDeclarations(annotationNamespaces);
        if (!reader.readNextStartElement() || reader.namespaceUri() != kNsOffice || reader.name() != u"annotation")
            continue;
        AnnotationAsRead read;
        read.name = attributeValue(reader.attributes(), kNsOffice, u"name");
        read.id = attributeValue(reader.attributes(), bxNamespace(), u"id");
        read.hasResolved = hasAttributeNs(reader.attributes(), kNsLoext, u"resolved");
        while (reader.readNextStartElement()) {
            if (reader.namespaceUri() == kNsDc && reader.name() == u"creator") {
                read.hasAuthor = true;
                read.author = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            } else if (reader.namespaceUri() == kNsDc && reader.name() == u"date") {
                read.hasDate = true;
                read.created =
                    QDateTime::fromString(reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed(),
                                          Qt::ISODate);
            } else {
                if (reader.namespaceUri() == kNsText && reader.name() == u"p")
                    read.paragraphStyles.append(attributeValue(reader.attributes(), kNsText, u"style-name"));
                reader.skipCurrentElement();
            }
        }
        // Markup that does not read whole is not written again.
        if (!reader.hasError())
            annotationsAsRead.insert(i, read);
    }
}

bool BxOdtWriterPrivate::annotationHoldsWholeComment(int index) const
{
    const auto found = annotationsAsRead.constFind(index);
    if (sourceHasCommentRecord || found == annotationsAsRead.constEnd() || !annotatedDocument)
        return false;
    // Written among the words of a paragraph, as itself (not a reply).
    const bool placed = std::any_of(annotationMarks.cbegin(), annotationMarks.cend(), [&](const auto &marks) {
        return std::any_of(marks.cbegin(), marks.cend(),
                           [&](const AnnotationMark &mark) {
                               return !mark.end && !mark.reply && mark.comment == index;
                           });
    });
    const BxComment &comment = annotatedDocument->commentManager()->comments().at(index);
    // Read again, the element gives the comment as it is: the same words,
    // author and times, no replies, resolved only where it says so.
    return placed && comment.replies.isEmpty() && comment.text == comment.textAsRead
           && comment.author == found->author && found->hasDate && comment.created == found->created
           && comment.modified == comment.created && (found->hasResolved || !comment.resolved);
}

bool BxOdtWriterPrivate::annotationMayBeKept(const QXmlStreamReader &reader) const
{
    const QString name = attributeValue(reader.attributes(), kNsOffice, u"name");
    if (reader.name() == u"annotation-end")
        return !name.isEmpty();
    const QString recorded = attributeValue(reader.attributes(), bxNamespace(), u"id");
    const QString id = recorded.isEmpty() ? name : recorded;
    // One without a name is read as a comment of its own: our record of the
    // comment would be read as another.
    if (id.isEmpty() || !splicedDocument || !splicedDocument->commentManager())
        return false;
    const QList<BxComment> &comments = splicedDocument->commentManager()->comments();
    return std::any_of(comments.cbegin(), comments.cend(), [&](const BxComment &comment) { return comment.id == id; });
}

bool BxOdtWriterPrivate::writeAnnotationAsRead(QXmlStreamWriter &writer, const AnnotationMark &mark,
                                               const BxComment &comment) const
{
    const auto found = annotationsAsRead.constFind(mark.comment);
    if (found == annotationsAsRead.constEnd())
        return false;
    const AnnotationAsRead &read = *found;
    QXmlStreamReader reader(QString::fromUtf8(comment.markupAsRead));
    reader.addExtraNamespaceDeclarations(annotationNamespaces);
    if (!reader.readNextStartElement())
        return false;
    writer.writeStartElement(kNsOffice, QStringLiteral("annotation"));
    if (!mark.name.isEmpty())
        writer.writeAttribute(kNsOffice, QStringLiteral("name"), xmlSafeText(mark.name));
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        const QStringView ns = attribute.namespaceUri();
        const QStringView name = attribute.name();
        if ((ns == kNsOffice && name == u"name") || (ns == bxNamespace() && name == u"id"))
            continue;
        if (ns == kNsLoext && name == u"resolved")
            writer.writeAttribute(kNsLoext, name.toString(),
                                  comment.resolved ? QStringLiteral("true") : QStringLiteral("false"));
        else if (ns.isEmpty())
            writer.writeAttribute(name.toString(), attribute.value().toString());
        else
            writer.writeAttribute(ns.toString(), name.toString(), attribute.value().toString());
    }
    // The comment our own record of it holds, where its name does not say
    // which.
    if (mark.name != comment.id)
        writer.writeAttribute(bxNamespace(), QStringLiteral("id"), xmlSafeText(comment.id));

    const auto writeAuthor = [&] {
        if (!comment.author.isEmpty())
            writer.writeTextElement(kNsDc, QStringLiteral("creator"), xmlSafeText(comment.author));
    };
    const auto writeDate = [&] {
        if (comment.created.isValid())
            writer.writeTextElement(kNsDc, QStringLiteral("date"), dateText(comment.created));
    };
    // Its words as they are now, each line a paragraph in the style the
    // paragraph of its place had.
    const auto writeText = [&] {
        const QStringList lines = comment.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            writer.writeStartElement(kNsText, QStringLiteral("p"));
            const QString style = read.paragraphStyles.value(i);
            if (!style.isEmpty())
                writer.writeAttribute(kNsText, QStringLiteral("style-name"), style);
            writeRunText(writer, lines.at(i));
            writer.writeEndElement();
        }
    };
    const bool textAsRead = comment.text == comment.textAsRead;
    if (!read.hasAuthor)
        writeAuthor();
    if (!read.hasAuthor && !read.hasDate)
        writeDate();
    bool textWritten = false;
    while (reader.readNextStartElement()) {
        if (reader.namespaceUri() == kNsDc && reader.name() == u"creator") {
            if (comment.author == read.author) {
                copyElementAsRead(writer, reader);
            } else {
                writeAuthor();
                reader.skipCurrentElement();
            }
            if (!read.hasDate)
                writeDate();
        } else if (reader.namespaceUri() == kNsDc && reader.name() == u"date") {
            if (comment.created == read.created) {
                copyElementAsRead(writer, reader);
            } else {
                writeDate();
                reader.skipCurrentElement();
            }
        } else if (isCommentText(reader) && !textAsRead) {
            if (!std::exchange(textWritten, true))
                writeText();
            reader.skipCurrentElement();
        } else {
            copyElementAsRead(writer, reader);
        }
    }
    if (!textAsRead && !textWritten)
        writeText();
    writer.writeEndElement();
    return true;
}

} // namespace brixo::Odt
