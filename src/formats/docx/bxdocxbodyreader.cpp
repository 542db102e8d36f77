#include "formats/docx/bxdocxreader_p.h"
#include "formats/docx/bxdocxkeptproperties.h"

#include "doc/bxcodeblock.h"
#include "doc/bxgroupmembers.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxstyle.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace brixo::Docx {

using brixo::Doc::BxBlockType;
using brixo::Doc::BxCodeBlock;
using brixo::Doc::BxHorizontalRule;
using brixo::Doc::BxMathBlock;
using brixo::Doc::BxPageBreak;

namespace {

// The marks the body may hold between its blocks that mark a range:
// permission ranges, and the ranges a tracked move names at its old and new
// places. They are kept where they stood.
bool isMarkBetweenBlocks(QStringView name)
{
    return name == u"permStart" || name == u"permEnd" || name == u"moveFromRangeStart" || name == u"moveFromRangeEnd"
           || name == u"moveToRangeStart" || name == u"moveToRangeEnd";
}

bool segmentIsBlank(const QList<BxRun> &runs)
{
    for (const BxRun &run : runs) {
        // A run that carries a field's begin, separator or end is kept even
        // without text: dropping it would leave the field open.
        if (!run.text.isEmpty() || !run.extras->extraXml.isEmpty() || !run.extras->fieldRaw.isEmpty())
            return false;
    }
    return true;
}

// A page break that ends a paragraph as Word wrote it: the run holding it
// with the run's properties as read, or, when the paragraph held nothing
// else, the whole paragraph with its attributes and properties. Empty when
// what was read is not kept well enough to write it back.
QString keptPageBreakMarkup(const BxParagraph &paragraph, const BxRun *breakRun, bool wholeParagraph)
{
    if (!breakRun)
        return {};
    const QString &runProperties = breakRun->charFormat->keptProperties;
    if (runProperties.isEmpty() || !breakRun->extras->extraXml.isEmpty())
        return {};
    QString run = QStringLiteral("<w:r>");
    if (runProperties != kNoKeptProperties)
        run += runProperties;
    run += QStringLiteral("<w:br w:type=\"page\"/></w:r>");
    if (!wholeParagraph)
        return run;
    const BxParaFormat &format = paragraph.paraFormat;
    if (format.keptProperties.isEmpty() || !paragraph.extras->extraXml.isEmpty() || paragraph.runs.size() != 1)
        return {};
    QString markup = QStringLiteral("<w:p");
    for (const auto &[name, value] : brixo::Doc::splitKeptAttributes(format.keptAttributes))
        markup += QLatin1Char(' ') + name + QStringLiteral("=\"") + value.toHtmlEscaped() + QLatin1Char('"');
    markup += QLatin1Char('>');
    if (format.keptProperties != kNoKeptProperties)
        markup += format.keptProperties;
    return markup + run + QStringLiteral("</w:p>");
}

std::unique_ptr<BxPageBreak> pageBreak(bool column = false)
{
    auto block = std::make_unique<BxPageBreak>();
    block->columnBreak = column;
    return block;
}

} // namespace

void BxDocxParserPrivate::skipElement(QXmlStreamReader &reader)
{
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

bool BxDocxParserPrivate::parseDocument(QXmlStreamReader &reader, BxDocument &doc)
{
    takeFieldState();
    QColor background;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"background") {
            QString color = wAttr(reader, "color");
            if (!color.isEmpty() && color.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
                if (!color.startsWith(QLatin1Char('#')))
                    color.prepend(QLatin1Char('#'));
                background = QColor::fromString(color);
            }
        } else if (reader.name() == u"body") {
            if (!parseBody(reader, doc)) {
                lastError = QStringLiteral("XML parse error in document.xml: %1 at line %2")
                                .arg(reader.errorString())
                                .arg(reader.lineNumber());
                return false;
            }
            if (background.isValid()) {
                for (int s = 0; s < doc.sectionCount(); ++s)
                    doc.section(s)->pageSetup.pageColor = background;
            }
            return true;
        }
    }
    if (reader.hasError())
        lastError = QStringLiteral("XML parse error in document.xml: %1 at line %2")
                        .arg(reader.errorString())
                        .arg(reader.lineNumber());
    else
        lastError = QStringLiteral("No w:body element found in document.xml");
    return false;
}

void BxDocxParserPrivate::placeAllPending(BlockList &list)
{
    if (placesPendingInReadOrder) {
        BlockList drawings;
        for (auto &image : pendingImages)
            drawings.push_back(std::move(image));
        for (auto &shape : pendingShapes)
            drawings.push_back(std::move(shape));
        std::stable_sort(drawings.begin(), drawings.end(), [this](const auto &a, const auto &b) {
            return pendingReadOrder.value(a.get(), INT_MAX) < pendingReadOrder.value(b.get(), INT_MAX);
        });
        pendingImages.clear();
        pendingShapes.clear();
        for (auto &drawing : drawings)
            list.push_back(std::move(drawing));
    }
    placesPendingInReadOrder = false;
    pendingReadOrder.clear();
    picturesInTextBoxes.clear();
    for (auto &image : pendingImages)
        list.push_back(std::move(image));
    for (auto &shape : pendingShapes)
        list.push_back(std::move(shape));
    for (auto &connector : pendingConnectors)
        list.push_back(std::move(connector));
    pendingImages.clear();
    pendingShapes.clear();
    pendingConnectors.clear();
}

