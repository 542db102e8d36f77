#include "doc/bxrun.h"

#include "doc/bxblockjson_p.h"

namespace brixo::Doc {

using namespace BlockJson;

bool BxRun::operator==(const BxRun &other) const
{
    return text == other.text
           && charFormat == other.charFormat
           && linkUrl == other.linkUrl
           && bookmarkName == other.bookmarkName
           && formFieldName == other.formFieldName
           && formFieldKind == other.formFieldKind
           && formFieldRaw == other.formFieldRaw
           && fieldRaw == other.fieldRaw
           && crossRefTarget == other.crossRefTarget
           && linkTooltip == other.linkTooltip
           && linkTargetType == other.linkTargetType
           && linkTarget == other.linkTarget
           && linkBookmarkName == other.linkBookmarkName
           && changeType == other.changeType
           && changeAuthor == other.changeAuthor
           && changeDate == other.changeDate
           && previousCharFormat == other.previousCharFormat
           && extraXml == other.extraXml
           && extraXmlAt == other.extraXmlAt;
}

QJsonObject BxRun::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("text"), text);
    // The character-format object always carries its size, so compare with the
    // default record to leave a default format out.
    if (charFormat != BxCharFormat())
        json.insert(QStringLiteral("charFormat"), charFormat->toJson());
    if (!linkUrl.isEmpty())
        json.insert(QStringLiteral("linkUrl"), linkUrl.value());
    if (!bookmarkName.isEmpty())
        json.insert(QStringLiteral("bookmarkName"), bookmarkName.value());
    if (!crossRefTarget.isEmpty())
        json.insert(QStringLiteral("crossRefTarget"), crossRefTarget.value());
    if (!linkTooltip.isEmpty())
        json.insert(QStringLiteral("linkTooltip"), linkTooltip.value());
    if (linkTargetType != 0)
        json.insert(QStringLiteral("linkTargetType"), linkTargetType);
    if (!linkTarget.isEmpty())
        json.insert(QStringLiteral("linkTarget"), linkTarget.value());
    if (!linkBookmarkName.isEmpty())
        json.insert(QStringLiteral("linkBookmarkName"), linkBookmarkName.value());
    if (changeType != 0) {
        json.insert(QStringLiteral("changeType"), changeType);
        if (!changeAuthor.isEmpty())
            json.insert(QStringLiteral("changeAuthor"), changeAuthor.value());
        if (changeDate.isValid())
            json.insert(QStringLiteral("changeDate"), changeDate.toUTC().toString(Qt::ISODateWithMs));
        if (previousCharFormat)
            json.insert(QStringLiteral("previousCharFormat"), previousCharFormat->toJson());
    }
    if (formFieldKind != 0) {
        json.insert(QStringLiteral("formFieldKind"), formFieldKind);
        json.insert(QStringLiteral("formFieldName"), formFieldName.value());
        if (!fieldRaw.isEmpty())
            json.insert(QStringLiteral("fieldRaw"), base64(fieldRaw));
        if (!formFieldRaw.isEmpty())
            json.insert(QStringLiteral("formFieldRaw"), base64(formFieldRaw));
    }
    if (!extraXml.isEmpty()) {
        json.insert(QStringLiteral("extraXml"), base64(extraXml));
        if (extraXmlAt >= 0)
            json.insert(QStringLiteral("extraXmlAt"), extraXmlAt);
    }
    return json;
}

BxRun BxRun::fromJson(const QJsonObject &json)
{
    BxRun run;
    run.text = readString(json, "text");
    if (json.contains(QLatin1String("charFormat")))
        run.charFormat = BxCharFormat::fromJson(json.value(QLatin1String("charFormat")).toObject());
    run.linkUrl = readString(json, "linkUrl");
    run.bookmarkName = readString(json, "bookmarkName");
    run.crossRefTarget = readString(json, "crossRefTarget");
    run.formFieldKind = readInt(json, "formFieldKind", 0);
    run.formFieldName = readString(json, "formFieldName");
    run.fieldRaw = fromBase64(json.value(QLatin1String("fieldRaw")));
    run.formFieldRaw = fromBase64(json.value(QLatin1String("formFieldRaw")));
    run.linkTooltip = readString(json, "linkTooltip");
    run.linkTargetType = readInt(json, "linkTargetType", 0);
    run.linkTarget = readString(json, "linkTarget");
    run.linkBookmarkName = readString(json, "linkBookmarkName");
    run.changeType = readInt(json, "changeType", 0);
    run.changeAuthor = readString(json, "changeAuthor");
    run.changeDate = QDateTime::fromString(readString(json, "changeDate"), Qt::ISODateWithMs);
    if (json.contains(QLatin1String("previousCharFormat")))
        run.previousCharFormat = BxCharFormat::fromJson(json.value(QLatin1String("previousCharFormat")).toObject());
    run.extraXml = fromBase64(json.value(QLatin1String("extraXml")));
    if (!run.extraXml.isEmpty()) {
        run.extraXmlAt = readInt(json, "extraXmlAt", -1);
    }
    return run;
}

} // namespace brixo::Doc
