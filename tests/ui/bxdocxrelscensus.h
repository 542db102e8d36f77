#pragma once

// DOCX: the relationship ids of the main part. Kept markup, section
// properties and other programs' parts name the main part's relationships
// by id, so an edited save keeps the id the file gave each relationship it
// still makes.

#include "package/bxzip.h"

#include "bxdrawingml.h"

#include <QDir>
#include <QTemporaryDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace BxDocxRelsCensus {

// The ids of a relationships part by what they relate: the last word of the
// type and the target, resolved against `folder` unless it is outside.
inline QHash<QString, QSet<QString>> relationshipIds(const QByteArray &rels, const QString &folder)
{
    QHash<QString, QSet<QString>> ids;
    QXmlStreamReader reader(rels);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString type = a.value(QLatin1String("Type")).toString();
        QString target = a.value(QLatin1String("Target")).toString();
        if (a.value(QLatin1String("TargetMode")) != u"External")
            target = QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : folder + target);
        ids[type.mid(type.lastIndexOf(u'/') + 1) + QLatin1Char(' ') + target]
            .insert(a.value(QLatin1String("Id")).toString());
    }
    return ids;
}

// What an edited save changed of the ids of word/document.xml's
// relationships: each relationship the source had and the save still makes
// (the same type and target) keeps its id. `compared` counts them.
inline QStringList changedRelationshipIds(const QHash<QString, QByteArray> &source,
                                          const QHash<QString, QByteArray> &saved, int *compared)
{
    const QString relsPart = QStringLiteral("word/_rels/document.xml.rels");
    if (!source.contains(relsPart) || !saved.contains(relsPart))
        return {};
    const auto before = relationshipIds(source.value(relsPart), QStringLiteral("word/"));
    const auto after = relationshipIds(saved.value(relsPart), QStringLiteral("word/"));
    QStringList problems;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QSet<QString> now = after.value(it.key());
        if (now.isEmpty())
            continue;
        // Two links to one address are two relationships: as many as the
        // source had keep their ids, fewer when the save makes fewer.
        const QSet<QString> kept = QSet<QString>(it.value()).intersect(now);
        *compared += int(it.value().size());
        if (kept.size() < std::min(it.value().size(), now.size())) {
            QStringList was(it.value().cbegin(), it.value().cend());
            QStringList is(now.cbegin(), now.cend());
            was.sort();
            is.sort();
            problems << QStringLiteral("relationship %1 had the id %2, saved %3")
                            .arg(it.key(), was.join(u','), is.join(u','));
        }
    }
    return problems;
}

// What an edited save lost of the relationships of the package's parts:
// every relationship a relationships part of the source made (the same type
// and target) is still made by that part in the save, wherever the save
// keeps the part. `compared` counts them.
inline QStringList lostRelationships(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                                     int *compared)
{
    QStringList problems;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        const qsizetype folderEnd = it.key().lastIndexOf(QLatin1String("_rels/"));
        if (!it.key().endsWith(QLatin1String(".rels")) || folderEnd < 0 || !saved.contains(it.key()))
            continue;
        // The part that relates them, whose folder relative targets start in.
        const QString folder = it.key().left(folderEnd);
        const QString owner = folder + it.key().mid(folderEnd + 6).chopped(5);
        if (!owner.isEmpty() && !owner.endsWith(u'/') && !saved.contains(owner))
            continue;
        // A Strict file's types are saved under their Transitional names
        // (extendedProperties becomes extended-properties): compared
        // without case and hyphens.
        const auto keys = [](const QHash<QString, QSet<QString>> &ids) {
            QSet<QString> keys;
            for (auto rel = ids.cbegin(); rel != ids.cend(); ++rel) {
                const qsizetype space = rel.key().indexOf(u' ');
                keys.insert(rel.key().left(space).toLower().remove(u'-') + rel.key().mid(space));
            }
            return keys;
        };
        const QSet<QString> after = keys(relationshipIds(saved.value(it.key()), folder));
        for (const QString &rel : keys(relationshipIds(it.value(), folder))) {
            ++*compared;
            if (!after.contains(rel))
                problems << QStringLiteral("%1 lost the relationship %2").arg(it.key(), rel);
        }
    }
    return problems;
}

