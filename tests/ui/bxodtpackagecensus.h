#pragma once

// ODT: what an edited save must still hold of the package around the text.
// The roots of styles.xml, content.xml and meta.xml keep their attributes
// (the ODF version); the common styles of styles.xml keep their definitions
// and gain no style but those the writer's own paragraph styles need, and
// its page layouts, automatic styles and master pages stay as read; the
// manifest keeps its root's attributes and its entries, in their order;
// and a paragraph naming a style of the file carries none of our own
// attributes.

#include "bxcanonicalxml.h"

#include "doc/bxtextconstants.h"
#include "package/bxzip.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace BxOdtPackageCensus {

struct Figures
{
    int rootAttributes = 0;
    int commonStyles = 0;
    int pageStyles = 0;
    int manifestEntries = 0;
    int manifestsAsWritten = 0;
    int paragraphs = 0;
    int automaticStyles = 0;
    int archiveEntries = 0;
    int metadata = 0;
};

inline QStringList rootAttributesOf(const QByteArray &part)
{
    QStringList found;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute &a : reader.attributes())
            found << QStringLiteral("%1|%2=%3").arg(a.namespaceUri(), a.name(), a.value());
        break;
    }
    found.sort();
    return found;
}

// The children of office:styles by element, family and name, each with its
// canonical definition.
inline QHash<QString, QString> commonStylesOf(const QByteArray &styles)
{
    static const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    static const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    QHash<QString, QString> found;
    QXmlStreamReader reader(styles);
    bool inside = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.namespaceUri() == office && reader.name() == u"styles")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!inside) {
            inside = reader.namespaceUri() == office && reader.name() == u"styles";
            continue;
        }
        const QString key = QStringLiteral("%1 %2 %3").arg(reader.name(),
                                                          reader.attributes().value(style, QStringLiteral("family")),
                                                          reader.attributes().value(style, QStringLiteral("name")));
        found.insert(key, BxCanonicalXml::canonicalElement(reader));
    }
    return found;
}

// The automatic styles (page layouts among them) and master pages of
// styles.xml, each canonical, sorted.
inline QStringList pageStylesOf(const QByteArray &styles)
{
    static const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    QStringList found;
    QXmlStreamReader reader(styles);
    int depth = 0; // inside office:automatic-styles or office:master-styles: 1
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && depth == 1)
            depth = 0;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (depth == 1)
            found << BxCanonicalXml::canonicalElement(reader);
        else if (reader.namespaceUri() == office
                 && (reader.name() == u"automatic-styles" || reader.name() == u"master-styles"))
            depth = 1;
    }
    found.sort();
    return found;
}

// The folders the source's manifest names (a sub-document's, an empty
// configuration folder) that the saved manifest no longer names.
inline QStringList lostManifestFolders(const QList<QPair<QString, QString>> &entriesBefore,
                                       const QSet<QString> &pathsAfter)
{
    QStringList problems;
    for (const auto &entry : entriesBefore) {
        if (entry.first.endsWith(QLatin1Char('/')) && entry.first != QLatin1String("/")
            && !pathsAfter.contains(entry.first))
            problems << QStringLiteral("the manifest no longer names the folder %1").arg(entry.first);
    }
    return problems;
}

// The manifest's entries by their paths, in their order, each canonical.
inline QList<QPair<QString, QString>> manifestEntriesOf(const QByteArray &manifest)
{
    static const QString ns = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
    QList<QPair<QString, QString>> found;
    QXmlStreamReader reader(manifest);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != ns
            || reader.name() != u"file-entry")
            continue;
        const QString path = reader.attributes().value(ns, QStringLiteral("full-path")).toString();
        found.append({path, BxCanonicalXml::canonicalElement(reader)});
    }
    return found;
}

// The names of the styles a package defines: the automatic styles of
// content.xml and the common styles of styles.xml.
inline QSet<QString> styleNamesOf(const QHash<QString, QByteArray> &parts)
{
    static const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    QSet<QString> names;
    for (const char *part : {"content.xml", "styles.xml"}) {
        QXmlStreamReader reader(parts.value(QString::fromLatin1(part)));
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.namespaceUri() == style
                && reader.name() == u"style")
                names.insert(reader.attributes().value(style, QStringLiteral("name")).toString());
        }
    }
    return names;
}

