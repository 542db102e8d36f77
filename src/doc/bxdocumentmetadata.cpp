/*
 * Turns document metadata into a JSON object and back, and compares two sets of metadata. Values
 * that are empty, invalid or not stated are left out when writing, and reading gives a missing key
 * the same default the struct starts with, so the two directions must agree on key names and
 * defaults. Some members take part in the comparison but not in the JSON.
 */
#include "doc/bxdocumentmetadata.h"

namespace brixo::Doc {

namespace {

void putText(QJsonObject &o, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        o.insert(key, value);
}

void putTime(QJsonObject &o, const QString &key, const QDateTime &value)
{
    // An invalid time gets no key, which reads back as an invalid time. Qt::ISODate writes whole
    // seconds, so milliseconds do not survive the trip.
    if (value.isValid())
        o.insert(key, value.toString(Qt::ISODate));
}

QDateTime readTime(const QJsonObject &o, const QString &key)
{
    const QString text = o.value(key).toString();
    // Text that does not parse also gives an invalid QDateTime, so the next write drops the key.
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

QJsonObject BxDocumentMetadata::toJson() const
{
    QJsonObject o;
    putText(o, QStringLiteral("title"), title);
    putText(o, QStringLiteral("author"), author);
    putText(o, QStringLiteral("subject"), subject);
    putText(o, QStringLiteral("description"), description);
    putText(o, QStringLiteral("keywords"), keywords);
    putTime(o, QStringLiteral("created"), created);
    putTime(o, QStringLiteral("modified"), modified);
    putText(o, QStringLiteral("language"), language);
    // Zero is a stated value here and is written; just the negative "not stated" is left out.
    if (trackChangeFlags >= 0)
        o.insert(QStringLiteral("trackChangeFlags"), trackChangeFlags);
    putText(o, QStringLiteral("defaultFontFamily"), defaultFontFamily);
    putText(o, QStringLiteral("defaultLatinFontFamily"), defaultLatinFontFamily);
    if (defaultFontSize > 0)
        o.insert(QStringLiteral("defaultFontSize"), defaultFontSize);
    if (wordCompGridMetrics)
        o.insert(QStringLiteral("wordCompGridMetrics"), true);
    return o;
}

BxDocumentMetadata BxDocumentMetadata::fromJson(const QJsonObject &o)
{
    BxDocumentMetadata m;
    m.title = o.value(QStringLiteral("title")).toString();
    m.author = o.value(QStringLiteral("author")).toString();
    m.subject = o.value(QStringLiteral("subject")).toString();
    m.description = o.value(QStringLiteral("description")).toString();
    m.keywords = o.value(QStringLiteral("keywords")).toString();
    m.created = readTime(o, QStringLiteral("created"));
    m.modified = readTime(o, QStringLiteral("modified"));
    m.language = o.value(QStringLiteral("language")).toString();
    // The default has to be -1, not 0: a missing key or a value that is not an integer must read
    // as "not stated".
    m.trackChangeFlags = o.value(QStringLiteral("trackChangeFlags")).toInt(-1);
    m.defaultFontFamily = o.value(QStringLiteral("defaultFontFamily")).toString();
    m.defaultLatinFontFamily = o.value(QStringLiteral("defaultLatinFontFamily")).toString();
    m.defaultFontSize = o.value(QStringLiteral("defaultFontSize")).toDouble(0.0);
    m.wordCompGridMetrics = o.value(QStringLiteral("wordCompGridMetrics")).toBool(false);
    return m;
}

bool BxDocumentMetadata::operator==(const BxDocumentMetadata &o) const
{
    // A new member has to be added here by hand, or a change to it goes unnoticed. The layout
    // flags, tracksChanges and compatibleDocumentXml count too, so metadata with one of them set
    // differs from its own copy made through JSON.
    return title == o.title && author == o.author && subject == o.subject
        && description == o.description && keywords == o.keywords && created == o.created
        && modified == o.modified && language == o.language
        && applyFontWeightToBold == o.applyFontWeightToBold
        && adjustLineheightToFont == o.adjustLineheightToFont
        && applyFontspaceToLatin == o.applyFontspaceToLatin
        && baseLineSpacingOnLineGrid == o.baseLineSpacingOnLineGrid
        && baseCharUnitOnEAsian == o.baseCharUnitOnEAsian
        && applyCharSpacingToCharGrid == o.applyCharSpacingToCharGrid
        && applyAtLeastToPercent100Pct == o.applyAtLeastToPercent100Pct
        && doNotApplyAutoSpaceEAsianEng == o.doNotApplyAutoSpaceEAsianEng
        && doNotApplyAutoSpaceEAsianNum == o.doNotApplyAutoSpaceEAsianNum
        && doNotAdjustWordInJustify == o.doNotAdjustWordInJustify
        && doNotAlignWhitespaceOnRight == o.doNotAlignWhitespaceOnRight
        && doNotApplyGridInHeaderFooter == o.doNotApplyGridInHeaderFooter
        && doNotApplyLinegridAtNoLinespacing == o.doNotApplyLinegridAtNoLinespacing
        && extendLineheightToOffset == o.extendLineheightToOffset
        && doNotApplyImageEffect == o.doNotApplyImageEffect
        && trackChangeFlags == o.trackChangeFlags && tracksChanges == o.tracksChanges
        && compatibleDocumentXml == o.compatibleDocumentXml
        && defaultFontFamily == o.defaultFontFamily
        && defaultLatinFontFamily == o.defaultLatinFontFamily
        && defaultFontSize == o.defaultFontSize && wordCompGridMetrics == o.wordCompGridMetrics;
}

} // namespace brixo::Doc
