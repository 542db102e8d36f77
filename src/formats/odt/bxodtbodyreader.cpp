// The ODT body reader: office:text into blocks, with lists, sections,
// indexes, tables, frames, the program's own extension blocks, section
// breaks, per-section headers and footers, named styles, comments and notes.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"
#include "formats/odt/bxodtstories.h"

#include "doc/bxcodeblock.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxkeptattributes.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxsourcespan.h"
#include "doc/bxshape.h"
#include "doc/bxstyle.h"
#include "doc/bxtable.h"
#include "package/bxvaluetext.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

bool ownTrue(const QXmlStreamAttributes &attributes, QStringView name)
{
    return attributeValue(attributes, bxNamespace(), name) == u"true";
}

QString own(const QXmlStreamAttributes &attributes, QStringView name)
{
    return attributeValue(attributes, bxNamespace(), name);
}

bool validColor(const QString &text, QColor &out)
{
    if (text.isEmpty())
        return false;
    const QColor color = QColor::fromString(text);
    if (!color.isValid())
        return false;
    out = color;
    return true;
}

// Containers of ordinary block content: sections and the bodies of indexes.
// Index templates (the *-source children) are skipped as unknown elements.
// A horizontal rule of our own, its thickness and colour as written.
std::unique_ptr<BxHorizontalRule> horizontalRule(const QXmlStreamAttributes &attributes)
{
    auto block = std::make_unique<BxHorizontalRule>();
    QString thickness = own(attributes, u"thickness");
    if (!thickness.isEmpty()) {
        if (thickness.endsWith(u"pt"))
            thickness.chop(2);
        const double value = decimalNumber(thickness);
        if (value > 0)
            block->thickness = value;
    }
    validColor(own(attributes, u"color"), block->color);
    return block;
}

bool isBlockContainer(QStringView name)
{
    static const char16_t *const names[] = {
        u"section", u"index-body", u"index-title", u"table-of-content",
        u"alphabetical-index", u"illustration-index", u"table-index", u"object-index",
        u"user-index", u"bibliography"};
    for (const char16_t *candidate : names) {
        if (name == QStringView(candidate))
            return true;
    }
    return false;
}

// The elements `name` (sections, tables) of each header and footer of a
// master page's markup: where each start tag ends, with its place among
// its story's elements of that name in document order; and where the
// start tags of the stories holding any end.
QHash<qint64, qint64> storyPlaces(const QByteArray &markup, const QXmlStreamNamespaceDeclarations &declared,
                                  QStringView ns, QStringView name, QSet<qint64> &holding)
{
    QHash<qint64, qint64> places;
    QXmlStreamReader reader(markup);
    reader.addExtraNamespaceDeclarations(declared);
    int depth = 0;
    qint64 story = -1;
    qint64 count = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++depth == 2) {
            // A story: a child of the master page.
            story = reader.characterOffset();
            count = 0;
        } else if (depth > 2 && reader.namespaceUri() == ns && reader.name() == name) {
            places.insert(reader.characterOffset(), count++);
            holding.insert(story);
        }
    }
    return places;
}

// Replies in replies are looked into this deep.
constexpr int MaxReplyDepth = 64;

// The comment of `thread`, or of its replies, that has the id.
brixo::Doc::BxComment *findReply(brixo::Doc::BxComment *thread, const QString &id, int depth = 0)
{
    if (!thread || thread->id == id)
        return thread;
    if (depth >= MaxReplyDepth)
        return nullptr;
    for (brixo::Doc::BxComment &reply : thread->replies) {
        if (brixo::Doc::BxComment *found = findReply(&reply, id, depth + 1))
            return found;
    }
    return nullptr;
}

} // namespace

// The elements of the text a save may write again as they stand: its
// paragraphs, headings, lists and tables, and the frames standing on a page.
static bool isSourceElement(const QXmlStreamReader &reader)
{
    const QStringView name = reader.name();
    return (reader.namespaceUri() == kNsText && (name == u"p" || name == u"h" || name == u"list"))
           || (reader.namespaceUri() == kNsTable && name == u"table")
           || (reader.namespaceUri() == kNsDraw && name == u"frame"
               && reader.attributes().value(kNsText, QStringLiteral("anchor-type")) == u"page");
}

// A page break LibreOffice laid out between two elements goes with the
// writer's markup of the element after it, which is not taken as it stands.
static bool isSoftPageBreak(const QXmlStreamReader &reader)
{
    return reader.namespaceUri() == kNsText && reader.name() == u"soft-page-break";
}

// The blocks from `first` of `blocks` were read from the element of the part
// of CRC `crc` whose start tag ends at `openEnd` and which ends at `end`.
static void markElement(BxBlockList &blocks, size_t first, quint32 crc, qint64 openEnd, qint64 end, quint8 flags)
{
    const size_t count = blocks.size() - std::min(first, blocks.size());
    if (count == 0 || count > 0xff || openEnd <= 0 || end < openEnd || end > qint64(0x7fffffff))
        return;
    for (size_t k = 0; k < count; ++k) {
        if (!blocks[first + k])
            return;
    }
    for (size_t k = 0; k < count; ++k) {
        BxSourceSpan &span = blocks[first + k]->sourceSpan;
        span.partCrc = crc;
        span.begin = quint32(openEnd);
        span.length = quint32(end - openEnd);
        span.member = quint16(k);
        span.members = quint8(count);
        span.flags = flags;
    }
}

void BxOdtParserPrivate::markSourceElement(BxBlockList &blocks, size_t first, qint64 openEnd, qint64 end) const
{
    // Only the body's own blocks, read from content.xml as the package held
    // it: a cell's or a note's are written with the block that holds them.
    if (!readingContentText || contentCrc == 0 || !document)
        return;
    if (&blocks == noteBodyBlocks) {
        markElement(blocks, first, contentCrc, openEnd, end, 0);
        return;
    }
    if (&blocks != &document->section(currentSectionIndex)->blocks)
        return;
    // The first block of a section names the section's page.
    markElement(blocks, first, contentCrc, openEnd, end, first == 0 ? BxSourceSpan::SectionBound : 0);
}

