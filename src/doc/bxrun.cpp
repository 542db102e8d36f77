/*
 * Compares runs and their extras, and turns a run into JSON and back. BxRun::toJson() writes the
 * text and any non-default format, then writeExtrasJson() adds its keys to the same object, so the
 * extras lie flat beside the text. BxRun::fromJson() fills a plain BxRunExtras and hands it to the
 * BxRare member, which keeps it only if it differs from a default record. That test uses
 * BxRunExtras::operator==, so the comparison also decides what survives loading.
 */
#include "doc/bxrun.h"

#include "doc/bxblockjson_p.h"

namespace brixo::Doc {

using namespace BlockJson;

// Has to name every member of the record. BxRare compares a newly assigned record with a default
// one and frees it when they are equal, so a member left out here would be lost on loading
// whenever it is the only one set.
bool BxRunExtras::operator==(const BxRunExtras &other) const
{
    return linkUrl == other.linkUrl
           && bookmarkName == other.bookmarkName
           && formFieldName == other.formFieldName
           && formFieldKind == other.formFieldKind
           && formFieldRaw == other.formFieldRaw
           && fieldRaw == other.fieldRaw
           && crossRefTarget == other.crossRefTarget
           && fieldInstruction == other.fieldInstruction
           && linkTooltip == other.linkTooltip
           && linkTargetType == other.linkTargetType
           && linkTarget == other.linkTarget
           && linkBookmarkName == other.linkBookmarkName
           && changeType == other.changeType
           && changeAuthor == other.changeAuthor
           && changeDate == other.changeDate
           && previousCharFormat == other.previousCharFormat
           && extraXml == other.extraXml
           && extraXmlAt == other.extraXmlAt
           && sharedElement == other.sharedElement
           && keptAttributes == other.keptAttributes
           && positionalTab == other.positionalTab;
}

// BxRare compares values, not pointers: a run on which extras.ref() was called without changing
// anything still equals a run whose extras were never allocated.
bool BxRun::operator==(const BxRun &other) const
{
    return text == other.text
           && charFormat == other.charFormat
           && extras == other.extras;
}

QJsonObject BxRun::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("text"), text);
    // The character-format object always carries its size, so compare with the
    // default record to leave a default format out.
    if (charFormat != BxCharFormat())
        json.insert(QStringLiteral("charFormat"), charFormat->toJson());
    writeExtrasJson(json);
    return json;
}

