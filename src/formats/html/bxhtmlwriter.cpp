/*
 * Turns a document into one HTML text and saves it with a QSaveFile. Data runs downwards: the
 * document is walked section by section, each block goes to the function for its type, and
 * paragraphs and table cells pass their runs to runToHtml. What HTML and CSS have no word for
 * travels beside the visible markup in data-bx- attributes and -bx- CSS properties. The CSS
 * helpers return text that is already fit for a style attribute, so their callers must not escape
 * it again. One ListState and one bookmark scope last for a whole toHtml call, and an open list
 * has to be closed before markup that is not one of its items.
 */
#include "formats/html/bxhtmlwriter.h"
#include "formats/html/bxhtmlsource.h"
#include "formats/html/bxhtmlwriter_p.h"

#include "formats/html/bxbookmarkids.h"
#include "formats/html/bxhtmlpagefields.h"
#include "formats/html/bxhtmlsafety.h"

#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmarginconvention.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxlinepictures.h"
#include "doc/bxtable.h"
#include "package/bxxmlwrite.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>

#include <cmath>
#include <utility>

using namespace brixo::Doc;

namespace brixo::Html {

namespace {

// Nested tables deeper than this are left out; a model built from a hostile
// file must not exhaust the stack here.
constexpr int MaxWrittenTableDepth = 64;

// Gives #rrggbb and drops the alpha channel. An invalid colour would come out as black, so callers
// test isValid first and then leave the colour out or use a word such as none.
QString colorText(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1000000000000.0 <= std::min(std::abs(a), std::abs(b));
}

// The result starts with a space, so attributes can be strung together straight after an element
// name. The value goes in as it is, which means free text must be escaped by the caller. Name and
// value are filled in by a single arg call, so a percent sign and digit inside the value are not
// taken for a placeholder.
QString attr(const char *name, const QString &value)
{
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value);
}

// Page-setup attributes in the order the body and section elements use.
QString marginAttributes(const BxPageSetup &p, bool always)
{
    // Without `always`, a margin of exactly 72 points (one inch) is left out: margins of 72, 72,
    // 90 and 72 give just the left one, as data-bx-margin-left with 90.
    QString out;
    const auto margin = [&](const char *name, double value) {
        if (always || value != 72.0)
            out += attr(name, shortNumber(value));
    };
    margin("data-bx-margin-top", p.margins.top);
    margin("data-bx-margin-bottom", p.margins.bottom);
    margin("data-bx-margin-left", p.margins.left);
    margin("data-bx-margin-right", p.margins.right);
    return out;
}

QString headerFooterAttributes(const BxPageSetup &p)
{
    // The distances of header and footer have 36 points, half an inch, as the value that needs no
    // attribute, for the body and for sections alike.
    QString out;
    if (p.margins.header != 36.0)
        out += attr("data-bx-margin-header", shortNumber(p.margins.header));
    if (p.margins.footer != 36.0)
        out += attr("data-bx-margin-footer", shortNumber(p.margins.footer));
    return out;
}

QString columnAttributes(const BxPageSetup &p)
{
    // One column is ordinary flow and needs no attribute. Two columns 18 points apart give
    // data-bx-columns 2 and data-bx-column-spacing 18.00.
    if (p.columns <= 1)
        return QString();
    return attr("data-bx-columns", QString::number(p.columns))
           + attr("data-bx-column-spacing", twoDecimals(p.columnSpacing));
}

QString tabStopList(const QList<BxTabStop> &stops)
{
    // Each stop becomes position, letter and leader, and the stops are joined with commas: a right
    // stop at 120 points with a dot leader gives 120.00|R|46. The leader is written as its
    // character code, because a leader such as a semicolon or a quote would otherwise end the CSS
    // declaration or the attribute.
    QStringList parts;
    for (const BxTabStop &stop : stops) {
        // Alignments other than 1, 2 and 3 count as left.
        QString letter = QStringLiteral("L");
        if (stop.alignment == 1)
            letter = QStringLiteral("C");
        else if (stop.alignment == 2)
            letter = QStringLiteral("R");
        else if (stop.alignment == 3)
            letter = QStringLiteral("D");
        parts << QStringLiteral("%1|%2|%3").arg(twoDecimals(stop.position), letter,
                                                QString::number(stop.leader.unicode()));
    }
    return parts.join(QLatin1Char(','));
}

// Remembers which list element stands open between one block and the next. At most one of the two
// flags is set after each groupListItem call, and the current values mean something just while the
// matching flag is set.
struct ListState
{
    bool ulOpen = false;
    bool olOpen = false;
    int currentBulletType = 1;
    QString currentCustomChar;
    int currentNumberingType = 1;

