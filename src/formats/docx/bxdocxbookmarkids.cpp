#include "bxdocxwriter_p.h"

#include "doc/bxdocument.h"

#include <QDateTime>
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

// A tracked change's date as this writer writes it; empty for none.
QString changeDateText(const QDateTime &date)
{
    return date.isValid() ? date.toUTC().toString(Qt::ISODate) : QString();
}

QString changeMark(const QString &kind, QStringView author, const QString &date)
{
    return kind + QLatin1Char('\n') + author.toString() + QLatin1Char('\n') + date;
}

} // namespace

// A save keeps the ids the file gave its bookmarks and its tracked changes:
// other programs, and markup kept as read, may name them by their ids.
void BxDocxWriterPrivate::collectSourceBookmarkIds(const BxDocument &doc)
{
    sourceBookmarkIdsByName.clear();
    sourceBookmarkIds.clear();
    idState.givenBookmarkIds.clear();
    sourceChangeIdsByMark.clear();
    sourceChangeIds.clear();
    sourceMoves.clear();
    idState.changeIdsTaken.clear();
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
        QStringList open; // the local names of the open elements
        int move = -1; // the id of the move being read, and how deep it stands
        qsizetype moveDepth = 0;
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
                open.removeLast();
                if (open.size() < moveDepth)
                    move = -1;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QString parent = open.isEmpty() ? QString() : open.constLast();
            if (move >= 0 && reader.namespaceUri() == W && (reader.name() == u"t" || reader.name() == u"delText")) {
                SourceMove &moved = sourceMoves[move];
                moved.deletedText = moved.deletedText || reader.name() == u"delText";
                moved.text += reader.readElementText(QXmlStreamReader::SkipChildElements);
                continue;
            }
            open.append(reader.name().toString());
            if (reader.namespaceUri() == W && reader.name().endsWith(u"Change")) {
                bool ok = false;
                const int id = reader.attributes().value(W, QLatin1String("id")).toInt(&ok);
                if (ok && id >= 0)
                    sourceChangeIds.insert(id);
            }
            if (reader.namespaceUri() == W
                && (reader.name() == u"ins" || reader.name() == u"del" || reader.name() == u"moveTo"
                    || reader.name() == u"moveFrom" || reader.name() == u"rPrChange")) {
                const QXmlStreamAttributes a = reader.attributes();
                bool ok = false;
                const int id = a.value(W, QLatin1String("id")).toInt(&ok);
                if (!ok || id < 0)
                    continue;
                sourceChangeIds.insert(id);
                // Those of runs in the main part, as the reader takes them (a
                // move as an insertion or a deletion); not those of
                // paragraph marks.
                const bool ofMark = parent == QLatin1String("rPr") && open.size() >= 3
                                    && open.at(open.size() - 3) == QLatin1String("pPr");
                if (story != main || ofMark)
                    continue;
                if (reader.name() == u"moveTo" || reader.name() == u"moveFrom") {
                    move = id;
                    sourceMoves[id] = SourceMove{reader.name() == u"moveFrom", false, QString()};
                    moveDepth = open.size();
                }
                const QString kind = reader.name() == u"moveTo"     ? QStringLiteral("ins")
                                     : reader.name() == u"moveFrom" ? QStringLiteral("del")
                                                                    : reader.name().toString();
                const QString date =
                    changeDateText(QDateTime::fromString(a.value(W, QLatin1String("date")).toString(), Qt::ISODate));
                sourceChangeIdsByMark[changeMark(kind, a.value(W, QLatin1String("author")), date)].append(id);
                continue;
            }
            if (reader.name() != u"bookmarkStart")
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
    while (sourceBookmarkIds.contains(idState.nextAnnotationId) || idState.givenBookmarkIds.contains(idState.nextAnnotationId)
           || sourceChangeIds.contains(idState.nextAnnotationId))
        ++idState.nextAnnotationId;
    return idState.nextAnnotationId++;
}

int BxDocxWriterPrivate::changeId(QLatin1StringView kind, const QString &author, const QDateTime &date)
{
    // The source's changes of this mark take its ids in order, as read
    // (two of them may share one); new ones take ids the source has not.
    const QString mark = changeMark(QString(kind), author, changeDateText(date));
    const auto found = sourceChangeIdsByMark.constFind(mark);
    if (found != sourceChangeIdsByMark.constEnd()) {
        int &taken = idState.changeIdsTaken[mark];
        if (taken < found->size())
            return found->at(taken++);
    }
    return takeAnnotationId();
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
