#pragma once

#include "doc/bxblock.h"

namespace brixo::Doc {

// An equation in the LaTeX subset the equation renderer understands.
// Read back by the block factory.
class BxMathBlock : public BxBlock
{
public:
    BxMathBlock();
    ~BxMathBlock() override;

    BxBlockType type() const override { return BxBlockType::MathBlock; }
    std::unique_ptr<BxBlock> clone() const override;
    QJsonObject toJson() const override;

    QString latex;
    bool isInline = false;
};

} // namespace brixo::Doc
