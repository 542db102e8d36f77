// header.xml: character properties (charPr) and border fills (borderFill).

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxhwpxlisthelpers.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxxmlwalk.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace brixo::Hwpx {

using brixo::Doc::BxCharFormat;

namespace {

// A face of one script: a font id into that script's face list, or a face
// name given directly when `acceptName` allows it. `found` tells whether the
// attribute named a face at all.
QString faceFor(const QMap<QString, QStringList> &faces, const char *lang, const QString &value,
                bool acceptName, bool *found)
{
    *found = false;
    // An empty value reports not found, so the caller keeps the family it already had.
    if (value.isEmpty())
        return QString();
    bool ok = false;
    const int id = value.toInt(&ok, 10);
    // Text that is not a whole number can only be a face name, and it is passed on only where the
    // caller accepts names.
    if (!ok) {
        *found = acceptName;
        return acceptName ? value : QString();
    }
    const auto it = faces.constFind(QLatin1String(lang));
    // An unknown script or an id beyond its list counts as no face, which also keeps the lookup
    // below within bounds.
    if (it == faces.constEnd() || id < 0 || id >= it->size())
        return QString();
    *found = true;
    return it->at(id);
}

// Resolves the Hangul and Latin faces into their own fields, then packs them with the other
// scripts' faces into one string. A face that cannot be resolved leaves the field unchanged.
void readFontRef(const QXmlStreamAttributes &attributes, const QMap<QString, QStringList> &faces,
                 BxCharFormat &format)
{
    bool found = false;
    QString face = faceFor(faces, "HANGUL", attributeText(attributes, "hangul"), true, &found);
    if (found)
        format.fontFamily = face;
    face = faceFor(faces, "LATIN", attributeText(attributes, "latin"), true, &found);
    if (found)
        format.latinFontFamily = face;
    // Has to follow both lookups: with only a Latin face known, that face becomes the main family
    // too.
    if (format.fontFamily.isEmpty() && !format.latinFontFamily.isEmpty())
        format.fontFamily = format.latinFontFamily;

    // Each pair is the attribute name and the key of its face list. The order matters, because the
    // faces are handed on by position.
    static const char *const kScripts[][2] = {
        {"hanja", "HANJA"}, {"japanese", "JAPANESE"}, {"other", "OTHER"},
        {"symbol", "SYMBOL"}, {"user", "USER"}};
    QStringList further;
    // An unresolved script still appends an empty string, so the ones after it keep their places.
    // Names are not accepted here, only ids.
    for (const auto &script : kScripts)
        further.append(
            faceFor(faces, script[1], attributeText(attributes, script[0]), false, &found));
    format.fontSlotsRaw =
        brixo::Doc::encodeFontSlots(format.fontFamily, format.latinFontFamily, further);
}

// Any shape not listed, an empty one included, gives a single line. Whether there is an underline
// at all is decided by the caller from the type attribute.
int underlineFromShape(const QString &shape)
{
    if (shape == QLatin1String("DASH") || shape == QLatin1String("DASHED"))
        return brixo::Doc::UnderlineDashed;
    if (shape == QLatin1String("DOT") || shape == QLatin1String("DOTTED"))
        return brixo::Doc::UnderlineDotted;
    if (shape == QLatin1String("DOUBLE_SLIM") || shape == QLatin1String("DOUBLE"))
        return brixo::Doc::UnderlineDouble;
    if (shape == QLatin1String("THICK"))
        return brixo::Doc::UnderlineThick;
    if (shape == QLatin1String("WAVE"))
        return brixo::Doc::UnderlineWavy;
    return brixo::Doc::UnderlineSingle;
}

} // namespace

// Reads the attributes of charPr first and its child elements second, so where both state a
// property the child has the last word. The finished format is stored under its id for later
// lookup.
void BxHwpxParserPrivate::readCharPr(QXmlStreamReader &reader,
                                     const QMap<QString, QStringList> &fontFacesByLang)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const int id = hwpxInt(attributes.value(QLatin1String("id")));
    BxCharFormat format;

    const QString height = attributeText(attributes, "height");
    if (!height.isEmpty())
        format.fontSize = hwpxInt(height) / 100.0;  // hundredths of a point
    // textColor takes precedence, and color is consulted only when it is absent or empty.
    QString colorText = attributeText(attributes, "textColor");
    if (colorText.isEmpty())
        colorText = attributeText(attributes, "color");
    if (!colorText.isEmpty() && colorText != QLatin1String("none"))
        format.color = parseHwpxColor(colorText);
    // The border colour is looked at only when the border itself is switched on.
    if (attributeText(attributes, "bxCharBorder") == QLatin1String("1")) {
        format.charBorder = true;
        const QString borderColor = attributeText(attributes, "bxCharBorderColor");
        if (!borderColor.isEmpty())
            format.charBorderColor = QColor::fromString(borderColor);
    }
    const QString caps = attributeText(attributes, "bxCaps");
    if (caps == QLatin1String("all"))
        format.allCaps = true;
    else if (caps == QLatin1String("small"))
        format.smallCaps = true;
    const QString shade = attributeText(attributes, "shadeColor");
    if (!shade.isEmpty() && shade != QLatin1String("none"))
        format.bgColor = parseHwpxColor(shade);
    // The attribute can only switch bold on; any other value leaves the default, and a bold child
    // element can still set it.
    const QString bold = attributeText(attributes, "bold");
    if (bold == QLatin1String("true") || bold == QLatin1String("1"))
        format.bold = true;
    const QString italic = attributeText(attributes, "italic");
    if (italic == QLatin1String("true") || italic == QLatin1String("1"))
        format.italic = true;
    const QString charSpacing = attributeText(attributes, "charSpacing");
    if (!charSpacing.isEmpty())
        format.letterSpacing = hwpxInt(charSpacing) / 100.0;
    const QString charScale = attributeText(attributes, "charScale");
    if (!charScale.isEmpty())
        format.charWidth = hwpxInt(charScale);

    brixo::Doc::readXmlUntilEndTag(reader, u"charPr", [&] {
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == QLatin1String("bold")) {
            // The presence of the element is enough, as its attributes are not consulted; the same
            // goes for italic.
            format.bold = true;
        } else if (name == QLatin1String("italic")) {
            format.italic = true;
        } else if (name == QLatin1String("underline")) {
            const QString type = attributeText(a, "type");
            // A missing type is treated like NONE, so a shape or colour alone does not produce an
            // underline.
            if (!type.isEmpty() && type != QLatin1String("NONE")) {
                format.underline = underlineFromShape(attributeText(a, "shape"));
                const QColor color = QColor::fromString(attributeText(a, "color"));
                // A colour that cannot be parsed leaves underlineColor as it was instead of
                // storing an invalid one.
                if (color.isValid())
                    format.underlineColor = color;
            }
        } else if (name == QLatin1String("strikeout")) {
            const QString type = attributeText(a, "type").toUpper();
            const QString shape = attributeText(a, "shape").toUpper();
            // Either attribute can switch it on. Type NONE with shape SOLID is struck through,
            // while shape 3D counts only if the type says so as well.
            if ((!type.isEmpty() && type != QLatin1String("NONE"))
                || (!shape.isEmpty() && shape != QLatin1String("NONE")
                    && shape != QLatin1String("3D")))
                format.strikethrough = true;
        } else if (name == QLatin1String("ratio")) {
            // The format holds one width for all scripts, so the Hangul ratio stands for them and
            // the Latin one is only a fallback.
            QString value = attributeText(a, "hangul");
            if (value.isEmpty())
                value = attributeText(a, "latin");
            if (!value.isEmpty())
                format.charWidth = hwpxInt(value);
        } else if (name == QLatin1String("spacing")) {
            QString value = attributeText(a, "hangul");
            if (value.isEmpty())
                value = attributeText(a, "latin");
            // Limited to -50 to 50, so a spacing of 80 is stored as 50.
            if (!value.isEmpty())
                format.letterSpacing = std::clamp(hwpxInt(value), -50, 50);
        } else if (name == QLatin1String("offset")) {
            const QString value = attributeText(a, "hangul");
            if (!value.isEmpty()) {
                const double v = hwpxInt(value) / 100.0;
                // Tiny shifts are dropped: a value of 10 becomes 0.1 and is ignored, while 500
                // becomes 5.0 and is kept for the check after the loop.
                if (std::abs(v) > 0.1)
                    format.baselineOffset = v;
            }
        } else if (name == QLatin1String("relSz")) {
            const QString value = attributeText(a, "hangul");
            if (!value.isEmpty()) {
                const int percent = hwpxInt(value);
                // Scales the size already in the format, so the height attribute must have been
                // read by now: 50 percent of 12 points gives 6. Zero, negative and 100 percent
                // leave the size alone.
                if (percent > 0 && percent != 100 && format.fontSize > 0)
                    format.fontSize = format.fontSize * percent / 100.0;
            }
        } else if (name == QLatin1String("shadow")) {
            const QString type = attributeText(a, "type").toUpper();
            if (!type.isEmpty() && type != QLatin1String("NONE")) {
                const QString color = attributeText(a, "color");
                if (!color.isEmpty())
                    format.shadow.color = parseHwpxColor(color);
                // Shadow offsets are percentages of the font size: 10 at 12 points gives 1.2. The
                // size is taken as it stands here, so a relSz element read earlier already counts,
                // and 10 points serve when no size is known.
                const double base = format.fontSize > 0 ? format.fontSize : 10.0;
                format.shadow.offsetX = hwpxInt(a.value(QLatin1String("offsetX"))) * base / 100.0;
                format.shadow.offsetY = hwpxInt(a.value(QLatin1String("offsetY"))) * base / 100.0;
            }
        } else if (name == QLatin1String("supscript")) {
            format.verticalAlign = brixo::Doc::VerticalSuperscript;
        } else if (name == QLatin1String("subscript")) {
            format.verticalAlign = brixo::Doc::VerticalSubscript;
        } else if (name == QLatin1String("fontRef")) {
            // Ids are resolved against the face lists passed in, so those must be complete before
            // the character properties are read.
            readFontRef(a, fontFacesByLang, format);
        } else if (name == QLatin1String("font")) {
            const QString hangul = attributeText(a, "hangul");
            if (!hangul.isEmpty())
                format.fontFamily = hangul;
            // The Latin name is used only if no family is known yet, whether from this element or
            // an earlier one.
            if (format.fontFamily.isEmpty())
                format.fontFamily = attributeText(a, "latin");
        }
    });

    // Offsets of a few points are what super- and subscript look like in files
    // that do not say so directly.
    if (format.baselineOffset > 3 && format.baselineOffset < 7) {
        // Both bounds are exclusive: 5.0 becomes superscript, while exactly 3.0 or 7.0 stays a
        // plain offset. This replaces an alignment set by a child element.
        format.verticalAlign = brixo::Doc::VerticalSuperscript;
        // Cleared so that the text is not shifted a second time on top of the superscript.
        format.baselineOffset = 0;
    } else if (format.baselineOffset > -7 && format.baselineOffset < -3) {
        format.verticalAlign = brixo::Doc::VerticalSubscript;
        format.baselineOffset = 0;
    }
    charFormatsById.insert(id, format);
}

