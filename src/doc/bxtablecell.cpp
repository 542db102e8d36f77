/*
 * Moves table cells and turns them into JSON and back. The writer leaves out many values that
 * equal what the reader assumes for a missing key, so the defaults in toJson and fromJson have to
 * agree; the four paddings are written regardless. Text kept from the source travels in extras,
 * and the content goes through the block list functions.
 */
#include "doc/bxtablecell.h"

#include "doc/bxblockjson_p.h"
#include "doc/bxblocklist.h"

#include <QJsonArray>

namespace brixo::Doc {

using namespace BlockJson;

// A cell pays a pointer for the source text few cells keep.
static_assert(sizeof(void *) != 8 || sizeof(BxTableCell) == 232, "BxTableCell wastes no padding");

BxTableCell::BxTableCell() = default;

// Being noexcept, it lets a vector of cells move them, blocks included, when it has to reallocate.
BxTableCell::BxTableCell(BxTableCell &&) noexcept = default;

// Written out because a defaulted one would empty the blocks of a cell moved
// onto itself.
BxTableCell &BxTableCell::operator=(BxTableCell &&other) noexcept
{
    if (this == &other)
        return *this;
    // The fields are listed by hand, so one added to the cell must be added here too; otherwise
    // its value would be lost whenever a row shifts its cells on inserting or deleting a column.
    rowSpan = other.rowSpan;
    colSpan = other.colSpan;
    borderTop = other.borderTop;
    borderBottom = other.borderBottom;
    borderLeft = other.borderLeft;
    borderRight = other.borderRight;
    bgColor = other.bgColor;
    verticalAlign = other.verticalAlign;
    paddingTop = other.paddingTop;
    paddingBottom = other.paddingBottom;
    paddingLeft = other.paddingLeft;
    paddingRight = other.paddingRight;
    paddingStated = other.paddingStated;
    isHeader = other.isHeader;
    cantSplit = other.cantSplit;
    preferredWidth = other.preferredWidth;
    extras = std::move(other.extras);
    blocks = std::move(other.blocks);
    // A moved-from container is promised to be valid, not empty; clearing it leaves the source
    // without blocks for certain.
    other.blocks.clear();
    return *this;
}

BxTableCell::~BxTableCell() = default;

// Values other than 1 and 2 are named "top". As toJson skips 0, "top" is written just for values
// outside 0 to 2, and these read back as 0.
static QString verticalAlignName(int value)
{
    switch (value) {
    case 1:
        return QStringLiteral("middle");
    case 2:
        return QStringLiteral("bottom");
    default:
        return QStringLiteral("top");
    }
}

static int verticalAlignFromName(const QString &name)
{
    if (name == QLatin1String("middle"))
        return 1;
    if (name == QLatin1String("bottom"))
        return 2;
    return 0;
}

QJsonObject BxTableCell::toJson() const
{
    QJsonObject json;
    // The rowSpan 0 of a cell covered by a merge differs from 1, so it is written and survives;
    // omitting it would bring the cell back as an ordinary one.
    if (rowSpan != 1)
        json.insert(QStringLiteral("rowSpan"), rowSpan);
    if (colSpan != 1)
        json.insert(QStringLiteral("colSpan"), colSpan);

    const struct {
        const char *key;
        const BxBorderLine &line;
    } borders[] = {
        {"borderTop", borderTop},
        {"borderBottom", borderBottom},
        {"borderLeft", borderLeft},
        {"borderRight", borderRight},
    };
    for (const auto &border : borders) {
        const QJsonObject object = border.line.toJson();
        if (!object.isEmpty())
            json.insert(QLatin1String(border.key), object);
    }

    if (bgColor.isValid())
        json.insert(QStringLiteral("bgColor"), colorText(bgColor));
    if (verticalAlign != 0)
        json.insert(QStringLiteral("verticalAlign"), verticalAlignName(verticalAlign));
    if (isHeader)
        json.insert(QStringLiteral("isHeader"), true);
    if (cantSplit)
        json.insert(QStringLiteral("cantSplit"), true);
    if (preferredWidth > 0.0)
        json.insert(QStringLiteral("preferredWidth"), preferredWidth);
    if (!extras->lineWrap.isEmpty())
        json.insert(QStringLiteral("lineWrap"), extras->lineWrap);
    if (!extras->authoredSizeRaw.isEmpty())
        json.insert(QStringLiteral("authoredSizeRaw"), extras->authoredSizeRaw);
    // The byte arrays are written as UTF-8 text and turned back with toUtf8 by the reader, so they
    // have to hold valid UTF-8 to come back unchanged.
    if (!extras->diagonalRaw.isEmpty())
        json.insert(QStringLiteral("diagonalRaw"), QString::fromUtf8(extras->diagonalRaw));
    if (!extras->fillRaw.isEmpty())
        json.insert(QStringLiteral("fillRaw"), QString::fromUtf8(extras->fillRaw));
    if (!extras->cellRaw.isEmpty())
        json.insert(QStringLiteral("cellRaw"), extras->cellRaw);
    if (!extras->subListRaw.isEmpty())
        json.insert(QStringLiteral("subListRaw"), extras->subListRaw);
    // The key goes out just along with its text; a key without text is not saved.
    if (!extras->propertiesRaw.isEmpty()) {
        json.insert(QStringLiteral("propertiesRaw"), extras->propertiesRaw);
        json.insert(QStringLiteral("propertiesKey"), extras->propertiesKey);
    }
    if (extras->gridPlaceholder)
        json.insert(QStringLiteral("gridPlaceholder"), true);
    // Written even at their defaults, so a saved cell does not depend on the 2.0 and 5.0 that
    // fromJson assumes for missing paddings.
    json.insert(QStringLiteral("paddingTop"), paddingTop);
    json.insert(QStringLiteral("paddingBottom"), paddingBottom);
    json.insert(QStringLiteral("paddingLeft"), paddingLeft);
    json.insert(QStringLiteral("paddingRight"), paddingRight);
    if (paddingStated != 0)
        json.insert(QStringLiteral("paddingStated"), int(paddingStated));

    const QJsonArray array = blockListToJson(blocks);
    if (!array.isEmpty())
        json.insert(QStringLiteral("blocks"), array);
    return json;
}

// BxTable::fromJson passes an empty object for an entry that is no object; the result then has
// spans of 1, paddings of 2.0 and 5.0, and top alignment.
BxTableCell BxTableCell::fromJson(const QJsonObject &json)
{
    BxTableCell cell;
    // Spans are taken as stated, since a cell does not know the grid it will sit in;
    // BxTable::splitCell cuts them at the edge.
    cell.rowSpan = readInt(json, "rowSpan", 1);
    cell.colSpan = readInt(json, "colSpan", 1);
    if (json.contains(QLatin1String("borderTop")))
        cell.borderTop = BxBorderLine::fromJson(json.value(QLatin1String("borderTop")).toObject());
    if (json.contains(QLatin1String("borderBottom")))
        cell.borderBottom = BxBorderLine::fromJson(json.value(QLatin1String("borderBottom")).toObject());
    if (json.contains(QLatin1String("borderLeft")))
        cell.borderLeft = BxBorderLine::fromJson(json.value(QLatin1String("borderLeft")).toObject());
    if (json.contains(QLatin1String("borderRight")))
        cell.borderRight = BxBorderLine::fromJson(json.value(QLatin1String("borderRight")).toObject());
    cell.bgColor = readColor(json.value(QLatin1String("bgColor")));
    cell.verticalAlign = verticalAlignFromName(readString(json, "verticalAlign"));
    cell.isHeader = readBool(json, "isHeader", false);
    cell.cantSplit = readBool(json, "cantSplit", false);
    cell.preferredWidth = readDouble(json, "preferredWidth", 0.0);
    BxTableCellExtras extras;
    extras.lineWrap = readString(json, "lineWrap");
    extras.authoredSizeRaw = readString(json, "authoredSizeRaw");
    extras.diagonalRaw = readString(json, "diagonalRaw").toUtf8();
    extras.fillRaw = readString(json, "fillRaw").toUtf8();
    extras.cellRaw = readString(json, "cellRaw");
    extras.subListRaw = readString(json, "subListRaw");
    extras.propertiesRaw = readString(json, "propertiesRaw");
    extras.propertiesKey = readString(json, "propertiesKey");
    extras.gridPlaceholder = readBool(json, "gridPlaceholder", false);
    cell.extras = std::move(extras);
    cell.paddingTop = readDouble(json, "paddingTop", 2.0);
    cell.paddingBottom = readDouble(json, "paddingBottom", 2.0);
    cell.paddingLeft = readDouble(json, "paddingLeft", 5.0);
    cell.paddingRight = readDouble(json, "paddingRight", 5.0);
    // The stored field has 8 bits; the mask keeps the low ones before the cast, so 259 gives 3.
    cell.paddingStated = quint8(readInt(json, "paddingStated", 0) & 0xff);
    cell.blocks = blockListFromJson(json.value(QLatin1String("blocks")).toArray());
    return cell;
}

} // namespace brixo::Doc
