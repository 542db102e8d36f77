#include "bxdocxwriter_p.h"

#include <QFileInfo>
#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>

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

void BxDocxRelationshipIds::clear(int firstNew)
{
    m_byKey.clear();
    m_source.clear();
    m_given.clear();
    m_order.clear();
    m_next = firstNew;
}

void BxDocxRelationshipIds::addSource(const QString &type, const QString &target, bool external, const QString &id)
{
    if (id.isEmpty())
        return;
    if (!m_source.contains(id))
        m_order.insert(id, int(m_order.size()));
    m_source.insert(id);
    if (!target.isEmpty())
        m_byKey[relationshipKey(type, target, external)].append(id);
}

QString BxDocxRelationshipIds::take(const QString &type, const QString &target, bool external, const QString &wanted)
{
    const QStringList source = target.isEmpty() ? QStringList()
                                                : m_byKey.value(relationshipKey(type, target, external));
    QString id;
    if (!wanted.isEmpty() && source.contains(wanted) && !m_given.contains(wanted))
        id = wanted;
    for (qsizetype i = 0; id.isEmpty() && i < source.size(); ++i) {
        if (!m_given.contains(source.at(i)))
            id = source.at(i);
    }
    if (id.isEmpty() && !wanted.isEmpty() && !m_source.contains(wanted) && !m_given.contains(wanted))
        id = wanted;
    while (id.isEmpty()) {
        const QString next = QStringLiteral("rId%1").arg(m_next++);
        if (!m_source.contains(next) && !m_given.contains(next))
            id = next;
    }
    m_given.insert(id);
    return id;
}

QString BxDocxRelationshipIds::shared(const QString &type, const QString &target, bool external) const
{
    const QStringList source = target.isEmpty() ? QStringList()
                                                : m_byKey.value(relationshipKey(type, target, external));
    const bool allTaken = std::all_of(source.cbegin(), source.cend(),
                                      [this](const QString &id) { return m_given.contains(id); });
    return allTaken && !source.isEmpty() ? source.constLast() : QString();
}

int BxDocxRelationshipIds::sourceIndex(const QString &id) const
{
    return m_order.value(id, -1);
}

void writeRelationshipsInOrder(QXmlStreamWriter &xml, QList<BxDocxRelationship> relationships,
                               const BxDocxRelationshipIds &ids)
{
    const auto place = [&ids](const BxDocxRelationship &rel) {
        const int index = ids.sourceIndex(rel.id);
        return index < 0 ? INT_MAX : index;
    };
    std::stable_sort(relationships.begin(), relationships.end(),
                     [&](const BxDocxRelationship &a, const BxDocxRelationship &b) { return place(a) < place(b); });
    for (const BxDocxRelationship &rel : std::as_const(relationships)) {
        xml.writeEmptyElement(QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), rel.id);
        xml.writeAttribute(QStringLiteral("Type"), rel.type);
        xml.writeAttribute(QStringLiteral("Target"), rel.target);
        if (rel.external)
            xml.writeAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
    }
}

// The ids the source's main part gave its relationships, by what each
// relates; a save keeps each for the same relationship, and new ones take
// ids the source does not use, so that nothing the file names by id (kept
// markup, other programs' parts) comes to name something else.
void BxDocxWriterPrivate::collectSourceRelationshipIds(const BxDocument &doc)
{
    mainRelIds.clear(idState.nextRelId);
    if (!sourceIsDocx)
        return;
    const QString main = sourceMainPart(doc);
    for (const KeptRelationship &rel : keptRelationships(doc, relationshipsPartOf(main))) {
        const QString target = rel.external ? rel.target : resolveTarget(main, rel.target);
        mainRelIds.addSource(rel.type, target, rel.external, rel.id);
    }
}

QString BxDocxWriterPrivate::relationshipId(const QString &type, const QString &target, bool external,
                                            const QString &wanted)
{
    return mainRelIds.take(type, external ? target : resolveTarget(mainPartName, target), external, wanted);
}

// The same for the header, footer, notes or comments part being written,
// whose source part is `partSource` (none for a new part): its pictures and
// links keep the ids that part gave them.
void BxDocxWriterPrivate::collectPartRelationshipIds(const BxDocument &doc)
{
    idState.partRelIds.clear(1);
    if (!sourceIsDocx || partSource.isEmpty())
        return;
    for (const KeptRelationship &rel : keptRelationships(doc, relationshipsPartOf(partSource))) {
        const QString target = rel.external ? rel.target : resolveTarget(partSource, rel.target);
        idState.partRelIds.addSource(rel.type, target, rel.external, rel.id);
    }
}

QString BxDocxWriterPrivate::partRelationshipId(const QString &type, const QString &target, bool external,
                                                const QString &wanted)
{
    // Targets of this write's own parts are relative to word/.
    return idState.partRelIds.take(type, external ? target : resolveTarget(QStringLiteral("word/part.xml"), target),
                           external, wanted);
}

// The relationships of the file's part that the part written from it no
// longer names (a link the words do not use, a second relationship to a
// picture) go along as read where they still lead somewhere: outside the
// package, or to a part this package holds. A part relates a part of most
// types once at most (its styles, settings, notes): such a one goes along
// only while none of its type is written.
void BxDocxWriterPrivate::keepUnnamedSourceRelationships(const BxDocument &doc, const QString &sourcePart,
                                                         const QString &writtenPart, const QString &dir,
                                                         QList<BxDocxRelationship> &relationships) const
{
    if (!sourceIsDocx || sourcePart.isEmpty())
        return;
    const bool sameFolder = QFileInfo(sourcePart).path() == QFileInfo(writtenPart).path();
    QSet<QString> ids;
    QSet<QString> types;
    for (const BxDocxRelationship &rel : std::as_const(relationships)) {
        ids.insert(rel.id);
        types.insert(rel.type);
    }
    for (const KeptRelationship &rel : keptRelationships(doc, relationshipsPartOf(sourcePart))) {
        if (rel.id.isEmpty() || rel.type.isEmpty() || rel.target.isEmpty() || ids.contains(rel.id))
            continue;
        if (!rel.external) {
            const QString kind = rel.type.mid(rel.type.lastIndexOf(QLatin1Char('/')) + 1);
            const bool many = kind == QLatin1String("image") || kind == QLatin1String("hyperlink");
            const QString part = resolveTarget(sourcePart, rel.target);
            if (!sameFolder || part.isEmpty() || (!many && types.contains(rel.type))
                || !QFileInfo(dir + QLatin1Char('/') + part).isFile())
                continue;
        }
        ids.insert(rel.id);
        types.insert(rel.type);
        relationships.append({rel.id, rel.type, rel.target, rel.external});
    }
}

} // namespace brixo::Docx
