#include "doc/bxblock.h"

#include "doc/bxblockjson_p.h"
#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"

namespace brixo::Doc {

using namespace BlockJson;

BxBlockType blockTypeFromName(const QString &name)
{
    static const struct {
        const char *name;
        BxBlockType type;
    } table[] = {
        {"table", BxBlockType::Table},
        {"image", BxBlockType::Image},
        {"codeBlock", BxBlockType::CodeBlock},
        {"mathBlock", BxBlockType::MathBlock},
        {"horizontalRule", BxBlockType::HorizontalRule},
        {"pageBreak", BxBlockType::PageBreak},
        {"shape", BxBlockType::Shape},
        {"shapeGroup", BxBlockType::ShapeGroup},
        {"connector", BxBlockType::Connector},
    };
    for (const auto &entry : table) {
        if (name == QLatin1String(entry.name))
            return entry.type;
    }
    return BxBlockType::Paragraph;
}

BxBlock::BxBlock() = default;
BxBlock::~BxBlock() = default;

void BxBlock::copyBlockFieldsTo(BxBlock &target) const
{
    target.styleName = styleName;
    target.extraXml = extraXml;
    target.anchorParaFormat = anchorParaFormat;
    target.anchorMarkFormat = anchorMarkFormat;
    target.anchorGroup = anchorGroup;
    target.anchorRunsBefore = anchorRunsBefore;
    target.anchorRunsAfter = anchorRunsAfter;
    target.anchorLeadFormat = anchorLeadFormat;
    target.textAnchor = textAnchor;
    target.beforeText = beforeText;
    target.columnsFromHere = columnsFromHere;
    target.columnGapFromHere = columnGapFromHere;
}

void BxBlock::writeCommonJson(QJsonObject &json) const
{
    if (!styleName.isEmpty())
        json.insert(QStringLiteral("styleName"), styleName);
    if (!extraXml.isEmpty())
        json.insert(QStringLiteral("extraXml"), base64(extraXml));
    if (anchorParaFormat)
        json.insert(QStringLiteral("anchorParaFormat"), anchorParaFormat->toJson());
    if (anchorMarkFormat)
        json.insert(QStringLiteral("anchorMarkFormat"), anchorMarkFormat->toJson());
    if (anchorGroup != 0)
        json.insert(QStringLiteral("anchorGroup"), anchorGroup);
    if (!anchorRunsBefore.isEmpty())
        json.insert(QStringLiteral("anchorRunsBefore"), runsToJson(anchorRunsBefore));
    if (!anchorRunsAfter.isEmpty())
        json.insert(QStringLiteral("anchorRunsAfter"), runsToJson(anchorRunsAfter));
    if (anchorLeadFormat)
        json.insert(QStringLiteral("anchorLeadFormat"), anchorLeadFormat->toJson());
    if (textAnchor != 0) {
        json.insert(QStringLiteral("textAnchor"), textAnchor);
        if (beforeText)
            json.insert(QStringLiteral("beforeText"), true);
    }
    if (columnsFromHere > 0) {
        json.insert(QStringLiteral("columnsFromHere"), columnsFromHere);
        json.insert(QStringLiteral("columnGapFromHere"), columnGapFromHere);
    }
}

void BxBlock::readCommonJson(const QJsonObject &json, BxBlock &block)
{
    block.styleName = readString(json, "styleName");
    block.extraXml = fromBase64(json.value(QLatin1String("extraXml")));

    block.anchorParaFormat.reset();
    if (json.contains(QLatin1String("anchorParaFormat")))
        block.anchorParaFormat = BxParaFormat::fromJson(json.value(QLatin1String("anchorParaFormat")).toObject());
    block.anchorMarkFormat.reset();
    if (json.contains(QLatin1String("anchorMarkFormat")))
        block.anchorMarkFormat = BxCharFormat::fromJson(json.value(QLatin1String("anchorMarkFormat")).toObject());

    block.anchorGroup = readInt(json, "anchorGroup", 0);
    block.anchorRunsBefore = runsFromJson(json.value(QLatin1String("anchorRunsBefore")));
    block.anchorRunsAfter = runsFromJson(json.value(QLatin1String("anchorRunsAfter")));

    block.anchorLeadFormat.reset();
    if (json.contains(QLatin1String("anchorLeadFormat")))
        block.anchorLeadFormat = BxCharFormat::fromJson(json.value(QLatin1String("anchorLeadFormat")).toObject());

    block.textAnchor = readInt(json, "textAnchor", 0);
    block.beforeText = readBool(json, "beforeText", false);
    block.columnsFromHere = readInt(json, "columnsFromHere", 0);
    block.columnGapFromHere = readDouble(json, "columnGapFromHere", 0.0);
}

std::unique_ptr<BxBlock> BxBlock::fromJson(const QJsonObject &json)
{
    switch (blockTypeFromName(json.value(QLatin1String("type")).toString())) {
    case BxBlockType::Paragraph:
        return BxParagraph::fromJson(json);
    case BxBlockType::Table:
        return BxTable::fromJson(json);
    case BxBlockType::Image:
        return BxImage::fromJson(json);
    case BxBlockType::CodeBlock:
        return BxCodeBlock::fromJson(json);
    case BxBlockType::MathBlock: {
        auto block = std::make_unique<BxMathBlock>();
        readCommonJson(json, *block);
        block->latex = readString(json, "latex");
        block->isInline = readBool(json, "isInline", false);
        return block;
    }
    case BxBlockType::HorizontalRule:
        return BxHorizontalRule::fromJson(json);
    case BxBlockType::PageBreak: {
        auto block = std::make_unique<BxPageBreak>();
        readCommonJson(json, *block);
        block->columnBreak = readBool(json, "columnBreak", false);
        return block;
    }
    case BxBlockType::Shape:
        return BxShape::fromJson(json);
    case BxBlockType::ShapeGroup:
        return BxShapeGroup::fromJson(json);
    case BxBlockType::Connector:
        return BxConnector::fromJson(json);
    }
    return BxParagraph::fromJson(json);
}

} // namespace brixo::Doc