    // May be called with no list open and then writes nothing. Clearing the flags lets toHtml call
    // it at several boundaries in a row without a second end tag.
    void close(QString &out)
    {
        if (ulOpen) {
            out += QLatin1String("</ul>\n");
            ulOpen = false;
        }
        if (olOpen) {
            out += QLatin1String("</ol>\n");
            olOpen = false;
        }
    }
};

// An empty result leaves the list with the browser's own bullet. A custom character is made a CSS
// string first and HTML-escaped after that, since it ends up inside a quoted style attribute. Type
// 6 has no style here: its picture goes on the item itself, in paragraphToHtml.
QString bulletListStyle(const BxParaFormat &f)
{
    switch (f.bulletType) {
    case 2: return QStringLiteral("circle");
    case 3: return QStringLiteral("square");
    case 4: return QStringLiteral("'-'");
    case 5: return htmlEscape(cssString(f.bulletCustomChar));
    default: return QString();
    }
}

// Types 6 and 7 share one CSS keyword, so the keyword cannot tell them apart; groupListItem adds
// data-bx-nt with the number for these two.
QString numberingListStyle(int type)
{
    switch (type) {
    case 2: return QStringLiteral("lower-alpha");
    case 3: return QStringLiteral("upper-alpha");
    case 4: return QStringLiteral("lower-roman");
    case 5: return QStringLiteral("upper-roman");
    case 6:
    case 7: return QStringLiteral("cjk-ideographic");
    default: return QString();
    }
}

// A paragraph written as a list item: bullets and numbers, but not the
// headings of an outline numbering, which stay headings.
bool isListItem(const BxParaFormat &f)
{
    // The outline test applies to numbers alone, so a paragraph with a bullet is a list item even
    // when outlineNumbered is set.
    return f.bulletType != 0 || (f.numberingType != 0 && !f.outlineNumbered);
}

// Writes the list tags that belong before `block`, so it must run before the block's own markup.
// Neighbouring items of one kind share a list. For two items of bullet type 1, one of type 2 and
// then a table, it opens a ul, writes nothing, closes that ul and opens one with circle, and
// finally closes the list before the table.
void groupListItem(const BxBlock *block, ListState &lists, QString &out)
{
    const auto *para = block->type() == BxBlockType::Paragraph
                           ? static_cast<const BxParagraph *>(block)
                           : nullptr;
    if (!para || !isListItem(para->paraFormat)) {
        lists.close(out);
        return;
    }
    const BxParaFormat &f = para->paraFormat;
    if (f.bulletType != 0) {
        // The character is compared for type 5 alone, so a character left in the format of another
        // bullet type does not split a list.
        const bool needNew = !lists.ulOpen || f.bulletType != lists.currentBulletType
                             || (f.bulletType == 5 && f.bulletCustomChar != lists.currentCustomChar);
        if (needNew) {
            if (lists.olOpen) {
                out += QLatin1String("</ol>\n");
                lists.olOpen = false;
            }
            if (lists.ulOpen)
                out += QLatin1String("</ul>\n");
            const QString style = bulletListStyle(f);
            out += style.isEmpty() ? QStringLiteral("<ul>\n")
                                   : QStringLiteral("<ul style=\"list-style-type:%1\">\n").arg(style);
            lists.ulOpen = true;
            lists.currentBulletType = f.bulletType;
            lists.currentCustomChar = f.bulletCustomChar;
        }
    }
    if (f.numberingType != 0) {
        // A change of numbering type starts a new list, because the list-style-type stands on the
        // ol and holds for all items in it.
        if (!lists.olOpen || f.numberingType != lists.currentNumberingType) {
            if (lists.ulOpen) {
                out += QLatin1String("</ul>\n");
                lists.ulOpen = false;
            }
            if (lists.olOpen) {
                out += QLatin1String("</ol>\n");
                lists.olOpen = false;
            }
            out += QLatin1String("<ol");
            const QString style = numberingListStyle(f.numberingType);
            if (!style.isEmpty())
                out += QStringLiteral(" style=\"list-style-type:%1\"").arg(style);
            if (f.numberingType == 6 || f.numberingType == 7)
                out += attr("data-bx-nt", QString::number(f.numberingType));
            // The start number is read from the item that opens the list; a start of 1 is the HTML
            // default and needs no attribute.
            if (f.numberingStart != 1)
                out += attr("start", QString::number(f.numberingStart));
            out += QLatin1String(">\n");
            lists.olOpen = true;
            lists.currentNumberingType = f.numberingType;
        }
    }
}

// Null entries and blocks other than paragraphs are passed over. `element` and `role` are put into
// the markup unescaped and must be plain literals.
void appendHeaderFooter(const std::vector<std::unique_ptr<BxBlock>> &list, const char *element,
                        const char *role, QString &out)
{
    out += QStringLiteral("<%1 data-bx-role=\"%2\">\n").arg(QLatin1String(element), QLatin1String(role));
    for (const auto &block : list) {
        if (block && block->type() == BxBlockType::Paragraph)
            out += BxHtmlWriter::Impl::paragraphToHtml(*static_cast<const BxParagraph *>(block.get()))
                   + QLatin1Char('\n');
    }
    out += QStringLiteral("</%1>\n").arg(QLatin1String(element));
}

// The styles JSON may hold any text; "<" is written as its JSON escape so
// that no "</script>" or "<!--" inside a style name can end the element.
QString stylesScriptText(const QList<BxStyle> &styles)
{
    QJsonArray array;
    for (const BxStyle &style : styles)
        array.append(style.toJson());
    QString json = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    // This works on the finished JSON text. JSON syntax uses none of these three characters
    // outside strings, so each replacement falls inside a string, where the escape reads back as
    // the same character. HTML entities would not do here, as a browser does not decode them in a
    // script element.
    json.replace(QLatin1Char('<'), QLatin1String("\\u003c"));
    json.replace(QLatin1Char('>'), QLatin1String("\\u003e"));
    json.replace(QLatin1Char('&'), QLatin1String("\\u0026"));
    return json;
}

} // namespace

// One pass over the text, so the ampersand of an entity just written is not escaped again. A
// second call on the result would do that and turn &lt; into &amp;lt;, so text must be escaped
// once. The apostrophe stays as it is, which is why attribute values have to stand in double
// quotes.
QString htmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// Up to six significant digits without trailing zeros: 72.0 gives 72, 12.5 gives 12.5 and a third
// gives 0.333333. QString::number ignores the user's locale, so the decimal mark is a point, as
// CSS needs.
QString shortNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// Fixed notation, so 72 gives 72.00; also independent of the locale.
QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// Returns the declarations one by one, for the caller to join with semicolons; a default value
// adds none, so a plain paragraph can end up without a style. `preWrap` is passed in because it
// depends on the runs, not on the format. No free text gets into the list: numbers, fixed words
// and parsed colours need no escaping.
QStringList paragraphFormatCss(const BxParaFormat &f, bool preWrap)
{
    QStringList css;
    if (f.alignment == 1)
        css << QStringLiteral("text-align:center");
    else if (f.alignment == 2)
        css << QStringLiteral("text-align:right");
    else if (f.alignment == 3)
        css << QStringLiteral("text-align:justify");
    // With a hanging indent, leftIndent is where the first line starts and the other lines stand
    // further in. A leftIndent of 18 with a firstLineIndent of -18 gives margin-left 36pt and
    // text-indent -18pt: the first line starts at 18, the rest at 36.
    const double marginLeft = f.leftIndent + (f.firstLineIndent < 0 ? -f.firstLineIndent : 0.0);
    if (marginLeft > 0)
        css << QStringLiteral("margin-left:%1pt").arg(shortNumber(marginLeft));
    if (f.rightIndent > 0)
        css << QStringLiteral("margin-right:%1pt").arg(shortNumber(f.rightIndent));
    if (f.firstLineIndent != 0)
        css << QStringLiteral("text-indent:%1pt").arg(shortNumber(f.firstLineIndent));
    if (f.spaceBefore > 0)
        css << QStringLiteral("margin-top:%1pt").arg(shortNumber(f.spaceBefore));
    if (f.spaceAfter > 0)
        css << QStringLiteral("margin-bottom:%1pt").arg(shortNumber(f.spaceAfter));
    // Mode 0 with a value of 1.0 is single spacing and is left out; mode 0 with 1.5 is written. A
    // value of 0 or less counts as not set.
    if (f.lineSpacingValue > 0 && !(f.lineSpacingMode == 0 && fuzzyEqual(f.lineSpacingValue, 1.0))) {
        const int mode = f.lineSpacingMode;
        // In these modes the value is a multiple of the font size and is written without a unit;
        // in the others it is a length in points. Mode 5 gets an extra declaration, because
        // line-height alone cannot say that the length is a minimum.
        if (mode == 0 || mode == 1 || mode == 2 || mode == 4) {
            css << QStringLiteral("line-height:%1").arg(shortNumber(f.lineSpacingValue));
        } else {
            css << QStringLiteral("line-height:%1pt").arg(shortNumber(f.lineSpacingValue));
            if (mode == 5)
                css << QStringLiteral("-bx-line-spacing-mode:at-least");
        }
    }
    if (preWrap)
        css << QStringLiteral("white-space:pre-wrap");
    // The shading is kept as text. QColor parses it, and text it does not recognise is left out
    // instead of being written into the style.
    if (!f.shadingColor.isEmpty()) {
        const QColor shading(f.shadingColor);
        if (shading.isValid())
            css << QStringLiteral("background-color:%1").arg(colorText(shading));
    }
    if (f.pageBreakBefore)
        css << QStringLiteral("break-before:page");
    if (f.keepWithNext)
        css << QStringLiteral("break-after:avoid");
    if (f.keepLinesTogether)
        css << QStringLiteral("break-inside:avoid");
    // Browsers drop declarations whose property they do not know, so the -bx- properties can carry
    // these settings without changing how the page looks.
    if (f.autoSpaceEAsianEng)
        css << QStringLiteral("-bx-autospace-eng:1");
    if (f.autoSpaceEAsianNum)
        css << QStringLiteral("-bx-autospace-num:1");
    if (!f.tabStops.isEmpty())
        css << QStringLiteral("-bx-tab-stops:%1").arg(tabStopList(f.tabStops));
    return css;
}

