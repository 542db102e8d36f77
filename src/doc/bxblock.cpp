/*
 * Moves blocks to and from JSON. blockTypeFromName picks the kind, BxBlock::fromJson builds it,
 * and the fields shared by all kinds go through writeCommonJson and readCommonJson. The writer
 * leaves out the keys of rare fields that are unset and the reader fills the gaps with defaults,
 * so a key or default changed on one side has to change on the other. Math blocks and page breaks
 * are read right here, while the other kinds bring their own fromJson.
 */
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
    // The match is exact, case included: "Table" is not "table".
    for (const auto &entry : table) {
        if (name == QLatin1String(entry.name))
            return entry.type;
    }
    // "paragraph" has no entry in the table, so it leaves here together with an empty or missing
    // name.
    return BxBlockType::Paragraph;
}

BxBlock::BxBlock() = default;
BxBlock::~BxBlock() = default;

// Compares member by member, the column gap exactly and without a tolerance. A field added to
// BxBlockExtras needs a term here too, or two extras that differ only in it count as equal.
bool BxBlockExtras::operator==(const BxBlockExtras &other) const
{
    return extraXml == other.extraXml && anchorParaFormat == other.anchorParaFormat
        && anchorMarkFormat == other.anchorMarkFormat && anchorRunsBefore == other.anchorRunsBefore
        && anchorRunsAfter == other.anchorRunsAfter && anchorLink == other.anchorLink && anchorTextBefore == other.anchorTextBefore
        && anchorTextAfter == other.anchorTextAfter && anchorLeadFormat == other.anchorLeadFormat
        && anchorRunAttributes == other.anchorRunAttributes && keptSections == other.keptSections
        && columnGapFromHere == other.columnGapFromHere && anchorGroup == other.anchorGroup
        && textAnchor == other.textAnchor && columnsFromHere == other.columnsFromHere
        && beforeText == other.beforeText && columnsRawFromHere == other.columnsRawFromHere
        && changeType == other.changeType && changeAuthor == other.changeAuthor && changeDate == other.changeDate;
}

// A block pays a pointer for the fields few blocks set.
static_assert(sizeof(void *) != 8 || sizeof(BxBlock) == 64,
              "BxBlock keeps its rare fields out of line and its source place in 24 bytes");

// Overwrites these three fields and leaves the target's own content alone. A shared field added to
// BxBlock needs its line here, or clones made this way lose it.
void BxBlock::copyBlockFieldsTo(BxBlock &target) const
{
    target.styleName = styleName;
    target.extras = extras;
    target.sourceSpan = sourceSpan;
}

void BxBlock::writeCommonJson(QJsonObject &json) const
{
    if (!styleName.isEmpty())
        json.insert(QStringLiteral("styleName"), styleName);
    // Everything below belongs to the extras, so a shared field kept outside them has to be
    // written above this return.
    if (extras.isNull())
        return;
    const BxBlockExtras &x = extras;
    // JSON strings hold text, so the raw bytes travel as Base64; the reader undoes this with
    // fromBase64.
    if (!x.extraXml.isEmpty())
        json.insert(QStringLiteral("extraXml"), base64(x.extraXml));
    if (x.anchorParaFormat)
        json.insert(QStringLiteral("anchorParaFormat"), x.anchorParaFormat->toJson());
    if (x.anchorMarkFormat)
        json.insert(QStringLiteral("anchorMarkFormat"), x.anchorMarkFormat->toJson());
    if (x.anchorGroup != 0)
        json.insert(QStringLiteral("anchorGroup"), x.anchorGroup);
    if (!x.anchorRunsBefore.isEmpty())
        json.insert(QStringLiteral("anchorRunsBefore"), runsToJson(x.anchorRunsBefore));
    if (!x.anchorRunsAfter.isEmpty())
        json.insert(QStringLiteral("anchorRunsAfter"), runsToJson(x.anchorRunsAfter));
    if (!x.anchorLink.isEmpty())
        json.insert(QStringLiteral("anchorLink"), runsToJson(x.anchorLink));
    // The two texts go out as a pair as soon as one of them is set: "ab" before and nothing after
    // writes both keys, the second with an empty string.
    if (!x.anchorTextBefore.isEmpty() || !x.anchorTextAfter.isEmpty()) {
        json.insert(QStringLiteral("anchorTextBefore"), x.anchorTextBefore);
        json.insert(QStringLiteral("anchorTextAfter"), x.anchorTextAfter);
    }
    if (x.anchorLeadFormat)
        json.insert(QStringLiteral("anchorLeadFormat"), x.anchorLeadFormat->toJson());
    if (!x.anchorRunAttributes.isEmpty())
        json.insert(QStringLiteral("anchorRunAttributes"), x.anchorRunAttributes);
    if (!x.keptSections.isEmpty())
        json.insert(QStringLiteral("keptSections"), x.keptSections);
    // beforeText is written only beside a nonzero textAnchor. With textAnchor 0 a true beforeText
    // is dropped and reads back as false.
    if (x.textAnchor != 0) {
        json.insert(QStringLiteral("textAnchor"), x.textAnchor);
        if (x.beforeText)
            json.insert(QStringLiteral("beforeText"), true);
    }
    // The count decides for the whole group: 2 columns with a gap of 12.5 write both numbers,
    // while a count of 0 writes neither the gap nor the raw bytes.
    if (x.columnsFromHere > 0) {
        json.insert(QStringLiteral("columnsFromHere"), x.columnsFromHere);
        json.insert(QStringLiteral("columnGapFromHere"), x.columnGapFromHere);
        if (!x.columnsRawFromHere.isEmpty())
            json.insert(QStringLiteral("columnsRawFromHere"), base64(x.columnsRawFromHere));
    }
}

