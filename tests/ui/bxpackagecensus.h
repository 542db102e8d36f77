#pragma once

// What a package saved in its own format must still hold of the package it
// was read from: every part (a preview or thumbnail the save makes again may
// change, but is there), every style with its id and name, and, in HWPX,
// every border fill with the picture it fills with, in DOCX, every
// equation as it was written, and, in ODT, the font declarations, common
// styles, metadata and field declarations as they were written.

#include "bxcanonicalxml.h"
#include "bxdrawingml.h"
#include "bxofficemath.h"

#include "package/bxzip.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace BxPackageCensus {

// The parts of a ZIP package by name; empty for a file that is none.
inline QHash<QString, QByteArray> partsOf(const QString &path)
{
    QHash<QString, QByteArray> parts;
    if (!brixo::Doc::extractZipToMemory(path, &parts))
        parts.clear();
    return parts;
}

// The parts of `source` that `saved` no longer holds.
inline QStringList lostParts(const QHash<QString, QByteArray> &source,
                             const QHash<QString, QByteArray> &saved)
{
    QStringList lost;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (!saved.contains(it.key()))
            lost << it.key();
    }
    lost.sort();
    return lost;
}

// DOCX: the equations (m:oMath) of the source's document, header, footer
// and note parts that the saved parts of the same kind no longer hold as
// they were, one line each; `compared` counts the source's equations. Parts
// are matched by kind, as a save may number headers and footers anew.
inline QStringList changedEquations(const QHash<QString, QByteArray> &source,
                                    const QHash<QString, QByteArray> &saved, int *compared = nullptr)
{
    static const QRegularExpression kindOf(
        QStringLiteral("^(?:.*/)?(document|header|footer|footnotes|endnotes)\\d*\\.xml$"));
    const auto byKind = [](const QHash<QString, QByteArray> &parts) {
        QHash<QString, QStringList> equations;
        for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
            const QRegularExpressionMatch m = kindOf.match(it.key());
            if (m.hasMatch() && !it.key().contains(QLatin1String("_rels/")))
                equations[m.captured(1)] += BxOfficeMath::equationsOf(it.value());
        }
        return equations;
    };
    const QHash<QString, QStringList> before = byKind(source);
    QHash<QString, QStringList> after = byKind(saved);
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QStringList &left = after[it.key()];
        for (const QString &equation : it.value()) {
            if (compared)
                ++*compared;
            if (!left.removeOne(equation))
                changed << QStringLiteral("%1 equation \"%2\" changed or lost")
                               .arg(it.key(), BxOfficeMath::equationText(equation).left(60));
        }
    }
    return changed;
}

// DOCX: the drawings (wp:inline, wp:anchor) of the source's document,
// header, footer and note parts that the saved parts of the same kind no
// longer hold as they were, canonically (references by the bytes of what
// they name, docPr ids aside), one line each; `compared` counts the source's
// drawings. Drawings whose graphic is one of `skippedKinds` (the last part of
// the graphicData uri) are not compared.
inline QStringList changedDrawings(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                                   int *compared = nullptr, const QStringList &skippedKinds = {})
{
    static const QRegularExpression kindOf(
        QStringLiteral("^(?:.*/)?(document|header|footer|footnotes|endnotes)\\d*\\.xml$"));
    const auto byKind = [](const QHash<QString, QByteArray> &parts) {
        QHash<QString, QStringList> drawings;
        for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
            const QRegularExpressionMatch m = kindOf.match(it.key());
            if (m.hasMatch() && !it.key().contains(QLatin1String("_rels/")))
                drawings[m.captured(1)] += BxDrawingMl::drawingsOf(parts, it.key());
        }
        return drawings;
    };
    const QHash<QString, QStringList> before = byKind(source);
    QHash<QString, QStringList> after = byKind(saved);
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QStringList &left = after[it.key()];
        for (const QString &drawing : it.value()) {
            const QString kind = BxDrawingMl::graphicKind(drawing);
            if (skippedKinds.contains(kind))
                continue;
            if (compared)
                ++*compared;
            if (!left.removeOne(drawing))
                changed << QStringLiteral("%1 drawing (%2) changed or lost").arg(it.key(), kind);
        }
    }
    return changed;
}