void BxOdtParserPrivate::markStoryElement(BxBlockList &blocks, size_t first, qint64 openEnd, qint64 end) const
{
    if (storyBase < 0 || stylesCrc == 0)
        return;
    markElement(blocks, first, stylesCrc, storyBase + openEnd, storyBase + end, 0);
}

bool BxOdtParserPrivate::readBody(QXmlStreamReader &reader, BxDocument &doc, BxSection &section)
{
    document = &doc;
    currentSectionIndex = 0;
    for (int i = 0; i < doc.sectionCount(); ++i) {
        if (doc.section(i) == &section)
            currentSectionIndex = i;
    }
    BxBlockList *blocks = &doc.section(currentSectionIndex)->blocks;
    const ListContext noList;
    bool ok = true;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"text"
            && reader.namespaceUri() == kNsOffice)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (BxDocumentBudget::exceeded()) {
            reader.skipCurrentElement();
            continue;
        }
        BxBlockList *before = blocks;
        const size_t count = blocks->size();
        const qint64 openEnd = reader.characterOffset();
        const bool element = isSourceElement(reader) && !std::exchange(afterSoftPageBreak, false);
        afterSoftPageBreak = isSoftPageBreak(reader);
        if (!readBlockElement(reader, blocks, true, noList)) {
            ok = false;
            break;
        }
        if (element && before == blocks)
            markSourceElement(*blocks, count, openEnd, reader.characterOffset());
        if (!emptySections.isEmpty() && before == blocks && blocks->size() > count && (*blocks)[count])
            keepEmptySections(*(*blocks)[count], u"before");
    }
    if (!emptySections.isEmpty() && !blocks->empty() && blocks->back())
        keepEmptySections(*blocks->back(), u"after");
    emptySections.clear();
    // The headers and footers of the pages: the first section's are those
    // of the page the document starts on, a later section's those of the
    // master page its break names; a section whose break names none goes
    // on with the pages of the section before.
    QString masterPage = standardMasterPageName;
    readMasterPageStories(0, masterPage);
    for (int index = 1; index < doc.sectionCount() && !BxDocumentBudget::exceeded(); ++index) {
        masterPage = sectionMasterPages.value(index, masterPage);
        readMasterPageStories(index, masterPage);
    }
    readMasterPages.clear();
    appendNotes();
    // An annotation of a comment our own record lists gives the place of
    // its words; the record gives the rest (its replies, whether it is
    // resolved, its times to the millisecond).
    // A reply our record holds is there already; one it does not hold
    // (another program kept the annotations, not our record) goes back to
    // the comment it answers, where that was read.
    const QSet<QString> recordedIds = recordedCommentIds;
    QHash<QString, QString> threadOf;   // a reply read here, by id: the comment of its thread
    for (qsizetype i = 0; i < annotations.size(); ++i) {
        BxComment &comment = annotations[i];
        const QString replyTo = annotationReplyTo.value(i);
        if (!replyTo.isEmpty()) {
            const QString thread = threadOf.value(replyTo, replyTo);
            threadOf.insert(comment.id, thread);
            if (recordedIds.contains(thread))
                continue;
            if (BxComment *answered = findReply(doc.commentManager()->findComment(thread), replyTo)) {
                answered->replies.append(comment);
                continue;
            }
        }
        BxComment *recorded =
            recordedCommentIds.contains(comment.id) ? doc.commentManager()->findComment(comment.id) : nullptr;
        if (recorded) {
            recorded->start = comment.start;
            recorded->end = comment.end;
            recordedCommentIds.remove(comment.id);
        } else {
            doc.commentManager()->addComment(comment);
            recorded = doc.commentManager()->commentAt(doc.commentManager()->commentCount() - 1);
        }
        if (recorded && i < annotationSources.size()) {
            AnnotationSource source = annotationSources.at(i);
            source.commentId = recorded->id;
            commentSources.append(source);
        }
    }
    annotations.clear();
    annotationSources.clear();
    openAnnotations.clear();
    annotationReplyTo.clear();
    document = nullptr;
    return ok;
}

// Each comment an annotation gave keeps the annotation's element as the
// part held it, with the text it gave: a writer of ODT writes the element
// back while the comment is as read, with what the model holds no record of
// (the formats and styles of its paragraphs, attributes of other programs).
void BxOdtParserPrivate::keepAnnotationMarkup(BxDocument &doc, QIODevice &content)
{
    if (commentSources.isEmpty() || !doc.commentManager() || !content.seek(0))
        return;
    const QString text = QString::fromUtf8(content.readAll());
    for (const AnnotationSource &source : std::as_const(commentSources)) {
        BxComment *comment = doc.commentManager()->findComment(source.commentId);
        if (!comment || source.begin <= 0 || source.end > text.size() || source.end <= source.begin)
            continue;
        // No '<' stands inside a tag: the last one before the start tag's
        // end opens it.
        const qsizetype open = text.lastIndexOf(u'<', qsizetype(source.begin) - 1);
        if (open < 0 || text.at(source.begin - 1) != u'>' || text.at(source.end - 1) != u'>')
            continue;
        comment->markupAsRead = QStringView(text).sliced(open, source.end - open).toUtf8();
        comment->textAsRead = source.text;
    }
    commentSources.clear();
}

