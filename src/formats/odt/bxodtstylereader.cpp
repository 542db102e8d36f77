// The ODT style reader: font faces, the default paragraph style, page layouts,
// list-style names and the style families the body refers to, plus the
// reader of one style:text-properties element and the unit parsers.

#include "doc/bxcharfaces.h"
#include "formats/odt/bxodtkeptmarkup.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"

#include <QXmlStreamWriter>

#include "doc/bxtabstop.h"

#include <algorithm>
#include <cmath>

namespace brixo::Odt {

using brixo::Doc::BxBorderLine;
using brixo::Doc::BxCharFormat;
using brixo::Doc::BxParaFormat;
using brixo::Doc::BxTabStop;

namespace {

QString foAttribute(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributeValue(attributes, kNsFo, QString::fromLatin1(name));
}

QString styleAttribute(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributeValue(attributes, kNsStyle, QString::fromLatin1(name));
}

// One family of a font-family value from `at` on, without the quotes a
// name with spaces may stand in; `at` is left past the comma after it.
QString nextFontFamily(QStringView value, qsizetype &at)
{
    // The scan takes `at` as its cursor: blanks before the family are skipped, the family is cut
    // out as a view, and `at` ends just past the next comma or at the end of the value, so a
    // caller can go on from there and test for more.
    while (at < value.size() && value.at(at).isSpace())
        ++at;
    if (at >= value.size())
        return {};
    QString family;
    const QChar quote = value.at(at);
    if (quote == u'\'' || quote == u'"') {
        // A comma inside the quotes belongs to the name, so the search is for the same quote
        // character. Without a closing quote the rest of the value is the family and `at` goes to
        // the end. The opening quote stands at 0 or later, so a closing one found is at 1 or later
        // and `end > 0` means found.
        const qsizetype end = value.indexOf(quote, at + 1);
        family = (end > 0 ? value.sliced(at + 1, end - at - 1) : value.sliced(at + 1)).trimmed().toString();
        at = end > 0 ? end + 1 : value.size();
        // Whatever stands between the closing quote and the comma is dropped.
        const qsizetype comma = value.indexOf(u',', at);
        at = comma >= 0 ? comma + 1 : value.size();
        return family;
    }
    const qsizetype comma = value.indexOf(u',', at);
    family = (comma >= 0 ? value.sliced(at, comma - at) : value.sliced(at)).trimmed().toString();
    at = comma >= 0 ? comma + 1 : value.size();
    return family;
}

// The face a font-family value names: its first family ("'DejaVu Serif',
// serif" names DejaVu Serif), or the face of ours that a file of ours names
// by its installed name with our own name after it, or the face a new
// document's words are in that a file of ours names after the installed
// face the page draws them in.
QString firstFontFamily(const QString &value)
{
    qsizetype at = 0;
    const QString first = nextFontFamily(value, at);
    // With a single family, or nothing after its comma, there is no second name to compare and the
    // first one stands.
    if (first.isEmpty() || at >= value.size())
        return first;
    const QString second = nextFontFamily(value, at);
    const QString carried = brixo::Doc::carriedFaceNamedBy(first, second);
    if (!carried.isEmpty())
        return carried;
    const QString unnamed = brixo::Doc::unnamedWordsFaceNamedBy(first, second);
    // The pair counts only where the value ends after the second family. With "A, B, C" the cursor
    // is still inside the value after B, so A is returned whatever the pair would have named.
    return unnamed.isEmpty() || at < value.size() ? first : unnamed;
}

bool isElement(const QXmlStreamReader &reader, const QString &ns, QStringView name)
{
    return reader.name() == name && reader.namespaceUri() == ns;
}

// Reads the content of the current element and shows each start element to
// `visit`, which may read further into it.
template <typename Visit>
void forEachDescendant(QXmlStreamReader &reader, Visit &&visit)
{
    // The start tag of the current element is already read, hence the depth of 1. Depth reaches 0
    // on that element's own end tag, and the reader is left standing there, which is where the
    // style loop expects it.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // The depth counts only the tokens this loop reads itself. A visitor that consumed the
            // end tag of its element would leave the depth one too high and the loop would run on
            // past the element; the visitors here only look at the attributes. A return in a
            // visitor skips one element, not the walk.
            visit();
        }
    }
}

} // namespace

double parseOdfLength(QStringView text)
{
    // A unit takes two characters, so anything shorter has none.
    if (text.size() < 2)
        return 0.0;
    const QStringView unit = text.right(2);
    // The factors turn each unit into points: "2.54cm" gives 2.54 * 28.3465, about 72, and "1in"
    // gives 72. A bare number, a percentage or a keyword such as "normal" ends in no known unit
    // and gives 0, which callers read as nothing stated or as a stated zero, depending on whether
    // the attribute was there.
    double factor = 0.0;
    if (unit == u"pt")
        factor = 1.0;
    else if (unit == u"cm")
        factor = 28.3465;
    else if (unit == u"mm")
        factor = 2.83465;
    else if (unit == u"in")
        factor = 72.0;
    else if (unit == u"px")
        factor = 0.75;
    else
        return 0.0;
    // The number parser accepts "inf" and "nan", so a finite check is needed as well to keep them
    // out of the layout sums. Negative lengths pass through; callers that can't use them clamp for
    // themselves.
    bool ok = false;
    const double value = text.chopped(2).toDouble(&ok);
    return ok && std::isfinite(value) ? value * factor : 0.0;
}

double parsePointLength(QStringView text)
{
    if (text.endsWith(u"pt"))
        text.chop(2);
    // A number without a unit is taken as points, while any other unit makes the conversion fail
    // and gives 0: "0.5pt" and "0.5" both give 0.5.
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

BxBorderLine parseBorderString(const QString &text)
{
    // The parts are told apart by their form, not their place, so "0.5pt solid #000000" and "solid
    // #000000 0.5pt" give the same line. Parts of no known form are passed over, and what no part
    // states keeps the value a new line starts with.
    BxBorderLine line;
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == u"none")
            line.style = brixo::Doc::BorderNone;
        else if (part == u"solid")
            line.style = brixo::Doc::BorderSolid;
        else if (part == u"dotted")
            line.style = brixo::Doc::BorderDotted;
        else if (part == u"dashed")
            line.style = brixo::Doc::BorderDashed;
        else if (part == u"double")
            line.style = brixo::Doc::BorderDouble;
        else if (part.endsWith(u"pt"))
            line.width = parsePointLength(part);
        else if (part.startsWith(QLatin1Char('#'))) {
            const QColor color = QColor::fromString(part);
            if (color.isValid())
                line.color = color;
        }
    }
    return line;
}

BxOdtListStyle classifyListStyle(const QString &name)
{
    BxOdtListStyle style;
    // The digit is the seventh character of the name, so "BX_BT_3" gives type 3.
    if (name == u"BX_BT_2" || name == u"BX_BT_3" || name == u"BX_BT_4") {
        style.bulletType = name.at(6).digitValue();
    } else if (name.startsWith(u"BX_BT_5_")) {
        // This test has to come before the plain "BX_BT_" prefix below, which would match these
        // names too and lose the character. The code is decimal and starts at the ninth character:
        // "BX_BT_5_9733" gives U+2605.
        style.bulletType = 5;
        bool ok = false;
        const qlonglong code = name.mid(8).toLongLong(&ok);
        // The code names one whole character, outside the BMP too; a code no
        // character has leaves the bullet without a character of its own.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t character = char32_t(code);
            style.bulletChar = QString::fromUcs4(&character, 1);
        }
    } else if (name.startsWith(u"BX_BT_")) {
        style.bulletType = 1;
    } else if (name.size() == 7 && name.startsWith(u"BX_NT_") && name.at(6) >= u'2'
               && name.at(6) <= u'7') {
        // The length check keeps longer names such as "BX_NT_25" out; they fall to the next branch
        // and become numbered lists that keep the numbering type a new style starts with.
        style.isBullet = false;
        style.numberingType = name.at(6).digitValue();
    } else if (name.startsWith(u"BX_NT_")
               || name.contains(QLatin1String("number"), Qt::CaseInsensitive)) {
        style.isBullet = false;
    }
    // A name that matches nothing above comes back with the starting values of a new list style.
    return style;
}