// Every style a package defines, as "id|name" (HWPX: "id|name|English
// name"; ODT: "family|name|display name"). Only the styles the package
// names for the user: ODT's automatic styles are the writer's own.
inline QSet<QString> styleKeys(const QString &format, const QHash<QString, QByteArray> &parts)
{
    QSet<QString> keys;
    if (format == QLatin1String("docx")) {
        QXmlStreamReader xml(parts.value(QStringLiteral("word/styles.xml")));
        QString id;
        while (!xml.atEnd() && !xml.hasError()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("style")) {
                id = xml.attributes().value(QLatin1String("w:styleId")).toString();
                if (id.isEmpty()) {
                    for (const QXmlStreamAttribute &a : xml.attributes())
                        if (a.name() == QLatin1String("styleId"))
                            id = a.value().toString();
                }
                keys.insert(id + QLatin1String("|"));
            } else if (xml.name() == QLatin1String("name") && !id.isEmpty()) {
                keys.remove(id + QLatin1String("|"));
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == QLatin1String("val"))
                        keys.insert(id + QLatin1Char('|') + a.value().toString());
                id.clear();
            }
        }
    } else if (format == QLatin1String("hwpx")) {
        QXmlStreamReader xml(parts.value(QStringLiteral("Contents/header.xml")));
        while (!xml.atEnd() && !xml.hasError()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("style")) {
                const QXmlStreamAttributes a = xml.attributes();
                keys.insert(a.value(QLatin1String("id")).toString() + QLatin1Char('|')
                            + a.value(QLatin1String("name")).toString() + QLatin1Char('|')
                            + a.value(QLatin1String("engName")).toString());
            }
        }
    } else if (format == QLatin1String("odt")) {
        QXmlStreamReader xml(parts.value(QStringLiteral("styles.xml")));
        int inCommon = 0;
        while (!xml.atEnd() && !xml.hasError()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("styles"))
                inCommon = 0;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("styles") && xml.prefix() == QLatin1String("office"))
                inCommon = 1;
            else if (inCommon && xml.name() == QLatin1String("style") && xml.prefix() == QLatin1String("style")) {
                QString family, name, display;
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.qualifiedName() == QLatin1String("style:family"))
                        family = a.value().toString();
                    else if (a.qualifiedName() == QLatin1String("style:name"))
                        name = a.value().toString();
                    else if (a.qualifiedName() == QLatin1String("style:display-name"))
                        display = a.value().toString();
                }
                keys.insert(family + QLatin1Char('|') + name + QLatin1Char('|') + display);
            }
        }
    }
    return keys;
}

// HWPX border fills that fill with a picture: border fill id -> the path
// of the picture in the package ("" when the picture it names is missing).
inline QHash<QString, QString> borderFillPictures(const QHash<QString, QByteArray> &parts)
{
    // The manifest names each binary item's file.
    QHash<QString, QString> files;
    QXmlStreamReader manifest(parts.value(QStringLiteral("Contents/content.hpf")));
    while (!manifest.atEnd() && !manifest.hasError()) {
        if (manifest.readNext() == QXmlStreamReader::StartElement && manifest.name() == QLatin1String("item")) {
            const QXmlStreamAttributes a = manifest.attributes();
            files.insert(a.value(QLatin1String("id")).toString(), a.value(QLatin1String("href")).toString());
        }
    }
    QHash<QString, QString> pictures;
    QXmlStreamReader xml(parts.value(QStringLiteral("Contents/header.xml")));
    QString fill;
    bool inBrush = false;
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("borderFill"))
                fill.clear();
            else if (xml.name() == QLatin1String("imgBrush"))
                inBrush = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("borderFill")) {
            fill = xml.attributes().value(QLatin1String("id")).toString();
        } else if (xml.name() == QLatin1String("imgBrush") && !fill.isEmpty()) {
            inBrush = true;
            pictures.insert(fill, QString());
        } else if (inBrush && xml.name() == QLatin1String("img")) {
            const QString item = xml.attributes().value(QLatin1String("binaryItemIDRef")).toString();
            const QString file = files.value(item);
            pictures.insert(fill, !file.isEmpty() && parts.contains(file) ? file : QString());
        }
    }
    return pictures;
}