bool BxOdtParserPrivate::readBlockContent(QXmlStreamReader &reader, BxBlockList &blocks,
                                          bool body)
{
    if (containerDepth >= MaxContainerDepth) {
        reader.skipCurrentElement();
        return true;
    }
    ++containerDepth;
    BxBlockList *target = &blocks;
    const size_t start = blocks.size();
    // Empty sections met before the container stand beside the block it
    // becomes part of (its table, its frame), not inside it.
    const QList<QPair<qint64, QString>> outerEmpty = std::exchange(emptySections, {});
    const ListContext noList;
    bool ok = true;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token == QXmlStreamReader::StartElement && BxDocumentBudget::exceeded()) {
            reader.skipCurrentElement();
            continue;
        }
        BxBlockList *before = target;
        const size_t count = target->size();
        const qint64 openEnd = reader.characterOffset();
        const bool start = token == QXmlStreamReader::StartElement;
        const bool element = start && isSourceElement(reader) && !std::exchange(afterSoftPageBreak, false);
        if (start)
            afterSoftPageBreak = isSoftPageBreak(reader);
        if (token == QXmlStreamReader::StartElement && !readBlockElement(reader, target, body, noList)) {
            ok = false;
            break;
        }
        if (element && before == target)
            markSourceElement(*target, count, openEnd, reader.characterOffset());
        // Empty sections met before stand before the first block read since.
        if (!emptySections.isEmpty() && before == target && target->size() > count && (*target)[count])
            keepEmptySections(*(*target)[count], u"before");
    }
    // Those the container ends with stand after its last block.
    if (!emptySections.isEmpty() && blocks.size() > start && blocks.back())
        keepEmptySections(*blocks.back(), u"after");
    emptySections = outerEmpty + emptySections;
    --containerDepth;
    return ok;
}

void BxOdtParserPrivate::keepEmptySections(BxBlock &block, QStringView where)
{
    QString kept = block.extras->keptSections;
    for (const auto &[offset, name] : std::as_const(emptySections)) {
        if (!kept.isEmpty())
            kept += u'|';
        kept += keptAttributeItem(where.toString() + u':' + QString::number(offset), name);
    }
    block.extras.ref().keptSections = kept;
    emptySections.clear();
}

qint64 BxOdtParserPrivate::sectionKey(const QXmlStreamReader &reader) const
{
    if (readingContentText)
        return reader.characterOffset();
    return storySections.value(reader.characterOffset(), -1);
}

void BxOdtParserPrivate::keepSection(BxBlockList &blocks, size_t first, qsizetype emptyBefore, qint64 key,
                                     const QString &name)
{
    if (blocks.size() <= first) {
        // A section holding no block (the empty sections in it included)
        // is kept beside the blocks around it.
        emptySections.resize(std::min(emptySections.size(), emptyBefore));
        emptySections.append({key, name});
        return;
    }
    // Those met before the section stand before its first block.
    if (!emptySections.isEmpty() && blocks[first])
        keepEmptySections(*blocks[first], u"before");
    const QString item = keptAttributeItem(QString::number(key), name);
    for (size_t i = first; i < blocks.size(); ++i) {
        BxBlock *block = blocks[i].get();
        if (!block)
            continue;
        const QString inner = block->extras->keptSections;
        block->extras.ref().keptSections = inner.isEmpty() ? item : item + u'|' + inner;
    }
}

bool BxOdtParserPrivate::readBlockElement(QXmlStreamReader &reader, BxBlockList *&blocks,
                                          bool body, const ListContext &list)
{
    const QStringView name = reader.name();
    const QStringView ns = reader.namespaceUri();
    const QXmlStreamAttributes attributes = reader.attributes();

    if (ns == kNsText) {
        if (name == u"p" || name == u"h") {
            readParagraphElement(reader, *blocks, list);
        } else if (name == u"list") {
            readList(reader, *blocks, list);
        } else if (const qint64 key = name == u"section" ? sectionKey(reader) : -1; key >= 0) {
            // The blocks keep the section they stood in, so that a save
            // puts them back inside it.
            const size_t first = blocks->size();
            const qsizetype emptyBefore = emptySections.size();
            readBlockContent(reader, *blocks, false);
            keepSection(*blocks, first, emptyBefore, key, attributeValue(attributes, kNsText, u"name"));
        } else if (isBlockContainer(name)) {
            readBlockContent(reader, *blocks, false);
        } else if (name == u"tracked-changes") {
            // The text's own list says whether its edits are recorded; one
            // that says nothing records them.
            if (body && document) {
                BxDocumentMetadata metadata = document->metadata();
                metadata.tracksChanges = attributeValue(attributes, kNsText, u"track-changes") != u"false";
                document->setMetadata(metadata);
            }
            readTrackedChanges(reader);
        } else if (name == u"change-start" || name == u"change-end" || name == u"change") {
            // A mark between paragraphs: a deletion here held whole
            // paragraphs, which come back as paragraphs of deleted text.
            for (const QList<BxRun> &runs : readChangeMark(reader)) {
                if (BxDocumentBudget::exceeded())
                    break;
                auto paragraph = std::make_unique<BxParagraph>();
                paragraph->runs = runs;
                blocks->push_back(std::move(paragraph));
            }
        } else {
            reader.skipCurrentElement();
        }
        return true;
    }
    if (ns == kNsTable && name == u"table") {
        const bool ofBody = document && blocks == &document->section(currentSectionIndex)->blocks;
        if (ofBody)
            anchorBlockIndex = int(blocks->size());
        std::unique_ptr<BxBlock> table;
        // A position in a table of the body counts through its cells'
        // words, those of the tables in them included.
        const qsizetype outerTableText = tableTextBefore;
        if (ofBody)
            tableTextBefore = 0;
        const bool parsed = parseTable(reader, table);
        if (ofBody)
            tableTextBefore = outerTableText;
        if (!parsed)
            return !body;
        if (table)
            blocks->push_back(std::move(table));
        return true;
    }
    if (ns == kNsOffice && name == u"forms") {
        readForms(reader);
        return true;
    }
    if (ns == kNsDraw && (isDrawingShapeElement(name) || (name == u"frame" && isOwnShapeFrame(attributes)))) {
        readDrawing(reader, *blocks);
        return true;
    }
    if (ns == kNsDraw && name == u"frame") {
        appendFrame(reader, *blocks);
        return true;
    }
    if (ns != bxNamespace()) {
        reader.skipCurrentElement();
        return true;
    }

    if (name == u"docstyles" || name == u"comments") {
        readJsonArray(reader, name == u"docstyles");
    } else if (name == u"code-block") {
        auto block = std::make_unique<BxCodeBlock>();
        block->language = own(attributes, u"language");
        block->showLineNumbers = ownTrue(attributes, u"show-line-numbers");
        block->code = reader.readElementText();
        blocks->push_back(std::move(block));
    } else if (name == u"horizontal-rule") {
        reader.skipCurrentElement();
        blocks->push_back(horizontalRule(attributes));
    } else if (name == u"math-block") {
        auto block = std::make_unique<BxMathBlock>();
        block->isInline = ownTrue(attributes, u"inline");
        block->latex = reader.readElementText();
        blocks->push_back(std::move(block));
    } else if (name == u"page-break") {
        auto block = std::make_unique<BxPageBreak>();
        block->columnBreak = ownTrue(attributes, u"column");
        reader.skipCurrentElement();
        blocks->push_back(std::move(block));
    } else if (name == u"shape") {
        const QString kind = own(attributes, u"kind");
        auto block = std::make_unique<BxShape>(kind == u"ellipse" ? BxShapeKind::Ellipse
                                               : kind == u"line" ? BxShapeKind::Line
                                                                  : BxShapeKind::Rectangle);
        block->x = decimalNumber(own(attributes, u"x"));
        block->y = decimalNumber(own(attributes, u"y"));
        block->width = decimalNumber(own(attributes, u"width"));
        block->height = decimalNumber(own(attributes, u"height"));
        validColor(own(attributes, u"fill"), block->fillColor);
        validColor(own(attributes, u"stroke"), block->strokeColor);
        const QString strokeWidth = own(attributes, u"stroke-width");
        if (!strokeWidth.isEmpty())
            block->strokeWidth = decimalNumber(strokeWidth);
        reader.skipCurrentElement();
        blocks->push_back(std::move(block));
    } else if (name == u"connector") {
        auto block = std::make_unique<BxConnector>();
        block->kind = connectorKindFromName(own(attributes, u"kind"));
        block->startX = decimalNumber(own(attributes, u"x1"));
        block->startY = decimalNumber(own(attributes, u"y1"));
        block->endX = decimalNumber(own(attributes, u"x2"));
        block->endY = decimalNumber(own(attributes, u"y2"));
        validColor(own(attributes, u"stroke"), block->strokeColor);
        const QString strokeWidth = own(attributes, u"stroke-width");
        if (!strokeWidth.isEmpty())
            block->strokeWidth = decimalNumber(strokeWidth);
        reader.skipCurrentElement();
        blocks->push_back(std::move(block));
    } else if (name == u"image") {
        readOwnImage(reader, *blocks);
    } else if (body && name == u"section-break") {
        readSectionBreak(reader);
        blocks = &document->section(currentSectionIndex)->blocks;
    } else if (body && name == u"section-alternation") {
        BxPageSetup &setup = document->section(currentSectionIndex)->pageSetup;
        setup.firstPageHeaderDifferent = ownTrue(attributes, u"first-header");
        setup.firstPageFooterDifferent = ownTrue(attributes, u"first-footer");
        setup.evenPageHeaderDifferent = ownTrue(attributes, u"even-header");
        setup.evenPageFooterDifferent = ownTrue(attributes, u"even-footer");
        reader.skipCurrentElement();
    } else if (body && name.startsWith(u"section-")
               && (name.endsWith(u"-header") || name.endsWith(u"-footer"))) {
        readHeaderFooter(reader);
    } else {
        reader.skipCurrentElement();
    }
    return true;
}

