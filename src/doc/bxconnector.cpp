#include "doc/bxconnector.h"

#include "doc/bxblockjson_p.h"

namespace brixo::Doc {

using namespace BlockJson;

BxConnectorKind connectorKindFromName(const QString &name)
{
    if (name == QLatin1String("elbow"))
        return BxConnectorKind::Elbow;
    if (name == QLatin1String("curved"))
        return BxConnectorKind::Curved;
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
