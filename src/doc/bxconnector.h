#pragma once

#include "doc/bxblock.h"

#include <QColor>
#include <QRectF>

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

// Where a connector stands and which way it runs: its box in points (from
// the place and size its source kept, else around its two ends), whether it
// runs right to left or bottom to top across that box, whether it is set in
// the line as a character, what its place is measured from ("PAPER",
// "PAGE", "PARA" or empty for its paragraph) and how the text wraps around
// it ("IN_FRONT_OF_TEXT" and the other names of the model).
struct BxConnectorPlace
{
    QRectF box;
    bool flipH = false;
    bool flipV = false;
    bool inLine = false;
    QString horzRelTo;
    QString vertRelTo;
    QString textWrap;
};

BxConnectorPlace connectorPlace(const BxConnector &connector);

} // namespace brixo::Doc