BxHtmlWriter::BxHtmlWriter()
    : d(std::make_unique<Impl>())
{
}

BxHtmlWriter::~BxHtmlWriter() = default;

// Describes the latest write that failed. A successful write does not clear it, so read it after
// write has returned false.
QString BxHtmlWriter::lastError() const
{
    return d->lastError;
}

// Writes the document whole from its model; the kept HTML source plays a part in write alone.
QString BxHtmlWriter::toHtml(const BxDocument &document)
{
    return Impl::toHtml(document);
}

// True means that the new content stands at `path`. On each false return lastError is set and a
// file that was there before keeps its old content.
bool BxHtmlWriter::write(const BxDocument &document, const QString &path)
{
    // Written beside the target and moved over it at the end, so that a
    // failed write never leaves a truncated file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        d->lastError = QStringLiteral("Cannot open file for writing: %1").arg(path);
        return false;
    }
    // A file read from HTML keeps its own markup beyond the user's edit.
    const QByteArray bytes = BxHtmlSource::bytes(document, path).value_or(Impl::toHtml(document).toUtf8());
    // The flush is checked on its own: commit would report success over a
    // short final write.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        d->lastError = QStringLiteral("Cannot write file: %1 (%2)").arg(path, file.errorString());
        // Marks the temporary file as failed, so that it is thrown away and cannot replace the
        // target.
        file.cancelWriting();
        return false;
    }
    // Moves the temporary file over the target; until this call succeeds `path` still shows the
    // old file.
    if (!file.commit()) {
        d->lastError = QStringLiteral("Cannot write file: %1 (%2)").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Page geometry is written twice: as CSS on the body, which a browser lays out, and as data-bx
// attributes, which keep the model's values. The sections then follow in order, into the same
// string.
QString BxHtmlWriter::Impl::toHtml(const BxDocument &document)
{
    // A named object, not a temporary, because it has to last until the return and so cover each
    // run written below.
    const BxBookmarkIdScope bookmarkIds;
    QString out;
    const BxDocumentMetadata &meta = document.metadata();
    // A document without a language is marked as Korean, so the lang attribute has a value in
    // either case.
    const QString language = meta.language.isEmpty() ? QStringLiteral("ko") : meta.language;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"UTF-8\"/>\n")
               .arg(htmlEscape(language));
    if (!document.title().isEmpty())
        out += QStringLiteral("<title>%1</title>\n").arg(htmlEscape(document.title()));
    const std::pair<const char *, QString> metas[] = {
        {"author", meta.author},
        {"description", meta.description},
        {"keywords", meta.keywords},
        {"subject", meta.subject},
    };
    for (const auto &[name, value] : metas) {
        if (!value.isEmpty())
            out += QStringLiteral("<meta name=\"%1\" content=\"%2\"/>\n")
                       .arg(QLatin1String(name), htmlEscape(value));
    }
    if (meta.created.isValid())
        out += QStringLiteral("<meta name=\"created\" content=\"%1\"/>\n")
                   .arg(htmlEscape(meta.created.toString(Qt::ISODate)));
    if (meta.modified.isValid())
        out += QStringLiteral("<meta name=\"modified\" content=\"%1\"/>\n")
                   .arg(htmlEscape(meta.modified.toString(Qt::ISODate)));

    // The body takes the page setup of the first section. A document without sections gets the
    // defaults of BxPageSetup.
    BxPageSetup page;
    if (document.sectionCount() > 0 && document.section(0))
        page = document.section(0)->pageSetup;
    // Done before the margins are first used, so that the style rule and the data-bx attributes
    // below show the same numbers.
    page.margins = marginsForFormat(document, page.margins, BxFileFormat::Html);
    QStringList bodyCss;
    // The CSS shorthand takes top, right, bottom, left, in that order; the attributes are written
    // in another order.
    bodyCss << QStringLiteral("margin:%1pt %2pt %3pt %4pt")
                   .arg(twoDecimals(page.margins.top), twoDecimals(page.margins.right),
                        twoDecimals(page.margins.bottom), twoDecimals(page.margins.left));
    if (page.columns > 1) {
        bodyCss << QStringLiteral("column-count:%1").arg(page.columns);
        bodyCss << QStringLiteral("column-gap:%1pt").arg(twoDecimals(page.columnSpacing));
    }
    out += QStringLiteral("<style>body{%1}</style>\n").arg(bodyCss.join(QLatin1Char(';')));
    // The type is not a JavaScript one, so a browser neither runs nor shows the styles.
    if (!document.styles().isEmpty()) {
        out += QLatin1String("<script type=\"application/x-bx-styles+json\">");
        out += stylesScriptText(document.styles());
        out += QLatin1String("</script>\n");
    }
    out += QLatin1String("</head>\n<body");
    out += columnAttributes(page);
    // Every margin is written, so that a margin of 0 does not read back as
    // the reader's default of 72.
    out += marginAttributes(page, true);
    if (!page.watermarkText.isEmpty())
        out += attr("data-bx-watermark", htmlEscape(page.watermarkText));
    out += headerFooterAttributes(page);
    if (page.orientation == 1)
        out += attr("data-bx-orientation", QStringLiteral("landscape"));
    // A4 is the size that goes without saying. The custom width and height are added for a custom
    // paper with a valid size; for any other paper the name is enough.
    if (page.paperSize != PaperA4)
        out += attr("data-bx-paper-size", htmlEscape(paperSizeName(page.paperSize)));
    if (page.paperSize == PaperCustom && page.customSize.isValid()) {
        out += attr("data-bx-custom-width", shortNumber(page.customSize.width()));
        out += attr("data-bx-custom-height", shortNumber(page.customSize.height()));
    }
    out += QLatin1String(">\n");

    // One state for all sections, so each place that leaves the flow of blocks has to close the
    // list itself.
    ListState lists;
    const int sectionCount = document.sectionCount();
    for (int i = 0; i < sectionCount; ++i) {
        const BxSection *section = document.section(i);
        if (!section)
            continue;
        // Section 0 is written straight into the body, whose attributes already hold its page
        // setup. With three sections, 1 and 2 get a section element with their number and their
        // own attributes.
        const bool wrapped = sectionCount > 1 && i >= 1;
        if (wrapped) {
            // A list still open from the section before would otherwise run across the start of
            // this one.
            lists.close(out);
            BxPageSetup p = section->pageSetup;
            p.margins = marginsForFormat(document, p.margins, BxFileFormat::Html);
            out += QStringLiteral("<section data-bx-doc-section=\"%1\"").arg(i);
            out += marginAttributes(p, false);
            out += headerFooterAttributes(p);
            if (p.orientation == 1)
                out += attr("data-bx-orientation", QStringLiteral("landscape"));
            if (p.paperSize != PaperA4)
                out += attr("data-bx-paper-size", htmlEscape(paperSizeName(p.paperSize)));
            out += columnAttributes(p);
            out += QLatin1String(">\n");
        }
        // No list can be open at this point: section 0 starts with a fresh state, and for later
        // sections it was closed just above.
        if (!section->header.empty())
            appendHeaderFooter(section->header, "header", "doc-header", out);
        // Pictures set in a paragraph's line are written in the paragraph,
        // before or after its text.
        const QHash<int, BxLinePictures> linePictures = linePicturesOf(*section);
        // These pictures are written together with their paragraph. The loop skips them, so that
        // each appears once.
        const QSet<const BxBlock *> inLine = picturesInLines(linePictures);
        const auto picturesHtml = [](const QList<const BxImage *> &pictures) {
            QString html;
            for (const BxImage *image : pictures)
                html += imageToHtml(*image);
            return html;
        };
        // The flow order is a list of block indexes, and linePictures is looked up with the same
        // index, so the pictures find their paragraph whatever the order.
        for (const int index : section->blockFlowOrder()) {
            const BxBlock *block = section->blockAt(index);
            // The skip comes before groupListItem on purpose: a picture in a line is no list item,
            // and passing it on would close the list its paragraph belongs to.
            if (!block || inLine.contains(block))
                continue;
            groupListItem(block, lists, out);
            switch (block->type()) {
            case BxBlockType::Paragraph: {
                // A paragraph without pictures gets a default value from the hash, and with it two
                // empty strings.
                const BxLinePictures line = linePictures.value(index);
                out += paragraphToHtml(*static_cast<const BxParagraph *>(block), picturesHtml(line.before),
                                       picturesHtml(line.after))
                       + QLatin1Char('\n');
                break;
            }
            case BxBlockType::Table:
                out += tableToHtml(*static_cast<const BxTable *>(block)) + QLatin1Char('\n');
                break;
            case BxBlockType::Image: {
                // A picture that stood alone in a paragraph is written in a
                // paragraph of that format.
                const auto &image = *static_cast<const BxImage *>(block);
                if (standsAloneInParagraph(image)) {
                    BxParagraph holder;
                    holder.paraFormat = loneParagraphFormat(image);
                    // The holder has no runs; the picture is handed over as leading HTML and
                    // becomes the paragraph's whole content.
                    out += paragraphToHtml(holder, imageToHtml(image)) + QLatin1Char('\n');
                } else {
                    out += imageToHtml(image) + QLatin1Char('\n');
                }
                break;
            }
            case BxBlockType::CodeBlock:
                out += codeBlockToHtml(*static_cast<const BxCodeBlock *>(block)) + QLatin1Char('\n');
                break;
            case BxBlockType::MathBlock:
                // The functions for formulas, rules, breaks, shapes and connectors end their
                // markup with a line feed themselves. Those for paragraphs, tables, pictures and
                // code do not, so it is added here for them.
                out += mathToHtml(*static_cast<const BxMathBlock *>(block));
                break;
            case BxBlockType::HorizontalRule:
                out += ruleToHtml(*static_cast<const BxHorizontalRule *>(block));
                break;
            case BxBlockType::PageBreak:
                out += breakToHtml(*static_cast<const BxPageBreak *>(block));
                break;
            case BxBlockType::Shape:
                out += shapeToSvg(*static_cast<const BxShape *>(block));
                break;
            case BxBlockType::ShapeGroup:
                // A group has no element of its own: its members are written one after another as
                // separate svg elements, and null members are skipped.
                for (const auto &member : static_cast<const BxShapeGroup *>(block)->members) {
                    if (member)
                        out += shapeToSvg(*member);
                }
                break;
            case BxBlockType::Connector:
                out += connectorToSvg(*static_cast<const BxConnector *>(block));
                break;
            }
        }
        if (!section->footer.empty()) {
            // The last block may have been a list item, and the footer must not land inside its
            // list.
            lists.close(out);
            appendHeaderFooter(section->footer, "footer", "doc-footer", out);
        }
        if (wrapped) {
            lists.close(out);
            out += QLatin1String("</section>\n");
        }
    }
    // In a document of one section without a footer, this is the call that ends a list reaching to
    // the last block.
    lists.close(out);
    out += QLatin1String("</body>\n</html>\n");
    return out;
}

