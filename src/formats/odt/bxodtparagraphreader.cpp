// ODT paragraphs and their inline content: spans, links, spaces, tabs, line
// breaks, bookmarks, tracked-change marks, notes, annotations and the
// frames that the body reader places after the paragraph.

#include "formats/odt/bxodtframeclip.h"
#include "formats/odt/bxodtkeptmarkup.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxequationmathml.h"
#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "package/bxpackagepath.h"
#include "package/bxvaluetext.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// Inline elements of the text namespace that are left out.
bool isDropped(QStringView name)
{
    static const char16_t *const dropped[] = {u"script", u"tracked-changes"};
    for (const char16_t *candidate : dropped) {
        if (name == QStringView(candidate))
            return true;
    }
    return false;
}

// What the runs made at one level of inline content carry.
struct RunAttributes
{
    BxCharFormat format;
    QString linkUrl;
    int changeType = 0;
    QString changeAuthor;
    QDateTime changeDate;
    QString crossRefTarget;
};

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The model's page field for the text element the reader stands on: the
// current page's number or the number of pages; empty for any other element
// (a number of the page before or after, or one shifted, stays its text).
QString pageFieldPlaceholder(const QXmlStreamReader &reader)
{
    if (reader.namespaceUri() != kNsText)
        return QString();
    const QXmlStreamAttributes attributes = reader.attributes();
    if (reader.name() == u"page-count")
        return QStringLiteral("{pages}");
    if (reader.name() != u"page-number")
        return QString();
    const QString select = attributeValue(attributes, kNsText, u"select-page");
    const QString adjust = attributeValue(attributes, kNsText, u"page-adjust");
    if ((select.isEmpty() || select == u"current") && (adjust.isEmpty() || adjust == u"0"))
        return QStringLiteral("{page}");
    return QString();
}

} // namespace

// The state of one paragraph while its content is read.
class BxOdtInlineReader
{
public:
    BxOdtInlineReader(BxOdtParserPrivate &parser, QXmlStreamReader &reader, BxParagraph &paragraph)
        : p(parser), r(reader), paragraph(paragraph)
    {
    }

    void readContent(const RunAttributes &attributes, int depth);
    void finish(const RunAttributes &attributes);
    // The text a field shows, its whole content read as one paragraph's.
    void readShownText(const RunAttributes &attributes);

private:
    void appendText(QStringView text);
    void appendLiteral(const QString &text);
    void flush(const RunAttributes &attributes);
    void appendRun(BxRun run);
    void holdPendingBookmark(const RunAttributes &attributes);
    void readNote(const RunAttributes &attributes);
    void readKeptField(const RunAttributes &attributes, int depth);
    void keepMark(const RunAttributes &attributes);
    void readAnnotation();
    // Where in its block an annotation read now stands.
    int annotationOffset() const;
    QString readSpaces();

    BxOdtParserPrivate &p;
    QXmlStreamReader &r;
    BxParagraph &paragraph;
    QString pending;
    QString pendingBookmark;
    QPair<int, QString> pendingFormField;
    bool hasContent = false;
    bool endsWithCollapsedSpace = false;
};

QString BxOdtInlineReader::readSpaces()
{
    const QXmlStreamAttributes attributes = r.attributes();
    int count = 1;
    if (hasAttributeNs(attributes, kNsText, u"c")) {
        bool ok = false;
        const int value = attributeValue(attributes, kNsText, u"c").toInt(&ok);
        count = ok ? value : 0;
    }
    count = std::clamp(count, 1, MaxSpaces);
    if (count > 1) {
        count = int(std::min<qint64>(count, 1 + p.spaceBudget));
        p.spaceBudget -= count - 1;
    }
    r.skipCurrentElement();
    return QString(count, QLatin1Char(' '));
}

// Character data: runs of XML white space collapse into one space, which is
// dropped at the start of the paragraph and at its end (see finish()). The
// text of a deletion is a piece of a paragraph and keeps both.
void BxOdtInlineReader::appendText(QStringView text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        if (isXmlSpace(text[i])) {
            while (i < n && isXmlSpace(text[i]))
                ++i;
            if ((hasContent || p.inDeletedText) && !endsWithCollapsedSpace) {
                pending += QLatin1Char(' ');
                endsWithCollapsedSpace = true;
            }
            continue;
        }
        const int start = i;
        while (i < n && !isXmlSpace(text[i]))
            ++i;
        pending += text.mid(start, i - start);
        hasContent = true;
        endsWithCollapsedSpace = false;
    }
}