bool BxDocxParserPrivate::parseBody(QXmlStreamReader &reader, BxDocument &doc)
{
    BxSection *section = doc.addSection();
    currentSectionIndex = doc.sectionCount() - 1;
    marksBeforeElement = -1;
    lastSourceElement = {};
    sectionSources.clear();
    breakPendingAfterSplit = false;
    pendingBreakMarkup.clear();
    splitScratch.clear();
    bool afterTable = false;
    QList<bool> &continuity = sectionContinuity;
    QList<bool> &references = sectionReferences;
    continuity.clear();
    references.clear();
    sectionsOfTheirMarkAlone.clear();

    const auto settlePendingBreak = [&]() {
        if (breakPendingAfterSplit) {
            section->addBlock(pageBreak());
            breakPendingAfterSplit = false;
            pendingBreakMarkup.clear();
        }
    };

    // A document may hold several bodies (Word and LibreOffice read them
    // one after another): each goes on where the one before ended, in a
    // section of its own when that one closed its section.
    int bodies = 1;
    bool inBody = true;
    bool sectionClosedByBody = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && (reader.name() == u"body" || reader.name() == u"document")) {
            if (!inBody || reader.name() == u"document")
                break;
            inBody = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (!inBody) {
            if (name != u"body" || ++bodies > MaxBodies) {
                skipElement(reader);
                continue;
            }
            inBody = true;
            afterTable = false;
            settlePendingBreak();
            placeAllPending(section->blocks);
            if (std::exchange(sectionClosedByBody, false)) {
                section = doc.addSection();
                currentSectionIndex = doc.sectionCount() - 1;
            }
            continue;
        }
        if (name != u"sectPr" && BxDocumentBudget::exceeded()) {
            skipElement(reader);
            continue;
        }
        if (name == u"tbl" || name == u"oMathPara" || name == u"sdt" || name == u"customXml" || name == u"sectPr")
            settlePendingBreak();
        // The place of a block element in the part, for a save that writes
        // it as read: only for one whose blocks owe nothing to what stood
        // before it (a break, marks or drawings still waiting for a block).
        // The bookmark and comment marks right before it go with it; a
        // bookmark begun there is its first run's.
        const bool isParagraph = name == u"p";
        const bool marksElement = mainPartCrc != 0
                                  && (isParagraph || name == u"tbl" || name == u"sdt" || name == u"customXml")
                                  && !breakPendingAfterSplit && pendingMarksBetweenBlocks.isEmpty()
                                  && (pendingBookmarkName.isEmpty() || marksBeforeElement >= 0)
                                  && pendingDropCapStyle == 0 && pendingImages.empty() && pendingShapes.empty()
                                  && pendingConnectors.empty() && pendingDisplayMath.isEmpty();
        const bool startMark = name == u"bookmarkStart" || name == u"commentRangeStart";
        const bool endMark = name == u"bookmarkEnd" || name == u"commentRangeEnd";
        const qint64 tagEnd = reader.characterOffset();
        const SourceElementStart elementStart{currentSectionIndex, section->blockCount(),
                                              marksBeforeElement >= 0 ? marksBeforeElement : tagEnd};
        const bool joins = afterTable && name == u"tbl";
        if (name == u"tbl" || name == u"p" || name == u"sdt" || name == u"customXml" || name == u"oMathPara")
            afterTable = name == u"tbl";

        if (name == u"p") {
            // Drawings still pending here came from outside a body paragraph
            // (a table's shapes, say): they are kept, before this paragraph.
            placeAllPending(section->blocks);
            paragraphEndsSection = false;
            dropCapStyle = 0;
            currentBlockIndex = section->blockCount();
            auto paragraph = std::make_unique<BxParagraph>();
            inBodyParagraph = true;
            collectsDisplayMath = true;
            const bool ok = parseParagraph(reader, *paragraph);
            inBodyParagraph = false;
            collectsDisplayMath = false;
            const bool tookMath = !pendingDisplayMath.isEmpty();
            for (const QString &latex : std::as_const(pendingDisplayMath)) {
                auto math = std::make_unique<BxMathBlock>();
                math->latex = latex;
                section->addBlock(std::move(math));
            }
            pendingDisplayMath.clear();
            // A paragraph that held only its equations gives way to them.
            if (ok && tookMath && paragraphIsEmpty(*paragraph) && paragraph->extras->extraXml.isEmpty())
                continue;
            if (ok) {
                const bool empty = paragraphIsEmpty(*paragraph);
                const bool anyPending = !pendingImages.empty() || !pendingShapes.empty()
                                        || !pendingConnectors.empty();
                const bool anchorOnly = empty && paragraph->extras->extraXml.isEmpty() && anyPending;
                if (anchorOnly)
                    applyAnchorRule(*paragraph, true);
                else
                    tiePendingPictures(*paragraph, section->blocks);
                // An empty paragraph closing a section gives way to the
                // section's break, unless the section holds nothing else
                // (its break right after the one before): then it is the
                // section's one block, which keeps the section apart.
                const bool markAlone = empty && paragraph->extras->extraXml.isEmpty() && paragraphEndsSection
                                       && section->blockCount() == 0 && !anchorOnly;
                if (markAlone)
                    sectionsOfTheirMarkAlone.insert(int(sectionContinuity.size()));
                const bool dropped = anchorOnly
                                     || (empty && paragraph->extras->extraXml.isEmpty() && paragraphEndsSection
                                         && !markAlone)
                                     || (empty && paragraph->styleName == u"BxTableSpacer");
                const QString &style = paragraph->styleName;
                const bool special = dropped || style.startsWith(QLatin1String("Bx"));
                if (special)
                    settlePendingBreak();
                std::unique_ptr<BxBlock> marker;
                if (!dropped) {
                    if (style.startsWith(QLatin1String("BxCodeBlock"))) {
                        auto code = std::make_unique<BxCodeBlock>();
                        code->code = paragraph->plainText();
                        const int at = style.indexOf(QLatin1Char('@'));
                        if (at >= 0)
                            code->language = style.mid(at + 1);
                        marker = std::move(code);
                    } else if (style.startsWith(QLatin1String("BxMathBlock"))) {
                        auto math = std::make_unique<BxMathBlock>();
                        math->latex = paragraph->plainText();
                        math->isInline = style.endsWith(QLatin1String("@inline"));
                        marker = std::move(math);
                    } else if (style == u"BxPageBreak") {
                        marker = pageBreak(false);
                    } else if (style == u"BxColumnBreak") {
                        marker = pageBreak(true);
                    } else if (style == u"BxHorizontalRule") {
                        marker = std::make_unique<BxHorizontalRule>();
                    }
                }
                if (marker) {
                    section->addBlock(std::move(marker));
                } else if (!dropped) {
                    if (dropCapStyle != 0 && !paragraph->runs.isEmpty()
                        && !paragraph->runs.first().text.isEmpty()) {
                        pendingDropCapStyle = dropCapStyle;
                        pendingDropCapLines = dropCapLines;
                        pendingDropCapRun = paragraph->runs.first();
                        pendingDropCapRun.text = pendingDropCapRun.text.left(1);
                    } else {
                        if (pendingDropCapStyle != 0) {
                            paragraph->paraFormat->dropCap = pendingDropCapStyle;
                            paragraph->paraFormat->dropCapLines = pendingDropCapLines;
                            paragraph->runs.prepend(pendingDropCapRun);
                            pendingDropCapStyle = 0;
                        }
                        const int first = section->blockCount();
                        for (auto &piece : splitParagraphAtBreaks(std::move(paragraph)))
                            section->addBlock(std::move(piece));
                        if (first < section->blockCount())
                            keepLeadingMarks(section->blockAt(first));
                    }
                }
            }
            placeAllPending(section->blocks);
            if (paragraphEndsSection)
                closeSectionAtParagraph(section);
        } else if (name == u"tbl") {
            placeAllPending(section->blocks);
            currentBlockIndex = section->blockCount();
            auto table = std::make_unique<BxTable>();
            if (parseTable(reader, *table)) {
                table->joinsPrevious = joins;
                keepLeadingMarks(table.get());
                section->addBlock(std::move(table));
            }
            // Shapes and connectors of the cells follow the table.
            placeAllPending(section->blocks);
        } else if (name == u"oMathPara") {
            // Every equation of the group becomes a block of its own.
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"oMathPara")
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                if (reader.name() == u"oMath") {
                    const QString latex = readOfficeMath(reader, u"oMath");
                    if (!latex.isEmpty()) {
                        auto math = std::make_unique<BxMathBlock>();
                        math->latex = latex;
                        section->addBlock(std::move(math));
                    }
                } else {
                    skipElement(reader);
                }
            }
        } else if (name == u"sdt") {
            readBodyContentControl(reader, section, 0);
        } else if (name == u"customXml") {
            readBodyWrapper(reader, section, u"customXml", 0);
        } else if (name == u"sectPr") {
            sectionClosedByBody = true;
            QStringList hd, fd, hf, ff, he, fe;
            parseSectionProperties(reader, section->pageSetup, hd, fd, hf, ff, he, fe);
            parseHeadersFooters(hd, fd, hf, ff, he, fe, *section);
            convertColumnBreaks(*section);
            continuity.append(sectionContinuous);
            references.append(!hd.isEmpty() || !fd.isEmpty() || !hf.isEmpty() || !ff.isEmpty()
                              || !he.isEmpty() || !fe.isEmpty());
        } else if (name == u"commentRangeStart" || name == u"commentRangeEnd") {
            // A range mark between blocks: it starts at the next block or ends
            // at the last one.
            bool ok = false;
            const int id = wAttr(reader, "id").toInt(&ok, 10);
            const bool start = name == u"commentRangeStart";
            auto &map = start ? commentStartBlocks : commentEndBlocks;
            if (ok && !map.contains(id))
                map.insert(id, qMakePair(currentSectionIndex,
                                         start ? section->blockCount() : std::max(0, section->blockCount() - 1)));
            skipElement(reader);
        } else if (isMarkBetweenBlocks(name)) {
            markFollowsElement = lastSourceElement.count > 0 && marksBeforeElement < 0;
            keepMarkBetweenBlocks(doc, brixo::Doc::captureXmlSubtree(reader));
        } else if (name == u"bookmarkStart") {
            // A bookmark between paragraphs marks the start of the next one,
            // and so does every one begun there after it.
            const QString bookmark = wAttr(reader, "name");
            if (!bookmark.isEmpty() && pendingBookmarkName.isEmpty())
                pendingBookmarkName = bookmark;
            else if (!bookmark.isEmpty() && laterBookmarksBetweenBlocks.size() < MaxBookmarksBetweenBlocks)
                laterBookmarksBetweenBlocks.append(bookmark);
            skipElement(reader);
        } else {
            skipElement(reader);
        }
        if (marksElement) {
            markSourceElement(doc, elementStart, reader, isParagraph);
            marksBeforeElement = -1;
        } else if (startMark) {
            if (marksBeforeElement < 0)
                marksBeforeElement = tagEnd;
            lastSourceElement = {};
        } else if (endMark && marksBeforeElement >= 0) {
            // The end of a mark begun right before: both go with the element
            // after them (a bookmark set as a point between blocks).
        } else if ((endMark && marksBeforeElement < 0) || std::exchange(markKeptWithElement, false)) {
            // The end of a bookmark or comment range right after an element
            // goes with it, and so does a range mark its paragraph keeps.
            extendSourceElement(doc, reader.characterOffset());
        } else {
            marksBeforeElement = -1;
            lastSourceElement = {};
        }
    }
    marksBeforeElement = -1;
    lastSourceElement = {};
    placeAllPending(section->blocks);
    if (!pendingMarksBetweenBlocks.isEmpty()) {
        currentSectionIndex = doc.sectionCount() - 1;
        keepMarkBetweenBlocks(doc, {});
    }
    pendingMarksBetweenBlocks.clear();
    mergeContinuousSections(doc, continuity, references);
    return !reader.hasError();
}

