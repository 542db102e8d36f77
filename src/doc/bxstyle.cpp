#include "doc/bxstyle.h"

namespace brixo::Doc {

QJsonObject BxStyle::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    if (!basedOn.isEmpty())
        o.insert(QStringLiteral("basedOn"), basedOn);
    o.insert(QStringLiteral("charFormat"), charFormat.toJson());
    o.insert(QStringLiteral("paraFormat"), paraFormat.toJson());
    return o;
}

BxStyle BxStyle::fromJson(const QJsonObject &object)
{
    BxStyle s;
    s.name = object.value(QStringLiteral("name")).toString();
    s.basedOn = object.value(QStringLiteral("basedOn")).toString();
    s.charFormat = BxCharFormat::fromJson(object.value(QStringLiteral("charFormat")).toObject());
    s.paraFormat = BxParaFormat::fromJson(object.value(QStringLiteral("paraFormat")).toObject());
    return s;
}

bool BxStyle::operator==(const BxStyle &other) const
{
    return name == other.name && displayName == other.displayName && basedOn == other.basedOn
        && charFormat == other.charFormat && paraFormat == other.paraFormat;
}

} // namespace brixo::Doc