void BxOdtInlineReader::appendLiteral(const QString &text)
{
    pending += text;
    hasContent = true;
    endsWithCollapsedSpace = false;
}

void BxOdtInlineReader::appendRun(BxRun run)
{
    if (run.extras->bookmarkName.isEmpty() && run.extras->formFieldKind == 0 && run.extras->fieldRaw.isEmpty()
        && !paragraph.runs.isEmpty()) {
        BxRun &last = paragraph.runs.last();
        if (last.extras->formFieldKind == 0 && last.extras->fieldRaw.isEmpty() && last.charFormat == run.charFormat && last.extras->linkUrl == run.extras->linkUrl
            && last.extras->changeType == run.extras->changeType && last.extras->changeAuthor == run.extras->changeAuthor
            && last.extras->changeDate == run.extras->changeDate && last.extras->previousCharFormat == run.extras->previousCharFormat
            && last.extras->crossRefTarget == run.extras->crossRefTarget) {
            last.text += run.text;
            return;
        }
    }
    paragraph.runs.append(std::move(run));
}

void BxOdtInlineReader::flush(const RunAttributes &attributes)
{
    if (pending.isEmpty())
        return;
    BxRun run;
    run.text = pending;
    run.charFormat = p.runFormats.shared(attributes.format, formatKey(attributes.format));
    // Most runs have none of these: edit() keeps no record for them.
    run.extras.edit([&attributes](BxRunExtras &x) {
        x.linkUrl = attributes.linkUrl;
        x.changeType = attributes.changeType;
        x.changeAuthor = attributes.changeAuthor;
        x.changeDate = attributes.changeDate;
        x.crossRefTarget = attributes.crossRefTarget;
    });
    p.applyOpenChange(run);
    if (!pendingBookmark.isEmpty()) {
        run.extras.ref().bookmarkName = pendingBookmark;
        pendingBookmark.clear();
    }
    if (pendingFormField.first != 0) {
        run.extras.ref().formFieldKind = pendingFormField.first;
        run.extras.ref().formFieldName = pendingFormField.second;
        pendingFormField = {};
    }
    pending.clear();
    appendRun(std::move(run));
}

void BxOdtInlineReader::finish(const RunAttributes &attributes)
{
    if (endsWithCollapsedSpace && !p.inDeletedText && pending.endsWith(QLatin1Char(' ')))
        pending.chop(1);
    flush(attributes);
    // A mark after the paragraph's last text is a point at its end.
    holdPendingBookmark(attributes);
}

// The mark holds no text; it takes the format around it, so that it needs
// no style of its own.
void BxOdtInlineReader::holdPendingBookmark(const RunAttributes &attributes)
{
    if (pendingBookmark.isEmpty())
        return;
    BxRun holder;
    holder.charFormat = attributes.format;
    holder.extras.ref().bookmarkName = pendingBookmark;
    pendingBookmark.clear();
    paragraph.runs.append(std::move(holder));
}