// The bookmarks of a story part: the ids of each name, in order.
// The relationships of a relationships part, each as its id, type, target
// and target mode, sorted: what the part says, whatever its formatting.
inline QStringList relationshipLines(const QByteArray &rels)
{
    QStringList lines;
    QXmlStreamReader reader(rels);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString mode = a.value(QLatin1String("TargetMode")).toString();
        lines << QStringList{a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                             a.value(QLatin1String("Target")).toString(), mode.isEmpty() ? QStringLiteral("Internal") : mode}
                     .join(u' ');
    }
    lines.sort();
    return lines;
}

// What an edited save rewrote of the package's plumbing without need: a
// relationships part that relates what the source's related is written as
// the source wrote it, and so is the content-type table of a package that
// holds the parts the source held. `compared` counts the parts looked at.
inline QStringList rewrittenPlumbing(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                                     int *compared)
{
    QStringList problems;
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        if (!it.key().endsWith(QLatin1String(".rels")) || !source.contains(it.key()))
            continue;
        const QByteArray before = source.value(it.key());
        if (relationshipLines(before) != relationshipLines(it.value()))
            continue;
        ++*compared;
        if (before != it.value())
            problems << QStringLiteral("%1 relates what it did but was written anew").arg(it.key());
    }
    const QString types = QStringLiteral("[Content_Types].xml");
    QStringList before = source.keys();
    QStringList after = saved.keys();
    before.sort();
    after.sort();
    if (source.contains(types) && before == after) {
        ++*compared;
        if (source.value(types) != saved.value(types))
            problems << QStringLiteral("%1 was written anew for the parts the file held").arg(types);
    }
    return problems;
}

inline QHash<QString, QStringList> bookmarkIds(const QByteArray &part)
{
    QHash<QString, QStringList> ids;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"bookmarkStart")
            continue;
        QString id;
        QString name;
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            if (a.name() == u"id")
                id = a.value().toString();
            else if (a.name() == u"name")
                name = a.value().toString();
        }
        ids[name].append(id);
    }
    return ids;
}

// What an edited save changed of the bookmarks of the main part: each
// bookmark the source named once and the save still has keeps its id.
// `compared` counts them.
inline QStringList changedBookmarkIds(const QHash<QString, QByteArray> &source,
                                      const QHash<QString, QByteArray> &saved, int *compared)
{
    const QString main = QStringLiteral("word/document.xml");
    if (!source.contains(main) || !saved.contains(main))
        return {};
    const auto before = bookmarkIds(source.value(main));
    const auto after = bookmarkIds(saved.value(main));
    QStringList problems;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QStringList now = after.value(it.key());
        if (it.key().isEmpty() || it.value().size() != 1 || now.isEmpty())
            continue;
        ++*compared;
        if (now != it.value())
            problems << QStringLiteral("bookmark %1 had the id %2, saved %3")
                            .arg(it.key(), it.value().constFirst(), now.join(u','));
    }
    return problems;
}

// The bookmark starts and ends of a story part in the part's order, each
// by its bookmark's name: "[name" for a start, "name]" for an end, and a
// start made between blocks rather than among a paragraph's runs as
// "|[name".
inline QStringList bookmarkMarks(const QByteArray &part)
{
    QStringList marks;
    QHash<QString, QString> names; // by id
    int paragraphs = 0;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"p")
            --paragraphs;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"p") {
            ++paragraphs;
            continue;
        }
        if (reader.name() != u"bookmarkStart" && reader.name() != u"bookmarkEnd")
            continue;
        QString id;
        QString name;
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            if (a.name() == u"id")
                id = a.value().toString();
            else if (a.name() == u"name")
                name = a.value().toString();
        }
        if (reader.name() == u"bookmarkStart") {
            names.insert(id, name);
            marks << (paragraphs > 0 ? QString() : QStringLiteral("|")) + QLatin1Char('[') + name;
        } else {
            marks << names.value(id, QStringLiteral("?")) + QLatin1Char(']');
        }
    }
    return marks;
}