// ODT: the marks and fields of content.xml (bookmarks and their ranges,
// reference marks, references, caption numbers, hidden text, variables,
// expressions and user fields), each with its attributes and the text it
// shows, canonically and in document order; the saved package holds the
// same ones. `compared` counts the source's.
inline QStringList changedOdtMarksAndFields(const QHash<QString, QByteArray> &source,
                                            const QHash<QString, QByteArray> &saved, int *compared = nullptr)
{
    static const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    static const QStringList names{
        QStringLiteral("bookmark"), QStringLiteral("bookmark-start"), QStringLiteral("bookmark-end"),
        QStringLiteral("bookmark-ref"), QStringLiteral("reference-mark"), QStringLiteral("reference-mark-start"),
        QStringLiteral("reference-mark-end"), QStringLiteral("reference-ref"), QStringLiteral("sequence"),
        QStringLiteral("sequence-ref"), QStringLiteral("hidden-text"), QStringLiteral("hidden-paragraph"),
        QStringLiteral("expression"), QStringLiteral("variable-set"), QStringLiteral("variable-get"),
        QStringLiteral("variable-input"), QStringLiteral("user-field-get"), QStringLiteral("user-field-input")};
    const auto marks = [](const QByteArray &part) {
        QStringList found;
        QXmlStreamReader reader(part);
        bool inBody = false;
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            inBody = inBody || reader.name() == QLatin1String("body");
            if (inBody && reader.namespaceUri() == text && names.contains(reader.name().toString()))
                found << BxCanonicalXml::canonicalElement(reader);
        }
        return found;
    };
    const QStringList before = marks(source.value(QStringLiteral("content.xml")));
    const QStringList after = marks(saved.value(QStringLiteral("content.xml")));
    if (compared)
        *compared += int(before.size());
    QStringList changed;
    for (const QString &mark : before) {
        if (!after.contains(mark))
            changed << QStringLiteral("content.xml: %1 lost or changed").arg(mark);
    }
    if (changed.isEmpty() && after != before)
        changed << QStringLiteral("content.xml: marks and fields %1 became %2").arg(before.join(u','), after.join(u','));
    return changed;
}

// ODT: the fields of the headers and footers of styles.xml's master pages
// (page numbers and counts, dates, titles, chapters, file names...), each
// with its attributes and content, canonically and in document order; the
// saved package holds the same ones. `compared` counts the source's.
inline QStringList changedOdtPageFields(const QHash<QString, QByteArray> &source,
                                        const QHash<QString, QByteArray> &saved, int *compared = nullptr)
{
    static const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    static const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    // The text elements that hold or space the words, not fields.
    static const QStringList containers{
        QStringLiteral("p"), QStringLiteral("h"), QStringLiteral("span"), QStringLiteral("a"),
        QStringLiteral("s"), QStringLiteral("tab"), QStringLiteral("line-break"), QStringLiteral("soft-page-break"),
        QStringLiteral("list"), QStringLiteral("list-item"), QStringLiteral("list-header"),
        QStringLiteral("bookmark"), QStringLiteral("bookmark-start"), QStringLiteral("bookmark-end")};
    const auto fields = [](const QByteArray &part) {
        QStringList found;
        QXmlStreamReader reader(part);
        bool inMasters = false;
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (reader.namespaceUri() == office && reader.name() == QLatin1String("master-styles"))
                inMasters = token == QXmlStreamReader::StartElement;
            if (token == QXmlStreamReader::StartElement && inMasters && reader.namespaceUri() == text
                && !containers.contains(reader.name().toString()))
                found << BxCanonicalXml::canonicalElement(reader);
        }
        return found;
    };
    const QStringList before = fields(source.value(QStringLiteral("styles.xml")));
    const QStringList after = fields(saved.value(QStringLiteral("styles.xml")));
    if (compared)
        *compared += int(before.size());
    if (after == before)
        return {};
    return {QStringLiteral("styles.xml: header and footer fields %1 became %2")
                .arg(before.join(u','), after.join(u','))};
}

