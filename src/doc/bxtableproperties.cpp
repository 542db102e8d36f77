/*
 * Saves a table's settings as a sparse JSON object and reads them back. toJson() leaves out
 * settings that still hold their default, and fromJson() fills a missing key with that default, so
 * the literals in both and the member initialisers in the header must stay equal. The six border
 * lines go through one key table that both directions walk. A separate query reads a kept
 * attribute to tell whether a floating table is anchored to the paragraph after it.
 */
#include "doc/bxtableproperties.h"

#include "doc/bxblockjson_p.h"
#include "doc/bxfloatingtable.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparaformat.h"

namespace brixo::Doc {

using namespace BlockJson;

namespace {

// Ties a JSON key to the member it is stored in, so one loop can serve each border line of any
// properties object.
struct BorderKey
{
    const char *key;
    BxBorderLine BxTableProperties::*line;
};

// Read by both toJson() and fromJson(): a line added here is saved and loaded at once, while a
// changed key leaves borders in documents already saved under the old one unread.
const BorderKey kBorders[] = {
    {"borderTop", &BxTableProperties::borderTop},
    {"borderBottom", &BxTableProperties::borderBottom},
    {"borderLeft", &BxTableProperties::borderLeft},
    {"borderRight", &BxTableProperties::borderRight},
    {"borderInsideH", &BxTableProperties::borderInsideH},
    {"borderInsideV", &BxTableProperties::borderInsideV},
};

} // namespace

// An inline table answers false whatever its kept attributes say. For a floating one only the
// exact text "1" counts, so "true" or an absent attribute gives false.
bool floatsFromParagraphAfter(const BxTableProperties &properties)
{
    return !properties.treatAsChar
           && keptAttributeMap(properties.frameRaw).value(QStringLiteral("anchorFollows")) == u"1";
}

QJsonObject BxTableProperties::toJson() const
{
    QJsonObject json;
    // Exact comparisons on purpose: a NaN differs from every default and is kept.
    if (preferredWidth != 0.0) {
        // The percent flag only qualifies a width, so it is written whenever a width is, even when
        // false, and is left out with a width of 0.
        json.insert(QStringLiteral("preferredWidth"), preferredWidth);
        json.insert(QStringLiteral("preferredWidthPercent"), preferredWidthPercent);
    }
    if (alignment != 0)
        json.insert(QStringLiteral("alignment"), alignmentName(alignment));
    if (cellSpacing != 0.0)
        json.insert(QStringLiteral("cellSpacing"), cellSpacing);
    if (indent != 0.0)
        json.insert(QStringLiteral("indent"), indent);
    if (repeatHeaderRows)
        json.insert(QStringLiteral("repeatHeaderRows"), true);
    if (allowRowBreak)
        json.insert(QStringLiteral("allowRowBreak"), true);
    if (autofit)
        json.insert(QStringLiteral("autofit"), true);
    if (spaceBefore != 0.0)
        json.insert(QStringLiteral("spaceBefore"), spaceBefore);
    if (spaceAfter != 0.0)
        json.insert(QStringLiteral("spaceAfter"), spaceAfter);
    // The margins have defaults other than 0, so a margin of 0 is written like any other change.
    // 1.4 at top or bottom and 5.1 at left or right leave no key.
    if (defaultCellMarginTop != 1.4)
        json.insert(QStringLiteral("defaultCellMarginTop"), defaultCellMarginTop);
    if (defaultCellMarginBottom != 1.4)
        json.insert(QStringLiteral("defaultCellMarginBottom"), defaultCellMarginBottom);
    if (defaultCellMarginLeft != 5.1)
        json.insert(QStringLiteral("defaultCellMarginLeft"), defaultCellMarginLeft);
    if (defaultCellMarginRight != 5.1)
        json.insert(QStringLiteral("defaultCellMarginRight"), defaultCellMarginRight);
    // Saved apart from the values: a top margin stated as exactly 1.4 writes no key of its own,
    // and this flag alone still tells that the margins were stated.
    if (defaultCellMarginStated)
        json.insert(QStringLiteral("defaultCellMarginStated"), true);
    if (!pageBreakRaw.isEmpty())
        json.insert(QStringLiteral("pageBreakRaw"), pageBreakRaw);
    // True is the default here, so only false is written. The two offsets count for a floating
    // table alone; those of an inline table are not saved and read back as 0.
    if (!treatAsChar) {
        json.insert(QStringLiteral("treatAsChar"), false);
        if (floatVertOffset != 0.0)
            json.insert(QStringLiteral("floatVertOffset"), floatVertOffset);
        if (floatHorzOffset != 0.0)
            json.insert(QStringLiteral("floatHorzOffset"), floatHorzOffset);
    }
    // The kept source texts do not depend on treatAsChar: an inline table keeps its frame and
    // position text too.
    if (!floatPosRaw.isEmpty())
        json.insert(QStringLiteral("floatPosRaw"), floatPosRaw);
    if (!frameRaw.isEmpty())
        json.insert(QStringLiteral("frameRaw"), frameRaw);
    if (!objectRaw.isEmpty())
        json.insert(QStringLiteral("objectRaw"), objectRaw);
    if (!sizeRaw.isEmpty())
        json.insert(QStringLiteral("sizeRaw"), sizeRaw);
    if (!captionSubListRaw.isEmpty())
        json.insert(QStringLiteral("captionSubListRaw"), captionSubListRaw);
    if (!styleRaw.isEmpty())
        json.insert(QStringLiteral("styleRaw"), styleRaw);
    if (!lookRaw.isEmpty())
        json.insert(QStringLiteral("lookRaw"), lookRaw);
    if (!sourceKey.isEmpty())
        json.insert(QStringLiteral("sourceKey"), sourceKey);
    // A line whose own JSON is empty gets no key, which fromJson() takes as the default line.
    for (const BorderKey &border : kBorders) {
        const QJsonObject object = (this->*border.line).toJson();
        if (!object.isEmpty())
            json.insert(QLatin1String(border.key), object);
    }
    return json;
}

BxTableProperties BxTableProperties::fromJson(const QJsonObject &json)
{
    // Starts from the member defaults, which is what a border without a key ends up with.
    BxTableProperties p;
    p.preferredWidth = readDouble(json, "preferredWidth", 0.0);
    p.preferredWidthPercent = readBool(json, "preferredWidthPercent", false);
    p.alignment = alignmentFromName(readString(json, "alignment"));
    p.cellSpacing = readDouble(json, "cellSpacing", 0.0);
    p.indent = readDouble(json, "indent", 0.0);
    p.repeatHeaderRows = readBool(json, "repeatHeaderRows", false);
    p.allowRowBreak = readBool(json, "allowRowBreak", false);
    p.autofit = readBool(json, "autofit", false);
    p.spaceBefore = readDouble(json, "spaceBefore", 0.0);
    p.spaceAfter = readDouble(json, "spaceAfter", 0.0);
    // These fallbacks must match the values toJson() compares with. Were 1.4 changed on one side
    // only, a table saved without the key would come back with another margin.
    p.defaultCellMarginTop = readDouble(json, "defaultCellMarginTop", 1.4);
    p.defaultCellMarginBottom = readDouble(json, "defaultCellMarginBottom", 1.4);
    p.defaultCellMarginLeft = readDouble(json, "defaultCellMarginLeft", 5.1);
    p.defaultCellMarginRight = readDouble(json, "defaultCellMarginRight", 5.1);
    p.defaultCellMarginStated = readBool(json, "defaultCellMarginStated", false);
    p.pageBreakRaw = readString(json, "pageBreakRaw");
    // Falls back to true, unlike the other flags: a table without the key is inline.
    p.treatAsChar = readBool(json, "treatAsChar", true);
    p.floatVertOffset = readDouble(json, "floatVertOffset", 0.0);
    p.floatHorzOffset = readDouble(json, "floatHorzOffset", 0.0);
    p.floatPosRaw = readString(json, "floatPosRaw");
    p.frameRaw = readString(json, "frameRaw");
    p.objectRaw = readString(json, "objectRaw");
    p.sizeRaw = readString(json, "sizeRaw");
    p.captionSubListRaw = readString(json, "captionSubListRaw");
    p.styleRaw = readString(json, "styleRaw");
    p.lookRaw = readString(json, "lookRaw");
    p.sourceKey = readString(json, "sourceKey");
    for (const BorderKey &border : kBorders) {
        // A key that is present but holds no object reaches BxBorderLine::fromJson() as an empty
        // object, since toObject() gives one for other kinds of value.
        if (json.contains(QLatin1String(border.key)))
            p.*border.line = BxBorderLine::fromJson(json.value(QLatin1String(border.key)).toObject());
    }
    return p;
}

} // namespace brixo::Doc