// The children of the part's office element `parent` in their order, each
// canonical; with `dateAsStamp`, a dc:date (which a save renews) stands as
// its name alone and the statistics (whose counts an edit renews) as the
// names of their counts.
inline QStringList officeChildrenOf(const QByteArray &part, QStringView parent, bool dateAsStamp = false)
{
    static const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    QStringList found;
    QXmlStreamReader reader(part);
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && depth == 1)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (depth == 0) {
            if (reader.namespaceUri() == office && reader.name() == parent)
                depth = 1;
        } else if (dateAsStamp && reader.name() == u"date"
                   && reader.namespaceUri() == u"http://purl.org/dc/elements/1.1/") {
            found << QStringLiteral("dc:date");
            reader.skipCurrentElement();
        } else if (dateAsStamp && reader.name() == u"document-statistic") {
            // The counts follow the edited text; which counts are given stays.
            QStringList counts;
            for (const QXmlStreamAttribute &a : reader.attributes())
                counts << a.qualifiedName().toString();
            found << QStringLiteral("statistics ") + counts.join(u' ');
            reader.skipCurrentElement();
        } else {
            found << BxCanonicalXml::canonicalElement(reader);
        }
    }
    return found;
}

// The automatic styles of content.xml, each canonical.
inline QStringList automaticStylesOf(const QByteArray &content)
{
    return officeChildrenOf(content, u"automatic-styles");
}

// Whether the source's automatic styles that the saved content.xml holds
// stand in the source's order among themselves.
inline bool automaticStylesInOrder(const QStringList &before, const QStringList &after)
{
    const QSet<QString> source(before.cbegin(), before.cend());
    const QSet<QString> saved(after.cbegin(), after.cend());
    QStringList kept, written;
    for (const QString &style : before)
        if (saved.contains(style))
            kept << style;
    for (const QString &style : after)
        if (source.contains(style))
            written << style;
    return kept == written;
}

// office:meta's children in their order, each canonical; the date of the
// last save changes with the save.
inline QStringList metadataOf(const QByteArray &meta)
{
    return officeChildrenOf(meta, u"meta", true);
}

// The archive's entries, its folder entries among them, keep their order:
// those the saved archive still holds stand in the source's order, and
// every folder entry of the source is still there. "mimetype" is first, as
// the format asks, wherever the source had it.
inline QStringList changedArchive(const QString &sourcePath, const QString &savedPath, Figures &figures)
{
    QTemporaryDir sourceDir, savedDir;
    QStringList before, after;
    if (!brixo::Doc::extractZip(sourcePath, sourceDir.path(), nullptr, nullptr, nullptr, &before)
        || !brixo::Doc::extractZip(savedPath, savedDir.path(), nullptr, nullptr, nullptr, &after))
        return {QStringLiteral("the archives could not be read for their order")};
    QStringList problems;
    const QSet<QString> savedNames(after.cbegin(), after.cend());
    const QSet<QString> sourceNames(before.cbegin(), before.cend());
    QStringList kept, written;
    for (const QString &name : std::as_const(before)) {
        if (name == QLatin1String("mimetype"))
            continue;
        if (savedNames.contains(name))
            kept << name;
        else if (name.endsWith(QLatin1Char('/')))
            problems << QStringLiteral("the folder entry %1 was lost").arg(name);
    }
    for (const QString &name : std::as_const(after))
        if (sourceNames.contains(name) && name != QLatin1String("mimetype"))
            written << name;
    figures.archiveEntries += int(kept.size());
    if (kept != written)
        problems << QStringLiteral("the archive's entries moved: %1 saved as %2").arg(kept.join(u' '), written.join(u' '));
    if (after.value(0) != QLatin1String("mimetype"))
        problems << QStringLiteral("mimetype is not the archive's first entry");
    return problems;
}

