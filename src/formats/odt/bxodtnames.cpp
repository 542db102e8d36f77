/*
 * Looks up XML attributes by namespace and name, and turns numbers into text that is valid in a
 * file whatever the input. The functions keep no state, so they may be called in any order.
 */
#include "formats/odt/bxodtnames.h"

#include "doc/bxtextconstants.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace brixo::Odt {

QString attributeValue(const QXmlStreamAttributes &attributes, QStringView ns, QStringView name)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        // A present attribute with a null value comes back as an empty string that is not null, so
        // isNull() on the result still means the attribute is absent.
        if (attribute.name() == name && attribute.namespaceUri() == ns)
            return attribute.value().isNull() ? QString(QLatin1String(""))
                                              : attribute.value().toString();
    }
    return QString();
}

bool hasAttributeNs(const QXmlStreamAttributes &attributes, QStringView ns, QStringView name)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == name && attribute.namespaceUri() == ns)
            return true;
    }
    return false;
}

void writeForEveryScript(QXmlStreamWriter &writer, QStringView name, const QString &value)
{
    const QString latin = name.toString();
    writer.writeAttribute(kNsFo, latin, value);
    writer.writeAttribute(kNsStyle, latin + QLatin1String("-asian"), value);
    writer.writeAttribute(kNsStyle, latin + QLatin1String("-complex"), value);
}

const QString &bxNamespace()
{
    return brixo::Doc::extensionNamespaceUri;
}

QString generalNumber(double value)
{
    // Infinity and NaN would come out as words that are no number, so they become 0.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    return QString::asprintf("%g", value);
}

QString fixedNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0.0;
    QString text = QString::number(value, 'f', decimals);
    // A tiny negative value must not come out as "-0.0".
    if (text.startsWith(QLatin1Char('-'))) {
        // With one decimal, -0.04 gives "-0.0", which holds only zeros and points and loses its
        // sign; -0.06 gives "-0.1" and keeps it.
        bool allZero = true;
        for (int i = 1; i < text.size(); ++i) {
            if (text.at(i) != QLatin1Char('0') && text.at(i) != QLatin1Char('.')) {
                allZero = false;
                break;
            }
        }
        if (allZero)
            text.remove(0, 1);
    }
    return text;
}

bool fuzzyEqual(double a, double b)
{
    // The tolerance scales with the smaller magnitude. If one value is 0 the right side is 0, so
    // only an exact 0 equals it: 0 and 1e-20 differ.
    return std::abs(a - b) * 1000000000000.0 <= std::min(std::abs(a), std::abs(b));
}

} // namespace brixo::Odt
