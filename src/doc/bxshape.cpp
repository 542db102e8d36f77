/*
 * Copies a shape and converts it to JSON and back, with helpers for kind names and point lists.
 * clone(), toJson() and fromJson() each go through the members by hand, so a new member has to be
 * added to clone() and, if it is to be stored, to the other two. toJson() leaves out many values
 * that equal what fromJson() assumes for a missing key, so the conditions in one and the fallbacks
 * in the other have to change together. The paragraphs inside a shape are owned by it and are
 * cloned, written and read through BxParagraph.
 */
#include "doc/bxshape.h"

#include "doc/bxblockjson_p.h"

#include <QJsonArray>

#include <iterator>

namespace brixo::Doc {

using namespace BlockJson;

// The position of a name is the numeric value of its BxShapeKind, so the order has to follow the
// enum. The names are also stored in JSON, and changing one makes existing data read as a
// rectangle.
static const char *const kShapeKindNames[] = {
    "rectangle", "ellipse", "line", "polygon", "arc",
    "curve", "textart", "equation", "ole", "shapeObject",
};

// The match is exact and case-sensitive: "polygon" is found at index 3 and gives BxShapeKind(3),
// while "Polygon" or an empty name falls through to Rectangle.
BxShapeKind shapeKindFromName(const QString &name)
{
    for (int i = 0; i < int(std::size(kShapeKindNames)); ++i) {
        if (name == QLatin1String(kShapeKindNames[i]))
            return BxShapeKind(i);
    }
    return BxShapeKind::Rectangle;
}

QString shapeKindName(BxShapeKind kind)
{
    // The range check covers values cast from outside the enum: with ten names, -1 and 10 both
    // give "rectangle" instead of reading past the table.
    const int value = int(kind);
    if (value < 0 || value >= int(std::size(kShapeKindNames)))
        return QStringLiteral("rectangle");
    return QLatin1String(kShapeKindNames[value]);
}

static QJsonArray pointsToJson(const QList<QPointF> &points)
{
    QJsonArray array;
    for (const QPointF &point : points)
        array.append(QJsonObject{{QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}});
    return array;
}

static QList<QPointF> pointsFromJson(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    QList<QPointF> points;
    points.reserve(array.size());
    // An element that is not an object still adds a point, at (0, 0), so the number and the order
    // of the points match the array.
    for (const QJsonValue &element : array) {
        const QJsonObject point = element.toObject();
        points.append(QPointF(readDouble(point, "x", 0.0), readDouble(point, "y", 0.0)));
    }
    return points;
}

BxShape::BxShape() = default;

BxShape::BxShape(BxShapeKind shapeKind)
    : kind(shapeKind)
{
}

BxShape::~BxShape() = default;

std::unique_ptr<BxBlock> BxShape::clone() const
{
    // The constructor sets only the kind. The fields of the base class come over through
    // copyBlockFieldsTo(), and the rest are assigned one by one.
    auto copy = std::make_unique<BxShape>(kind);
    copyBlockFieldsTo(*copy);
    copy->x = x;
    copy->y = y;
    copy->width = width;
    copy->height = height;
    copy->fillColor = fillColor;
    copy->strokeColor = strokeColor;
    copy->strokeWidth = strokeWidth;
    copy->cornerRadius = cornerRadius;
    copy->strokeStyle = strokeStyle;
    copy->zOrder = zOrder;
    copy->arcStartAngle = arcStartAngle;
    copy->arcSweepAngle = arcSweepAngle;
    copy->points = points;
    copy->curveControlPoints = curveControlPoints;
    copy->textArtText = textArtText;
    copy->textArtFont = textArtFont;
    copy->textArtBold = textArtBold;
    copy->textArtItalic = textArtItalic;
    copy->equationSource = equationSource;
    copy->oleMimeType = oleMimeType;
    copy->oleData = oleData;
    copy->shapeObjectType = shapeObjectType;
    copy->shapeObjectData = shapeObjectData;
    copy->altText = altText;
    // Reserving first also protects the loop below: emplace_back() never has to reallocate, so it
    // cannot throw while the released paragraph is held only by a raw pointer.
    copy->textBlocks.reserve(textBlocks.size());
    for (const auto &paragraph : textBlocks) {
        if (!paragraph)
            continue;
        // BxParagraph::clone() returns a base pointer, so the paragraph is released and cast back
        // to its own type before the new list takes ownership. The cast relies on the clone of a
        // paragraph being a paragraph.
        std::unique_ptr<BxBlock> block = paragraph->clone();
        copy->textBlocks.emplace_back(static_cast<BxParagraph *>(block.release()));
    }
    copy->placementRaw = placementRaw;
    copy->posRaw = posRaw;
    copy->outMarginRaw = outMarginRaw;
    copy->drawTextRaw = drawTextRaw;
    copy->alignRaw = alignRaw;
    copy->wrapGaps = wrapGaps;
    copy->hasWrapGaps = hasWrapGaps;
    copy->wrapSides = wrapSides;
    copy->objectRaw = objectRaw;
    copy->sizeRaw = sizeRaw;
    copy->childrenRaw = childrenRaw;
    copy->inGroupOf = inGroupOf;
    copy->inGroupIndex = inGroupIndex;
    copy->groupSize = groupSize;
    copy->groupRaw = groupRaw;
    copy->fillImageData = fillImageData;
    copy->fillImageMimeType = fillImageMimeType;
    copy->fillBrushRaw = fillBrushRaw;
    copy->textBlocksDigest = textBlocksDigest;
    // The box and group numbers are copied unchanged, so the copy carries the same boxId as its
    // source and refers to the same box and group.
    copy->boxId = boxId;
    copy->inBoxOf = inBoxOf;
    copy->inBoxParagraph = inBoxParagraph;
    copy->inBoxOffset = inBoxOffset;
    return copy;
}

QJsonObject BxShape::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("shape"));
    writeCommonJson(json);
    json.insert(QStringLiteral("kind"), shapeKindName(kind));
    json.insert(QStringLiteral("x"), x);
    json.insert(QStringLiteral("y"), y);
    // Width, height and stroke width are written whatever their value, because fromJson() does not
    // fall back to 0 for them: a width of 0 left out here would come back as 100.
    json.insert(QStringLiteral("width"), width);
    json.insert(QStringLiteral("height"), height);
    // An invalid colour stands for none and is left out; a missing key reads back as an invalid
    // colour.
    if (fillColor.isValid())
        json.insert(QStringLiteral("fillColor"), colorText(fillColor));
    if (strokeColor.isValid())
        json.insert(QStringLiteral("strokeColor"), colorText(strokeColor));
    json.insert(QStringLiteral("strokeWidth"), strokeWidth);
    if (cornerRadius > 0)
        json.insert(QStringLiteral("cornerRadius"), cornerRadius);
    if (textArtBold)
        json.insert(QStringLiteral("textArtBold"), true);
    if (textArtItalic)
        json.insert(QStringLiteral("textArtItalic"), true);
    if (!strokeStyle.isEmpty())
        json.insert(QStringLiteral("strokeStyle"), strokeStyle);
    if (zOrder != 0)
        json.insert(QStringLiteral("zOrder"), zOrder);
    // An arc writes both angles even when they are 0, since a missing sweep reads as 90. Other
    // kinds leave them out and come back with 0 and 90.
    if (kind == BxShapeKind::Arc) {
        json.insert(QStringLiteral("arcStartAngle"), arcStartAngle);
        json.insert(QStringLiteral("arcSweepAngle"), arcSweepAngle);
    }
    if (!points.isEmpty())
        json.insert(QStringLiteral("points"), pointsToJson(points));
    if (!curveControlPoints.isEmpty())
        json.insert(QStringLiteral("curveControlPoints"), pointsToJson(curveControlPoints));

    // The entries refer to the shape's own members, so the table is meant for use within this call
    // only. A text added here also needs its readString() line in fromJson().
    const struct {
        const char *key;
        const QString &value;
    } texts[] = {
        {"textArtText", textArtText},
        {"textArtFont", textArtFont},
        {"equationSource", equationSource},
        {"oleMimeType", oleMimeType},
        {"shapeObjectType", shapeObjectType},
        {"altText", altText},
        {"placementRaw", placementRaw},
        {"posRaw", posRaw},
        {"outMarginRaw", outMarginRaw},
        {"drawTextRaw", drawTextRaw},
        {"objectRaw", objectRaw},
        {"sizeRaw", sizeRaw},
        {"childrenRaw", childrenRaw},
        {"fillImageMimeType", fillImageMimeType},
        {"fillBrushRaw", fillBrushRaw},
        {"textBlocksDigest", textBlocksDigest},
    };
    for (const auto &entry : texts) {
        if (!entry.value.isEmpty())
            json.insert(QLatin1String(entry.key), entry.value);
    }
    // Binary data has to become base64 because a JSON string holds text, not arbitrary bytes.
    if (!oleData.isEmpty())
        json.insert(QStringLiteral("oleData"), base64(oleData));
    if (!shapeObjectData.isEmpty())
        json.insert(QStringLiteral("shapeObjectData"), base64(shapeObjectData));
    if (!fillImageData.isEmpty())
        json.insert(QStringLiteral("fillImageData"), base64(fillImageData));

    // Null entries are skipped, and a shape without paragraphs gets no textBlocks key at all.
    QJsonArray blocks;
    for (const auto &paragraph : textBlocks) {
        if (paragraph)
            blocks.append(paragraph->toJson());
    }
    if (!blocks.isEmpty())
        json.insert(QStringLiteral("textBlocks"), blocks);
    if (boxId > 0)
        json.insert(QStringLiteral("boxId"), boxId);
    // A membership number of 0 or less means no group. The index is written even when it is 0,
    // while the size goes out only together with groupRaw: a shape in group 4 without groupRaw
    // reads back with a groupSize of 0.
    if (inGroupOf > 0) {
        json.insert(QStringLiteral("inGroupOf"), inGroupOf);
        json.insert(QStringLiteral("inGroupIndex"), inGroupIndex);
        if (!groupRaw.isEmpty()) {
            json.insert(QStringLiteral("groupSize"), groupSize);
            // Unlike the payloads above, groupRaw travels as plain text, so its bytes have to be
            // UTF-8 to come back unchanged.
            json.insert(QStringLiteral("groupRaw"), QString::fromUtf8(groupRaw));
        }
    }
    if (inBoxOf > 0) {
        json.insert(QStringLiteral("inBoxOf"), inBoxOf);
        json.insert(QStringLiteral("inBoxParagraph"), inBoxParagraph);
        // Offset 0 is a valid place, so only negative values are left out; they all read back as
        // -1.
        if (inBoxOffset >= 0)
            json.insert(QStringLiteral("inBoxOffset"), inBoxOffset);
    }
    return json;
}

