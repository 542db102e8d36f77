// Section files: one "sec" element with its section properties, body
// paragraphs and tables, and the header and footer lists of the extended form.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxpackagepath.h"
#include "package/bxxmlwalk.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <array>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

template <typename Block> void appendTo(BxSection &section, std::unique_ptr<Block> block)
{
    section.addBlock(std::unique_ptr<BxBlock>(std::move(block)));
}

} // namespace

BxHwpxSectionState::BxHwpxSectionState(const BxSection &section)
    : setup(section.pageSetup)
{
    for (const auto *list : {&section.header, &section.footer, &section.firstPageHeader, &section.firstPageFooter,
                             &section.evenPageHeader, &section.evenPageFooter})
        storyBlocks += list->size();
}

void BxHwpxParserPrivate::noteSectionChange()
{
    if (bodySection && !sectionBefore)
        sectionBefore.emplace(*bodySection);
}

void markSourceElement(BxBlockList &blocks, size_t first, qint64 openEnd, qint64 end, quint32 crc, bool sectionBound)
{
    const size_t count = blocks.size() - std::min(first, blocks.size());
    if (crc == 0 || count == 0 || count > 0xff || openEnd < 0 || end < openEnd || end > qint64(0x7fffffff))
        return;
    for (size_t k = 0; k < count; ++k) {
        BxSourceSpan &span = blocks[first + k]->sourceSpan;
        span.partCrc = crc;
        span.begin = quint32(openEnd);
        span.length = quint32(end - openEnd);
        span.member = quint16(k);
        span.members = quint8(count);
        span.flags = sectionBound ? BxSourceSpan::SectionBound : 0;
    }
}

bool BxHwpxParserPrivate::parseSectionFile(const QString &path, BxDocument &document)
{
    // Read through a device, the stream reader decodes the text a block at
    // a time; given the bytes, it would decode the whole section at once
    // into a string twice their size. A section held packed is unpacked a
    // block at a time as well.
    const std::unique_ptr<QIODevice> device = openPart(path);
    if (!device) {
        lastError = QStringLiteral("Cannot open section file: %1").arg(path);
        return false;
    }
    const std::optional<QString> entry
        = relativePathInside(cleanAbsolutePath(packageDir), cleanAbsolutePath(path));
    sectionPartCrc = entry && !packageParts.contains(*entry) ? packedParts.value(*entry).crc() : 0;
    QXmlStreamReader reader(device.get());
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"sec") {
            BxSection *section = document.addSection();
            // A change left open by a section ends with it.
            openChange = BxHwpxOpenChange();
            if (!parseSectionBody(reader, *section))
                return false;
            section->squeeze();
            break;
        }
    }
    if (reader.hasError()) {
        lastError = QStringLiteral("XML error in %1: %2 (line %3)")
                        .arg(path, reader.errorString(), QString::number(reader.lineNumber()));
        return false;
    }
    if (document.sectionCount() == 0) {
        lastError = QStringLiteral("No <sec> element found in: %1").arg(path);
        return false;
    }
    return true;
}

bool BxHwpxParserPrivate::parseSectionBody(QXmlStreamReader &reader, BxSection &section)
{
    currentSection = &section;
    bodySection = &section;
    firstColumnsApplied = false;
    outlineNumberingId = -1;

    const bool read = readXmlUntilEndTag(reader, u"sec", [&] {
        const QStringView name = reader.name();
        if (BxDocumentBudget::exceeded()) {
            reader.skipCurrentElement();
            return true;
        }
        if (name == u"secPr") {
            if (!parseSectionProperties(reader, section.pageSetup, &section))
                return false;
        } else if (name == u"p") {
            // The place of the paragraph in the part, for a save that keeps
            // it as read (with the notes it holds, which the model keeps at
            // the end of the document and which go into its fingerprint).
            const qint64 openEnd = reader.characterOffset();
            const size_t first = section.blocks.size();
            // The simple dialect's paragraphs are not followed element by
            // element: their section is taken before each of them.
            sectionBefore.reset();
            if (!owpmlMode)
                sectionBefore.emplace(section);
            if (!readBodyParagraph(reader, section))
                return false;
            const bool changedSection = sectionBefore && !(BxHwpxSectionState(section) == *sectionBefore);
            sectionBefore.reset();
            if (!BxDocumentBudget::exceeded())
                markSourceElement(section.blocks, first, openEnd, reader.characterOffset(), sectionPartCrc,
                                  changedSection);
        } else if (name == u"tbl") {
            auto table = std::make_unique<BxTable>();
            if (!parseSimpleTable(reader, *table))
                return false;
            section.addBlock(std::move(table));
        } else if (auto *list = differentPageList(name, section)) {
            readHeaderFooterList(reader, *list, false);
        } else if (name == u"header") {
            readHeaderFooterList(reader, section.header, true);
        } else if (name == u"footer") {
            readHeaderFooterList(reader, section.footer, true);
        }
        // "subList" and every other element: their children are read as body.
        return true;
    });

    bodySection = nullptr;
    return read && !reader.hasError();
}

