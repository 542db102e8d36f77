#include "bxdocxwriter_p.h"

namespace brixo::Docx {

namespace {

// What a relationship relates, as ids are looked up by: the last word of its
// type and its target, a package path unless it is outside the package.
QString relationshipKey(const QString &type, const QString &target, bool external)
{
    const QString kind = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
    return kind + (external ? QStringLiteral(" external ") : QStringLiteral(" ")) + target;
}

} // namespace

// The ids the source's main part gave its relationships, by what each
// relates; a save keeps each for the same relationship, and new ones take
// ids the source does not use, so that nothing the file names by id (kept
// markup, other programs' parts) comes to name something else.
void BxDocxWriterPrivate::collectSourceRelationshipIds(const BxDocument &doc)
{
    sourceRelIdsByKey.clear();
    sourceRelIds.clear();
    givenRelIds.clear();
    if (!sourceIsDocx)
        return;
    const QString main = sourceMainPart(doc);
    for (const KeptRelationship &rel : keptRelationships(doc, relationshipsPartOf(main))) {
        if (rel.id.isEmpty())
            continue;
        sourceRelIds.insert(rel.id);
        const QString target = rel.external ? rel.target : resolveTarget(main, rel.target);
        if (!target.isEmpty())
            sourceRelIdsByKey[relationshipKey(rel.type, target, rel.external)].append(rel.id);
    }
}

QString BxDocxWriterPrivate::relationshipId(const QString &type, const QString &target, bool external,
                                            const QString &wanted)
{
    const QString resolved = external ? target : resolveTarget(mainPartName, target);
    const QStringList source = resolved.isEmpty() ? QStringList()
                                                  : sourceRelIdsByKey.value(relationshipKey(type, resolved, external));
    QString id;
    if (!wanted.isEmpty() && source.contains(wanted) && !givenRelIds.contains(wanted))
        id = wanted;
    for (qsizetype i = 0; id.isEmpty() && i < source.size(); ++i) {
        if (!givenRelIds.contains(source.at(i)))
            id = source.at(i);
    }
    if (id.isEmpty() && !wanted.isEmpty() && !sourceRelIds.contains(wanted) && !givenRelIds.contains(wanted))
        id = wanted;
    while (id.isEmpty()) {
        const QString next = QStringLiteral("rId%1").arg(nextRelId++);
        if (!sourceRelIds.contains(next) && !givenRelIds.contains(next))
            id = next;
    }
    givenRelIds.insert(id);
    return id;
}

} // namespace brixo::Docx
