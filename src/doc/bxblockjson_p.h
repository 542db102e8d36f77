#pragma once

// Small helpers shared by the JSON writers and readers of the block classes.

#include <QByteArray>
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace brixo::Doc::BlockJson {

inline QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Decodes leniently: characters outside the alphabet are skipped.
inline QByteArray fromBase64(const QJsonValue &value)
{
    const QString text = value.toString();
    if (text.isEmpty())
        return {};
    return QByteArray::fromBase64(text.toLatin1());
}

inline QString colorText(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

// An empty or missing text keeps the fallback; anything else is parsed as a
// colour name and may come out invalid.
inline QColor readColor(const QJsonValue &value, const QColor &fallback = QColor())
{
    const QString text = value.toString();
    if (text.isEmpty())
        return fallback;
    return QColor::fromString(text);
}

inline double readDouble(const QJsonObject &json, const char *key, double fallback)
{
    return json.value(QLatin1String(key)).toDouble(fallback);
}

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

} // namespace brixo::Doc::BlockJson
