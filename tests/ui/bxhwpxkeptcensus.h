#pragma once

// What an HWPX package saved after an edit must still hold as it was read,
// beside its parts and styles: every paragraph the user did not type into
// keeps its id, every font of the head part keeps its attributes, type
// information and substitute (ids aside, which the save may number
// afresh), and the package description of content.hpf keeps its entries
// (the modified date aside, which the save sets), every character and
// paragraph property, border fill, tab property, numbering, bullet and
// style of the head part keeps its id and what it said, each of the head
// part's other definitions and settings is still there (ids aside), and
// content.hpf lists its items and spine as read, beside META-INF parts
// written as read.

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace BxHwpxKeptCensus {

struct Figures
{
    int paragraphs = 0;       // untouched paragraphs compared
    int fonts = 0;            // fonts compared
    int metadata = 0;         // package description entries compared
    int definitions = 0;      // head part definitions compared
    int definitionsKept = 0;  // of those, written as read (ids aside)
    int propertyDefinitions = 0; // property definitions checked with their ids
    int packageEntries = 0;   // content.hpf items and spine entries, META-INF parts compared
};

// The paragraphs of a section part in document order: id and own text (the
// text of the paragraphs nested in it not included).
inline QList<QPair<QString, QString>> paragraphsOf(const QByteArray &section)
{
    QList<QPair<QString, QString>> out;
    QList<int> open; // indices into out of the paragraphs open
    QXmlStreamReader reader(section);
    bool inText = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == QLatin1String("p")) {
                open.append(int(out.size()));
                out.append({reader.attributes().value(QLatin1String("id")).toString(), QString()});
            } else if (reader.name() == QLatin1String("t")) {
                inText = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1String("p") && !open.isEmpty())
                open.removeLast();
            else if (reader.name() == QLatin1String("t"))
                inText = false;
        } else if (token == QXmlStreamReader::Characters && inText && !open.isEmpty()) {
            out[open.last()].second += reader.text();
        }
    }
    return out;
}

// The pairs of the longest common run of equal texts of two paragraph
// lists (indices into `before` and `after`), in order.
inline QList<QPair<qsizetype, qsizetype>> matchTexts(const QList<QPair<QString, QString>> &before,
                                                     const QList<QPair<QString, QString>> &after)
{
    QList<QPair<qsizetype, qsizetype>> pairs;
    const qsizetype n = before.size();
    const qsizetype m = after.size();
    if (n == 0 || m == 0 || n * m > 16 * 1024 * 1024)
        return pairs;
    QList<int> table((n + 1) * (m + 1), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int & { return table[i * (m + 1) + j]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = before.at(i).second == after.at(j).second ? at(i + 1, j + 1) + 1
                                                                 : std::max(at(i + 1, j), at(i, j + 1));
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
        if (before.at(i).second == after.at(j).second) {
            pairs.append({i, j});
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

// Every paragraph of the source with text that the saved package still has
// with the same text, at the same place among the others, keeps its id. A
// paragraph typed into has other text and is not compared.
inline QStringList paragraphIdProblems(const QHash<QString, QByteArray> &source,
                                       const QHash<QString, QByteArray> &saved, Figures &figures)
{
    QStringList problems;
    QStringList names = source.keys();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        if (!name.startsWith(QLatin1String("Contents/section")) || !name.endsWith(QLatin1String(".xml")))
            continue;
        const auto before = paragraphsOf(source.value(name));
        const auto after = paragraphsOf(saved.value(name));
        for (const auto &pair : matchTexts(before, after)) {
            const auto &paragraph = before.at(pair.first);
            if (paragraph.second.trimmed().isEmpty())
                continue;
            ++figures.paragraphs;
            if (after.at(pair.second).first != paragraph.first)
                problems << QStringLiteral("%1: paragraph \"%2\" had the id %3, saved it has %4")
                                .arg(name, paragraph.second.left(40), paragraph.first, after.at(pair.second).first);
        }
    }
    return problems;
}

// An element and everything in it, attributes sorted, with the attributes
// `skipped` names left out of every element.
inline QString canonicalElement(QXmlStreamReader &reader, const QStringList &skipped)
{
    const auto startOf = [&] {
        QStringList attributes;
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            const QString name = a.qualifiedName().toString();
            if (!skipped.contains(name) && !(skipped.contains(QLatin1String("*IDRef")) && name.endsWith(QLatin1String("IDRef"))))
                attributes << name + QLatin1String("=") + a.value().toString();
        }
        attributes.sort();
        return QLatin1Char('<') + reader.qualifiedName().toString() + QLatin1Char(' ') + attributes.join(u' ') + QLatin1Char('>');
    };
    QString out = startOf();
    int depth = 1;
    while (depth > 0 && !reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            out += startOf();
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            out += QLatin1String("</>");
            --depth;
        } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
            out += reader.text();
        }
    }
    return out;
}

