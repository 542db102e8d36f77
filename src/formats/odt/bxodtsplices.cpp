// The body blocks of content.xml the user left as read, written as the part
// held them: each keeps the place it was read from (its source span), and a
// block whose content and surroundings are still those read takes its
// element's bytes in place of what the writer made of it.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxblock.h"
#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

#include <QXmlStreamReader>

namespace brixo::Odt {

using namespace brixo::Doc;

void BxOdtWriterPrivate::startContentSplices(const BxDocument &document, const QByteArray &source)
{
    splicedDocument = &document;
    contentSplices.clear();
    splicedElements.clear();
    openSplice = OpenSplice();
    openNoteElement = OpenSplice();
    listParagraphSpans.clear();
    openListParagraph = -1;
    contentRootNamespaces.clear();
    contentSource = BxSourceText(document, QStringLiteral("content.xml"), int(BxFileFormat::Odt));
    contentSourceContext = contentSource.isEmpty() ? BxDocumentSourceContext() : documentSourceContext(document);
    if (!contentSource.isEmpty()) {
        QXmlStreamAttributes attributes;
        readSourceRoot(source, &contentRootNamespaces, &attributes);
    }
}

bool BxOdtWriterPrivate::mayBeSpliced(const QString &markup,
                                      const QXmlStreamNamespaceDeclarations &rootNamespaces, bool content) const
{
    QXmlStreamReader reader(markup);
    reader.addExtraNamespaceDeclarations(rootNamespaces);
    // The elements open around the one read, each true where it sets its
    // words apart from the body's paragraphs (a note, a table, a frame).
    QList<bool> apart;
    int within = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!apart.isEmpty() && apart.takeLast())
                --within;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView ns = reader.namespaceUri();
        const QStringView name = reader.name();
        // A comment among the words of a body paragraph stays with them
        // while it names its comment.
        if (ns == kNsOffice && name.startsWith(u"annotation")) {
            if (!content || within > 0 || !annotationMayBeKept(reader))
                return false;
            apart.append(false);
            continue;
        }
        // What the writer numbers or lists elsewhere in the part.
        if ((ns == kNsText && (name.startsWith(u"change") || name == u"tracked-changes"))
            || (ns == kNsDraw && name == u"control"))
            return false;
        const bool sets = (ns == kNsText && name == u"note") || (ns == kNsTable && name == u"table") || ns == kNsDraw;
        apart.append(sets);
        within += sets ? 1 : 0;
    }
    // A prefix an element above it declared is not declared where it goes.
    return !reader.hasError();
}

// The splice of the element `span` names, added to the part's splices; -1
// when the element's markup may not be taken as it stands or was taken
// already (a copy of a block the file held is written as a block of its
// own).
int BxOdtWriterPrivate::addSourceSplice(SplicedPart part, const BxSourceSpan &span)
{
    const bool styles = part == SplicedPart::Styles;
    QSet<quint32> &taken = styles ? storySplicedElements : splicedElements;
    if (taken.contains(span.begin))
        return -1;
    QString space;
    const QString markup = (styles ? stylesSource : contentSource).element(span, &space);
    if (markup.isEmpty()
        || !mayBeSpliced(markup, styles ? stylesRootNamespaces : contentRootNamespaces, part == SplicedPart::Content))
        return -1;
    taken.insert(span.begin);
    return (styles ? stylesSplices : contentSplices).add(space, markup);
}

void BxOdtWriterPrivate::openSourceSplice(QXmlStreamWriter &writer, const BxSection &section,
                                          const QList<const BxBlock *> &written, qsizetype at, int index,
                                          OpenList &openList)
{
    if (openSplice.index >= 0 || contentSource.isEmpty() || !splicedDocument)
        return;
    const BxBlock *first = written.at(at);
    if (first->sourceSpan.isNull() || first->sourceSpan.member != 0 || section.blockAt(index) != first)
        return;
    const int count = unchangedSourceRun(*splicedDocument, section, section.blocks, size_t(index), contentSource.crc(),
                                         contentSourceContext);
    if (count == 0) {
        collectListParagraphSplices(section, size_t(index));
        return;
    }
    OpenSplice splice;
    for (int k = index; k < index + count; ++k) {
        const BxBlock *member = section.blockAt(k);
        // A paragraph that starts a page of ours names it in a style of ours.
        if (member->type() == BxBlockType::Paragraph
            && masterPageParagraphs.contains(static_cast<const BxParagraph *>(member)))
            return;
        splice.members.insert(member);
    }
    splice.lastAt = at;
    while (splice.lastAt + 1 < written.size() && splice.members.contains(written.at(splice.lastAt + 1)))
        ++splice.lastAt;
    splice.index = addSourceSplice(SplicedPart::Content, first->sourceSpan);
    if (splice.index < 0)
        return;
    // The element starts no list the writer left open.
    closeListElement(writer, openList);
    openSplice = splice;
    writer.writeComment(BxSourceSplices::openMark(splice.index));
}