// A permission mark Word put between blocks: the paragraph's kept markup
// stands at its end, so the mark is kept at the end of the paragraph before
// it (the last paragraph of a table before it), where it covers the same
// words. A mark before any paragraph waits for the first one.
void BxDocxParserPrivate::keepMarkBetweenBlocks(BxDocument &doc, const QByteArray &mark)
{
    if (!mark.isEmpty()) {
        if (!pendingMarksBetweenBlocks.isEmpty())
            pendingMarksBetweenBlocks += '\n';
        pendingMarksBetweenBlocks += mark;
    }
    for (int i = std::min(currentSectionIndex, doc.sectionCount() - 1);
         i >= 0 && !pendingMarksBetweenBlocks.isEmpty(); --i)
        keepMarkBetweenBlocks(doc.section(i)->blocks);
}

void BxDocxParserPrivate::keepMarkBetweenBlocks(BlockList &blocks)
{
    BxParagraph *holder = nullptr;
    BxBlock *container = nullptr;
    for (auto block = blocks.rbegin(); block != blocks.rend() && !holder; ++block) {
        if (!*block)
            continue;
        container = block->get();
        if ((*block)->type() == BxBlockType::Paragraph) {
            holder = static_cast<BxParagraph *>(block->get());
        } else if ((*block)->type() == BxBlockType::Table) {
            auto *table = static_cast<BxTable *>(block->get());
            if (table->cells.empty())
                continue;
            auto &row = table->cells.back();
            for (auto cell = row.rbegin(); cell != row.rend() && !holder; ++cell) {
                if (cell->rowSpan == 0 || cell->colSpan == 0 || cell->blocks.empty())
                    continue;
                BxBlock *last = cell->blocks.back().get();
                if (last && last->type() == BxBlockType::Paragraph)
                    holder = static_cast<BxParagraph *>(last);
            }
            if (!holder)
                break;
        }
    }
    if (!holder)
        return;
    QByteArray &kept = holder->extras.ref().extraXml;
    if (!kept.isEmpty())
        kept += '\n';
    kept += std::exchange(pendingMarksBetweenBlocks, QByteArray());
    // The block now holds what stood after its element: its element's
    // markup is no longer all of it, unless the mark follows the element
    // right away and goes with it.
    const BlockList::size_type last = blocks.size();
    const bool followsContainer = markFollowsElement && lastSourceElement.count > 0 && last > 0 && document
                                  && lastSourceElement.section < document->sectionCount()
                                  && &document->section(lastSourceElement.section)->blocks == &blocks
                                  && blocks[last - 1].get() == container
                                  && size_t(lastSourceElement.first + lastSourceElement.count) == last;
    if (followsContainer)
        markKeptWithElement = true;
    else if (container)
        container->sourceSpan = {};
    markFollowsElement = false;
}

