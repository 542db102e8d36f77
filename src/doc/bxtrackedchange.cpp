/*
 * Turns a tracked change into JSON and back, and supplies the type names and the time stamp for
 * new changes. toJson leaves out fields that hold their default, and fromJson depends on an absent
 * key reading back as that default. A new field therefore has to be added to toJson, fromJson and
 * operator== together.
 */
#include "doc/bxtrackedchange.h"

#include "doc/bxrecordjson_p.h"

namespace brixo::Doc {

QDateTime trackedChangeStampNow()
{
    // The clock is read once, so date and time cannot come from either side of midnight.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Seconds and milliseconds become zero: 14:05:37.250 is stamped 14:05:00.000.
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC);
}

QString trackedChangeTypeName(int type)
{
    switch (type) {
    case TrackedDelete:
        return QStringLiteral("delete");
    case TrackedFormatChange:
        return QStringLiteral("formatChange");
    default:
        return QStringLiteral("insert");
    }
}

int trackedChangeTypeFromName(const QString &name)
{
    // The comparison is case-sensitive, so "Delete" falls through to TrackedInsert.
    if (name == QLatin1String("delete"))
        return TrackedDelete;
    if (name == QLatin1String("formatChange"))
        return TrackedFormatChange;
    return TrackedInsert;
}

QJsonObject BxTrackedChange::toJson() const
{
    QJsonObject o;
    if (!id.isEmpty())
        o.insert(QStringLiteral("id"), id);
    if (type != TrackedInsert)
        o.insert(QStringLiteral("type"), trackedChangeTypeName(type));
    if (!author.isEmpty())
        o.insert(QStringLiteral("author"), author);
    if (timestamp.isValid())
        o.insert(QStringLiteral("timestamp"), RecordJson::timeText(timestamp));
    if (start != BxPosition())
        o.insert(QStringLiteral("start"), positionToJson(start));
    if (end != BxPosition())
        o.insert(QStringLiteral("end"), positionToJson(end));
    if (!oldText.isEmpty())
        o.insert(QStringLiteral("oldText"), oldText);
    if (!newText.isEmpty())
        o.insert(QStringLiteral("newText"), newText);
    // A default-constructed format is the yardstick for "no format recorded".
    const BxCharFormat plain;
    if (previousFormat != plain)
        o.insert(QStringLiteral("previousFormat"), previousFormat.toJson());
    if (newFormat != plain)
        o.insert(QStringLiteral("newFormat"), newFormat.toJson());
    // A pending record writes neither flag.
    if (accepted)
        o.insert(QStringLiteral("accepted"), true);
    if (rejected)
        o.insert(QStringLiteral("rejected"), true);
    return o;
}

BxTrackedChange BxTrackedChange::fromJson(const QJsonObject &o)
{
    BxTrackedChange c;
    c.id = o.value(QStringLiteral("id")).toString();
    // An absent key gives an empty name, which maps to TrackedInsert, the one type toJson omits.
    c.type = trackedChangeTypeFromName(o.value(QStringLiteral("type")).toString());
    c.author = o.value(QStringLiteral("author")).toString();
    c.timestamp = RecordJson::readTime(o.value(QStringLiteral("timestamp")));
    // An absent position arrives as an empty object, which must yield BxPosition() for the round
    // trip to hold.
    c.start = positionFromJson(o.value(QStringLiteral("start")).toObject());
    c.end = positionFromJson(o.value(QStringLiteral("end")).toObject());
    c.oldText = o.value(QStringLiteral("oldText")).toString();
    c.newText = o.value(QStringLiteral("newText")).toString();
    if (o.contains(QStringLiteral("previousFormat")))
        c.previousFormat = BxCharFormat::fromJson(o.value(QStringLiteral("previousFormat")).toObject());
    if (o.contains(QStringLiteral("newFormat")))
        c.newFormat = BxCharFormat::fromJson(o.value(QStringLiteral("newFormat")).toObject());
    // An absent or non-boolean value counts as false.
    c.accepted = o.value(QStringLiteral("accepted")).toBool(false);
    c.rejected = o.value(QStringLiteral("rejected")).toBool(false);
    return c;
}

bool BxTrackedChange::operator==(const BxTrackedChange &other) const
{
    // Times compare as instants, so one moment expressed in two time zones is equal.
    return id == other.id && type == other.type && author == other.author
        && timestamp == other.timestamp && start == other.start && end == other.end
        && oldText == other.oldText && newText == other.newText
        && previousFormat == other.previousFormat && newFormat == other.newFormat
        && accepted == other.accepted && rejected == other.rejected;
}

} // namespace brixo::Doc
