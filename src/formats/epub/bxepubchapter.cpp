/*
 * Turns the XHTML of one EPUB chapter into blocks of a section. A first pass over the same source
 * notes which divs merely frame other blocks; the main pass then hands each start tag to a
 * dispatcher, which reads the element up to its end or only switches state for what follows, such
 * as list kind or header target. Text outside blocks gathers in a loose paragraph, flushed before
 * the next block so that source order holds. Pictures among text wait in pendingImages until their
 * paragraph is placed. On request the pass also records which source range gave which blocks.
 */
#include "formats/epub/bxepubparser_p.h"

#include "formats/html/bxhtmlcss.h"

#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxshape.h"
#include "package/bxvaluetext.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <cmath>

using namespace brixo::Doc;

namespace brixo::Epub {

// Counts everything QChar::isSpace accepts as invisible, the no-break space included, so a
// paragraph of only such characters has no visible text. An empty run list gives false too.
bool hasVisibleText(const BxParagraph &paragraph)
{
    for (const BxRun &run : paragraph.runs) {
        for (const QChar c : run.text) {
            if (!c.isSpace())
                return true;
        }
    }
    return false;
}

namespace {

double chapterNumber(const QString &text)
{
    return decimalNumber(QStringView(text).trimmed());
}

bool isHeadingName(const QString &name)
{
    // QChar::isDigit accepts digits of any script, so the range check narrows it to ASCII. Any of
    // h0 to h9 passes, not only h1 to h6.
    return name.size() == 2 && name.at(0) == QLatin1Char('h') && name.at(1).isDigit() && name.at(1).unicode() < 128;
}

// The list-style-type of a style attribute; empty when none is given.
QString listStyleType(const QString &style, bool *found)
{
    *found = false;
    // The first matching declaration wins. For "margin:0; list-style-type: Circle" the result is
    // "Circle": only the property name is lowercased, because the value may be a quoted bullet
    // whose case matters.
    for (const QString &piece : style.split(QLatin1Char(';'))) {
        const int colon = piece.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        if (piece.left(colon).trimmed().toLower() == QLatin1String("list-style-type")) {
            *found = true;
            return piece.mid(colon + 1).trimmed();
        }
    }
    return QString();
}

// Elements that stand as blocks of their own, inside a div or out.
bool isBlockName(QStringView name)
{
    // This list decides which divs become paragraphs: a div holding one of these names is left
    // open for its children, any other is read whole as inline content. Pictures are not listed,
    // so a div around a lone img is still read as a paragraph.
    static const QStringList names = {
        QStringLiteral("p"),       QStringLiteral("div"),     QStringLiteral("h1"),      QStringLiteral("h2"),
        QStringLiteral("h3"),      QStringLiteral("h4"),      QStringLiteral("h5"),      QStringLiteral("h6"),
        QStringLiteral("ul"),      QStringLiteral("ol"),      QStringLiteral("li"),      QStringLiteral("table"),
        QStringLiteral("blockquote"), QStringLiteral("section"), QStringLiteral("article"), QStringLiteral("aside"),
        QStringLiteral("figure"),  QStringLiteral("pre"),     QStringLiteral("hr"),      QStringLiteral("header"),
        QStringLiteral("footer"),  QStringLiteral("nav"),     QStringLiteral("dl"),      QStringLiteral("main"),
        QStringLiteral("address")};
    return names.contains(name);
}

// The div elements of a chapter that hold blocks of their own, by where
// their start tags end: such a div frames its blocks and is no paragraph.
template<typename Source>
QSet<qint64> framingDivisions(const Source &source)
{
    // The offsets serve as keys for the main pass, so both readers must be given the same source;
    // otherwise the positions would not meet.
    QSet<qint64> framing;
    QXmlStreamReader reader(source);
    // For each element open around the reader, the innermost div holding
    // it (-1 for none).
    QList<qint64> open;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            // The check comes before the element itself is added, so a div never marks itself but
            // does mark the div around it. With nested divs around a p, the inner div marks the
            // outer one and the p marks the inner one.
            if (isBlockName(name) && !open.isEmpty())
                framing.insert(open.last());
            // An element that is no div inherits the entry of its parent, so framing is seen
            // through inline wrappers. In a source starting with <div><span><p> the div's tag ends
            // at 5, the span copies 5, and the p then inserts 5.
            open.append(name == QLatin1String("div") ? reader.characterOffset() : open.isEmpty() ? -1 : open.last());
        } else if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
            open.removeLast();
        }
    }
    // Blocks with no div around them, such as a p directly in body, have inserted -1, which is no
    // real offset.
    framing.remove(-1);
    return framing;
}

// One chapter's pass over its XHTML.
class ChapterReader
{
public:
    ChapterReader(BxEpubParser::Impl &parser, QXmlStreamReader &reader, BxSection *section, BxDocument *document)
        : p(parser), r(reader), section(section), document(document), target(section)
    {
    }

    // The divs that frame blocks of their own.
    QSet<qint64> framing;

