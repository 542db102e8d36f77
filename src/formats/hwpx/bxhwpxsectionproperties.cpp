// The section properties (secPr): page size, margins, columns, notes, page
// border, page numbers and the first-page and even-page header and footer
// lists, with the rest kept as text for writing back.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxhwpxlisthelpers.h"
#include "doc/bxpagesetup.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxjsontext.h"
#include "package/bxxmlcapture.h"
#include "package/bxxmlwalk.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

using namespace brixo::Doc;

namespace brixo::Hwpx {

// The picture a page's border fill paints the paper with: the fill brush's
// image brush names a binary item of the package.
void BxHwpxParserPrivate::readPageImage(brixo::Doc::BxPageSetup &setup, const QByteArray &fillXml) const
{
    // The shortest match is wanted, up to the first closing tag, and it may run over line breaks.
    // The patterns are static so that they are built once and not for every section.
    static const QRegularExpression brushPattern(
        QStringLiteral("<hc:fillBrush\\b.*?</hc:fillBrush>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression imgBrushPattern(QStringLiteral("<hc:imgBrush\\b([^>]*)>"));
    static const QRegularExpression itemPattern(
        QStringLiteral("<hc:img\\b[^>]*\\bbinaryItemIDRef=\"([^\"]*)\""));
    static const QRegularExpression modePattern(QStringLiteral("\\bmode=\"([^\"]*)\""));
    // A plain byte search first: fills without an image brush are left before any decoding or
    // matching.
    if (!fillXml.contains("<hc:imgBrush"))
        return;
    const QString fill = QString::fromUtf8(fillXml);
    const QRegularExpressionMatch brush = brushPattern.match(fill);
    if (!brush.hasMatch())
        return;
    const QString brushXml = brush.captured(0);
    // Both searches run on the brush alone, so an image named elsewhere in the fill is not
    // mistaken for the page's picture.
    const QRegularExpressionMatch imgBrush = imgBrushPattern.match(brushXml);
    const QRegularExpressionMatch item = itemPattern.match(brushXml);
    if (!imgBrush.hasMatch() || !item.hasMatch())
        return;
    const QByteArray bytes = loadBinData(item.captured(1));
    // Nothing in `setup` has been touched up to here: the image, its mode and the raw brush are
    // set together or not at all.
    if (bytes.isEmpty())
        return;
    setup.pageImage = brixo::Doc::watermarkDataUrl(bytes, mimeTypeFromImageBytes(bytes));
    // A brush that states no mode is taken as tiled.
    const QRegularExpressionMatch mode = modePattern.match(imgBrush.captured(1));
    setup.pageImageMode = mode.hasMatch() ? mode.captured(1) : QStringLiteral("TILE");
    setup.pageFillRaw = brushXml;
}

namespace {

// A note line of negative length means the default: 50 mm.
constexpr double DefaultNoteLineLength = 141.73228346456693;

double number(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return hwpxDouble(attributes.value(name));
}

double clampedNumber(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return clampHwpUnit(number(attributes, name));
}

// Sets each margin whose attribute holds a number of 0 or more (values in
// HWPUNIT). A stated 0 is a margin of 0: a page whose header starts at the
// paper's edge.
void applyMargins(BxPageMargins &margins, const QXmlStreamAttributes &attributes, bool clamp)
{
    // `clamp` chooses whether clampHwpUnit limits the value: parseSectionProperties asks for it
    // for `pageMar` but not for the `margin` inside `pagePr`.
    const auto read = [&](QLatin1String name) {
        return clamp ? clampedNumber(attributes, name) : number(attributes, name);
    };
    // Pairs each attribute name with the field it fills, so all six sides follow one rule. The
    // pointers lead into the caller's margins.
    const struct
    {
        const char *name;
        double *field;
    } sides[] = { { "top", &margins.top }, { "bottom", &margins.bottom }, { "left", &margins.left },
        { "right", &margins.right }, { "header", &margins.header }, { "footer", &margins.footer } };
    for (const auto &side : sides) {
        const QLatin1String name(side.name);
        bool stated = false;
        // Parsed once more only to learn whether a number is there, which tells a stated 0 from a
        // missing attribute. "0" sets the margin to 0, "5668" sets it to 56.68 points, and an
        // absent, non-numeric or negative value leaves the field alone.
        attributes.value(name).trimmed().toDouble(&stated);
        const double value = read(name);
        if (stated && value >= 0)
            *side.field = value * 0.01;
    }
}

bool isAsciiWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The start tags of `markup` named `name`, bare or with the "hp" prefix, in
// order, until `visit` takes one: each as what stands between its name and
// the first '>' after it, and whether a '>' follows at all.
template <typename Visit>
void forEachStartTag(QByteArrayView markup, QByteArrayView name, Visit visit)
{
    for (qsizetype at = markup.indexOf(name); at >= 0; at = markup.indexOf(name, at + 1)) {
        // A hit counts only directly after "<" or "<hp:". That rules out closing tags, where
        // "/hp:" stands before the name, and longer names that merely end in this one.
        const bool bare = at >= 1 && markup[at - 1] == '<';
        const bool prefixed = at >= 4 && markup.sliced(at - 4, 4) == "<hp:";
        const qsizetype end = at + name.size();
        // A word character after the name means a longer name: "noteLineExtra" is not "noteLine".
        if ((!bare && !prefixed) || (end < markup.size() && isAsciiWordCharacter(markup[end])))
            continue;
        const qsizetype close = markup.indexOf('>', end);
        // Without a closing '>' the rest of the markup is passed on, and the second argument tells
        // the visitor so.
        const QByteArrayView attributes = markup.sliced(end, (close < 0 ? markup.size() : close) - end);
        if (visit(attributes, close >= 0))
            return;
    }
}

// The value of the attribute `name` among a tag's `attributes` where that
// name starts a word and the value is one or more characters `accepted`
// takes: of the last such attribute. Empty where there is none.
template <typename Accepted>
QByteArrayView attributeValue(QByteArrayView attributes, QByteArrayView name, Accepted accepted)
{
    QByteArrayView found;
    for (qsizetype at = attributes.indexOf(name); at >= 0; at = attributes.indexOf(name, at + 1)) {
        // The tag's name stands before its attributes.
        if (at == 0 || isAsciiWordCharacter(attributes[at - 1]))
            continue;
        qsizetype from = at + name.size();
        // Only the form name="value" is recognised; blanks around the equals sign or single quotes
        // make the attribute count as absent.
        if (attributes.sliced(from).startsWith("=\"")) {
            from += 2;
            qsizetype to = from;
            while (to < attributes.size() && accepted(attributes[to]))
                ++to;
            // The closing quote must stand right where the accepted characters end, so a partly
            // fitting value is refused whole: with digits accepted, "12a" gives nothing rather
            // than 12. A later match replaces an earlier one.
            if (to > from && to < attributes.size() && attributes[to] == '"')
                found = attributes.sliced(from, to - from);
        }
    }
    return found;
}

// The value of `attribute` in the first tag named `element` of `markup` that
// gives it as `accepted` takes.
template <typename Accepted>
QString firstTagValue(QByteArrayView markup, QByteArrayView element, QByteArrayView attribute, Accepted accepted)
{
    QString value;
    forEachStartTag(markup, element, [&](QByteArrayView attributes, bool) {
        // A tag without a fitting value sets `value` back to empty and lets the search go on, so
        // the result is empty when no tag fits.
        const QByteArrayView found = attributeValue(attributes, attribute, accepted);
        value = QString::fromLatin1(found);
        return !found.isEmpty();
    });
    return value;
}

// The attributes of the first complete tag named `element` of `markup`;
// none when there is no such tag.
std::optional<QString> firstTagAttributes(QByteArrayView markup, QByteArrayView element)
{
    std::optional<QString> found;
    // An empty text and no value differ here: a complete tag without attributes gives an empty
    // string, a missing tag gives nothing. For a self-closing tag the text ends with its slash.
    forEachStartTag(markup, element, [&](QByteArrayView attributes, bool closed) {
        if (closed)
            found = QString::fromUtf8(attributes);
        return closed;
    });
    return found;
}

} // namespace

// Expects the reader on the `secPr` start tag and walks to its end, filling `setup` and gathering
// the raw parts in `kept`. The numberings and border fills it looks up by id must have been read
// before. `section` may be null, in which case no first-page or even-page lists are read. On a
// read error it returns false, with what was read so far already in `setup`.
bool BxHwpxParserPrivate::parseSectionProperties(
    QXmlStreamReader &reader, BxPageSetup &setup, BxSection *section)
{
    // What the model does not hold of the section is kept as read, by
    // element, as one JSON text.
    BxJsonTextObject kept;
    // Taken before the walk below moves the reader on.
    const QXmlStreamAttributes secAttributes = reader.attributes();
    kept.insert(QStringLiteral("secPr"), attributesToText(secAttributes));

    // Only a positive gap replaces the one in `setup`. A `colDef` met later in the section can
    // replace it again.
    const double spaceColumns = number(secAttributes, QLatin1String("spaceColumns"));
    if (spaceColumns > 0)
        setup.columnSpacing = spaceColumns * 0.01;

    // Two attributes can give the tab stop. tabStopVal wins when it is positive and its unit is
    // HWPUNIT or unstated: 4000 gives 40 points. Otherwise tabStop is used at half its value, so
    // 8000 also gives 40.
    bool tabOk = false;
    const double tabStopVal = secAttributes.value(QLatin1String("tabStopVal")).toDouble(&tabOk);
    const QStringView tabStopUnit = secAttributes.value(QLatin1String("tabStopUnit"));
    const double tabStop = number(secAttributes, QLatin1String("tabStop"));
    if (tabOk && tabStopVal > 0 && (tabStopUnit.isEmpty() || tabStopUnit == u"HWPUNIT"))
        setup.defaultTabStop = tabStopVal * 0.01;
    else if (tabStop > 0)
        setup.defaultTabStop = tabStop * 0.5 * 0.01;

    const QStringView outlineRef = secAttributes.value(QLatin1String("outlineShapeIDRef"));
    if (!outlineRef.isEmpty()) {
        // The numbering's own XML is stored with the setup, while its id is remembered in the
        // parser.
        setup.outlineShapeRaw = QString::fromUtf8(numberingXmlById.value(hwpxInt(outlineRef)));
        outlineNumberingId = hwpxInt(outlineRef);
    }
    const QStringView mirror = secAttributes.value(QLatin1String("mirrorMargins"));
    if (mirror == u"true" || mirror == u"1")
        setup.mirroredMargins = true;

    // The handler runs for the elements inside `secPr`. Branches that capture, skip or walk an
    // element use it up, so its children do not come round as elements of their own.
    readXmlUntilEndTag(reader, u"secPr", [&] {
        const QString name = reader.name().toString();
        const QXmlStreamAttributes attributes = reader.attributes();

        if (name == u"grid" || name == u"startNum" || name == u"visibility"
            || name == u"lineNumberShape") {
            kept.insert(name, captureXmlSubtree(reader));
        } else if (name == u"pagePr") {
            kept.insert(name, attributesToText(attributes));
            const double width = number(attributes, QLatin1String("width"));
            const double height = number(attributes, QLatin1String("height"));
            // Both sides must be positive, or the paper size already in `setup` stays.
            if (width > 0 && height > 0) {
                setup.paperSize = PaperCustom;
                setup.customSize = QSizeF(width * 0.01, height * 0.01);
            }
            const QStringView landscape = attributes.value(QLatin1String("landscape"));
            if (landscape == u"NARROWLY" || landscape == u"WIDE" || landscape == u"1") {
                setup.orientation = 1;
                // The model keeps the upright size and a separate orientation. A landscape page
                // stated as 84188 by 59528 is stored as 595.28 by 841.88 with orientation 1; one
                // already stated with the shorter side first is not swapped.
                if (width > height && height > 0)
                    setup.customSize = QSizeF(height * 0.01, width * 0.01);
            }
            // The margins are a child of `pagePr`, so the element is walked here; other children
            // are passed over.
            readXmlUntilEndTag(reader, u"pagePr", [&] {
                if (reader.name() == u"margin") {
                    // The model holds six margins; the rest (the gutter) and
                    // the order Hancom wrote them in are kept with the section.
                    kept.insert(QStringLiteral("margin"), attributesToText(reader.attributes()));
                    applyMargins(setup.margins, reader.attributes(), false);
                }
            });
        } else if (name == u"pageSz") {
            const double w = number(attributes, QLatin1String("w"));
            const double h = number(attributes, QLatin1String("h"));
            if (w > 0 && h > 0) {
                setup.paperSize = PaperCustom;
                setup.customSize = QSizeF(w * 0.01, h * 0.01);
            }
            if (attributes.value(QLatin1String("orient")) == u"landscape")
                setup.orientation = 1;
        } else if (name == u"pageMar") {
            applyMargins(setup.margins, attributes, true);
        } else if (name == u"colDef") {
            const int count = hwpxInt(attributes.value(QLatin1String("count")));
            // A count or spacing of 0, or one that is missing, leaves what `setup` holds,
            // including a spacing taken from the attributes of `secPr`.
            if (count > 0)
                setup.columns = count;
            const double spacing = number(attributes, QLatin1String("spacing"));
            if (spacing > 0)
                setup.columnSpacing = spacing * 0.01;
        } else if (name == u"pageNum") {
            const QString format = attributes.value(QLatin1String("formatType")).toString();
            // The prefix decides, so capital and small forms fall together: ROMAN_CAPITAL and
            // ROMAN_SMALL both become "roman". Another stated format, such as DIGIT, becomes
            // "arabic", and an empty one changes nothing.
            if (format.startsWith(QLatin1String("ROMAN")))
                setup.pageNumberFormat = QStringLiteral("roman");
            else if (format.startsWith(QLatin1String("LATIN"))
                || format.startsWith(QLatin1String("ALPHA")))
                setup.pageNumberFormat = QStringLiteral("alpha");
            else if (format == QLatin1String("NONE"))
                setup.pageNumberFormat = QStringLiteral("none");
            else if (!format.isEmpty())
                setup.pageNumberFormat = QStringLiteral("arabic");
        } else if (name == u"bxPageColor") {
            const QString color = attributes.value(QLatin1String("color")).toString();
            // The same field is set by a `pageBorderFill` with a valid fill colour; whichever
            // element comes later in the section wins.
            if (!color.isEmpty())
                setup.pageColor = QColor::fromString(color);
        } else if (name == u"bxWatermark") {
            const QString text = attributes.value(QLatin1String("text")).toString();
            const QString image = attributes.value(QLatin1String("image")).toString();
            if (!text.isEmpty())
                setup.watermarkText = text;
            if (!image.isEmpty())
                setup.watermarkImagePath = image;
        } else if (name == u"masterPage") {
            const QString idRef = attributes.value(QLatin1String("idRef")).toString();
            if (!idRef.isEmpty())
                setup.masterPageIdRef = idRef;
        } else if (name == u"footNotePr" || name == u"endNotePr") {
            // The note settings are kept whole and then searched as text, because the capture has
            // moved the reader past them.
            const QByteArray markup = captureXmlSubtree(reader);
            kept.insert(name, markup);
            // Only capitals and underscores are accepted as a type, so a tag with another spelling
            // is passed over in favour of a later one that fits.
            const QString formatName = numberingNameFromHwpx(firstTagValue(
                markup, "autoNumFormat", "type", [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }));
            int start = 1;
            // Digits only, so a signed or broken number is treated as missing and numbering starts
            // at 1. A stated 0 is raised to 1.
            const QString newNum = firstTagValue(markup, "numbering", "newNum", [](char c) { return c >= '0' && c <= '9'; });
            if (!newNum.isEmpty())
                start = std::max(1, hwpxInt(newNum));
            if (name == u"footNotePr") {
                // The format and start number go to the parser and to the setup alike, so the two
                // hold the same values.
                footnoteNumberFormat = formatName;
                setup.footnoteNumberFormat = formatName;
                footnoteStartNumber = start;
                setup.footnoteNumberStart = start;
                const std::optional<QString> line = firstTagAttributes(markup, "noteLine");
                const std::optional<QString> spacing = firstTagAttributes(markup, "noteSpacing");
                // A separator of the section's own is set only when both tags are there and
                // complete. Otherwise the separator fields of `setup` keep their values, although
                // the raw markup has been kept.
                if (line && spacing) {
                    const QString &lineAttributes = *line;
                    const QString &spacingAttributes = *spacing;
                    setup.footnoteSeparatorCustom = true;
                    // A length of 0 or more is in hundredths of a point: 5000 gives 50.
                    const int length
                        = hwpxInt(rawAttributeValue(lineAttributes, QByteArrayLiteral("length")));
                    if (length < 0)
                        setup.footnoteSeparatorLength = DefaultNoteLineLength;
                    else if (rawAttributeValue(lineAttributes, QByteArrayLiteral("type"))
                        == QLatin1String("NONE"))
                        setup.footnoteSeparatorLength = 0.0;
                    else
                        setup.footnoteSeparatorLength = length / 100.0;
                    const QString width
                        = rawAttributeValue(lineAttributes, QByteArrayLiteral("width"));
                    // The width is text in millimetres: "0.12 mm" loses its last three characters
                    // and becomes 0.12 * 72 / 25.4, about 0.34 points. Text that does not end in "
                    // mm" gives 0.
                    if (width.endsWith(QLatin1String(" mm")))
                        setup.footnoteSeparatorWidth
                            = hwpxDouble(QStringView(width).chopped(3)) * 72.0 / 25.4;
                    else
                        setup.footnoteSeparatorWidth = 0.0;
                    setup.footnoteSeparatorColor = QColor::fromString(
                        rawAttributeValue(lineAttributes, QByteArrayLiteral("color")));
                    // The gap under the line and the space between notes are hundredths of a point
                    // too: 850 gives 8.5.
                    setup.footnoteSeparatorGap = hwpxInt(rawAttributeValue(spacingAttributes,
                                                     QByteArrayLiteral("belowLine")))
                        / 100.0;
                    setup.footnoteSpacing = hwpxInt(rawAttributeValue(spacingAttributes,
                                                QByteArrayLiteral("betweenNotes")))
                        / 100.0;
                }
            } else {
                // For endnotes only the format and start number reach the model; their line and
                // spacing stay in the kept markup.
                endnoteNumberFormat = formatName;
                setup.endnoteNumberFormat = formatName;
                endnoteStartNumber = start;
                setup.endnoteNumberStart = start;
            }
        } else if (name == u"footNote" || name == u"endNote" || name == u"autoNumFormat") {
            // Skipped whole, so that nothing nested in it is taken for a setting of the section.
            reader.skipCurrentElement();
        } else if (name == u"pageBorderFill") {
            const int id = hwpxInt(attributes.value(QLatin1String("borderFillIDRef")));
            const auto fill = borderFillsById.constFind(id);
            // The model has one border for all pages, so only the entry for BOTH is used. An id
            // that is not positive, or that names no fill read before, leaves the page border as
            // it was.
            if (attributes.value(QLatin1String("type")) != u"BOTH" || id <= 0
                || fill == borderFillsById.constEnd()) {
                reader.skipCurrentElement();
                // Leaves the handler for this element only; the walk through the section goes on.
                return;
            }
            setup.pageBorderTop = fill->top;
            setup.pageBorderBottom = fill->bottom;
            setup.pageBorderLeft = fill->left;
            setup.pageBorderRight = fill->right;
            // A fill without a colour must not wipe out a page colour set before.
            if (fill->fillColor.isValid())
                setup.pageColor = fill->fillColor;
            // The image brush is read from the fill's XML, found under the same id as its parsed
            // form.
            readPageImage(setup, borderFillXmlById.value(id));
            setup.pageBorderFromPaper = attributes.value(QLatin1String("textBorder")) == u"CONTENT";
            setup.pageBorderAroundHeader = attributes.value(QLatin1String("headerInside")) == u"1";
            setup.pageBorderAroundFooter = attributes.value(QLatin1String("footerInside")) == u"1";
            // The gaps are in a child element and in hundredths of a point: an offset of 1417
            // gives 14.17. Without an `offset` the gaps in `setup` stay as they are.
            readXmlUntilEndTag(reader, u"pageBorderFill", [&] {
                if (reader.name() == u"offset") {
                    const QXmlStreamAttributes offset = reader.attributes();
                    setup.pageBorderGapLeft = number(offset, QLatin1String("left")) * 0.01;
                    setup.pageBorderGapRight = number(offset, QLatin1String("right")) * 0.01;
                    setup.pageBorderGapTop = number(offset, QLatin1String("top")) * 0.01;
                    setup.pageBorderGapBottom = number(offset, QLatin1String("bottom")) * 0.01;
                }
            });
        } else if (auto *list = section ? differentPageList(name, *section) : nullptr) {
            // The same reader as every other header or footer list: the
            // dialect's paragraph reader, its objects and its caps.
            readHeaderFooterList(reader, *list, false);
        }
    });

    // Written after the walk, which is what fills `kept`. It happens before the error check, so a
    // broken section still carries the parts that were read.
    setup.sectionRaw = QString::fromUtf8(kept.toCompactJson());
    return !reader.hasError();
}

} // namespace brixo::Hwpx
