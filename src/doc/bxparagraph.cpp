/*
 * Builds, copies and trims paragraphs, and converts them to JSON, back from it and to plain text.
 * A paragraph's format may be shared, with its own authored lines held beside it; format() joins
 * the two, and toJson() writes that joined form. Default construction and clone() each charge one
 * paragraph to the document budget.
 */
#include "doc/bxparagraph.h"

#include "doc/bxblockjson_p.h"
#include "doc/bxdocumentbudget.h"

namespace brixo::Doc {

using namespace BlockJson;

// Every paragraph of a document pays this: its rare fields live out of line.
static_assert(sizeof(void *) != 8 || sizeof(BxParagraph) == 120, "BxParagraph keeps its rare fields out of line");

// A paragraph made or copied while a file is read is charged to the read's
// budget here, so that no reader can build paragraphs unaccounted.
BxParagraph::BxParagraph()
{
    BxDocumentBudget::takeParagraphs(1);
}

BxParagraph::~BxParagraph() = default;

std::unique_ptr<BxBlock> BxParagraph::clone() const
{
    // Copying does not run the default constructor's body, so the copy is charged here, before it
    // is allocated.
    BxDocumentBudget::takeParagraphs(1);
    return std::make_unique<BxParagraph>(*this);
}

QJsonObject BxParagraph::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("paragraph"));
    writeCommonJson(json);
    // Without lines of its own the paragraph's format is written directly, sparing the copy
    // format() makes.
    const QJsonObject format = lines.isNull() ? paraFormat->toJson() : this->format().toJson();
    if (!format.isEmpty())
        json.insert(QStringLiteral("paraFormat"), format);
    if (!runs.isEmpty())
        json.insert(QStringLiteral("runs"), runsToJson(runs));
    if (markFormat)
        json.insert(QStringLiteral("markFormat"), markFormat->toJson());
    if (!captionRaw.isEmpty())
        json.insert(QStringLiteral("captionRaw"), captionRaw.value());
    return json;
}

std::unique_ptr<BxParagraph> BxParagraph::fromJson(const QJsonObject &json)
{
    auto paragraph = std::make_unique<BxParagraph>();
    readCommonJson(json, *paragraph);
    if (json.contains(QLatin1String("paraFormat")))
        paragraph->paraFormat = BxParaFormat::fromJson(json.value(QLatin1String("paraFormat")).toObject());
    paragraph->runs = runsFromJson(json.value(QLatin1String("runs")));
    if (json.contains(QLatin1String("markFormat")))
        paragraph->markFormat = BxCharFormat::fromJson(json.value(QLatin1String("markFormat")).toObject());
    paragraph->captionRaw = readString(json, "captionRaw");
    return paragraph;
}

BxParaFormat BxParagraph::format() const
{
    BxParaFormat format = paraFormat;
    // The paragraph's own lines replace the format's as a whole, in the copy only.
    if (!lines.isNull())
        format.lines = lines.value();
    return format;
}

QString BxParagraph::plainText() const
{
    QString text;
    for (const BxRun &run : runs)
        text += run.text;
    return text;
}

void BxParagraph::squeeze()
{
    if (runs.capacity() > runs.size())
        runs.squeeze();
    for (BxRun &run : runs) {
        // Squeezing a string whose data is shared would copy that data first, so only unshared
        // text with spare capacity is trimmed.
        if (run.text.isDetached() && run.text.capacity() > run.text.size())
            run.text.squeeze();
    }
}

} // namespace brixo::Doc