    // Tells, for the chapter read from `text`, where each block stood.
    void recordUnits(const QString *text, QList<BxEpubSourceUnit> *units)
    {
        // Both pointers are kept, not copied, so the text and the list must outlive run(). A null
        // list switches recording off, and the text is then not looked at.
        this->text = text;
        this->units = units;
    }

    // Drives the whole pass. The framing set and recordUnits must be in place before the call,
    // since both are consulted while tags are read. Handlers may move the same reader far ahead,
    // so an iteration can consume a whole element.
    void run()
    {
        // A malformed source or an exceeded budget only ends the loop; blocks added until then
        // stay in the section.
        while (!r.atEnd() && !r.hasError() && !BxDocumentBudget::exceeded()) {
            const auto token = r.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QString name = r.name().toString();
                if (units && inBody)
                    startRecorded();
                else
                    handleStart();
                // An element read whole by its own reader is no longer open.
                if (units && !(r.tokenType() == QXmlStreamReader::EndElement && r.name() == name))
                    openNames.append(name);
            } else if (token == QXmlStreamReader::EndElement) {
                // An element whose end its own reader met goes with the
                // one that closes around it.
                if (units) {
                    const qsizetype open = openNames.lastIndexOf(r.name().toString());
                    if (open >= 0)
                        openNames.resize(open);
                }
                handleEnd();
            } else if (token == QXmlStreamReader::Characters && inBody) {
                // Must be noted before looseText, which may create the paragraph: only text that
                // opens it sets its start.
                const bool started = loose != nullptr;
                looseText(r.text().toString());
                if (units && loose) {
                    // The reader reports where a token ends, not where it begins, so the start of
                    // text is taken from the end of the token before it.
                    if (!started)
                        looseStart = lastEnd;
                    looseEnd = tokenEnd(token);
                }
            }
            if (units)
                lastEnd = tokenEnd(token);
        }
        // Normally the closing tags have flushed already. This saves loose text when the loop
        // stopped early on an error or the budget.
        flushLoose();
    }