void BxOdtTextProperties::applyTo(BxCharFormat &format) const
{
    // A record holds only what one style states, so false, zero or empty means unstated and leaves
    // the format as it is. Callers apply the parents first and the style last, which lets the
    // nearer style win.
    if (bold)
        format.bold = true;
    if (italic)
        format.italic = true;
    if (underline != 0)
        format.underline = underline;
    if (strikeOut)
        format.strikethrough = true;
    if (!color.isEmpty()) {
        // A colour text that doesn't parse leaves the colour from beneath in place.
        const QColor value = QColor::fromString(color);
        if (value.isValid())
            format.color = value;
    }
    if (!backgroundColor.isEmpty()) {
        const QColor value = QColor::fromString(backgroundColor);
        if (value.isValid())
            format.bgColor = value;
    }
    if (!fontFamily.isEmpty())
        format.fontFamily = fontFamily;
    // An absolute size goes before a percentage. The percentage is taken of the size already in
    // the format, so the styles beneath must have been applied by now: 150 over a size of 12 gives
    // 18. Over a size of 0 it does nothing.
    if (fontSize > 0)
        format.fontSize = fontSize;
    else if (fontSizePercent > 0 && format.fontSize > 0)
        format.fontSize = format.fontSize * fontSizePercent / 100.0;
    if (verticalPosition != 0)
        format.verticalAlign = verticalPosition;
    // The record holds points and the format holds a percentage counted against 10 points: 0.5
    // becomes 5, whatever the font size is.
    if (letterSpacing != 0)
        format.letterSpacing = letterSpacing / 10.0 * 100.0;
    if (textScale > 0)
        format.charWidth = textScale;
    if (baselineShift != 0)
        format.baselineOffset = baselineShift;
    if (!latinFontFamily.isEmpty())
        format.latinFontFamily = latinFontFamily;
    if (upperCase)
        format.allCaps = true;
    if (smallCaps)
        format.smallCaps = true;
    if (hidden)
        format.hidden = true;
    if (hasBorder) {
        format.charBorder = true;
        // A border without a usable colour keeps the border colour already in the format.
        const QColor value = QColor::fromString(borderColor);
        if (value.isValid())
            format.charBorderColor = value;
    }
    // The turned-off flags come after everything above so that they have the last word within one
    // style. The background needs this order: "transparent" is itself a colour name Qt knows, so
    // it is first set as a colour above and then cleared below.
    if (turnedOff == 0)
        return;
    if (turnedOff & BoldOff)
        format.bold = false;
    if (turnedOff & ItalicOff)
        format.italic = false;
    if (turnedOff & UnderlineOff)
        format.underline = 0;
    if (turnedOff & StrikeOutOff)
        format.strikethrough = false;
    // An invalid QColor stands for no colour of its own, which is different from black.
    if (turnedOff & ColorOff)
        format.color = QColor();
    if (turnedOff & BackgroundOff)
        format.bgColor = QColor();
    if (turnedOff & PositionOff)
        format.verticalAlign = 0;
    if (turnedOff & LetterSpacingOff)
        format.letterSpacing = 0;
    if (turnedOff & BaselineShiftOff)
        format.baselineOffset = 0;
    if (turnedOff & UpperCaseOff)
        format.allCaps = false;
    if (turnedOff & SmallCapsOff)
        format.smallCaps = false;
    if (turnedOff & HiddenOff)
        format.hidden = false;
    if (turnedOff & BorderOff) {
        format.charBorder = false;
        format.charBorderColor = QColor();
    }
}

namespace {

// A numeric weight of 600 or more is bold, like the keyword.
bool isBoldWeight(QStringView weight)
{
    if (weight == u"bold")
        return true;
    // Words other than "bold" fail the conversion and count as not bold, as do numbers under 600.
    bool ok = false;
    const int value = weight.toInt(&ok);
    return ok && value >= 600;
}

} // namespace

void BxOdtParserPrivate::readTextProperties(const QXmlStreamAttributes &attributes,
                                            BxOdtTextProperties &record)
{
    // The record may already hold values, for a style can carry more than one text-properties
    // element and the default style gathers into one record. Bold, italic, underline, colour and
    // the like are overwritten on each call; letter spacing, text scale, baseline shift and the
    // Latin family change only where the attribute is given.
    const QString weight = attributeValue(attributes, kNsFo, u"font-weight");
    record.bold = isBoldWeight(weight);
    const QString posture = attributeValue(attributes, kNsFo, u"font-style");
    record.italic = posture == u"italic";
    // What is stated as off turns off what a style beneath gives.
    const auto off = [&record](bool stated, int flag) {
        // The flag is cleared as well as set, so that a record read twice carries the state of the
        // later element.
        if (stated)
            record.turnedOff |= flag;
        else
            record.turnedOff &= ~flag;
    };
    // Any weight that is given but isn't bold counts as off: "normal" and "400" both undo a bold
    // parent, while a missing weight leaves the parent's alone.
    off(!weight.isEmpty() && !record.bold, BxOdtTextProperties::BoldOff);
    off(posture == u"normal", BxOdtTextProperties::ItalicOff);

    const QString underlineStyle = attributeValue(attributes, kNsStyle, u"text-underline-style");
    const bool thick = attributeValue(attributes, kNsStyle, u"text-underline-width") == u"thick";
    // The codes are 0 for none, 1 for a plain line, 2 double, 3 dotted, 4 dashed, 5 a wave and 6 a
    // thick line. Thickness matters only for the wave and for the plain line; styles not named
    // here fall to the last branch and become 1 or 6.
    if (underlineStyle.isEmpty() || underlineStyle == u"none")
        record.underline = 0;
    else if (underlineStyle == u"double-line")
        record.underline = 2;
    else if (underlineStyle == u"dotted")
        record.underline = 3;
    else if (underlineStyle == u"dash")
        record.underline = 4;
    else if (underlineStyle == u"wave")
        record.underline = thick ? 6 : 5;
    else
        record.underline = thick ? 6 : 1;
    // Only a stated "none" turns off an underline from beneath. A missing attribute gives the same
    // 0 in the record but sets no flag.
    off(underlineStyle == u"none", BxOdtTextProperties::UnderlineOff);
    // A double line stated through the line type alone.
    if (record.underline == 1
        && attributeValue(attributes, kNsStyle, u"text-underline-type") == u"double")
        record.underline = 2;

    const QString lineThrough = attributeValue(attributes, kNsStyle, u"text-line-through-style");
    record.strikeOut = !lineThrough.isEmpty() && lineThrough != u"none";
    off(lineThrough == u"none", BxOdtTextProperties::StrikeOutOff);
    record.color = foAttribute(attributes, "color");
    // The window font colour means no colour of its own, so it clears an inherited one, but a
    // colour stated beside it takes precedence.
    off(record.color.isEmpty() && styleAttribute(attributes, "use-window-font-color") == u"true",
        BxOdtTextProperties::ColorOff);
    record.backgroundColor = foAttribute(attributes, "background-color");
    off(record.backgroundColor == u"transparent", BxOdtTextProperties::BackgroundOff);
    const QString size = attributeValue(attributes, kNsFo, u"font-size");
    // A percentage can't be resolved here because the size beneath isn't known until the styles
    // are applied, so it is kept apart from the absolute size.
    if (size.endsWith(u'%'))
        record.fontSizePercent = QStringView(size).chopped(1).toDouble();
    else
        record.fontSize = parseOdfLength(size);

    // Only the leading keyword decides: "super 58%" gives 1 and "sub 58%" gives 2, and the size
    // that follows is not used.
    const QString position = styleAttribute(attributes, "text-position");
    if (position.startsWith(QLatin1String("super"), Qt::CaseInsensitive))
        record.verticalPosition = 1;
    else if (position.startsWith(QLatin1String("sub"), Qt::CaseInsensitive))
        record.verticalPosition = 2;
    // "0% 100%": on the baseline.
    const QString raise = position.section(u' ', 0, 0, QString::SectionSkipEmpty);
    // The raise is the first word, so "0% 100%" is tested as "0%". A lone "%" would also convert
    // to 0, since a failed conversion gives 0, and the length check keeps it out. "super" doesn't
    // end in a percent sign and so clears the flag.
    off(raise.endsWith(u'%') && QStringView(raise).chopped(1).toDouble() == 0 && raise.size() > 1,
        BxOdtTextProperties::PositionOff);

    const QString spacing = attributeValue(attributes, kNsFo, u"letter-spacing");
    if (!spacing.isEmpty())
        record.letterSpacing = parseOdfLength(spacing);
    // Both "0pt" and "normal" parse to 0 and thereby undo the spacing of a parent.
    off(!spacing.isEmpty() && record.letterSpacing == 0, BxOdtTextProperties::LetterSpacingOff);
    QString scale = attributeValue(attributes, kNsStyle, u"text-scale");
    if (scale.endsWith(u'%'))
        scale.chop(1);
    // A missing or unreadable scale converts to 0 and is ignored. A stated "100%" is kept as 100,
    // which is how a style sets a parent's narrowed text back to full width.
    const double scaleValue = scale.toDouble();
    if (scaleValue > 0)
        record.textScale = scaleValue;
    const QString shift = attributeValue(attributes, kNsFo, u"baseline-shift");
    if (!shift.isEmpty())
        record.baselineShift = parseOdfLength(shift);
    off(!shift.isEmpty() && record.baselineShift == 0, BxOdtTextProperties::BaselineShiftOff);
    // The Latin family in our own namespace (in the style namespace in the
    // files of earlier versions).
    QString latin = attributeValue(attributes, bxNamespace(), u"font-name-latin");
    if (latin.isEmpty())
        latin = styleAttribute(attributes, "font-name-latin");
    if (!latin.isEmpty())
        record.latinFontFamily = latin;

    // A font name in a style refers to a declared font face. The faces have to be in `fontFaces`
    // before the style is read; a name with no declaration is taken as the family itself.
    auto resolveFace = [this](const QString &name) {
        if (name.isEmpty())
            return name;
        return fontFaces.value(name, name);
    };
    QString asian = resolveFace(styleAttribute(attributes, "font-name-asian"));
    if (asian.isEmpty())
        asian = firstFontFamily(styleAttribute(attributes, "font-family-asian"));
    const QString named = resolveFace(styleAttribute(attributes, "font-name"));
    const QString family = firstFontFamily(foAttribute(attributes, "font-family"));
    // From here on, a Latin family given outright, now or by an earlier element, is not replaced
    // by one derived from the western font name.
    const QString latinNow = record.latinFontFamily;
    // With an Asian face stated, it becomes the main family and the western one moves to the Latin
    // slot, unless both are the same. Asian "Batang" with font name "Arial" gives Batang as the
    // family and Arial for Latin text; "Batang" in both leaves the Latin slot empty.
    if (!asian.isEmpty()) {
        record.fontFamily = asian;
        if (latinNow.isEmpty()) {
            const QString candidate = named.isEmpty() ? family : named;
            if (!candidate.isEmpty() && candidate != asian)
                record.latinFontFamily = candidate;
        }
    } else if (!named.isEmpty()) {
        // A font name on its own speaks for Latin text only, so the main family stays as the
        // styles beneath have it.
        if (latinNow.isEmpty())
            record.latinFontFamily = named;
    } else if (!family.isEmpty() && family != latinNow) {
        // A plain font family with neither of the names sets the main family. Where it only
        // repeats the Latin family it adds nothing and is left out, so the main family from
        // beneath stays.
        record.fontFamily = family;
    }

    const QString transform = attributeValue(attributes, kNsFo, u"text-transform");
    // Other transforms, such as "lowercase", neither set capitals nor turn them off, so an
    // inherited setting stays.
    record.upperCase = transform == u"uppercase";
    off(transform == u"none", BxOdtTextProperties::UpperCaseOff);
    const QString variant = attributeValue(attributes, kNsFo, u"font-variant");
    record.smallCaps = variant == u"small-caps";
    off(variant == u"normal", BxOdtTextProperties::SmallCapsOff);
    const QString display = attributeValue(attributes, kNsText, u"display");
    record.hidden = display == u"none";
    // Only "true" shows text that a parent hides. Any other value but "none" leaves the parent's
    // choice.
    off(display == u"true", BxOdtTextProperties::HiddenOff);

    const QString border = foAttribute(attributes, "border").trimmed();
    off(border == u"none", BxOdtTextProperties::BorderOff);
    // Text has one border with a colour and no kept width or line style, so only the part starting
    // with "#" is used.
    if (!border.isEmpty() && border != u"none") {
        record.hasBorder = true;
        const QStringList parts = border.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            if (part.startsWith(QLatin1Char('#')))
                record.borderColor = part;
        }
    }
}