// Replaces the style name, source place and extras of the block as a whole. A key that is absent
// resets its field to the default and does not keep what the block held before.
void BxBlock::readCommonJson(const QJsonObject &json, BxBlock &block)
{
    block.styleName = readString(json, "styleName");
    // The place a block was read from travels only with the text document
    // (see the bridge), never in the document's JSON form.
    block.sourceSpan = BxSourceSpan::fromText(readString(json, "sourceSpan"));

    BxBlockExtras x;
    x.extraXml = fromBase64(json.value(QLatin1String("extraXml")));
    // The test for the key keeps an absent format unset. Without it the field would take whatever
    // fromJson makes of an empty object, and a missing format could no longer be told from an
    // empty one.
    if (json.contains(QLatin1String("anchorParaFormat")))
        x.anchorParaFormat = BxParaFormat::fromJson(json.value(QLatin1String("anchorParaFormat")).toObject());
    if (json.contains(QLatin1String("anchorMarkFormat")))
        x.anchorMarkFormat = BxCharFormat::fromJson(json.value(QLatin1String("anchorMarkFormat")).toObject());
    // The fallback 0 is the very value for which the writer leaves the key out; the same holds for
    // textAnchor below.
    x.anchorGroup = readInt(json, "anchorGroup", 0);
    x.anchorRunsBefore = runsFromJson(json.value(QLatin1String("anchorRunsBefore")));
    x.anchorRunsAfter = runsFromJson(json.value(QLatin1String("anchorRunsAfter")));
    x.anchorLink = runsFromJson(json.value(QLatin1String("anchorLink")));
    x.anchorTextBefore = readString(json, "anchorTextBefore");
    x.anchorTextAfter = readString(json, "anchorTextAfter");
    if (json.contains(QLatin1String("anchorLeadFormat")))
        x.anchorLeadFormat = BxCharFormat::fromJson(json.value(QLatin1String("anchorLeadFormat")).toObject());
    x.anchorRunAttributes = readString(json, "anchorRunAttributes");
    x.keptSections = readString(json, "keptSections");
    x.textAnchor = readInt(json, "textAnchor", 0);
    x.beforeText = readBool(json, "beforeText", false);
    x.columnsFromHere = readInt(json, "columnsFromHere", 0);
    x.columnGapFromHere = readDouble(json, "columnGapFromHere", 0.0);
    x.columnsRawFromHere = fromBase64(json.value(QLatin1String("columnsRawFromHere")));
    // The extras are gathered in a local and handed over in one step, so nothing from earlier
    // extras mixes with the new ones.
    block.extras = std::move(x);
}

// The kind comes from the "type" key alone. A missing key, or one that is not a string, reads as
// an empty name and so gives a paragraph.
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
        // This branch does without a fromJson of the class, so it has to read the shared fields
        // itself before its own; the page break below does the same.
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
    // Each kind has a case that returns, so this line is for a kind added to the enum without one:
    // it would be read as a paragraph.
    return BxParagraph::fromJson(json);
}

} // namespace brixo::Doc