private:
    BxEpubParser::Impl &p;
    QXmlStreamReader &r;
    BxSection *section;
    BxDocument *document;
    // Where appendBlock puts blocks: the section itself, or one of the collectors between the
    // start and end of a document header or footer.
    BxSection *target;
    // Header and footer content is read through the same section interface as the body, then moved
    // to the section's own lists by handleEnd.
    BxSection headerCollector;
    BxSection footerCollector;
    bool inBody = false;
    bool inOrdered = false;
    bool inBullet = false;
    // The start number for the next ordered item only; finishListItem puts it back to 1 once it is
    // used.
    int listStart = 1;
    // The codes stored in numberingType and bulletType; startOrderedList and startBulletList map
    // the CSS names to them.
    int numberingKind = 1;
    int bulletKind = 1;
    QString customBullet;
    bool inHeader = false;
    bool inFooter = false;
    // List items met before the first paragraph of an enclosing item.
    int itemDepth = 0;
    // Text standing directly in body, section, blockquote and the like
    // gathers here until the next block starts.
    std::unique_ptr<BxParagraph> loose;
    // Where the blocks stood in the chapter's text, when asked.
    const QString *text = nullptr;
    QList<BxEpubSourceUnit> *units = nullptr;
    // End of the last token run() handled, including whatever a handler consumed in between.
    qsizetype lastEnd = 0;
    // The elements open around the reader, when recording.
    QStringList openNames;
    qsizetype looseStart = -1;
    qsizetype looseEnd = -1;
    // The inline content ranges read since the current element began.
    int contentRanges = 0;
    // Both are -1 when the content has no range of its own in the source.
    qsizetype contentStart = -1;
    qsizetype contentEnd = -1;

    // Where the token just read ends: character data is told to end past
    // the '<' that follows it.
    qsizetype tokenEnd(QXmlStreamReader::TokenType token) const
    {
        // In the text "ab<i>" the reader reports 3 after the words; the character at 2 is '<', so
        // 2 is returned.
        const qsizetype end = r.characterOffset();
        if (token == QXmlStreamReader::Characters && end > 0 && end <= text->size()
            && text->at(end - 1) == QLatin1Char('<'))
            return end - 1;
        return end;
    }

    // Where the tag the reader has just read began.
    qsizetype tagStart() const { return text->lastIndexOf(QLatin1Char('<'), r.characterOffset() - 1); }

    bool inList() const { return inOrdered || inBullet || itemDepth > 0; }

    // The reader has read a paragraph's inline content, which began at
    // `from`, through its end tag.
    void noteContent(qsizetype from)
    {
        if (!units)
            return;
        // Counted even when the range turns out unusable, so that startRecorded can tell one
        // content from several.
        ++contentRanges;
        const qsizetype to = tagStart();
        // An empty element has no end tag of its own. For <p/> starting at 10, content would begin
        // at 14 but the nearest '<' is at 10, so the range becomes -1. A source cut off before the
        // end tag gives -1 as well.
        contentStart = r.tokenType() == QXmlStreamReader::EndElement && to >= from ? from : -1;
        contentEnd = contentStart >= 0 ? to : -1;
    }

    // A start tag at body level: the element's blocks and the range of its
    // markup.
    void startRecorded()
    {
        const QString name = r.name().toString();
        // Must mirror the two conditions in handleStart that join an element to the loose
        // paragraph. If they drift apart, the recorded ranges no longer match the blocks made.
        const bool joinsLoose = (name != QLatin1String("img") && isEpubInlineName(name))
                                || (name == QLatin1String("img") && loose && hasVisibleText(*loose));
        if (joinsLoose) {
            if (!loose)
                looseStart = tagStart();
            handleStart();
            looseEnd = r.characterOffset();
            return;
        }
        // Flushed before the block count is taken, so the loose paragraph gets a unit of its own
        // and is not counted as part of this element.
        flushLoose();
        const qsizetype start = tagStart();
        // Counts the section's own blocks, not the target's, so content collected for a header or
        // footer yields no unit.
        const int before = int(section->blocks.size());
        // Asked before and again after reading, because the element may itself switch the list
        // state.
        const bool list = inList();
        contentRanges = 0;
        handleStart();
        const int count = int(section->blocks.size()) - before;
        if (count <= 0)
            return;
        BxEpubSourceUnit unit;
        unit.start = start;
        unit.end = r.characterOffset();
        // Only a single inline content can be given as the element's editable range; with several
        // ranges the fields keep their defaults.
        if (contentRanges == 1 && contentStart >= 0) {
            unit.contentStart = contentStart;
            unit.contentEnd = contentEnd;
        } else if (contentRanges == 0 && name == QLatin1String("img") && !openNames.isEmpty()
                   && (openNames.last() == QLatin1String("body") || openNames.last() == QLatin1String("div")
                       || openNames.last() == QLatin1String("section"))) {
            // A picture standing alone among the blocks is inline content
            // of its parent: words typed beside it stand there too.
            unit.contentStart = start;
            unit.contentEnd = unit.end;
        }
        unit.firstBlock = before;
        unit.blockCount = count;
        unit.inList = list || inList();
        units->append(unit);
    }

    QString attr(const char *name) const { return r.attributes().value(QLatin1String(name)).toString(); }

    void appendBlock(std::unique_ptr<BxBlock> block) { target->addBlock(std::move(block)); }

    // Places waiting pictures after whatever was appended last. Clearing beforeText keeps that
    // flag in step with the actual position. The list must be cleared afterwards, as its pointers
    // are empty once moved.
    void movePendingImages()
    {
        for (auto &image : p.pendingImages) {
            image->extras.set(&BxBlockExtras::beforeText, false);
            target->addBlock(std::move(image));
        }
        p.pendingImages.clear();
    }

    // The pictures that stood in a paragraph element. Alone there, with no
    // text at all, a picture is a block of its own that keeps the
    // paragraph's format; beside text, the paragraph and its pictures share
    // one anchor, the pictures before its first visible text standing before
    // it and the others after it.
    void appendParagraphWithPictures(std::unique_ptr<BxParagraph> paragraph)
    {
        if (p.pendingImages.empty()) {
            appendBlock(std::move(paragraph));
            return;
        }
        // Runs of white space still count as text here. Without any run the paragraph is dropped,
        // and each picture takes a copy of its format.
        if (paragraph->runs.isEmpty()) {
            for (auto &image : p.pendingImages) {
                image->extras.edit([&paragraph](BxBlockExtras &x) {
                    x.anchorParaFormat = *paragraph->paraFormat;
                    x.beforeText = false;
                });
                appendBlock(std::move(image));
            }
            p.pendingImages.clear();
            return;
        }
        // The counter lives in the parser and not in this reader, so paragraphs of different
        // chapters do not share a number.
        const int anchor = ++p.textAnchorCount;
        paragraph->extras.set(&BxBlockExtras::textAnchor, anchor);
        // Pictures that follow the text are held back until the paragraph has been appended, since
        // blocks can only be added at the end.
        std::vector<std::unique_ptr<BxImage>> after;
        for (auto &image : p.pendingImages) {
            image->extras.edit([&paragraph, anchor](BxBlockExtras &x) {
                x.anchorParaFormat = *paragraph->paraFormat;
                x.textAnchor = anchor;
            });
            if (image->extras->beforeText)
                appendBlock(std::move(image));
            else
                after.push_back(std::move(image));
        }
        p.pendingImages.clear();
        appendBlock(std::move(paragraph));
        for (auto &image : after)
            appendBlock(std::move(image));
    }

    // Turns the gathered loose text into blocks and, when recording, notes its range. Does nothing
    // without loose text, so it may be called ahead of any block.
    void flushLoose()
    {
        if (!loose)
            return;
        const int before = int(section->blocks.size());
        takeLoose();
        const int count = int(section->blocks.size()) - before;
        // The whole range is inline content, hence the same two offsets serve as both outer and
        // content range. Loose text that yielded no block in the section, being blank or part of a
        // header, is left out.
        if (units && count > 0 && looseStart >= 0 && looseEnd >= looseStart)
            units->append({looseStart, looseEnd, looseStart, looseEnd, before, count, inList()});
    }

    void takeLoose()
    {
        // Taken out of the member first, so that the next text starts a fresh paragraph.
        std::unique_ptr<BxParagraph> paragraph = std::move(loose);
        if (hasVisibleText(*paragraph)) {
            // Surrounding layout white space of the source is no content.
            if (!paragraph->runs.isEmpty()) {
                // Only the outer edges of the first and last run are trimmed; a no-break space is
                // kept as deliberate. Runs "\n One " and "two \n" become "One " and "two".
                QString &first = paragraph->runs.first().text;
                while (!first.isEmpty() && first.at(0).isSpace() && first.at(0) != QChar(0x00A0))
                    first.remove(0, 1);
                QString &last = paragraph->runs.last().text;
                while (!last.isEmpty() && last.back().isSpace() && last.back() != QChar(0x00A0))
                    last.chop(1);
            }
            // Pictures among the words are the paragraph's, as in a p.
            appendParagraphWithPictures(std::move(paragraph));
        }
        // Pictures may be waiting although the words around them were blank and their paragraph
        // was dropped.
        movePendingImages();
    }

    void looseText(const QString &text)
    {
        bool blank = true;
        for (const QChar c : text)
            blank = blank && c.isSpace();
        // Indentation between blocks must not open a paragraph, but once one is open, blank text
        // is the space between its words and is kept.
        if (blank && !loose)
            return;
        if (!loose)
            loose = std::make_unique<BxParagraph>();
        p.appendText(text, loose.get(), BxEpubInlineState());
    }

    void handleEnd()
    {
        // Has to precede the changes below: the loose text still belongs to the list, header or
        // footer that is closing, and resetting the target first would send it to the body.
        flushLoose();
        const auto name = r.name();
        if (name == QLatin1String("body")) {
            inBody = false;
        } else if (name == QLatin1String("ol")) {
            inOrdered = false;
        } else if (name == QLatin1String("ul")) {
            inBullet = false;
        } else if (name == QLatin1String("header") && inHeader) {
            inHeader = false;
            target = section;
            for (auto &block : headerCollector.blocks)
                section->header.push_back(std::move(block));
            headerCollector.blocks.clear();
        } else if (name == QLatin1String("footer") && inFooter) {
            inFooter = false;
            target = section;
            for (auto &block : footerCollector.blocks)
                section->footer.push_back(std::move(block));
            footerCollector.blocks.clear();
        }
    }

    // Dispatches the start tag the reader stands on. Elements without a branch, such as section,
    // blockquote or a plain header, add nothing themselves; their children arrive through run() as
    // ordinary blocks. readListItemContent also calls this for a block inside an item.
    void handleStart()
    {
        const QString name = r.name().toString();
        if (name == QLatin1String("body")) {
            readPageSetup();
            inBody = true;
            return;
        }
        // Tested before the body check, so the style list is also found in the head.
        if (name == QLatin1String("script") && attr("type") == QLatin1String("application/x-bx-styles+json")) {
            readStyles();
            return;
        }
        if (!inBody)
            return;
        // Inline content standing outside any paragraph joins the loose one.
        if (name != QLatin1String("img") && isEpubInlineName(name)) {
            if (!loose)
                loose = std::make_unique<BxParagraph>();
            p.readInlineElement(r, loose.get(), BxEpubInlineState(), 0);
            return;
        }
        // Without visible words before it a picture does not join; it becomes a block of its own
        // further down.
        if (name == QLatin1String("img") && loose && hasVisibleText(*loose)) {
            p.pendingImages.push_back(p.readImageAt(r));
            return;
        }
        flushLoose();
        if (name == QLatin1String("header") && attr("data-bx-role") == QLatin1String("doc-header")) {
            inHeader = true;
            target = &headerCollector;
        } else if (name == QLatin1String("footer") && attr("data-bx-role") == QLatin1String("doc-footer")) {
            inFooter = true;
            target = &footerCollector;
        } else if (name == QLatin1String("ul")) {
            startBulletList();
        } else if (name == QLatin1String("ol")) {
            startOrderedList();
        } else if (name == QLatin1String("li")) {
            readListItem();
        } else if (isHeadingName(name)) {
            auto paragraph = std::make_unique<BxParagraph>();
            readHeadingInto(*paragraph, name);
            appendBlock(std::move(paragraph));
            // Unlike a p, a heading shares no anchor with its pictures; they simply follow it as
            // blocks.
            movePendingImages();
        } else if (name == QLatin1String("p") || name == QLatin1String("div")) {
            readParagraphOrDivision(name);
        } else if (name == QLatin1String("table")) {
            p.parseTable(r, target);
        } else if (name == QLatin1String("pre")) {
            readCode();
        } else if (name == QLatin1String("hr")) {
            auto rule = std::make_unique<BxHorizontalRule>();
            if (!attr("data-bx-thickness").isEmpty())
                rule->thickness = chapterNumber(attr("data-bx-thickness"));
            // A missing or unreadable colour leaves the rule's default in place.
            const QColor color(attr("data-bx-color"));
            if (!attr("data-bx-color").isEmpty() && color.isValid())
                rule->color = color;
            appendBlock(std::move(rule));
        } else if (name == QLatin1String("img")) {
            appendBlock(p.readImageAt(r));
        } else if (name == QLatin1String("svg") && !attr("data-bx-connector").isEmpty()) {
            // Geometry and strokes come from the data attributes alone. The drawing inside the svg
            // is skipped below, so that its content is not read as chapter text.
            auto connector = std::make_unique<BxConnector>();
            connector->kind = connectorKindFromName(attr("data-bx-connector"));
            connector->startX = chapterNumber(attr("data-bx-x1"));
            connector->startY = chapterNumber(attr("data-bx-y1"));
            connector->endX = chapterNumber(attr("data-bx-x2"));
            connector->endY = chapterNumber(attr("data-bx-y2"));
            const QString stroke = attr("data-bx-stroke");
            if (!stroke.isEmpty() && stroke != QLatin1String("none"))
                connector->strokeColor = QColor(stroke);
            if (!attr("data-bx-stroke-width").isEmpty())
                connector->strokeWidth = chapterNumber(attr("data-bx-stroke-width"));
            appendBlock(std::move(connector));
            r.skipCurrentElement();
        } else if (name == QLatin1String("svg") && !attr("data-bx-shape").isEmpty()) {
            const QString kind = attr("data-bx-shape");
            // Any kind other than ellipse and line becomes a rectangle.
            auto shape = std::make_unique<BxShape>(kind == QLatin1String("ellipse") ? BxShapeKind::Ellipse
                                                   : kind == QLatin1String("line")  ? BxShapeKind::Line
                                                                                    : BxShapeKind::Rectangle);
            shape->width = chapterNumber(attr("width"));
            shape->height = chapterNumber(attr("height"));
            const QString fill = attr("data-bx-fill");
            if (!fill.isEmpty() && fill != QLatin1String("none"))
                shape->fillColor = QColor(fill);
            const QString stroke = attr("data-bx-stroke");
            if (!stroke.isEmpty() && stroke != QLatin1String("none"))
                shape->strokeColor = QColor(stroke);
            if (!attr("data-bx-stroke-width").isEmpty())
                shape->strokeWidth = chapterNumber(attr("data-bx-stroke-width"));
            appendBlock(std::move(shape));
            r.skipCurrentElement();
        } else if (name == QLatin1String("script") || name == QLatin1String("style")) {
            // Otherwise the script or style source would end up as loose text.
            r.skipCurrentElement();
        }
    }

    // Reads the page settings from the attributes of body, so the reader must still stand on that
    // tag. An absent attribute leaves the section's present value.
    void readPageSetup()
    {
        BxPageSetup &page = section->pageSetup;
        const QString columns = attr("data-bx-columns");
        if (!columns.isEmpty()) {
            page.columns = columns.toInt();
            if (!attr("data-bx-column-spacing").isEmpty())
                page.columnSpacing = chapterNumber(attr("data-bx-column-spacing"));
        }
        if (!attr("data-bx-watermark").isEmpty())
            page.watermarkText = attr("data-bx-watermark");
        // Pairs each attribute with the field it sets, so a further margin needs only one more
        // row.
        const std::pair<const char *, double *> margins[] = {
            {"data-bx-margin-top", &page.margins.top},       {"data-bx-margin-bottom", &page.margins.bottom},
            {"data-bx-margin-left", &page.margins.left},     {"data-bx-margin-right", &page.margins.right},
            {"data-bx-margin-header", &page.margins.header}, {"data-bx-margin-footer", &page.margins.footer}};
        for (const auto &[name, field] : margins) {
            if (!attr(name).isEmpty())
                *field = chapterNumber(attr(name));
        }
        if (attr("data-bx-orientation") == QLatin1String("landscape"))
            page.orientation = 1;
        if (!attr("data-bx-paper-size").isEmpty())
            page.paperSize = paperSizeFromName(attr("data-bx-paper-size"));
        // Checked after the paper size has been set, as the custom measures apply to that size
        // only.
        if (page.paperSize == PaperCustom) {
            if (!attr("data-bx-custom-width").isEmpty())
                page.customSize.setWidth(chapterNumber(attr("data-bx-custom-width")));
            if (!attr("data-bx-custom-height").isEmpty())
                page.customSize.setHeight(chapterNumber(attr("data-bx-custom-height")));
        }
    }

    void readStyles()
    {
        const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
        const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8());
        // Text that is not valid JSON gives a null document and ends here too, leaving the
        // document's styles as they were.
        if (!json.isArray())
            return;
        for (const QJsonValue &value : json.array())
            document->addStyle(BxStyle::fromJson(value.toObject()));
    }

    void startBulletList()
    {
        inBullet = true;
        inOrdered = false;
        // Cleared so that the character of an earlier list does not carry over to this one.
        customBullet.clear();
        bool found = false;
        const QString value = listStyleType(attr("style"), &found);
        bulletKind = 1;
        if (!found)
            return;
        // A quoted value is a literal bullet, a bare one a CSS keyword. The length check keeps a
        // lone quote mark from serving as both opening and closing quote.
        const bool quoted = value.size() >= 2
                            && ((value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
                                || (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))));
        if (quoted) {
            const QString inner = value.mid(1, value.size() - 2);
            // The value '-' gives kind 4, '*' gives kind 5 with "*" as its character, and bare
            // circle gives 2. Unknown keywords stay at 1.
            if (inner == QLatin1String("-") || inner == QString(QChar(0x2013))) {
                bulletKind = 4;
            } else {
                bulletKind = 5;
                customBullet = inner;
            }
        } else if (value.toLower() == QLatin1String("circle")) {
            bulletKind = 2;
        } else if (value.toLower() == QLatin1String("square")) {
            bulletKind = 3;
        }
    }

    void startOrderedList()
    {
        inOrdered = true;
        inBullet = false;
        const QString start = attr("start");
        // A start value that is no integer becomes 0, as toInt reports failure that way.
        listStart = start.isEmpty() ? 1 : start.toInt();
        bool found = false;
        const QString value = listStyleType(attr("style"), &found).toLower();
        numberingKind = value == QLatin1String("lower-alpha")   ? 2
                        : value == QLatin1String("upper-alpha") ? 3
                        : value == QLatin1String("lower-roman") ? 4
                        : value == QLatin1String("upper-roman") ? 5
                                                                : 1;
        // Kinds 6 and 7 come only from this attribute and override whatever the style has given.
        if (attr("data-bx-nt") == QLatin1String("6"))
            numberingKind = 6;
        else if (attr("data-bx-nt") == QLatin1String("7"))
            numberingKind = 7;
    }

    // Expects a name that passed isHeadingName, since the second character is read as the level:
    // h2 gives the style "Heading 2" and outline level 2. On return the reader has moved past the
    // heading's content.
    void readHeadingInto(BxParagraph &paragraph, const QString &name)
    {
        const int level = name.at(1).digitValue();
        paragraph.styleName = QStringLiteral("Heading %1").arg(level);
        paragraph.paraFormat->outlineLevel = level;
        applyEpubParagraphCss(attr("style"), *paragraph.paraFormat);
        // Must be read before parseInline moves the reader on. It is the offset just behind the
        // start tag, where the content begins.
        const qsizetype from = units ? r.characterOffset() : 0;
        p.parseInline(r, name, &paragraph, BxEpubInlineState());
        noteContent(from);
    }

    // Must be called with the reader still on the start tag, because its offset is the key into
    // the framing set. Divs that pass that test hold no other div, so the readers below may stop
    // at the first closing div tag and know it is their own.
    void readParagraphOrDivision(const QString &name)
    {
        // A div that frames blocks of its own leaves them to be read as
        // blocks; its own text is read as loose text.
        if (name == QLatin1String("div") && framing.contains(r.characterOffset()))
            return;
        if (name == QLatin1String("div")) {
            const QString lowerStyle = attr("style").toLower();
            if (attr("class") == QLatin1String("math")) {
                const bool isInline = attr("data-bx-inline") == QLatin1String("true");
                QString text;
                while (!r.atEnd() && !r.hasError()) {
                    const auto token = r.readNext();
                    if (token == QXmlStreamReader::EndElement && r.name() == QLatin1String("div"))
                        break;
                    if (token == QXmlStreamReader::Characters)
                        text += r.text();
                }
                QString latex = text;
                // "$$x^2$$" gives "x^2" and "$y$" gives "y". The double form is tested first,
                // since it would also match the single one and keep a dollar sign on each side.
                if (text.size() >= 4 && text.startsWith(QLatin1String("$$")) && text.endsWith(QLatin1String("$$")))
                    latex = text.mid(2, text.size() - 4).trimmed();
                else if (text.size() >= 2 && text.startsWith(QLatin1Char('$')) && text.endsWith(QLatin1Char('$')))
                    latex = text.mid(1, text.size() - 2).trimmed();
                // Empty math adds no block, and the div is not read as a paragraph either.
                if (!latex.isEmpty()) {
                    auto math = std::make_unique<BxMathBlock>();
                    math->latex = latex;
                    math->isInline = isInline;
                    appendBlock(std::move(math));
                }
                return;
            }
            // The style is matched as plain text, with no space or one space after the colon. When
            // both a column and a page break are asked for, the column break wins.
            const bool column = attr("data-bx-column-break") == QLatin1String("true")
                                || lowerStyle.contains(QLatin1String("break-after:column"))
                                || lowerStyle.contains(QLatin1String("break-after: column"));
            const bool page = lowerStyle.contains(QLatin1String("page-break-after:always"))
                              || lowerStyle.contains(QLatin1String("page-break-after: always"));
            if (column || page) {
                // The end tag must be consumed here, so that text inside the break div does not
                // turn into loose text.
                skipToEndTag(QStringLiteral("div"));
                auto pageBreak = std::make_unique<BxPageBreak>();
                pageBreak->columnBreak = column;
                appendBlock(std::move(pageBreak));
                return;
            }
        }
        auto paragraph = std::make_unique<BxParagraph>();
        applyEpubParagraphCss(attr("style"), *paragraph->paraFormat);
        if (!attr("data-bx-para-style").isEmpty())
            paragraph->styleName = attr("data-bx-para-style");
        // Applied after the CSS, so the data attributes have the last word on whatever they set.
        brixo::Html::applyParagraphDataAttributes(r.attributes(), *paragraph->paraFormat);
        const qsizetype from = units ? r.characterOffset() : 0;
        p.parseInline(r, name, paragraph.get(), BxEpubInlineState());
        noteContent(from);
        appendParagraphWithPictures(std::move(paragraph));
    }

    // Stops at the first end tag of that name without counting nested elements, which suits only
    // elements that cannot contain their own kind.
    void skipToEndTag(const QString &name)
    {
        while (!r.atEnd() && !r.hasError()) {
            if (r.readNext() == QXmlStreamReader::EndElement && r.name() == name)
                return;
        }
    }

    // Gives the item its list format from the current list state, then appends it and any waiting
    // pictures. A level of -1 means that the item named none.
    void finishListItem(std::unique_ptr<BxParagraph> paragraph, int level)
    {
        BxParaFormat &f = *paragraph->paraFormat;
        if (inOrdered) {
            f.numberingType = numberingKind;
            f.numberingStart = listStart;
            // Only the first item carries the list's start: with start="5" the first gets 5 and
            // the following ones get 1.
            listStart = 1;
        } else if (inBullet && f.bulletType != 6) {
            // A bullet type of 6 already set on the paragraph is kept; the list's kind must not
            // overwrite it.
            f.bulletType = bulletKind;
            if (bulletKind == 5)
                f.bulletCustomChar = customBullet;
        }
        if (level >= 0)
            f.numberingLevel = level;
        // An empty item still counts within a list, so it is kept there; outside one, an empty
        // paragraph is dropped.
        if (!paragraph->plainText().isEmpty() || inOrdered || inBullet)
            appendBlock(std::move(paragraph));
        movePendingImages();
    }

    void readListItem()
    {
        // Items placed directly in one another recurse through handleStart, so the depth is
        // bounded to protect the stack. Deeper items are skipped whole, text included.
        if (itemDepth >= MaxInlineDepth) {
            r.skipCurrentElement();
            return;
        }
        ++itemDepth;
        readListItemContent();
        --itemDepth;
    }

    // Reads only the item's first paragraph, then returns. Whatever else the item holds, such as
    // further paragraphs or a nested list, is left to run(), which later also meets the closing li
    // tag.
    void readListItemContent()
    {
        auto paragraph = std::make_unique<BxParagraph>();
        const qsizetype itemContent = units ? r.characterOffset() : 0;
        const QString levelText = attr("data-bx-list-level");
        // -1 keeps the paragraph's own level, so a missing attribute differs from an explicit 0.
        const int level = levelText.isEmpty() ? -1 : levelText.toInt();
        // The item's own text comes first: bare text, then its first p or heading.
        while (!r.atEnd() && !r.hasError()) {
            const auto token = r.readNext();
            if (token == QXmlStreamReader::EndElement && r.name() == QLatin1String("li"))
                break;
            if (token == QXmlStreamReader::Characters) {
                p.appendText(r.text().toString(), paragraph.get(), BxEpubInlineState());
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QString name = r.name().toString();
            if (name != QLatin1String("img") && isEpubInlineName(name)) {
                p.readInlineElement(r, paragraph.get(), BxEpubInlineState(), 0);
                continue;
            }
            if (name == QLatin1String("img")) {
                p.pendingImages.push_back(p.readImageAt(r));
                continue;
            }
            if ((name == QLatin1String("p") || isHeadingName(name)) && !hasVisibleText(*paragraph)) {
                // Removes the layout white space gathered before the p or heading, which would
                // otherwise lead its text.
                paragraph->runs.clear();
                if (name == QLatin1String("p")) {
                    applyEpubParagraphCss(attr("style"), *paragraph->paraFormat);
                    brixo::Html::applyParagraphDataAttributes(r.attributes(), *paragraph->paraFormat);
                    const qsizetype from = units ? r.characterOffset() : 0;
                    p.parseInline(r, name, paragraph.get(), BxEpubInlineState());
                    noteContent(from);
                } else {
                    readHeadingInto(*paragraph, name);
                }
                finishListItem(std::move(paragraph), level);
                return;
            }
            // Any other block ends the item's own text and is read as itself.
            trimEnds(*paragraph);
            // The item's own text has to be appended before the nested block is read, both to keep
            // their order and because a nested list would change the numbering or bullet state it
            // needs.
            finishListItem(std::move(paragraph), level);
            handleStart();
            return;
        }
        // The item's text stood in it directly.
        noteContent(itemContent);
        // Bare text carries the source's line breaks and indentation: "\n  One\n" becomes "One".
        trimEnds(*paragraph);
        finishListItem(std::move(paragraph), level);
    }

    // Trims like takeLoose, no-break spaces being kept, but also removes every run left or found
    // empty. An item of only layout space thus ends up with no runs.
    static void trimEnds(BxParagraph &paragraph)
    {
        if (paragraph.runs.isEmpty())
            return;
        QString &first = paragraph.runs.first().text;
        while (!first.isEmpty() && first.at(0).isSpace() && first.at(0) != QChar(0x00A0))
            first.remove(0, 1);
        QString &last = paragraph.runs.last().text;
        while (!last.isEmpty() && last.back().isSpace() && last.back() != QChar(0x00A0))
            last.chop(1);
        QList<BxRun> kept;
        for (const BxRun &run : paragraph.runs)
            if (!run.text.isEmpty())
                kept.append(run);
        paragraph.runs = kept;
    }

    // Reads a pre element up to its end tag as plain text; markup inside it other than code is
    // ignored, though its characters are kept.
    void readCode()
    {
        auto code = std::make_unique<BxCodeBlock>();
        code->showLineNumbers = attr("data-bx-show-line-numbers") == QLatin1String("true");
        // Layout white space of the writer's indentation stands outside the
        // code element; text inside it is taken unchanged.
        QString inside;
        QString outside;
        bool sawCode = false;
        int codeDepth = 0;
        while (!r.atEnd() && !r.hasError()) {
            const auto token = r.readNext();
            if (token == QXmlStreamReader::EndElement && r.name() == QLatin1String("pre"))
                break;
            if (token == QXmlStreamReader::StartElement && r.name() == QLatin1String("code")) {
                sawCode = true;
                ++codeDepth;
                const QString cls = attr("class");
                // The prefix is nine characters long, so "language-cpp" gives "cpp".
                if (cls.startsWith(QLatin1String("language-")))
                    code->language = cls.mid(9);
            } else if (token == QXmlStreamReader::EndElement && r.name() == QLatin1String("code")) {
                // Kept from going below zero, so that later text is still sorted correctly.
                codeDepth = std::max(0, codeDepth - 1);
            } else if (token == QXmlStreamReader::Characters) {
                if (codeDepth > 0)
                    inside += r.text();
                else
                    outside += r.text();
            }
        }
        bool outsideBlank = true;
        for (const QChar c : outside)
            outsideBlank = outsideBlank && c.isSpace();
        // For a line break, then <code>a = 1</code>, then another line break, the result is just
        // "a = 1". If visible text stands outside the code element, nothing is dropped and both
        // parts are joined.
        code->code = sawCode && outsideBlank ? inside : outside + inside;
        if (!sawCode)
            code->code = outside;
        if (!code->code.isEmpty())
            appendBlock(std::move(code));
    }
};

} // namespace