// The page border of a page layout: fo:border for every side or
// fo:border-top and so on for one, the distance to the text as padding.
static void readPageBorder(const QXmlStreamAttributes &attributes, brixo::Doc::BxPageSetup &setup)
{
    const QString all = foAttribute(attributes, "border");
    const QString allPadding = foAttribute(attributes, "padding");
    // One row for each side pairs its attribute names with references into `setup`, so the loop
    // below writes the page setup directly. The rows being const doesn't stop this, since
    // constness doesn't reach through a reference member.
    const struct
    {
        const char *border;
        const char *padding;
        BxBorderLine &line;
        double &gap;
    } sides[] = {{"border-top", "padding-top", setup.pageBorderTop, setup.pageBorderGapTop},
                 {"border-bottom", "padding-bottom", setup.pageBorderBottom, setup.pageBorderGapBottom},
                 {"border-left", "padding-left", setup.pageBorderLeft, setup.pageBorderGapLeft},
                 {"border-right", "padding-right", setup.pageBorderRight, setup.pageBorderGapRight}};
    bool bordered = false;
    for (const auto &side : sides) {
        // A side's own attribute goes before the common one. With fo:border "0.5pt solid #000000"
        // and fo:border-top "none", the top is skipped and the other three sides are drawn.
        QString text = foAttribute(attributes, side.border);
        if (text.isEmpty())
            text = all;
        if (text.isEmpty() || text.trimmed() == u"none")
            continue;
        side.line = parseBorderString(text);
        // A text other than plain "none" asks for a border, so if no line style comes out of it, a
        // solid one is used rather than losing the border.
        if (side.line.style == brixo::Doc::BorderNone)
            side.line.style = brixo::Doc::BorderSolid;
        QString padding = foAttribute(attributes, side.padding);
        if (padding.isEmpty())
            padding = allPadding;
        // Without any padding the gap already in the setup stays; a negative padding is raised to
        // 0.
        if (!padding.isEmpty())
            side.gap = qMax(0.0, parseOdfLength(padding));
        bordered = true;
    }
    // The three switches below describe a border, so a layout without one leaves them as they
    // were.
    if (!bordered)
        return;
    setup.pageBorderFromPaper = attributeValue(attributes, bxNamespace(), u"page-border-from-paper") == u"true";
    setup.pageBorderAroundHeader = attributeValue(attributes, bxNamespace(), u"page-border-around-header") == u"true";
    setup.pageBorderAroundFooter = attributeValue(attributes, bxNamespace(), u"page-border-around-footer") == u"true";
}