void BxOdtParserPrivate::readParagraphElement(QXmlStreamReader &reader, BxBlockList &blocks,
                                              const ListContext &list)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString elementName = reader.name().toString();
    const QString styleName = attributeValue(attributes, kNsText, u"style-name");
    const QString ownStyleName = own(attributes, u"para-style-name");
    pendingImages.clear();
    pendingImageOffsets.clear();
    imagesBeforeText = 0;

    // Our page break block went as the break before this paragraph, or as
    // an empty paragraph of its own that breaks the page.
    if (ownTrue(attributes, u"horizontal-rule")) {
        // Our rule, an empty paragraph ruled below.
        reader.skipCurrentElement();
        blocks.push_back(horizontalRule(attributes));
        return;
    }
    const QString pageBreak = own(attributes, u"page-break");
    if (pageBreak == u"before" || pageBreak == u"alone")
        blocks.push_back(std::make_unique<BxPageBreak>());
    if (document && &blocks == &document->section(currentSectionIndex)->blocks)
        anchorBlockIndex = int(blocks.size());

    auto paragraph = std::make_unique<BxParagraph>();
    const bool inCell = tableTextBefore >= 0 && &blocks == cellBlocks;
    const bool outerInCell = std::exchange(readingCellParagraph, inCell);
    readParagraph(reader, elementName, styleName, *paragraph);
    readingCellParagraph = outerInCell;
    if (inCell)
        tableTextBefore += paragraph->plainText().size() + 1;
    if (pageBreak == u"alone")
        return;
    if (pageBreak == u"before")
        paragraph->paraFormat->pageBreakBefore = false;
    if (!ownStyleName.isEmpty())
        paragraph->styleName = ownStyleName;

    if (list.inList) {
        BxParaFormat &format = *paragraph->paraFormat;
        if (list.style.isBullet) {
            if (format.bulletType != 6)
                format.bulletType = list.style.bulletType;
            if (list.style.bulletType == 5 && !list.style.bulletChar.isEmpty())
                format.bulletCustomChar = list.style.bulletChar;
        } else {
            format.numberingType = list.style.numberingType;
            format.numberingStart = list.startValue;
            format.listLevelText = list.style.levelText;
        }
        format.listId = list.listId;
        if (list.level > 0)
            format.numberingLevel = list.level;
    } else if (list.header) {
        // A list header's paragraph stands in the list without a number.
        BxParaFormat &format = *paragraph->paraFormat;
        format.listId = list.listId;
        if (list.level > 0)
            format.numberingLevel = list.level;
    } else if (elementName == u"h" && paragraph->paraFormat->outlineLevel >= 1
               && paragraph->paraFormat->numberingType == 0 && paragraph->paraFormat->bulletType == 0) {
        // A heading takes its number from the outline numbering: all
        // headings are one list, counted on across the text between them.
        const int level = paragraph->paraFormat->outlineLevel;
        const auto outline = outlineLevelStyles.constFind(level);
        if (outline != outlineLevelStyles.constEnd() && !outline->isBullet) {
            BxParaFormat &format = *paragraph->paraFormat;
            format.numberingType = outline->numberingType;
            format.numberingLevel = level - 1;
            format.numberingStart = outline->start;
            format.listLevelText = outline->levelText;
            format.listId = QStringLiteral("outline");
        }
    }

    // A paragraph that only anchors pictures (as our writer puts every picture
    // into one) is no paragraph of the user's.
    const bool anchorOnly = !list.inList && styleName.isEmpty() && ownStyleName.isEmpty()
                            && paragraph->runs.isEmpty() && !pendingImages.empty();
    // In a frame's text box (a captioned picture) the pictures set before the
    // paragraph's text stand above it: the caption follows its picture.
    const std::size_t above = textBoxDepth > 0 ? qMin(imagesBeforeText, pendingImages.size()) : 0;
    // Pictures set in the line of a paragraph with text share an anchor
    // with it, so that text typed beside them is written back into the
    // paragraph with them.
    // So do those of a paragraph of the file's that holds nothing else,
    // which so stays one paragraph.
    const bool withText = !paragraph->runs.isEmpty() && !paragraph->plainText().trimmed().isEmpty();
    const bool onlyPictures = paragraph->runs.isEmpty() && !anchorOnly && !list.inList && !list.header;
    if (textBoxDepth == 0 && (withText || onlyPictures)) {
        int anchor = 0;
        for (std::size_t i = 0; i < pendingImages.size(); ++i) {
            BxBlock *block = pendingImages[i].get();
            if (!block || block->type() != BxBlockType::Image
                || ((static_cast<BxImage *>(block)->placement != 0 || static_cast<BxImage *>(block)->hasPosition)
                    && !floatingAmongWords.remove(block)))
                continue;
            if (anchor == 0) {
                anchor = ++textAnchorCounter;
                paragraph->extras.set(&BxBlockExtras::textAnchor, anchor);
            }
            // One among the words keeps the words before and after it, so
            // that it goes back between them.
            const qsizetype offset = pendingImageOffsets.value(block, -1);
            const QString text = paragraph->plainText();
            const bool amongWords = i >= imagesBeforeText && offset > 0 && offset < text.size();
            block->extras.edit([&, before = i < imagesBeforeText](BxBlockExtras &x) {
                x.textAnchor = anchor;
                x.beforeText = before;
                if (amongWords) {
                    x.anchorTextBefore = text.left(offset);
                    x.anchorTextAfter = text.mid(offset);
                }
            });
        }
    }
    // So do drawing shapes and connector lines set in its line or floating
    // from it, each at its place among the words.
    if (textBoxDepth == 0 && withText) {
        const QString text = paragraph->plainText();
        for (const auto &pending : pendingImages) {
            BxBlock *block = pending.get();
            const qsizetype offset = pendingImageOffsets.value(block, -1);
            // Connector lines, as well, and the pictures of a group we wrote.
            const bool groupPicture =
                block && block->type() == BxBlockType::Image && static_cast<const BxImage *>(block)->inGroupOf >= 1;
            if (!block || (block->type() != BxBlockType::Shape && block->type() != BxBlockType::Connector && !groupPicture)
                || offset < 0)
                continue;
            const auto *shape = block->type() == BxBlockType::Shape ? static_cast<const BxShape *>(block) : nullptr;
            if (shape
                && (shape->kind == BxShapeKind::Equation || !shape->posRaw.contains(QLatin1String("treatAsChar="))))
                continue;
            if (paragraph->extras->textAnchor == 0)
                paragraph->extras.set(&BxBlockExtras::textAnchor, ++textAnchorCounter);
            const int anchor = paragraph->extras->textAnchor;
            block->extras.edit([&](BxBlockExtras &x) {
                x.textAnchor = anchor;
                x.beforeText = offset == 0;
                x.anchorTextBefore.clear();
                x.anchorTextAfter.clear();
                if (offset > 0 && offset < text.size()) {
                    x.anchorTextBefore = text.left(offset);
                    x.anchorTextAfter = text.mid(offset);
                }
            });
        }
    }
    pendingImageOffsets.clear();
    // Those set before the paragraph's first words stand above them, as
    // the pictures of a text box's paragraph do, and so does a floating
    // table anchored to it there.
    const auto tiedBeforeText = [&](std::size_t i) {
        const BxBlock *block = pendingImages[i].get();
        const bool floatingTable = block && block->type() == BxBlockType::Table
                                   && !static_cast<const BxTable *>(block)->properties.treatAsChar;
        return i < above || (floatingTable && i < imagesBeforeText)
               || (block && paragraph->extras->textAnchor != 0 && block->extras->textAnchor == paragraph->extras->textAnchor
                   && block->extras->beforeText);
    };
    for (std::size_t i = 0; i < pendingImages.size(); ++i)
        if (tiedBeforeText(i))
            blocks.push_back(std::move(pendingImages[i]));
    if (!anchorOnly)
        blocks.push_back(std::move(paragraph));
    for (std::size_t i = 0; i < pendingImages.size(); ++i)
        if (pendingImages[i])
            blocks.push_back(std::move(pendingImages[i]));
    pendingImages.clear();
    imagesBeforeText = 0;
}