// ODT: an automatic style of the saved content.xml that takes the name of
// one of the source's is the source's style, as it was (a new format never
// takes an old name), and the paragraphs and spans name the source's
// automatic styles as often as the source's did. `compared` counts the
// saved package's references from paragraphs and spans to the source's
// automatic styles, `names` the source's references.
inline QStringList changedOdtAutomaticStyles(const QHash<QString, QByteArray> &source,
                                             const QHash<QString, QByteArray> &saved, int *compared = nullptr,
                                             int *names = nullptr)
{
    static const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    static const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    static const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    struct Part
    {
        QHash<QString, QStringList> styles; // name -> canonical definitions
        int references = 0;                 // paragraphs and spans naming one of `names`
    };
    const auto read = [](const QByteArray &part, const QHash<QString, QStringList> *names) {
        Part found;
        QXmlStreamReader reader(part);
        bool automatic = false;
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.namespaceUri() == office
                && reader.name() == QLatin1String("automatic-styles"))
                automatic = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (reader.namespaceUri() == office && reader.name() == QLatin1String("automatic-styles")) {
                automatic = true;
            } else if (automatic && reader.namespaceUri() == style && reader.name() == QLatin1String("style")) {
                const QString name = reader.attributes().value(style, QLatin1String("name")).toString();
                found.styles[name] << BxCanonicalXml::canonicalElement(reader);
            } else if (!automatic && reader.namespaceUri() == text
                       && (reader.name() == QLatin1String("p") || reader.name() == QLatin1String("h")
                           || reader.name() == QLatin1String("span"))) {
                const QString name = reader.attributes().value(text, QLatin1String("style-name")).toString();
                if ((names ? *names : found.styles).contains(name))
                    ++found.references;
            }
        }
        return found;
    };
    const Part before = read(source.value(QStringLiteral("content.xml")), nullptr);
    const Part after = read(saved.value(QStringLiteral("content.xml")), &before.styles);
    QStringList changed;
    for (auto it = after.styles.cbegin(); it != after.styles.cend(); ++it) {
        if (before.styles.contains(it.key()) && it.value() != before.styles.value(it.key()))
            changed << QStringLiteral("content.xml: automatic style %1 is not the file's").arg(it.key());
    }
    // The text the user did not change keeps naming them.
    if (after.references < before.references)
        changed << QStringLiteral("content.xml: %1 of %2 paragraphs and spans still name the file's automatic styles")
                       .arg(after.references)
                       .arg(before.references);
    if (compared)
        *compared += after.references;
    if (names)
        *names += before.references;
    return changed;
}

