/*
 * Converts a comment range to JSON and back, without checking that its indices fit a document.
 * Missing or non-numeric indices read as 0, and a missing id list as empty, so what toJson leaves
 * out comes back unchanged.
 */
#include "doc/bxcommentrange.h"

#include <QJsonArray>

namespace brixo::Doc {

QJsonObject BxCommentRange::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("startBlock"), startBlock);
    o.insert(QStringLiteral("startRun"), startRun);
    o.insert(QStringLiteral("endBlock"), endBlock);
    o.insert(QStringLiteral("endRun"), endRun);
    if (!commentIds.isEmpty())
        o.insert(QStringLiteral("commentIds"), QJsonArray::fromStringList(commentIds));
    return o;
}

BxCommentRange BxCommentRange::fromJson(const QJsonObject &object)
{
    BxCommentRange r;
    r.startBlock = object.value(QStringLiteral("startBlock")).toInt(0);
    r.startRun = object.value(QStringLiteral("startRun")).toInt(0);
    r.endBlock = object.value(QStringLiteral("endBlock")).toInt(0);
    r.endRun = object.value(QStringLiteral("endRun")).toInt(0);
    const QJsonArray ids = object.value(QStringLiteral("commentIds")).toArray();
    r.commentIds.reserve(ids.size());
    // An entry that is not a string becomes an empty id, so the list keeps its length and order.
    for (const QJsonValue &v : ids)
        r.commentIds.append(v.toString());
    return r;
}

} // namespace brixo::Doc
