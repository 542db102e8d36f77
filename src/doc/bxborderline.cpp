/*
 * Converts a border edge to and from JSON, with the style stored by name through the shared
 * borderStyleNames list.
 */
#include "doc/bxborderline.h"

#include "doc/bxrecordjson_p.h"
#include "doc/bxtextconstants.h"

namespace brixo::Doc {

QString borderStyleName(int style)
{
    return RecordJson::nameOfIndex(borderStyleNames, style);
}

int borderStyleFromName(const QString &name)
{
    return RecordJson::indexOfName(borderStyleNames, name);
}

QJsonObject BxBorderLine::toJson() const
{
    QJsonObject obj;
    // Without a line the width and colour are dropped: style 0 with width 2 is written as an empty
    // object, and its width reads back as 0.5.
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
    // The fallback matches the default width in BxBorderLine, so a missing key equals an untouched
    // field.
    line.width = obj.value(QStringLiteral("width")).toDouble(0.5);
    line.color = RecordJson::readColor(obj, QStringLiteral("color"));
    return line;
}

} // namespace brixo::Doc
