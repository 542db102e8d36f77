#pragma once

// DOCX: the numbering definitions and instances of the source and the list
// instance each paragraph names, and the settings part, compared with what
// an edited save wrote. A list the user made may add definitions and
// instances; the file's own stay with their ids and content.

#include "bxcanonicalxml.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxDocxPartsCensus {

inline const QString kWordMain = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Each numbering definition and instance by kind and id, in canonical form.
inline QHash<QString, QString> numberingEntries(const QByteArray &numbering)
{
    QHash<QString, QString> entries;
    QXmlStreamReader reader(numbering);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != kWordMain)
            continue;
        const bool instance = reader.name() == u"num";
        if (!instance && reader.name() != u"abstractNum")
            continue;
        const QString id = reader.attributes()
                               .value(kWordMain, instance ? QStringLiteral("numId") : QStringLiteral("abstractNumId"))
                               .toString();
        const QString key = (instance ? QStringLiteral("num ") : QStringLiteral("abstractNum ")) + id;
        entries.insert(key, BxCanonicalXml::canonicalElement(reader));
    }
    return entries;
}

// The list instances the paragraphs of a main part name, in order.
inline QStringList paragraphInstances(const QByteArray &document)
{
    QStringList ids;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"numId"
            && reader.namespaceUri() == kWordMain)
            ids << reader.attributes().value(kWordMain, QStringLiteral("val")).toString();
    }
    return ids;
}

// A strict part (ISO/IEC 29500 strict namespaces) is saved with the
// transitional names: compared by those.
inline QByteArray withTransitionalNames(QByteArray xml)
{
    xml.replace("http://purl.oclc.org/ooxml/wordprocessingml/main",
                "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    xml.replace("http://purl.oclc.org/ooxml/officeDocument/relationships",
                "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    xml.replace("http://purl.oclc.org/ooxml/officeDocument/math",
                "http://schemas.openxmlformats.org/officeDocument/2006/math");
    return xml;
}

inline QString canonicalRoot(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    return reader.hasError() ? QString() : BxCanonicalXml::canonicalElement(reader);
}

// What an edited save changed of the numbering and the settings; `compared`
// counts the numbering entries, paragraph list references and settings
// parts compared.
inline QStringList changedNumberingAndSettings(const QHash<QString, QByteArray> &source,
                                               const QHash<QString, QByteArray> &saved, int *compared)
{
    QStringList problems;
    const QString numbering = QStringLiteral("word/numbering.xml");
    if (source.contains(numbering)) {
        const QHash<QString, QString> before = numberingEntries(withTransitionalNames(source.value(numbering)));
        const QHash<QString, QString> after = numberingEntries(saved.value(numbering));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            ++*compared;
            if (!after.contains(it.key()))
                problems << QStringLiteral("numbering: %1 lost").arg(it.key());
            else if (after.value(it.key()) != it.value())
                problems << QStringLiteral("numbering: %1 changed").arg(it.key());
        }
        const QString document = QStringLiteral("word/document.xml");
        const QStringList was = paragraphInstances(withTransitionalNames(source.value(document)));
        const QStringList now = paragraphInstances(saved.value(document));
        *compared += int(was.size());
        if (was != now)
            problems << QStringLiteral("paragraphs name the list instances %1, saved %2")
                            .arg(was.mid(0, 20).join(u','), now.mid(0, 20).join(u','));
    }
    const QString settings = QStringLiteral("word/settings.xml");
    if (source.contains(settings)) {
        ++*compared;
        if (canonicalRoot(saved.value(settings)) != canonicalRoot(withTransitionalNames(source.value(settings))))
            problems << QStringLiteral("settings part changed");
    }
    return problems;
}

} // namespace BxDocxPartsCensus