// The fonts of a head part by language and face, each canonical with its
// id left out.
inline QMap<QString, QString> fontsOf(const QByteArray &header)
{
    QMap<QString, QString> fonts;
    QXmlStreamReader reader(header);
    QString lang;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("fontface")) {
            lang = reader.attributes().value(QLatin1String("lang")).toString();
        } else if (reader.name() == QLatin1String("font")) {
            const QString key = lang + QLatin1Char('/') + reader.attributes().value(QLatin1String("face")).toString();
            const QString element = canonicalElement(reader, {QStringLiteral("id")});
            if (!fonts.contains(key))
                fonts.insert(key, element);
        }
    }
    return fonts;
}

// Every entry of `before` (by key) is in `after` as it stood; `what` names
// an entry in the problems found, `counted` counts the entries compared.
inline QStringList keyedProblems(const QMap<QString, QString> &before, const QMap<QString, QString> &after,
                                 const QString &what, int &counted)
{
    QStringList problems;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        ++counted;
        if (!after.contains(it.key()))
            problems << QStringLiteral("%1 %2 lost").arg(what, it.key());
        else if (after.value(it.key()) != it.value())
            problems << QStringLiteral("%1 %2 was %3, saved it is %4")
                            .arg(what, it.key(), it.value().left(300), after.value(it.key()).left(300));
    }
    return problems;
}

inline QStringList fontProblems(const QByteArray &source, const QByteArray &saved, Figures &figures)
{
    return keyedProblems(fontsOf(source), fontsOf(saved), QStringLiteral("font"), figures.fonts);
}

// The entries of content.hpf's package description as name and text, in
// order, the modified date left out.
inline QStringList metadataOf(const QByteArray &hpf)
{
    QStringList out;
    QXmlStreamReader reader(hpf);
    int depth = 0;
    bool inside = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (inside && reader.name() == QLatin1String("metadata"))
                break;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (!inside) {
            inside = depth == 2 && reader.name() == QLatin1String("metadata");
            continue;
        }
        const QString name = reader.name() == QLatin1String("meta")
                                 ? reader.attributes().value(QLatin1String("name")).toString()
                                 : reader.name().toString();
        const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        --depth;
        if (name != QLatin1String("ModifiedDate"))
            out << name + QLatin1Char('=') + text;
    }
    return out;
}

inline QStringList metadataProblems(const QByteArray &source, const QByteArray &saved, Figures &figures)
{
    const QStringList before = metadataOf(source);
    const QStringList after = metadataOf(saved);
    figures.metadata += int(before.size());
    if (before == after)
        return {};
    return {QStringLiteral("package description was \"%1\", saved it is \"%2\"")
                .arg(before.join(QStringLiteral("; ")), after.join(QStringLiteral("; ")))};
}

// The definitions of a head part below its lists, and its settings after
// them, canonical with ids and references left out.
inline QStringList definitionsOf(const QByteArray &header)
{
    static const QStringList lists = {QStringLiteral("borderFills"), QStringLiteral("charProperties"),
                                      QStringLiteral("tabProperties"), QStringLiteral("numberings"),
                                      QStringLiteral("bullets"), QStringLiteral("paraProperties"),
                                      QStringLiteral("styles"), QStringLiteral("memoProperties"),
                                      QStringLiteral("trackChanges"), QStringLiteral("trackChangeAuthors")};
    static const QStringList settings = {QStringLiteral("compatibleDocument"), QStringLiteral("docOption"),
                                         QStringLiteral("trackchangeConfig"), QStringLiteral("beginNum")};
    QStringList out;
    QXmlStreamReader reader(header);
    QString list;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == list) {
            list.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        if (lists.contains(name))
            list = name;
        else if (!list.isEmpty() || settings.contains(name))
            out << canonicalElement(reader, {QStringLiteral("id"), QStringLiteral("*IDRef")});
    }
    return out;
}

// The character and paragraph properties, border fills, tab properties,
// numberings, bullets and styles of a head part by kind and id, each
// canonical with everything it says.
inline QMap<QString, QString> propertyDefinitionsOf(const QByteArray &header)
{
    static const QStringList lists = {QStringLiteral("borderFills"), QStringLiteral("charProperties"),
                                      QStringLiteral("tabProperties"), QStringLiteral("numberings"),
                                      QStringLiteral("bullets"), QStringLiteral("paraProperties"),
                                      QStringLiteral("styles")};
    QMap<QString, QString> out;
    QXmlStreamReader reader(header);
    QString list;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == list) {
            list.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        if (lists.contains(name)) {
            list = name;
        } else if (!list.isEmpty()) {
            const QString key = name + QLatin1Char(' ') + reader.attributes().value(QLatin1String("id")).toString();
            const QString element = canonicalElement(reader, {});
            if (!out.contains(key))
                out.insert(key, element);
        }
    }
    return out;
}

