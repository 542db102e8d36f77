#pragma once

// The Office Math equations of a WordprocessingML part, each in a canonical
// text form: element and attribute names by namespace URI and local name
// (whatever prefixes the part used), attributes sorted, text trimmed of the
// white space that stands between elements. Two parts hold the same
// equations when their lists are equal.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include "bxcanonicalxml.h"

namespace BxOfficeMath {

inline constexpr QLatin1StringView kMathNs("http://schemas.openxmlformats.org/officeDocument/2006/math");

// The canonical form of the element the reader stands on, with its
// subtree; the reader is left on its end tag.
inline QString canonicalElement(QXmlStreamReader &reader)
{
    return BxCanonicalXml::canonicalElement(reader);
}

// Every element of the math namespace with the local name `name` in the
// part, in document order, canonical. The equations of an m:oMathPara are
// met one by one when `name` is "oMath".
inline QStringList mathElementsOf(const QByteArray &partXml, QStringView name)
{
    QStringList elements;
    QXmlStreamReader reader(partXml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != kMathNs)
            continue;
        if (reader.name() == name)
            elements << canonicalElement(reader);
    }
    return elements;
}

// Every m:oMath of the part (also those inside an m:oMathPara).
inline QStringList equationsOf(const QByteArray &partXml)
{
    return mathElementsOf(partXml, u"oMath");
}

// The text of an equation's m:t elements, in order.
inline QString equationText(const QString &canonical)
{
    QString text;
    const QString open = QStringLiteral("<") + kMathNs + QStringLiteral("|t>");
    qsizetype at = 0;
    while ((at = canonical.indexOf(open, at)) >= 0) {
        at += open.size();
        const qsizetype end = canonical.indexOf(QLatin1Char('<'), at);
        text += canonical.mid(at, end - at);
    }
    return text;
}

} // namespace BxOfficeMath
