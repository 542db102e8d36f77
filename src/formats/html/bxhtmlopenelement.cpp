/*
 * Handles one start tag of the XHTML stream: it changes the reader's state for the element and
 * builds the blocks that need no end tag, such as rules, pictures, shapes and breaks. Text waiting
 * from before the tag is stored first, then a branch per tag edits a copy of the enclosing inline
 * context, and a common tail adds the style attribute and pushes that copy. State is split between
 * the pass object (runs, list and heading flags, context stack) and the parser's own members
 * (table under construction, list numbering, skip and pre depths). A nested table saves the outer
 * table's state before it starts with an empty one.
 */
#include "formats/html/bxhtmlparser_p.h"

#include "formats/html/bxhtmlcss.h"
#include "formats/html/bxhtmlpagefields.h"
#include "formats/html/bxhtmlsafety.h"

#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxpagebreak.h"
#include "doc/bxshape.h"

#include <QXmlStreamReader>

#include <cmath>

using namespace brixo::Doc;

namespace brixo::Html {

namespace {

// Missing, malformed and non-finite values all give 0: "12.5" reads as 12.5, "12px" and "inf" as
// 0. A caller that wants to keep a default must therefore test the attribute for emptiness first,
// as the width and thickness readers below do.
double attributeNumber(const QXmlStreamAttributes &a, const char *name)
{
    bool ok = false;
    const double value = a.value(QLatin1String(name)).toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// The value keeps the case it was written in, so callers lower it themselves before comparing
// keywords. An absent property and one with an empty value both come back as an empty string;
// hasFirstDeclaration() tells them apart. `property` must be lower case, since cssDeclarations()
// lowers the names.
QString firstDeclaration(const QString &css, const char *property)
{
    for (const auto &[name, value] : cssDeclarations(css)) {
        if (name == QLatin1String(property))
            return value;
    }
    return QString();
}

// Looks at names alone, so a property that is present with an empty value still counts.
bool hasFirstDeclaration(const QString &css, const char *property)
{
    for (const auto &decl : cssDeclarations(css)) {
        if (decl.first == QLatin1String(property))
            return true;
    }
    return false;
}

// Works backwards over run borders: for "one " followed by a run of two spaces, the second run
// becomes empty and is removed, then the first is cut to "one". Only ASCII white space goes; a
// no-break space or a U+2028 line break stays.
void trimEndOfRuns(QList<BxRun> &runs)
{
    const auto isAsciiSpace = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
               || c == QLatin1Char('\v') || c == QLatin1Char('\f') || c == QLatin1Char('\r');
    };
    while (!runs.isEmpty()) {
        QString &text = runs.last().text;
        int keep = text.size();
        while (keep > 0 && isAsciiSpace(text.at(keep - 1)))
            --keep;
        // Nothing to cut means the text already ends in a visible character, or the run was empty
        // from the start; either way the loop is done.
        if (keep == text.size())
            return;
        text.truncate(keep);
        if (!text.isEmpty())
            return;
        runs.removeLast();
    }
}

} // namespace

// Flushes with the heading and list state the runs were collected under, then drops the heading
// level so that following text is not taken for a heading. Callers that set a new level or item
// flag must do so after this call.
void BxHtmlParser::Impl::endOpenParagraph(BxHtmlPassState &s)
{
    flushParagraph(s.targetSection, s.paragraphRuns, s.headingLevel, s.inListItem, s.listOrdered, s.listDepth,
                   false);
    s.headingLevel = 0;
}

// Covers the parser's own table members. The cell runs belong to the pass state and are not
// touched here, so the table branch of openElement() clears them itself.
void BxHtmlParser::Impl::resetTableState()
{
    cellTables.clear();
    cellImages.clear();
    tableRows.clear();
    rowSpanCarry.clear();
    columnWidths.clear();
    rowHeights.clear();
    currentColumn = 0;
    tableAlignment = 0;
    tableCellSpacing = 0.0;
    tablePreferredWidth = 0.0;
    tableWidthPercent = false;
    tableHasHeader = false;
    tableBorderTop = tableBorderBottom = tableBorderLeft = tableBorderRight = BxBorderLine();
    tableBorderInsideH = tableBorderInsideV = BxBorderLine();
    tableCellBorder = BxBorderLine();
    tableCellCount = 0;
}

// Pushes a copy of the unfinished outer table, including the cell runs and head flag from the pass
// state. A member added to resetTableState() has to be saved here too, or a nested table would
// wipe the outer table's value. The nesting limit is checked by the caller, before the push.
void BxHtmlParser::Impl::saveTableState(BxHtmlPassState &s)
{
    BxHtmlTableState saved;
    saved.cellRuns = s.cellRuns;
    saved.tableRows = tableRows;
    saved.rowSpanCarry = rowSpanCarry;
    saved.currentColumn = currentColumn;
    saved.inTableHead = s.inTableHead;
    saved.tableAlignment = tableAlignment;
    saved.tableCellSpacing = tableCellSpacing;
    saved.tablePreferredWidth = tablePreferredWidth;
    saved.tableWidthPercent = tableWidthPercent;
    saved.columnWidths = columnWidths;
    saved.rowHeights = rowHeights;
    saved.tableHasHeader = tableHasHeader;
    saved.tableBorderTop = tableBorderTop;
    saved.tableBorderBottom = tableBorderBottom;
    saved.tableBorderLeft = tableBorderLeft;
    saved.tableBorderRight = tableBorderRight;
    saved.tableBorderInsideH = tableBorderInsideH;
    saved.tableBorderInsideV = tableBorderInsideV;
    saved.tableCellBorder = tableCellBorder;
    saved.cellTables = cellTables;
    saved.cellImages = cellImages;
    saved.tableCellCount = tableCellCount;
    savedTables.append(saved);
}

// Each way out of this method, early returns included, pushes exactly one context, so the stack
// grows by one per start tag. The stack must already hold an entry, because last() is read
// straight away.
void BxHtmlParser::Impl::openElement(QXmlStreamReader &reader, BxHtmlPassState &s)
{
    const QString tag = reader.name().toString().toLower();
    const QXmlStreamAttributes a = reader.attributes();
    const auto attr = [&](const char *name) { return a.value(QLatin1String(name)).toString(); };
    const QString style = attr("style");

    // The waiting text stands before this tag, so it is stored under the old format and context
    // before any branch below changes them.
    appendRun(s.pendingText, s.charFormat, s.currentRuns(), s.contextStack.last());
    s.pendingText.clear();

    // A copy, so the element inherits the formatting around it while its own changes leave the
    // parent's entry as it was.
    BxHtmlInlineContext ctx = s.contextStack.last();

    // Checks for a row and for a cell in it, because last() must not be called on an empty list;
    // between a table's start tag and its first cell this is false.
    const auto inCell = [&]() { return s.inTable && !s.cellRuns.isEmpty() && !s.cellRuns.last().isEmpty(); };

    // The three special divisions push their context and skip the common tail.
    if (tag == QLatin1String("div")) {
        // The break styles are searched as raw text rather than as parsed declarations, which is
        // why the tests below spell them both with and without a space after the colon.
        const QString lowerStyle = style.toLower();
        if (attr("class") == QLatin1String("math")) {
            endOpenParagraph(s);
            inMathBlock = true;
            mathInline = attr("data-bx-inline") == QLatin1String("true");
            s.inBlock = true;
            s.contextStack.append(ctx);
            return;
        }
        if (attr("data-bx-column-break") == QLatin1String("true")
            || lowerStyle.contains(QLatin1String("break-after:column"))
            || lowerStyle.contains(QLatin1String("break-after: column"))) {
            endOpenParagraph(s);
            auto pageBreak = std::make_unique<BxPageBreak>();
            pageBreak->columnBreak = true;
            s.targetSection->addBlock(std::move(pageBreak));
            s.contextStack.append(ctx);
            return;
        }
        if (lowerStyle.contains(QLatin1String("page-break-after:always"))
            || lowerStyle.contains(QLatin1String("page-break-after: always"))) {
            endOpenParagraph(s);
            s.targetSection->addBlock(std::make_unique<BxPageBreak>());
            s.contextStack.append(ctx);
            return;
        }
    }

    if (tag == QLatin1String("p") || tag == QLatin1String("div")) {
        // All paragraphs of a cell share one run list, so U+2029 marks where the next one starts.
        // "<td><p>a</p><p>b</p></td>" becomes "a", the marker, "b"; the first paragraph finds the
        // cell empty and adds no marker.
        if (s.inTable && inCell() && !s.cellRuns.last().last().isEmpty()) {
            BxRun marker;
            marker.text = QString(QChar(0x2029));
            s.cellRuns.last().last().append(marker);
        }
        endOpenParagraph(s);
        s.inBlock = true;
        if (!style.isEmpty()) {
            applyParagraphCss(style, paraFormat);
            // The cell carries a paragraph format of its own, so the style is applied there as
            // well. Styled paragraphs in the same cell are applied to that one format in turn. The
            // emptiness tests guard the two last() calls.
            if (s.inTable && !tableRows.isEmpty() && !tableRows.last().isEmpty())
                applyParagraphCss(style, tableRows.last().last().paraFormat);
        }
        const QString styleName = attr("data-bx-para-style");
        if (!styleName.isEmpty())
            paraStyleName = styleName;
        applyParagraphDataAttributes(a, paraFormat);
    } else if (tag.size() == 2 && tag.at(0) == QLatin1Char('h') && tag.at(1).isDigit()
               && tag.at(1).unicode() < 128) {
        // The test above admits h0 to h9. Its limit of 128 is needed because isDigit() is also
        // true for digits of other scripts.
        endOpenParagraph(s);
        // Must follow endOpenParagraph(), which sets the level back to 0.
        s.headingLevel = tag.at(1).digitValue();
        s.inBlock = true;
        if (!style.isEmpty())
            applyParagraphCss(style, paraFormat);
    } else if (tag == QLatin1String("strong") || tag == QLatin1String("b")) {
        // Inline formatting is recorded twice: in ctx, which is pushed for this element and copied
        // by its children, and in the character format in force for the text that follows.
        ctx.bold = true;
        s.charFormat.bold = true;
    } else if (tag == QLatin1String("em") || tag == QLatin1String("i")) {
        ctx.italic = true;
        s.charFormat.italic = true;
    } else if (tag == QLatin1String("u")) {
        ctx.underline = true;
        s.charFormat.underline = UnderlineSingle;
    } else if (tag == QLatin1String("s") || tag == QLatin1String("strike")) {
        ctx.strike = true;
        s.charFormat.strikethrough = true;
    } else if (tag == QLatin1String("ins")) {
        ctx.changeType = 1;
        ctx.changeAuthor = attr("data-bx-author");
    } else if (tag == QLatin1String("del")) {
        const QString author = attr("data-bx-author");
        // With an author this is a tracked deletion (change type 2, next to 1 for an insertion);
        // without one it is plain struck-out text.
        if (!author.isEmpty()) {
            ctx.changeType = 2;
            ctx.changeAuthor = author;
        } else {
            ctx.strike = true;
            s.charFormat.strikethrough = true;
        }
    } else if (tag == QLatin1String("mark")) {
        ctx.bgColor = QColor(255, 255, 0);
        s.charFormat.bgColor = ctx.bgColor;
    } else if (tag == QLatin1String("code")) {
        ctx.code = true;
        s.charFormat.fontFamily = QStringLiteral("JetBrains Mono");
        // The prefix "language-" is nine characters long, so "language-cpp" leaves "cpp". A class
        // that does not begin with it leaves codeLanguage unchanged.
        const QString cls = attr("class");
        if (cls.startsWith(QLatin1String("language-")))
            codeLanguage = cls.mid(9);
    } else if (tag == QLatin1String("sup")) {
        ctx.verticalAlign = 1;
        s.charFormat.verticalAlign = 1;
    } else if (tag == QLatin1String("sub")) {
        ctx.verticalAlign = 2;
        s.charFormat.verticalAlign = 2;
    } else if (tag == QLatin1String("a")) {
        // Links that would run code or carry their own content are dropped.
        ctx.linkUrl = safeLinkTarget(attr("href"));
        ctx.linkTooltip = attr("title");
        ctx.linkTarget = attr("target");
        const QString id = attr("id");
        // Both id and name can make an anchor a bookmark; id wins when both are given.
        ctx.bookmarkName = id.isEmpty() ? attr("name") : id;
    } else if (tag == QLatin1String("ul") || tag == QLatin1String("ol")) {
        s.pendingText.clear();
        // Drops the white space between an item's text and a list nested in it, so "one" plus a
        // line break stays "one". The runs are not flushed here; the next li does that through
        // endOpenParagraph().
        trimEndOfRuns(s.paragraphRuns);
        const bool ordered = tag == QLatin1String("ol");
        s.listOrdered = ordered;
        s.listDepth += 1;
        // Raised at a list's start tag and lowered by li. While it is above zero, listDepth
        // already counts a list whose item has not started.
        listsAwaitingItem += 1;
        // Kept in its written case, because a quoted marker is literal text; the keyword
        // comparisons below use a lowered copy.
        const QString listStyle = firstDeclaration(style, "list-style-type");
        if (!ordered) {
            bulletType = 1;
            bulletCustomChar.clear();
            // The length test keeps a lone quote character from counting as both the opening and
            // the closing one.
            const bool quoted = listStyle.size() >= 2
                                && ((listStyle.startsWith(QLatin1Char('\'')) && listStyle.endsWith(QLatin1Char('\'')))
                                    || (listStyle.startsWith(QLatin1Char('"')) && listStyle.endsWith(QLatin1Char('"'))));
            if (quoted) {
                const QString inner = listStyle.mid(1, listStyle.size() - 2);
                // A hyphen or an en dash (U+2013) is the dash bullet, type 4; other quoted text
                // becomes a custom bullet, so '*' gives type 5 with "*" as its character.
                if (inner == QLatin1String("-") || inner == QString(QChar(0x2013))) {
                    bulletType = 4;
                } else {
                    bulletType = 5;
                    bulletCustomChar = inner;
                }
            } else {
                const QString lower = listStyle.toLower();
                if (lower == QLatin1String("circle"))
                    bulletType = 2;
                else if (lower == QLatin1String("square"))
                    bulletType = 3;
            }
        } else {
            const QString start = attr("start");
            listStart = start.isEmpty() ? 1 : start.toInt();
            // Type 1 stands unless the style names one of the known alphabetic or roman keywords;
            // other keywords leave it.
            numberingType = 1;
            if (hasFirstDeclaration(style, "list-style-type")) {
                const QString lower = listStyle.toLower();
                if (lower == QLatin1String("lower-alpha") || lower == QLatin1String("lower-latin"))
                    numberingType = 2;
                else if (lower == QLatin1String("upper-alpha") || lower == QLatin1String("upper-latin"))
                    numberingType = 3;
                else if (lower == QLatin1String("lower-roman"))
                    numberingType = 4;
                else if (lower == QLatin1String("upper-roman"))
                    numberingType = 5;
            }
            // Read after the CSS so that it overrides the type found there. Values other than 6
            // and 7 are ignored.
            const QString nt = attr("data-bx-nt");
            if (nt == QLatin1String("6"))
                numberingType = 6;
            else if (nt == QLatin1String("7"))
                numberingType = 7;
        }
    } else if (tag == QLatin1String("li")) {
        // Ends the text before the item while inListItem still describes that text, so a plain
        // paragraph before a list's first item is not flushed as an item.
        endOpenParagraph(s);
        s.inListItem = true;
        s.inBlock = true;
        if (listsAwaitingItem > 0)
            --listsAwaitingItem;
        const QString level = attr("data-bx-list-level");
        // -1 stands for "no level given", which keeps it distinct from an explicit level 0.
        listLevelOverride = level.isEmpty() ? -1 : level.toInt();
        listItemEmpty = attr("data-bx-empty") == QLatin1String("1");
        applyParagraphDataAttributes(a, paraFormat);
    } else if (tag == QLatin1String("blockquote")) {
        endOpenParagraph(s);
        ctx.italic = true;
        ctx.color = QColor(102, 102, 102);
        s.charFormat.italic = true;
        s.charFormat.color = ctx.color;
        s.inBlock = true;
    } else if (tag == QLatin1String("br")) {
        // U+2028 breaks the line inside the paragraph, unlike the U+2029 that parts the paragraphs
        // of a cell. The text was emptied above, so the break opens the next run.
        s.pendingText += QChar(0x2028);
    } else if (tag == QLatin1String("span") && !pageFieldPlaceholder(attr(kPageFieldAttribute)).isEmpty()) {
        // A span whose attribute yields no placeholder does not come here and is treated as plain
        // inline markup. In both cases its style is read in the common tail.
        s.pendingText += pageFieldPlaceholder(attr(kPageFieldAttribute));
    } else if (tag == QLatin1String("pre")) {
        endOpenParagraph(s);
        s.inBlock = true;
        // A depth rather than a flag, because preformatted elements can nest; a white-space style
        // in the common tail raises the same counter.
        ++preDepth;
        s.charFormat.fontFamily = QStringLiteral("JetBrains Mono");
        codeShowLineNumbers = attr("data-bx-show-line-numbers") == QLatin1String("true");
    } else if (tag == QLatin1String("hr")) {
        endOpenParagraph(s);
        auto rule = std::make_unique<BxHorizontalRule>();
        if (!attr("data-bx-thickness").isEmpty())
            rule->thickness = attributeNumber(a, "data-bx-thickness");
        // An invalid colour name leaves the rule's default colour in place.
        const QColor color(attr("data-bx-color"));
        if (!attr("data-bx-color").isEmpty() && color.isValid())
            rule->color = color;
        s.targetSection->addBlock(std::move(rule));
    } else if (tag == QLatin1String("img")) {
        auto image = std::make_shared<BxImage>();
        const QString src = attr("src");
        if (src.startsWith(QLatin1String("data:"))) {
            // In "data:image/png;base64,AAAA" the semicolon is at 14, so the type is the 9
            // characters from 5, "image/png", and the data starts after the comma at 21. Without a
            // semicolon the type is not set here.
            const int comma = src.indexOf(QLatin1Char(','));
            const int semicolon = src.indexOf(QLatin1Char(';'));
            if (semicolon > 5)
                image->mimeType = src.mid(5, semicolon - 5);
            if (comma > 0)
                image->data = QByteArray::fromBase64(src.mid(comma + 1).toLatin1());
        } else if (!isUnsafeLinkTarget(src)) {
            // The path is kept even when no bytes are read below, for instance when there is no
            // base folder.
            image->sourcePath = src;
            if (!baseDir.isEmpty()) {
                // Only picture files inside the document's own folder are read.
                if (const auto bytes = readConfinedPicture(baseDir, baseDir, src)) {
                    image->data = *bytes;
                    image->mimeType = pictureMimeTypeForName(src);
                }
            }
        }
        image->altText = attr("alt");
        if (!attr("width").isEmpty())
            image->width = attributeNumber(a, "width");
        if (!attr("height").isEmpty())
            image->height = attributeNumber(a, "height");
        // Read after width and height, so the data-bx sizes win where both are present.
        if (!attr("data-bx-width").isEmpty())
            image->width = attributeNumber(a, "data-bx-width");
        if (!attr("data-bx-height").isEmpty())
            image->height = attributeNumber(a, "data-bx-height");
        if (!attr("data-bx-placement").isEmpty())
            image->placement = imagePlacementFromName(attr("data-bx-placement"));
        // One coordinate is enough to position the picture; the absent one reads as 0, so x = 10
        // alone gives (10, 0).
        if (!attr("data-bx-abs-x").isEmpty() || !attr("data-bx-abs-y").isEmpty()) {
            image->hasPosition = true;
            image->position = QPointF(attributeNumber(a, "data-bx-abs-x"), attributeNumber(a, "data-bx-abs-y"));
        }
        // An explicit type overrides the one taken from the data URI or from the file name.
        if (!attr("data-bx-mime-type").isEmpty())
            image->mimeType = attr("data-bx-mime-type");
        if (inCell()) {
            const int row = int(s.cellRuns.size()) - 1;
            // The key uses list indexes, not grid columns: a cell with colspan 2 takes one entry,
            // while covered placeholders from a row span above take one each.
            cellImages[htmlCellKey(row, int(s.cellRuns.last().size()) - 1)].push_back(image);
        } else {
            std::unique_ptr<BxBlock> block = image->clone();
            // The open paragraph is not ended here, so the picture enters the section while the
            // paragraph's runs still wait. For plain paragraphs, not headings or list items,
            // linePictures notes the picture and whether only white space came before it: true for
            // "<p><img>", false for "<p>text <img>".
            if (s.inBlock && s.headingLevel == 0 && !s.inListItem) {
                bool textBefore = !s.pendingText.trimmed().isEmpty();
                for (const BxRun &run : std::as_const(s.paragraphRuns))
                    textBefore = textBefore || !run.text.trimmed().isEmpty();
                // A non-owning pointer, taken before the move below hands the block to the
                // section. It is valid only as long as that block lives.
                linePictures.append({static_cast<BxImage *>(block.get()), !textBefore});
            }
            s.targetSection->addBlock(std::move(block));
        }
    } else if (tag == QLatin1String("svg") && !attr("data-bx-connector").isEmpty()) {
        endOpenParagraph(s);
        auto connector = std::make_unique<BxConnector>();
        connector->kind = connectorKindFromName(attr("data-bx-connector"));
        connector->startX = attributeNumber(a, "data-bx-x1");
        connector->startY = attributeNumber(a, "data-bx-y1");
        connector->endX = attributeNumber(a, "data-bx-x2");
        connector->endY = attributeNumber(a, "data-bx-y2");
        const QString stroke = attr("data-bx-stroke");
        // A missing stroke or "none" leaves the connector's default colour.
        if (!stroke.isEmpty() && stroke != QLatin1String("none"))
            connector->strokeColor = QColor(stroke);
        if (!attr("data-bx-stroke-width").isEmpty())
            connector->strokeWidth = attributeNumber(a, "data-bx-stroke-width");
        s.targetSection->addBlock(std::move(connector));
        // The connector is built from the data-bx attributes alone, so the svg's content is
        // skipped in the same way as that of head or script.
        ++skipDepth;
    } else if (tag == QLatin1String("svg") && !attr("data-bx-shape").isEmpty()) {
        endOpenParagraph(s);
        const QString kind = attr("data-bx-shape");
        // A kind other than "ellipse" or "line" becomes a rectangle.
        auto shape = std::make_unique<BxShape>(kind == QLatin1String("ellipse") ? BxShapeKind::Ellipse
                                               : kind == QLatin1String("line")  ? BxShapeKind::Line
                                                                                : BxShapeKind::Rectangle);
        shape->width = attributeNumber(a, "width");
        shape->height = attributeNumber(a, "height");
        const QString fill = attr("data-bx-fill");
        if (!fill.isEmpty() && fill != QLatin1String("none"))
            shape->fillColor = QColor(fill);
        const QString stroke = attr("data-bx-stroke");
        if (!stroke.isEmpty() && stroke != QLatin1String("none"))
            shape->strokeColor = QColor(stroke);
        if (!attr("data-bx-stroke-width").isEmpty())
            shape->strokeWidth = attributeNumber(a, "data-bx-stroke-width");
        s.targetSection->addBlock(std::move(shape));
        ++skipDepth;
    } else if (tag == QLatin1String("head") || tag == QLatin1String("style") || tag == QLatin1String("script")
               || tag == QLatin1String("title") || tag == QLatin1String("rt") || tag == QLatin1String("rp")) {
        // A ruby's reading (and the brackets shown without ruby) stands
        // over its base, not among the words.
        ++skipDepth;
    } else if (tag == QLatin1String("table")) {
        endOpenParagraph(s);
        if (s.inTable) {
            // Checked before anything is saved, so a refused table leaves the outer table's state
            // untouched.
            if (savedTables.size() >= MaxHtmlTableDepth) {
                refuse(QStringLiteral("HTML tables are nested deeper than %1 levels").arg(MaxHtmlTableDepth));
                s.contextStack.append(ctx);
                return;
            }
            // Must come before resetTableState(), which would otherwise clear the outer table's
            // rows.
            saveTableState(s);
        }
        s.inTable = true;
        resetTableState();
        s.cellRuns.clear();
        // Borders are read after the reset, since the reset sets them all back to default lines.
        tableBorderTop = readBorderAttribute(reader, QStringLiteral("data-bx-border-top"));
        tableBorderBottom = readBorderAttribute(reader, QStringLiteral("data-bx-border-bottom"));
        tableBorderLeft = readBorderAttribute(reader, QStringLiteral("data-bx-border-left"));
        tableBorderRight = readBorderAttribute(reader, QStringLiteral("data-bx-border-right"));
        tableBorderInsideH = readBorderAttribute(reader, QStringLiteral("data-bx-border-inside-h"));
        tableBorderInsideV = readBorderAttribute(reader, QStringLiteral("data-bx-border-inside-v"));
        tableCellBorder = tableBorderAttributeCellLine(reader);
        bool leftAuto = false;
        bool rightAuto = false;
        bool rightZero = false;
        // For these properties a later declaration replaces an earlier one. The margins are only
        // noted here and weighed after the loop, so their order in the style does not matter.
        for (const auto &[name, rawValue] : cssDeclarations(style)) {
            const QString value = rawValue.toLower();
            if (name == QLatin1String("margin-left")) {
                leftAuto = value == QLatin1String("auto");
            } else if (name == QLatin1String("margin-right")) {
                rightAuto = value == QLatin1String("auto");
                rightZero = value == QLatin1String("0");
            } else if (name == QLatin1String("border-spacing")) {
                tableCellSpacing = cssLengthToPt(value);
            } else if (name == QLatin1String("width")) {
                if (value.endsWith(QLatin1Char('%'))) {
                    const double percent = value.chopped(1).trimmed().toDouble();
                    // A width of 100%, within a tolerance of 1e-10, is stored as 0 with the
                    // percent flag still set. "50%" gives 50 with the flag, "300px" gives 225
                    // points without it.
                    tablePreferredWidth = std::abs(percent - 100.0) * 1e12 <= 100.0 ? 0.0 : percent;
                    tableWidthPercent = true;
                } else {
                    tablePreferredWidth = cssLengthToPt(value);
                    tableWidthPercent = false;
                }
            }
        }
        // Both margins "auto" give 1 (centred); "auto" on the left with "0" on the right gives 2
        // (right). Without an "auto" left margin the 0 from the reset stays.
        if (leftAuto)
            tableAlignment = rightAuto ? 1 : (rightZero ? 2 : 0);
    } else if (tag == QLatin1String("col")) {
        // A col without a width still appends a 0, which keeps the list in step with the col
        // elements.
        if (s.inTable)
            columnWidths.append(cssLengthToPt(firstDeclaration(style, "width").toLower()));
    } else if (tag == QLatin1String("thead")) {
        s.inTableHead = true;
        tableHasHeader = true;
    } else if (tag == QLatin1String("tbody")) {
        s.inTableHead = false;
    } else if (tag == QLatin1String("tr")) {
        // The cell runs, the rows and the row heights each gain one entry, so the same index means
        // the same row in all three. A tr outside a table adds nothing.
        if (s.inTable) {
            s.cellRuns.append(QList<QList<BxRun>>());
            tableRows.append(QList<BxHtmlCell>());
            currentColumn = 0;
            rowHeights.append(cssLengthToPt(firstDeclaration(style, "height")));
        }
    } else if (tag == QLatin1String("td") || tag == QLatin1String("th")) {
        if (s.inTable && !s.cellRuns.isEmpty()) {
            int added = 0;
            // Columns still covered by a cell from a row above are filled first. After a row "A"
            // with rowspan 2 and "B", the carry is 1, 0; the next row's "C" finds 1 in column 0,
            // adds a placeholder, lowers it to 0 and lands in column 1.
            while (currentColumn < rowSpanCarry.size() && rowSpanCarry.at(currentColumn) >= 1) {
                // The run list and the cell list grow together, placeholders included, so an index
                // into one fits the other.
                s.cellRuns.last().append(QList<BxRun>());
                BxHtmlCell placeholder;
                placeholder.covered = true;
                tableRows.last().append(placeholder);
                rowSpanCarry[currentColumn] -= 1;
                ++currentColumn;
                ++added;
            }
            s.cellRuns.last().append(QList<BxRun>());
            ++added;
            const auto span = [&](const char *name) {
                // Missing, zero, negative and non-numeric spans count as 1. The upper limit bounds
                // how far one cell can stretch rowSpanCarry.
                const int value = std::min(attr(name).toInt(), MaxHtmlSpan);
                return value < 2 ? 1 : value;
            };
            BxHtmlCell cell;
            cell.colSpan = span("colspan");
            cell.rowSpan = span("rowspan");
            cell.isHeader = s.inTableHead || tag == QLatin1String("th");
            // The table's cell line is only the starting value; the cell's own border declarations
            // below replace it.
            cell.borderTop = cell.borderBottom = cell.borderLeft = cell.borderRight = tableCellBorder;
            for (const auto &[name, rawValue] : cssDeclarations(style)) {
                const QString value = rawValue.toLower();
                if (name == QLatin1String("background-color")) {
                    // A fully transparent colour counts as no background and leaves the cell's
                    // default.
                    const QColor c(value);
                    if (c.isValid() && c.alpha() > 0)
                        cell.bgColor = c;
                } else if (name == QLatin1String("vertical-align")) {
                    if (value == QLatin1String("middle"))
                        cell.verticalAlign = 1;
                    else if (value == QLatin1String("bottom"))
                        cell.verticalAlign = 2;
                } else if (name == QLatin1String("border")) {
                    // The shorthand sets all four sides, so order matters: a border-top after it
                    // changes one side, while one before it is overwritten.
                    cell.borderTop = cell.borderBottom = cell.borderLeft = cell.borderRight = parseCssBorder(value);
                } else if (name == QLatin1String("border-top")) {
                    cell.borderTop = parseCssBorder(value);
                } else if (name == QLatin1String("border-bottom")) {
                    cell.borderBottom = parseCssBorder(value);
                } else if (name == QLatin1String("border-left")) {
                    cell.borderLeft = parseCssBorder(value);
                } else if (name == QLatin1String("border-right")) {
                    cell.borderRight = parseCssBorder(value);
                } else if (name == QLatin1String("padding-top")) {
                    cell.paddingTop = cssLengthToPt(value);
                } else if (name == QLatin1String("padding-bottom")) {
                    cell.paddingBottom = cssLengthToPt(value);
                } else if (name == QLatin1String("padding-left")) {
                    cell.paddingLeft = cssLengthToPt(value);
                } else if (name == QLatin1String("padding-right")) {
                    cell.paddingRight = cssLengthToPt(value);
                } else if (name == QLatin1String("text-align")) {
                    if (value == QLatin1String("center"))
                        cell.textAlign = 1;
                    else if (value == QLatin1String("right"))
                        cell.textAlign = 2;
                    else if (value == QLatin1String("justify"))
                        cell.textAlign = 3;
                }
            }
            applyParagraphCss(style, cell.paraFormat);
            // Applied last so that the cell's own text-align decides. 0 means none of center,
            // right or justify was found, and the alignment set by applyParagraphCss() stays.
            if (cell.textAlign != 0)
                cell.paraFormat.alignment = cell.textAlign;
            const int end = currentColumn + cell.colSpan;
            tableRows.last().append(cell);
            // `added` counts this cell and the placeholders before it, and `end` is the column
            // after it. The check comes before rowSpanCarry grows to `end`; on refusal the cell is
            // already in both lists, so they remain equal in length.
            if (!countTableCells(added, end)) {
                s.contextStack.append(ctx);
                return;
            }
            while (rowSpanCarry.size() < end)
                rowSpanCarry.append(0);
            // This row is used up by the cell itself, so rowspan 3 leaves 2 rows to cover, noted
            // in each column the cell spans.
            if (cell.rowSpan > 1) {
                for (int c = currentColumn; c < end; ++c)
                    rowSpanCarry[c] = cell.rowSpan - 1;
            }
            currentColumn = end;
        }
    }

    // Common tail: run formatting from the style attribute, white space.
    if (!style.isEmpty()) {
        // parseRunCss() writes any background into the context, but on a tag that is not inline it
        // belongs to the block. The inherited colour is put back so that a cell's fill does not
        // also colour its text.
        const QColor blockBackground = ctx.bgColor;
        parseRunCss(style, ctx.color, ctx.bgColor, ctx.fontFamily, ctx.fontSize, ctx.bold, ctx.italic,
                    ctx.underline, ctx.strike, ctx.letterSpacing, ctx.charWidth, ctx.baselineOffset,
                    ctx.latinFontFamily);
        const bool inlineTag = isInlineTag(tag);
        if (!inlineTag)
            ctx.bgColor = blockBackground;
        // An invalid colour, an empty name or a zero number means "not set", so those leave the
        // character format alone. The switches such as bold are only turned on here, not off.
        BxCharFormat &f = s.charFormat;
        if (ctx.color.isValid())
            f.color = ctx.color;
        if (ctx.bgColor.isValid())
            f.bgColor = ctx.bgColor;
        if (!ctx.fontFamily.isEmpty())
            f.fontFamily = ctx.fontFamily;
        if (!ctx.latinFontFamily.isEmpty())
            f.latinFontFamily = ctx.latinFontFamily;
        if (ctx.fontSize > 0)
            f.fontSize = ctx.fontSize;
        if (ctx.bold)
            f.bold = true;
        if (ctx.italic)
            f.italic = true;
        if (ctx.underline) {
            int kind = UnderlineSingle;
            // Whichever of the two properties comes first in the style decides the kind, since
            // both branches leave the loop. With neither, as when the underline is inherited, the
            // line is single.
            for (const auto &[name, rawValue] : cssDeclarations(style)) {
                const QString value = rawValue.toLower();
                if (name == QLatin1String("text-decoration-style")) {
                    kind = value == QLatin1String("double")   ? 2
                           : value == QLatin1String("dotted") ? 3
                           : value == QLatin1String("dashed") ? 4
                           : value == QLatin1String("wavy")   ? 5
                                                              : 1;
                    break;
                }
                if (name == QLatin1String("-bx-underline")) {
                    kind = value == QLatin1String("thick") ? 6 : 1;
                    break;
                }
            }
            f.underline = kind;
        }
        if (ctx.strike)
            f.strikethrough = true;
        if (ctx.letterSpacing != 0)
            f.letterSpacing = ctx.letterSpacing;
        if (ctx.charWidth > 0)
            f.charWidth = ctx.charWidth;
        if (ctx.baselineOffset != 0)
            f.baselineOffset = ctx.baselineOffset;
        // Has to run before the tests below, which read the effects it puts into the context.
        parseTextEffectsCss(style, ctx, inlineTag);
        if (ctx.allCaps)
            f.allCaps = true;
        if (ctx.smallCaps)
            f.smallCaps = true;
        if (ctx.hidden)
            f.hidden = true;
        if (ctx.charBorder) {
            f.charBorder = true;
            f.charBorderColor = ctx.charBorderColor;
        }
    }
    // Not inherited from the parent's context: an element has it only through its own style.
    ctx.preserveWhitespace = false;
    const QString lowerStyle = style.toLower();
    const int ws = lowerStyle.indexOf(QLatin1String("white-space"));
    if (ws >= 0) {
        const int colon = lowerStyle.indexOf(QLatin1Char(':'), ws);
        if (colon >= 0) {
            // Twelve characters after the colon are enough to tell the values apart: " pre-wrap"
            // is trimmed to "pre-wrap" and matches. "pre-line" is left out because it collapses
            // spaces.
            const QString value = lowerStyle.mid(colon + 1, 12).trimmed();
            if (value.startsWith(QLatin1String("pre")) && !value.startsWith(QLatin1String("pre-line"))) {
                ctx.preserveWhitespace = true;
                ++preDepth;
            }
        }
    }
    s.contextStack.append(ctx);
}

} // namespace brixo::Html
