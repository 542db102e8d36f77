/*
 * Holds a connector line as a document block: its JSON form, its copy, and the work of finding
 * where it stands. connectorPlace starts from the two end points and then lets the size and
 * position in the kept source markup override them. The JSON carries that markup and the kept
 * attributes along, so a connector read back from JSON gives the same place as before.
 */
#include "doc/bxconnector.h"

#include "doc/bxblockjson_p.h"
#include "doc/bxkeptattributes.h"

#include <QXmlStreamReader>

#include <cmath>

namespace brixo::Doc {

using namespace BlockJson;

BxConnectorKind connectorKindFromName(const QString &name)
{
    if (name == QLatin1String("elbow"))
        return BxConnectorKind::Elbow;
    if (name == QLatin1String("curved"))
        return BxConnectorKind::Curved;
    // Unknown and empty names fall back to straight, so JSON without a kind still loads.
    return BxConnectorKind::Straight;
}

QString connectorKindName(BxConnectorKind kind)
{
    switch (kind) {
    case BxConnectorKind::Elbow:
        return QStringLiteral("elbow");
    case BxConnectorKind::Curved:
        return QStringLiteral("curved");
    default:
        return QStringLiteral("straight");
    }
}

BxConnectorPlace connectorPlace(const BxConnector &connector)
{
    BxConnectorPlace place;
    // NaN or infinite coordinates count as 0, so the box stays usable.
    const auto finite = [](double value) { return std::isfinite(value) ? value : 0.0; };
    const double x1 = finite(connector.startX), y1 = finite(connector.startY);
    const double x2 = finite(connector.endX), y2 = finite(connector.endY);
    // The box has no direction of its own, so the flips record it. A line from (100, 0) to (0, 50)
    // gives a 100 by 50 box at (0, 0) with flipH set and flipV clear.
    place.flipH = x2 < x1;
    place.flipV = y2 < y1;
    place.box = QRectF(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    place.textWrap = keptAttributeMap(connector.objectRaw).value(QStringLiteral("textWrap"));
    // The size and place the source kept among the element's children
    // (lengths in hundredths of a point), read without namespaces.
    if (connector.childrenRaw.isEmpty())
        return place;
    // The kept children may be several siblings, so a root element is put around them to make one
    // document. Their prefixes are not declared here, which would be an error with namespace
    // processing on. The loop stops at an error or after about 10000 tokens, and what was read
    // until then is still used.
    QXmlStreamReader reader(QStringLiteral("<r>") + connector.childrenRaw + QStringLiteral("</r>"));
    reader.setNamespaceProcessing(false);
    QHash<QString, QString> size;
    QHash<QString, QString> pos;
    int elements = 0;
    while (!reader.atEnd() && !reader.hasError() && ++elements < 10000) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.qualifiedName();
        // Matches the local name under any prefix or none. The first such element with attributes
        // wins; later ones, nested ones included, are passed over.
        QHash<QString, QString> *into = name.endsWith(u":sz") || name == u"sz"     ? &size
                                        : name.endsWith(u":pos") || name == u"pos" ? &pos
                                                                                   : nullptr;
        if (!into || !into->isEmpty())
            continue;
        for (const QXmlStreamAttribute &a : reader.attributes())
            into->insert(a.qualifiedName().toString(), a.value().toString());
    }
    const auto hundredths = [](const QString &value, bool *ok) {
        // 7200 gives 72 points. 4294967196 is -100 in 32 bits and gives -1 point. Missing,
        // unreadable or huge values clear `ok`, so the caller keeps what the end points gave.
        double number = value.toDouble(ok);
        // A negative offset may stand as its unsigned 32-bit form.
        if (number >= 2147483648.0 && number < 4294967296.0)
            number -= 4294967296.0;
        *ok = *ok && std::isfinite(number) && std::abs(number) < 1e9;
        return *ok ? number / 100.0 : 0.0;
    };
    bool widthOk = false, heightOk = false;
    const double width = hundredths(size.value(QStringLiteral("width")), &widthOk);
    const double height = hundredths(size.value(QStringLiteral("height")), &heightOk);
    // Width and height are taken together or not at all, so the box never mixes a source width
    // with a height from the end points. The offsets below follow the same rule, and moving the
    // corner keeps the size set here.
    if (widthOk && heightOk && width >= 0 && height >= 0)
        place.box.setSize(QSizeF(width, height));
    bool xOk = false, yOk = false;
    const double x = hundredths(pos.value(QStringLiteral("horzOffset")), &xOk);
    const double y = hundredths(pos.value(QStringLiteral("vertOffset")), &yOk);
    if (xOk && yOk)
        place.box.moveTopLeft(QPointF(x, y));
    place.inLine = pos.value(QStringLiteral("treatAsChar")) == QLatin1String("1");
    place.horzRelTo = pos.value(QStringLiteral("horzRelTo"));
    place.vertRelTo = pos.value(QStringLiteral("vertRelTo"));
    return place;
}

BxConnector::BxConnector() = default;
BxConnector::~BxConnector() = default;

std::unique_ptr<BxBlock> BxConnector::clone() const
{
    return std::make_unique<BxConnector>(*this);
}

QJsonObject BxConnector::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("connector"));
    writeCommonJson(json);
    json.insert(QStringLiteral("kind"), connectorKindName(kind));
    json.insert(QStringLiteral("startX"), startX);
    json.insert(QStringLiteral("startY"), startY);
    json.insert(QStringLiteral("endX"), endX);
    json.insert(QStringLiteral("endY"), endY);
    // A free end is left out, as is an invalid colour below; fromJson turns the missing id back
    // into -1.
    if (startShapeId >= 0)
        json.insert(QStringLiteral("startShapeId"), startShapeId);
    if (endShapeId >= 0)
        json.insert(QStringLiteral("endShapeId"), endShapeId);
    if (strokeColor.isValid())
        json.insert(QStringLiteral("strokeColor"), colorText(strokeColor));
    json.insert(QStringLiteral("strokeWidth"), strokeWidth);
    if (!objectRaw.isEmpty())
        json.insert(QStringLiteral("objectRaw"), objectRaw);
    if (!childrenRaw.isEmpty())
        json.insert(QStringLiteral("childrenRaw"), childrenRaw);
    return json;
}

std::unique_ptr<BxConnector> BxConnector::fromJson(const QJsonObject &json)
{
    auto connector = std::make_unique<BxConnector>();
    readCommonJson(json, *connector);
    connector->kind = connectorKindFromName(readString(json, "kind"));
    connector->startX = readDouble(json, "startX", 0.0);
    connector->startY = readDouble(json, "startY", 0.0);
    connector->endX = readDouble(json, "endX", 100.0);
    connector->endY = readDouble(json, "endY", 0.0);
    connector->startShapeId = readInt(json, "startShapeId", -1);
    connector->endShapeId = readInt(json, "endShapeId", -1);
    connector->strokeColor = readColor(json.value(QLatin1String("strokeColor")));
    connector->strokeWidth = readDouble(json, "strokeWidth", 1.0);
    connector->objectRaw = readString(json, "objectRaw");
    connector->childrenRaw = readString(json, "childrenRaw");
    return connector;
}

} // namespace brixo::Doc
