/*
 * Copies a page or column break and writes it as JSON.
 */
#include "doc/bxpagebreak.h"

namespace brixo::Doc {

BxPageBreak::BxPageBreak() = default;
BxPageBreak::~BxPageBreak() = default;

std::unique_ptr<BxBlock> BxPageBreak::clone() const
{
    return std::make_unique<BxPageBreak>(*this);
}

QJsonObject BxPageBreak::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("pageBreak"));
    writeCommonJson(json);
    // Left out for a page break, so a missing key means no column break.
    if (columnBreak)
        json.insert(QStringLiteral("columnBreak"), true);
    return json;
}

} // namespace brixo::Doc