void BxRun::writeExtrasJson(QJsonObject &json) const
{
    // Tests only whether a record is allocated. One that is allocated but still at its defaults
    // passes on and adds nothing, because each key below has its own condition.
    if (extras.isNull())
        return;
    const BxRunExtras &x = extras.value();
    if (!x.linkUrl.isEmpty())
        json.insert(QStringLiteral("linkUrl"), x.linkUrl);
    if (!x.bookmarkName.isEmpty())
        json.insert(QStringLiteral("bookmarkName"), x.bookmarkName);
    if (!x.crossRefTarget.isEmpty())
        json.insert(QStringLiteral("crossRefTarget"), x.crossRefTarget);
    if (!x.fieldInstruction.isEmpty())
        json.insert(QStringLiteral("fieldInstruction"), x.fieldInstruction);
    if (!x.linkTooltip.isEmpty())
        json.insert(QStringLiteral("linkTooltip"), x.linkTooltip);
    if (x.linkTargetType != 0)
        json.insert(QStringLiteral("linkTargetType"), x.linkTargetType);
    if (!x.linkTarget.isEmpty())
        json.insert(QStringLiteral("linkTarget"), x.linkTarget);
    if (!x.linkBookmarkName.isEmpty())
        json.insert(QStringLiteral("linkBookmarkName"), x.linkBookmarkName);
    // Author, date and previous format depend on the change type: with changeType 0 they stay out
    // of the JSON even when they are set.
    if (x.changeType != 0) {
        json.insert(QStringLiteral("changeType"), x.changeType);
        if (!x.changeAuthor.isEmpty())
            json.insert(QStringLiteral("changeAuthor"), x.changeAuthor);
        // Written in UTC, so the text names the same instant wherever it is read: 10:00 at +09:00
        // becomes 01:00 with a Z.
        if (x.changeDate.isValid())
            json.insert(QStringLiteral("changeDate"), x.changeDate.toUTC().toString(Qt::ISODateWithMs));
        if (x.previousCharFormat)
            json.insert(QStringLiteral("previousCharFormat"), x.previousCharFormat->toJson());
    }
    // The name is written even when empty, and both raw payloads go out only with a kind other
    // than 0.
    if (x.formFieldKind != 0) {
        json.insert(QStringLiteral("formFieldKind"), x.formFieldKind);
        json.insert(QStringLiteral("formFieldName"), x.formFieldName);
        if (!x.fieldRaw.isEmpty())
            json.insert(QStringLiteral("fieldRaw"), base64(x.fieldRaw));
        if (!x.formFieldRaw.isEmpty())
            json.insert(QStringLiteral("formFieldRaw"), base64(x.formFieldRaw));
    }
    if (!x.extraXml.isEmpty()) {
        json.insert(QStringLiteral("extraXml"), base64(x.extraXml));
        // Offset 0 is a real place and has to be written; -1 is what the reader falls back to.
        if (x.extraXmlAt >= 0)
            json.insert(QStringLiteral("extraXmlAt"), x.extraXmlAt);
    }
    if (x.sharedElement != 0)
        json.insert(QStringLiteral("sharedElement"), x.sharedElement);
    if (!x.keptAttributes.isEmpty())
        json.insert(QStringLiteral("keptAttributes"), x.keptAttributes);
    if (x.positionalTab.isSet())
        json.insert(QStringLiteral("positionalTab"), x.positionalTab.toText());
}

BxRun BxRun::fromJson(const QJsonObject &json)
{
    BxRun run;
    run.text = readString(json, "text");
    // Without the key the run keeps the default format, which is the case toJson() leaves out.
    if (json.contains(QLatin1String("charFormat")))
        run.charFormat = BxCharFormat::fromJson(json.value(QLatin1String("charFormat")).toObject());
    BxRunExtras x;
    x.linkUrl = readString(json, "linkUrl");
    x.bookmarkName = readString(json, "bookmarkName");
    x.crossRefTarget = readString(json, "crossRefTarget");
    x.fieldInstruction = readString(json, "fieldInstruction");
    x.formFieldKind = readInt(json, "formFieldKind", 0);
    x.formFieldName = readString(json, "formFieldName");
    x.fieldRaw = fromBase64(json.value(QLatin1String("fieldRaw")));
    x.formFieldRaw = fromBase64(json.value(QLatin1String("formFieldRaw")));
    x.linkTooltip = readString(json, "linkTooltip");
    x.linkTargetType = readInt(json, "linkTargetType", 0);
    x.linkTarget = readString(json, "linkTarget");
    x.linkBookmarkName = readString(json, "linkBookmarkName");
    x.changeType = readInt(json, "changeType", 0);
    x.changeAuthor = readString(json, "changeAuthor");
    x.changeDate = QDateTime::fromString(readString(json, "changeDate"), Qt::ISODateWithMs);
    if (json.contains(QLatin1String("previousCharFormat")))
        x.previousCharFormat = BxCharFormat::fromJson(json.value(QLatin1String("previousCharFormat")).toObject());
    // The offset is read only along with its markup. A lone extraXmlAt of 3 would otherwise make
    // the record differ from the default and keep it allocated for nothing.
    x.extraXml = fromBase64(json.value(QLatin1String("extraXml")));
    if (!x.extraXml.isEmpty())
        x.extraXmlAt = readInt(json, "extraXmlAt", -1);
    x.sharedElement = readInt(json, "sharedElement", 0);
    x.keptAttributes = readString(json, "keptAttributes");
    x.positionalTab = BxPositionalTab::fromText(readString(json, "positionalTab"));
    // A record left at its defaults is not kept.
    run.extras = std::move(x);
    return run;
}

} // namespace brixo::Doc