bool BxHwpxParserPrivate::readBodyParagraph(QXmlStreamReader &reader, BxSection &section)
{
    // Whatever an earlier paragraph (or a header or footer paragraph) left
    // behind goes now: a caption must never outlive the table it names.
    clearPendingObjects();

    QString kind;
    QString language;
    bool columnBreak = false;
    bool hideLineNumbers = false;
    bool isInline = false;
    {
        // No copy of the attribute list outlives this block: held while the
        // paragraph is read, it would make the stream reader copy its own.
        const QXmlStreamAttributes attributes = reader.attributes();
        static constexpr std::array<QLatin1String, 5> Names = {QLatin1String("bxBlockKind"),
            QLatin1String("columnBreak"), QLatin1String("bxLang"), QLatin1String("bxShowLn"),
            QLatin1String("bxInline")};
        const std::array<QStringView, 5> values = xmlAttributeValues(attributes, Names);
        kind = values[0].toString();
        columnBreak = values[1] == u"1";
        language = values[2].toString();
        hideLineNumbers = values[3] == u"0";
        isInline = values[4] == u"1";
    }

    auto paragraph = std::make_unique<BxParagraph>();
    if (owpmlMode) {
        if (!parseOwpmlParagraph(reader, *paragraph)) {
            lastError = QStringLiteral("parseOwpmlParagraph failed at line %1: %2")
                            .arg(QString::number(reader.lineNumber()), reader.errorString());
            clearPendingObjects();
            return false;
        }
    } else if (!parseSimpleParagraph(reader, *paragraph)) {
        clearPendingObjects();
        return false;
    }

    bool keepParagraph = true;
    if (isBlankParagraph(*paragraph)) {
        if (!pendingTables.empty()) {
            pendingTables.front()->properties.spaceBefore = paragraph->paraFormat.constRef().spaceBefore;
            pendingTables.back()->properties.spaceAfter = paragraph->paraFormat.constRef().spaceAfter;
            attachAnchorContext(*paragraph);
            keepParagraph = false;
        } else if (!pendingPictures.empty() || !pendingShapes.empty() || !pendingShapeGroups.empty()
            || !pendingConnectors.empty()) {
            attachAnchorContext(*paragraph);
            keepParagraph = false;
        }
    }

    if (keepParagraph) {
        if (kind.isEmpty()) {
            assignTextAnchor(*paragraph);
            markTablesFloatingBesideParagraph();
            std::vector<std::unique_ptr<BxBlock>> before;
            takeObjectsBeforeText(before);
            for (auto &block : before)
                appendTo(section, std::move(block));
            appendTo(section, std::move(paragraph));
        } else {
            const QString text = paragraph->plainText();
            if (kind == u"code") {
                auto code = std::make_unique<BxCodeBlock>();
                code->code = QString(text).replace(QChar(0x2028), QLatin1Char('\n'));
                code->language = language;
                code->showLineNumbers = !hideLineNumbers;
                appendTo(section, std::move(code));
            } else if (kind == u"math") {
                auto math = std::make_unique<BxMathBlock>();
                math->latex = text;
                math->isInline = isInline;
                appendTo(section, std::move(math));
            } else if (kind == u"pagebreak") {
                auto pageBreak = std::make_unique<BxPageBreak>();
                pageBreak->columnBreak = columnBreak;
                appendTo(section, std::move(pageBreak));
            } else if (kind == u"hr") {
                appendTo(section, std::make_unique<BxHorizontalRule>());
            } else {
                appendTo(section, std::move(paragraph));
            }
        }
    }

    // Placement of what the paragraph collected, in the order it had them.
    // A table of one cell without its cell is left out (its captions become
    // ordinary paragraphs); one with its cell stays a table, also without
    // borders: the cell's frame, margins and size are the document's.
    std::vector<std::unique_ptr<BxBlock>> objects;
    takeAllPendingObjects(objects, [](const BxBlock &object) {
        if (object.type() != BxBlockType::Table)
            return true;
        const auto &table = static_cast<const BxTable &>(object);
        return !(table.rowCount() == 1 && table.columnCount() == 1 && !table.cellAt(0, 0));
    });
    for (auto &block : objects)
        appendTo(section, std::move(block));
    return true;
}

