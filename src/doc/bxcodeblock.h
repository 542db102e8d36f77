/*
 * A document block that holds code as one string, with its language and whether line numbers are
 * shown.
 */
#pragma once

#include "doc/bxblock.h"

namespace brixo::Doc {

class BxCodeBlock : public BxBlock
{
public:
    BxCodeBlock();
    ~BxCodeBlock() override;

    BxBlockType type() const override { return BxBlockType::CodeBlock; }
    std::unique_ptr<BxBlock> clone() const override;
    QJsonObject toJson() const override;
    static std::unique_ptr<BxCodeBlock> fromJson(const QJsonObject &json);

    QString code;
    QString language;
    // The same default that fromJson uses for a missing key.
    bool showLineNumbers = true;
};

} // namespace brixo::Doc