// The blocks read from the body element that began at `start` (up to the
// reader's place now, the element's end) came from its markup alone: each
// keeps the element's place. A paragraph whose properties closed its
// section is bound to that section's setup.
void BxDocxParserPrivate::markSourceElement(BxDocument &doc, const SourceElementStart &start,
                                            const QXmlStreamReader &reader, bool paragraph)
{
    const qint64 end = reader.characterOffset();
    const bool closedSection = start.section != currentSectionIndex;
    lastSourceElement = {};
    if (reader.hasError() || BxDocumentBudget::exceeded() || breakPendingAfterSplit || pendingDropCapStyle != 0
        || !pendingBookmarkName.isEmpty() || !pendingMarksBetweenBlocks.isEmpty() || (closedSection && !paragraph)
        || start.section < 0 || start.section >= doc.sectionCount() || start.openEnd <= 0 || end < start.openEnd
        || end > qint64(0x7fffffff))
        return;
    BlockList &blocks = doc.section(start.section)->blocks;
    if (start.first < 0 || size_t(start.first) > blocks.size())
        return;
    const size_t count = blocks.size() - size_t(start.first);
    if (count == 0 || count > 0xff)
        return;
    lastSourceElement = {start.section, start.first, int(count)};
    for (size_t k = 0; k < count; ++k) {
        brixo::Doc::BxSourceSpan &span = blocks[size_t(start.first) + k]->sourceSpan;
        span.partCrc = mainPartCrc;
        span.begin = quint32(start.openEnd);
        span.length = quint32(end - start.openEnd);
        span.member = quint16(k);
        span.members = quint8(count);
        span.flags = closedSection ? brixo::Doc::BxSourceSpan::SectionBound : 0;
        span.fingerprint = 0;
    }
}

// Marks read before the body's first block are kept by its first paragraph
// (the first cell's of a table); the writer puts them back at its start.
void BxDocxParserPrivate::keepLeadingMarks(BxBlock *block)
{
    if (pendingMarksBetweenBlocks.isEmpty() || !block)
        return;
    BxParagraph *holder = nullptr;
    if (block->type() == BxBlockType::Paragraph) {
        holder = static_cast<BxParagraph *>(block);
    } else if (block->type() == BxBlockType::Table) {
        auto *table = static_cast<BxTable *>(block);
        for (size_t c = 0; !table->cells.empty() && c < table->cells.front().size(); ++c) {
            auto &cell = table->cells.front()[c];
            if (cell.rowSpan == 0 || cell.colSpan == 0 || cell.blocks.empty())
                continue;
            BxBlock *first = cell.blocks.front().get();
            if (first && first->type() == BxBlockType::Paragraph)
                holder = static_cast<BxParagraph *>(first);
            break;
        }
    }
    if (!holder)
        return;
    QByteArray &kept = holder->extras.ref().extraXml;
    kept = kept.isEmpty() ? std::exchange(pendingMarksBetweenBlocks, QByteArray())
                          : std::exchange(pendingMarksBetweenBlocks, QByteArray()) + '\n' + kept;
}

void BxDocxParserPrivate::closeSectionAtParagraph(BxSection *&section)
{
    section->pageSetup = sectionPageSetup;
    parseHeadersFooters(headerIdsDefault, footerIdsDefault, headerIdsFirst, footerIdsFirst, headerIdsEven,
                        footerIdsEven, *section);
    convertColumnBreaks(*section);
    sectionContinuity.append(closingSectionContinuous);
    sectionReferences.append(!headerIdsDefault.isEmpty() || !footerIdsDefault.isEmpty()
                             || !headerIdsFirst.isEmpty() || !footerIdsFirst.isEmpty()
                             || !headerIdsEven.isEmpty() || !footerIdsEven.isEmpty());
    section = document->addSection();
    currentSectionIndex = document->sectionCount() - 1;
    paragraphEndsSection = false;
}

// A block-level content control: its content enters the body, its properties
// do not. Nested controls are read the same way, to a bounded depth.
void BxDocxParserPrivate::readBodyContentControl(QXmlStreamReader &reader, BxSection *&section, int depth)
{
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"sdt")
            return;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() != u"sdtContent") {
            skipElement(reader);
            continue;
        }
        readBodyWrapper(reader, section, u"sdtContent", depth);
    }
}