// What an edited save changed of the order of the bookmarks' starts and
// ends in the main part, with the words typed into its paragraphs: each
// start and end stays where it was among the others, between blocks where
// it stood between blocks. `compared` counts the marks.
inline QStringList changedBookmarkOrder(const QHash<QString, QByteArray> &source,
                                        const QHash<QString, QByteArray> &saved, int *compared)
{
    const QString main = QStringLiteral("word/document.xml");
    if (!source.contains(main) || !saved.contains(main))
        return {};
    const QStringList before = bookmarkMarks(source.value(main));
    const QStringList after = bookmarkMarks(saved.value(main));
    *compared += int(before.size());
    if (before == after)
        return {};
    qsizetype differ = 0;
    while (differ < before.size() && differ < after.size() && before.at(differ) == after.at(differ))
        ++differ;
    const auto around = [differ](const QStringList &marks) {
        return marks.mid(std::max<qsizetype>(0, differ - 2), 5).join(QLatin1Char(' '));
    };
    return {QStringLiteral("bookmark marks in the order \"%1\", saved \"%2\"").arg(around(before), around(after))};
}

// The entries of a content types or relationships part, in order: what
// each names (an extension, a part or a relationship id).
inline QStringList listEntries(const QByteArray &part)
{
    QStringList names;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"Relationship")
            names << a.value(QLatin1String("Id")).toString();
        else if (reader.name() == u"Default")
            names << QStringLiteral("Default ") + a.value(QLatin1String("Extension")).toString().toLower();
        else if (reader.name() == u"Override")
            names << QStringLiteral("Override ") + a.value(QLatin1String("PartName")).toString().toLower();
    }
    return names;
}

// What an edited save changed of the order of the content types and of the
// package's and the main part's relationships: what the source listed and
// the save still lists stands in the source's order, before what the save
// added. `compared` counts the entries.
inline QStringList changedListOrder(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                                    int *compared)
{
    QStringList problems;
    for (const QString part : {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                               QStringLiteral("word/_rels/document.xml.rels")}) {
        if (!source.contains(part) || !saved.contains(part))
            continue;
        const QStringList before = listEntries(source.value(part));
        const QStringList after = listEntries(saved.value(part));
        QStringList kept;
        for (const QString &entry : after) {
            if (before.contains(entry))
                kept << entry;
        }
        QStringList expected;
        for (const QString &entry : before) {
            if (kept.contains(entry))
                expected << entry;
        }
        *compared += int(kept.size());
        if (after.mid(0, kept.size()) != expected)
            problems << QStringLiteral("%1 lists %2 where the file listed %3")
                            .arg(part, after.join(u','), before.join(u','));
    }
    return problems;
}

// The words the census types, each with the space typed beside it, taken
// out of a paragraph's text; each offset of `marks` moved to where it stands
// in what is left.
inline QString withoutTypedWords(const QString &text, QList<QPair<int, QString>> &marks)
{
    static const QRegularExpression typed(QStringLiteral("Pennix[a-z]+ | Pennixend"));
    QString left;
    QList<QPair<int, int>> cut; // (start in text, length)
    int from = 0;
    for (auto it = typed.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        left += QStringView(text).mid(from, match.capturedStart() - from);
        cut.append({int(match.capturedStart()), int(match.capturedLength())});
        from = int(match.capturedEnd());
    }
    left += QStringView(text).mid(from);
    for (auto &[offset, type] : marks) {
        int shift = 0;
        for (const auto &[start, length] : std::as_const(cut)) {
            if (offset <= start)
                break;
            shift += std::min(length, offset - start);
        }
        offset -= shift;
    }
    return left;
}

