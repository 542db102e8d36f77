// Run properties of the simple paragraph dialect: one child element per
// property, its value in an attribute.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxxmlwalk.h"

#include <QXmlStreamReader>

using namespace brixo::Doc;

namespace brixo::Hwpx {

// Turns the child elements of one rPr into the character format of the run that
// parseSimpleParagraph is building. A single walk writes each property as its element is met, so
// absent properties keep their earlier values and a repeated one ends with the last usable value.
// Unknown elements change nothing, and only an XML error makes it return false.
bool BxHwpxParserPrivate::parseSimpleRunProperties(QXmlStreamReader &reader, BxCharFormat &format)
{
    readXmlUntilEndTag(reader, u"rPr", [&] {
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView val = attributes.value(QLatin1String("val"));
        if (name == u"sz") {
            const double size = hwpxDouble(val);
            // A size of 0 or below keeps the font size already set; val="1050" gives 10.5.
            if (size > 0)
                format.fontSize = size / 100.0;  // hundredths of a point
        } else if (name == u"bold") {
            // The bare element switches the property on, and only the exact word false switches it
            // off. Italic and strike follow the same rule.
            format.bold = val != u"false";
        } else if (name == u"italic") {
            format.italic = val != u"false";
        } else if (name == u"strike") {
            format.strikethrough = val != u"false";
        } else if (name == u"underline") {
            // An underline element without a style, or with an unlisted one, still underlines, as
            // kind 1.
            const QStringView style = attributes.value(QLatin1String("style"));
            if (style == u"double")
                format.underline = 2;
            else if (style == u"dotted")
                format.underline = 3;
            else if (style == u"dashed")
                format.underline = 4;
            else if (style == u"wavy")
                format.underline = 5;
            else if (style == u"thick")
                format.underline = 6;
            else
                format.underline = 1;
        } else if (name == u"color") {
            // An empty value must not reach fromString(), which would replace the current colour
            // with an invalid one.
            if (!val.isEmpty())
                format.color = QColor::fromString(val);
        } else if (name == u"bgColor") {
            if (!val.isEmpty())
                format.bgColor = QColor::fromString(val);
        } else if (name == u"fontFamily") {
            if (!val.isEmpty())
                format.fontFamily = val.toString();
        } else if (name == u"letterSpacing") {
            // Stored without a range check, since spacing may be negative or 0, unlike the width
            // below.
            format.letterSpacing = hwpxDouble(val);
        } else if (name == u"charWidth") {
            const double width = hwpxDouble(val);
            if (width > 0)
                format.charWidth = width;
        } else if (name == u"vertAlign") {
            // Other values leave the alignment untouched.
            if (val == u"superscript")
                format.verticalAlign = VerticalSuperscript;
            else if (val == u"subscript")
                format.verticalAlign = VerticalSubscript;
        }
    });
    return !reader.hasError();
}

} // namespace brixo::Hwpx