void BxOdtParserPrivate::readList(QXmlStreamReader &reader, BxBlockList &blocks,
                                  const ListContext &outer)
{
    if (containerDepth >= MaxContainerDepth) {
        reader.skipCurrentElement();
        return;
    }
    ++containerDepth;
    ListContext context;
    context.inList = true;
    context.level = outer.inList ? outer.level + 1 : 0;
    const QString styleName = attributeValue(reader.attributes(), kNsText, u"style-name");
    // A nested list is part of the list around it.
    context.listId = outer.inList ? outer.listId : listIds.topListId(reader.attributes(), styleName);
    if (styleName.isEmpty() && outer.inList)
        context.style = outer.style;
    else if (listStyles.contains(styleName))
        context.style = listStyles.value(styleName);
    else
        context.style = classifyListStyle(styleName);
    // Levels of foreign list styles, where the file defines them.
    const auto levels = listLevelStyles.constFind(styleName.isEmpty() ? outerListStyleName
                                                                      : styleName);
    const QString savedOuterName = outerListStyleName;
    if (!styleName.isEmpty())
        outerListStyleName = styleName;
    auto styleForLevel = [&](int level) {
        if (levels != listLevelStyles.constEnd()) {
            const auto it = levels->constFind(level + 1);
            if (it != levels->constEnd())
                return *it;
        }
        return context.style;
    };

    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const bool item = reader.name() == u"list-item" && reader.namespaceUri() == kNsText;
        const bool header = reader.name() == u"list-header" && reader.namespaceUri() == kNsText;
        if (!item && !header) {
            reader.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        ListContext itemContext = context;
        itemContext.inList = item;
        itemContext.header = header;
        if (hasAttributeNs(attributes, bxNamespace(), u"level")) {
            const int level = attributeValue(attributes, bxNamespace(), u"level").toInt();
            itemContext.level = level > 0 ? level : context.level;
        }
        itemContext.style = styleForLevel(itemContext.level);
        if (hasAttributeNs(attributes, kNsText, u"start-value"))
            itemContext.startValue = attributeValue(attributes, kNsText, u"start-value").toInt();
        else if (!itemContext.style.isBullet)
            itemContext.startValue = itemContext.style.start;
        ListContext nestedOuter = itemContext;
        nestedOuter.inList = true;
        // Only an item's first paragraph shows the item's number; those
        // after it stand in the item without one.
        ListContext continuation = itemContext;
        continuation.inList = false;
        continuation.header = true;
        bool numbered = false;
        while (!reader.atEnd()) {
            const auto inner = reader.readNext();
            if (inner == QXmlStreamReader::EndElement)
                break;
            if (inner != QXmlStreamReader::StartElement)
                continue;
            if (reader.namespaceUri() == kNsText && reader.name() == u"list") {
                readList(reader, blocks, nestedOuter);
                continue;
            }
            const bool paragraph = reader.namespaceUri() == kNsText && (reader.name() == u"p" || reader.name() == u"h");
            BxBlockList *target = &blocks;
            readBlockElement(reader, target, false, numbered ? continuation : itemContext);
            numbered = numbered || paragraph;
        }
    }
    outerListStyleName = savedOuterName;
    --containerDepth;
}

