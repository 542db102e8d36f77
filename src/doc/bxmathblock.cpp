/*
 * Copies an equation block and writes it as JSON, the common block fields included.
 */
#include "doc/bxmathblock.h"

namespace brixo::Doc {

BxMathBlock::BxMathBlock() = default;
BxMathBlock::~BxMathBlock() = default;

std::unique_ptr<BxBlock> BxMathBlock::clone() const
{
    return std::make_unique<BxMathBlock>(*this);
}

QJsonObject BxMathBlock::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("mathBlock"));
    writeCommonJson(json);
    json.insert(QStringLiteral("latex"), latex);
    // Written only when set, so a missing key stands for false.
    if (isInline)
        json.insert(QStringLiteral("isInline"), true);
    return json;
}

} // namespace brixo::Doc
