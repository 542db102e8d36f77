#pragma once

// The XML parts of a package saved after an edit open with the XML
// declaration their source's parts opened with, give the attributes and
// namespace declarations of their root in the order the source's root gave
// them, and end as those ended: a part written anew does not change them.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QRegularExpression>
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

// The names of the root element's attributes and namespace declarations,
// in their order.
inline QStringList rootAttributeNames(const QByteArray &part)
{
    static const QRegularExpression root(QStringLiteral("<[^?!][^>]*>"));
    static const QRegularExpression attribute(QStringLiteral("\\s([^\\s=]+)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    const QString tag = root.match(QString::fromUtf8(part)).captured(0);
    QStringList names;
    for (auto it = attribute.globalMatch(tag); it.hasNext();)
        names << it.next().captured(1);
    return names;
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
        // Names both roots give, in the order each gives them.
        const QStringList read = rootAttributeNames(it.value());
        const QStringList written = rootAttributeNames(saved.value(it.key()));
        QStringList readKept;
        for (const QString &name : read)
            if (written.contains(name))
                readKept << name;
        QStringList writtenKept;
        for (const QString &name : written)
            if (read.contains(name))
                writtenKept << name;
        if (writtenKept != readKept)
            out << QStringLiteral("%1: the root gives %2 (read: %3)")
                       .arg(it.key(), writtenKept.join(u' ').left(300), readKept.join(u' ').left(300));
    }
    return out;
}

} // namespace BxPrologCensus
