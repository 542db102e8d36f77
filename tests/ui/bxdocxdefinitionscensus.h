#pragma once

// DOCX: the definitions of the package. An edited save keeps every style,
// abstract numbering and numbering instance, relationship and content-type
// entry the file held, each under its id and byte for byte as read (a
// Strict package's relationship types in their Transitional form); what the
// edit needs is added beside them.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxDocxDefinitionsCensus {

// The definitions of one part, each as its text stood in the part, by a key
// naming its kind and id: the elements named in `ids` (local name to the
// attribute that identifies it) at any depth.
inline QHash<QString, QString> definitions(const QByteArray &part, const QHash<QString, QString> &ids)
{
    QHash<QString, QString> found;
    const QString text = QString::fromUtf8(part);
    QXmlStreamReader reader(text);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The start tag ends where the reader stands; no '<' stands inside
        // a tag, so its last one before is the tag's.
        const qsizetype start = text.lastIndexOf(QLatin1Char('<'), reader.characterOffset() - 1);
        const auto id = ids.constFind(reader.name().toString());
        if (id == ids.constEnd())
            continue;
        QString key;
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            if (a.name() == *id)
                key = reader.name().toString() + QLatin1Char(' ') + a.value().toString();
        }
        const QString type = reader.attributes().value(QLatin1String("Type")).toString();
        reader.skipCurrentElement();
        const qsizetype end = text.lastIndexOf(QLatin1Char('>'), reader.characterOffset() - 1) + 1;
        if (key.isEmpty() || reader.hasError() || start < 0 || end <= start)
            continue;
        QString element = text.mid(start, end - start);
        // A Strict package's relationship types are written in their
        // Transitional form, as its parts are (ECMA-376 names both); the
        // rest of the relationship stays as read.
        const QString strict = QStringLiteral("http://purl.oclc.org/ooxml/officeDocument/relationships/");
        if (type.startsWith(strict)) {
            QString kind = type.mid(strict.size());
            if (kind == u"extendedProperties")
                kind = QStringLiteral("extended-properties");
            element.replace(type, QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/")
                                      + kind);
        }
        found.insert(key, element);
    }
    return found;
}

// What an edited save changed of the source's definitions: each one the
// source held is in the saved package, in the same part, with the same
// text. `compared` counts them.
inline QStringList changedDefinitions(const QHash<QString, QByteArray> &source,
                                      const QHash<QString, QByteArray> &saved, int *compared)
{
    const QHash<QString, QString> styles{{QStringLiteral("style"), QStringLiteral("styleId")}};
    const QHash<QString, QString> lists{{QStringLiteral("abstractNum"), QStringLiteral("abstractNumId")},
                                        {QStringLiteral("num"), QStringLiteral("numId")}};
    const QHash<QString, QString> relationships{{QStringLiteral("Relationship"), QStringLiteral("Id")}};
    const QHash<QString, QString> types{{QStringLiteral("Default"), QStringLiteral("Extension")},
                                        {QStringLiteral("Override"), QStringLiteral("PartName")}};
    QStringList problems;
    for (auto part = source.cbegin(); part != source.cend(); ++part) {
        const QString &name = part.key();
        const QHash<QString, QString> *ids = name == u"word/styles.xml"              ? &styles
                                             : name == u"word/numbering.xml"         ? &lists
                                             : name.endsWith(QLatin1String(".rels")) ? &relationships
                                             : name == u"[Content_Types].xml"        ? &types
                                                                                     : nullptr;
        if (!ids)
            continue;
        const QHash<QString, QString> before = definitions(part.value(), *ids);
        const QHash<QString, QString> after = definitions(saved.value(name), *ids);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            ++*compared;
            const auto now = after.constFind(it.key());
            if (now == after.cend())
                problems << QStringLiteral("%1: %2 is gone").arg(name, it.key());
            else if (*now != it.value())
                problems << QStringLiteral("%1: %2 was\n%3\nsaved\n%4").arg(name, it.key(), it.value(), *now);
        }
    }
    return problems;
}

} // namespace BxDocxDefinitionsCensus
