#pragma once

#include "doc/bxblock.h"
#include "doc/bxshape.h"

#include <vector>

namespace brixo::Doc {

// A group that owns member shapes; never nested groups or connectors.
class BxShapeGroup : public BxBlock
{
public:
    BxShapeGroup();
    ~BxShapeGroup() override;

    BxBlockType type() const override { return BxBlockType::ShapeGroup; }
    std::unique_ptr<BxBlock> clone() const override;
    QJsonObject toJson() const override;
    static std::unique_ptr<BxShapeGroup> fromJson(const QJsonObject &json);

    std::vector<std::unique_ptr<BxShape>> members;
};

} // namespace brixo::Doc