// The blocks inside a body-level wrapper (a content control's content or
// custom XML): paragraphs and tables enter the body as if unwrapped, and
// wrappers inside are looked through the same way, to a bounded depth.
void BxDocxParserPrivate::readBodyWrapper(QXmlStreamReader &reader, BxSection *&section, QStringView endName,
                                          int depth)
{
    const QString end = endName.toString();
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType inner = reader.readNext();
        if (inner == QXmlStreamReader::EndElement && reader.name() == end)
            break;
        if (inner != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (BxDocumentBudget::exceeded()) {
            skipElement(reader);
        } else if (name == u"p") {
            paragraphEndsSection = false;
            currentBlockIndex = section->blockCount();
            auto paragraph = std::make_unique<BxParagraph>();
            if (parseParagraph(reader, *paragraph)) {
                const bool anchorOnly = paragraphIsEmpty(*paragraph) && paragraph->extras->extraXml.isEmpty()
                                        && !pendingImages.empty();
                if (anchorOnly) {
                    applyAnchorRule(*paragraph);
                } else {
                    tiePendingPictures(*paragraph, section->blocks);
                    keepLeadingMarks(paragraph.get());
                    section->addBlock(std::move(paragraph));
                }
            }
            placeAllPending(section->blocks);
            // A paragraph inside the control may close its section.
            if (paragraphEndsSection && document)
                closeSectionAtParagraph(section);
            paragraphEndsSection = false;
        } else if (name == u"tbl") {
            currentBlockIndex = section->blockCount();
            auto table = std::make_unique<BxTable>();
            if (parseTable(reader, *table)) {
                keepLeadingMarks(table.get());
                section->addBlock(std::move(table));
            }
            placeAllPending(section->blocks);
        } else if (isMarkBetweenBlocks(name) && document) {
            keepMarkBetweenBlocks(*document, brixo::Doc::captureXmlSubtree(reader));
        } else if (name == u"sdt" && depth + 1 < MaxInlineDepth) {
            readBodyContentControl(reader, section, depth + 1);
        } else if (name == u"customXml" && depth + 1 < MaxInlineDepth) {
            readBodyWrapper(reader, section, u"customXml", depth + 1);
        } else {
            skipElement(reader);
        }
    }
}

std::vector<std::unique_ptr<BxParagraph>>
BxDocxParserPrivate::splitParagraphAtBreaks(std::unique_ptr<BxParagraph> paragraph)
{
    std::vector<std::unique_ptr<BxParagraph>> result;
    bool hasBreak = false;
    for (const BxRun &run : paragraph->runs) {
        if (run.text.contains(QChar(0x000B)) || run.text.contains(QChar(0x000C))) {
            hasBreak = true;
            break;
        }
    }
    if (!hasBreak && !breakPendingAfterSplit) {
        result.push_back(std::move(paragraph));
        return result;
    }
    QList<QList<BxRun>> segments;
    QList<bool> columnFlags;
    segments.append(QList<BxRun>());
    columnFlags.append(false);
    const QString breakBefore = std::exchange(pendingBreakMarkup, {});
    const bool brokenBefore = breakPendingAfterSplit;
    const bool statedBreak = paragraph->paraFormat->pageBreakBefore;
    if (breakPendingAfterSplit) {
        segments.append(QList<BxRun>());
        columnFlags.append(false);
    }
    const BxRun *breakRun = nullptr; // the run of the last page break
    QStringList breakPlaces; // where each segment's break stood (see kColumnBreakInRun)
    breakPlaces.resize(segments.size());
    for (const BxRun &run : paragraph->runs) {
        if (run.text.isEmpty()) {
            segments.last().append(run);
            continue;
        }
        if (run.text.contains(QChar(0x000C)))
            breakRun = &run;
        QString piece;
        for (qsizetype at = 0; at < run.text.size(); ++at) {
            const QChar c = run.text.at(at);
            if (c == QChar(0x000B) || c == QChar(0x000C)) {
                const bool wordsBefore = !piece.isEmpty();
                const bool wordsAfter = at + 1 < run.text.size() && run.text.at(at + 1) != QChar(0x000B)
                                        && run.text.at(at + 1) != QChar(0x000C);
                const bool column = c == QChar(0x000B);
                QString place;
                if (wordsBefore)
                    place = wordsAfter ? (column ? kColumnBreakInRun : kPageBreakInRun)
                                       : (column ? kColumnBreakEndsRun : kPageBreakEndsRun);
                else if (wordsAfter)
                    place = column ? kColumnBreakStartsRun : kPageBreakStartsRun;
                else if (run.text.size() == 1 && !segments.last().isEmpty()
                         && segments.last().last().charFormat == run.charFormat
                         && segments.last().last().extras.value() == run.extras.value())
                    place = column ? kColumnBreakOwnRun : kPageBreakOwnRun;
                if (!piece.isEmpty()) {
                    BxRun copy = run;
                    copy.text = piece;
                    segments.last().append(copy);
                    piece.clear();
                }
                segments.append(QList<BxRun>());
                columnFlags.append(c == QChar(0x000B));
                breakPlaces.append(place);
            } else {
                piece += c;
            }
        }
        if (!piece.isEmpty()) {
            BxRun copy = run;
            copy.text = piece;
            segments.last().append(copy);
        }
    }
    breakPendingAfterSplit = false;
    const int count = int(segments.size());
    for (int i = 0; i < count; ++i) {
        const bool blank = segmentIsBlank(segments.at(i));
        if (i == 0 && blank)
            continue;
        // A blank piece after a break of the paragraph's own: nothing but
        // the break, and the paragraph gives way to it. The piece a break
        // before the paragraph begins is the paragraph, empty or not.
        if (i == count - 1 && i > (brokenBefore ? 1 : 0) && blank && !columnFlags.at(i)) {
            breakPendingAfterSplit = true;
            pendingBreakMarkup = keptPageBreakMarkup(*paragraph, breakRun, result.empty());
            continue;
        }
        std::unique_ptr<BxBlock> cloned = paragraph->clone();
        std::unique_ptr<BxParagraph> piece(static_cast<BxParagraph *>(cloned.release()));
        piece->runs = segments.at(i);
        if (i > 0)
            piece->paraFormat->pageBreakBefore = true;
        if (i == 1 && brokenBefore && !statedBreak)
            piece->paraFormat->keptBreakBefore = breakBefore;
        // Split from the piece just before: the writer joins them again.
        if (i > 0 && !breakPlaces.at(i).isEmpty() && !result.empty() && !(i == 1 && brokenBefore)
            && (i > 1 || !segmentIsBlank(segments.at(0))))
            piece->paraFormat->keptBreakBefore = breakPlaces.at(i);
        if (columnFlags.at(i))
            splitScratch.insert(piece.get());
        result.push_back(std::move(piece));
    }
    return result;
}