// The words each bookmark of a main part covers, for the bookmarks that
// begin and end in one paragraph, the words the census types left out.
inline QHash<QString, QString> bookmarkWords(const QByteArray &part)
{
    static const QRegularExpression typed(QStringLiteral("Pennix[a-z]+"));
    const QString w = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    struct Frame
    {
        QHash<QString, QString> open; // names by id
        QHash<QString, QString> words;
    };
    QHash<QString, QString> covered;
    QList<Frame> paragraphs;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"p" && reader.namespaceUri() == w
            && !paragraphs.isEmpty())
            paragraphs.removeLast();
        if (token != QXmlStreamReader::StartElement || reader.namespaceUri() != w)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"p") {
            paragraphs.append(Frame());
        } else if (paragraphs.isEmpty()) {
            continue;
        } else if (reader.name() == u"bookmarkStart") {
            paragraphs.last().open.insert(a.value(w, QStringLiteral("id")).toString(),
                                          a.value(w, QStringLiteral("name")).toString());
        } else if (reader.name() == u"bookmarkEnd") {
            Frame &frame = paragraphs.last();
            const QString name = frame.open.take(a.value(w, QStringLiteral("id")).toString());
            if (!name.isEmpty())
                covered.insert(name, QString(frame.words.value(name)).remove(typed).simplified());
        } else if (reader.name() == u"t") {
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            Frame &frame = paragraphs.last();
            for (const QString &name : std::as_const(frame.open))
                frame.words[name] += text;
        }
    }
    return covered;
}

// What an edited save changed of the words the bookmarks of the main part
// cover: each bookmark that began and ended in one paragraph and still does
// covers the same words. `compared` counts them.
inline QStringList changedBookmarkWords(const QHash<QString, QByteArray> &source,
                                        const QHash<QString, QByteArray> &saved, int *compared)
{
    const QString main = QStringLiteral("word/document.xml");
    if (!source.contains(main) || !saved.contains(main))
        return {};
    const QHash<QString, QString> before = bookmarkWords(source.value(main));
    const QHash<QString, QString> after = bookmarkWords(saved.value(main));
    QStringList problems;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto now = after.constFind(it.key());
        if (now == after.cend())
            continue;
        ++*compared;
        if (*now != it.value())
            problems << QStringLiteral("bookmark %1 covered \"%2\", saved covering \"%3\"")
                            .arg(it.key(), it.value(), *now);
    }
    return problems;
}

// The words each bookmark of a main part covers, for the bookmarks that
// end in a later paragraph than they begin in (one begun between paragraphs
// begins in the next), the paragraphs' ends as "|", the words the census
// types left out.
inline QHash<QString, QString> bookmarkWordsAcross(const QByteArray &part)
{
    static const QRegularExpression typed(QStringLiteral("Pennix[a-z]+"));
    const QString w = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    struct Open
    {
        QString name;
        int paragraph = 0; // the body's paragraph it begins in
        QString words;
    };
    QHash<QString, Open> open; // by id
    QHash<QString, QString> covered;
    int depth = 0;      // paragraphs open
    int paragraphs = 0; // the body's paragraphs begun
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"p" && reader.namespaceUri() == w
            && depth > 0 && --depth == 0) {
            for (Open &bookmark : open)
                bookmark.words += QLatin1Char('|');
        }
        if (token != QXmlStreamReader::StartElement || reader.namespaceUri() != w)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString id = a.value(w, QStringLiteral("id")).toString();
        if (reader.name() == u"p") {
            if (depth++ == 0)
                ++paragraphs;
        } else if (reader.name() == u"bookmarkStart") {
            open.insert(id, {a.value(w, QStringLiteral("name")).toString(), depth > 0 ? paragraphs : paragraphs + 1, {}});
        } else if (reader.name() == u"bookmarkEnd") {
            const Open bookmark = open.take(id);
            // Ended after its paragraph, between blocks, or in a later one.
            if (!bookmark.name.isEmpty() && (paragraphs > bookmark.paragraph || depth == 0)) {
                static const QRegularExpression besideEnd(QStringLiteral("\\s*\\|\\s*"));
                covered.insert(bookmark.name,
                               QString(bookmark.words).remove(typed).replace(besideEnd, QStringLiteral("|")).simplified());
            }
        } else if (reader.name() == u"t") {
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            for (Open &bookmark : open)
                bookmark.words += text;
        }
    }
    return covered;
}

