// Digests of the paragraphs holding tables, text boxes or notes, their
// cells', boxes' and notes' content aside, and of that content, taken as
// read; and the places of that content in a paragraph's markup.

#include "formats/hwpx/bxhwpxgrain.h"

#include "doc/bxblock.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxsourcespan.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QStringList>
#include <QXmlStreamReader>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

// Tables nested deeper than this are written anew with the cell that holds
// them.
constexpr int MaxGrainDepth = 8;

// Looks only at the links of the paragraph's own runs. A table whose cells refer to notes gives
// false here; keepListAsRead meets those paragraphs when it walks the cells' blocks.
bool refersToNotes(const BxBlock &block)
{
    if (block.type() != BxBlockType::Paragraph)
        return false;
    for (const BxRun &run : static_cast<const BxParagraph &>(block).runs) {
        const QString &link = run.extras->linkUrl;
        if (link.startsWith(QLatin1String("#fn-")) || link.startsWith(QLatin1String("#en-")))
            return true;
    }
    return false;
}

// Goes into the cells first, then tries grainDigest at every index of the list. An index that does
// not start an element gives an empty digest, so an element read into several blocks is kept once,
// at its first block.
void keepListAsRead(BxDocument &document, const BxSection &section, const BxBlockList &list,
                    const BxDocumentSourceContext &documentContext, int depth)
{
    for (size_t i = 0; i < list.size(); ++i) {
        const BxBlock *block = list[i].get();
        if (!block)
            continue;
        // The body is depth 0, so the tables of lists at depths 0 to 7 are entered. The elements
        // of a list at depth 8 still get digests of their own, but the cells of its tables do not.
        if (block->type() == BxBlockType::Table && depth < MaxGrainDepth) {
            for (const auto &row : static_cast<const BxTable &>(*block).cells) {
                for (const BxTableCell &cell : row)
                    keepListAsRead(document, section, cell.blocks, documentContext, depth + 1);
            }
        }
        const QByteArray digest = grainDigest(document, section, list, i, documentContext);
        if (digest.isEmpty())
            continue;
        document.setStoryAsRead(grainKey(block->sourceSpan), digest);
        // The box's paragraphs get an entry of their own beside the element's, so a change to its
        // words shows there and leaves the element's digest as it was.
        if (const BxShape *box = grainBox(list, i))
            document.setStoryAsRead(grainBoxKey(block->sourceSpan), grainBoxDigest(*box));
    }
}

void keepNotesAsRead(BxDocument &document, const BxDocumentNotes &notes)
{
    // References count from 1 and the list from 0: the footnote at index 0 is kept under "#fn-1".
    for (qsizetype i = 0; i < notes.footnotes.size(); ++i)
        document.setStoryAsRead(grainNoteKey(QStringLiteral("#fn-%1").arg(i + 1)),
                                grainNoteDigest(notes.footnotes.at(i)));
    for (qsizetype i = 0; i < notes.endnotes.size(); ++i)
        document.setStoryAsRead(grainNoteKey(QStringLiteral("#en-%1").arg(i + 1)),
                                grainNoteDigest(notes.endnotes.at(i)));
}

} // namespace

// The part's checksum in hexadecimal and the element's begin in decimal: 255 and 40 give "grain ff
// 40". The reading and the saving side must build it alike, or the digest is not found.
QString grainKey(const BxSourceSpan &span)
{
    return QStringLiteral("grain %1 %2").arg(span.partCrc, 0, 16).arg(span.begin);
}

// "note" stands where an element's key has hexadecimal digits, so the two kinds of key cannot
// meet.
QString grainNoteKey(const QString &reference)
{
    return QStringLiteral("grain note %1").arg(reference);
}

// One hexadecimal fingerprint and a space for each paragraph, so their number and order count too.
// The space keeps the borders: 1 and 23 give "1 23 ", 12 and 3 give "12 3 ".
QByteArray grainNoteDigest(const QList<const BxParagraph *> &note)
{
    QByteArray digest;
    for (const BxParagraph *paragraph : note)
        digest += QByteArray::number(sourceFingerprint(*paragraph, QByteArray()), 16) + ' ';
    return digest;
}

QString grainBoxKey(const BxSourceSpan &span)
{
    return grainKey(span) + QStringLiteral(" box");
}

QByteArray grainBoxDigest(const BxShape &box)
{
    QByteArray digest;
    for (const auto &paragraph : box.textBlocks) {
        if (paragraph)
            digest += QByteArray::number(sourceFingerprint(*paragraph, QByteArray()), 16) + ' ';
    }
    return digest;
}

// Relies on the span of the first block for how many blocks to look at and does not check that the
// others belong to the same element. grainDigest makes that check before it asks for the box.
const BxShape *grainBox(const BxBlockList &blocks, size_t index)
{
    const BxBlock *first = index < blocks.size() ? blocks[index].get() : nullptr;
    // The span's count may outrun the list once blocks are gone: 3 members from index 4 of a list
    // of 6 would read past its end.
    if (!first || first->sourceSpan.isNull() || index + first->sourceSpan.members > blocks.size())
        return nullptr;
    // One text box among the element's blocks, its paragraphs its own.
    const BxShape *box = nullptr;
    for (size_t k = 0; k < first->sourceSpan.members; ++k) {
        const BxBlock *block = blocks[index + k].get();
        if (!block || block->type() != BxBlockType::Shape || static_cast<const BxShape *>(block)->textBlocks.empty())
            continue;
        // With two filled boxes there is no telling which one the element's single box key means,
        // so neither is taken out and their paragraphs stay part of what is fingerprinted.
        if (box)
            return nullptr;
        box = static_cast<const BxShape *>(block);
    }
    return box;
}