std::unique_ptr<BxShape> BxShape::fromJson(const QJsonObject &json)
{
    auto shape = std::make_unique<BxShape>();
    readCommonJson(json, *shape);
    // A missing kind gives an empty name and so a rectangle.
    shape->kind = shapeKindFromName(readString(json, "kind"));
    shape->x = readDouble(json, "x", 0.0);
    shape->y = readDouble(json, "y", 0.0);
    // These fallbacks apply to a missing key, so a bare object gives a rectangle of 100 by 50 with
    // a stroke width of 1.
    shape->width = readDouble(json, "width", 100.0);
    shape->height = readDouble(json, "height", 50.0);
    shape->strokeWidth = readDouble(json, "strokeWidth", 1.0);
    // A negative radius is raised to 0: -3 becomes 0, which toJson() then leaves out.
    shape->cornerRadius = qMax(readDouble(json, "cornerRadius", 0.0), 0.0);
    shape->arcStartAngle = readDouble(json, "arcStartAngle", 0.0);
    shape->arcSweepAngle = readDouble(json, "arcSweepAngle", 90.0);
    shape->zOrder = readInt(json, "zOrder", 0);
    shape->boxId = readInt(json, "boxId", 0);
    shape->inGroupOf = readInt(json, "inGroupOf", 0);
    shape->inGroupIndex = readInt(json, "inGroupIndex", 0);
    // Size and raw data are taken only for a shape that belongs to a group; otherwise such keys
    // are ignored.
    if (shape->inGroupOf > 0) {
        shape->groupSize = readInt(json, "groupSize", 0);
        shape->groupRaw = readString(json, "groupRaw").toUtf8();
    }
    shape->inBoxOf = readInt(json, "inBoxOf", 0);
    shape->inBoxParagraph = readInt(json, "inBoxParagraph", 0);
    // Outside a box the offset is forced to -1, even if the object has an inBoxOffset key.
    shape->inBoxOffset = shape->inBoxOf > 0 ? readInt(json, "inBoxOffset", -1) : -1;
    shape->fillColor = readColor(json.value(QLatin1String("fillColor")));
    shape->strokeColor = readColor(json.value(QLatin1String("strokeColor")));
    shape->points = pointsFromJson(json.value(QLatin1String("points")));
    shape->curveControlPoints = pointsFromJson(json.value(QLatin1String("curveControlPoints")));
    shape->strokeStyle = readString(json, "strokeStyle");
    shape->textArtText = readString(json, "textArtText");
    shape->textArtFont = readString(json, "textArtFont");
    shape->textArtBold = json.value(QLatin1String("textArtBold")).toBool();
    shape->textArtItalic = json.value(QLatin1String("textArtItalic")).toBool();
    shape->equationSource = readString(json, "equationSource");
    shape->oleMimeType = readString(json, "oleMimeType");
    shape->shapeObjectType = readString(json, "shapeObjectType");
    shape->altText = readString(json, "altText");
    shape->placementRaw = readString(json, "placementRaw");
    shape->posRaw = readString(json, "posRaw");
    shape->outMarginRaw = readString(json, "outMarginRaw");
    shape->drawTextRaw = readString(json, "drawTextRaw");
    shape->objectRaw = readString(json, "objectRaw");
    shape->sizeRaw = readString(json, "sizeRaw");
    shape->childrenRaw = readString(json, "childrenRaw");
    shape->fillImageMimeType = readString(json, "fillImageMimeType");
    shape->fillBrushRaw = readString(json, "fillBrushRaw");
    shape->textBlocksDigest = readString(json, "textBlocksDigest");
    shape->fillImageData = fromBase64(json.value(QLatin1String("fillImageData")));
    shape->oleData = fromBase64(json.value(QLatin1String("oleData")));
    shape->shapeObjectData = fromBase64(json.value(QLatin1String("shapeObjectData")));
    // A missing or non-array value gives an empty array, and so a shape without paragraphs.
    const QJsonArray blocks = json.value(QLatin1String("textBlocks")).toArray();
    shape->textBlocks.reserve(blocks.size());
    for (const QJsonValue &element : blocks)
        shape->textBlocks.push_back(BxParagraph::fromJson(element.toObject()));
    return shape;
}

} // namespace brixo::Doc
