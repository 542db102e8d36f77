#pragma once

// ODT: what an edited save must still hold of the sections of the text and
// of the pages' headers and footers. Every section (text:section) keeps its element with its attributes (name,
// style, protection), stands in the section it stood in, and holds as many
// paragraphs as it held: typed words go into the paragraphs they were typed
// into, inside their sections. The font declarations of content.xml and
// styles.xml, which the user cannot change, keep the file's bytes (the
// quotes LibreOffice writes as &apos; among them). The roots of both parts
// declare our namespace only where the file's did or the part uses it.

#include "bxcanonicalxml.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxOdtSectionCensus {

// Each section of the text in document order, indented by the sections it
// stands in, with its attributes and the paragraphs it holds:
// "  section text|name=Inner ... paragraphs=2".
inline QStringList sectionsOf(const QByteArray &content)
{
    static const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    QStringList lines;
    // For each section open: its line and the paragraphs met in it.
    QList<QPair<qsizetype, int>> open;
    QXmlStreamReader xml(content);
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (xml.namespaceUri() != text)
            continue;
        const bool section = xml.name() == QLatin1String("section");
        if (token == QXmlStreamReader::EndElement && section && !open.isEmpty()) {
            const auto [line, paragraphs] = open.takeLast();
            lines[line] += QStringLiteral(" paragraphs=%1").arg(paragraphs);
        } else if (token == QXmlStreamReader::StartElement && section) {
            lines << QString(open.size() * 2, QLatin1Char(' ')) + BxCanonicalXml::elementLine(xml);
            open.append({lines.size() - 1, 0});
        } else if (token == QXmlStreamReader::StartElement
                   && (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h"))) {
            for (auto &entry : open)
                ++entry.second;
        }
    }
    return lines;
}

// The text's sections, and those of the pages' headers and footers.
inline QStringList changed(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                           int *compared = nullptr)
{
    QStringList problems;
    for (const QString &part : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")}) {
        const QStringList before = sectionsOf(source.value(part));
        const QStringList after = sectionsOf(saved.value(part));
        if (compared)
            *compared += int(before.size());
        if (after != before)
            problems << QStringLiteral("%1: sections %2 became %3")
                            .arg(part, before.join(QLatin1Char(';')).left(400), after.join(QLatin1Char(';')).left(400));
    }
    return problems;
}

// The bytes of a part's font declarations, from the start tag to the end
// tag, as the part's prefix "office" writes them; empty when there are none.
inline QByteArray fontDeclarations(const QByteArray &part)
{
    const qsizetype start = part.indexOf("<office:font-face-decls");
    if (start < 0)
        return {};
    const QByteArray end = "</office:font-face-decls>";
    const qsizetype stop = part.indexOf(end, start);
    const qsizetype emptyEnd = part.indexOf("/>", start);
    if (stop < 0 || (emptyEnd >= 0 && emptyEnd < part.indexOf('>', start) + 1))
        return part.mid(start, part.indexOf('>', start) + 1 - start);
    return part.mid(start, stop + end.size() - start);
}

inline QStringList changedFontDeclarations(const QHash<QString, QByteArray> &source,
                                           const QHash<QString, QByteArray> &saved, int *compared = nullptr)
{
    QStringList problems;
    for (const QString &part : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")}) {
        const QByteArray before = fontDeclarations(source.value(part));
        if (before.isEmpty())
            continue;
        if (compared)
            ++*compared;
        if (fontDeclarations(saved.value(part)) != before)
            problems << QStringLiteral("%1: font declarations not written as the file wrote them").arg(part);
    }
    return problems;
}

// Whether the root of a part declares the namespace `uri`, and whether an
// element or attribute of the part is in it.
inline QPair<bool, bool> declaresAndUses(const QByteArray &part, const QString &uri)
{
    QXmlStreamReader xml(part);
    bool declares = false;
    bool uses = false;
    bool root = true;
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root) {
            for (const QXmlStreamNamespaceDeclaration &declaration : xml.namespaceDeclarations())
                declares = declares || declaration.namespaceUri() == uri;
            root = false;
        }
        uses = uses || xml.namespaceUri() == uri;
        for (const QXmlStreamAttribute &attribute : xml.attributes())
            uses = uses || attribute.namespaceUri() == uri;
    }
    return {declares, uses};
}

inline QStringList unusedOwnNamespace(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                                      const QString &uri, int *compared = nullptr)
{
    QStringList problems;
    for (const QString &part : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")}) {
        if (!source.contains(part) || declaresAndUses(source.value(part), uri).first)
            continue;
        if (compared)
            ++*compared;
        const auto [declares, uses] = declaresAndUses(saved.value(part), uri);
        if (declares && !uses)
            problems << QStringLiteral("%1: the root declares our namespace, which nothing in the part uses").arg(part);
    }
    return problems;
}

} // namespace BxOdtSectionCensus
