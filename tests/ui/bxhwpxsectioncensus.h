#pragma once

// What an HWPX package saved after an edit keeps of its sections and its
// archive: the entries stand in the source archive's order; each section's
// controls (headers, footers, form controls, page numbers and hiding) stand
// in the order read; tracked changes keep their ids in the head part and in
// the marks that name them; and every paragraph the user did not type into
// keeps its line segments (the layout cache Hancom wrote) as read.

#include "bxhwpxkeptcensus.h"
#include "package/bxzip.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxHwpxSectionCensus {

struct Figures
{
    int entries = 0;      // archive entries whose place was compared
    int controls = 0;     // section controls compared in order
    int changeIds = 0;    // tracked-change definitions, authors and marks compared
    int lineSegments = 0; // untouched paragraphs whose line segments were compared
    int paragraphCounts = 0; // sections whose paragraphs were counted
};

// The entries of the archive at `path` in its order.
inline QStringList entryOrder(const QString &path)
{
    QHash<QString, brixo::Doc::BxPackedPart> packed;
    QStringList order;
    brixo::Doc::extractZipPacked(path, &packed, nullptr, nullptr, &order);
    return order;
}

// The source's entries stand in the saved archive in the source's order.
inline QStringList entryOrderProblems(const QString &sourcePath, const QString &savedPath, Figures &figures)
{
    const QStringList before = entryOrder(sourcePath);
    const QStringList after = entryOrder(savedPath);
    QStringList kept;
    for (const QString &name : after) {
        if (before.contains(name))
            kept << name;
    }
    QStringList common;
    for (const QString &name : before) {
        if (after.contains(name))
            common << name;
    }
    figures.entries += int(common.size());
    if (kept != common)
        return {QStringLiteral("entries were in the order %1, saved in %2")
                    .arg(common.join(QLatin1Char(' ')), kept.join(QLatin1Char(' ')))};
    return {};
}

// Each start element whose local name is in `names`, in document order,
// with the attributes named in `attributes`.
inline QStringList markup(const QByteArray &xml, const QStringList &names, const QStringList &attributes)
{
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || !names.contains(reader.name().toString()))
            continue;
        QString item = reader.name().toString();
        for (const QString &name : attributes) {
            if (reader.attributes().hasAttribute(name))
                item += QLatin1Char(' ') + name + QLatin1Char('=') + reader.attributes().value(name).toString();
        }
        out << item;
    }
    return out;
}

inline QStringList sectionNames(const QHash<QString, QByteArray> &parts)
{
    QStringList names;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("Contents/section")) && it.key().endsWith(QLatin1String(".xml")))
            names << it.key();
    }
    names.sort();
    return names;
}

// Headers, footers and form controls stand in each section in the order
// read, with their ids, page kinds and names.
inline QStringList controlOrderProblems(const QHash<QString, QByteArray> &source,
                                        const QHash<QString, QByteArray> &saved, Figures &figures)
{
    static const QStringList controls = {
        QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("btn"), QStringLiteral("checkBtn"),
        QStringLiteral("radioBtn"), QStringLiteral("comboBox"), QStringLiteral("listBox"),
        QStringLiteral("edit"), QStringLiteral("scrollBar"), QStringLiteral("pageNum"), QStringLiteral("newNum"),
        QStringLiteral("pageHiding")};
    static const QStringList attributes = {QStringLiteral("id"), QStringLiteral("applyPageType"),
                                           QStringLiteral("name")};
    QStringList problems;
    for (const QString &name : sectionNames(source)) {
        const QStringList before = markup(source.value(name), controls, attributes);
        const QStringList after = markup(saved.value(name), controls, attributes);
        figures.controls += int(before.size());
        if (before != after)
            problems << QStringLiteral("%1: controls were %2, saved %3")
                            .arg(name, before.join(QLatin1String(", ")), after.join(QLatin1String(", ")));
    }
    return problems;
}

// The head part's tracked changes and their authors keep their ids and
// what they say; the marks in the sections name them as read.
inline QStringList changeIdProblems(const QHash<QString, QByteArray> &source,
                                    const QHash<QString, QByteArray> &saved, Figures &figures)
{
    static const QStringList definitions = {QStringLiteral("trackChange"), QStringLiteral("trackChangeAuthor")};
    static const QStringList definitionAttributes = {QStringLiteral("type"), QStringLiteral("date"),
                                                     QStringLiteral("authorID"), QStringLiteral("name"),
                                                     QStringLiteral("id")};
    static const QStringList marks = {QStringLiteral("insertBegin"), QStringLiteral("insertEnd"),
                                      QStringLiteral("deleteBegin"), QStringLiteral("deleteEnd")};
    static const QStringList markAttributes = {QStringLiteral("Id"), QStringLiteral("TcId")};
    QStringList problems;
    const QString header = QStringLiteral("Contents/header.xml");
    const QStringList before = markup(source.value(header), definitions, definitionAttributes);
    const QStringList after = markup(saved.value(header), definitions, definitionAttributes);
    figures.changeIds += int(before.size());
    if (before != after)
        problems << QStringLiteral("tracked changes were %1, saved %2")
                        .arg(before.join(QLatin1String(", ")), after.join(QLatin1String(", ")));
    for (const QString &name : sectionNames(source)) {
        const QStringList marksBefore = markup(source.value(name), marks, markAttributes);
        const QStringList marksAfter = markup(saved.value(name), marks, markAttributes);
        figures.changeIds += int(marksBefore.size());
        if (marksBefore != marksAfter)
            problems << QStringLiteral("%1: change marks were %2, saved %3")
                            .arg(name, marksBefore.join(QLatin1String(", ")), marksAfter.join(QLatin1String(", ")));
    }
    return problems;
}

