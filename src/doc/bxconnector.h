#pragma once

#include "doc/bxblock.h"

#include <QColor>

namespace brixo::Doc {

enum class BxConnectorKind : int {
    Straight = 0,
    Elbow = 1,
    Curved = 2
};

BxConnectorKind connectorKindFromName(const QString &name);
QString connectorKindName(BxConnectorKind kind);

// A connector line between two points, optionally attached to drawing objects.
class BxConnector : public BxBlock
{
public:
    BxConnector();
    ~BxConnector() override;

    BxBlockType type() const override { return BxBlockType::Connector; }
    std::unique_ptr<BxBlock> clone() const override;
    QJsonObject toJson() const override;
    static std::unique_ptr<BxConnector> fromJson(const QJsonObject &json);

    BxConnectorKind kind = BxConnectorKind::Straight;
    double startX = 0.0;
    double startY = 0.0;
    double endX = 100.0;
    double endY = 0.0;
    int startShapeId = -1;   // -1 = free end
    int endShapeId = -1;
    QColor strokeColor;
    double strokeWidth = 1.0;
    // The attributes and the child elements of the source connector element
    // as read ("name=value" pairs joined by "|", and markup): an untouched
    // connector is written with them, a changed one with the model's values
    // put in.
    QString objectRaw;
    QString childrenRaw;
};

} // namespace brixo::Doc