void BxOdtParserPrivate::readPageLayout(QXmlStreamReader &reader, brixo::Doc::BxPageSetup &setup)
{
    // In a header's or footer's style: the page's margin reaches to the
    // header (or footer), and the body stands past its height and spacing;
    // a dynamic spacing gives way to the lines within the height, the body
    // past the height alone.
    enum { Page, HeaderStyle, FooterStyle } area = Page;
    // The walk is flat, so `area` carries the context: the properties element of a header or
    // footer looks the same and only the style element met before it tells which one it is. The
    // page's own properties have to come first, because the header and footer steps start from the
    // margins those set.
    forEachDescendant(reader, [&] {
        const QXmlStreamAttributes attributes = reader.attributes();
        if (isElement(reader, kNsStyle, u"header-style")) {
            area = HeaderStyle;
        } else if (isElement(reader, kNsStyle, u"footer-style")) {
            area = FooterStyle;
        } else if (isElement(reader, kNsStyle, u"header-footer-properties") && area != Page) {
            // A least height goes before a fixed one. If neither gives a value, the header or
            // footer takes no room and the margins stay.
            QString height = attributeValue(attributes, kNsFo, u"min-height");
            if (height.isNull())
                height = attributeValue(attributes, kNsSvg, u"height");
            if (height.isNull())
                return;
            const bool header = area == HeaderStyle;
            const double spacing =
                parseOdfLength(attributeValue(attributes, kNsFo, header ? u"margin-bottom" : u"margin-top"));
            const bool dynamic = attributeValue(attributes, kNsStyle, u"dynamic-spacing") == u"true";
            // Negative heights and spacings count as 0, so the room can only push the body
            // inwards.
            const double room = std::max(0.0, parseOdfLength(height)) + (dynamic ? 0.0 : std::max(0.0, spacing));
            if (header) {
                // The old top margin is saved before it grows. With a top margin of 1cm, a height
                // of 1cm and a spacing of 0.5cm, the header distance becomes 28.35 points and the
                // top margin 28.35 + 42.52, about 70.87; with dynamic spacing the top margin is
                // about 56.69.
                setup.margins.header = setup.margins.top;
                setup.margins.top += room;
            } else {
                setup.margins.footer = setup.margins.bottom;
                setup.margins.bottom += room;
            }
        } else if (isElement(reader, kNsStyle, u"page-layout-properties")) {
            const bool landscape = styleAttribute(attributes, "print-orientation") == u"landscape";
            const QString width = attributeValue(attributes, kNsFo, u"page-width");
            const QString height = attributeValue(attributes, kNsFo, u"page-height");
            // Either dimension makes the size a custom one. A dimension that isn't given keeps the
            // value already in the setup.
            if (!width.isNull() || !height.isNull()) {
                setup.paperSize = brixo::Doc::PaperCustom;
                // The custom size is kept in portrait terms.
                if (!width.isNull()) {
                    // In landscape the width and height change places: 29.7cm by 21cm is stored as
                    // about 595.28 wide and 841.89 high, and the orientation set below turns it
                    // back.
                    const double value = parseOdfLength(width);
                    if (landscape)
                        setup.customSize.setHeight(value);
                    else
                        setup.customSize.setWidth(value);
                }
                if (!height.isNull()) {
                    const double value = parseOdfLength(height);
                    if (landscape)
                        setup.customSize.setWidth(value);
                    else
                        setup.customSize.setHeight(value);
                }
            }
            // The margins are tested for presence and not for a value above 0, so a stated margin
            // of 0 replaces the one in the setup.
            if (hasAttributeNs(attributes, kNsFo, u"margin-top"))
                setup.margins.top = parseOdfLength(attributeValue(attributes, kNsFo, u"margin-top"));
            if (hasAttributeNs(attributes, kNsFo, u"margin-bottom"))
                setup.margins.bottom =
                    parseOdfLength(attributeValue(attributes, kNsFo, u"margin-bottom"));
            if (hasAttributeNs(attributes, kNsFo, u"margin-left"))
                setup.margins.left = parseOdfLength(attributeValue(attributes, kNsFo, u"margin-left"));
            if (hasAttributeNs(attributes, kNsFo, u"margin-right"))
                setup.margins.right =
                    parseOdfLength(attributeValue(attributes, kNsFo, u"margin-right"));
            if (landscape)
                setup.orientation = 1;
            // This distance holds for a layout without a header height. Where a header style with
            // a height follows, its step above replaces the value with the page's top margin.
            if (hasAttributeNs(attributes, bxNamespace(), u"margin-header"))
                setup.margins.header =
                    parseOdfLength(attributeValue(attributes, bxNamespace(), u"margin-header"));
            if (hasAttributeNs(attributes, bxNamespace(), u"margin-footer"))
                setup.margins.footer =
                    parseOdfLength(attributeValue(attributes, bxNamespace(), u"margin-footer"));
            if (hasAttributeNs(attributes, bxNamespace(), u"page-color"))
                setup.pageColor =
                    QColor::fromString(attributeValue(attributes, bxNamespace(), u"page-color"));
            if (attributeValue(attributes, bxNamespace(), u"mirrored-margins") == u"true")
                setup.mirroredMargins = true;
            // A format that is present but empty means no number is shown, which is different from
            // no format at all, where the setup keeps its own. Upper and lower case give the same
            // result, and anything not listed, "1" among them, counts as arabic.
            if (hasAttributeNs(attributes, kNsStyle, u"num-format")) {
                const QString format = attributeValue(attributes, kNsStyle, u"num-format");
                setup.pageNumberFormat = format.isEmpty()                         ? QStringLiteral("none")
                                             : format == u"i" || format == u"I"       ? QStringLiteral("roman")
                                             : format == u"a" || format == u"A"       ? QStringLiteral("alpha")
                                                                                      : QStringLiteral("arabic");
            }
            readPageBorder(attributes, setup);
        } else if (isElement(reader, kNsStyle, u"background-image")) {
            // A picture behind every page: the watermark picture.
            const QString reference = attributeValue(attributes, kNsXlink, u"href");
            // The reference goes to the parser and not to `setup`, so it isn't kept for each
            // layout: the last picture read stands.
            if (!reference.isEmpty())
                watermarkPictureReference = reference;
        } else if (isElement(reader, kNsStyle, u"columns")) {
            // ODF names them in the XSL-FO namespace; files written here
            // before named them in the style namespace.
            for (const QString &ns : {kNsFo, kNsStyle}) {
                // The first namespace that has the count decides, and the gap is read from that
                // same one, so the two forms don't mix.
                if (!hasAttributeNs(attributes, ns, u"column-count"))
                    continue;
                setup.columns = attributeValue(attributes, ns, u"column-count").toInt();
                if (hasAttributeNs(attributes, ns, u"column-gap"))
                    setup.columnSpacing = parseOdfLength(attributeValue(attributes, ns, u"column-gap"));
                break;
            }
        }
    });
}

void BxOdtParserPrivate::keepStylesPartTables()
{
    // These are copies, so styles inserted later into the live tables don't show up in them. They
    // must be taken after the styles part is read and before another part adds its own.
    stylesPartTextStyles = textStyles;
    stylesPartParagraphStyles = paragraphStyles;
    stylesPartParagraphText = paragraphTextProperties;
}

void BxOdtParserPrivate::takeStandardPageLayout()
{
    // This needs the master pages and the layouts to have been read. Without a standard layout, or
    // with a name that no kept layout has, the page stays as all the layouts merged in order left
    // it.
    const auto layout = pageLayouts.constFind(standardPageLayout);
    if (standardPageLayout.isEmpty() || layout == pageLayouts.constEnd())
        return;
    // The default tab stop is the default paragraph style's.
    const double tabStop = pageSetup.defaultTabStop;
    // The whole setup is replaced, and with it everything the other layouts had put over it. The
    // kept layout was built on the setup as it stood at the first page layout, so a tab stop read
    // after that would be lost if it weren't carried over.
    pageSetup = *layout;
    pageSetup.defaultTabStop = tabStop;
}

// The horizontal placement a graphic style's properties give, read through
// the style's end tag.
static void readGraphicPlacement(QXmlStreamReader &reader, BxOdtGraphicStyle &record)
{
    forEachDescendant(reader, [&] {
        if (!isElement(reader, kNsStyle, u"graphic-properties"))
            return;
        // The values are kept as the raw text of the attributes. One that isn't given ends up
        // empty, which is what lets a lookup go on to the parent style and then to the family's
        // default.
        record.horizontalPos = styleAttribute(reader.attributes(), "horizontal-pos");
        record.horizontalRel = styleAttribute(reader.attributes(), "horizontal-rel");
        record.verticalPos = styleAttribute(reader.attributes(), "vertical-pos");
        record.verticalRel = styleAttribute(reader.attributes(), "vertical-rel");
        record.wrap = styleAttribute(reader.attributes(), "wrap");
        record.runThrough = styleAttribute(reader.attributes(), "run-through");
        record.wrapContour = styleAttribute(reader.attributes(), "wrap-contour");
        record.clip = foAttribute(reader.attributes(), "clip");
        record.marginLeft = foAttribute(reader.attributes(), "margin-left");
        record.marginTop = foAttribute(reader.attributes(), "margin-top");
        record.marginRight = foAttribute(reader.attributes(), "margin-right");
        record.marginBottom = foAttribute(reader.attributes(), "margin-bottom");
    });
}