QString BxOdtListIds::topListId(const QXmlStreamAttributes &attributes, const QString &styleName)
{
    QString id = byXmlId.value(attributeValue(attributes, kNsText, u"continue-list"));
    if (id.isEmpty() && attributeValue(attributes, kNsText, u"continue-numbering") == u"true")
        id = lastByStyle.value(styleName);
    const QString xmlId = attributeValue(attributes, kNsXml, u"id");
    if (id.isEmpty() && !xmlId.isEmpty() && !byXmlId.contains(xmlId))
        id = QStringLiteral("xml:") + xmlId;
    if (id.isEmpty())
        id = QStringLiteral("list%1").arg(++count);
    if (!xmlId.isEmpty() && !byXmlId.contains(xmlId))
        byXmlId.insert(xmlId, id);
    lastByStyle.insert(styleName, id);
    return id;
}

void BxOdtParserPrivate::readOwnImage(QXmlStreamReader &reader, BxBlockList &blocks)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    auto image = std::make_unique<BxImage>();
    image->sourcePath = own(attributes, u"src");
    image->altText = own(attributes, u"alt");
    const QString width = own(attributes, u"width");
    if (!width.isEmpty())
        image->width = decimalNumber(width);
    const QString height = own(attributes, u"height");
    if (!height.isEmpty())
        image->height = decimalNumber(height);
    const QString placement = own(attributes, u"placement");
    if (!placement.isEmpty())
        image->placement = imagePlacementFromName(placement);
    const QString x = own(attributes, u"abs-x");
    const QString y = own(attributes, u"abs-y");
    if (!x.isEmpty() || !y.isEmpty()) {
        image->hasPosition = true;
        image->position = QPointF(decimalNumber(x), decimalNumber(y));
    }
    const QString mime = own(attributes, u"mime-type");
    if (!mime.isEmpty())
        image->mimeType = mime;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"data" && reader.namespaceUri() == bxNamespace()) {
                const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
                if (BxDocumentBudget::takePictureBytes(text.size() / 4 * 3))
                    image->data = QByteArray::fromBase64(text.toLatin1());
            } else {
                reader.skipCurrentElement();
            }
        }
    }
    blocks.push_back(std::move(image));
}

void BxOdtParserPrivate::readSectionBreak(QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    BxSection *section = document->addSection();
    currentSectionIndex = document->sectionCount() - 1;
    const QString masterPage = own(attributes, u"master-page");
    if (!masterPage.isEmpty())
        sectionMasterPages.insert(currentSectionIndex, masterPage);
    BxPageSetup &setup = section->pageSetup;
    auto number = [&](QStringView name, double &target) {
        const QString text = own(attributes, name);
        if (!text.isEmpty())
            target = decimalNumber(text);
    };
    number(u"margin-top", setup.margins.top);
    number(u"margin-bottom", setup.margins.bottom);
    number(u"margin-left", setup.margins.left);
    number(u"margin-right", setup.margins.right);
    number(u"margin-header", setup.margins.header);
    number(u"margin-footer", setup.margins.footer);
    const QString pageColor = own(attributes, u"page-color");
    if (!pageColor.isEmpty())
        setup.pageColor = QColor::fromString(pageColor);
    if (ownTrue(attributes, u"mirrored-margins"))
        setup.mirroredMargins = true;
    if (own(attributes, u"orientation") == u"landscape")
        setup.orientation = 1;
    const QString columns = own(attributes, u"columns");
    if (!columns.isEmpty()) {
        setup.columns = decimalInt(columns);
        number(u"column-spacing", setup.columnSpacing);
    }
    reader.skipCurrentElement();
}