void BxOdtInlineReader::readContent(const RunAttributes &attributes, int depth)
{
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::EndElement)
            return;
        if (token == QXmlStreamReader::Characters) {
            appendText(r.text());
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;

        const QStringView name = r.name();
        const QStringView ns = r.namespaceUri();
        const bool nested = depth < MaxContainerDepth;
        if (ns == kNsText) {
            if (name == u"s") {
                appendLiteral(readSpaces());
            } else if (name == u"tab") {
                appendLiteral(QStringLiteral("\t"));
                r.skipCurrentElement();
            } else if (name == u"line-break") {
                appendLiteral(QStringLiteral("\n"));
                r.skipCurrentElement();
            } else if (const QString field = pageFieldPlaceholder(r); !field.isEmpty()) {
                // The page's number and the number of pages are fields the
                // layout fills in; their text is only what the file last showed.
                appendLiteral(field);
                r.skipCurrentElement();
            } else if (name == u"span" && nested) {
                flush(attributes);
                RunAttributes inner = attributes;
                // The words keep the name of the style they were read in,
                // which a save names again, or derives a style of its own
                // from where the user has formatted them anew.
                inner.format = p.spanFormat(attributeValue(r.attributes(), kNsText, u"style-name"), attributes.format);
                readContent(inner, depth + 1);
                flush(inner);
            } else if (name == u"a" && nested) {
                flush(attributes);
                RunAttributes inner = attributes;
                inner.linkUrl = attributeValue(r.attributes(), kNsXlink, u"href");
                p.applyTextStyle(attributeValue(r.attributes(), kNsText, u"style-name"),
                                 inner.format);
                readContent(inner, depth + 1);
                flush(inner);
            } else if (name == u"bookmark-ref" && nested) {
                // A cross-reference: its text, pointing to a bookmark.
                flush(attributes);
                RunAttributes inner = attributes;
                inner.crossRefTarget = attributeValue(r.attributes(), kNsText, u"ref-name");
                readKeptField(inner, depth);
            } else if ((name == u"meta" || name == u"ruby-base") && nested) {
                readContent(attributes, depth + 1);
            } else if (name == u"ruby") {
                // The base text stays in the flow; the annotation is left out.
                while (!r.atEnd()) {
                    const auto t = r.readNext();
                    if (t == QXmlStreamReader::EndElement)
                        break;
                    if (t != QXmlStreamReader::StartElement)
                        continue;
                    if (r.name() == u"ruby-base" && nested)
                        readContent(attributes, depth + 1);
                    else
                        r.skipCurrentElement();
                }
            } else if (name == u"bookmark" || name == u"bookmark-start") {
                flush(attributes);
                const QString bookmark = attributeValue(r.attributes(), kNsText, u"name");
                if (!bookmark.isEmpty()) {
                    // Two marks with no text between them: the first is a
                    // point of its own.
                    holdPendingBookmark(attributes);
                    pendingBookmark = bookmark;
                }
                r.skipCurrentElement();
            } else if (name == u"bookmark-end") {
                // The end of a range: the text since its start is the
                // bookmark's run.
                flush(attributes);
                holdPendingBookmark(attributes);
                keepMark(attributes);
            } else if (name == u"note") {
                flush(attributes);
                readNote(attributes);
            } else if (name == u"change-start" || name == u"change-end" || name == u"change") {
                // The text before the mark is outside the change it opens or
                // closes; a deletion's text comes back at its mark, the
                // paragraphs it joined on separate lines.
                flush(attributes);
                const QList<QList<BxRun>> deleted = p.readChangeMark(r);
                for (int i = 0; i < deleted.size(); ++i) {
                    QList<BxRun> runs = deleted.at(i);
                    if (i > 0) {
                        BxRun lineBreak = runs.isEmpty() ? deleted.at(i - 1).value(0) : runs.first();
                        lineBreak.text = QStringLiteral("\n");
                        lineBreak.extras.ref().bookmarkName.clear();
                        lineBreak.extras.ref().changeType = 2;
                        runs.prepend(lineBreak);
                    }
                    for (BxRun &run : runs) {
                        hasContent = hasContent || !run.text.isEmpty();
                        appendRun(std::move(run));
                    }
                }
                endsWithCollapsedSpace = false;
            } else if (isDropped(name) || !nested) {
                r.skipCurrentElement();
            } else if (isTextMark(name)) {
                // Reference and index marks, hidden text and paragraphs,
                // soft page breaks.
                flush(attributes);
                keepMark(attributes);
            } else {
                // Fields (variables, expressions, sequences, references,
                // dates, chapter and bibliography marks...) show the text
                // they hold, as the document does.
                readKeptField(attributes, depth);
            }
        } else if (ns == bxNamespace() && name == u"change" && nested) {
            flush(attributes);
            RunAttributes inner = attributes;
            inner.changeType = attributeValue(r.attributes(), bxNamespace(), u"type") == u"ins" ? 1 : 2;
            inner.changeAuthor = attributeValue(r.attributes(), bxNamespace(), u"author");
            inner.changeDate = QDateTime::fromString(attributeValue(r.attributes(), bxNamespace(), u"date"),
                                                     Qt::ISODate);
            readContent(inner, depth + 1);
            flush(inner);
        } else if (ns == kNsDraw
                   && (isDrawingShapeElement(name) || (name == u"frame" && isOwnShapeFrame(r.attributes())))) {
            flush(attributes);
            const std::size_t first = p.pendingImages.size();
            p.readDrawing(r, p.pendingImages);
            // The members of a group stand where the group does.
            for (std::size_t i = first; i < p.pendingImages.size(); ++i)
                p.pendingImageOffsets.insert(p.pendingImages[i].get(), paragraph.plainText().size());
        } else if (ns == kNsDraw && name == u"control") {
            // A form control: the text after it is the field's.
            flush(attributes);
            pendingFormField = p.formControls.value(attributeValue(r.attributes(), kNsDraw, u"control"));
            r.skipCurrentElement();
        } else if (ns == kNsDraw && name == u"frame") {
            flush(attributes);
            const bool beforeText =
                paragraph.runs.isEmpty() && p.pendingImages.size() == p.imagesBeforeText;
            const std::size_t first = p.pendingImages.size();
            p.appendFrame(r, p.pendingImages);
            if (first < p.pendingImages.size())
                p.pendingImageOffsets.insert(p.pendingImages[first].get(), paragraph.plainText().size());
            if (beforeText)
                p.imagesBeforeText = p.pendingImages.size();
        } else if (ns == kNsDraw && name == u"a" && nested) {
            readContent(attributes, depth + 1);
        } else if (ns == kNsOffice && name == u"annotation") {
            flush(attributes);
            readAnnotation();
        } else if (ns == kNsOffice && name == u"annotation-end") {
            flush(attributes);
            const QString annotationName = attributeValue(r.attributes(), kNsOffice, u"name");
            // Where the words before it end, in the paragraph of its start
            // or a later one of its section: runs of one format are joined
            // as they come, so a run's number does not say it.
            const auto open = p.openAnnotations.constFind(annotationName);
            if (!annotationName.isEmpty() && open != p.openAnnotations.cend()) {
                BxComment &comment = p.annotations[*open];
                if (comment.start.section == p.currentSectionIndex && comment.start.block <= p.anchorBlockIndex) {
                    comment.end = BxPosition{comment.start.section, p.anchorBlockIndex, 0, annotationOffset()};
                    if (p.noteBodyBlocks)
                        p.annotationEndsInNotes.insert(*open, &paragraph);
                    p.openAnnotations.erase(open);
                }
            }
            r.skipCurrentElement();
        } else {
            r.skipCurrentElement();
        }
    }
}

