#pragma once

// The roots of an HWPX package's head part and sections saved after an
// edit: each declares the namespaces its source's root declared, with the
// same prefixes and in the same order.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxHwpxRootCensus {

// The namespace declarations on a part's root, in order, as "prefix=URI".
inline QStringList rootDeclarations(const QByteArray &part)
{
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) { }
    QStringList declarations;
    for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations())
        declarations.append(ns.prefix().toString() + u'=' + ns.namespaceUri().toString());
    return declarations;
}

inline QStringList problems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            int *compared)
{
    QStringList out;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        const bool section = it.key().startsWith(QLatin1String("Contents/section"));
        if ((!section && it.key() != QLatin1String("Contents/header.xml")) || !it.key().endsWith(QLatin1String(".xml")))
            continue;
        const QStringList before = rootDeclarations(it.value());
        const QStringList after = rootDeclarations(saved.value(it.key()));
        *compared += int(before.size());
        if (after != before)
            out << QStringLiteral("%1: the root declares %2 (read: %3)")
                       .arg(it.key(), after.join(u' ').left(300), before.join(u' ').left(300));
    }
    return out;
}

} // namespace BxHwpxRootCensus
