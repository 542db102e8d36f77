#include "bxdocxwriter_p.h"

#include "doc/bxdocument.h"

#include <QXmlStreamReader>

namespace brixo::Docx {

namespace {

// The stories of a Word package that hold bookmarks: the main part and the
// headers, footers, notes and comments it relates.
bool holdsStory(const QString &type)
{
    const QString kind = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
    return kind == QLatin1String("header") || kind == QLatin1String("footer") || kind == QLatin1String("footnotes")
           || kind == QLatin1String("endnotes") || kind == QLatin1String("comments");
}

} // namespace

// A save keeps the ids the file gave its bookmarks: other programs, and
// markup kept as read, may name a bookmark by its id.
void BxDocxWriterPrivate::collectSourceBookmarkIds(const BxDocument &doc)
{
    sourceBookmarkIdsByName.clear();
    sourceBookmarkIds.clear();
    idState.givenBookmarkIds.clear();
    if (!sourceIsDocx)
        return;
    const QString main = sourceMainPart(doc);
    QStringList stories = {main};
    for (const KeptRelationship &rel : keptRelationships(doc, relationshipsPartOf(main))) {
        const QString target = rel.external ? QString() : resolveTarget(main, rel.target);
        if (!target.isEmpty() && holdsStory(rel.type) && !stories.contains(target))
            stories.append(target);
    }
    for (const QString &story : std::as_const(stories)) {
        QXmlStreamReader reader(keptPartBytes(doc, story));
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"bookmarkStart")
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            QStringView idText;
            QString name;
            for (const QXmlStreamAttribute &a : attributes) {
                if (a.name() == u"id")
                    idText = a.value();
                else if (a.name() == u"name")
                    name = a.value().toString();
            }
            bool ok = false;
            const int id = idText.toInt(&ok);
            if (!ok || id < 0)
                continue;
            sourceBookmarkIds.insert(id);
            if (!name.isEmpty())
                sourceBookmarkIdsByName[name].append(id);
        }
    }
}

int BxDocxWriterPrivate::takeAnnotationId()
{
    while (sourceBookmarkIds.contains(idState.nextAnnotationId) || idState.givenBookmarkIds.contains(idState.nextAnnotationId))
        ++idState.nextAnnotationId;
    return idState.nextAnnotationId++;
}

int BxDocxWriterPrivate::bookmarkId(const QString &name)
{
    for (int id : sourceBookmarkIdsByName.value(name)) {
        if (!idState.givenBookmarkIds.contains(id)) {
            idState.givenBookmarkIds.insert(id);
            return id;
        }
    }
    const int id = takeAnnotationId();
    idState.givenBookmarkIds.insert(id);
    return id;
}

int BxDocxWriterPrivate::keptBookmarkId(int id)
{
    if (id >= 0 && sourceBookmarkIds.contains(id) && !idState.givenBookmarkIds.contains(id)) {
        idState.givenBookmarkIds.insert(id);
        return id;
    }
    const int taken = takeAnnotationId();
    idState.givenBookmarkIds.insert(taken);
    return taken;
}

} // namespace brixo::Docx
