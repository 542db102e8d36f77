/*
 * Gives the block readers and writers forgiving access to JSON fields: a key that is missing or
 * holds another type yields the caller's fallback or an empty value, never an error.
 */
#pragma once

// Small helpers shared by the JSON writers and readers of the block classes.
// Colours and binary payloads use the same forms as the value records.

#include "doc/bxrecordjson_p.h"
#include "doc/bxrun.h"

#include <QJsonArray>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace brixo::Doc::BlockJson {

using RecordJson::base64;
using RecordJson::colorText;
using RecordJson::fromBase64;
using RecordJson::numberArray;
using RecordJson::readColor;
using RecordJson::readDoubles;

inline double readDouble(const QJsonObject &json, const char *key, double fallback)
{
    return json.value(QLatin1String(key)).toDouble(fallback);
}

// A number that is not whole counts as the wrong type too: 2.5 gives the fallback, not 2.
inline int readInt(const QJsonObject &json, const char *key, int fallback)
{
    return json.value(QLatin1String(key)).toInt(fallback);
}

inline bool readBool(const QJsonObject &json, const char *key, bool fallback)
{
    return json.value(QLatin1String(key)).toBool(fallback);
}

inline QString readString(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key)).toString();
}

inline QJsonArray runsToJson(const QList<BxRun> &runs)
{
    QJsonArray array;
    for (const BxRun &run : runs)
        array.append(run.toJson());
    return array;
}

inline QList<BxRun> runsFromJson(const QJsonValue &value)
{
    // Anything but an array becomes an empty array here, and so an empty list.
    const QJsonArray array = value.toArray();
    QList<BxRun> runs;
    runs.reserve(array.size());
    // An element that is not an object is read as an empty one, so the list keeps the length of
    // the array.
    for (const QJsonValue &element : array)
        runs.append(BxRun::fromJson(element.toObject()));
    return runs;
}

} // namespace brixo::Doc::BlockJson