void BxDocxParserPrivate::convertColumnBreaks(BxSection &section)
{
    if (section.pageSetup.columns > 1) {
        for (int i = 0; i < section.blockCount(); ++i) {
            BxBlock *block = section.blockAt(i);
            if (!splitScratch.contains(block))
                continue;
            if (block->type() == BxBlockType::PageBreak) {
                static_cast<BxPageBreak *>(block)->columnBreak = true;
            } else if (block->type() == BxBlockType::Paragraph) {
                static_cast<BxParagraph *>(block)->paraFormat->pageBreakBefore = false;
                section.insertBlock(i, pageBreak(true));
                ++i;
            }
        }
    }
    splitScratch.clear();
}

// Folds every continuous section with the page geometry of the section
// before it into that section. Built as one pass into a new list, so that a
// document of many sections stays linear.
void BxDocxParserPrivate::mergeContinuousSections(BxDocument &doc, const QList<bool> &continuous,
                                                  const QList<bool> &hasReferences)
{
    std::vector<BxSection> &sections = doc.sections();
    // Each section closed by a w:sectPr of its own; the last one may have
    // none.
    const int closed = int(continuous.size());
    sectionSources.clear();
    if (sections.size() < 2) {
        if (!sections.empty())
            sectionSources.append({0, std::min(1, closed)});
        return;
    }
    const auto near = [](double x, double y) {
        return std::abs(x - y) <= 1e-12 * std::max({1.0, std::abs(x), std::abs(y)});
    };
    std::vector<BxSection> kept;
    kept.reserve(sections.size());
    // Old section index -> (new section index, offset of its first block).
    std::vector<std::pair<int, int>> moved(sections.size());
    kept.push_back(std::move(sections[0]));
    moved[0] = {0, 0};
    int keptFrom = 0; // the section the last kept one was read as
    sectionSources.append({0, closed > 0 ? 1 : 0});
    for (size_t j = 1; j < sections.size(); ++j) {
        BxSection &current = sections[j];
        BxSection &previous = kept.back();
        const BxPageSetup &a = previous.pageSetup;
        const BxPageSetup &b = current.pageSetup;
        const int index = int(j);
        const bool merge = !sectionsOfTheirMarkAlone.contains(index) && !sectionsOfTheirMarkAlone.contains(keptFrom)
                           && index < continuous.size() && continuous.at(index)
                           && !(index < hasReferences.size() && hasReferences.at(index))
                           && a.paperSize == b.paperSize && a.orientation == b.orientation
                           && near(a.customSize.width(), b.customSize.width())
                           && near(a.customSize.height(), b.customSize.height())
                           && a.margins.top == b.margins.top && a.margins.bottom == b.margins.bottom
                           && a.margins.left == b.margins.left && a.margins.right == b.margins.right;
        if (!merge) {
            keptFrom = index;
            moved[j] = {int(kept.size()), 0};
            kept.push_back(std::move(current));
            sectionSources.append({index, index < closed ? 1 : 0});
            continue;
        }
        moved[j] = {int(kept.size()) - 1, previous.blockCount()};
        ++sectionSources.last().second;
        if (current.blockCount() > 0) {
            BxBlock *first = current.blockAt(0);
            first->extras.ref().columnsFromHere = b.columns < 2 ? 1 : b.columns;
            first->extras.ref().columnGapFromHere = b.columns > 1 ? b.columnSpacing : 0.0;
        }
        for (auto &block : current.blocks)
            previous.blocks.push_back(std::move(block));
    }
    sections = std::move(kept);
    // Comment anchors follow their blocks.
    for (auto *map : {&commentStartBlocks, &commentEndBlocks}) {
        for (auto it = map->begin(); it != map->end(); ++it) {
            if (it->first >= 0 && size_t(it->first) < moved.size()) {
                const std::pair<int, int> to = moved[size_t(it->first)];
                it->first = to.first;
                it->second += to.second;
            }
        }
    }
}

// Pictures set in the line of a paragraph with text: the paragraph and
// they share one anchor, so that text typed beside them is written back
// into the paragraph with them. Those before its text stand before it.
void BxDocxParserPrivate::tiePendingPictures(BxParagraph &paragraph, BlockList &list)
{
    // A paragraph without words whose runs hold markup kept as read (a
    // shape the model does not hold) keeps the pictures beside it too,
    // floating ones included, before that markup.
    const bool besideKeptMarkup =
        !hasVisibleText(paragraph) && std::any_of(paragraph.runs.cbegin(), paragraph.runs.cend(), [](const BxRun &run) {
            return !run.extras->extraXml.isEmpty();
        });
    if (!hasVisibleText(paragraph) && !besideKeptMarkup)
        return;
    int anchor = 0;
    for (auto &image : pendingImages) {
        // A picture in a text box is the box's. A floating one is the
        // paragraph's where it stood among the words.
        const bool floatsAmongWords = image->hasPosition && !image->extras->anchorTextBefore.isEmpty();
        if ((!besideKeptMarkup && image->placement != int(brixo::Doc::BxImagePlacement::Inline) && !floatsAmongWords)
            || picturesInTextBoxes.contains(image.get()))
            continue;
        if (anchor == 0) {
            anchor = ++textAnchorCounter;
            paragraph.extras.set(&brixo::Doc::BxBlockExtras::textAnchor, anchor);
        }
        const auto run = pictureRuns.constFind(image.get());
        // As a picture alone in its paragraph, it knows the paragraph's style.
        image->styleName = paragraph.styleName;
        image->extras.edit([&](brixo::Doc::BxBlockExtras &x) {
            x.textAnchor = anchor;
            x.beforeText = besideKeptMarkup || picturesBeforeText.contains(image.get());
            // The run it stood in keeps the properties the file gave it.
            if (besideKeptMarkup && run != pictureRuns.constEnd() && !run->charFormat->keptProperties.isEmpty()
                && run->charFormat->keptProperties != kNoKeptProperties)
                x.anchorLeadFormat = run->charFormat.constRef();
        });
    }
    picturesBeforeText.clear();
    tiePendingShapes(paragraph, anchor);
    if (anchor == 0)
        return;
    // A picture among the words knows the words after it too; one after the
    // last word is simply at the end.
    const QString text = paragraph.plainText();
    for (auto &image : pendingImages) {
        const QString before = image->extras->anchorTextBefore;
        if (image->extras->textAnchor != anchor || before.isEmpty())
            continue;
        image->extras.edit([&](brixo::Doc::BxBlockExtras &x) {
            if (text.startsWith(before) && text.size() > before.size())
                x.anchorTextAfter = text.mid(before.size());
            else
                x.anchorTextBefore.clear();
        });
    }
    std::vector<std::unique_ptr<BxImage>> after;
    for (auto &image : pendingImages) {
        if (image->extras->textAnchor == anchor && image->extras->beforeText)
            list.push_back(std::move(image));
        else
            after.push_back(std::move(image));
    }
    pendingImages = std::move(after);
}