// Takes the level from the style name: Heading 3 gives 3. Heading 7, Heading 2a and heading 1 give
// 0, which means no heading; the test is case-sensitive and the rest of the name after the eight
// characters of the prefix must be a number from 1 to 6.
int BxHtmlWriter::Impl::headingLevel(const QString &styleName)
{
    if (!styleName.startsWith(QLatin1String("Heading ")))
        return 0;
    bool ok = false;
    const int level = styleName.mid(8).toInt(&ok);
    return ok && level >= 1 && level <= 6 ? level : 0;
}

// Tells whether a browser would swallow spaces of this paragraph under normal white-space rules: a
// space after another space, or after a line break, which runToHtml writes as br.
bool BxHtmlWriter::Impl::needsPreWrap(const BxParagraph &paragraph)
{
    // Carried over from run to run, because a pair of spaces may be split between two formats: a
    // run ending in a space followed by one starting with a space needs pre-wrap too.
    QChar previous;
    bool havePrevious = false;
    for (const BxRun &run : paragraph.runs) {
        for (const QChar c : run.text) {
            if (c == QLatin1Char(' ') && havePrevious
                && (previous == QLatin1Char(' ') || previous == QLatin1Char('\n')
                    || previous == QChar(0x2028)))
                return true;
            previous = c;
            havePrevious = true;
        }
    }
    return false;
}

QString BxHtmlWriter::Impl::escapeAttribute(const QString &text)
{
    // htmlEscape has to come first, or the ampersand of the character references below would
    // itself be escaped. The references keep line ends and tabs from being changed when the
    // attribute is parsed: a tooltip of two lines a and b becomes a&#10;b.
    QString out = htmlEscape(text);
    out.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    out.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    out.replace(QLatin1Char('\t'), QLatin1String("&#9;"));
    return out;
}