void BxOdtWriterPrivate::closeSourceSplice(QXmlStreamWriter &writer, qsizetype at, const BxBlock *block,
                                           const QList<const BxBlock *> &inside, OpenList &openList)
{
    if (openSplice.index < 0)
        return;
    openSplice.written.insert(block);
    for (const BxBlock *each : inside)
        openSplice.written.insert(each);
    if (at < openSplice.lastAt)
        return;
    // A list the element holds ends inside it.
    closeListElement(writer, openList);
    // Every block of the element, and nothing else, stands between the marks.
    if (openSplice.broken || openSplice.written != openSplice.members)
        contentSplices.drop(openSplice.index);
    writer.writeComment(BxSourceSplices::closeMark(openSplice.index));
    openSplice = OpenSplice();
}

void BxOdtWriterPrivate::collectListParagraphSplices(const BxSection &section, size_t index)
{
    const BxBlock *first = section.blocks[index].get();
    const BxSourceSpan &span = first->sourceSpan;
    const size_t members = span.members;
    if (members < 2 || index + members > section.blocks.size())
        return;
    // A list whose blocks are all its paragraphs, each standing where it was.
    for (size_t k = 0; k < members; ++k) {
        const BxBlock *block = section.blocks[index + k].get();
        if (!block || block->type() != BxBlockType::Paragraph || !block->sourceSpan.sameElement(span)
            || block->sourceSpan.member != k)
            return;
    }
    QString space;
    const QString markup = contentSource.element(span, &space);
    const qsizetype open = qsizetype(span.begin) + qsizetype(span.length) - markup.size();
    if (markup.isEmpty() || open < 0)
        return;
    // The paragraphs and headings of its items, at every level, in order.
    QList<BxSourceSpan> paragraphs;
    {
        QXmlStreamReader reader(markup);
        reader.addExtraNamespaceDeclarations(contentRootNamespaces);
        if (!reader.readNextStartElement() || reader.namespaceUri() != kNsText || reader.name() != u"list")
            return;
        QList<bool> inItem{false};
        qint64 openEnd = -1;
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const bool item = reader.namespaceUri() == kNsText
                                  && (reader.name() == u"list-item" || reader.name() == u"list-header");
                const bool paragraph
                    = reader.namespaceUri() == kNsText && (reader.name() == u"p" || reader.name() == u"h");
                if (paragraph && inItem.last()) {
                    openEnd = reader.characterOffset();
                    reader.skipCurrentElement();
                    BxSourceSpan own;
                    own.partCrc = span.partCrc;
                    own.begin = quint32(open + openEnd);
                    own.length = quint32(reader.characterOffset() - openEnd);
                    own.members = 1;
                    paragraphs.append(own);
                    continue;
                }
                inItem.append(item);
            } else if (token == QXmlStreamReader::EndElement) {
                inItem.removeLast();
                if (inItem.isEmpty())
                    break;
            }
        }
        if (reader.hasError() || paragraphs.size() != qsizetype(members))
            return;
    }
    for (size_t k = 0; k < members; ++k) {
        const BxBlock *block = section.blocks[index + k].get();
        if (block->sourceSpan.fingerprint == 0
            || contentSourceContext.fingerprint(*block, sourceContext(*splicedDocument, section, section.blocks,
                                                                      index + k, contentSourceContext))
                   != block->sourceSpan.fingerprint
            || masterPageParagraphs.contains(static_cast<const BxParagraph *>(block)))
            continue;
        listParagraphSpans.insert(block, paragraphs.at(qsizetype(k)));
    }
}

void BxOdtWriterPrivate::writeListParagraph(QXmlStreamWriter &writer, const BxParagraph &paragraph,
                                            const QString &parentStyle)
{
    const auto found = listParagraphSpans.constFind(&paragraph);
    // Pictures and drawings the writer puts among its words are not the
    // element's.
    const bool alone = paragraphPicturesBefore.isEmpty() && paragraphPicturesAfter.isEmpty()
                       && paragraphShapes.isEmpty();
    const int splice = found == listParagraphSpans.constEnd() || openSplice.index >= 0 || !alone
                           ? -1
                           : addSourceSplice(SplicedPart::Content, *found);
    if (splice < 0) {
        writeParagraph(writer, paragraph, parentStyle);
        return;
    }
    writer.writeComment(BxSourceSplices::openMark(splice));
    openListParagraph = splice;
    writeParagraph(writer, paragraph, parentStyle);
    openListParagraph = -1;
    writer.writeComment(BxSourceSplices::closeMark(splice));
}