// Works from two sources: the stream gives the border lines and solid colour, and the markup kept
// in borderFillXmlById gives gradations and diagonals as raw XML. That map must hold the entry for
// this id beforehand.
void BxHwpxParserPrivate::readBorderFill(QXmlStreamReader &reader)
{
    const int id = hwpxInt(reader.attributes().value(QLatin1String("id")));
    BxBorderFill fill;

    // Leaves the target alone for a missing colour or "none", so fillColor stays invalid, which
    // the gradation check after the loop relies on.
    auto faceColorOf = [](const QXmlStreamAttributes &a, QColor &target) {
        const QString face = attributeText(a, "faceColor");
        if (!face.isEmpty() && face != QLatin1String("none"))
            target = parseHwpxColor(face);
    };

    brixo::Doc::readXmlUntilEndTag(reader, u"borderFill", [&] {
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        auto line = [&a]() {
            return parseHwpxBorderLine(attributeText(a, "type"), attributeText(a, "width"),
                                       attributeText(a, "color"));
        };
        if (name == QLatin1String("leftBorder")) {
            fill.left = line();
        } else if (name == QLatin1String("rightBorder")) {
            fill.right = line();
        } else if (name == QLatin1String("topBorder")) {
            fill.top = line();
        } else if (name == QLatin1String("bottomBorder")) {
            fill.bottom = line();
        } else if (name == QLatin1String("diagonal")) {
            const QString type = attributeText(a, "type");
            // Without a real type the diagonal keeps its default and no line is built.
            if (!type.isEmpty() && type != QLatin1String("NONE"))
                fill.diagonal = line();
        } else if (name == QLatin1String("winBrush") || name == QLatin1String("gradation")) {
            faceColorOf(a, fill.fillColor);
        } else if (name == QLatin1String("fillBrush")) {
            // A nested read takes the children of fillBrush up to its end tag. Only a winBrush is
            // used there; a gradation is picked up from the raw markup afterwards.
            brixo::Doc::readXmlUntilEndTag(reader, u"fillBrush", [&] {
                if (reader.name() == QLatin1String("winBrush"))
                    faceColorOf(reader.attributes(), fill.fillColor);
            });
        }
    });

    const QByteArray raw = borderFillXmlById.value(id);
    // A solid colour wins, so a gradation is looked for only when none was found.
    if (!fill.fillColor.isValid()) {
        // The opening tag is searched without its closing bracket, so that one carrying attributes
        // is found too.
        const int start = raw.indexOf("<hc:fillBrush");
        if (start >= 0) {
            const QByteArray closing = "</hc:fillBrush>";
            const int end = raw.indexOf(closing, start);
            if (end >= 0) {
                // The closing tag is included in the cut. With start 100, end 180 and a closing
                // tag of 15 characters, the length is 180 + 15 - 100 = 95.
                const QByteArray brush = raw.mid(start, end + closing.size() - start);
                // A brush that also holds an image is not kept as a gradation.
                if (brush.contains("<hc:gradation") && !brush.contains("<hc:imgBrush"))
                    fill.gradationXml = brush;
            }
        }
    }
    const QByteArray slash = extractHhElement(raw, "slash");
    const QByteArray backSlash = extractHhElement(raw, "backSlash");
    // One active slash is enough to keep all three elements, joined in this order, so the inactive
    // slash and the diagonal element stay with it.
    if (isActiveLineXml(slash) || isActiveLineXml(backSlash))
        fill.diagonalXml = slash + backSlash + extractHhElement(raw, "diagonal");

    // Stored last, once the parts from both sources are in place.
    borderFillsById.insert(id, fill);
}

} // namespace brixo::Hwpx
