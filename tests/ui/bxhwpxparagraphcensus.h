#pragma once

// Every paragraph of an HWPX section the user did not type into comes back
// from an edited save element for element and attribute for attribute.
// Paragraphs are matched by their own text in document order (as the kept
// census matches them for their ids); the paragraphs nested in one (in its
// tables, text boxes, notes) are compared on their own, so that a word
// typed into a table cell does not count against the paragraph holding the
// table. White space between elements does not count, and neither does the
// vertical place of a line (`vertpos` of hp:lineseg): a word typed above
// may move the lines below it down. Every paragraph, typed into or not,
// keeps the objects, controls and kept markup of its runs in their order,
// and one that holds only objects the paragraph format and style it names.

#include "bxhwpxkeptcensus.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxHwpxParagraphCensus {

// The paragraphs of a section part in document order (the order of
// BxHwpxKeptCensus::paragraphsOf), each in a canonical form: attributes
// sorted, white space between elements dropped, the paragraphs nested in
// it standing as an empty mark.
inline QStringList paragraphElements(const QByteArray &section)
{
    QStringList out;
    QList<int> open; // indices into out of the paragraphs open
    QXmlStreamReader reader(section);
    const auto append = [&](const QString &text) {
        if (!open.isEmpty())
            out[open.last()] += text;
    };
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const bool paragraph = reader.name() == QLatin1String("p");
            if (paragraph)
                append(QStringLiteral("<p/>"));
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                if (reader.name() == QLatin1String("lineseg") && a.name() == QLatin1String("vertpos"))
                    continue;
                attributes << a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
            }
            attributes.sort();
            const QString start = QLatin1Char('<') + reader.qualifiedName().toString()
                                  + (attributes.isEmpty() ? QString() : QLatin1Char(' ') + attributes.join(u' '))
                                  + QLatin1Char('>');
            if (paragraph) {
                open.append(int(out.size()));
                out.append(QString());
            }
            append(start);
        } else if (token == QXmlStreamReader::EndElement) {
            append(QLatin1String("</") + reader.qualifiedName().toString() + QLatin1Char('>'));
            if (reader.name() == QLatin1String("p") && !open.isEmpty())
                open.removeLast();
        } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
            append(reader.text().toString().toHtmlEscaped());
        }
    }
    return out;
}

// Where two canonical forms first part, with a little before it.
inline QString firstDifference(const QString &before, const QString &after)
{
    qsizetype at = 0;
    while (at < before.size() && at < after.size() && before.at(at) == after.at(at))
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return QStringLiteral("read \"%1\", saved \"%2\"").arg(before.mid(from, 200), after.mid(from, 200));
}

// Every paragraph with text that the saved package still has with the
// same text, at the same place among the others, is written as read.
inline QStringList problems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            int *compared)
{
    QStringList problems;
    QStringList names = source.keys();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        if (!name.startsWith(QLatin1String("Contents/section")) || !name.endsWith(QLatin1String(".xml")))
            continue;
        const QByteArray &sourceSection = source.value(name);
        const QByteArray savedSection = saved.value(name);
        const auto before = BxHwpxKeptCensus::paragraphsOf(sourceSection);
        const auto after = BxHwpxKeptCensus::paragraphsOf(savedSection);
        const QStringList beforeElements = paragraphElements(sourceSection);
        const QStringList afterElements = paragraphElements(savedSection);
        if (beforeElements.size() != before.size() || afterElements.size() != after.size())
            continue;
        for (const auto &pair : BxHwpxKeptCensus::matchTexts(before, after)) {
            if (before.at(pair.first).second.trimmed().isEmpty())
                continue;
            ++*compared;
            const QString &was = beforeElements.at(pair.first);
            const QString &is = afterElements.at(pair.second);
            if (was != is)
                problems << QStringLiteral("%1: untouched paragraph \"%2\" is not written as read: %3")
                                .arg(name, before.at(pair.first).second.left(40), firstDifference(was, is));
        }
    }
    return problems;
}

