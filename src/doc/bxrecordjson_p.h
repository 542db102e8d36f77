#pragma once

// Helpers shared by the JSON forms of the value records and blocks in this
// folder.

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace brixo::Doc::RecordJson {

// Colours travel as "#aarrggbb", alpha first.
inline QString colorText(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

// A non-empty text is parsed as Qt parses colour names; an unparsable one
// gives an invalid colour. An empty or missing text keeps the fallback.
inline QColor readColor(const QJsonValue &value, const QColor &fallback = QColor())
{
    const QString text = value.toString();
    if (text.isEmpty())
        return fallback;
    return QColor::fromString(text);
}

inline QColor readColor(const QJsonObject &obj, const QString &key, const QColor &fallback = QColor())
{
    return readColor(obj.value(key), fallback);
}

inline void writeColorIfValid(QJsonObject &obj, const QString &key, const QColor &color)
{
    if (color.isValid())
        obj.insert(key, colorText(color));
}

// Review times travel as ISO 8601 text with milliseconds; an invalid time is
// an empty text and an empty or missing text an invalid time.
inline QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(Qt::ISODateWithMs) : QString();
}

inline QDateTime readTime(const QJsonValue &value)
{
    const QString text = value.toString();
    if (text.isEmpty())
        return QDateTime();
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// Binary payloads travel as base64 text.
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

// Lists of numbers travel as JSON arrays; a non-number element reads as 0.
template<typename T>
QJsonArray numberArray(const QList<T> &list)
{
    QJsonArray array;
    for (const T &v : list)
        array.append(v);
    return array;
}

inline QList<double> readDoubles(const QJsonValue &value)
{
    QList<double> out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue &v : array)
        out.append(v.toDouble(0.0));
    return out;
}

inline QList<int> readInts(const QJsonValue &value)
{
    QList<int> out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue &v : array)
        out.append(v.toInt(0));
    return out;
}

// Index of a name in a fixed table; 0 for an unknown name (exact match).
inline int indexOfName(const QStringList &names, const QString &name)
{
    const int i = names.indexOf(name);
    return i < 0 ? 0 : i;
}

// Name of a value in a fixed table; the name of 0 for a value outside it.
inline QString nameOfIndex(const QStringList &names, int value)
{
    if (value < 0 || value >= names.size())
        return names.value(0);
    return names.at(value);
}

} // namespace brixo::Doc::RecordJson