inline QStringList changed(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                           Figures &figures)
{
    QStringList problems;
    // The metadata stays as read, in its order.
    if (source.contains(QStringLiteral("meta.xml"))) {
        const QStringList before = metadataOf(source.value(QStringLiteral("meta.xml")));
        figures.metadata += int(before.size());
        QStringList after = metadataOf(saved.value(QStringLiteral("meta.xml")));
        // A save may date a file that had no date.
        if (!before.contains(QStringLiteral("dc:date")))
            after.removeAll(QStringLiteral("dc:date"));
        if (after != before)
            problems << QStringLiteral("meta.xml's elements changed, were lost or moved");
    }
    // Every automatic style of content.xml stays as read, those nothing
    // names any more included, in the file's order.
    {
        const QStringList before = automaticStylesOf(source.value(QStringLiteral("content.xml")));
        const QStringList after = automaticStylesOf(saved.value(QStringLiteral("content.xml")));
        const QSet<QString> written(after.cbegin(), after.cend());
        figures.automaticStyles += int(before.size());
        int lost = 0;
        for (const QString &style : before)
            lost += written.contains(style) ? 0 : 1;
        if (lost > 0)
            problems << QStringLiteral("%1 of content.xml's %2 automatic styles changed or lost").arg(lost).arg(before.size());
        if (!automaticStylesInOrder(before, after))
            problems << QStringLiteral("content.xml's automatic styles moved out of the file's order");
    }
    for (const char *name : {"styles.xml", "content.xml", "meta.xml"}) {
        const QString part = QString::fromLatin1(name);
        if (!source.contains(part))
            continue;
        const QStringList before = rootAttributesOf(source.value(part));
        const QStringList after = rootAttributesOf(saved.value(part));
        figures.rootAttributes += int(before.size());
        if (before != after)
            problems << QStringLiteral("%1's root was %2, saved %3")
                            .arg(part, before.join(u' '), after.join(u' '));
    }

    // The writer's own paragraph styles stand on "Normal"; a save gains it
    // when it writes one, and a heading style for the levels its headings use.
    const QHash<QString, QString> stylesBefore = commonStylesOf(source.value(QStringLiteral("styles.xml")));
    const QHash<QString, QString> stylesAfter = commonStylesOf(saved.value(QStringLiteral("styles.xml")));
    for (auto it = stylesBefore.cbegin(); it != stylesBefore.cend(); ++it) {
        ++figures.commonStyles;
        if (stylesAfter.value(it.key()) != it.value())
            problems << QStringLiteral("common style %1 changed or lost").arg(it.key());
    }
    const bool ownParagraphStyles = saved.value(QStringLiteral("content.xml")).contains("style:parent-style-name=\"Normal\"");
    for (auto it = stylesAfter.cbegin(); it != stylesAfter.cend(); ++it) {
        if (stylesBefore.contains(it.key()))
            continue;
        if (it.key() == QLatin1String("style paragraph Normal") && ownParagraphStyles)
            continue;
        problems << QStringLiteral("common style %1 added").arg(it.key());
    }

    // The page is not changed by typing: its layouts and master pages stay.
    const QStringList pagesBefore = pageStylesOf(source.value(QStringLiteral("styles.xml")));
    figures.pageStyles += int(pagesBefore.size());
    if (pageStylesOf(saved.value(QStringLiteral("styles.xml"))) != pagesBefore)
        problems << QStringLiteral("styles.xml's page layouts, automatic styles or master pages changed");

    const QString manifest = QStringLiteral("META-INF/manifest.xml");
    if (source.contains(manifest)) {
        const QStringList before = rootAttributesOf(source.value(manifest));
        const QStringList after = rootAttributesOf(saved.value(manifest));
        if (before != after)
            problems << QStringLiteral("the manifest's root was %1, saved %2").arg(before.join(u' '), after.join(u' '));
        const QList<QPair<QString, QString>> entriesBefore = manifestEntriesOf(source.value(manifest));
        const QList<QPair<QString, QString>> entriesAfter = manifestEntriesOf(saved.value(manifest));
        QSet<QString> pathsBefore, pathsAfter;
        for (const auto &entry : entriesBefore)
            pathsBefore.insert(entry.first);
        for (const auto &entry : entriesAfter)
            pathsAfter.insert(entry.first);
        // The entries both list, in the order of each; a lost part is told
        // by the parts' comparison.
        QStringList kept, written;
        for (const auto &entry : entriesBefore)
            if (pathsAfter.contains(entry.first))
                kept << entry.second;
        for (const auto &entry : entriesAfter)
            if (pathsBefore.contains(entry.first))
                written << entry.second;
        figures.manifestEntries += int(kept.size());
        if (kept != written)
            problems << QStringLiteral("the manifest's entries changed or moved");
        // A manifest that lists what the file's listed is the file's, byte
        // for byte (its indentation and the way it closes its tags).
        if (kept == written && pathsBefore == pathsAfter && entriesBefore.size() == entriesAfter.size()) {
            ++figures.manifestsAsWritten;
            if (source.value(manifest) != saved.value(manifest))
                problems << QStringLiteral("the manifest lists what the file's did but was written anew");
        }
        problems += lostManifestFolders(entriesBefore, pathsAfter);
    }

    static const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QSet<QString> sourceNames = styleNamesOf(source);
    QXmlStreamReader reader(saved.value(QStringLiteral("content.xml")));
    int marked = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != text
            || (reader.name() != u"p" && reader.name() != u"h")
            || !sourceNames.contains(reader.attributes().value(text, QStringLiteral("style-name")).toString()))
            continue;
        ++figures.paragraphs;
        for (const QXmlStreamAttribute &a : reader.attributes())
            marked += a.namespaceUri() == brixo::Doc::extensionNamespaceUri ? 1 : 0;
    }
    if (marked > 0)
        problems << QStringLiteral("%1 attributes of ours on paragraphs naming the file's styles").arg(marked);
    return problems;
}

} // namespace BxOdtPackageCensus