// An empty run holds the mark where it stood, in the format of the text
// around it: words typed there take that format.
void BxOdtInlineReader::keepMark(const RunAttributes &attributes)
{
    BxRun mark;
    mark.charFormat = attributes.format;
    mark.extras.ref().fieldRaw = captureKeptElement(r);
    paragraph.runs.append(std::move(mark));
}

// A field is one run: the text it shows (none when it is not displayed),
// with the element as read.
void BxOdtInlineReader::readKeptField(const RunAttributes &attributes, int depth)
{
    flush(attributes);
    const QByteArray markup = captureKeptElement(r);
    BxParagraph shown;
    BxOdtKeptElement element;
    if (readKeptElement(markup, &element) && keptElementShowsText(element)) {
        QXmlStreamReader field(keptMarkupDocument(markup));
        if (openKeptMarkup(field)) {
            BxOdtInlineReader inner(p, field, shown);
            inner.hasContent = true;
            inner.readContent(attributes, depth + 1);
            inner.flush(attributes);
        }
    }
    BxRun run;
    if (shown.runs.isEmpty())
        run.charFormat = attributes.format;
    else
        run.charFormat = shown.runs.first().charFormat;
    for (const BxRun &piece : std::as_const(shown.runs))
        run.text += piece.text;
    run.extras.edit([&attributes, &markup](BxRunExtras &x) {
        x.linkUrl = attributes.linkUrl;
        x.changeType = attributes.changeType;
        x.changeAuthor = attributes.changeAuthor;
        x.changeDate = attributes.changeDate;
        x.crossRefTarget = attributes.crossRefTarget;
        x.fieldRaw = markup;
    });
    p.applyOpenChange(run);
    if (!run.text.isEmpty()) {
        if (!pendingBookmark.isEmpty()) {
            run.extras.ref().bookmarkName = pendingBookmark;
            pendingBookmark.clear();
        }
        hasContent = true;
        endsWithCollapsedSpace = false;
    }
    paragraph.runs.append(std::move(run));
}