// The top-level paragraphs of a section part whose id stands once, each as
// the names of what its runs hold beside their texts, in order: objects,
// controls and markup kept as read.
inline QHash<QString, QStringList> runElementsById(const QByteArray &section)
{
    QHash<QString, QStringList> out;
    QSet<QString> repeated;
    QXmlStreamReader reader(section);
    if (!reader.readNextStartElement())
        return out;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("p")) {
            reader.skipCurrentElement();
            continue;
        }
        const QString id = reader.attributes().value(QLatin1String("id")).toString();
        QStringList elements;
        while (reader.readNextStartElement()) {
            if (reader.name() != QLatin1String("run")) {
                reader.skipCurrentElement();
                continue;
            }
            while (reader.readNextStartElement()) {
                if (reader.name() != QLatin1String("t"))
                    elements.append(reader.name().toString());
                reader.skipCurrentElement();
            }
        }
        if (out.contains(id))
            repeated.insert(id);
        out.insert(id, elements);
    }
    for (const QString &id : std::as_const(repeated))
        out.remove(id);
    return out;
}

// Every paragraph at a section's own level, typed into or not, holds the
// objects, controls and kept markup it was read with in the order read:
// the words typed beside them are texts and move none of them.
inline QStringList runElementOrderProblems(const QHash<QString, QByteArray> &source,
                                           const QHash<QString, QByteArray> &saved, int *compared)
{
    QStringList problems;
    QStringList names = source.keys();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        if (!name.startsWith(QLatin1String("Contents/section")) || !name.endsWith(QLatin1String(".xml")))
            continue;
        const QHash<QString, QStringList> before = runElementsById(source.value(name));
        const QHash<QString, QStringList> after = runElementsById(saved.value(name));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const auto found = after.constFind(it.key());
            if (it.value().isEmpty() || found == after.cend())
                continue;
            ++*compared;
            if (*found != it.value())
                problems << QStringLiteral("%1: paragraph %2 held %3, saved it holds %4")
                                .arg(name, it.key(), it.value().join(u' '), found->join(u' '));
        }
    }
    return problems;
}

// The top-level paragraphs of a section part whose id stands once (only
// those that hold objects but no words when `objectsOnly`), each as the
// paragraph format and style it names.
inline QHash<QString, QString> paragraphStylesById(const QByteArray &section, bool objectsOnly)
{
    QHash<QString, QString> out;
    QSet<QString> repeated;
    QXmlStreamReader reader(section);
    if (!reader.readNextStartElement())
        return out;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("p")) {
            reader.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString id = attributes.value(QLatin1String("id")).toString();
        bool words = false;
        bool objects = false;
        while (reader.readNextStartElement()) {
            if (reader.name() != QLatin1String("run")) {
                reader.skipCurrentElement();
                continue;
            }
            while (reader.readNextStartElement()) {
                const QStringView name = reader.name();
                if (name == QLatin1String("t"))
                    words = words || !reader.readElementText(QXmlStreamReader::IncludeChildElements).isEmpty();
                else {
                    objects = objects || (name != QLatin1String("secPr") && name != QLatin1String("ctrl"));
                    reader.skipCurrentElement();
                }
            }
        }
        if (out.contains(id))
            repeated.insert(id);
        if (!objectsOnly || (objects && !words))
            out.insert(id, QStringLiteral("paraPrIDRef=%1 styleIDRef=%2")
                               .arg(attributes.value(QLatin1String("paraPrIDRef")),
                                    attributes.value(QLatin1String("styleIDRef"))));
    }
    for (const QString &id : std::as_const(repeated))
        out.remove(id);
    return out;
}

// Every paragraph at a section's own level read with objects and no words
// is saved in the paragraph format and the style it was read with, words
// typed beside its objects or not: neither an edit elsewhere nor plain
// words change them.
inline QStringList objectParagraphStyleProblems(const QHash<QString, QByteArray> &source,
                                                const QHash<QString, QByteArray> &saved, int *compared)
{
    QStringList problems;
    QStringList names = source.keys();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        if (!name.startsWith(QLatin1String("Contents/section")) || !name.endsWith(QLatin1String(".xml")))
            continue;
        const QHash<QString, QString> before = paragraphStylesById(source.value(name), true);
        const QHash<QString, QString> after = paragraphStylesById(saved.value(name), false);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const auto found = after.constFind(it.key());
            if (found == after.cend())
                continue;
            ++*compared;
            if (*found != it.value())
                problems << QStringLiteral("%1: paragraph %2, read holding only objects, was read with %3, saved with %4")
                                .arg(name, it.key(), it.value(), *found);
        }
    }
    return problems;
}

} // namespace BxHwpxParagraphCensus