// Empty for a format with nothing to say, in which case runToHtml writes no span. Superscript,
// subscript and ruby are not covered here, since runToHtml makes elements of them.
QString BxHtmlWriter::Impl::charFormatCss(const BxCharFormat &f)
{
    QStringList css;
    // Family names are CSS strings inside an attribute value: escaped for both.
    if (!f.fontFamily.isEmpty())
        css << QStringLiteral("font-family:%1").arg(htmlEscape(cssString(f.fontFamily)));
    if (!f.latinFontFamily.isEmpty())
        css << QStringLiteral("-bx-latin-font:%1").arg(htmlEscape(cssString(f.latinFontFamily)));
    if (f.fontSize > 0)
        css << QStringLiteral("font-size:%1pt").arg(shortNumber(f.fontSize));
    if (f.bold)
        css << QStringLiteral("font-weight:bold");
    if (f.italic)
        css << QStringLiteral("font-style:italic");
    const bool underlined = f.underline != 0;
    // 1 is a plain single line and needs no more than the first declaration. 2 to 5 pick a CSS
    // line style from the table, so 4 reads entry 2, dashed. 6 has no CSS style word and gets a
    // -bx- property.
    if (underlined) {
        css << QStringLiteral("text-decoration:underline");
        static const char *const styles[] = {"double", "dotted", "dashed", "wavy"};
        if (f.underline >= 2 && f.underline <= 5)
            css << QStringLiteral("text-decoration-style:%1").arg(QLatin1String(styles[f.underline - 2]));
        else if (f.underline == 6)
            css << QStringLiteral("-bx-underline:thick");
    }
    // For a run with both lines, a second text-decoration would replace the first and reset its
    // style. The text-decoration-line form names both lines and leaves the underline's style
    // alone; it must come after the shorthand to take effect.
    if (f.strikethrough)
        css << (underlined ? QStringLiteral("text-decoration-line:underline line-through")
                           : QStringLiteral("text-decoration:line-through"));
    if (f.color.isValid())
        css << QStringLiteral("color:%1").arg(colorText(f.color));
    if (f.bgColor.isValid())
        css << QStringLiteral("background-color:%1").arg(colorText(f.bgColor));
    // The model counts in hundredths of the font size: 5 gives 0.05em.
    if (f.letterSpacing != 0)
        css << QStringLiteral("letter-spacing:%1em").arg(shortNumber(f.letterSpacing / 100.0));
    // 100 is the normal width and 0 or less counts as not set; 80 gives scaleX(0.8). inline-block
    // is needed because a transform has no effect on an ordinary inline box.
    if (f.charWidth > 0 && !fuzzyEqual(f.charWidth, 100.0))
        css << QStringLiteral("display:inline-block;transform:scaleX(%1)")
                   .arg(shortNumber(f.charWidth / 100.0));
    if (f.baselineOffset != 0)
        css << QStringLiteral("vertical-align:%1pt").arg(shortNumber(f.baselineOffset));
    if (f.allCaps)
        css << QStringLiteral("text-transform:uppercase");
    if (f.smallCaps)
        css << QStringLiteral("font-variant:small-caps");
    if (f.hidden)
        css << QStringLiteral("display:none");
    // A border without a colour of its own takes the colour of the text.
    if (f.charBorder)
        css << QStringLiteral("border:0.5pt solid %1")
                   .arg(f.charBorderColor.isValid() ? colorText(f.charBorderColor)
                                                    : QStringLiteral("currentColor"));
    return css.join(QLatin1Char(';'));
}

// Wraps the text from the inside out: span, ruby, sup or sub, link or bookmark, and the change
// mark outermost. Inserted bold superscript text with a link therefore becomes ins around a around
// sup around span.
QString BxHtmlWriter::Impl::runToHtml(const BxRun &run)
{
    // Asked once per run, before the early return, so that a bookmark on an empty run counts as
    // well. The answer decides below whether the id goes on the link, on an anchor of its own or
    // nowhere.
    const bool anchored = takeBookmarkId(run.extras->bookmarkName);
    const QString id = anchored ? QStringLiteral(" id=\"%1\" name=\"%1\"").arg(htmlEscape(run.extras->bookmarkName))
                                : QString();
    // Without a bookmark an empty run leaves no trace, whatever its format or link.
    if (run.text.isEmpty()) {
        // A bookmark at a point among the words.
        return anchored ? QStringLiteral("<a%1></a>").arg(id) : QString();
    }
    // The order matters: the raw text is cleaned and escaped first, and elements are put in after
    // that. Escaping later would turn the page field elements and the line breaks below into
    // visible text.
    QString text = withPageFieldElements(htmlEscape(xmlSafeText(run.text)));
    text.replace(QChar(0x2028), QLatin1String("<br/>"));
    text.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    const QString css = charFormatCss(run.charFormat);
    QString content = css.isEmpty() ? text : QStringLiteral("<span style=\"%1\">%2</span>").arg(css, text);
    // A word with a reading: the reading in the ruby's rt.
    if (!run.charFormat->ruby.rubyText.isEmpty())
        content = QStringLiteral("<ruby>%1<rt>%2</rt></ruby>")
                      .arg(content, htmlEscape(xmlSafeText(run.charFormat->ruby.rubyText)));
    if (run.charFormat->verticalAlign == 1)
        content = QLatin1String("<sup>") + content + QLatin1String("</sup>");
    else if (run.charFormat->verticalAlign == 2)
        content = QLatin1String("<sub>") + content + QLatin1String("</sub>");
    // An empty target means that no link is written. The text still appears, and a bookmark then
    // gets its own anchor in the other branch.
    const QString link = writableLinkTarget(run.extras->linkUrl);
    if (!link.isEmpty()) {
        QString open = QStringLiteral("<a href=\"%1\"").arg(htmlEscape(link));
        // Link and bookmark share one element, because HTML does not allow an a inside another a.
        open += id;
        // A tooltip may have several lines, so it goes through escapeAttribute, not just
        // htmlEscape.
        if (!run.extras->linkTooltip.isEmpty())
            open += attr("title", escapeAttribute(run.extras->linkTooltip));
        if (!run.extras->linkTarget.isEmpty())
            open += attr("target", htmlEscape(run.extras->linkTarget));
        content = open + QLatin1Char('>') + content + QLatin1String("</a>");
    } else if (anchored) {
        content = QStringLiteral("<a%1>").arg(id) + content + QLatin1String("</a>");
    }
    // 1 marks an insertion and 2 a deletion; other values leave the content as it is. Standing
    // outermost, the mark covers the link as well as its text.
    if (run.extras->changeType == 1 || run.extras->changeType == 2) {
        const QString tag = run.extras->changeType == 1 ? QStringLiteral("ins") : QStringLiteral("del");
        const QString author =
            run.extras->changeAuthor.isEmpty() ? QString() : attr("data-bx-author", htmlEscape(run.extras->changeAuthor));
        content = QStringLiteral("<%1%2>").arg(tag, author) + content + QStringLiteral("</%1>").arg(tag);
    }
    return content;
}