// What an edited save changed of the words the bookmarks of the main part
// cover that ended in a later paragraph than they began in: each still
// covers the same words. `compared` counts them.
inline QStringList changedBookmarkWordsAcross(const QHash<QString, QByteArray> &source,
                                              const QHash<QString, QByteArray> &saved, int *compared)
{
    const QString main = QStringLiteral("word/document.xml");
    if (!source.contains(main) || !saved.contains(main))
        return {};
    const QHash<QString, QString> before = bookmarkWordsAcross(source.value(main));
    const QHash<QString, QString> after = bookmarkWordsAcross(saved.value(main));
    QStringList problems;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        ++*compared;
        const auto now = after.constFind(it.key());
        if (now == after.cend() || *now != it.value())
            problems << QStringLiteral("bookmark %1 covered \"%2\" across paragraphs, saved covering \"%3\"")
                            .arg(it.key(), it.value(), now == after.cend() ? QStringLiteral("(none)") : *now);
    }
    return problems;
}

// The marks among the words of each paragraph of a main part: Word's
// proofing marks, or the smart tags' starts and ends and the comment
// ranges' starts and ends. The paragraph's words (without the words the
// census typed) and each mark at its offset in them, by the paragraph's id,
// or for one without an id by its words and how many paragraphs without an
// id had them before.
enum class Marks { Proofing, TagsAndCommentRanges };

inline QHash<QString, QPair<QString, QStringList>> marksAmongWords(const QByteArray &part, Marks kind)
{
    const QString w = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    const QString w14 = QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordml");
    QHash<QString, QPair<QString, QStringList>> marks;
    QHash<QString, int> unnamed;
    struct Frame
    {
        QString id;
        QString text;
        QList<QPair<int, QString>> marks;
        QStringList openTags; // the elements of the smart tags open, empty for those not counted
    };
    QList<Frame> paragraphs;
    QStringList open;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == u"smartTag" && reader.namespaceUri() == w && !paragraphs.isEmpty()
                && !paragraphs.last().openTags.isEmpty()) {
                Frame &frame = paragraphs.last();
                const QString element = frame.openTags.takeLast();
                if (!element.isEmpty())
                    frame.marks.append({int(frame.text.size()), element.chopped(1) + QLatin1Char('>')});
            }
            if (reader.name() == u"p" && reader.namespaceUri() == w && !paragraphs.isEmpty()) {
                Frame frame = paragraphs.takeLast();
                const QString text = withoutTypedWords(frame.text, frame.marks);
                QStringList placed;
                for (const auto &[offset, type] : std::as_const(frame.marks))
                    placed << QStringLiteral("%1 %2").arg(offset).arg(type);
                const QString key = !frame.id.isEmpty()
                                        ? frame.id
                                        : QStringLiteral("%1#%2").arg(text).arg(unnamed[text]++);
                marks.insert(key, {text, placed});
            }
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString parent = open.isEmpty() ? QString() : open.constLast();
        open.append(reader.name().toString());
        if (reader.namespaceUri() != w)
            continue;
        const bool amongRuns = parent == QLatin1String("p") || parent == QLatin1String("smartTag");
        if (reader.name() == u"p") {
            paragraphs.append({reader.attributes().value(w14, QStringLiteral("paraId")).toString(), {}, {}, {}});
        } else if (paragraphs.isEmpty()) {
            continue;
        } else if (kind == Marks::Proofing && reader.name() == u"proofErr" && amongRuns) {
            paragraphs.last().marks.append({int(paragraphs.last().text.size()),
                                            reader.attributes().value(w, QStringLiteral("type")).toString()});
        } else if (kind == Marks::TagsAndCommentRanges && reader.name() == u"smartTag") {
            // Those among the runs, or in such a one.
            Frame &frame = paragraphs.last();
            const bool counted = parent == QLatin1String("p")
                                 || (parent == QLatin1String("smartTag") && !frame.openTags.isEmpty()
                                     && !frame.openTags.constLast().isEmpty());
            const QString element = reader.attributes().value(w, QStringLiteral("element")).toString();
            frame.openTags.append(counted ? element + QLatin1Char(' ') : QString());
            if (counted)
                frame.marks.append({int(frame.text.size()), QLatin1Char('<') + element});
        } else if (kind == Marks::TagsAndCommentRanges
                   && (reader.name() == u"commentRangeStart" || reader.name() == u"commentRangeEnd") && amongRuns) {
            paragraphs.last().marks.append({int(paragraphs.last().text.size()),
                                            reader.name().toString() + QLatin1Char(' ')
                                                + reader.attributes().value(w, QStringLiteral("id")).toString()});
        } else if (reader.name() == u"t" && parent == QLatin1String("r")) {
            paragraphs.last().text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
            open.removeLast();
        }
    }
    return marks;
}

