/*
 * Clones a code block and converts it to and from JSON, leaving out an empty language and the
 * default line number setting.
 */
#include "doc/bxcodeblock.h"

#include "doc/bxblockjson_p.h"

namespace brixo::Doc {

using namespace BlockJson;

BxCodeBlock::BxCodeBlock() = default;
BxCodeBlock::~BxCodeBlock() = default;

std::unique_ptr<BxBlock> BxCodeBlock::clone() const
{
    // Copying through the concrete type carries the base class part over together with the code,
    // language and line number flag.
    return std::make_unique<BxCodeBlock>(*this);
}

QJsonObject BxCodeBlock::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("codeBlock"));
    writeCommonJson(json);
    json.insert(QStringLiteral("code"), code);
    if (!language.isEmpty())
        json.insert(QStringLiteral("language"), language);
    // Only false is written, as fromJson reads a missing key as true; the two must change
    // together.
    if (!showLineNumbers)
        json.insert(QStringLiteral("showLineNumbers"), false);
    return json;
}

std::unique_ptr<BxCodeBlock> BxCodeBlock::fromJson(const QJsonObject &json)
{
    auto block = std::make_unique<BxCodeBlock>();
    readCommonJson(json, *block);
    block->code = readString(json, "code");
    block->language = readString(json, "language");
    block->showLineNumbers = readBool(json, "showLineNumbers", true);
    return block;
}

} // namespace brixo::Doc
