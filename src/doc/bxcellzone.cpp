/*
 * Turns a list of cell zones into a JSON array and back, one object per zone in list order. The
 * two functions share their key names, so a key renamed in one has to be renamed in the other.
 */
#include "doc/bxcellzone.h"

#include "doc/bxblockjson_p.h"

namespace brixo::Doc {

using namespace BlockJson;

QJsonArray cellZonesToJson(const QList<BxCellZone> &zones)
{
    QJsonArray array;
    for (const BxCellZone &zone : zones) {
        QJsonObject json;
        json.insert(QStringLiteral("r0"), zone.r0);
        json.insert(QStringLiteral("c0"), zone.c0);
        json.insert(QStringLiteral("r1"), zone.r1);
        json.insert(QStringLiteral("c1"), zone.c1);
        json.insert(QStringLiteral("fill"), QString::fromUtf8(zone.fill));
        // `mime` describes the picture, so it is written only with one; a zone with a mime but no
        // image bytes does not save the mime.
        if (!zone.image.isEmpty()) {
            json.insert(QStringLiteral("image"), base64(zone.image));
            json.insert(QStringLiteral("mime"), zone.mime);
        }
        array.append(json);
    }
    return array;
}

QList<BxCellZone> cellZonesFromJson(const QJsonArray &array)
{
    QList<BxCellZone> zones;
    zones.reserve(array.size());
    for (const QJsonValue &element : array) {
        // An element that is not an object becomes an empty one here and still adds a zone, so the
        // list keeps the array's length.
        const QJsonObject json = element.toObject();
        BxCellZone zone;
        zone.r0 = readInt(json, "r0", 0);
        zone.c0 = readInt(json, "c0", 0);
        zone.r1 = readInt(json, "r1", 0);
        zone.c1 = readInt(json, "c1", 0);
        zone.fill = readString(json, "fill").toUtf8();
        zone.image = fromBase64(json.value(QLatin1String("image")));
        zone.mime = readString(json, "mime");
        zones.append(zone);
    }
    return zones;
}

} // namespace brixo::Doc
