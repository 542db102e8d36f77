#pragma once

// DOCX: a package saved after one edit of the user's compared with its
// source: a part the edit may only add to (relationships, content types)
// holds the source's bytes once what it added is taken out, and every
// bookmark the file held is still there, under its id, where the words it
// stood on were deleted too.

#include "bxdocxdefinitionscensus.h"
#include "bxdocxrelscensus.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace BxDocxUserEditsCensus {

// The definitions a part of the kind `ids` names (as
// BxDocxDefinitionsCensus::definitions) that `saved` holds and `source`
// does not, taken out of `saved`'s text, with the space written before
// each.
inline QByteArray withoutAdditions(const QByteArray &saved, const QByteArray &source,
                                   const QHash<QString, QString> &ids)
{
    const QHash<QString, QString> before = BxDocxDefinitionsCensus::definitions(source, ids);
    const QHash<QString, QString> after = BxDocxDefinitionsCensus::definitions(saved, ids);
    QByteArray out = saved;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.contains(it.key()))
            continue;
        const QByteArray added = it.value().toUtf8();
        const qsizetype at = out.indexOf(added);
        if (at < 0)
            continue;
        qsizetype from = at;
        while (from > 0 && QByteArrayView(" \t\r\n").contains(out.at(from - 1)))
            --from;
        out.remove(from, at + added.size() - from);
    }
    return out;
}

// The relationship or content-type parts of `source` that `saved` changed
// beyond entries added; `compared` counts those that are as read.
inline QStringList changedBeyondAdditions(const QHash<QString, QByteArray> &source,
                                          const QHash<QString, QByteArray> &saved, int *compared)
{
    const QHash<QString, QString> relationships{{QStringLiteral("Relationship"), QStringLiteral("Id")}};
    const QHash<QString, QString> types{{QStringLiteral("Default"), QStringLiteral("Extension")},
                                        {QStringLiteral("Override"), QStringLiteral("PartName")}};
    QStringList problems;
    for (auto part = source.cbegin(); part != source.cend(); ++part) {
        const bool rels = part.key().endsWith(QLatin1String(".rels"));
        if (!rels && part.key() != u"[Content_Types].xml")
            continue;
        if (!saved.contains(part.key())) {
            problems << QStringLiteral("%1 is missing").arg(part.key());
            continue;
        }
        if (withoutAdditions(saved.value(part.key()), part.value(), rels ? relationships : types) != part.value())
            problems << QStringLiteral("%1 changed beyond the entries added:\n%2\nsaved\n%3")
                            .arg(part.key(), QString::fromUtf8(part.value().left(1500)),
                                 QString::fromUtf8(saved.value(part.key()).left(1500)));
        else
            ++*compared;
    }
    return problems;
}

// The bookmarks of the source's main part the save lacks, or holds under
// another id; `compared` counts the bookmarks.
inline QStringList lostBookmarks(const QByteArray &source, const QByteArray &saved, int *compared)
{
    const QHash<QString, QStringList> before = BxDocxRelsCensus::bookmarkIds(source);
    const QHash<QString, QStringList> after = BxDocxRelsCensus::bookmarkIds(saved);
    QStringList problems;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        ++*compared;
        if (!after.contains(it.key()))
            problems << QStringLiteral("bookmark \"%1\" is gone").arg(it.key());
        else if (after.value(it.key()) != it.value())
            problems << QStringLiteral("bookmark \"%1\" had the ids %2, saved %3")
                            .arg(it.key(), it.value().join(u','), after.value(it.key()).join(u','));
    }
    return problems;
}

// Whether the notes of a notes part that a save kept stand as read, in
// their order: a note whose reference the user deleted goes, no other.
inline bool keepsOnlyNotesAsRead(const QList<QByteArray> &read, const QList<QByteArray> &kept)
{
    qsizetype at = 0;
    for (const QByteArray &note : kept) {
        while (at < read.size() && read.at(at) != note)
            ++at;
        if (at == read.size())
            return false;
        ++at;
    }
    return true;
}

// `next`, the block after a paragraph the user deleted as saved, without
// the end and reference of each comment whose end `deleted` held as read and
// whose start it did not: such a comment now ends where the deleted words
// were, and its reference, which must stand in a run of a paragraph, opens
// the words of the paragraph after. Otherwise `next` as it is.
inline QByteArray withoutCommentEndsOf(const QByteArray &deleted, QByteArray next)
{
    static const QRegularExpression end(QStringLiteral("<w:commentRangeEnd w:id=\"(\\d+)\"\\s*/>"));
    for (QRegularExpressionMatchIterator it = end.globalMatch(QString::fromUtf8(deleted)); it.hasNext();) {
        const QByteArray id = it.next().captured(1).toUtf8();
        if (deleted.contains("<w:commentRangeStart w:id=\"" + id + "\""))
            continue;
        // Written in the bytes the file wrote such marks in.
        const QRegularExpression marks(QStringLiteral("<w:commentRangeEnd w:id=\"%1\"\\s*/><w:r><w:commentReference "
                                                      "w:id=\"%1\"\\s*/></w:r>")
                                           .arg(QString::fromUtf8(id)));
        next = QString::fromUtf8(next).remove(marks).toUtf8();
    }
    return next;
}

// Whether a part is one of a Word package's headers or footers.
inline bool isHeaderOrFooter(const QString &name)
{
    return name.startsWith(QLatin1String("word/header")) || name.startsWith(QLatin1String("word/footer"));
}

} // namespace BxDocxUserEditsCensus
