#pragma once

#include "doc/bxblock.h"

namespace brixo::Doc {

// A page break, or a column break when columnBreak is set.
// Read back by the block factory.
class BxPageBreak : public BxBlock
{
public:
    BxPageBreak();
    ~BxPageBreak() override;

    BxBlockType type() const override { return BxBlockType::PageBreak; }
    std::unique_ptr<BxBlock> clone() const override;
    QJsonObject toJson() const override;

    bool columnBreak = false;
};

} // namespace brixo::Doc