// `leading` and `trailing` are finished HTML and are put around the runs unescaped. The element is
// chosen in a fixed order: a list item first, then a heading, then a plain p, so a list item with
// an outline level stays a list item.
QString BxHtmlWriter::Impl::paragraphToHtml(const BxParagraph &paragraph, const QString &leading,
                                            const QString &trailing)
{
    const BxParaFormat &f = paragraph.paraFormat;
    // The style name goes before the outline level. An outline level above 6 has no HTML heading
    // and leaves the paragraph a p.
    int level = headingLevel(paragraph.styleName);
    if (level == 0 && f.outlineLevel >= 1 && f.outlineLevel <= 6)
        level = f.outlineLevel;
    QString inner = leading;
    for (const BxRun &run : paragraph.runs) {
        if (level > 0) {
            // A heading element brings its own size and weight, so both are taken out of the run;
            // 0 and false are the values for which charFormatCss writes nothing.
            BxRun plain = run;
            plain.charFormat->fontSize = 0;
            plain.charFormat->bold = false;
            inner += runToHtml(plain);
        } else {
            inner += runToHtml(run);
        }
    }
    inner += trailing;
    QString data;
    // Kind and line count in one value: kind 1 over 3 lines gives 1:3.
    if (f.dropCap != 0)
        data += attr("data-bx-drop-cap", QStringLiteral("%1:%2").arg(f.dropCap).arg(f.dropCapLines));
    // The value is the MIME type, a semicolon and the picture as base64. Base64 contains no
    // character that HTML has to escape, so the type alone is escaped.
    if (f.bulletType == 6 && !f.bulletImageData.isEmpty())
        data += attr("data-bx-bullet-image",
                     htmlEscape(f.bulletImageMimeType) + QLatin1Char(';')
                         + QString::fromLatin1(f.bulletImageData.toBase64()));
    if (f.bulletChecked)
        data += attr("data-bx-checked", QStringLiteral("1"));
    if (!f.bulletCheckedChar.isEmpty())
        data += attr("data-bx-checked-char", htmlEscape(f.bulletCheckedChar));

    // Lists are not nested in the HTML; a deeper level is noted on the item as data-bx-list-level.
    // An item without content is marked with data-bx-empty.
    if (isListItem(f)) {
        return QStringLiteral("<li%1%2%3>%4</li>")
            .arg(f.numberingLevel > 0 ? attr("data-bx-list-level", QString::number(f.numberingLevel))
                                      : QString(),
                 inner.isEmpty() ? attr("data-bx-empty", QStringLiteral("1")) : QString(), data, inner);
    }

    const QStringList css = paragraphFormatCss(f, needsPreWrap(paragraph));
    const QString style = css.isEmpty() ? QString() : attr("style", css.join(QLatin1Char(';')));

    if (level > 0)
        return QStringLiteral("<h%1%2%3>%4</h%1>").arg(QString::number(level), style, data, inner);

    // A plain p already stands for Normal, Default and no style, so just other names are written.
    const QString &name = paragraph.styleName;
    const QString styleAttr =
        !name.isEmpty() && name != QLatin1String("Normal") && name != QLatin1String("Default")
                && headingLevel(name) == 0
            ? attr("data-bx-para-style", htmlEscape(name))
            : QString();
    if (style.isEmpty() && styleAttr.isEmpty() && data.isEmpty())
        return QStringLiteral("<p>%1</p>").arg(inner);
    return QStringLiteral("<p%1%2%3>%4</p>").arg(styleAttr, style, data, inner);
}

// Gives a CSS border value such as 0.5pt solid #000000. A style other than none, dotted, dashed
// and double counts as solid. Without a valid colour the colour is left out, and CSS then uses
// that of the text.
QString BxHtmlWriter::Impl::borderCss(const BxBorderLine &border)
{
    if (border.style == BorderNone)
        return QStringLiteral("none");
    QString word = QStringLiteral("solid");
    if (border.style == BorderDotted)
        word = QStringLiteral("dotted");
    else if (border.style == BorderDashed)
        word = QStringLiteral("dashed");
    else if (border.style == BorderDouble)
        word = QStringLiteral("double");
    if (border.color.isValid())
        return QStringLiteral("%1pt %2 %3").arg(shortNumber(border.width), word, colorText(border.color));
    return QStringLiteral("%1pt %2").arg(shortNumber(border.width), word);
}

