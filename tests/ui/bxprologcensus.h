#pragma once

// The XML parts of a package saved after an edit open with the XML
// declaration their source's parts opened with, and end as those ended:
// a part written anew does not change them.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

namespace BxPrologCensus {

// The XML declaration of a part and whether the part ends in white space.
inline QString prologAndEnd(const QByteArray &part)
{
    const qsizetype end = part.startsWith("<?xml") ? part.indexOf("?>") : -1;
    const QByteArray declaration = end < 0 ? QByteArray() : part.left(end + 2);
    const bool trailingSpace = !part.isEmpty() && QByteArrayView(" \t\r\n").contains(part.back());
    return QString::fromUtf8(declaration) + (trailingSpace ? QStringLiteral(" + white space at the end") : QString());
}

inline QStringList problems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            int *compared)
{
    QStringList out;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (!it.value().startsWith("<?xml") || !saved.contains(it.key()))
            continue;
        ++*compared;
        const QString before = prologAndEnd(it.value());
        const QString after = prologAndEnd(saved.value(it.key()));
        if (after != before)
            out << QStringLiteral("%1: opens and ends as \"%2\" (read: \"%3\")").arg(it.key(), after, before);
    }
    return out;
}

} // namespace BxPrologCensus