// The reader stands on the start tag, and each branch reads through to the style's end tag. The
// loop in readStyles relies on that to find the next style.
void BxOdtParserPrivate::readStyle(QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString name = styleAttribute(attributes, "name");
    const QString family = styleAttribute(attributes, "family");
    const QString parent = styleAttribute(attributes, "parent-style-name");

    if (family == u"graphic") {
        BxOdtGraphicStyle record;
        record.parentStyleName = parent;
        readGraphicPlacement(reader, record);
        // A style without a name can't be referred to, so it is read past and dropped. A name that
        // comes again replaces the earlier style.
        if (!name.isEmpty())
            graphicStyles.insert(name, record);
    } else if (family == u"text") {
        BxOdtTextProperties record;
        record.parentStyleName = parent;
        forEachDescendant(reader, [&] {
            if (isElement(reader, kNsStyle, u"text-properties"))
                readTextProperties(reader.attributes(), record);
        });
        if (!name.isEmpty()) {
            textStyles.insert(name, record);
            // Spans already read keep their formats; later ones see this style.
            spanFormats.clear();
            // The count stands for the entries in `spanFormats` and must be reset together with
            // it, or the limit in spanFormat would be reached too early.
            spanFormatCount = 0;
        }
    } else if (family == u"table-cell") {
        BxOdtCellStyle record;
        forEachDescendant(reader, [&] {
            if (!isElement(reader, kNsStyle, u"table-cell-properties"))
                return;
            const QXmlStreamAttributes a = reader.attributes();
            record.backgroundColor = foAttribute(a, "background-color");
            record.borderTop = foAttribute(a, "border-top");
            record.borderBottom = foAttribute(a, "border-bottom");
            record.borderLeft = foAttribute(a, "border-left");
            record.borderRight = foAttribute(a, "border-right");
            record.paddingTop = foAttribute(a, "padding-top");
            record.paddingBottom = foAttribute(a, "padding-bottom");
            record.paddingLeft = foAttribute(a, "padding-left");
            record.paddingRight = foAttribute(a, "padding-right");
            const QString border = foAttribute(a, "border");
            if (!border.isEmpty()) {
                // The common border fills only the sides that state nothing, so a side with its
                // own border, "none" included, keeps it.
                for (QString *side : {&record.borderTop, &record.borderBottom, &record.borderLeft,
                                      &record.borderRight}) {
                    if (side->isEmpty())
                        *side = border;
                }
            }
            const QString padding = foAttribute(a, "padding");
            if (!padding.isEmpty()) {
                // The same holds for the padding.
                for (QString *side : {&record.paddingTop, &record.paddingBottom,
                                      &record.paddingLeft, &record.paddingRight}) {
                    if (side->isEmpty())
                        *side = padding;
                }
            }
            record.verticalAlign = styleAttribute(a, "vertical-align");
        });
        if (!name.isEmpty())
            cellStyles.insert(name, record);
    } else if (family == u"table-column") {
        double width = 0.0;
        forEachDescendant(reader, [&] {
            if (isElement(reader, kNsStyle, u"table-column-properties")
                && hasAttributeNs(reader.attributes(), kNsStyle, u"column-width"))
                width = parseOdfLength(attributeValue(reader.attributes(), kNsStyle, u"column-width"));
        });
        // A width of 0 means none was stated or it could not be read, and then the column gets no
        // entry.
        if (!name.isEmpty() && width > 0)
            columnWidths.insert(name, width);
    } else if (family == u"table-row") {
        double height = 0.0;
        bool exact = false;
        forEachDescendant(reader, [&] {
            if (!isElement(reader, kNsStyle, u"table-row-properties"))
                return;
            // A fixed height holds whatever the row's text; a least one, or
            // one the row may grow past to fit, lets it grow.
            const QXmlStreamAttributes a = reader.attributes();
            QString text = attributeValue(a, kNsStyle, u"row-height");
            // Only a stated row height without the optimal-height switch is exact. With that
            // switch the same height becomes a least one, and so does a height that comes from the
            // fallback attribute.
            exact = !text.isEmpty() && attributeValue(a, kNsStyle, u"use-optimal-row-height") != u"true";
            if (text.isEmpty())
                text = attributeValue(a, kNsStyle, u"min-row-height");
            height = parseOdfLength(text);
        });
        if (!name.isEmpty() && height > 0) {
            rowHeights.insert(name, height);
            // Both tables must agree on a name. When a style comes again as a growing row, its
            // earlier mark as exact has to go.
            if (exact)
                exactRowHeights.insert(name);
            else
                exactRowHeights.remove(name);
        }
    } else if (family == u"paragraph") {
        BxOdtParagraphStyle style;
        style.parentStyleName = parent;
        // An outline level of 0 means body text, so 0 from the first attribute lets the second one
        // speak.
        style.outlineLevel = attributeValue(attributes, kNsText, u"outline-level").toInt();
        if (style.outlineLevel == 0)
            style.outlineLevel = attributeValue(attributes, kNsStyle, u"default-outline-level").toInt();
        // One paragraph style makes two records, one for the paragraph and one for its text. Each
        // holds the parent's name because the two are followed up separately, by
        // applyParagraphStyle and applyParagraphTextProperties.
        BxOdtTextProperties text;
        text.parentStyleName = parent;
        forEachDescendant(reader, [&] {
            if (isElement(reader, kNsStyle, u"text-properties")) {
                readTextProperties(reader.attributes(), text);
                return;
            }
            const QXmlStreamAttributes a = reader.attributes();
            if (isElement(reader, kNsStyle, u"paragraph-properties")) {
                if (hasAttributeNs(a, kNsFo, u"text-align"))
                    style.textAlign = foAttribute(a, "text-align");
                // A length stated as nothing is nothing over what the
                // style's parents state.
                const auto length = [&](QStringView name, double &value, int zero) {
                    // A length that isn't given must leave no trace. A zero needs the flag,
                    // because the value alone looks the same as one not given: a margin of "0cm"
                    // under a parent with 1cm gives 0, a missing one gives 1cm.
                    if (!hasAttributeNs(a, kNsFo, name))
                        return;
                    value = parseOdfLength(attributeValue(a, kNsFo, name));
                    if (value == 0)
                        style.statedZero |= zero;
                };
                length(u"margin-left", style.marginLeft, BxOdtParagraphStyle::MarginLeftZero);
                length(u"margin-right", style.marginRight, BxOdtParagraphStyle::MarginRightZero);
                length(u"text-indent", style.textIndent, BxOdtParagraphStyle::TextIndentZero);
                length(u"margin-top", style.marginTop, BxOdtParagraphStyle::MarginTopZero);
                length(u"margin-bottom", style.marginBottom, BxOdtParagraphStyle::MarginBottomZero);
                const QString lineHeight = attributeValue(a, kNsFo, u"line-height");
                // A percentage is kept as a factor, and the mode says how to take it: "150%" gives
                // 1.5 with mode 1, "200%" gives 2.0 with mode 2 and "160%" gives 1.6 with mode 4.
                // A mode written in our own namespace goes before this guess.
                if (lineHeight.endsWith(u'%')) {
                    style.lineSpacingValue = lineHeight.chopped(1).toDouble() / 100.0;
                    if (hasAttributeNs(a, bxNamespace(), u"line-spacing-mode"))
                        style.lineSpacingMode =
                            attributeValue(a, bxNamespace(), u"line-spacing-mode").toInt();
                    else if (lineHeight == u"150%")
                        style.lineSpacingMode = 1;
                    else if (lineHeight == u"200%")
                        style.lineSpacingMode = 2;
                    else
                        style.lineSpacingMode = 4;
                } else if (!lineHeight.isEmpty()) {
                    // A length gives a fixed line height in points with mode 3. The keyword
                    // "normal" parses to 0 and states nothing.
                    const double value = parseOdfLength(lineHeight);
                    if (value > 0) {
                        style.lineSpacingValue = value;
                        style.lineSpacingMode = 3;
                    }
                }
                // This comes after the line height, so a least height replaces a fixed or
                // proportional one on the same element.
                if (hasAttributeNs(a, kNsStyle, u"line-height-at-least")) {
                    style.lineSpacingValue =
                        parseOdfLength(attributeValue(a, kNsStyle, u"line-height-at-least"));
                    style.lineSpacingMode = 5;
                }
                // The flag records that the attribute is there and the field records its value.
                // Both are needed so that "auto" can undo a parent's "always"; the same pairing is
                // used for keeping lines together and for breaks.
                if (hasAttributeNs(a, kNsFo, u"keep-with-next"))
                    style.statedZero |= BxOdtParagraphStyle::KeepWithNextStated;
                if (attributeValue(a, kNsFo, u"keep-with-next") == u"always")
                    style.keepWithNext = true;
                if (hasAttributeNs(a, kNsFo, u"keep-together"))
                    style.statedZero |= BxOdtParagraphStyle::KeepTogetherStated;
                if (attributeValue(a, kNsFo, u"keep-together") == u"always")
                    style.keepTogether = true;
                if (hasAttributeNs(a, kNsFo, u"break-before"))
                    style.statedZero |= BxOdtParagraphStyle::BreakStated;
                if (attributeValue(a, kNsFo, u"break-before") == u"page")
                    style.pageBreakBefore = true;
                else if (attributeValue(a, kNsFo, u"break-before") == u"column")
                    style.columnBreakBefore = true;
                const QString background = foAttribute(a, "background-color");
                // "transparent" is kept as a flag and not as a colour, so that it clears a
                // parent's shading.
                if (!background.isEmpty() && background != u"transparent")
                    style.backgroundColor = background;
                else if (background == u"transparent")
                    style.statedZero |= BxOdtParagraphStyle::BackgroundNone;
                const QString autospace = attributeValue(a, kNsStyle, u"text-autospace");
                if (autospace == u"ideograph-alpha")
                    style.autoSpaceAlpha = true;
                else if (autospace == u"ideograph-numeric")
                    style.autoSpaceNumeric = true;
                else if (autospace == u"none")
                    style.statedZero |= BxOdtParagraphStyle::AutoSpaceNone;
            } else if (isElement(reader, kNsStyle, u"tab-stops")) {
                // Its stops, none where it holds none, take the place of
                // those the style's parents state.
                style.statedZero |= BxOdtParagraphStyle::TabStopsNone;
            } else if (isElement(reader, kNsStyle, u"tab-stop")) {
                // The stops are children of the tab-stops element and come up later in the same
                // flat walk. A stop at 0 or before it is dropped, as is one whose position can't
                // be read.
                const double position = parseOdfLength(attributeValue(a, kNsStyle, u"position"));
                if (position <= 0)
                    return;
                BxTabStop stop;
                stop.position = position;
                const QString type = attributeValue(a, kNsStyle, u"type");
                // The codes are 0 for left, 1 for centred, 2 for right and 3 for alignment at a
                // character.
                stop.alignment = type == u"right" ? 2 : type == u"center" ? 1
                                 : type == u"char"    ? 3
                                                      : 0;
                const QString leaderText = styleAttribute(a, "leader-text");
                const QString leaderStyle = attributeValue(a, kNsStyle, u"leader-style");
                // A leader character goes before the leader's line style. A blank one says
                // nothing, so then the line style picks the nearest character of a dot, a hyphen
                // or an underscore, or none at all.
                if (!leaderText.isEmpty() && !leaderText.at(0).isSpace())
                    stop.leader = leaderText.at(0);
                else if (leaderStyle == u"dotted")
                    stop.leader = QLatin1Char('.');
                else if (leaderStyle == u"dash" || leaderStyle == u"long-dash"
                         || leaderStyle == u"dot-dash" || leaderStyle == u"dot-dot-dash")
                    stop.leader = QLatin1Char('-');
                else if (leaderStyle == u"solid" || leaderStyle == u"wave")
                    stop.leader = QLatin1Char('_');
                style.tabStops.append(stop);
            } else if (isElement(reader, kNsStyle, u"drop-cap")) {
                const int lines = attributeValue(a, kNsStyle, u"lines").toInt();
                // A drop cap of one line is no drop cap. It is still recorded as stated, so that
                // it undoes one from a parent style.
                if (lines > 1) {
                    style.dropCapLines = lines;
                    style.dropCapMode =
                        attributeValue(a, bxNamespace(), u"drop-cap-mode") == u"margin" ? 2 : 1;
                } else {
                    style.statedZero |= BxOdtParagraphStyle::DropCapNone;
                }
            }
        });
        if (!name.isEmpty()) {
            // The two records go in under the same name, so a style that comes again replaces both
            // halves together.
            paragraphStyles.insert(name, style);
            paragraphTextProperties.insert(name, text);
        }
    } else {
        // Families that aren't used here still have to be read to their end, so that nothing
        // inside them is taken for an element of the outer loop.
        reader.skipCurrentElement();
    }
}