// `depth` is 0 for a table in a section and grows by one for each table inside a cell; depths 0 to
// 63 are written. A table that is too deep, or has no rows or no columns, gives an empty string.
QString BxHtmlWriter::Impl::tableToHtml(const BxTable &table, int depth)
{
    const int rows = table.rowCount();
    const int cols = table.columnCount();
    if (rows == 0 || cols == 0 || depth >= MaxWrittenTableDepth)
        return QString();
    // Marks the grid places hidden under a spanning cell, which must get no element of their own.
    // If the cell at row 0, column 0 spans two rows, place (1, 0) is marked and row 1 begins with
    // column 1.
    std::vector<std::vector<bool>> covered(size_t(rows), std::vector<bool>(size_t(cols), false));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            // A covered place is passed over, so a span stored in a hidden cell hides nothing
            // further.
            if (covered[size_t(r)][size_t(c)] || !cell)
                continue;
            // A span below 1 counts as 1, and the loops stop at the table's edge, so a span that
            // reaches too far cannot write outside the grid.
            const int rs = std::max(1, cell->rowSpan);
            const int cs = std::max(1, cell->colSpan);
            for (int k = 0; k < rs && r + k < rows; ++k) {
                for (int l = 0; l < cs && c + l < cols; ++l) {
                    if (k != 0 || l != 0)
                        covered[size_t(r + k)][size_t(c + l)] = true;
                }
            }
        }
    }
    const BxTableProperties &p = table.properties;
    // CSS applies border-spacing under the separate model alone, so a gap between cells decides
    // which model is used.
    QString style = p.cellSpacing > 0
                        ? QStringLiteral("border-collapse:separate;border-spacing:%1pt")
                              .arg(shortNumber(p.cellSpacing))
                        : QStringLiteral("border-collapse:collapse");
    if (p.preferredWidth > 0)
        style += QStringLiteral(";width:%1").arg(shortNumber(p.preferredWidth)
                                                 + (p.preferredWidthPercent ? QStringLiteral("%")
                                                                            : QStringLiteral("pt")));
    // A table is moved by its margins: auto on both sides centres it, auto on the left alone
    // pushes it to the right.
    if (p.alignment == 1)
        style += QStringLiteral(";margin-left:auto;margin-right:auto");
    else if (p.alignment == 2)
        style += QStringLiteral(";margin-left:auto;margin-right:0");

    QString out = QStringLiteral("<table style=\"%1\"").arg(style);
    // The table's own borders go into data attributes, with none left out; what a browser draws
    // comes from the borders in each cell's style.
    const auto borderAttr = [&](const char *name, const BxBorderLine &line) {
        if (line.style != BorderNone)
            out += attr(name, borderCss(line));
    };
    borderAttr("data-bx-border-top", p.borderTop);
    borderAttr("data-bx-border-bottom", p.borderBottom);
    borderAttr("data-bx-border-left", p.borderLeft);
    borderAttr("data-bx-border-right", p.borderRight);
    borderAttr("data-bx-border-inside-h", p.borderInsideH);
    borderAttr("data-bx-border-inside-v", p.borderInsideV);
    out += QLatin1String(">\n");
    if (!table.columnWidths.isEmpty()) {
        out += QLatin1String("  <colgroup>\n");
        for (const double width : table.columnWidths)
            out += QStringLiteral("    <col style=\"width:%1pt\"/>\n").arg(shortNumber(width));
        out += QLatin1String("  </colgroup>\n");
    }
    // The header is row 0 alone. The change from thead to tbody happens when row 1 begins, so a
    // table of a single row does not get that far.
    const bool header = p.repeatHeaderRows;
    if (header)
        out += QLatin1String("  <thead>\n");
    for (int r = 0; r < rows; ++r) {
        if (header && r == 1)
            out += QLatin1String("  </thead>\n  <tbody>\n");
        // The list of heights may be shorter than the table; rows beyond its end, and heights of
        // 0, leave the height to the browser.
        if (r < table.rowHeights.size() && table.rowHeights.at(r) > 0)
            out += QStringLiteral("  <tr style=\"height:%1pt\">\n").arg(shortNumber(table.rowHeights.at(r)));
        else
            out += QLatin1String("  <tr>\n");
        for (int c = 0; c < cols; ++c) {
            const BxTableCell *x = table.cellAt(r, c);
            // A span of 0 also marks a cell as hidden, even where no spanning cell covers the
            // place.
            if (covered[size_t(r)][size_t(c)] || (x && (x->rowSpan == 0 || x->colSpan == 0)))
                continue;
            const QString tag = (header && r == 0) || (x && x->isHeader) ? QStringLiteral("th")
                                                                         : QStringLiteral("td");
            QStringList css;
            if (x) {
                css << QStringLiteral("border-top:%1").arg(borderCss(x->borderTop))
                    << QStringLiteral("border-bottom:%1").arg(borderCss(x->borderBottom))
                    << QStringLiteral("border-left:%1").arg(borderCss(x->borderLeft))
                    << QStringLiteral("border-right:%1").arg(borderCss(x->borderRight))
                    << QStringLiteral("padding-top:%1pt").arg(shortNumber(x->paddingTop))
                    << QStringLiteral("padding-bottom:%1pt").arg(shortNumber(x->paddingBottom))
                    << QStringLiteral("padding-left:%1pt").arg(shortNumber(x->paddingLeft))
                    << QStringLiteral("padding-right:%1pt").arg(shortNumber(x->paddingRight));
                if (x->bgColor.isValid())
                    css << QStringLiteral("background-color:%1").arg(colorText(x->bgColor));
                if (x->verticalAlign == 1)
                    css << QStringLiteral("vertical-align:middle");
                else if (x->verticalAlign == 2)
                    css << QStringLiteral("vertical-align:bottom");
                // The cell carries the format of its first paragraph, because the p elements
                // written inside it have no style beyond white-space.
                const BxBlock *first = x->blocks.empty() ? nullptr : x->blocks.front().get();
                if (first && first->type() == BxBlockType::Paragraph) {
                    const BxParaFormat &f = static_cast<const BxParagraph *>(first)->paraFormat;
                    if (f.alignment == 1)
                        css << QStringLiteral("text-align:center");
                    else if (f.alignment == 2)
                        css << QStringLiteral("text-align:right");
                    else if (f.alignment == 3)
                        css << QStringLiteral("text-align:justify");
                    if (f.spaceBefore > 0)
                        css << QStringLiteral("margin-top:%1pt").arg(shortNumber(f.spaceBefore));
                    if (f.spaceAfter > 0)
                        css << QStringLiteral("margin-bottom:%1pt").arg(shortNumber(f.spaceAfter));
                    if (f.firstLineIndent != 0)
                        css << QStringLiteral("text-indent:%1pt").arg(shortNumber(f.firstLineIndent));
                    // Indents and line height are worked out as in paragraphFormatCss, including
                    // the hanging indent, so a change to the arithmetic there concerns this place
                    // too.
                    const double left = f.leftIndent + (f.firstLineIndent < 0 ? -f.firstLineIndent : 0.0);
                    if (left > 0)
                        css << QStringLiteral("margin-left:%1pt").arg(shortNumber(left));
                    if (f.rightIndent > 0)
                        css << QStringLiteral("margin-right:%1pt").arg(shortNumber(f.rightIndent));
                    if (f.lineSpacingValue > 0
                        && !(f.lineSpacingMode == 0 && fuzzyEqual(f.lineSpacingValue, 1.0))) {
                        const int mode = f.lineSpacingMode;
                        if (mode == 0 || mode == 1 || mode == 2 || mode == 4)
                            css << QStringLiteral("line-height:%1").arg(shortNumber(f.lineSpacingValue));
                        else
                            css << QStringLiteral("line-height:%1pt").arg(shortNumber(f.lineSpacingValue));
                    }
                }
            } else {
                // A place without a cell still gets an empty element, so that the cells after it
                // keep their columns.
                css << QStringLiteral("border:none") << QStringLiteral("padding:2pt");
            }
            out += QStringLiteral("    <%1 style=\"%2\"").arg(tag, css.join(QLatin1Char(';')));
            if (x && x->colSpan > 1)
                out += attr("colspan", QString::number(x->colSpan));
            if (x && x->rowSpan > 1)
                out += attr("rowspan", QString::number(x->rowSpan));
            out += QLatin1Char('>');
            if (x) {
                for (const auto &block : x->blocks) {
                    if (!block)
                        continue;
                    // Cells hold paragraphs, pictures and further tables in the output; blocks of
                    // other types are left out.
                    switch (block->type()) {
                    case BxBlockType::Paragraph: {
                        const auto &para = *static_cast<const BxParagraph *>(block.get());
                        out += needsPreWrap(para) ? QStringLiteral("<p style=\"white-space:pre-wrap\">")
                                                  : QStringLiteral("<p>");
                        for (const BxRun &run : para.runs)
                            out += runToHtml(run);
                        out += QLatin1String("</p>");
                        break;
                    }
                    case BxBlockType::Image:
                        out += imageToHtml(*static_cast<const BxImage *>(block.get()));
                        break;
                    case BxBlockType::Table:
                        // The raised depth is what makes the limit at the top of this function end
                        // the recursion.
                        out += tableToHtml(*static_cast<const BxTable *>(block.get()), depth + 1);
                        break;
                    default:
                        break;
                    }
                }
            }
            out += QStringLiteral("</%1>\n").arg(tag);
        }
        out += QLatin1String("  </tr>\n");
    }
    // With two or more rows the tbody opened before row 1 is the one to close; with one row the
    // thead is still open.
    if (header)
        out += rows >= 2 ? QStringLiteral("  </tbody>\n") : QStringLiteral("  </thead>\n");
    out += QLatin1String("</table>");
    return out;
}

// Embedded bytes go before the path. The path is written when there are no bytes and
// isUnsafeLinkTarget does not object to it; otherwise the img has no src but keeps its other
// attributes.
QString BxHtmlWriter::Impl::imageToHtml(const BxImage &image)
{
    QString out = QStringLiteral("<img");
    if (image.data.isEmpty()) {
        if (!image.sourcePath.isEmpty() && !isUnsafeLinkTarget(image.sourcePath))
            out += attr("src", htmlEscape(image.sourcePath));
    } else {
        // A data URL needs a type, so PNG is assumed when the picture names none. The assumption
        // is not recorded: data-bx-mime-type below is written for a type the picture really has.
        const QString mime = image.mimeType.isEmpty() ? QStringLiteral("image/png") : image.mimeType;
        out += QStringLiteral(" src=\"data:%1;base64,%2\"")
                   .arg(htmlEscape(mime), QString::fromLatin1(image.data.toBase64()));
    }
    if (!image.altText.isEmpty())
        out += attr("alt", htmlEscape(image.altText));
    // The integer size is for other readers; the exact points travel beside it.
    if (image.width > 0)
        out += attr("width", QString::number(qint64(image.width)));
    if (image.height > 0)
        out += attr("height", QString::number(qint64(image.height)));
    // A width of 120.75 points gives width 120 above, cut and not rounded, and data-bx-width
    // 120.75 here.
    if (image.width > 0)
        out += attr("data-bx-width", shortNumber(image.width));
    if (image.height > 0)
        out += attr("data-bx-height", shortNumber(image.height));
    if (image.placement != 0)
        out += attr("data-bx-placement", imagePlacementName(image.placement));
    // A flag decides, not the coordinates, since 0, 0 is a position like any other.
    if (image.hasPosition)
        out += QStringLiteral(" data-bx-abs-x=\"%1\" data-bx-abs-y=\"%2\"")
                   .arg(twoDecimals(image.position.x()), twoDecimals(image.position.y()));
    if (!image.mimeType.isEmpty())
        out += attr("data-bx-mime-type", htmlEscape(image.mimeType));
    out += QLatin1String("/>");
    return out;
}

