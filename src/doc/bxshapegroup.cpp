/*
 * Deep-copies a group of shapes and carries it to and from JSON, handing each member's own data to
 * BxShape and the shared block fields to the base class helpers.
 */
#include "doc/bxshapegroup.h"

#include <QJsonArray>

namespace brixo::Doc {

BxShapeGroup::BxShapeGroup() = default;
BxShapeGroup::~BxShapeGroup() = default;

std::unique_ptr<BxBlock> BxShapeGroup::clone() const
{
    auto copy = std::make_unique<BxShapeGroup>();
    copyBlockFieldsTo(*copy);
    copy->members.reserve(members.size());
    for (const auto &member : members) {
        // Empty slots are dropped, so A, null, B is copied as A, B and later indices shift.
        if (!member)
            continue;
        std::unique_ptr<BxBlock> block = member->clone();
        // The cast is unchecked: it relies on a member's clone() returning a BxShape.
        copy->members.emplace_back(static_cast<BxShape *>(block.release()));
    }
    return copy;
}

QJsonObject BxShapeGroup::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("shapeGroup"));
    writeCommonJson(json);
    QJsonArray array;
    for (const auto &member : members) {
        if (member)
            array.append(member->toJson());
    }
    json.insert(QStringLiteral("members"), array);
    return json;
}

std::unique_ptr<BxShapeGroup> BxShapeGroup::fromJson(const QJsonObject &json)
{
    auto group = std::make_unique<BxShapeGroup>();
    readCommonJson(json, *group);
    // A missing or non-array "members" reads as an empty array, giving a group without members.
    const QJsonArray array = json.value(QLatin1String("members")).toArray();
    for (const QJsonValue &element : array) {
        // Members are always read as shapes, whatever their "type" says.
        if (element.isObject())
            group->members.push_back(BxShape::fromJson(element.toObject()));
    }
    return group;
}

} // namespace brixo::Doc
