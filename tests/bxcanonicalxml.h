#pragma once

// One element of an XML part with its subtree, in a canonical text form:
// element and attribute names by namespace URI and local name (whatever
// prefixes the part used), attributes sorted, white space between elements
// dropped. Markup written by two programs compares equal in this form when
// it says the same.

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace BxCanonicalXml {

// The text an attribute stands for: its value as written.
inline std::optional<QString> valueAsWritten(const QXmlStreamReader &, const QXmlStreamAttribute &attribute)
{
    return attribute.value().toString();
}

// The start element the reader stands on as one line: its local name, then
// its attributes as "namespace|name=value", sorted. The censuses compare
// elements outside their subtrees this way.
inline QString elementLine(const QXmlStreamReader &xml)
{
    QStringList items;
    for (const QXmlStreamAttribute &a : xml.attributes())
        items << a.namespaceUri().toString() + QLatin1Char('|') + a.name().toString() + QLatin1Char('=')
                     + a.value().toString();
    items.sort();
    return (QStringList{xml.name().toString()} + items).join(QLatin1Char(' '));
}

// Every element's content counts.
inline bool wholeContent(const QXmlStreamReader &)
{
    return true;
}

// The canonical form of the element the reader stands on, with its subtree;
// the reader is left on its end tag. `attributeText` gives the text each
// attribute stands for, or nothing to leave the attribute out;
// `contentCounts` says whether an element's content is written (else the
// element stands empty).
template<typename AttributeText = decltype(&valueAsWritten), typename ContentCounts = decltype(&wholeContent)>
inline QString canonicalElement(QXmlStreamReader &reader, AttributeText attributeText = &valueAsWritten,
                                ContentCounts contentCounts = &wholeContent)
{
    QString out;
    int depth = 0;
    do {
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            if (!contentCounts(reader)) {
                out += QLatin1Char('<') + reader.namespaceUri().toString() + QLatin1Char('|')
                       + reader.name().toString() + QLatin1String("></>");
                reader.skipCurrentElement();
                break;
            }
            ++depth;
            out += QLatin1Char('<') + reader.namespaceUri().toString() + QLatin1Char('|') + reader.name().toString();
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                const std::optional<QString> value = attributeText(reader, a);
                if (value)
                    attributes << a.namespaceUri().toString() + QLatin1Char('|') + a.name().toString()
                                      + QLatin1Char('=') + *value;
            }
            std::sort(attributes.begin(), attributes.end());
            for (const QString &a : std::as_const(attributes))
                out += QLatin1Char(' ') + a;
            out += QLatin1Char('>');
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            out += QLatin1String("</>");
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                out += reader.text().toString();
            break;
        default:
            break;
        }
        if (depth == 0)
            break;
        reader.readNext();
    } while (!reader.atEnd());
    return out;
}

} // namespace BxCanonicalXml
