#pragma once

// DOCX: the relationship ids of the main part. Kept markup, section
// properties and other programs' parts name the main part's relationships
// by id, so an edited save keeps the id the file gave each relationship it
// still makes.

#include <QDir>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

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

} // namespace BxDocxRelsCensus