// Each paragraph of a section: its own text and its own line segments,
// canonical (the segments of nested paragraphs not included).
inline QList<QPair<QString, QString>> paragraphSegments(const QByteArray &section)
{
    QList<QPair<QString, QString>> out;
    QList<int> open;
    QXmlStreamReader reader(section);
    bool inText = false;
    int segmentsOf = -1;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == QLatin1String("p")) {
                open.append(int(out.size()));
                out.append(QPair<QString, QString>());
            } else if (reader.name() == QLatin1String("t")) {
                inText = true;
            } else if (reader.name() == QLatin1String("linesegarray") && !open.isEmpty()) {
                segmentsOf = open.last();
            } else if (reader.name() == QLatin1String("lineseg") && segmentsOf >= 0) {
                QStringList attributes;
                for (const QXmlStreamAttribute &a : reader.attributes())
                    attributes << a.name().toString() + QLatin1Char('=') + a.value().toString();
                attributes.sort();
                out[segmentsOf].second += QLatin1Char('<') + attributes.join(QLatin1Char(' ')) + QLatin1Char('>');
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1String("p") && !open.isEmpty())
                open.removeLast();
            else if (reader.name() == QLatin1String("t"))
                inText = false;
            else if (reader.name() == QLatin1String("linesegarray"))
                segmentsOf = -1;
        } else if (token == QXmlStreamReader::Characters && inText && !open.isEmpty()) {
            out[open.last()].first += reader.text();
        }
    }
    return out;
}

// Every paragraph with text that the saved section still has, unchanged and
// at the same place among the others, keeps its line segments as read. A
// paragraph typed into has other text and is not compared.
inline QStringList lineSegmentProblems(const QHash<QString, QByteArray> &source,
                                       const QHash<QString, QByteArray> &saved, Figures &figures)
{
    QStringList problems;
    for (const QString &name : sectionNames(source)) {
        const auto before = paragraphSegments(source.value(name));
        const auto after = paragraphSegments(saved.value(name));
        // The matcher pairs paragraphs by their text (the second member).
        QList<QPair<QString, QString>> beforeTexts, afterTexts;
        for (const auto &p : before)
            beforeTexts.append({p.second, p.first});
        for (const auto &p : after)
            afterTexts.append({p.second, p.first});
        for (const auto &pair : BxHwpxKeptCensus::matchTexts(beforeTexts, afterTexts)) {
            const auto &paragraph = before.at(pair.first);
            if (paragraph.first.trimmed().isEmpty() || paragraph.second.isEmpty())
                continue;
            ++figures.lineSegments;
            if (after.at(pair.second).second != paragraph.second)
                problems << QStringLiteral("%1: paragraph \"%2\" had the line segments %3, saved %4")
                                .arg(name, paragraph.first.left(40), paragraph.second.left(300),
                                     after.at(pair.second).second.left(300));
        }
    }
    return problems;
}

// The texts of a section's own paragraphs (those of tables, text boxes and
// other lists inside them not counted), in order.
inline QStringList topLevelParagraphTexts(const QByteArray &section)
{
    QStringList out;
    QXmlStreamReader reader(section);
    int depth = 0;
    int paragraphDepth = -1;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && reader.name() == QLatin1String("p")) {
                out.append(QString());
                paragraphDepth = depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == paragraphDepth)
                paragraphDepth = -1;
            --depth;
        } else if (token == QXmlStreamReader::Characters && paragraphDepth > 0 && depth == paragraphDepth + 2
                   && !out.isEmpty()) {
            out.last() += reader.text();
        }
    }
    return out;
}

// Each saved section has as many paragraphs as the source and, beside them,
// at most those holding nothing but typed words: no object or word the
// user did not touch moved into a paragraph of its own.
inline QStringList paragraphCountProblems(const QHash<QString, QByteArray> &source,
                                          const QHash<QString, QByteArray> &saved, const QStringList &typed,
                                          Figures &figures)
{
    QStringList problems;
    for (const QString &name : sectionNames(source)) {
        const QStringList before = topLevelParagraphTexts(source.value(name));
        const QStringList after = topLevelParagraphTexts(saved.value(name));
        // Typing may begin a paragraph (beside an object that has no line of
        // its own, say) holding nothing but typed words.
        qsizetype made = 0;
        for (QString text : after) {
            bool any = false;
            for (const QString &word : typed) {
                if (text.contains(word)) {
                    any = true;
                    text.remove(word);
                }
            }
            if (any && text.trimmed().isEmpty())
                ++made;
        }
        ++figures.paragraphCounts;
        if (after.size() < before.size() || after.size() > before.size() + made)
            problems << QStringLiteral("%1: %2 paragraphs read, %3 saved, %4 of them typed")
                            .arg(name)
                            .arg(before.size())
                            .arg(after.size())
                            .arg(made);
    }
    return problems;
}

inline QStringList problems(const QString &sourcePath, const QString &savedPath,
                            const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            Figures &figures)
{
    QStringList out = entryOrderProblems(sourcePath, savedPath, figures);
    out += controlOrderProblems(source, saved, figures);
    out += changeIdProblems(source, saved, figures);
    out += lineSegmentProblems(source, saved, figures);
    return out;
}

} // namespace BxHwpxSectionCensus