QString keptFieldShownText(const QByteArray &markup)
{
    BxOdtKeptElement element;
    if (!readKeptElement(markup, &element) || !keptElementShowsText(element))
        return QString();
    BxOdtParserPrivate parser;
    BxParagraph shown;
    QXmlStreamReader field(keptMarkupDocument(markup));
    if (!openKeptMarkup(field))
        return QString();
    BxOdtInlineReader inner(parser, field, shown);
    const RunAttributes plain;
    inner.readShownText(plain);
    QString text;
    for (const BxRun &piece : std::as_const(shown.runs))
        text += piece.text;
    return text;
}

void BxOdtInlineReader::readShownText(const RunAttributes &attributes)
{
    hasContent = true;
    readContent(attributes, 1);
    flush(attributes);
}

void BxOdtInlineReader::readNote(const RunAttributes &attributes)
{
    const bool endnote = attributeValue(r.attributes(), kNsText, u"note-class") == u"endnote";
    QString citation;
    BxBlockList blocks;
    const int savedAnchor = p.anchorBlockIndex;
    {
        // The note's own paragraphs may hold frames; keep the outer
        // paragraph's, with which of them stand before its words and where.
        const BxOdtPendingPicturesAside outerPictures(p);
        while (!r.atEnd()) {
            const auto token = r.readNext();
            if (token == QXmlStreamReader::EndElement)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (r.namespaceUri() == kNsText && r.name() == u"note-citation")
                citation = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            else if (r.namespaceUri() == kNsText && r.name() == u"note-body"
                     && int(p.notes.size()) < MaxNotes) {
                // Its elements keep where they stand in the text.
                const BxBlockList *outerBody = std::exchange(p.noteBodyBlocks, &blocks);
                p.readBlockContent(r, blocks, false);
                p.noteBodyBlocks = outerBody;
            }
            else
                r.skipCurrentElement();
        }
    }
    p.anchorBlockIndex = savedAnchor;
    if (int(p.notes.size()) >= MaxNotes)
        return;

    BxOdtParserPrivate::Note note;
    note.endnote = endnote;
    note.number = endnote ? ++p.endnoteCount : ++p.footnoteCount;
    note.label = citation.isEmpty() ? QString::number(note.number) : citation;
    note.blocks = std::move(blocks);

    BxRun reference;
    reference.text = note.label;
    reference.charFormat = attributes.format;
    reference.charFormat->verticalAlign = VerticalSuperscript;
    reference.extras.ref().linkUrl = (endnote ? QStringLiteral("#en-%1") : QStringLiteral("#fn-%1"))
                            .arg(note.number);
    auto &extras = reference.extras.ref();
    extras.changeType = attributes.changeType;
    extras.changeAuthor = attributes.changeAuthor;
    extras.changeDate = attributes.changeDate;
    // A note put in within a tracked insertion is part of it.
    p.applyOpenChange(reference);
    if (!pendingBookmark.isEmpty()) {
        reference.extras.ref().bookmarkName = pendingBookmark;
        pendingBookmark.clear();
    }
    appendRun(std::move(reference));
    hasContent = true;
    endsWithCollapsedSpace = false;
    p.notes.push_back(std::move(note));
}