// Every property definition of the source (the census types plain words,
// which need none of their own) is in the saved head part with its id and
// everything it said, and no paragraph property is added.
inline QStringList propertyDefinitionProblems(const QByteArray &source, const QByteArray &saved, Figures &figures)
{
    const QMap<QString, QString> before = propertyDefinitionsOf(source);
    const QMap<QString, QString> after = propertyDefinitionsOf(saved);
    QStringList problems = keyedProblems(before, after, QStringLiteral("head part"), figures.propertyDefinitions);
    // Plain words typed into paragraphs need no paragraph property of their
    // own: the saved head part defines none the source did not.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("paraPr ")) && !before.contains(it.key()))
            problems << QStringLiteral("head part gained %1: %2").arg(it.key(), it.value().left(300));
    }
    return problems;
}

// Every definition and setting of the source's head part is in the saved
// one, ids and references aside.
inline QStringList definitionProblems(const QByteArray &source, const QByteArray &saved, Figures &figures)
{
    QStringList problems;
    const QStringList before = definitionsOf(source);
    QStringList after = definitionsOf(saved);
    after.sort();
    figures.definitions += int(before.size());
    for (const QString &definition : before) {
        if (std::binary_search(after.cbegin(), after.cend(), definition))
            ++figures.definitionsKept;
        else
            problems << QStringLiteral("head part definition %1 not written as read").arg(definition.left(300));
    }
    // The version the definitions were written in stays with them.
    const auto versionOf = [](const QByteArray &header) {
        QXmlStreamReader reader(header);
        return reader.readNextStartElement() ? reader.attributes().value(QLatin1String("version")).toString()
                                             : QString();
    };
    ++figures.definitions;
    if (versionOf(saved) == versionOf(source))
        ++figures.definitionsKept;
    else
        problems << QStringLiteral("head part version %1 written as %2").arg(versionOf(source), versionOf(saved));
    return problems;
}

// The attributes of every `name` element of an XML part, in order, each
// as "name=value" items joined by spaces.
inline QStringList attributeListsOf(const QByteArray &xml, QStringView name)
{
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != name)
            continue;
        QStringList items;
        for (const QXmlStreamAttribute &a : reader.attributes())
            items << a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
        out << items.join(QLatin1Char(' '));
    }
    return out;
}

// The package description and META-INF parts as read: content.hpf lists
// the source's items in their order with their attributes (items the save
// adds may follow) and its spine entries as they were; the source's
// META-INF parts are there byte for byte, and none is added.
inline QStringList packageDescriptionProblems(const QHash<QString, QByteArray> &source,
                                              const QHash<QString, QByteArray> &saved, Figures &figures)
{
    QStringList problems;
    const QString hpf = QStringLiteral("Contents/content.hpf");
    const QStringList itemsBefore = attributeListsOf(source.value(hpf), u"item");
    QStringList ids;
    for (const QString &item : itemsBefore)
        ids << item.section(QLatin1Char(' '), 0, 0);
    QStringList itemsAfter;
    for (const QString &item : attributeListsOf(saved.value(hpf), u"item")) {
        if (ids.contains(item.section(QLatin1Char(' '), 0, 0)))
            itemsAfter << item;
    }
    figures.packageEntries += int(itemsBefore.size());
    if (itemsAfter != itemsBefore)
        problems << QStringLiteral("content.hpf items were \"%1\", saved they are \"%2\"")
                        .arg(itemsBefore.join(QStringLiteral("; ")), itemsAfter.join(QStringLiteral("; ")));
    const QStringList spineBefore = attributeListsOf(source.value(hpf), u"itemref");
    const QStringList spineAfter = attributeListsOf(saved.value(hpf), u"itemref");
    figures.packageEntries += int(spineBefore.size());
    if (spineAfter != spineBefore)
        problems << QStringLiteral("content.hpf spine was \"%1\", saved it is \"%2\"")
                        .arg(spineBefore.join(QStringLiteral("; ")), spineAfter.join(QStringLiteral("; ")));
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("META-INF/")))
            continue;
        ++figures.packageEntries;
        if (!source.contains(it.key()))
            problems << QStringLiteral("%1 added").arg(it.key());
        else if (source.value(it.key()) != it.value())
            problems << QStringLiteral("%1 not written as read").arg(it.key());
    }
    return problems;
}

// Everything above for one source package and the package saved from it.
inline QStringList problems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            Figures &figures)
{
    const QString header = QStringLiteral("Contents/header.xml");
    const QString hpf = QStringLiteral("Contents/content.hpf");
    QStringList out = paragraphIdProblems(source, saved, figures);
    out += fontProblems(source.value(header), saved.value(header), figures);
    out += metadataProblems(source.value(hpf), saved.value(hpf), figures);
    out += propertyDefinitionProblems(source.value(header), saved.value(header), figures);
    out += definitionProblems(source.value(header), saved.value(header), figures);
    out += packageDescriptionProblems(source, saved, figures);
    return out;
}

} // namespace BxHwpxKeptCensus
