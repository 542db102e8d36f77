#include "doc/bxborderline.h"

#include "doc/bxrecordjson_p.h"

namespace brixo::Doc {

namespace {
const QStringList &styleNames()
{
    static const QStringList names{QStringLiteral("none"), QStringLiteral("solid"),
                                   QStringLiteral("dotted"), QStringLiteral("dashed"),
                                   QStringLiteral("double")};
    return names;
}
} // namespace

QString borderStyleName(int style)
{
    return RecordJson::nameOfIndex(styleNames(), style);
}

int borderStyleFromName(const QString &name)
{
    return RecordJson::indexOfName(styleNames(), name);
}

QJsonObject BxBorderLine::toJson() const
{
    QJsonObject obj;
    if (style == BorderNone)
        return obj;
    obj.insert(QStringLiteral("style"), borderStyleName(style));
    obj.insert(QStringLiteral("width"), width);
    RecordJson::writeColorIfValid(obj, QStringLiteral("color"), color);
    return obj;
}

BxBorderLine BxBorderLine::fromJson(const QJsonObject &obj)
{
    BxBorderLine line;
    line.style = borderStyleFromName(obj.value(QStringLiteral("style")).toString());
    line.width = obj.value(QStringLiteral("width")).toDouble(0.5);
    line.color = RecordJson::readColor(obj, QStringLiteral("color"));
    return line;
}

} // namespace brixo::Doc
