/*
 * Compares, overlays and saves character formats, and handles the font names that go with them.
 * The JSON writers leave out most values that equal the struct defaults, and the readers put the
 * same defaults back, so a default changed in the header has to be changed in both. Enum values
 * are saved as names taken from fixed lists, which makes the order of those lists part of the file
 * format. The font functions at the end match face names against a small table and take apart the
 * raw text that holds the faces of the secondary scripts.
 */
#include "doc/bxcharformat.h"
#include "doc/bxcharfaces.h"

#include "doc/bxrecordjson_p.h"

#include <QHash>

namespace brixo::Doc {

using namespace RecordJson;

namespace {

// A name's position is its BxUnderlineKind value: "dashed" stands at 4, which is UnderlineDashed.
// Insert or reorder names only together with the enum, or formats are saved under the wrong name.
const QStringList &underlineNames()
{
    static const QStringList names{QStringLiteral("none"),   QStringLiteral("single"),
                                   QStringLiteral("double"), QStringLiteral("dotted"),
                                   QStringLiteral("dashed"), QStringLiteral("wavy"),
                                   QStringLiteral("thick")};
    return names;
}

// Positions follow BxRubyAlignment, from "left" at 0 to "distribute" at 3.
const QStringList &rubyAlignmentNames()
{
    static const QStringList names{QStringLiteral("left"), QStringLiteral("center"),
                                   QStringLiteral("right"), QStringLiteral("distribute")};
    return names;
}

// Positions follow BxCharVerticalAlign.
const QStringList &verticalAlignNames()
{
    static const QStringList names{QStringLiteral("baseline"), QStringLiteral("superscript"),
                                   QStringLiteral("subscript")};
    return names;
}

// Positions follow BxEastAsianWidth.
const QStringList &eastAsianWidthNames()
{
    static const QStringList names{QStringLiteral("normal"), QStringLiteral("halfwidth"),
                                   QStringLiteral("fullwidth")};
    return names;
}

// Positions follow BxEmbossMode. toJson does not write "none", but it has to keep place 0 so that
// the other two names line up with the enum.
const QStringList &embossNames()
{
    static const QStringList names{QStringLiteral("none"), QStringLiteral("emboss"),
                                   QStringLiteral("engrave")};
    return names;
}

// The faces the hangul-like and latin-like script slots follow when the
// source gave nothing more specific.
QString expectedHangulFace(const QString &fontFamily, const QString &latinFontFamily)
{
    // The main face wins and the Latin one only fills in for it; the result is empty when both
    // are.
    return fontFamily.isEmpty() ? latinFontFamily : fontFamily;
}

// Mirror image of expectedHangulFace: the Latin face wins and the main one fills in.
QString expectedLatinFace(const QString &fontFamily, const QString &latinFontFamily)
{
    return latinFontFamily.isEmpty() ? fontFamily : latinFontFamily;
}

} // namespace

QString underlineName(int kind)
{
    return nameOfIndex(underlineNames(), kind);
}

// BxCharFormat::toJson leaves out UnderlineNone, so reading a format without an underline passes
// an empty name through here.
int underlineFromName(const QString &name)
{
    return indexOfName(underlineNames(), name);
}

QString rubyAlignmentName(int alignment)
{
    return nameOfIndex(rubyAlignmentNames(), alignment);
}

// Works on a copy, colour first and underline second, because the line takes over the colour
// settled for the words. A format with no colour and no underline comes out with both colours set
// to linkColor() and a single line. One that is already underlined keeps its kind of line and its
// line colour, even when that colour is not set.
BxCharFormat drawnAsLink(const BxCharFormat &format)
{
    BxCharFormat drawn = format;
    if (!drawn.color.isValid())
        drawn.color = linkColor();
    // The line is drawn in the colour of the words: named, so that a file
    // does not leave its colour to another program's default.
    if (drawn.underline == UnderlineNone) {
        drawn.underline = UnderlineSingle;
        if (!drawn.underlineColor.isValid())
            drawn.underlineColor = drawn.color;
    }
    return drawn;
}

// --- BxRuby ---------------------------------------------------------------

bool BxRuby::operator==(const BxRuby &other) const
{
    // The kept source text takes part, so two rubies that look alike but were written differently
    // in their files are not equal.
    return baseText == other.baseText && rubyText == other.rubyText
           && alignment == other.alignment && fontSize == other.fontSize && below == other.below
           && keptProperties == other.keptProperties;
}

// Text, alignment and size are written even at their defaults, so the object is never empty.
// BxCharFormat::fromJson relies on that, as it takes an empty object for no ruby.
QJsonObject BxRuby::toJson() const
{
    QJsonObject obj;
    obj.insert(QStringLiteral("baseText"), baseText);
    obj.insert(QStringLiteral("rubyText"), rubyText);
    obj.insert(QStringLiteral("alignment"), rubyAlignmentName(alignment));
    obj.insert(QStringLiteral("fontSize"), fontSize);
    if (below)
        obj.insert(QStringLiteral("below"), true);
    if (!keptProperties.isEmpty())
        obj.insert(QStringLiteral("keptProperties"), keptProperties);
    return obj;
}

BxRuby BxRuby::fromJson(const QJsonObject &obj)
{
    BxRuby ruby;
    ruby.baseText = obj.value(QStringLiteral("baseText")).toString();
    ruby.rubyText = obj.value(QStringLiteral("rubyText")).toString();
    ruby.alignment = indexOfName(rubyAlignmentNames(), obj.value(QStringLiteral("alignment")).toString());
    // The fallback repeats the struct's default of 5.0; a stored 0 is kept as 0.
    ruby.fontSize = obj.value(QStringLiteral("fontSize")).toDouble(5.0);
    ruby.below = obj.value(QStringLiteral("below")).toBool();
    ruby.keptProperties = obj.value(QStringLiteral("keptProperties")).toString();
    return ruby;
}

// --- BxTextShadow ---------------------------------------------------------

bool BxTextShadow::operator==(const BxTextShadow &other) const
{
    return offsetX == other.offsetX && offsetY == other.offsetY && blur == other.blur
           && color == other.color;
}

// Each offset and the blur are left out at zero, which is what fromJson assumes for a missing key.
QJsonObject BxTextShadow::toJson() const
{
    QJsonObject obj;
    if (offsetX != 0.0)
        obj.insert(QStringLiteral("offsetX"), offsetX);
    if (offsetY != 0.0)
        obj.insert(QStringLiteral("offsetY"), offsetY);
    if (blur != 0.0)
        obj.insert(QStringLiteral("blur"), blur);
    writeColorIfValid(obj, QStringLiteral("color"), color);
    return obj;
}

BxTextShadow BxTextShadow::fromJson(const QJsonObject &obj)
{
    BxTextShadow shadow;
    shadow.offsetX = obj.value(QStringLiteral("offsetX")).toDouble(0.0);
    shadow.offsetY = obj.value(QStringLiteral("offsetY")).toDouble(0.0);
    shadow.blur = obj.value(QStringLiteral("blur")).toDouble(0.0);
    shadow.color = readColor(obj, QStringLiteral("color"));
    return shadow;
}

// --- BxTextGlow -----------------------------------------------------------

bool BxTextGlow::operator==(const BxTextGlow &other) const
{
    return radius == other.radius && color == other.color && opacity == other.opacity;
}

// Opacity is left out at 1.0, its default, and not at zero: a fully transparent glow has to state
// its 0 or it would read back as opaque.
QJsonObject BxTextGlow::toJson() const
{
    QJsonObject obj;
    if (radius != 0.0)
        obj.insert(QStringLiteral("radius"), radius);
    writeColorIfValid(obj, QStringLiteral("color"), color);
    if (opacity != 1.0)
        obj.insert(QStringLiteral("opacity"), opacity);
    return obj;
}

BxTextGlow BxTextGlow::fromJson(const QJsonObject &obj)
{
    BxTextGlow glow;
    glow.radius = obj.value(QStringLiteral("radius")).toDouble(0.0);
    glow.opacity = obj.value(QStringLiteral("opacity")).toDouble(1.0);
    glow.color = readColor(obj, QStringLiteral("color"));
    return glow;
}

// --- BxCharFormat ---------------------------------------------------------

bool BxCharFormat::operator==(const BxCharFormat &o) const
{
    // Compares every field, the kept source properties and their key included, so formats that
    // draw the same can still differ. Numbers are compared exactly, without tolerance. A field
    // added to the struct has to be added here too, or a change to it goes unnoticed.
    return fontFamily == o.fontFamily && latinFontFamily == o.latinFontFamily
           && otherFontFamily == o.otherFontFamily && fontSlotsRaw == o.fontSlotsRaw
           && fontSize == o.fontSize && bold == o.bold && italic == o.italic
           && underline == o.underline && underlineColor == o.underlineColor
           && strikethrough == o.strikethrough && allCaps == o.allCaps
           && smallCaps == o.smallCaps && hidden == o.hidden && color == o.color
           && bgColor == o.bgColor && outlineColor == o.outlineColor
           && charBorder == o.charBorder && charBorderColor == o.charBorderColor
           && letterSpacing == o.letterSpacing && charWidth == o.charWidth
           && baselineOffset == o.baselineOffset && verticalAlign == o.verticalAlign
           && eastAsianWidth == o.eastAsianWidth && verticalText == o.verticalText
           && textFitScale == o.textFitScale && ruby == o.ruby
           && rubyOverlapAllowed == o.rubyOverlapAllowed && shadow == o.shadow
           && glow == o.glow && emboss == o.emboss && fillStrokeMode == o.fillStrokeMode
           && keptProperties == o.keptProperties && keptPropertiesKey == o.keptPropertiesKey;
}

// Fields fall into two groups. Those with a value that means "not stated", such as an empty name
// or an invalid colour, replace the base only when the overlay states them. The rest are taken
// from the overlay as they are, defaults included. A base that is bold at 12 under a
// default-constructed overlay therefore comes out not bold and at size 10, since the default size
// of 10 counts as stated.
BxCharFormat BxCharFormat::mergedWith(const BxCharFormat &overlay) const
{
    BxCharFormat r = *this;
    if (!overlay.fontFamily.isEmpty())
        r.fontFamily = overlay.fontFamily;
    if (!overlay.latinFontFamily.isEmpty())
        r.latinFontFamily = overlay.latinFontFamily;
    if (!overlay.otherFontFamily.isEmpty())
        r.otherFontFamily = overlay.otherFontFamily;
    if (!overlay.fontSlotsRaw.isEmpty())
        r.fontSlotsRaw = overlay.fontSlotsRaw;
    // An overlay that should leave the size alone has to carry 0 or less.
    if (overlay.fontSize > 0)
        r.fontSize = overlay.fontSize;

    // These switches cannot express "not stated", so an overlay's false turns off what the base
    // had on.
    r.bold = overlay.bold;
    r.italic = overlay.italic;
    r.underline = overlay.underline;
    // Unlike the text colour below, the line colour follows the underline it belongs to: an
    // overlay without one clears the base's.
    r.underlineColor = overlay.underlineColor;
    r.strikethrough = overlay.strikethrough;
    r.allCaps = overlay.allCaps;
    r.smallCaps = overlay.smallCaps;
    r.hidden = overlay.hidden;

    if (overlay.color.isValid())
        r.color = overlay.color;
    if (overlay.bgColor.isValid())
        r.bgColor = overlay.bgColor;

    // An overlay can add a border but not take one away. If it names no border colour, the base's
    // colour stays.
    if (overlay.charBorder) {
        r.charBorder = true;
        if (overlay.charBorderColor.isValid())
            r.charBorderColor = overlay.charBorderColor;
    }
    if (overlay.outlineColor.isValid())
        r.outlineColor = overlay.outlineColor;

    // Metrics are copied without a test, so an overlay with the default width of 100 resets a base
    // that was condensed to 80.
    r.letterSpacing = overlay.letterSpacing;
    r.charWidth = overlay.charWidth;
    r.baselineOffset = overlay.baselineOffset;
    r.verticalAlign = overlay.verticalAlign;
    r.eastAsianWidth = overlay.eastAsianWidth;
    r.verticalText = overlay.verticalText;
    r.textFitScale = overlay.textFitScale;

    // A ruby is replaced as a whole or not at all, since its reading, base text and size belong
    // together. Text in rubyText is what marks it as present.
    if (!overlay.ruby.rubyText.isEmpty())
        r.ruby = overlay.ruby;
    r.rubyOverlapAllowed = overlay.rubyOverlapAllowed;

    // A blur with no offset and no colour draws nothing, so it does not
    // count as a stated shadow.
    if (overlay.shadow.color.isValid() || overlay.shadow.offsetX != 0.0
        || overlay.shadow.offsetY != 0.0)
        r.shadow = overlay.shadow;
    // Colour or radius marks a glow as stated; an opacity on its own does not.
    if (overlay.glow.color.isValid() || overlay.glow.radius != 0.0)
        r.glow = overlay.glow;
    // EmbossNone reads as "not stated", so an overlay can switch between emboss and engrave but
    // cannot remove either.
    if (overlay.emboss != EmbossNone)
        r.emboss = overlay.emboss;
    r.fillStrokeMode = overlay.fillStrokeMode;
    // `r` began as a copy of the base, so keptProperties and keptPropertiesKey are still the
    // base's; the overlay's are not carried over.
    return r;
}

// Writes the size in every case and the other fields only where they differ from what fromJson
// falls back to. A format with default values thus comes down to little more than {"fontSize":
// 10}.
QJsonObject BxCharFormat::toJson() const
{
    QJsonObject obj;
    if (!fontFamily.isEmpty())
        obj.insert(QStringLiteral("fontFamily"), fontFamily);
    obj.insert(QStringLiteral("fontSize"), fontSize);
    if (bold)
        obj.insert(QStringLiteral("bold"), true);
    if (italic)
        obj.insert(QStringLiteral("italic"), true);
    if (underline != UnderlineNone)
        obj.insert(QStringLiteral("underline"), underlineName(underline));
    writeColorIfValid(obj, QStringLiteral("underlineColor"), underlineColor);
    if (strikethrough)
        obj.insert(QStringLiteral("strikethrough"), true);
    if (allCaps)
        obj.insert(QStringLiteral("allCaps"), true);
    if (smallCaps)
        obj.insert(QStringLiteral("smallCaps"), true);
    if (hidden)
        obj.insert(QStringLiteral("hidden"), true);
    writeColorIfValid(obj, QStringLiteral("color"), color);
    writeColorIfValid(obj, QStringLiteral("bgColor"), bgColor);
    // The border colour is saved only with the border; a colour held while the border is off does
    // not survive a save.
    if (charBorder) {
        obj.insert(QStringLiteral("charBorder"), true);
        writeColorIfValid(obj, QStringLiteral("charBorderColor"), charBorderColor);
    }
    writeColorIfValid(obj, QStringLiteral("outlineColor"), outlineColor);
    if (letterSpacing != 0.0)
        obj.insert(QStringLiteral("letterSpacing"), letterSpacing);
    // Compared with 100 because the width is a percentage whose neutral value is 100, not 0;
    // textFitScale below works the same way.
    if (charWidth != 100.0)
        obj.insert(QStringLiteral("charWidth"), charWidth);
    if (verticalAlign != VerticalBaseline)
        obj.insert(QStringLiteral("verticalAlign"), nameOfIndex(verticalAlignNames(), verticalAlign));
    if (!latinFontFamily.isEmpty())
        obj.insert(QStringLiteral("latinFontFamily"), latinFontFamily);
    if (!otherFontFamily.isEmpty())
        obj.insert(QStringLiteral("otherFontFamily"), otherFontFamily);
    if (!fontSlotsRaw.isEmpty())
        obj.insert(QStringLiteral("fontSlotsRaw"), fontSlotsRaw);
    if (baselineOffset != 0.0)
        obj.insert(QStringLiteral("baselineOffset"), baselineOffset);
    if (eastAsianWidth != EastAsianNormal)
        obj.insert(QStringLiteral("eastAsianWidth"), nameOfIndex(eastAsianWidthNames(), eastAsianWidth));
    if (verticalText)
        obj.insert(QStringLiteral("verticalText"), true);
    if (textFitScale != 100)
        obj.insert(QStringLiteral("textFitScale"), textFitScale);
    // Without rubyText there is no ruby, so a base text alone is not saved.
    if (!ruby.rubyText.isEmpty())
        obj.insert(QStringLiteral("ruby"), ruby.toJson());
    // This switch is on by default, so it is the false that needs writing, the reverse of the
    // other switches.
    if (!rubyOverlapAllowed)
        obj.insert(QStringLiteral("rubyOverlapAllowed"), false);
    // Wider than the test in mergedWith: a blur alone draws nothing but is still saved, so that
    // the format reads back equal.
    if (shadow.color.isValid() || shadow.offsetX != 0.0 || shadow.offsetY != 0.0
        || shadow.blur != 0.0)
        obj.insert(QStringLiteral("shadow"), shadow.toJson());
    if (glow.color.isValid() || glow.radius != 0.0)
        obj.insert(QStringLiteral("glow"), glow.toJson());
    if (emboss != EmbossNone)
        obj.insert(QStringLiteral("emboss"), nameOfIndex(embossNames(), emboss));
    if (fillStrokeMode)
        obj.insert(QStringLiteral("fillStrokeMode"), true);
    if (!keptProperties.isEmpty())
        obj.insert(QStringLiteral("keptProperties"), keptProperties);
    if (!keptPropertiesKey.isEmpty())
        obj.insert(QStringLiteral("keptPropertiesKey"), keptPropertiesKey);
    return obj;
}

// Starts from a default format and reads key by key. A key that is missing or of the wrong type
// yields the fallback given beside it, so older or partial objects load without an error. Nothing
// is clamped: a stored size of 0 or below is taken as it stands.
BxCharFormat BxCharFormat::fromJson(const QJsonObject &obj)
{
    BxCharFormat f;
    f.fontFamily = obj.value(QStringLiteral("fontFamily")).toString();
    f.latinFontFamily = obj.value(QStringLiteral("latinFontFamily")).toString();
    f.otherFontFamily = obj.value(QStringLiteral("otherFontFamily")).toString();
    f.fontSlotsRaw = obj.value(QStringLiteral("fontSlotsRaw")).toString();
    f.keptProperties = obj.value(QStringLiteral("keptProperties")).toString();
    f.keptPropertiesKey = obj.value(QStringLiteral("keptPropertiesKey")).toString();
    f.fontSize = obj.value(QStringLiteral("fontSize")).toDouble(10.0);
    f.bold = obj.value(QStringLiteral("bold")).toBool(false);
    f.italic = obj.value(QStringLiteral("italic")).toBool(false);
    f.underline = underlineFromName(obj.value(QStringLiteral("underline")).toString());
    f.underlineColor = readColor(obj, QStringLiteral("underlineColor"));
    f.strikethrough = obj.value(QStringLiteral("strikethrough")).toBool(false);
    f.allCaps = obj.value(QStringLiteral("allCaps")).toBool(false);
    f.smallCaps = obj.value(QStringLiteral("smallCaps")).toBool(false);
    f.hidden = obj.value(QStringLiteral("hidden")).toBool(false);
    f.color = readColor(obj, QStringLiteral("color"));
    f.bgColor = readColor(obj, QStringLiteral("bgColor"));
    f.charBorder = obj.value(QStringLiteral("charBorder")).toBool(false);
    f.charBorderColor = readColor(obj, QStringLiteral("charBorderColor"));
    f.outlineColor = readColor(obj, QStringLiteral("outlineColor"));
    f.letterSpacing = obj.value(QStringLiteral("letterSpacing")).toDouble(0.0);
    f.charWidth = obj.value(QStringLiteral("charWidth")).toDouble(100.0);
    f.baselineOffset = obj.value(QStringLiteral("baselineOffset")).toDouble(0.0);
    // toJson writes no name for the default, so these lookups get an empty string whenever the
    // attribute is normal.
    f.verticalAlign = indexOfName(verticalAlignNames(), obj.value(QStringLiteral("verticalAlign")).toString());
    f.eastAsianWidth = indexOfName(eastAsianWidthNames(), obj.value(QStringLiteral("eastAsianWidth")).toString());
    f.verticalText = obj.value(QStringLiteral("verticalText")).toBool(false);
    // toInt also falls back to 100 for a number with a fraction, such as 92.5.
    f.textFitScale = obj.value(QStringLiteral("textFitScale")).toInt(100);
    // A missing key gives an empty object, which leaves the default ruby in place; shadow and glow
    // below follow the same pattern.
    const QJsonObject rubyObj = obj.value(QStringLiteral("ruby")).toObject();
    if (!rubyObj.isEmpty())
        f.ruby = BxRuby::fromJson(rubyObj);
    f.rubyOverlapAllowed = obj.value(QStringLiteral("rubyOverlapAllowed")).toBool(true);
    const QJsonObject shadowObj = obj.value(QStringLiteral("shadow")).toObject();
    if (!shadowObj.isEmpty())
        f.shadow = BxTextShadow::fromJson(shadowObj);
    const QJsonObject glowObj = obj.value(QStringLiteral("glow")).toObject();
    if (!glowObj.isEmpty())
        f.glow = BxTextGlow::fromJson(glowObj);
    f.emboss = indexOfName(embossNames(), obj.value(QStringLiteral("emboss")).toString());
    f.fillStrokeMode = obj.value(QStringLiteral("fillStrokeMode")).toBool(false);
    return f;
}

// The raw slot text has to travel with the three names. fontSlotFaces checks it against the main
// and Latin faces, so new names beside the old text would normally make it give up the secondary
// faces. Size, weight and everything else in `to` stay as they were.
void takeFaces(BxCharFormat &to, const BxCharFormat &from)
{
    to.fontFamily = from.fontFamily;
    to.latinFontFamily = from.latinFontFamily;
    to.otherFontFamily = from.otherFontFamily;
    to.fontSlotsRaw = from.fontSlotsRaw;
}

namespace {

// Each row pairs the two names of one face, and the lookups below search it from either side. The
// spelling here is the one they return, whatever case the caller used.
const struct {
    QLatin1StringView carried;
    QLatin1StringView installed;
} kCarriedFaces[] = {
    {QLatin1StringView("Noto Sans KR"), QLatin1StringView("Noto Sans CJK KR")},
    {QLatin1StringView("Noto Serif KR"), QLatin1StringView("Noto Serif CJK KR")},
};

} // namespace

// The whole name has to match, apart from case and outer blanks: " noto sans kr " gives "Noto Sans
// CJK KR", while "Noto Sans KR Bold" gives an empty string.
QString installedNameOfCarriedFace(const QString &family)
{
    const QString name = family.trimmed();
    for (const auto &face : kCarriedFaces) {
        if (name.compare(face.carried, Qt::CaseInsensitive) == 0)
            return face.installed;
    }
    return {};
}

// The order of the pair matters: unnamedFace() has to come first and "Malgun Gothic" second. The
// first name alone cannot decide, because it is also the installed name of a carried face; the
// second tells this case from the one carriedFaceNamedBy handles.
QString unnamedWordsFaceNamedBy(const QString &named, const QString &alternative)
{
    const QString face = QStringLiteral("Malgun Gothic");
    if (named.trimmed().compare(unnamedFace(), Qt::CaseInsensitive) == 0
        && alternative.trimmed().compare(face, Qt::CaseInsensitive) == 0)
        return face;
    return {};
}

// Both names have to come from the same row. "Noto Sans CJK KR" followed by "Noto Sans KR" gives
// "Noto Sans KR"; followed by "Noto Serif KR" it gives an empty string.
QString carriedFaceNamedBy(const QString &named, const QString &alternative)
{
    const QString first = named.trimmed();
    const QString second = alternative.trimmed();
    for (const auto &face : kCarriedFaces) {
        if (first.compare(face.installed, Qt::CaseInsensitive) == 0
            && second.compare(face.carried, Qt::CaseInsensitive) == 0)
            return face.carried;
    }
    return {};
}

// Takes apart raw text of the form "hangul=A|latin=A|hanja=B". With main face A and no Latin face,
// both expected faces are A, the check passes, and the result is B followed by four empty strings.
// If the main face is then changed to C, the raw text is out of date and the result is an empty
// list.
QStringList fontSlotFaces(const BxCharFormat &format)
{
    if (format.fontSlotsRaw.isEmpty())
        return {};
    QHash<QString, QString> faces;
    const QStringList parts = format.fontSlotsRaw.split(QLatin1Char('|'));
    for (const QString &part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        // Skips a part with no "=" (-1) and one with nothing before it (0).
        if (eq <= 0)
            continue;
        // Only the first "=" separates, so a face name may contain one itself. If a slot appears
        // twice, the later entry wins.
        faces.insert(part.left(eq), part.mid(eq + 1));
    }
    const QString hangul = expectedHangulFace(format.fontFamily, format.latinFontFamily);
    const QString latin = expectedLatinFace(format.fontFamily, format.latinFontFamily);
    // This comparison is exact, case included, unlike the face lookups above. A slot missing from
    // the raw text counts as empty and so fails against any named face.
    if (faces.value(QStringLiteral("hangul")) != hangul || faces.value(QStringLiteral("latin")) != latin)
        return {};
    // The order is fixed and slots without a face stay as empty strings, so a list that is not
    // empty has five entries and can be read by position.
    return {faces.value(QStringLiteral("hanja")), faces.value(QStringLiteral("japanese")),
            faces.value(QStringLiteral("other")), faces.value(QStringLiteral("symbol")),
            faces.value(QStringLiteral("user"))};
}

} // namespace brixo::Doc
