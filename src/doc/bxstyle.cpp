#include "doc/bxstyle.h"

#include <QStringList>

#include <utility>

namespace brixo::Doc {

QJsonObject BxStyle::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    if (!basedOn.isEmpty())
        o.insert(QStringLiteral("basedOn"), basedOn);
    if (!nextStyle.isEmpty())
        o.insert(QStringLiteral("nextStyle"), nextStyle);
    o.insert(QStringLiteral("charFormat"), charFormat.toJson());
    o.insert(QStringLiteral("paraFormat"), paraFormat.toJson());
    return o;
}

BxStyle BxStyle::fromJson(const QJsonObject &object)
{
    BxStyle s;
    s.name = object.value(QStringLiteral("name")).toString();
    s.basedOn = object.value(QStringLiteral("basedOn")).toString();
    s.nextStyle = object.value(QStringLiteral("nextStyle")).toString();
    s.charFormat = BxCharFormat::fromJson(object.value(QStringLiteral("charFormat")).toObject());
    s.paraFormat = BxParaFormat::fromJson(object.value(QStringLiteral("paraFormat")).toObject());
    return s;
}

bool BxStyle::operator==(const BxStyle &other) const
{
    return name == other.name && displayName == other.displayName && basedOn == other.basedOn
        && nextStyle == other.nextStyle
        && charFormat == other.charFormat && paraFormat == other.paraFormat;
}

namespace {

// Key by key over the formats' records: a value the format shares with
// `from` (absent in both included) becomes `to`'s.
QJsonObject restyled(const QJsonObject &format, const QJsonObject &from, const QJsonObject &to)
{
    QJsonObject result = format;
    QStringList keys = format.keys() + from.keys() + to.keys();
    keys.removeDuplicates();
    for (const QString &key : std::as_const(keys)) {
        if (format.value(key) != from.value(key))
            continue;
        if (to.contains(key))
            result.insert(key, to.value(key));
        else
            result.remove(key);
    }
    return result;
}

} // namespace

BxParaFormat restyledParaFormat(const BxParaFormat &format, const BxParaFormat &from, const BxParaFormat &to)
{
    return BxParaFormat::fromJson(restyled(format.toJson(), from.toJson(), to.toJson()));
}

BxCharFormat restyledCharFormat(const BxCharFormat &format, const BxCharFormat &from, const BxCharFormat &to)
{
    // No Latin face of its own is the main face used for Latin text too:
    // compared as that face, so that words which took both from `from` take
    // both from `to`.
    const auto latinStated = [](BxCharFormat f) {
        if (f.latinFontFamily.isEmpty())
            f.latinFontFamily = f.fontFamily;
        return f.toJson();
    };
    BxCharFormat result = BxCharFormat::fromJson(restyled(latinStated(format), latinStated(from), latinStated(to)));
    // The Latin face stated only to be compared is no face of the words' own.
    if (to.latinFontFamily.isEmpty() && result.latinFontFamily == result.fontFamily)
        result.latinFontFamily.clear();
    return result;
}

} // namespace brixo::Doc