// Reads a chapter from disk into the section without recording source ranges. A file that cannot
// be opened leaves the section as it was, and one over the size limit also sets lastError.
void BxEpubParser::Impl::parseChapter(const QString &path, BxSection *section, BxDocument *document)
{
    chapterFolder = QFileInfo(path).absolutePath();
    // The list belongs to the parser and outlives a chapter, so leftovers of an earlier one must
    // not appear in this one.
    pendingImages.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Checked before readAll, so an oversized chapter is never loaded into memory.
    if (file.size() > MaxChapterBytes) {
        lastError = QStringLiteral("Chapter larger than %1 MB left out: %2")
                        .arg(MaxChapterBytes / 1048576)
                        .arg(QFileInfo(path).fileName());
        return;
    }
    const QByteArray bytes = file.readAll();
    QXmlStreamReader reader(bytes);
    ChapterReader chapter(*this, reader, section, document);
    // Uses the same bytes as the main reader, because the offsets found here are looked up with
    // that reader's own.
    chapter.framing = framingDivisions(bytes);
    chapter.run();
}

// The reader must stand on the img start tag; it is not moved, so the closing tag still reaches
// the caller.
std::unique_ptr<BxImage> BxEpubParser::Impl::readImageAt(const QXmlStreamReader &reader)
{
    std::unique_ptr<BxImage> image = readImage(reader.attributes());
    if (sourceText) {
        const qsizetype end = reader.characterOffset();
        // Keyed by the image's address, which stays the same while its unique_ptr is moved between
        // lists. The range runs from the tag's '<' to just behind its '>'.
        imageTags.insert(image.get(), {sourceText->lastIndexOf(QLatin1Char('<'), end - 1), end});
    }
    return image;
}

// Reads a chapter from text in memory and records its units. Returns false when the XML is
// malformed, but blocks and units gathered before the error remain in the section and the list.
bool BxEpubParser::Impl::parseChapterText(const QString &text, const QString &folder, BxSection *section,
                                          BxDocument *document, QList<BxEpubSourceUnit> *units)
{
    chapterFolder = folder;
    pendingImages.clear();
    QXmlStreamReader reader(text);
    ChapterReader chapter(*this, reader, section, document);
    chapter.framing = framingDivisions(text);
    chapter.recordUnits(&text, units);
    // Set for the duration of the run only, which is what makes readImageAt note the picture tags.
    sourceText = &text;
    chapter.run();
    // The pointer refers to the caller's string, so it must not remain after the call.
    sourceText = nullptr;
    // After an early stop pictures may still be waiting; they are dropped here and not carried
    // into the next chapter.
    pendingImages.clear();
    return !reader.hasError();
}

} // namespace brixo::Epub
