// Comments of content.xml as ODF writes them: an office:annotation among
// the words of the paragraph its comment starts in (of the body, of a table
// cell or of a note), with its author, its time and its text; a comment on
// a stretch of words carries a name, and an office:annotation-end of that
// name stands where the stretch ends, in the same paragraph or a later one
// of its section. Each reply is an annotation of its own on the same words.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "doc/bxtextedit_p.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// Tables in tables are looked into this deep for the paragraph a comment
// stands in.
constexpr int kMaxAnnotatedTableDepth = 8;
// Replies to replies are written this deep.
constexpr int kMaxAnnotatedReplyDepth = 64;

// The paragraph a comment's position stands in, where among its words, and
// the paragraph's order among those of its block.
struct AnnotationAnchor
{
    const BxParagraph *paragraph = nullptr;
    qsizetype place = 0;
    int order = 0;
};

// In a table a position counts through the words of its cells' paragraphs,
// row by row, each paragraph's end one character, as the page shows them;
// past the last paragraph it stands at that paragraph's end.
bool anchorInTable(const BxTable &table, qsizetype offset, int depth, qsizetype &before, int &order,
                   AnnotationAnchor &found)
{
    for (const auto &row : table.cells) {
        for (const BxTableCell &cell : row) {
            if (cell.rowSpan == 0 || cell.colSpan == 0)
                continue;
            for (const auto &block : cell.blocks) {
                if (!block)
                    continue;
                if (block->type() == BxBlockType::Table) {
                    if (depth < kMaxAnnotatedTableDepth
                        && anchorInTable(static_cast<const BxTable &>(*block), offset, depth + 1, before, order, found))
                        return true;
                    continue;
                }
                if (block->type() != BxBlockType::Paragraph)
                    continue;
                const auto *paragraph = static_cast<const BxParagraph *>(block.get());
                const qsizetype length = paragraph->plainText().size();
                found = AnnotationAnchor{paragraph, std::clamp<qsizetype>(offset - before, 0, length), order++};
                if (offset <= before + length)
                    return true;
                before += length + 1;
            }
        }
    }
    return false;
}

} // namespace

void BxOdtWriterPrivate::collectAnnotations(const BxDocument &document)
{
    annotationMarks.clear();
    collectAnnotationsAsRead(document);
    const BxCommentManager *manager = document.commentManager();
    if (!manager)
        return;
    // The paragraph a position stands in: one of the body's, of a note's
    // (written in its note) or of a table's cells.
    const auto anchorAt = [&](const BxPosition &at) -> std::optional<AnnotationAnchor> {
        const BxSection *section = document.section(at.section);
        const BxBlock *block = section ? section->blockAt(at.block) : nullptr;
        if (!block)
            return std::nullopt;
        if (block->type() == BxBlockType::Paragraph) {
            const auto *paragraph = static_cast<const BxParagraph *>(block);
            return AnnotationAnchor{paragraph, qsizetype(brixo::Doc::TextEdit::textOffset(*paragraph, at)), 0};
        }
        if (block->type() != BxBlockType::Table)
            return std::nullopt;
        AnnotationAnchor found;
        qsizetype before = 0;
        int order = 0;
        anchorInTable(static_cast<const BxTable &>(*block), std::max(0, at.offset), 1, before, order, found);
        if (!found.paragraph)
            return std::nullopt;
        return found;
    };
    const QList<BxComment> &comments = manager->comments();
    // Every comment's and reply's id is a name taken.
    QSet<QString> names;
    const std::function<void(const BxComment &, int)> takeNames = [&](const BxComment &comment, int depth) {
        if (!comment.id.isEmpty())
            names.insert(comment.id);
        if (depth < kMaxAnnotatedReplyDepth) {
            for (const BxComment &reply : comment.replies)
                takeNames(reply, depth + 1);
        }
    };
    for (const BxComment &comment : comments)
        takeNames(comment, 0);
    for (const AnnotationAsRead &read : std::as_const(annotationsAsRead)) {
        if (!read.name.isEmpty())
            names.insert(read.name);
    }
    QSet<QString> used;
    int unnamed = 0;
    // The name it was read with, or its own id, names it where no other
    // comment has it as its name already: a paragraph written as read holds
    // the name it had.
    const auto nameFor = [&](const BxComment &comment, const QString &asRead) {
        QString name = asRead.isEmpty() ? comment.id : asRead;
        while (name.isEmpty() || used.contains(name)
               || (name != comment.id && name != asRead && names.contains(name)))
            name = QStringLiteral("Comment%1").arg(++unnamed);
        used.insert(name);
        return name;
    };
    for (int i = 0; i < comments.size(); ++i) {
        const BxComment &comment = comments.at(i);
        const std::optional<AnnotationAnchor> start = anchorAt(comment.start);
        if (!start)
            continue;
        const QString asRead = annotationsAsRead.value(i).name;
        const bool startInNote = noteParagraphs.contains(start->paragraph);
        const std::optional<AnnotationAnchor> end =
            comment.end.section == comment.start.section ? anchorAt(comment.end) : std::nullopt;
        // A stretch ends after it starts; one in a note ends in the same
        // paragraph, as a note's words stand apart from the body's.
        const bool range = end
                           && (comment.end.block > comment.start.block
                               || (comment.end.block == comment.start.block
                                   && (end->order > start->order
                                       || (end->order == start->order && end->place > start->place))))
                           && (startInNote || noteParagraphs.contains(end->paragraph)
                                   ? end->paragraph == start->paragraph
                                   : true);
        // The comment and then its replies, each an annotation of its own
        // on the same words, as other programs write a thread.
        const std::function<void(const BxComment &, const QString &, int)> mark =
            [&](const BxComment &each, const QString &replyTo, int depth) {
            AnnotationMark opening;
            opening.place = start->place;
            opening.comment = i;
            opening.reply = replyTo.isEmpty() ? nullptr : &each;
            opening.replyTo = replyTo;
            const QString readName = replyTo.isEmpty() ? asRead : QString();
            if (range) {
                opening.name = nameFor(each, readName);
                AnnotationMark closing = opening;
                closing.place = end->place;
                closing.end = true;
                annotationMarks[end->paragraph].append(closing);
            } else if (!readName.isEmpty() && !used.contains(readName)) {
                // A point keeps the name it was read with.
                used.insert(readName);
                opening.name = readName;
            }
            annotationMarks[start->paragraph].append(opening);
            if (depth < kMaxAnnotatedReplyDepth) {
                for (const BxComment &reply : each.replies)
                    mark(reply, each.id, depth + 1);
            }
        };
        mark(comment, QString(), 0);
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
    const BxComment &comment =
        mark.reply ? *mark.reply : annotatedDocument->commentManager()->comments().at(mark.comment);
    if (!mark.reply && writeAnnotationAsRead(writer, mark, comment))
        return;
    writer.writeStartElement(kNsOffice, QStringLiteral("annotation"));
    if (!mark.name.isEmpty())
        writer.writeAttribute(kNsOffice, QStringLiteral("name"), xmlSafeText(mark.name));
    // The comment our own record of it holds (its replies, whether it is
    // resolved), where its name does not say which; a reply names the
    // comment it answers.
    if (mark.name != comment.id)
        writer.writeAttribute(bxNamespace(), QStringLiteral("id"), xmlSafeText(comment.id));
    if (!mark.replyTo.isEmpty())
        writer.writeAttribute(bxNamespace(), QStringLiteral("reply-to"), xmlSafeText(mark.replyTo));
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
