/*
 * Converts a BxPosition to a JSON object and back, one integer key for each of its four fields.
 */
#include "doc/bxposition.h"

namespace brixo::Doc {

QJsonObject positionToJson(const BxPosition &position)
{
    QJsonObject o;
    o.insert(QStringLiteral("section"), position.section);
    o.insert(QStringLiteral("block"), position.block);
    o.insert(QStringLiteral("run"), position.run);
    o.insert(QStringLiteral("offset"), position.offset);
    return o;
}

BxPosition positionFromJson(const QJsonObject &object)
{
    BxPosition p;
    // Negative numbers pass through as they are; nothing here checks a position against a
    // document.
    p.section = object.value(QStringLiteral("section")).toInt(0);
    p.block = object.value(QStringLiteral("block")).toInt(0);
    p.run = object.value(QStringLiteral("run")).toInt(0);
    p.offset = object.value(QStringLiteral("offset")).toInt(0);
    return p;
}

} // namespace brixo::Doc
