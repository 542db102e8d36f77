#pragma once

// RTF: a file saved back as RTF starts and ends each of its bookmarks once
// (two of one name twice), the start before the end ({\*\bkmkstart name}…
// {\*\bkmkend name}), and
// keeps each link to a bookmark as a HYPERLINK field's \l.

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace BxRtfBookmarkCensus {

// The names of the bookmark words `word` (bkmkstart or bkmkend) of an RTF
// text, as written, in their order.
inline QStringList bookmarkWords(const QString &text, const QString &word)
{
    const QRegularExpression pattern(QStringLiteral("\\\\") + word + QStringLiteral("(?![a-z])\\s?([^{}]*)\\}"));
    QStringList names;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        names << it.next().captured(1).trimmed();
    return names;
}

inline QStringList linkedBookmarks(const QString &text)
{
    static const QRegularExpression link(QStringLiteral("HYPERLINK\\s+\\\\\\\\l\\s+\"([^\"]*)\""));
    QStringList names;
    for (auto it = link.globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// One line for each bookmark of `source` that `saved` does not start and
// end once, in that order, and for each link to a bookmark it lost.
inline QStringList changed(const QString &source, const QString &saved, int *compared)
{
    QStringList problems;
    const QStringList starts = bookmarkWords(saved, QStringLiteral("bkmkstart"));
    const QStringList ends = bookmarkWords(saved, QStringLiteral("bkmkend"));
    const QStringList sourceStarts = bookmarkWords(source, QStringLiteral("bkmkstart"));
    for (const QString &name : QSet<QString>(sourceStarts.cbegin(), sourceStarts.cend())) {
        ++*compared;
        const qsizetype asRead = sourceStarts.count(name);
        if (starts.count(name) != asRead || ends.count(name) != asRead)
            problems << QStringLiteral("bookmark \"%1\" is saved with %2 starts and %3 ends")
                            .arg(name)
                            .arg(starts.count(name))
                            .arg(ends.count(name));
    }
    // Every start the saved file writes has its end after it.
    for (const QString &name : starts) {
        const qsizetype start = saved.indexOf(QStringLiteral("\\bkmkstart ") + name + QLatin1Char('}'));
        const qsizetype end = saved.indexOf(QStringLiteral("\\bkmkend ") + name + QLatin1Char('}'));
        if (end < start)
            problems << QStringLiteral("bookmark \"%1\" is saved without its end after its start").arg(name);
    }
    const QStringList links = linkedBookmarks(saved);
    for (const QString &name : linkedBookmarks(source)) {
        ++*compared;
        if (!links.contains(name))
            problems << QStringLiteral("the link to bookmark \"%1\" is not saved as one").arg(name);
    }
    return problems;
}

} // namespace BxRtfBookmarkCensus