QByteArray grainDigest(const BxDocument &document, const BxSection &section, const BxBlockList &blocks,
                       size_t index, const BxDocumentSourceContext &documentContext)
{
    const BxBlock *first = index < blocks.size() ? blocks[index].get() : nullptr;
    // Only the first block of an element that was read from the source and has a fingerprint can
    // start a digest.
    if (!first || first->sourceSpan.isNull() || first->sourceSpan.member != 0 || first->sourceSpan.fingerprint == 0)
        return {};
    const BxSourceSpan &span = first->sourceSpan;
    const size_t count = span.members;
    if (index + count > blocks.size())
        return {};
    bool table = false;
    for (size_t k = 0; k < count; ++k) {
        const BxBlock *block = blocks[index + k].get();
        // The blocks must still be the whole element in its order as read. If its second block was
        // removed, k = 1 meets another element or member 2, and the digest is empty.
        if (!block || !block->sourceSpan.sameElement(span) || block->sourceSpan.member != k)
            return {};
        table = table || block->type() == BxBlockType::Table || refersToNotes(*block);
    }
    const BxShape *box = grainBox(blocks, index);
    table = table || box;
    if (!table)
        return {};
    QByteArray digest;
    for (size_t k = 0; k < count; ++k) {
        const BxBlock *block = blocks[index + k].get();
        // The context goes into each fingerprint, so a change around the block can change the
        // digest though the block itself did not.
        const QByteArray context = sourceContext(document, section, blocks, index + k, documentContext, false);
        quint64 fingerprint = 0;
        if (block->type() == BxBlockType::Table) {
            // The table as it stands with its cells emptied: their blocks
            // are kept or written anew one by one.
            fingerprint = documentContext.fingerprintWithoutCellBlocks(*block, context);
        } else if (block == box) {
            // The text box with its paragraphs taken out: they are kept or
            // written anew whole.
            std::unique_ptr<BxBlock> bare = block->clone();
            // Works on a clone, so the document's own box keeps its paragraphs. The cast holds
            // because grainBox returns only blocks of type Shape.
            static_cast<BxShape &>(*bare).textBlocks.clear();
            fingerprint = documentContext.fingerprint(*bare, context);
        } else {
            fingerprint = documentContext.fingerprint(*block, context);
        }
        digest += QByteArray::number(fingerprint, 16) + ' ';
    }
    return digest;
}

// One context, built before the walk, serves all sections, and the notes are taken from it as
// well.
void keepGrainsAsRead(BxDocument &document)
{
    const BxDocumentSourceContext documentContext(document);
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection &section = *document.section(s);
        keepListAsRead(document, section, section.blocks, documentContext, 0);
    }
    keepNotesAsRead(document, documentContext.notes());
}

// Places are character positions in `markup`, not bytes. On false the three lists may already hold
// places found before the trouble, so they are not to be used.
bool grainPlaces(const QString &markup, GrainPlaces *cells, GrainPlaces *notes, GrainPlaces *boxes)
{
    cells->clear();
    notes->clear();
    boxes->clear();
    QXmlStreamReader reader(markup);
    // With namespace processing on, an "hp" prefix that the markup does not declare would be an
    // error. Off, names are compared as written, prefix included.
    reader.setNamespaceProcessing(false);
    // The names of the open elements, and how many of them are lists.
    QStringList open;
    int lists = 0;
    qsizetype contentBegin = -1;
    GrainPlaces *places = nullptr;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.qualifiedName().toString();
            if (name == u"hp:subList") {
                const QString parent = open.isEmpty() ? QString() : open.back();
                // Only an outermost list is a place; lists inside it just raise the count. An
                // outermost list under another parent is not recorded, and neither is anything
                // within it.
                if (lists == 0
                    && (parent == u"hp:tc" || parent == u"hp:footNote" || parent == u"hp:endNote"
                        || parent == u"hp:drawText")) {
                    // A list closed empty has no place for paragraphs.
                    if (markup.at(reader.characterOffset() - 2) == u'/')
                        return false;
                    contentBegin = reader.characterOffset();
                    places = parent == u"hp:tc" ? cells : parent == u"hp:drawText" ? boxes : notes;
                }
                ++lists;
            }
            open.append(name);
        } else if (token == QXmlStreamReader::EndElement) {
            if (open.isEmpty())
                return false;
            open.removeLast();
            if (reader.qualifiedName() == u"hp:subList") {
                --lists;
                if (lists == 0 && contentBegin >= 0 && places) {
                    // Searches back from the '>' of the end tag to its '<'. Counted from the start
                    // of "<hp:subList>ab</hp:subList>", the content begins at 12, the offset is 27
                    // and the '<' is found at 14, which gives the place 12 to 14.
                    const qsizetype end = markup.lastIndexOf(u'<', reader.characterOffset() - 1);
                    if (end < contentBegin)
                        return false;
                    places->append({contentBegin, end});
                    contentBegin = -1;
                    places = nullptr;
                }
            }
        }
    }
    return !reader.hasError();
}

} // namespace brixo::Hwpx