void BxOdtParserPrivate::readListLevels(QXmlStreamReader &reader, const QString &name)
{
    listLevelStyles.insert(name, readLevelStyles(reader));
}

// The number's text of a level: the prefix, the counters of the levels shown
// (text:display-levels, the level's own and those above it) joined by full
// stops, and the suffix.
static QString odtLevelText(const QXmlStreamAttributes &a, int level)
{
    // A missing count converts to 0 and is raised to 1, and a count beyond the level's own depth
    // is cut to it. The level must be at least 1 for the clamp to have a valid range, which
    // readLevelStyles checks first.
    const int shown = std::clamp(attributeValue(a, kNsText, u"display-levels").toInt(), 1, level);
    QStringList counters;
    // Each counter is a percent sign with the level's number. Level 3 with 2 levels shown and the
    // suffix "." gives "%2.%3.".
    for (int k = level - shown + 1; k <= level; ++k)
        counters.append(QStringLiteral("%%1").arg(k));
    const QString text = attributeValue(a, kNsStyle, u"num-prefix") + counters.join(QLatin1Char('.'))
                         + attributeValue(a, kNsStyle, u"num-suffix");
    // The plain form, such as "%3." for level 3, comes back empty, so only a text that differs
    // from it is stored with the level.
    return text == QStringLiteral("%%1.").arg(level) ? QString() : text;
}

QMap<int, BxOdtListStyle> BxOdtParserPrivate::readLevelStyles(QXmlStreamReader &reader)
{
    QMap<int, BxOdtListStyle> levels;
    forEachDescendant(reader, [&] {
        if (reader.namespaceUri() != kNsText)
            return;
        const QXmlStreamAttributes a = reader.attributes();
        // A missing or unreadable level converts to 0 and is refused along with levels above 10.
        const int level = attributeValue(a, kNsText, u"level").toInt();
        if (level < 1 || level > 10)
            return;
        BxOdtListStyle style;
        if (reader.name() == u"list-level-style-number" || reader.name() == u"outline-level-style") {
            style.isBullet = false;
            style.levelText = odtLevelText(a, level);
            if (hasAttributeNs(a, kNsText, u"start-value"))
                style.start = attributeValue(a, kNsText, u"start-value").toInt();
            const QString format = attributeValue(a, kNsStyle, u"num-format");
            // The order of the tests gives the codes: 1 for digits and anything not listed, 2 and
            // 3 for small and capital letters, 4 and 5 for small and capital Roman numbers, 6 and
            // 7 for the two Korean series.
            style.numberingType = format == u"a" ? 2 : format == u"A" ? 3 : format == u"i" ? 4
                                : format == u"I" ? 5 : format == u"\u3131" ? 6
                                : format == u"\uAC00" ? 7 : 1;
            if (format.isEmpty()) {
                // A level without a number format shows no number at all.
                style.isBullet = true;
                style.bulletType = 0;
            }
        } else if (reader.name() == u"list-level-style-bullet") {
            // Characters of similar look share one type: hollow circles are 2, squares 3 and
            // dashes 4. The two filled dots and a missing character keep the type a new style
            // starts with, and only another character is stored itself, as type 5.
            const QString bullet = attributeValue(a, kNsText, u"bullet-char");
            if (bullet == u"\u25CB" || bullet == u"\u25E6")
                style.bulletType = 2;
            else if (bullet == u"\u25AA" || bullet == u"\u25A0")
                style.bulletType = 3;
            else if (bullet == u"\u2013" || bullet == u"-")
                style.bulletType = 4;
            else if (!bullet.isEmpty() && bullet != u"\u2022" && bullet != u"\u25CF") {
                style.bulletType = 5;
                // The first whole character: a surrogate pair stays a pair.
                const bool pair = bullet.size() > 1 && bullet.at(0).isHighSurrogate()
                                  && bullet.at(1).isLowSurrogate();
                style.bulletChar = bullet.left(pair ? 2 : 1);
            }
        } else if (reader.name() != u"list-level-style-image") {
            // An image level passes this test and is stored with the starting values, so the level
            // exists even though its picture isn't read. Other elements in the list style are
            // skipped.
            return;
        }
        // A level that comes twice keeps the later definition.
        levels.insert(level, style);
    });
    return levels;
}

