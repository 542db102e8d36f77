/*
 * Reads the w:rPr and w:pPr elements of a WordprocessingML stream into the model's character and
 * paragraph formats. Both parse methods are pull loops that write over the format handed in, so a
 * property the element leaves out keeps the value already there, usually an inherited one. The
 * helpers for colours, theme fonts, shading and borders turn attribute values into model values,
 * and those that take the reader need it still on the start tag. Paragraph parsing also leaves
 * results in members (drop cap, stated switches, mark format, section setup) for its caller. The
 * theme's colours and fonts and the carried face names are looked up during parsing, so they have
 * to be loaded first.
 */
#include "formats/docx/bxdocxreader_p.h"
#include "formats/docx/bxdocxkeptlists.h"

#include "doc/bxtabstop.h"
#include "package/bxvaluetext.h"

#include <cmath>

namespace brixo::Docx {

using brixo::Doc::BxTabStop;
using brixo::Doc::decimalInt;
using brixo::Doc::decimalNumber;
using brixo::Doc::measurePoints;
using brixo::Doc::percentValue;
using brixo::Doc::universalMeasurePoints;

namespace {

// Maps a w:u value to the model's underline kinds, folding spellings and variants the model does
// not tell apart into one kind: "wavyHeavy", for instance, becomes a plain wavy line.
int underlineFromValue(QStringView value)
{
    // An element without a value, such as one that states just a colour, still underlines.
    if (value.isEmpty() || value == u"single")
        return brixo::Doc::UnderlineSingle;
    if (value == u"double")
        return brixo::Doc::UnderlineDouble;
    if (value == u"dotted")
        return brixo::Doc::UnderlineDotted;
    if (value == u"dash" || value == u"dashed")
        return brixo::Doc::UnderlineDashed;
    if (value == u"wave" || value == u"wavy" || value == u"wavyHeavy")
        return brixo::Doc::UnderlineWavy;
    if (value == u"thick")
        return brixo::Doc::UnderlineThick;
    // "none" has to be answered here, since the fallback below would turn it into a single line.
    if (value == u"none")
        return brixo::Doc::UnderlineNone;
    // A kind the model has no match for, "dotDash" say, keeps the text underlined with a single
    // line instead of losing the underline.
    return brixo::Doc::UnderlineSingle;
}

// Highlights are stated by name, not by hex value, so resolveColor cannot read them. The lookup is
// case-sensitive: "darkBlue" is found, "darkblue" is not.
const QHash<QString, QColor> &highlightColors()
{
    // Built once, on first use. Handing out a reference to this one table is what lets a caller
    // compare an iterator from one call with constEnd() from another.
    static const QHash<QString, QColor> table = {
        {QStringLiteral("yellow"), QColor(255, 255, 0)},
        {QStringLiteral("green"), QColor(0, 255, 0)},
        {QStringLiteral("cyan"), QColor(0, 255, 255)},
        {QStringLiteral("magenta"), QColor(255, 0, 255)},
        {QStringLiteral("blue"), QColor(0, 0, 255)},
        {QStringLiteral("red"), QColor(255, 0, 0)},
        {QStringLiteral("black"), QColor(0, 0, 0)},
        {QStringLiteral("white"), QColor(255, 255, 255)},
        {QStringLiteral("darkBlue"), QColor(0, 0, 139)},
        {QStringLiteral("darkCyan"), QColor(0, 139, 139)},
        {QStringLiteral("darkGreen"), QColor(0, 100, 0)},
        {QStringLiteral("darkMagenta"), QColor(139, 0, 139)},
        {QStringLiteral("darkRed"), QColor(139, 0, 0)},
        {QStringLiteral("darkYellow"), QColor(139, 139, 0)},
        {QStringLiteral("darkGray"), QColor(169, 169, 169)},
        {QStringLiteral("lightGray"), QColor(211, 211, 211)},
    };
    return table;
}

// Twenty units make a point, so a plain "720" gives 36 points.
double twips(const QString &value)
{
    return measurePoints(value, 20.0);
}

// How much of a shading's pattern colour covers its fill, in thousandths,
// for each pattern (ECMA-376 Part 1, 17.18.78): the percentages as they
// say, with pct12, pct37, pct62 and pct87 the eighths they stand for, and
// a third for every stripe and cross, as LibreOffice mixes them; -1 for no
// pattern.
int shadingPatternShare(QStringView pattern)
{
    // Has to be told apart from a share of 0: on -1 shadingFill returns the fill untouched, which
    // may be no colour, while any share from 0 up makes it paint something.
    if (pattern.isEmpty() || pattern == u"clear" || pattern == u"nil")
        return -1;
    if (pattern == u"solid")
        return 1000;
    if (pattern.startsWith(u"pct")) {
        bool ok = false;
        const int percent = pattern.mid(3).toInt(&ok);
        // A percentage that is not a number, or lies outside 1 to 99, counts as no pattern, so the
        // shares made below stay between 10 and 990.
        if (!ok || percent <= 0 || percent >= 100)
            return -1;
        // An eighth's percentage is written without its half.
        return percent % 25 == 12 ? percent * 10 + 5 : percent * 10;
    }
    if (pattern.endsWith(u"Stripe") || pattern.endsWith(u"Cross"))
        return 333;
    return -1;
}

} // namespace

// Turns a reference such as "majorEastAsia" into a key of themeFonts, here "major.ea", and returns
// the face stored there. An empty result, for an unknown reference or a face the theme does not
// name, tells the caller to fall back on the font attribute that names a face directly.
QString BxDocxParserPrivate::resolveThemeFont(const QString &reference) const
{
    QString prefix;
    if (reference.startsWith(QLatin1String("major")))
        prefix = QStringLiteral("major.");
    else if (reference.startsWith(QLatin1String("minor")))
        prefix = QStringLiteral("minor.");
    else
        return QString();
    // "major" and "minor" are both five letters long, so one cut serves either prefix.
    const QString rest = reference.mid(5);
    if (rest == u"EastAsia") {
        const QString ea = themeFonts.value(prefix + QStringLiteral("ea"));
        // A theme may leave its general East Asian face empty and name faces by script; the Hangul
        // one then stands in.
        return ea.isEmpty() ? themeFonts.value(prefix + QStringLiteral("Hang")) : ea;
    }
    if (rest == u"Bidi")
        return themeFonts.value(prefix + QStringLiteral("cs"));
    // What is left, "Ascii" and "HAnsi" among them, takes the Latin face.
    return themeFonts.value(prefix + QStringLiteral("latin"));
}

// A colour WordprocessingML states: a theme colour, with its tint or shade,
// supersedes the value beside it (ECMA-376 Part 1, 17.3.2.6).
QColor BxDocxParserPrivate::resolveColor(const QString &value, const QString &themeColor, const QString &tint,
                                         const QString &shade) const
{
    // The theme's names for what a document names by use, as Word maps
    // them by default.
    static const QHash<QString, QString> schemeNames = {
        {QStringLiteral("dark1"), QStringLiteral("dk1")},       {QStringLiteral("light1"), QStringLiteral("lt1")},
        {QStringLiteral("dark2"), QStringLiteral("dk2")},       {QStringLiteral("light2"), QStringLiteral("lt2")},
        {QStringLiteral("text1"), QStringLiteral("dk1")},       {QStringLiteral("background1"), QStringLiteral("lt1")},
        {QStringLiteral("text2"), QStringLiteral("dk2")},       {QStringLiteral("background2"), QStringLiteral("lt2")},
        {QStringLiteral("hyperlink"), QStringLiteral("hlink")},
        {QStringLiteral("followedHyperlink"), QStringLiteral("folHlink")}};
    // Names missing from the table, such as "accent1", pass through unchanged, as the theme uses
    // the same name for them.
    const QString scheme = schemeNames.value(themeColor, themeColor);
    // A theme colour the theme does not hold is no failure: the plain value beside it is used
    // instead.
    if (!scheme.isEmpty() && themeColors.contains(scheme))
        return tintedThemeColor(themeColors.value(scheme), tint, shade);
    if (!value.isEmpty() && value != u"auto")
        return QColor::fromString(QLatin1Char('#') + value);
    // An invalid colour means that nothing usable was stated. Callers test for it with isValid()
    // and then keep the colour they have or choose their own default.
    return QColor();
}

// The colour a shading element (w:shd) paints: its fill (a theme fill with
// its tint or shade, else its fill value; none for "auto") and, where it
// has a pattern, the pattern's colour mixed into it by the pattern's share
// of the area, black and white standing for an automatic colour and fill.
QColor BxDocxParserPrivate::shadingFill(QXmlStreamReader &reader) const
{
    const QColor fill = resolveColor(wAttr(reader, "fill"), wAttr(reader, "themeFill"), wAttr(reader, "themeFillTint"),
                                     wAttr(reader, "themeFillShade"));
    // The share decides whether the pattern's colour matters at all; with "clear" the fill alone
    // is the answer, and it stays invalid for "auto".
    const int share = shadingPatternShare(wAttr(reader, "val"));
    if (share < 0)
        return fill;
    QColor pattern = resolveColor(wAttr(reader, "color"), wAttr(reader, "themeColor"), wAttr(reader, "themeTint"),
                                  wAttr(reader, "themeShade"));
    if (!pattern.isValid())
        pattern = QColor(Qt::black);
    const QColor ground = fill.isValid() ? fill : QColor(Qt::white);
    // Integer mix in thousandths. With pct25, an automatic colour and an automatic fill, black
    // covers 250 of 1000 parts of white: (0 * 250 + 255 * 750) / 1000 gives 191 for each channel,
    // a light grey.
    const auto mix = [share](int over, int under) { return (over * share + under * (1000 - share)) / 1000; };
    return QColor(mix(pattern.red(), ground.red()), mix(pattern.green(), ground.green()),
                  mix(pattern.blue(), ground.blue()));
}

// Builds a border line from a style name, a width in eighths of a point and a hex colour. Style 0
// is no line, 1 single, 2 dotted, 3 dashed and 4 double; a visible style without a match here is
// drawn as a single line. An automatic or missing colour leaves the line's default colour.
BxBorderLine BxDocxParserPrivate::parseBorder(const QString &val, double size, const QString &color)
{
    BxBorderLine line;
    line.style = brixo::Doc::BxBorderStyle(0);
    double width = size;
    if (val == u"double") {
        line.style = brixo::Doc::BxBorderStyle(4);
        // The stated size is that of one stroke, while the model's width spans both strokes and
        // the gap between them: a size of 4 gives 12 / 8 = 1.5 points.
        width *= 3;
    } else if (val == u"dotted") {
        line.style = brixo::Doc::BxBorderStyle(2);
    } else if (val.startsWith(QLatin1String("dash"))) {
        // Matches by prefix, so "dashed" and "dashSmallGap" both end up as dashes.
        line.style = brixo::Doc::BxBorderStyle(3);
    } else if (!val.isEmpty() && val != u"none" && val != u"nil") {
        line.style = brixo::Doc::BxBorderStyle(1);
    }
    line.width = width / 8.0;
    if (!color.isEmpty() && color != u"auto")
        line.color = QColor::fromString(QLatin1Char('#') + color);
    return line;
}

// Expects the reader on the start tag of w:rPr and leaves it on the matching end tag. Properties
// are applied to `format` as they come, so a later one overrides an earlier one. `change` may be
// null; a recorded change is then read past without being reported. `depth` counts nested calls
// and bounds the recursion. False means the XML was broken, and `format` then holds what was read
// up to that point.
bool BxDocxParserPrivate::parseRunProperties(QXmlStreamReader &reader, BxCharFormat &format,
                                             BxDocxRunChange *change, int depth)
{
    // Letter spacing is held back until the loop ends, because it is stored relative to the font
    // size and w:sz may come after w:spacing.
    bool spacingSeen = false;
    double spacing = 0.0; // points
    // What the run had before these properties: the base of a recorded change.
    const BxCharFormat before = format;
    // atEnd() is also true once the reader has met an error, so a truncated document ends the
    // loop.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"rPr")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // A view into the reader, good until the next token is read. Branches that read on into
        // children must not use it afterwards.
        const QStringView name = reader.name();
        const QString val = wAttr(reader, "val");
        if (name == u"rPr") {
            // The limit keeps a document with deeply nested elements from exhausting the stack.
            // The nested element is skipped whole, so that its end tag is not taken for the end of
            // this one; lastError records the loss, but reading goes on.
            if (depth + 1 >= MaxRunPropertiesDepth) {
                lastError = QStringLiteral("Run properties nesting exceeded depth limit %1")
                                .arg(MaxRunPropertiesDepth);
                skipElement(reader);
            } else {
                parseRunProperties(reader, format, change, depth + 1);
            }
            // The nested element has been consumed up to its end tag, so the skipElement at the
            // foot of the loop must not run for it.
            continue;
        }
        if (name == u"rPrChange") {
            if (change) {
                change->author = wAttr(reader, "author");
                change->date = QDateTime::fromString(wAttr(reader, "date"), Qt::ISODate);
                change->seen = true;
            }
            // The change holds the properties as they were; they apply to what
            // the run had before its own properties, so that rejecting a change
            // that added a property takes it away again.
            BxCharFormat previous = before;
            // Reads to the end of w:rPrChange even when nobody asked for the change; otherwise the
            // old properties inside would be applied to `format` as if they were current.
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"rPrChange")
                    break;
                if (inner == QXmlStreamReader::StartElement && reader.name() == u"rPr") {
                    if (depth + 1 >= MaxRunPropertiesDepth) {
                        lastError = QStringLiteral("Run properties nesting exceeded depth limit %1")
                                        .arg(MaxRunPropertiesDepth);
                        skipElement(reader);
                    } else {
                        // Passing no change here means that a change recorded inside the old
                        // properties is not reported as one of this run.
                        parseRunProperties(reader, previous, nullptr, depth + 1);
                    }
                }
            }
            // Without its w:rPr (LibreOffice writes it so), the change took
            // the run from the properties it had before its own.
            if (change)
                change->previous = previous;
            continue;
        }
        // The model keeps three faces: fontFamily from eastAsia, latinFontFamily from ascii and
        // otherFontFamily from hAnsi. For each, the theme reference is tried first and the
        // directly named face is used when it resolves to nothing. A face that stays empty leaves
        // the inherited one alone.
        if (name == u"rFonts") {
            const QXmlStreamAttributes attrs = reader.attributes();
            const auto attr = [&](const char *n) { return attrs.value(kNsW, QLatin1String(n)).toString(); };
            QString eastAsia;
            const QString eastAsiaTheme = attr("eastAsiaTheme");
            if (!eastAsiaTheme.isEmpty())
                eastAsia = resolveThemeFont(eastAsiaTheme);
            if (eastAsia.isEmpty())
                eastAsia = attr("eastAsia");
            QString high;
            const QString highTheme = attr("hAnsiTheme");
            if (!highTheme.isEmpty())
                high = resolveThemeFont(highTheme);
            if (high.isEmpty())
                high = attr("hAnsi");
            QString latin;
            // The hAnsi face stands in for the Latin one when neither ascii attribute is present.
            // If one is present but yields no face, the Latin face stays as inherited.
            if (!attrs.hasAttribute(kNsW, QLatin1String("ascii"))
                && !attrs.hasAttribute(kNsW, QLatin1String("asciiTheme"))) {
                latin = high;
            } else {
                const QString asciiTheme = attr("asciiTheme");
                if (!asciiTheme.isEmpty())
                    latin = resolveThemeFont(asciiTheme);
                if (latin.isEmpty())
                    latin = attr("ascii");
            }
            // A face of ours goes by the name the font table gives it.
            const auto carried = [this](QString &face) { face = carriedFaceNames.value(face, face); };
            carried(eastAsia);
            carried(latin);
            carried(high);
            if (!eastAsia.isEmpty())
                format.fontFamily = eastAsia;
            if (!latin.isEmpty())
                format.latinFontFamily = latin;
            if (!high.isEmpty())
                format.otherFontFamily = high;
            // The complex script face is a last resort, used when the element gave neither an East
            // Asian nor a Latin face; it then fills fontFamily.
            if (eastAsia.isEmpty() && latin.isEmpty()) {
                QString complex;
                const QString csTheme = attr("cstheme");
                if (!csTheme.isEmpty())
                    complex = resolveThemeFont(csTheme);
                if (complex.isEmpty())
                    complex = attr("cs");
                carried(complex);
                if (!complex.isEmpty())
                    format.fontFamily = complex;
            }
        } else if (name == u"b") {
            format.bold = docxOnOff(val);
        } else if (name == u"i") {
            format.italic = docxOnOff(val);
        } else if (name == u"u") {
            format.underline = underlineFromValue(val);
            // The line's colour is separate from the text's; if none can be resolved, the
            // underline colour already in `format` stays.
            const QColor line = resolveColor(wAttr(reader, "color"), wAttr(reader, "themeColor"),
                                             wAttr(reader, "themeTint"), wAttr(reader, "themeShade"));
            if (line.isValid())
                format.underlineColor = line;
        } else if (name == u"bdr") {
            // Assigned either way, so that "none" or "nil" takes away a border the run inherited.
            format.charBorder = !val.isEmpty() && val != u"none" && val != u"nil";
            const QString color = wAttr(reader, "color");
            if (!color.isEmpty() && color != u"auto")
                format.charBorderColor = QColor::fromString(QLatin1Char('#') + color);
        } else if (name == u"strike" || name == u"dstrike") {
            format.strikethrough = docxOnOff(val);
        } else if (name == u"caps") {
            format.allCaps = docxOnOff(val);
        } else if (name == u"smallCaps") {
            format.smallCaps = docxOnOff(val);
        } else if (name == u"vanish") {
            format.hidden = docxOnOff(val);
        } else if (name == u"sz") {
            // Sizes are in half points: "21" is 10.5 points. Anything below half a point is
            // ignored and the size already in `format` stands.
            const double size = measurePoints(val, 2.0);
            if (size >= 0.5)
                format.fontSize = size;
        } else if (name == u"color") {
            const QString themeColor = wAttr(reader, "themeColor");
            const QColor color = resolveColor(val, themeColor, wAttr(reader, "themeTint"), wAttr(reader, "themeShade"));
            if (color.isValid())
                format.color = color;
            else if (val == u"auto" && themeColor.isEmpty())
                format.color = QColor(); // automatic, over any inherited colour
        } else if (name == u"highlight") {
            if (!val.isEmpty() && val != u"none") {
                // An unknown name changes nothing, so the background the run already had is kept.
                const auto found = highlightColors().constFind(val);
                if (found != highlightColors().constEnd())
                    format.bgColor = found.value();
            }
        } else if (name == u"shd") {
            const QColor fill = shadingFill(reader);
            if (fill.isValid())
                format.bgColor = fill;
        } else if (name == u"spacing") {
            bool ok = false;
            const int value = val.toInt(&ok, 10);
            // The value may be a plain number of twentieths of a point or a measure with its unit.
            // When it is neither, spacingSeen stays false and the inherited letter spacing
            // remains.
            const std::optional<double> points = universalMeasurePoints(val);
            if (ok || points) {
                spacing = points ? *points : value / 20.0;
                spacingSeen = true;
            }
        } else if (name == u"w") {
            if (!val.isEmpty())
                format.charWidth = percentValue(val, 1.0);
        } else if (name == u"position") {
            format.baselineOffset = measurePoints(val, 2.0);
        } else if (name == u"vertAlign") {
            if (val == u"superscript")
                format.verticalAlign = brixo::Doc::VerticalSuperscript;
            else if (val == u"subscript")
                format.verticalAlign = brixo::Doc::VerticalSubscript;
        }
        // Moves past the children and the end tag of the property. All attributes have to be read
        // before this point, since they belong to the start tag.
        skipElement(reader);
    }
    if (spacingSeen) {
        // Letter spacing is a percentage of the font size: "20" is 1 point, which at 10 points
        // gives 10 and at 20 points gives 5. The 10 points stand in for a size of 0, as a
        // paragraph mark has when it states none, and avoid a division by zero.
        const double size = format.fontSize > 0 ? format.fontSize : 10.0;
        format.letterSpacing = spacing / size * 100.0;
    }
    return !reader.hasError();
}

