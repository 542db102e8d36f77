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

namespace brixo::Odt {

using namespace brixo::Doc;

void BxOdtWriterPrivate::startContentSplices(const BxDocument &document, const QByteArray &source)
{
    splicedDocument = &document;
    contentSplices.clear();
    splicedElements.clear();
    openSplice = OpenSplice();
    contentRootNamespaces.clear();
    contentSource = BxSourceText(document, QStringLiteral("content.xml"), int(BxFileFormat::Odt));
    if (!contentSource.isEmpty()) {
        QXmlStreamAttributes attributes;
        readSourceRoot(source, &contentRootNamespaces, &attributes);
    }
}

bool BxOdtWriterPrivate::mayBeSpliced(const QString &markup) const
{
    QXmlStreamReader reader(markup);
    reader.addExtraNamespaceDeclarations(contentRootNamespaces);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView ns = reader.namespaceUri();
        const QStringView name = reader.name();
        // What the writer numbers or lists elsewhere in the part.
        if ((ns == kNsText && (name == u"note" || name.startsWith(u"change") || name == u"tracked-changes"))
            || (ns == kNsOffice && name.startsWith(u"annotation")) || (ns == kNsDraw && name == u"control"))
            return false;
    }
    // A prefix an element above it declared is not declared where it goes.
    return !reader.hasError();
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
    const int count = unchangedSourceRun(*splicedDocument, section, section.blocks, size_t(index), contentSource.crc());
    if (count == 0)
        return;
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
    // A copy of a block the file held is written as a block of its own.
    if (splicedElements.contains(first->sourceSpan.begin))
        return;
    QString space;
    const QString markup = contentSource.element(first->sourceSpan, &space);
    if (markup.isEmpty() || !mayBeSpliced(markup))
        return;
    splicedElements.insert(first->sourceSpan.begin);
    // The element starts no list the writer left open.
    closeListElement(writer, openList);
    splice.index = contentSplices.add(space, markup);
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

} // namespace brixo::Odt