std::vector<std::unique_ptr<BxBlock>> *differentPageList(QStringView name, BxSection &section)
{
    BxPageSetup &setup = section.pageSetup;
    if (name == u"firstPageHeader") {
        setup.firstPageHeaderDifferent = true;
        return &section.firstPageHeader;
    }
    if (name == u"firstPageFooter") {
        setup.firstPageFooterDifferent = true;
        return &section.firstPageFooter;
    }
    if (name == u"evenPageHeader") {
        setup.evenPageHeaderDifferent = true;
        return &section.evenPageHeader;
    }
    if (name == u"evenPageFooter") {
        setup.evenPageFooterDifferent = true;
        return &section.evenPageFooter;
    }
    return nullptr;
}

void BxHwpxParserPrivate::readHeaderFooterList(
    QXmlStreamReader &reader, std::vector<std::unique_ptr<BxBlock>> &list, bool replacePageFields)
{
    const NestingScope nesting(*this, reader, nestedContentDepth, MaxNestedContentDepth,
                               "Header/footer");
    if (!nesting.entered())
        return;
    walkXmlChildren(reader, [&] {
        if (reader.name() != u"p")
            return BxXmlStep::Descend;
        auto paragraph = std::make_unique<BxParagraph>();
        const bool ok = owpmlMode ? parseOwpmlParagraph(reader, *paragraph)
                                  : parseSimpleParagraph(reader, *paragraph);
        keepHeaderFooterParagraph(list, std::move(paragraph), ok, replacePageFields);
        return BxXmlStep::Consumed;
    });
}

void BxHwpxParserPrivate::keepHeaderFooterParagraph(
    std::vector<std::unique_ptr<BxBlock>> &list, std::unique_ptr<BxParagraph> paragraph,
    bool read, bool replacePageFields)
{
    // Objects met in a header or footer paragraph stay with that list,
    // after their paragraph. Equations and shapes set as characters, where
    // the paragraph holds nothing else, are tied to it at their places among
    // its words, as in a body or cell paragraph; a paragraph that held only
    // them is the shapes alone.
    // Pictures set as characters among the words go with them, and so do
    // tables without captions standing among such shapes. A container, and
    // pictures, drawing objects or connector lines set as characters or
    // floating from the paragraph, are tied to it at their places among the
    // words, as in the body.
    bool keep = true;
    const bool blank = read && isBlankParagraph(*paragraph);
    const bool group = read && !blank && pendingTableCaptions.empty()
                       && (pendingObjectsAreOneGroup() || pendingObjectsStandAmongWords());
    const bool picturesInText =
        pendingPictures.empty()
        || (!blank && std::all_of(pendingPictures.cbegin(), pendingPictures.cend(), [](const auto &picture) {
               return picture->inBoxOf == 0 && picture->inGroupOf == 0
                      && picture->placement == int(BxImagePlacement::Inline);
           }));
    if (read && !pendingShapes.empty() && pendingTableCaptions.empty()
        && picturesInText && pendingShapeGroups.empty() && pendingConnectors.empty()
        && std::all_of(pendingShapes.cbegin(), pendingShapes.cend(),
                       [](const auto &shape) { return standsInText(*shape); })) {
        if (blank) {
            attachAnchorContext(*paragraph);
            keep = false;
        } else {
            assignTextAnchor(*paragraph);
        }
    } else if (group) {
        assignTextAnchor(*paragraph);
    }
    std::vector<std::unique_ptr<BxBlock>> objects;
    takeAllPendingObjects(objects);
    if (!read)
        return;
    // OWPML's page-number controls are read as the model's page fields; the
    // simple form wrote them as text with double braces.
    if (replacePageFields && !owpmlMode) {
        const auto replace = [](QString &text) {
            text.replace(QLatin1String("{{page}}"), QLatin1String("{page}"));
            text.replace(QLatin1String("{{pages}}"), QLatin1String("{pages}"));
        };
        for (BxRun &run : paragraph->runs)
            replace(run.text);
        // The words an object stands between are the paragraph's words.
        for (auto &object : objects) {
            for (QString BxBlockExtras::*words : {&BxBlockExtras::anchorTextBefore, &BxBlockExtras::anchorTextAfter}) {
                if ((object->extras.value().*words).contains(QLatin1String("{{page")))
                    replace(object->extras.ref().*words);
            }
        }
    }
    if (list.size() >= size_t(MaxHeaderFooterParagraphs))
        return;
    if (keep)
        list.push_back(std::move(paragraph));
    for (auto &object : objects) {
        if (list.size() >= size_t(MaxHeaderFooterParagraphs))
            break;
        list.push_back(std::move(object));
    }
}

} // namespace brixo::Hwpx