// Reads up to the end tag of w:pPr, writing into `format`. With `atFirstChild` the caller has
// already moved the reader onto the first token inside the element; that token is looked at before
// any other is read, or the first property would be lost. `styleId` changes only when a w:pStyle
// is present.
bool BxDocxParserPrivate::parseParagraphProperties(QXmlStreamReader &reader, BxParaFormat &format,
                                                   QString &styleId, bool atFirstChild)
{
    bool current = atFirstChild;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = current ? reader.tokenType() : reader.readNext();
        current = false;
        if (token == QXmlStreamReader::EndElement && reader.name() == u"pPr")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QString val = wAttr(reader, "val");
        if (name == u"pStyle") {
            styleId = val;
            // Replaces the whole format with the style's, so it would wipe out properties read
            // before it; this relies on w:pStyle coming first. When styleAppliedFirst is set, or
            // the properties are not a paragraph's own, just the style's name is taken.
            if (readingOwnParagraphProperties && !styleAppliedFirst)
                format = resolveStyleParaFormat(val);
        } else if (name == u"jc") {
            // Alignment codes: 1 centre, 2 right, 3 justified, 4 distributed; 0 covers left and
            // every other value.
            format.alignment = val == u"center"                    ? 1
                               : (val == u"right" || val == u"end") ? 2
                               : (val == u"both" || val == u"justify") ? 3
                               : val == u"distribute"                  ? 4
                                                                       : 0;
        } else if (name == u"framePr") {
            const QString dropCap = wAttr(reader, "dropCap");
            if (dropCap == u"drop")
                dropCapStyle = 1;
            else if (dropCap == u"margin")
                dropCapStyle = 2;
            // Without w:lines a drop cap spans three lines, whatever an
            // earlier frame said.
            const int lines = hasWAttr(reader, "lines") ? decimalInt(wAttr(reader, "lines")) : 3;
            // Heights from 2 to 5 lines are accepted. Others fall back to 3 and are not clamped: 8
            // gives 3, not 5.
            dropCapLines = lines >= 2 && lines <= 5 ? lines : 3;
        } else if (name == u"ind") {
            // The older left and right and the newer start and end fill the same fields. The newer
            // are read second and win when both are present, just as hanging wins over firstLine
            // below.
            const bool hasLeft = hasWAttr(reader, "left") || hasWAttr(reader, "start");
            if (hasWAttr(reader, "left"))
                format.leftIndent = twips(wAttr(reader, "left"));
            if (hasWAttr(reader, "start"))
                format.leftIndent = twips(wAttr(reader, "start"));
            if (hasWAttr(reader, "right"))
                format.rightIndent = twips(wAttr(reader, "right"));
            if (hasWAttr(reader, "end"))
                format.rightIndent = twips(wAttr(reader, "end"));
            if (hasWAttr(reader, "firstLine"))
                format.firstLineIndent = twips(wAttr(reader, "firstLine"));
            if (hasWAttr(reader, "hanging")) {
                const double hanging = twips(wAttr(reader, "hanging"));
                format.firstLineIndent = -hanging;
                // Moves the left indent to where the first line starts. With left "720" and
                // hanging "360" the left indent becomes 36 - 18 = 18 points and the first line
                // indent -18.
                if (hasLeft)
                    format.leftIndent -= hanging;
            }
        } else if (name == u"spacing") {
            if (hasWAttr(reader, "before"))
                format.spaceBefore = twips(wAttr(reader, "before"));
            if (hasWAttr(reader, "after"))
                format.spaceAfter = twips(wAttr(reader, "after"));
            if (hasWAttr(reader, "line")) {
                const QString lineText = wAttr(reader, "line");
                const int line = decimalInt(lineText);
                const QString rule = wAttr(reader, "lineRule");
                // Under "exact" and "atLeast" the line value is a length, so "240" is 12 points;
                // under any other rule, or none, it is a multiple in 240ths of a line.
                if (rule == u"exact") {
                    format.lineSpacingMode = 3;
                    format.lineSpacingValue = twips(lineText);
                } else if (rule == u"atLeast") {
                    format.lineSpacingMode = 5;
                    format.lineSpacingValue = twips(lineText);
                } else {
                    const double ratio = line / 240.0;
                    // Ratios close to 1, 1.5 and 2 snap to modes of their own, so "238" to "242"
                    // all count as single spacing. Others are kept as a free multiple: "276" gives
                    // mode 4 with 1.15.
                    if (std::abs(ratio - 1.0) < 0.01) {
                        format.lineSpacingMode = 0;
                        format.lineSpacingValue = 1.0;
                    } else if (std::abs(ratio - 1.5) < 0.01) {
                        format.lineSpacingMode = 1;
                        format.lineSpacingValue = 1.5;
                    } else if (std::abs(ratio - 2.0) < 0.01) {
                        format.lineSpacingMode = 2;
                        format.lineSpacingValue = 2.0;
                    } else {
                        format.lineSpacingMode = 4;
                        format.lineSpacingValue = ratio;
                    }
                }
            }
        } else if (name == u"autoSpaceDE" || name == u"autoSpaceDN") {
            const bool on = docxOnOff(val);
            if (name == u"autoSpaceDE") {
                format.autoSpaceEAsianEng = on;
                // The stated switches record what the paragraph itself says, apart from `format`,
                // where a value from a style looks the same as the paragraph's own.
                if (readingOwnParagraphProperties)
                    statedAutoSpaceDE = on ? 1 : 0;
            } else {
                format.autoSpaceEAsianNum = on;
                if (readingOwnParagraphProperties)
                    statedAutoSpaceDN = on ? 1 : 0;
            }
        } else if (name == u"wordWrap") {
            const bool on = docxOnOff(val);
            format.wordWrap = on ? 1 : 0;
            if (readingOwnParagraphProperties)
                statedWordWrap = on ? 1 : 0;
        } else if (name == u"widowControl") {
            format.widowControl = docxOnOff(val);
        } else if (name == u"keepNext") {
            format.keepWithNext = docxOnOff(val);
        } else if (name == u"keepLines") {
            format.keepLinesTogether = docxOnOff(val);
        } else if (name == u"pageBreakBefore") {
            format.pageBreakBefore = docxOnOff(val);
        } else if (name == u"rPr") {
            BxCharFormat mark;
            // A mark that states no size takes its paragraph's.
            mark.fontSize = 0;
            if (readingOwnParagraphProperties)
                mark.keptProperties = readKeptRunProperties(reader, mark, nullptr);
            else
                parseRunProperties(reader, mark, nullptr);
            // Left in a member because the mark's format is not part of BxParaFormat; the caller
            // picks it up from there.
            pendingMarkFormat = mark;
            continue;
        } else if (name == u"numPr") {
            // -1 means that no w:numId was met, which differs from 0, the value by which a
            // paragraph opts out of a list.
            int numId = -1;
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"numPr")
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                if (reader.name() == u"ilvl") {
                    format.numberingLevel = decimalInt(wAttr(reader, "val"));
                } else if (reader.name() == u"numId") {
                    numId = decimalInt(wAttr(reader, "val"));
                    resolveListFormat(format, numId);
                }
                skipElement(reader);
            }
            // The instance named, so that a save can name it again.
            if ((numId > 0 && (format.bulletType != 0 || format.numberingType != 0)) || numId == 0)
                format.wordListRaw = wordListRaw(numId, format);
            continue;
        } else if (name == u"pBdr") {
            // The sides as stated, gathered in case none of them turns out to be visible.
            QStringList entries;
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"pBdr")
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                // This view is lost once the reader moves on, so the entry below is written before
                // skipElement.
                const QStringView side = reader.name();
                const QString bval = wAttr(reader, "val");
                const QString sz = wAttr(reader, "sz");
                const QString space = wAttr(reader, "space");
                const QString color = wAttr(reader, "color");
                const BxBorderLine line = parseBorder(bval, docxBorderEighths(sz), color);
                const double gap = docxBorderGap(space);
                if (side == u"top") {
                    format.borderTop = line;
                    format.borderGapTop = gap;
                } else if (side == u"bottom") {
                    format.borderBottom = line;
                    format.borderGapBottom = gap;
                } else if (side == u"left" || side == u"start") {
                    format.borderLeft = line;
                    format.borderGapLeft = gap;
                } else if (side == u"right" || side == u"end") {
                    format.borderRight = line;
                    format.borderGapRight = gap;
                }
                // A top side that states nothing but "nil" is recorded as "top=nil,,,"; absent
                // attributes leave their places empty. Sides with no field of their own in the
                // model are recorded too.
                entries.append(side.toString() + QLatin1Char('=') + bval + QLatin1Char(',') + sz
                               + QLatin1Char(',') + space + QLatin1Char(',') + color);
                skipElement(reader);
            }
            // Borders explicitly turned off look like borders never mentioned once parsed. The raw
            // text keeps the difference, and is emptied as soon as the format has a real border.
            format.borderNoneRaw = format.hasBorder() ? QString() : entries.join(QLatin1Char('|'));
            continue;
        } else if (name == u"shd") {
            const QString stated = QLatin1Char('#') + wAttr(reader, "fill");
            const QColor fill = shadingFill(reader);
            if (fill.isValid())
                format.shadingColor = fill == QColor::fromString(stated) ? stated : fill.name(QColor::HexRgb).toUpper();
        } else if (name == u"outlineLvl") {
            // Levels are 0 to 9; anything else (INT_MAX, say) is no level.
            const int level = decimalInt(val);
            // Stored one higher than stated, so level 0 becomes 1.
            if (level >= 0 && level <= 9)
                format.outlineLevel = level + 1;
        } else if (name == u"tabs") {
            // Each stop replaces an inherited or earlier stop at its place, and
            // a cleared stop removes it: the last word on each place counts.
            // Merged in one pass, so that many stops cost linear work.
            std::vector<std::pair<BxTabStop, bool>> actions; // the stop, whether it clears
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"tabs")
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                if (reader.name() == u"tab") {
                    BxTabStop stop;
                    stop.position = twips(wAttr(reader, "pos"));
                    const QString kind = wAttr(reader, "val");
                    stop.alignment = kind == u"center" ? 1 : kind == u"right" ? 2 : kind == u"decimal" ? 3 : 0;
                    stop.leader = brixo::Doc::tabLeaderFromName(wAttr(reader, "leader"));
                    actions.emplace_back(stop, kind == u"clear");
                }
                skipElement(reader);
            }
            // Positions are compared as whole hundredths of a point, which absorbs rounding in the
            // doubles. A twentieth of a point is 5 of these units, so neighbouring stops stay
            // apart.
            const auto place = [](const BxTabStop &stop) { return qRound64(stop.position * 100.0); };
            QHash<qint64, qsizetype> lastAction;
            lastAction.reserve(qsizetype(actions.size()));
            // insert() overwrites, so each place ends up with the index of the last action on it.
            for (size_t i = 0; i < actions.size(); ++i)
                lastAction.insert(place(actions[i].first), qsizetype(i));
            QList<BxTabStop> merged;
            // Inherited stops survive where this element says nothing about their place, and they
            // come before the new ones.
            for (const BxTabStop &stop : std::as_const(format.tabStops)) {
                if (!lastAction.contains(place(stop)))
                    merged.append(stop);
            }
            for (size_t i = 0; i < actions.size(); ++i) {
                // Takes an action if it is the last on its place and does not clear. Given a stop
                // at "720", a clear at "720" and a stop at "1440", the stop at 72 points alone is
                // added, and an inherited stop at 36 points has already been dropped above.
                if (!actions[i].second && lastAction.value(place(actions[i].first)) == qsizetype(i))
                    merged.append(actions[i].first);
            }
            format.tabStops = merged;
            continue;
        } else if (name == u"sectPr") {
            // A w:sectPr inside a paragraph makes that paragraph the last of its section. The
            // header and footer lists and the page setup are members, so they are emptied first;
            // otherwise entries of an earlier section would carry over into this one.
            paragraphEndsSection = true;
            headerIdsDefault.clear();
            footerIdsDefault.clear();
            headerIdsFirst.clear();
            footerIdsFirst.clear();
            headerIdsEven.clear();
            footerIdsEven.clear();
            sectionPageSetup = BxPageSetup();
            parseSectionProperties(reader, sectionPageSetup, headerIdsDefault, footerIdsDefault,
                                   headerIdsFirst, footerIdsFirst, headerIdsEven, footerIdsEven);
            closingSectionContinuous = sectionContinuous;
            continue;
        }
        skipElement(reader);
    }
    return !reader.hasError();
}

} // namespace brixo::Docx