void BxOdtWriterPrivate::openNoteSplice(QXmlStreamWriter &writer, const QList<const BxParagraph *> &paragraphs,
                                        qsizetype at)
{
    // Within an element taken as read, its notes are the element's.
    if (openSplice.index >= 0 || openNoteElement.index >= 0 || openListParagraph >= 0 || contentSource.isEmpty()
        || !splicedDocument || splicedDocument->sectionCount() == 0)
        return;
    const BxParagraph *first = paragraphs.at(at);
    const int index = noteParagraphs.value(first, -1);
    if (index < 0 || first->sourceSpan.isNull() || first->sourceSpan.member != 0)
        return;
    const BxSection &last = *splicedDocument->section(splicedDocument->sectionCount() - 1);
    const int count = unchangedSourceRun(*splicedDocument, last, last.blocks, size_t(index), contentSource.crc(),
                                         contentSourceContext);
    if (count == 0 || at + count > paragraphs.size())
        return;
    // Its paragraphs are the note's, one after another.
    for (int k = 1; k < count; ++k) {
        if (paragraphs.at(at + k) != last.blockAt(index + k))
            return;
    }
    OpenSplice splice;
    splice.index = addSourceSplice(SplicedPart::Notes, first->sourceSpan);
    if (splice.index < 0)
        return;
    splice.lastAt = at + count - 1;
    openNoteElement = splice;
    writer.writeComment(BxSourceSplices::openMark(splice.index));
}

void BxOdtWriterPrivate::closeNoteSplice(QXmlStreamWriter &writer, qsizetype at)
{
    if (openNoteElement.index < 0 || at < openNoteElement.lastAt)
        return;
    if (openNoteElement.broken)
        contentSplices.drop(openNoteElement.index);
    writer.writeComment(BxSourceSplices::closeMark(openNoteElement.index));
    openNoteElement = OpenSplice();
}

void BxOdtWriterPrivate::startStylesSplices(const BxDocument &document, const QByteArray &source)
{
    stylesSplices.clear();
    storySplicedElements.clear();
    openStoryElement = OpenSplice();
    storySplice = StorySplice();
    stylesRootNamespaces.clear();
    stylesSource = BxSourceText(document, QStringLiteral("styles.xml"), int(BxFileFormat::Odt));
    if (!stylesSource.isEmpty()) {
        QXmlStreamAttributes attributes;
        readSourceRoot(source, &stylesRootNamespaces, &attributes);
    }
}

void BxOdtWriterPrivate::openStorySplice(QXmlStreamWriter &writer, const QList<const BxBlock *> &written,
                                         qsizetype at)
{
    if (openStoryElement.index >= 0 || stylesSource.isEmpty() || !storySplice.document || !storySplice.section
        || !storySplice.blocks)
        return;
    const BxBlock *first = written.at(at);
    if (first->sourceSpan.isNull() || first->sourceSpan.member != 0)
        return;
    const auto &blocks = *storySplice.blocks;
    const auto found = std::find_if(blocks.cbegin(), blocks.cend(),
                                    [first](const std::unique_ptr<BxBlock> &block) { return block.get() == first; });
    if (found == blocks.cend())
        return;
    const size_t index = size_t(found - blocks.cbegin());
    const int count =
        unchangedSourceRun(*storySplice.document, *storySplice.section, blocks, index, stylesSource.crc());
    if (count == 0)
        return;
    OpenSplice splice;
    for (size_t k = index; k < index + size_t(count); ++k)
        splice.members.insert(blocks[k].get());
    splice.lastAt = at;
    while (splice.lastAt + 1 < written.size() && splice.members.contains(written.at(splice.lastAt + 1)))
        ++splice.lastAt;
    // A story written on more than one page holds the element once as read.
    splice.index = addSourceSplice(SplicedPart::Styles, first->sourceSpan);
    if (splice.index < 0)
        return;
    openStoryElement = splice;
    writer.writeComment(BxSourceSplices::openMark(splice.index));
}

void BxOdtWriterPrivate::closeStorySplice(QXmlStreamWriter &writer, qsizetype at, const BxBlock *block,
                                          const QList<const BxBlock *> &inside)
{
    if (openStoryElement.index < 0)
        return;
    openStoryElement.written.insert(block);
    for (const BxBlock *each : inside)
        openStoryElement.written.insert(each);
    if (at < openStoryElement.lastAt)
        return;
    if (openStoryElement.broken || openStoryElement.written != openStoryElement.members)
        stylesSplices.drop(openStoryElement.index);
    writer.writeComment(BxSourceSplices::closeMark(openStoryElement.index));
    openStoryElement = OpenSplice();
}

} // namespace brixo::Odt