BxBlockList BxOdtParserPrivate::readStoryBlocks(QXmlStreamReader &reader, int depth)
{
    BxBlockList collected;
    const ListContext noList;
    // Empty sections met before this content stand beside the blocks
    // around it, not inside it.
    const QList<QPair<qint64, QString>> outerEmpty = std::exchange(emptySections, {});
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const size_t count = collected.size();
        const qint64 openEnd = reader.characterOffset();
        if (reader.namespaceUri() == kNsText && (reader.name() == u"p" || reader.name() == u"h")) {
            readParagraphElement(reader, collected, noList);
            markStoryElement(collected, count, openEnd, reader.characterOffset());
        } else if (reader.namespaceUri() == kNsText && reader.name() == u"list") {
            readList(reader, collected, noList);
            markStoryElement(collected, count, openEnd, reader.characterOffset());
        } else if (reader.namespaceUri() == kNsDraw
                   && (isDrawingShapeElement(reader.name()) || isOwnShapeFrame(reader.attributes()))) {
            readDrawing(reader, collected);
        } else if (reader.namespaceUri() == kNsTable && reader.name() == u"table") {
            std::unique_ptr<BxBlock> table;
            if (parseTable(reader, table) && table)
                collected.push_back(std::move(table));
            markStoryElement(collected, count, openEnd, reader.characterOffset());
        } else if (const qint64 key = reader.namespaceUri() == kNsText && reader.name() == u"section"
                                          && depth < MaxContainerDepth
                                          ? sectionKey(reader)
                                          : -1;
                   key >= 0) {
            // The blocks keep the section they stood in, by its place among
            // the story's sections, so that a save puts them back inside it.
            const QString name = attributeValue(reader.attributes(), kNsText, u"name");
            const qsizetype emptyBefore = emptySections.size();
            for (auto &block : readStoryBlocks(reader, depth + 1)) {
                if (block)
                    collected.push_back(std::move(block));
            }
            keepSection(collected, count, emptyBefore, key, name);
        } else {
            reader.skipCurrentElement();
        }
        // Empty sections met before stand before the first block read since.
        if (!emptySections.isEmpty() && collected.size() > count && collected[count])
            keepEmptySections(*collected[count], u"before");
    }
    // Those the content ends with stand after its last block.
    if (!emptySections.isEmpty() && !collected.empty() && collected.back())
        keepEmptySections(*collected.back(), u"after");
    emptySections = outerEmpty + emptySections;
    return collected;
}

void BxOdtParserPrivate::readHeaderFooter(QXmlStreamReader &reader)
{
    const QString name = reader.name().toString();
    BxBlockList collected = readStoryBlocks(reader);
    BxSection *section = document->section(currentSectionIndex);
    BxBlockList *target = nullptr;
    if (name == u"section-header")
        target = &section->header;
    else if (name == u"section-footer")
        target = &section->footer;
    else if (name == u"section-first-header")
        target = &section->firstPageHeader;
    else if (name == u"section-first-footer")
        target = &section->firstPageFooter;
    else if (name == u"section-even-header")
        target = &section->evenPageHeader;
    else if (name == u"section-even-footer")
        target = &section->evenPageFooter;
    if (!target)
        return;
    for (auto &block : collected)
        target->push_back(std::move(block));
}

const BxOdtParserPrivate::MasterPageStories *BxOdtParserPrivate::masterPageStories(const QString &masterPage)
{
    const auto known = readMasterPages.constFind(masterPage);
    if (known != readMasterPages.constEnd())
        return known->get();
    QByteArray markup = masterPages.value(masterPage);
    if (markup.isEmpty())
        return nullptr;
    // The page's own markup in styles.xml, where the part's text is known,
    // so that its blocks keep where they stand in the part.
    QXmlStreamNamespaceDeclarations declared;
    const qint64 savedBase = std::exchange(storyBase, -1);
    const auto place = masterPagePlaces.constFind(masterPage);
    if (place != masterPagePlaces.constEnd() && place->second <= stylesText.size()) {
        const qsizetype open = stylesText.lastIndexOf(u'<', qsizetype(place->first) - 1);
        if (open >= 0) {
            const QByteArray own = QStringView(stylesText).sliced(open, place->second - open).toUtf8();
            QXmlStreamReader check(own);
            check.addExtraNamespaceDeclarations(stylesNamespaces);
            while (!check.atEnd())
                check.readNext();
            if (!check.hasError()) {
                markup = own;
                declared = stylesNamespaces;
                storyBase = open;
            }
        }
    }
    auto read = std::make_shared<MasterPageStories>();
    // The styles its paragraphs name are those of styles.xml.
    std::swap(textStyles, stylesPartTextStyles);
    std::swap(paragraphStyles, stylesPartParagraphStyles);
    std::swap(paragraphTextProperties, stylesPartParagraphText);
    const int savedAnchor = anchorBlockIndex;
    anchorBlockIndex = 0;
    // Its tables and sections are found again in styles.xml, not in
    // content.xml.
    const bool savedContentText = std::exchange(readingContentText, false);
    const QList<QPair<qint64, QString>> savedEmpty = std::exchange(emptySections, {});
    // The stories whose blocks name where they were read: those holding
    // sections or tables, so that a writer finds them again whatever page
    // the blocks stand on.
    QSet<qint64> naming;
    storySections = storyPlaces(markup, declared, kNsText, u"section", naming);
    storyTables = storyPlaces(markup, declared, kNsTable, u"table", naming);
    QXmlStreamReader reader(markup);
    reader.addExtraNamespaceDeclarations(declared);
    if (reader.readNextStartElement()) {
        while (reader.readNextStartElement()) {
            BxOdtStory story;
            if (reader.namespaceUri() != kNsStyle || !odtStoryOf(reader.name(), &story)) {
                reader.skipCurrentElement();
                continue;
            }
            const int slot = int(story);
            const bool shown = attributeValue(reader.attributes(), kNsStyle, u"display") != u"false";
            const bool named = naming.contains(reader.characterOffset());
            BxBlockList blocks = readStoryBlocks(reader);
            // A story of empty sections only keeps none.
            emptySections.clear();
            if (named) {
                const QString item = odtStorySourceItem(masterPage, story);
                for (auto &block : blocks) {
                    if (!block)
                        continue;
                    const QString kept = block->extras->keptSections;
                    block->extras.ref().keptSections = kept.isEmpty() ? item : kept + u'|' + item;
                }
            }
            if (read->present[slot])
                continue;
            read->present[slot] = true;
            read->shown[slot] = shown;
            if (shown)
                read->blocks[slot] = std::move(blocks);
        }
    }
    anchorBlockIndex = savedAnchor;
    storyBase = savedBase;
    readingContentText = savedContentText;
    emptySections = savedEmpty;
    storySections.clear();
    storyTables.clear();
    std::swap(textStyles, stylesPartTextStyles);
    std::swap(paragraphStyles, stylesPartParagraphStyles);
    std::swap(paragraphTextProperties, stylesPartParagraphText);
    readMasterPages.insert(masterPage, read);
    return read.get();
}