// What an edited save changed of the marks among the words of the
// paragraphs whose words are as read but for the words typed: each stands
// where it stood among the words.
// `compared` counts the marks.
inline QStringList changedMarksAmongWords(const QHash<QString, QByteArray> &source,
                                          const QHash<QString, QByteArray> &saved, Marks kind, int *compared)
{
    const QString main = QStringLiteral("word/document.xml");
    if (!source.contains(main) || !saved.contains(main))
        return {};
    const auto before = marksAmongWords(source.value(main), kind);
    const auto after = marksAmongWords(saved.value(main), kind);
    QStringList problems;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto now = after.constFind(it.key());
        if (it.value().second.isEmpty() || now == after.cend() || now->first != it.value().first)
            continue;
        *compared += int(it.value().second.size());
        if (now->second != it.value().second)
            problems << QStringLiteral("paragraph %1 had its %2 at %3, saved at %4")
                            .arg(it.key(),
                                 kind == Marks::Proofing ? QStringLiteral("proofing marks")
                                                         : QStringLiteral("smart tags and comment ranges"),
                                 it.value().second.join(u','), now->second.join(u','));
    }
    return problems;
}

// The link each drawing of word/document.xml stands in, by the id of its
// wp:docPr: the link's target (from `rels`) or bookmark, "" for none.
inline QHash<QString, QString> linksAroundDrawings(const QByteArray &document, const QByteArray &rels)
{
    QHash<QString, QString> targets;
    {
        QXmlStreamReader reader(rels);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Relationship")
                targets.insert(reader.attributes().value(QLatin1String("Id")).toString(),
                               reader.attributes().value(QLatin1String("Target")).toString());
        }
    }
    QHash<QString, QString> links;
    BxDrawingMl::walkInsideLinks(
        document,
        [&](const QXmlStreamAttributes &a) {
            QString target;
            for (const QXmlStreamAttribute &attribute : a) {
                if (attribute.name() == u"id")
                    target = targets.value(attribute.value().toString(), QStringLiteral("?"));
            }
            for (const QXmlStreamAttribute &attribute : a) {
                if (attribute.name() == u"anchor")
                    target += QLatin1Char('#') + attribute.value().toString();
            }
            return target;
        },
        [&](const QXmlStreamReader &reader, const QString &link) {
            if (reader.name() == u"docPr")
                links.insert(reader.attributes().value(QLatin1String("id")).toString(), link);
        });
    return links;
}

// What an edited save changed of the links around the drawings of the body:
// each drawing saved stands in the link it stood in (a linked picture keeps
// its link). `compared` counts the drawings.
inline QStringList changedLinksAroundDrawings(const QHash<QString, QByteArray> &source,
                                              const QHash<QString, QByteArray> &saved, int *compared)
{
    const QString main = QStringLiteral("word/document.xml");
    const QString relsPart = QStringLiteral("word/_rels/document.xml.rels");
    if (!source.contains(main) || !saved.contains(main))
        return {};
    const auto before = linksAroundDrawings(source.value(main), source.value(relsPart));
    const auto after = linksAroundDrawings(saved.value(main), saved.value(relsPart));
    QStringList problems;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto now = after.constFind(it.key());
        if (now == after.cend())
            continue;
        ++*compared;
        if (now.value() != it.value())
            problems << QStringLiteral("drawing %1 stood in the link \"%2\", saved in \"%3\"")
                            .arg(it.key(), it.value(), now.value());
    }
    return problems;
}

} // namespace BxDocxRelsCensus