// ODT: the elements of the source package the model holds no record of
// that the saved package no longer holds as they were, canonically, one
// line each; `compared` counts the source's elements. Compared are the
// font declarations of styles.xml and content.xml, the common styles
// (the default paragraph style aside, which holds the document's defaults
// the user may change), the master pages (the page the document's own page
// setup stands for aside), the metadata (the fields the document shows and
// changes, the generator and the statistics aside) and the declarations of
// sequences, variables and user fields; every setting but those the
// writer sets; every note is still a note of its class, every table's
// header rows are still header rows and every linked picture is linked.
inline QStringList changedOdtElements(const QHash<QString, QByteArray> &source,
                                      const QHash<QString, QByteArray> &saved, int *compared = nullptr)
{
    static const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    static const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    static const QStringList ownMetadata{QStringLiteral("title"), QStringLiteral("creator"),
                                         QStringLiteral("subject"), QStringLiteral("description"),
                                         QStringLiteral("language"), QStringLiteral("keyword"),
                                         QStringLiteral("date"), QStringLiteral("generator"),
                                         QStringLiteral("document-statistic")};
    // The children of the parent element in the part, canonically; of
    // office:text only the declarations that open it.
    const auto children = [](const QByteArray &part, const QString &parent) {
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
                depth = reader.namespaceUri() == office && reader.name() == parent ? 1 : 0;
                continue;
            }
            const QString name = reader.name().toString();
            const bool paragraphDefaults = name == QLatin1String("default-style")
                && reader.attributes().value(QLatin1String("urn:oasis:names:tc:opendocument:xmlns:style:1.0"),
                                             QLatin1String("family")) == QLatin1String("paragraph");
            const bool own = (parent == QLatin1String("meta") && ownMetadata.contains(name))
                || (parent == QLatin1String("master-styles")
                    && reader.attributes().value(QLatin1String("urn:oasis:names:tc:opendocument:xmlns:style:1.0"),
                                                 QLatin1String("name")) == QLatin1String("Standard"));
            const bool declarations = parent != QLatin1String("text")
                || (reader.namespaceUri() == text && name.endsWith(QLatin1String("-decls")));
            const QString element = BxCanonicalXml::canonicalElement(reader);
            if (!paragraphDefaults && !own && declarations)
                found << element;
        }
        return found;
    };
    const struct
    {
        const char *part;
        const char *parent;
    } places[] = {{"styles.xml", "font-face-decls"}, {"content.xml", "font-face-decls"},
                  {"styles.xml", "styles"}, {"styles.xml", "master-styles"}, {"meta.xml", "meta"},
                  {"content.xml", "text"}};
    QStringList changed;
    // Every note of the text is still a note of its class, every table's
    // header rows still header rows, every picture linked to a file
    // outside the package still linked to it.
    const auto notes = [](const QByteArray &part) {
        QStringList classes;
        QXmlStreamReader reader(part);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.namespaceUri() == text && reader.name() == QLatin1String("note"))
                classes << reader.attributes().value(text, QLatin1String("note-class")).toString();
            else if (reader.name() == QLatin1String("table-header-rows"))
                classes << QStringLiteral("table header rows");
            else if (reader.name() == QLatin1String("image")
                     && reader.namespaceUri() == QLatin1String("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")) {
                const QString link =
                    reader.attributes().value(QLatin1String("http://www.w3.org/1999/xlink"), QLatin1String("href")).toString();
                if (!link.isEmpty() && !link.startsWith(QLatin1String("Pictures/")) && !link.startsWith(QLatin1String("./")))
                    classes << QStringLiteral("picture linked to ") + link;
            }
        }
        classes.sort();
        return classes;
    };
    const QStringList notesBefore = notes(source.value(QStringLiteral("content.xml")));
    if (compared)
        *compared += int(notesBefore.size());
    if (notes(saved.value(QStringLiteral("content.xml"))) != notesBefore)
        changed << QStringLiteral("content.xml: notes, header rows and linked pictures %1 became %2")
                       .arg(notesBefore.join(u','), notes(saved.value(QStringLiteral("content.xml"))).join(u','));
    // Every setting is still there with its value.
    const auto settings = [](const QByteArray &part) {
        QStringList items;
        QXmlStreamReader reader(part);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("config-item"))
                continue;
            items << BxCanonicalXml::canonicalElement(reader);
        }
        return items;
    };
    QStringList settingsLeft = settings(saved.value(QStringLiteral("settings.xml")));
    for (const QString &item : settings(source.value(QStringLiteral("settings.xml")))) {
        if (compared)
            ++*compared;
        if (!settingsLeft.removeOne(item))
            changed << QStringLiteral("settings.xml: %1 changed or lost").arg(item.left(160));
    }
    for (const auto &place : places) {
        const QString part = QLatin1String(place.part);
        const QString parent = QLatin1String(place.parent);
        QStringList left = children(saved.value(part), parent);
        for (const QString &element : children(source.value(part), parent)) {
            if (compared)
                ++*compared;
            if (!left.removeOne(element))
                changed << QStringLiteral("%1 %2: %3 changed or lost").arg(part, parent, element.left(160));
        }
    }
    return changed;
}

// The archive's entries, its folder entries among them: those the saved
// archive still holds stand in the source archive's order, before every
// entry the save added. `compared` counts the entries compared.
inline QStringList changedEntryOrder(const QString &sourcePath, const QString &savedPath, int *compared)
{
    QTemporaryDir sourceDir, savedDir;
    QStringList before, after;
    if (!brixo::Doc::extractZip(sourcePath, sourceDir.path(), nullptr, nullptr, nullptr, &before)
        || !brixo::Doc::extractZip(savedPath, savedDir.path(), nullptr, nullptr, nullptr, &after))
        return {QStringLiteral("the archives could not be read for their order")};
    const QSet<QString> savedNames(after.cbegin(), after.cend());
    QStringList kept;
    for (const QString &name : std::as_const(before)) {
        if (savedNames.contains(name))
            kept << name;
    }
    *compared += int(kept.size());
    if (after.mid(0, kept.size()) != kept)
        return {QStringLiteral("the archive's entries moved: %1 saved as %2")
                    .arg(kept.join(u' '), after.join(u' '))};
    return {};
}

} // namespace BxPackageCensus