// Each shape is described twice: the child element is what a browser draws, and the data-bx
// attributes on the svg hold the same values in one place for every kind.
QString BxHtmlWriter::Impl::shapeToSvg(const BxShape &shape)
{
    const QString w = shortNumber(shape.width);
    const QString h = shortNumber(shape.height);
    const QString t = shortNumber(shape.strokeWidth);
    const QString fill = shape.fillColor.isValid() ? colorText(shape.fillColor) : QStringLiteral("none");
    const QString stroke =
        shape.strokeColor.isValid() ? colorText(shape.strokeColor) : QStringLiteral("none");
    QString name;
    QString child;
    if (shape.kind == BxShapeKind::Ellipse) {
        name = QStringLiteral("ellipse");
        const QString cx = shortNumber(shape.width / 2);
        const QString cy = shortNumber(shape.height / 2);
        // The centre of the box and the radii are the same two numbers, so each is used twice: a
        // shape of 100 by 40 has cx and rx 50, cy and ry 20.
        child = QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%1\" ry=\"%2\" fill=\"%3\" stroke=\"%4\" "
                               "stroke-width=\"%5\"/>")
                    .arg(cx, cy, fill, stroke, t);
    } else if (shape.kind == BxShapeKind::Line) {
        // A line runs from the top left corner of the box to the bottom right one and has no fill
        // of its own.
        name = QStringLiteral("line");
        child = QStringLiteral("<line x1=\"0\" y1=\"0\" x2=\"%1\" y2=\"%2\" stroke=\"%3\" stroke-width=\"%4\"/>")
                    .arg(w, h, stroke, t);
    } else {
        // Any kind other than ellipse and line is drawn as a rectangle.
        name = QStringLiteral("rect");
        child = QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"%3\" stroke=\"%4\" "
                               "stroke-width=\"%5\"/>")
                    .arg(w, h, fill, stroke, t);
    }
    // A stroke lies half outside its outline, and a box of exactly the shape's size would cut that
    // half off; hence the visible overflow.
    return QStringLiteral("<svg data-bx-shape=\"%1\" width=\"%2\" height=\"%3\" data-bx-fill=\"%4\" "
                          "data-bx-stroke=\"%5\" data-bx-stroke-width=\"%6\" style=\"overflow:visible\">%7</svg>\n")
        .arg(name, w, h, fill, stroke, t, child);
}

// Every kind is drawn as a straight line from start to end; the kind itself is kept in
// data-bx-connector.
QString BxHtmlWriter::Impl::connectorToSvg(const BxConnector &c)
{
    const QString x1 = shortNumber(c.startX);
    const QString y1 = shortNumber(c.startY);
    const QString x2 = shortNumber(c.endX);
    const QString y2 = shortNumber(c.endY);
    // Unlike a shape, a connector without a colour is drawn in black, since it would otherwise be
    // invisible.
    const QString stroke = c.strokeColor.isValid() ? colorText(c.strokeColor) : QStringLiteral("black");
    const QString t = shortNumber(c.strokeWidth);
    // The end may lie left of or above the start, hence the absolute value. At least 1 is used
    // because an svg of width or height 0 is not drawn, which would lose a level or upright line.
    // The line keeps its own coordinates, so from x 200 to 300 it lies outside a box 100 wide and
    // relies on the visible overflow.
    const QString w = shortNumber(std::max(1.0, std::abs(c.endX - c.startX)));
    const QString h = shortNumber(std::max(1.0, std::abs(c.endY - c.startY)));
    QString out = QStringLiteral("<svg data-bx-connector=\"%1\"").arg(connectorKindName(c.kind));
    out += QStringLiteral(" data-bx-x1=\"%1\" data-bx-y1=\"%2\" data-bx-x2=\"%3\" data-bx-y2=\"%4\"")
               .arg(x1, y1, x2, y2);
    out += QStringLiteral(" data-bx-stroke=\"%1\" data-bx-stroke-width=\"%2\" width=\"%3\" height=\"%4\" "
                          "style=\"overflow:visible\">")
               .arg(stroke, t, w, h);
    out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
               .arg(x1, y1, x2, y2, stroke, t);
    out += QLatin1String("</svg>\n");
    return out;
}

QString BxHtmlWriter::Impl::codeBlockToHtml(const BxCodeBlock &code)
{
    QString out = QStringLiteral("<pre");
    if (code.showLineNumbers)
        out += QLatin1String(" data-bx-show-line-numbers=\"true\"");
    out += QLatin1String("><code");
    if (!code.language.isEmpty())
        out += QStringLiteral(" class=\"language-%1\"").arg(htmlEscape(code.language));
    // pre keeps spaces and line ends, so no br is needed. An HTML parser drops a line feed
    // directly after the pre tag; with the code tag between them, a first empty line of the code
    // survives.
    out += QLatin1Char('>') + htmlEscape(xmlSafeText(code.code)) + QLatin1String("</code></pre>");
    return out;
}

// One dollar sign on each side marks an inline formula, two a displayed one. LaTeX is escaped like
// other text, since it often contains ampersands and less-than signs.
QString BxHtmlWriter::Impl::mathToHtml(const BxMathBlock &math)
{
    if (math.isInline)
        return QStringLiteral("<div class=\"math\" data-bx-inline=\"true\">$%1$</div>\n").arg(htmlEscape(math.latex));
    return QStringLiteral("<div class=\"math\">$$%1$$</div>\n").arg(htmlEscape(math.latex));
}

QString BxHtmlWriter::Impl::ruleToHtml(const BxHorizontalRule &rule)
{
    // A thickness of 0.5 points without a colour is the default and gives a bare hr. Other values
    // are written both as CSS for the browser and as data-bx attributes.
    QStringList css;
    if (rule.thickness != 0.5)
        css << QStringLiteral("border-width:%1pt").arg(shortNumber(rule.thickness));
    if (rule.color.isValid())
        css << QStringLiteral("border-color:%1").arg(colorText(rule.color));
    QString out = QStringLiteral("<hr");
    if (!css.isEmpty())
        out += attr("style", css.join(QLatin1Char(';')));
    if (rule.thickness != 0.5)
        out += attr("data-bx-thickness", shortNumber(rule.thickness));
    if (rule.color.isValid())
        out += attr("data-bx-color", colorText(rule.color));
    out += QLatin1String("/>\n");
    return out;
}

// Both breaks are empty div elements whose style makes the break; a column break carries an extra
// attribute that names it, a page break its style alone.
QString BxHtmlWriter::Impl::breakToHtml(const BxPageBreak &pageBreak)
{
    if (pageBreak.columnBreak)
        return QStringLiteral("<div style=\"break-after:column\" data-bx-column-break=\"true\"></div>\n");
    return QStringLiteral("<div style=\"page-break-after:always\"></div>\n");
}

} // namespace brixo::Html
