// Comments of content.xml as ODF writes them: an office:annotation among
// the words of the body paragraph its comment starts in, with its author,
// its time and its text; a comment on a stretch of words carries a name,
// and an office:annotation-end of that name stands where the stretch ends,
// in the same paragraph or a later one of its section.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtextedit_p.h"

#include <algorithm>

namespace brixo::Odt {

using namespace brixo::Doc;

void BxOdtWriterPrivate::collectAnnotations(const BxDocument &document)
{
    annotationMarks.clear();
    collectAnnotationsAsRead(document);
    const BxCommentManager *manager = document.commentManager();
    if (!manager)
        return;
    // A body paragraph the writer writes among the blocks of its section; a
    // note's paragraphs are written in their note, away from the anchor.
    const auto paragraphAt = [&](const BxPosition &at) -> const BxParagraph * {
        const BxSection *section = document.section(at.section);
        const BxBlock *block = section ? section->blockAt(at.block) : nullptr;
        if (!block || block->type() != BxBlockType::Paragraph || noteParagraphs.contains(block))
            return nullptr;
        return static_cast<const BxParagraph *>(block);
    };
    // Where a position stands among its paragraph's words.
    const auto placeOf = [](const BxParagraph &paragraph, const BxPosition &at) {
        return qsizetype(brixo::Doc::TextEdit::textOffset(paragraph, at));
    };
    const QList<BxComment> &comments = manager->comments();
    QSet<QString> names;
    for (const BxComment &comment : comments) {
        if (!comment.id.isEmpty())
            names.insert(comment.id);
    }
    for (const AnnotationAsRead &read : std::as_const(annotationsAsRead)) {
        if (!read.name.isEmpty())
            names.insert(read.name);
    }
    QSet<QString> used;
    for (int i = 0; i < comments.size(); ++i) {
        const BxComment &comment = comments.at(i);
        const BxParagraph *start = paragraphAt(comment.start);
        if (!start)
            continue;
        AnnotationMark opening;
        opening.place = placeOf(*start, comment.start);
        opening.comment = i;
        const QString asRead = annotationsAsRead.value(i).name;
        const BxParagraph *end = comment.end.section == comment.start.section ? paragraphAt(comment.end) : nullptr;
        const qsizetype endPlace = end ? placeOf(*end, comment.end) : 0;
        const bool range = end
                           && (comment.end.block > comment.start.block
                               || (comment.end.block == comment.start.block && endPlace > opening.place));
        if (range) {
            // The name it was read with, or its own id, names it where no
            // other comment has it as its name already: a paragraph written
            // as read holds the name it had.
            QString name = asRead.isEmpty() ? comment.id : asRead;
            for (int n = i + 1; name.isEmpty() || used.contains(name)
                                || (name != comment.id && name != asRead && names.contains(name));
                 ++n)
                name = QStringLiteral("Comment%1").arg(n);
            used.insert(name);
            opening.name = name;
            AnnotationMark closing = opening;
            closing.place = endPlace;
            closing.end = true;
            annotationMarks[end].append(closing);
        } else if (!asRead.isEmpty() && !used.contains(asRead)) {
            // A point keeps the name it was read with.
            used.insert(asRead);
            opening.name = asRead;
        }
        annotationMarks[start].append(opening);
    }
    // In the order of their places; at one place the ends of the stretches
    // before it come first.
    for (QList<AnnotationMark> &marks : annotationMarks) {
        std::stable_sort(marks.begin(), marks.end(), [](const AnnotationMark &a, const AnnotationMark &b) {
            return a.place != b.place ? a.place < b.place : a.end && !b.end;
        });
    }
    annotatedDocument = &document;
}

void BxOdtWriterPrivate::writeAnnotationMark(QXmlStreamWriter &writer, const AnnotationMark &mark) const
{
    if (mark.end) {
        writer.writeEmptyElement(kNsOffice, QStringLiteral("annotation-end"));
        writer.writeAttribute(kNsOffice, QStringLiteral("name"), xmlSafeText(mark.name));
        return;
    }
    const BxComment &comment = annotatedDocument->commentManager()->comments().at(mark.comment);
    if (writeAnnotationAsRead(writer, mark, comment))
        return;
    writer.writeStartElement(kNsOffice, QStringLiteral("annotation"));
    if (!mark.name.isEmpty())
        writer.writeAttribute(kNsOffice, QStringLiteral("name"), xmlSafeText(mark.name));
    // The comment our own record of it holds (its replies, whether it is
    // resolved), where its name does not say which.
    if (mark.name != comment.id)
        writer.writeAttribute(bxNamespace(), QStringLiteral("id"), xmlSafeText(comment.id));
    if (!comment.author.isEmpty())
        writer.writeTextElement(kNsDc, QStringLiteral("creator"), xmlSafeText(comment.author));
    if (comment.created.isValid())
        writer.writeTextElement(kNsDc, QStringLiteral("date"),
                                comment.created.toString(comment.created.time().msec() != 0 ? Qt::ISODateWithMs
                                                                                            : Qt::ISODate));
    // Each line of the comment is a paragraph of its own.
    for (const QString &line : comment.text.split(QLatin1Char('\n'))) {
        writer.writeStartElement(kNsText, QStringLiteral("p"));
        writeRunText(writer, line);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace brixo::Odt