void BxOdtInlineReader::readAnnotation()
{
    BxComment comment;
    const QString name = attributeValue(r.attributes(), kNsOffice, u"name");
    // Ours name the comment of our own record they place.
    const QString recorded = attributeValue(r.attributes(), bxNamespace(), u"id");
    comment.id = recorded.isEmpty() ? name : recorded;
    // LibreOffice marks a comment done.
    comment.resolved = attributeValue(r.attributes(), kNsLoext, u"resolved") == u"true";
    BxOdtParserPrivate::AnnotationSource source;
    source.begin = r.characterOffset();
    // A reply of ours names the comment it answers.
    const QString replyTo = attributeValue(r.attributes(), bxNamespace(), u"reply-to");
    QStringList paragraphs;
    int depth = 1;
    while (depth > 0 && !r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (r.namespaceUri() == kNsDc && r.name() == u"creator") {
            comment.author = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (r.namespaceUri() == kNsDc && r.name() == u"date") {
            comment.created = QDateTime::fromString(
                r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed(),
                Qt::ISODate);
            comment.modified = comment.created;
        } else if (r.namespaceUri() == kNsText && (r.name() == u"p" || r.name() == u"h")) {
            BxParagraph text;
            BxOdtInlineReader inner(p, r, text);
            RunAttributes plain;
            inner.readContent(plain, MaxContainerDepth - 8);
            inner.finish(plain);
            paragraphs.append(text.plainText());
        } else {
            ++depth;
        }
    }
    comment.text = paragraphs.join(QLatin1Char('\n'));
    source.end = r.characterOffset();
    source.text = comment.text;
    const int section = p.currentSectionIndex;
    comment.start = BxPosition{section, p.anchorBlockIndex, 0, annotationOffset()};
    comment.end = comment.start;
    if (p.annotations.size() >= MaxAnnotations)
        return;
    if (!name.isEmpty())
        p.openAnnotations.insert(name, p.annotations.size());
    if (!replyTo.isEmpty())
        p.annotationReplyTo.insert(p.annotations.size(), replyTo);
    if (p.noteBodyBlocks)
        p.annotationStartsInNotes.insert(p.annotations.size(), &paragraph);
    p.annotations.append(comment);
    p.annotationSources.append(source);
}

int BxOdtInlineReader::annotationOffset() const
{
    // In a table's cell, counted through the words of the table's cells
    // before it.
    const qsizetype before = p.readingCellParagraph ? p.tableTextBefore : 0;
    return int(std::min<qsizetype>(before + paragraph.plainText().size(), std::numeric_limits<int>::max()));
}

bool BxOdtParserPrivate::readParagraph(QXmlStreamReader &reader, const QString &elementName,
                                       const QString &styleName, BxParagraph &paragraph)
{
    paragraph.styleName = styleName;
    {
        // Paragraphs of one style mostly share its format.
        BxParaFormat format = paragraph.paraFormat.constRef();
        applyParagraphStyle(styleName, format);
        applyTabsRelativeToIndent(format);
        paragraph.paraFormat = paragraphFormats.shared(format, formatKey(format));
    }

    const QXmlStreamAttributes attributes = reader.attributes();
    const QString bulletImage = attributeValue(attributes, bxNamespace(), u"bullet-image");
    if (!bulletImage.isEmpty()) {
        paragraph.paraFormat->bulletType = 6;
        paragraph.paraFormat->bulletImageData = QByteArray::fromBase64(bulletImage.toLatin1());
        paragraph.paraFormat->bulletImageMimeType =
            attributeValue(attributes, bxNamespace(), u"bullet-image-type");
    }
    if (attributeValue(attributes, bxNamespace(), u"bullet-checked") == u"true")
        paragraph.paraFormat->bulletChecked = true;
    const QString checkedChar = attributeValue(attributes, bxNamespace(), u"bullet-checked-char");
    if (!checkedChar.isEmpty())
        paragraph.paraFormat->bulletCheckedChar = checkedChar;

    if (elementName == u"h") {
        const int level = attributeValue(attributes, kNsText, u"outline-level").toInt();
        if (level >= 1 && level <= 6) {
            paragraph.paraFormat->outlineLevel = level;
            if (paragraph.styleName.isEmpty())
                paragraph.styleName = QStringLiteral("Heading %1").arg(level);
        }
    }

    RunAttributes base;
    applyParagraphTextProperties(styleName, base.format, 0);
    applyTextStyle(styleName, base.format);

    BxOdtInlineReader inline_(*this, reader, paragraph);
    inline_.readContent(base, containerDepth);
    inline_.finish(base);
    // Words typed into an empty paragraph take the format its style gives
    // words, as LibreOffice types them.
    if (paragraph.runs.isEmpty() && !paragraph.markFormat && !(base.format == BxCharFormat()))
        paragraph.markFormat = base.format;
    return true;
}

void BxOdtParserPrivate::appendFrame(QXmlStreamReader &reader, BxBlockList &blocks)
{
    BxBlockList text;
    std::unique_ptr<BxShape> equation;
    std::unique_ptr<BxImage> image = readFrame(reader, text, &equation);
    if (image)
        blocks.push_back(std::move(image));
    if (equation)
        blocks.push_back(std::move(equation));
    for (auto &block : text)
        blocks.push_back(std::move(block));
}

std::unique_ptr<BxImage> BxOdtParserPrivate::readFrame(QXmlStreamReader &reader, BxBlockList &textBlocks,
                                                       std::unique_ptr<BxShape> *equation)
{
    auto image = std::make_unique<BxImage>();
    const QXmlStreamAttributes attributes = reader.attributes();
    image->width = parseOdfLength(attributeValue(attributes, kNsSvg, u"width"));
    image->height = parseOdfLength(attributeValue(attributes, kNsSvg, u"height"));
    const QString alt = attributeValue(attributes, bxNamespace(), u"alt");
    if (!alt.isEmpty())
        image->altText = alt;
    const QString source = attributeValue(attributes, bxNamespace(), u"src");
    if (!source.isEmpty())
        image->sourcePath = source;
    const QString placement = attributeValue(attributes, bxNamespace(), u"placement");
    if (!placement.isEmpty())
        image->placement = imagePlacementFromName(placement);
    const QString x = attributeValue(attributes, bxNamespace(), u"abs-x");
    const QString y = attributeValue(attributes, bxNamespace(), u"abs-y");
    if (!x.isEmpty() || !y.isEmpty()) {
        // Our files of before: the place in our own attributes.
        image->hasPosition = true;
        image->position = QPointF(decimalNumber(x), decimalNumber(y));
    } else if (image->placement != 0) {
        // A picture we set off its line stands where the frame's offsets
        // put it, from the page's corner for a frame anchored to the page.
        const QString svgX = attributeValue(attributes, kNsSvg, u"x");
        const QString svgY = attributeValue(attributes, kNsSvg, u"y");
        if (!svgX.isEmpty() || !svgY.isEmpty()) {
            image->hasPosition = true;
            image->position = QPointF(parseOdfLength(svgX), parseOdfLength(svgY));
            if (attributeValue(attributes, kNsText, u"anchor-type") == u"page")
                image->anchorRelation = 0;
        }
    } else if (const std::optional<BxOdtFloatingPlace> place = floatingPlace(attributes)) {
        // Another program's frame floating at offsets beside the text.
        place->applyTo(*image);
    }
    const QString mime = attributeValue(attributes, bxNamespace(), u"mime-type");
    if (!mime.isEmpty())
        image->mimeType = mime;
    // A picture we set off its line is placed by its offsets.
    const QString alignment = image->placement == 0 ? frameAlignment(attributes) : QString();
    if (!alignment.isEmpty())
        image->alignRaw = brixo::Doc::keptAttributesText({qMakePair(QStringLiteral("h"), alignment)});
    const QStringList crop = attributeValue(attributes, bxNamespace(), u"crop").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool ownCrop = crop.size() == 4;
    if (ownCrop) {
        // Each side cuts a fraction of the picture; together they leave some of it.
        double sides[4];
        for (int i = 0; i < 4; ++i)
            sides[i] = std::clamp(decimalNumber(crop.at(i)), 0.0, 1.0);
        if (sides[0] + sides[2] < 1.0 && sides[1] + sides[3] < 1.0) {
            image->cropLeft = sides[0];
            image->cropTop = sides[1];
            image->cropRight = sides[2];
            image->cropBottom = sides[3];
        }
    }

    QString reference;
    QString formula;
    bool textBox = false;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"math" && reader.namespaceUri() == brixo::Doc::mathmlNamespace()) {
                // A formula inside the frame (flat ODF, and our files from
                // before formula objects); read through its end tag.
                if (formula.isEmpty())
                    formula = brixo::Doc::equationScriptFromMathml(reader);
                else
                    reader.skipCurrentElement();
                continue;
            }
            if (reader.name() == u"object" && reader.namespaceUri() == kNsDraw && formula.isEmpty()) {
                const QString object = attributeValue(reader.attributes(), kNsXlink, u"href");
                if (!object.isEmpty())
                    formula = formulaObjectScript(object);
            }
            if (depth == 1 && reader.name() == u"desc" && reader.namespaceUri() == kNsSvg) {
                // The frame's description: the picture's text alternative.
                const QString description = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                if (image->altText.isEmpty())
                    image->altText = description;
                continue;
            }
            if (reader.name() == u"text-box" && reader.namespaceUri() == kNsDraw) {
                // The box's paragraphs (and the pictures in them) are text of
                // the document: they follow the frame. The enclosing
                // paragraph's pictures wait meanwhile.
                textBox = true;
                const BxOdtPendingPicturesAside outerPictures(*this);
                ++textBoxDepth;
                readBlockContent(reader, textBlocks, false);
                --textBoxDepth;
                continue;
            }
            ++depth;
            if (reader.name() == u"image" && reader.namespaceUri() == kNsDraw)
                reference = attributeValue(reader.attributes(), kNsXlink, u"href");
        }
    }
    if (textBox && reference.isEmpty() && image->sourcePath.isEmpty()) {
        // A table alone in the box: a floating table.
        if (textBlocks.size() == 1 && textBlocks.front()->type() == BxBlockType::Table)
            floatTableOfFrame(attributes, *static_cast<BxTable *>(textBlocks.front().get()));
        return nullptr;
    }
    if (!formula.isEmpty() && equation) {
        // The formula, not its replacement picture.
        *equation = std::make_unique<BxShape>(BxShapeKind::Equation);
        (*equation)->equationSource = formula;
        (*equation)->width = image->width;
        (*equation)->height = image->height;
        (*equation)->altText = image->altText;
        return nullptr;
    }

    if (!reference.isEmpty()) {
        // Our own writer keeps the picture's original source beside the
        // package path; only a frame without it takes the package path.
        if (image->sourcePath.isEmpty())
            image->sourcePath = reference;
        image->data = readPackagePicture(reference);
        const QString type = pictureMimeType(reference);
        if (!image->data.isEmpty() && !type.isEmpty())
            image->mimeType = type;
    }
    if (!ownCrop)
        applyFrameClip(attributes, *image);
    // Another program's floating frame keeps its place among the words.
    if (image->placement == int(BxImagePlacement::Anchor)
        && !attributes.hasAttribute(bxNamespace(), QStringLiteral("placement")))
        floatingAmongWords.insert(image.get());
    return image;
}