void BxOdtParserPrivate::readMasterPageStories(int sectionIndex, const QString &masterPage)
{
    BxSection *section = document ? document->section(sectionIndex) : nullptr;
    if (!section)
        return;
    const int savedSection = currentSectionIndex;
    currentSectionIndex = sectionIndex;
    const MasterPageStories *read = masterPageStories(masterPage);
    currentSectionIndex = savedSection;
    if (!read)
        return;
    for (BxOdtStory story : kOdtStories) {
        const int slot = int(story);
        BxBlockList &target = odtStoryBlocks(*section, story);
        // A section's header or footer of our own elements stands.
        if (!read->present[slot] || !target.empty())
            continue;
        if (read->shown[slot]) {
            for (const auto &block : read->blocks[slot]) {
                if (block)
                    target.push_back(block->clone());
            }
            BxPageSetup &setup = section->pageSetup;
            if (story == BxOdtStory::HeaderLeft)
                setup.evenPageHeaderDifferent = true;
            else if (story == BxOdtStory::HeaderFirst)
                setup.firstPageHeaderDifferent = true;
            else if (story == BxOdtStory::FooterLeft)
                setup.evenPageFooterDifferent = true;
            else if (story == BxOdtStory::FooterFirst)
                setup.firstPageFooterDifferent = true;
        }
        document->setStoryAsRead(odtStoryKey(masterPage, story), odtStoryDigest(target));
    }
}

void BxOdtParserPrivate::readJsonArray(QXmlStreamReader &reader, bool styles)
{
    const QString text = reader.readElementText();
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8());
    if (!json.isArray())
        return;
    const QJsonArray array = json.array();
    for (const QJsonValue &value : array) {
        if (styles)
            document->addStyle(BxStyle::fromJson(value.toObject()));
        else {
            const BxComment comment = BxComment::fromJson(value.toObject());
            if (!comment.id.isEmpty())
                recordedCommentIds.insert(comment.id);
            document->commentManager()->addComment(comment);
        }
    }
}

void BxOdtParserPrivate::appendNotes()
{
    if (notes.empty() || !document || document->sectionCount() == 0)
        return;
    BxSection *last = document->section(document->sectionCount() - 1);
    // Where each note paragraph now stands: its block, and the length of
    // the mark put before its words.
    QHash<const BxParagraph *, QPair<int, int>> notePlaces;
    for (Note &note : notes) {
        const QString styleName =
            note.endnote ? QStringLiteral("Endnote") : QStringLiteral("Footnote");
        bool first = true;
        for (auto &block : note.blocks) {
            if (block && block->type() == BxBlockType::Paragraph) {
                auto *paragraph = static_cast<BxParagraph *>(block.get());
                paragraph->styleName = styleName;
                notePlaces.insert(paragraph, {last->blockCount(), first ? int(note.label.size()) : 0});
                if (first) {
                    BxRun mark;
                    mark.text = note.label;
                    if (!paragraph->runs.isEmpty())
                        mark.charFormat = paragraph->runs.first().charFormat;
                    mark.charFormat->verticalAlign = VerticalSuperscript;
                    paragraph->runs.prepend(mark);
                    first = false;
                }
            }
            last->blocks.push_back(std::move(block));
        }
        if (first) {
            // A note without a paragraph still shows its mark.
            auto paragraph = std::make_unique<BxParagraph>();
            paragraph->styleName = styleName;
            BxRun mark;
            mark.text = note.label;
            mark.charFormat->verticalAlign = VerticalSuperscript;
            paragraph->runs.append(mark);
            last->blocks.push_back(std::move(paragraph));
        }
    }
    notes.clear();
    // The annotations of a note stand in its paragraphs, where they now are;
    // one whose other end is not in a note is a point there.
    const int lastIndex = document->sectionCount() - 1;
    const auto placed = [&](const BxParagraph *paragraph, const BxPosition &at) -> std::optional<BxPosition> {
        const auto found = notePlaces.constFind(paragraph);
        if (found == notePlaces.cend())
            return std::nullopt;
        return BxPosition{lastIndex, found->first, 0, at.offset + found->second};
    };
    for (auto it = annotationStartsInNotes.cbegin(); it != annotationStartsInNotes.cend(); ++it) {
        if (it.key() >= annotations.size())
            continue;
        BxComment &comment = annotations[it.key()];
        const std::optional<BxPosition> start = placed(it.value(), comment.start);
        if (!start)
            continue;
        const std::optional<BxPosition> end = placed(annotationEndsInNotes.value(it.key()), comment.end);
        comment.start = *start;
        comment.end = end && !(*end < *start) ? *end : *start;
    }
    annotationStartsInNotes.clear();
    annotationEndsInNotes.clear();
}

} // namespace brixo::Odt