namespace {

// The element the reader stands on with its subtree, as a document of its
// own; the reader then stands on its end tag.
QByteArray elementMarkup(QXmlStreamReader &reader)
{
    QByteArray markup;
    QXmlStreamWriter writer(&markup);
    int depth = 0;
    // The current token is handled before the next one is read, so the start tag the reader
    // already stands on gets into the copy. Comments and other token kinds are left out. On a read
    // error the loop ends with the markup gathered so far, so a caller that needs a whole element
    // has to check the reader.
    while (!reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.tokenType();
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement
            || token == QXmlStreamReader::Characters)
            writer.writeCurrentToken(reader);
        // The depth returns to 0 on the end tag of the first element. Leaving the loop there,
        // before another read, is what keeps the reader on that tag.
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement && --depth == 0)
            break;
        if (reader.atEnd())
            break;
        reader.readNext();
    }
    return markup;
}

} // namespace

void BxOdtParserPrivate::readStyles(QXmlStreamReader &reader)
{
    // Elements that no branch below knows, such as the containers around the styles, are simply
    // entered, and their children come up in later rounds. The branches that read an element's
    // content stop on its end tag, so no sibling is lost.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The reader is left on the body's start tag, ready for whoever reads the body.
        if (isElement(reader, kNsOffice, u"body"))
            return;
        if (readingStylesPart && isElement(reader, kNsOffice, u"document-styles"))
            stylesNamespaces = reader.namespaceDeclarations();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (isElement(reader, kNsStyle, u"font-face")) {
            // A face without a family stands for a family of its own name. Styles look the faces
            // up while they are read, so the faces have to come before them in the stream.
            const QString family = firstFontFamily(attributeValue(attributes, kNsSvg, u"font-family"));
            const QString name = styleAttribute(attributes, "name");
            if (!name.isEmpty())
                fontFaces.insert(name, family.isEmpty() ? name : family);
        } else if (isElement(reader, kNsStyle, u"default-style")) {
            if (styleAttribute(attributes, "family") == u"graphic") {
                readGraphicPlacement(reader, defaultGraphicStyle);
                continue;
            }
            // Of the default styles, only those for graphics and paragraphs are used. The rest are
            // skipped whole, so that their text properties aren't met by this loop.
            if (styleAttribute(attributes, "family") != u"paragraph") {
                reader.skipCurrentElement();
                continue;
            }
            forEachDescendant(reader, [&] {
                if (isElement(reader, kNsStyle, u"paragraph-properties")) {
                    const double distance = parseOdfLength(
                        attributeValue(reader.attributes(), kNsStyle, u"tab-stop-distance"));
                    // A missing or zero distance keeps the tab stop the page setup has.
                    if (distance > 0)
                        pageSetup.defaultTabStop = distance;
                } else if (isElement(reader, kNsStyle, u"text-properties")) {
                    readTextProperties(reader.attributes(), defaultTextProperties);
                }
            });
        } else if (isElement(reader, kNsStyle, u"page-layout")) {
            // Each page layout goes over the page as before; the one of the
            // standard master page is also kept on its own, to stand for
            // the page once the master pages are known.
            const QString name = styleAttribute(attributes, "name");
            // The layout is read twice, once over the running page and once over the clean base. A
            // stream can't go back, so both passes work on a copy of the markup.
            const QByteArray markup = elementMarkup(reader);
            // The base is taken once, before the first layout changes the page. Every layout kept
            // on its own starts from it and so carries nothing over from the layouts before it.
            if (!pageLayoutBase)
                pageLayoutBase = pageSetup;
            QXmlStreamReader merged(markup);
            if (merged.readNextStartElement())
                readPageLayout(merged, pageSetup);
            // The limit bounds only what is kept by name. Further layouts still go over the
            // running page above.
            if (!name.isEmpty() && pageLayouts.size() < MaxPageLayouts) {
                brixo::Doc::BxPageSetup alone = *pageLayoutBase;
                QXmlStreamReader own(markup);
                if (own.readNextStartElement())
                    readPageLayout(own, alone);
                pageLayouts.insert(name, alone);
            }
        } else if (isElement(reader, kNsStyle, u"master-page")) {
            const QString name = styleAttribute(attributes, "name");
            // The page named "Standard" is taken wherever it stands in the file. Until it comes,
            // the first master page that names a layout holds its place.
            if (name == u"Standard" || (!standardMasterPage && standardPageLayout.isNull())) {
                standardPageLayout = styleAttribute(attributes, "page-layout-name");
                standardMasterPage = name == u"Standard";
                standardMasterPageName = name;
            }
            // The first master page of a name is the one kept. A repeated, nameless or surplus one
            // isn't copied.
            if (!name.isEmpty() && !masterPages.contains(name) && masterPages.size() < MaxPageLayouts) {
                // On the start tag the offset is already past that tag, and after the copy it is
                // past the end tag. The pair noted below therefore spans the content and the
                // closing tag, and it is noted only for the styles part and only if the element
                // was read without an error.
                const qint64 openEnd = reader.characterOffset();
                masterPages.insert(name, elementMarkup(reader));
                if (readingStylesPart && !reader.hasError())
                    masterPagePlaces.insert(name, {openEnd, reader.characterOffset()});
            }
        } else if (isElement(reader, kNsText, u"list-style")) {
            const QString name = styleAttribute(attributes, "name");
            // The names starting with "BX_", apart from "BX_NL_", carry the kind of the list in
            // themselves, so their levels needn't be read. Every named list style is also
            // classified by name below, whether its levels were read or not.
            if (!name.isEmpty() && (!name.startsWith(u"BX_") || name.startsWith(u"BX_NL_")))
                readListLevels(reader, name);
            else
                reader.skipCurrentElement();
            if (!name.isEmpty())
                listStyles.insert(name, classifyListStyle(name));
        } else if (isElement(reader, kNsText, u"outline-style")) {
            outlineLevelStyles = readLevelStyles(reader);
        } else if (isElement(reader, kNsStyle, u"style")) {
            readStyle(reader);
        }
    }
}