void BxDocxParserPrivate::tiePendingShapes(BxParagraph &paragraph, int &anchor)
{
    const QString text = paragraph.plainText();
    QList<std::pair<qsizetype, BxShape *>> hosted; // tied shapes that stood alone in a run, by that run
    for (auto &shape : pendingShapes) {
        // Only a drawing kept as read goes back among the words; an
        // equation has its own paragraph.
        const auto before = shapeTextBefore.constFind(shape.get());
        if (before == shapeTextBefore.constEnd() || shape->extras->extraXml.isEmpty()
            || shape->kind == brixo::Doc::BxShapeKind::Equation || shape->extras->anchorGroup != 0)
            continue;
        if (anchor == 0) {
            anchor = ++textAnchorCounter;
            paragraph.extras.set(&brixo::Doc::BxBlockExtras::textAnchor, anchor);
        }
        shape->extras.edit([&](brixo::Doc::BxBlockExtras &x) {
            x.textAnchor = anchor;
            x.beforeText = !hasVisibleText(*before);
            if (!x.beforeText && text.startsWith(*before) && text.size() > before->size()) {
                x.anchorTextBefore = *before;
                x.anchorTextAfter = text.mid(before->size());
            }
        });
        const auto host = shapeHostRuns.constFind(shape.get());
        if (host != shapeHostRuns.constEnd())
            hosted.append({*host, shape.get()});
    }
    shapeTextBefore.clear();
    shapeHostRuns.clear();
    takeShapeRuns(paragraph, hosted);
    // A connector line goes back among the words too.
    for (auto &connector : pendingConnectors) {
        const auto before = connectorTextBefore.constFind(connector.get());
        if (before == connectorTextBefore.constEnd())
            continue;
        if (anchor == 0) {
            anchor = ++textAnchorCounter;
            paragraph.extras.set(&brixo::Doc::BxBlockExtras::textAnchor, anchor);
        }
        connector->extras.edit([&](brixo::Doc::BxBlockExtras &x) {
            x.textAnchor = anchor;
            x.beforeText = !hasVisibleText(*before);
            if (!x.beforeText && text.startsWith(*before) && text.size() > before->size()) {
                x.anchorTextBefore = *before;
                x.anchorTextAfter = text.mid(before->size());
            }
        });
    }
    connectorTextBefore.clear();
}