void BxOdtParserPrivate::applyFrameClip(const QXmlStreamAttributes &frame, BxImage &image) const
{
    // The part of the picture its graphic style's clip leaves showing.
    const auto style = graphicStyles.constFind(attributeValue(frame, kNsDraw, u"style-name"));
    if (style == graphicStyles.constEnd() || style->clip.isEmpty() || image.data.isEmpty())
        return;
    if (const std::optional<BxOdtCrop> crop = cropFromClip(style->clip, pictureNaturalSize(image.data))) {
        image.cropLeft = crop->left;
        image.cropTop = crop->top;
        image.cropRight = crop->right;
        image.cropBottom = crop->bottom;
    }
}

QByteArray BxOdtParserPrivate::readPackagePicture(const QString &reference)
{
    // A reference that leads out of the package folder is never read.
    const QString root = brixo::Doc::cleanAbsolutePath(packageDir);
    const QString path = brixo::Doc::cleanAbsolutePath(root + QLatin1Char('/') + reference);
    if (packageDir.isEmpty() || !brixo::Doc::relativePathInside(root, path))
        return {};
    // One picture referenced many times is held once.
    if (const auto cached = pictureCache.constFind(path); cached != pictureCache.constEnd())
        return *cached;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !brixo::Doc::BxDocumentBudget::takePictureBytes(file.size()))
        return {};
    const QByteArray data = file.readAll();
    pictureCache.insert(path, data);
    return data;
}

QString BxOdtParserPrivate::pictureMimeType(const QString &reference)
{
    const QString lower = reference.toLower();
    if (lower.endsWith(u".jpg") || lower.endsWith(u".jpeg"))
        return QStringLiteral("image/jpeg");
    if (lower.endsWith(u".png"))
        return QStringLiteral("image/png");
    if (lower.endsWith(u".gif"))
        return QStringLiteral("image/gif");
    if (lower.endsWith(u".bmp"))
        return QStringLiteral("image/bmp");
    return {};
}

} // namespace brixo::Odt