void BxOdtParserPrivate::applyParagraphStyle(const QString &name, BxParaFormat &format,
                                             int depth) const
{
    // An unknown name changes nothing, so a paragraph that refers to a missing style keeps the
    // format it came with.
    const auto it = paragraphStyles.constFind(name);
    if (it == paragraphStyles.constEnd())
        return;
    const BxOdtParagraphStyle &style = *it;
    // The parent goes first so that this style is laid over it. A style naming itself is caught by
    // the name check, and a longer circle, such as A to B to A, ends at the depth limit.
    if (!style.parentStyleName.isEmpty() && style.parentStyleName != name
        && depth < MaxStyleChain)
        applyParagraphStyle(style.parentStyleName, format, depth + 1);

    if (style.textAlign == u"center")
        format.alignment = 1;
    else if (style.textAlign == u"right" || style.textAlign == u"end")
        format.alignment = 2;
    else if (style.textAlign == u"justify")
        format.alignment = 3;
    else if (style.textAlign == u"left" || style.textAlign == u"start")
        format.alignment = 0;

    // A value counts if it isn't 0 or if the flag says that the 0 was written out.
    const auto stated = [&style](double value, int zero) { return value != 0 || (style.statedZero & zero); };
    // The file's left margin is where the lines after the first begin, while the format's left
    // indent is the leftmost edge, which for a hanging indent is the first line's. So a margin of
    // 36 with an indent of -18 is stored as 18 and -18.
    double left = style.marginLeft;
    // The inherited margin is worked back from the format before the first line's indent is
    // replaced below. From 18 and -18 it comes to 36 again, so a child that states only an indent
    // of 0 gets a left indent of 36 and not 18.
    if (!stated(left, BxOdtParagraphStyle::MarginLeftZero))
        left = format.leftIndent + (format.firstLineIndent < 0 ? -format.firstLineIndent : 0.0);
    if (stated(style.marginRight, BxOdtParagraphStyle::MarginRightZero))
        format.rightIndent = style.marginRight;
    if (stated(style.textIndent, BxOdtParagraphStyle::TextIndentZero))
        format.firstLineIndent = style.textIndent;
    // This uses the final first-line indent, whether it was stated here or inherited, so it has to
    // come after both steps above.
    format.leftIndent = format.firstLineIndent < 0 ? left + format.firstLineIndent : left;

    if (stated(style.marginTop, BxOdtParagraphStyle::MarginTopZero))
        format.spaceBefore = style.marginTop;
    if (stated(style.marginBottom, BxOdtParagraphStyle::MarginBottomZero))
        format.spaceAfter = style.marginBottom;
    // The value and its mode only make sense together, since 1.6 is a factor in one mode and would
    // be points in another, so they are taken over as a pair.
    if (style.lineSpacingValue > 0) {
        format.lineSpacingValue = style.lineSpacingValue;
        format.lineSpacingMode = style.lineSpacingMode;
    }
    if (style.outlineLevel > 0)
        format.outlineLevel = style.outlineLevel;
    // The flag decides and not the value, so a stated false reaches the format and undoes what a
    // parent set.
    if (style.statedZero & BxOdtParagraphStyle::KeepWithNextStated)
        format.keepWithNext = style.keepWithNext;
    if (style.statedZero & BxOdtParagraphStyle::KeepTogetherStated)
        format.keepLinesTogether = style.keepTogether;
    if (style.statedZero & BxOdtParagraphStyle::BreakStated) {
        format.pageBreakBefore = style.pageBreakBefore;
        format.columnBreakBefore = style.columnBreakBefore;
    }
    if (!style.backgroundColor.isEmpty())
        format.shadingColor = style.backgroundColor;
    else if (style.statedZero & BxOdtParagraphStyle::BackgroundNone)
        format.shadingColor.clear();
    // The stops replace the inherited list as a whole and aren't merged with it. The flag with no
    // stops empties the list.
    if (!style.tabStops.isEmpty() || (style.statedZero & BxOdtParagraphStyle::TabStopsNone))
        format.tabStops = style.tabStops;
    if (style.autoSpaceAlpha)
        format.autoSpaceEAsianEng = true;
    if (style.autoSpaceNumeric)
        format.autoSpaceEAsianNum = true;
    if (style.statedZero & BxOdtParagraphStyle::AutoSpaceNone)
        format.autoSpaceEAsianEng = format.autoSpaceEAsianNum = false;
    if (style.dropCapMode != 0) {
        format.dropCap = style.dropCapMode;
        format.dropCapLines = style.dropCapLines;
    } else if (style.statedZero & BxOdtParagraphStyle::DropCapNone) {
        format.dropCap = 0;
        format.dropCapLines = 0;
    }
}

double BxOdtParserPrivate::defaultFontSize() const
{
    BxCharFormat format;
    // The default style may give its size as a percentage, which needs a size to start from; if it
    // gives none, this starting size is the answer.
    format.fontSize = UnstatedFontSize;
    defaultTextProperties.applyTo(format);
    return format.fontSize;
}

void BxOdtParserPrivate::applyParagraphTextProperties(const QString &name, BxCharFormat &format,
                                                      int depth) const
{
    // Only the outermost call lays the groundwork, and it does so before the lookup, so a
    // paragraph with an unknown style still gets the document's default text properties. The size
    // passed in is discarded here.
    if (depth == 0) {
        format.fontSize = UnstatedFontSize;
        defaultTextProperties.applyTo(format);
    }
    const auto it = paragraphTextProperties.constFind(name);
    if (it == paragraphTextProperties.constEnd())
        return;
    if (!it->parentStyleName.isEmpty() && it->parentStyleName != name && depth < MaxStyleChain)
        applyParagraphTextProperties(it->parentStyleName, format, depth + 1);
    it->applyTo(format);
}

void BxOdtParserPrivate::applyTextStyle(const QString &name, BxCharFormat &format, int depth) const
{
    const auto it = textStyles.constFind(name);
    if (it == textStyles.constEnd())
        return;
    // Unlike the paragraph version, this starts from the format passed in and puts no defaults
    // under it, so what the style and its parents leave unstated stays as the surrounding text has
    // it.
    if (!it->parentStyleName.isEmpty() && it->parentStyleName != name && depth < MaxStyleChain)
        applyTextStyle(it->parentStyleName, format, depth + 1);
    it->applyTo(format);
}

BxCharFormat BxOdtParserPrivate::spanFormat(const QString &name, const BxCharFormat &around)
{
    // Bounds the memory a file of many distinct spans can take.
    constexpr int MaxKeptPerStyle = 8;
    // The per-style limit keeps one style used in many surroundings from filling the store, and
    // this one bounds all styles together. Past either limit, formats are still worked out in full
    // but not kept.
    constexpr int MaxKept = 4096;
    QList<SpanFormat> *known = nullptr;
    // The result depends on the style and on the format around the span, so both must match. A
    // style's entries are searched in turn, which stays short because of the limit per style.
    if (const auto it = spanFormats.find(name); it != spanFormats.end()) {
        known = &*it;
        for (const SpanFormat &entry : std::as_const(*known)) {
            if (entry.around == around)
                return entry.format;
        }
    }
    BxCharFormat format = around;
    applyTextStyle(name, format);
    keepSpanStyle(format, name);
    if (spanFormatCount < MaxKept && (!known || known->size() < MaxKeptPerStyle)) {
        // The entry for a name is made only when there is something to put in it, so names turned
        // away by the limit take no room in the table.
        if (!known)
            known = &spanFormats[name];
        known->append({around, format});
        ++spanFormatCount;
    }
    return format;
}

void BxOdtParserPrivate::applyTabsRelativeToIndent(BxParaFormat &format) const
{
    if (!tabsRelativeToIndent)
        return;
    // The offset is the left margin as the file states it, worked back from the format's leftmost
    // edge. With a left indent of 18 and a first line at -18 it is 36, so a stop at 10 moves to
    // 46. The indents must be final by now, and a second call on the same format would shift the
    // stops again.
    const double offset =
        format.leftIndent + (format.firstLineIndent < 0 ? -format.firstLineIndent : 0.0);
    for (BxTabStop &stop : format.tabStops)
        stop.position += offset;
}

QString BxOdtParserPrivate::frameAlignment(const QXmlStreamAttributes &frame) const
{
    // A frame set as a character stands in the line; elsewhere its graphic
    // style's horizontal position and relation, through its parents and
    // the family's default, place it left, centred or right across the area
    // it is placed against. The margins beside an area and the anchor
    // character are no area of the text column: such a frame stays at the
    // column's start, as does one placed by an offset or by the page side.
    if (attributeValue(frame, kNsText, u"anchor-type") == u"as-char")
        return {};
    QString pos;
    QString rel;
    QString name = attributeValue(frame, kNsDraw, u"style-name");
    // The position and the relation are looked up independently, so the nearest style that states
    // each one gives it, and they may come from different styles. The depth limit ends the search
    // where styles name each other in a circle.
    for (int depth = 0; !name.isEmpty() && depth < MaxStyleChain && (pos.isEmpty() || rel.isEmpty()); ++depth) {
        const auto it = graphicStyles.constFind(name);
        if (it == graphicStyles.constEnd())
            break;
        if (pos.isEmpty())
            pos = it->horizontalPos;
        if (rel.isEmpty())
            rel = it->horizontalRel;
        name = it->parentStyleName;
    }
    // The family's default speaks only after the whole chain has left a value open.
    if (pos.isEmpty())
        pos = defaultGraphicStyle.horizontalPos;
    if (rel.isEmpty())
        rel = defaultGraphicStyle.horizontalRel;
    static const QStringList areas{QStringLiteral("paragraph"), QStringLiteral("paragraph-content"),
                                   QStringLiteral("page"), QStringLiteral("page-content"),
                                   QStringLiteral("frame"), QStringLiteral("frame-content")};
    // A relation stated nowhere is accepted, and the position then counts as it stands.
    if (!rel.isEmpty() && !areas.contains(rel))
        return {};
    // "left" gives the same empty answer as no placement, since both leave the frame at the start
    // of the column.
    return pos == u"center" || pos == u"right" ? pos : QString();
}

} // namespace brixo::Odt