// A run that held nothing but shapes tied to the paragraph is theirs: each
// shape goes back in a run of its own with that run's properties, so the run
// leaves the paragraph. The empty runs right before a shape set before the
// paragraph's words go with it, to stand before it again.
void BxDocxParserPrivate::takeShapeRuns(BxParagraph &paragraph, QList<std::pair<qsizetype, BxShape *>> hosted)
{
    const auto emptyRun = [](const BxRun &run) {
        if (!run.text.isEmpty())
            return false;
        brixo::Doc::BxRunExtras extras = run.extras.value();
        extras.keptAttributes.clear();
        return extras == brixo::Doc::BxRunExtras();
    };
    std::stable_sort(hosted.begin(), hosted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    qsizetype removed = 0;
    qsizetype free = 0; // the first run no shape took
    qsizetype lastHost = -1;
    for (const auto &[at, shape] : std::as_const(hosted)) {
        const qsizetype index = at - removed;
        // The second shape of one run shares it with the first.
        if (at == lastHost || index < free || index >= paragraph.runs.size() || !emptyRun(paragraph.runs.at(index)))
            continue;
        lastHost = at;
        const BxRun &run = paragraph.runs.at(index);
        brixo::Doc::BxBlockExtras &x = shape->extras.ref();
        const QString &kept = run.charFormat->keptProperties;
        if (!kept.isEmpty() && kept != kNoKeptProperties)
            x.anchorLeadFormat = run.charFormat.constRef();
        qsizetype first = index;
        while (x.beforeText && first > free && emptyRun(paragraph.runs.at(first - 1)))
            --first;
        x.anchorRunsBefore = paragraph.runs.mid(first, index - first);
        // Out of the paragraph they keep the formats they were read with.
        for (BxRun &before : x.anchorRunsBefore) {
            if (!before.charFormat->keptProperties.isEmpty()) {
                BxCharFormat format = before.charFormat.constRef();
                format.keptPropertiesKey = keptPropertiesKey(format);
                before.charFormat = format;
            }
        }
        paragraph.runs.remove(first, index - first + 1);
        removed += index - first + 1;
        free = first;
    }
}

void BxDocxParserPrivate::tiePendingGroupMembers(BxParagraph &paragraph, int &anchor)
{
    const QString text = paragraph.plainText();
    const auto tie = [&](brixo::Doc::BxBlock &member, const QString &before) {
        if (!hasVisibleText(before) || !text.startsWith(before))
            return;
        if (anchor == 0) {
            anchor = ++textAnchorCounter;
            paragraph.extras.set(&brixo::Doc::BxBlockExtras::textAnchor, anchor);
        }
        member.extras.edit([&](brixo::Doc::BxBlockExtras &x) {
            x.textAnchor = anchor;
            x.anchorTextBefore = before;
            x.anchorTextAfter = text.mid(before.size());
        });
    };
    // Every picture among the words, a group's or not; one in a text box is
    // the box's.
    for (auto &image : pendingImages) {
        if (!picturesInTextBoxes.contains(image.get()))
            tie(*image, image->extras->anchorTextBefore);
    }
    // The words before a shape no group holds stay for tiePendingShapes.
    for (auto &shape : pendingShapes) {
        if (brixo::Doc::groupOf(*shape) >= 1)
            tie(*shape, shapeTextBefore.take(shape.get()));
    }
}

void BxDocxParserPrivate::applyAnchorRule(const BxParagraph &paragraph, bool joinsShapes)
{
    const brixo::Doc::BxStyle style = document ? document->resolvedStyle(paragraph.styleName)
                                               : brixo::Doc::BxStyle();
    BxCharFormat mark = paragraph.markFormat ? *paragraph.markFormat : style.charFormat;
    if (mark.fontFamily.isEmpty()) {
        mark.fontFamily = style.charFormat.fontFamily;
        if (mark.latinFontFamily.isEmpty())
            mark.latinFontFamily = style.charFormat.latinFontFamily;
    }
    if (mark.fontSize <= 0)
        mark.fontSize = style.charFormat.fontSize;
    int inlineCount = 0;
    for (const auto &image : pendingImages) {
        if (image->placement == int(brixo::Doc::BxImagePlacement::Inline) && !picturesInTextBoxes.contains(image.get()))
            ++inlineCount;
    }
    int group = 0;
    if (inlineCount >= 2)
        group = ++anchorGroupCounter;
    // Shapes beside other drawings: the paragraph holds them all again, in
    // the order it had them. Pictures inside a text box stay in the box.
    const qsizetype joined =
        std::count_if(pendingImages.cbegin(), pendingImages.cend(),
                      [this](const auto &image) { return !picturesInTextBoxes.contains(image.get()); })
        + qsizetype(pendingShapes.size());
    const bool withShapes = joinsShapes && !pendingShapes.empty() && joined >= 2;
    if (withShapes) {
        if (group == 0)
            group = ++anchorGroupCounter;
        placesPendingInReadOrder = true;
    }
    // A picture's paragraph is written with no style name of its own: its
    // kept properties (which name the style) stand while its format and
    // its mark do.
    BxParaFormat format = paragraph.paraFormat;
    if (!format.keptProperties.isEmpty())
        format.keptPropertiesKey = keptParagraphPropertiesKey(format, QString());
    mark.keptPropertiesKey = keptPropertiesKey(mark);
    // The paragraph gives way to its shapes as well: they keep its format.
    for (auto &shape : pendingShapes) {
        if (!joinsShapes)
            break;
        brixo::Doc::BxBlockExtras &extras = shape->extras.ref();
        extras.anchorParaFormat = format;
        extras.anchorMarkFormat = mark;
        if (withShapes)
            extras.anchorGroup = group;
    }
    for (auto &image : pendingImages) {
        // A picture in a text box stood in the box's paragraph, not in this.
        if (picturesInTextBoxes.contains(image.get()))
            continue;
        brixo::Doc::BxBlockExtras &extras = image->extras.ref();
        extras.anchorParaFormat = format;
        extras.anchorMarkFormat = mark;
        // The editor knows the paragraph's style by it: a paragraph begun
        // from it, or given another style, moves from that style. It is
        // not written: the kept properties name it.
        image->styleName = paragraph.styleName;
        if (image->placement == int(brixo::Doc::BxImagePlacement::Inline) || withShapes)
            extras.anchorGroup = group;
        // The paragraph gives way to its pictures: a bookmark begun before a
        // picture stays before it, and the run it stood in keeps the
        // properties the file gave it.
        const auto run = pictureRuns.constFind(image.get());
        if (run == pictureRuns.constEnd())
            continue;
        if (!run->extras->bookmarkName.isEmpty()) {
            BxRun holder;
            holder.extras.ref().bookmarkName = run->extras->bookmarkName;
            extras.anchorRunsBefore = {holder};
        }
        const QString &kept = run->charFormat->keptProperties;
        if (!kept.isEmpty() && kept != kNoKeptProperties)
            extras.anchorLeadFormat = run->charFormat.constRef();
    }
    // A bookmark begun after the last picture of the paragraph stays after
    // it rather than moving on to the next text.
    if (!pendingBookmarkName.isEmpty() && !pendingImages.empty() && pendingShapes.empty() && pendingConnectors.empty()) {
        BxRun holder;
        holder.extras.ref().bookmarkName = pendingBookmarkName;
        pendingBookmarkName.clear();
        pendingImages.back()->extras.ref().anchorRunsAfter.append(holder);
    }
}

// The element whose blocks were marked last now runs on to `end`: a mark
// right after it goes with it. Nothing happens when its blocks are no
// longer where they were marked, or one of them lost its place.
void BxDocxParserPrivate::extendSourceElement(BxDocument &doc, qint64 end)
{
    const SourceElementRange range = lastSourceElement;
    if (range.count <= 0 || range.section < 0 || range.section >= doc.sectionCount() || end > qint64(0x7fffffff))
        return;
    BlockList &blocks = doc.section(range.section)->blocks;
    if (range.first < 0 || size_t(range.first) + size_t(range.count) != blocks.size()) {
        lastSourceElement = {};
        return;
    }
    const brixo::Doc::BxSourceSpan first = blocks[size_t(range.first)]->sourceSpan;
    for (int k = 0; k < range.count; ++k) {
        brixo::Doc::BxSourceSpan &span = blocks[size_t(range.first + k)]->sourceSpan;
        if (!span.sameElement(first) || end < qint64(span.begin) + qint64(span.length)) {
            lastSourceElement = {};
            return;
        }
    }
    for (int k = 0; k < range.count; ++k) {
        brixo::Doc::BxSourceSpan &span = blocks[size_t(range.first + k)]->sourceSpan;
        span.length = quint32(end - qint64(span.begin));
    }
}

} // namespace brixo::Docx
