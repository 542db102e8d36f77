#pragma once

// DOCX: the numbering definitions and instances of the source and the list
// instance each paragraph names, and the settings part, compared with what
// an edited save wrote. A list the user made may add definitions and
// instances; the file's own stay with their ids and content.

#include "bxcanonicalxml.h"

#include <QHash>
#include <QRegularExpression>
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

// The targets of a relationships part by id, resolved against the folder of
// the part it belongs to.
inline QHash<QString, QString> relationshipTargets(const QByteArray &rels, const QString &folder)
{
    QHash<QString, QString> targets;
    QXmlStreamReader reader(rels);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString target = a.value(QLatin1String("Target")).toString();
        targets.insert(a.value(QLatin1String("Id")).toString(),
                       target.startsWith(u'/') ? target.mid(1) : folder + target);
    }
    return targets;
}

// The words of a story part, paragraph by paragraph.
inline QString storyText(const QByteArray &xml)
{
    QString text;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != kWordMain)
            continue;
        if (reader.name() == u"p")
            text += QLatin1Char('\n');
        else if (reader.name() == u"t")
            text += reader.readElementText();
    }
    return text;
}

// Each section's properties of the main part in canonical form, in the
// body's order; a header or footer reference stands with its id, the part it
// names and that part's words.
inline QStringList sectionProperties(const QHash<QString, QByteArray> &parts)
{
    const QString main = QStringLiteral("word/document.xml");
    const QHash<QString, QString> targets =
        relationshipTargets(parts.value(QStringLiteral("word/_rels/document.xml.rels")), QStringLiteral("word/"));
    const auto attributeText = [&](const QXmlStreamReader &reader,
                                   const QXmlStreamAttribute &a) -> std::optional<QString> {
        const bool reference = reader.name() == u"headerReference" || reader.name() == u"footerReference";
        if (!reference || a.name() != u"id")
            return a.value().toString();
        const QString part = targets.value(a.value().toString());
        if (!parts.contains(part))
            return a.value().toString() + QStringLiteral(" (no part)");
        return a.value().toString() + QLatin1Char(' ') + part + QLatin1Char(' ')
               + storyText(withTransitionalNames(parts.value(part)));
    };
    QStringList out;
    QXmlStreamReader reader(withTransitionalNames(parts.value(main)));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"sectPr"
            && reader.namespaceUri() == kWordMain)
            out << BxCanonicalXml::canonicalElement(reader, attributeText);
    }
    return out;
}

// What an edited save changed of the sections' properties: every w:sectPr
// of the body (its attributes, children, continuous start, header and footer
// references by id to the same parts with the same content), and none where
// the body stated none. `compared` counts the section properties compared.
inline QStringList changedSections(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                                   int *compared)
{
    // A package whose main part is not word/document.xml is written under
    // that name: compared through the document's own census.
    if (!source.contains(QStringLiteral("word/document.xml")))
        return {};
    const QStringList before = sectionProperties(source);
    const QStringList after = sectionProperties(saved);
    *compared += int(before.size());
    QStringList problems;
    if (before.size() != after.size())
        problems << QStringLiteral("%1 section properties read, %2 saved").arg(before.size()).arg(after.size());
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i) {
        const QString &was = before.at(i);
        const QString &now = after.at(i);
        if (was == now)
            continue;
        // Shown from a little before the first difference.
        qsizetype from = 0;
        while (from < std::min(was.size(), now.size()) && was.at(from) == now.at(from))
            ++from;
        from = std::max<qsizetype>(0, from - 200);
        problems << QStringLiteral("section %1 changed: …%2 saved as …%3")
                        .arg(i + 1)
                        .arg(was.mid(from, 500), now.mid(from, 500));
    }
    return problems;
}

// Each footnote and endnote, separators included, in canonical form by kind
// and id.
inline QHash<QString, QString> notesOf(const QByteArray &part)
{
    QHash<QString, QString> notes;
    QXmlStreamReader reader(withTransitionalNames(part));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != kWordMain
            || (reader.name() != u"footnote" && reader.name() != u"endnote"))
            continue;
        const QString key = reader.name().toString() + u' '
                            + reader.attributes().value(kWordMain, QStringLiteral("id")).toString();
        notes.insert(key, BxCanonicalXml::canonicalElement(reader));
    }
    return notes;
}

// What an edited save changed of the notes: one no word was typed into
// stays as read; one typed into stays as read but for the typed words
// (its paragraphs, tables, content controls and runs). A note holding what
// a save numbers anew (bookmarks, tracked changes) is written from the
// model and left out, and so is one typed into that holds a formula.
// `compared` counts the notes compared untouched, `typedInto` those typed
// into.
inline QStringList changedNotes(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                                const QString &typedMark, int *compared, int *typedInto)
{
    const QRegularExpression typedBefore(QRegularExpression::escape(typedMark) + QStringLiteral("\\w* "));
    const QRegularExpression typedAfter(QStringLiteral(" ?") + QRegularExpression::escape(typedMark)
                                        + QStringLiteral("\\w*"));
    static const QRegularExpression numbered(QStringLiteral(
        "\\|(?:bookmarkStart|bookmarkEnd|commentRangeStart|commentRangeEnd|commentReference|ins|del|moveFrom|moveTo|"
        "permStart|permEnd)[ >]"));
    QStringList problems;
    for (const QString &name : {QStringLiteral("word/footnotes.xml"), QStringLiteral("word/endnotes.xml")}) {
        if (!source.contains(name))
            continue;
        const QHash<QString, QString> before = notesOf(source.value(name));
        const QHash<QString, QString> after = notesOf(saved.value(name));
        QStringList keys = before.keys();
        keys.sort();
        for (const QString &key : std::as_const(keys)) {
            QString now = after.value(key);
            if (before.value(key).contains(numbered))
                continue;
            if (now.contains(typedMark)) {
                // A formula's words are read as its script: a note typed
                // beside one is written from the model.
                if (before.value(key).contains(QLatin1String("|oMath")))
                    continue;
                ++*typedInto;
                now.remove(typedBefore).remove(typedAfter);
                if (now != before.value(key))
                    problems << QStringLiteral("%1: %2, typed into, changed beyond the typed words: %3")
                                    .arg(name, key, now.left(600));
                continue;
            }
            ++*compared;
            if (now != before.value(key))
                problems << QStringLiteral("%1: %2 changed though no word was typed into it").arg(name, key);
        }
    }
    return problems;
}

} // namespace BxDocxPartsCensus
