/*
 * Converts comments and their reply threads to and from JSON and compares them. Reading recurses
 * into the replies and counts the depth as it goes, starting from 0 at the comment passed to
 * fromJson. A missing or mistyped text value reads as an empty string, so reading does not fail on
 * an incomplete object.
 */
#include "doc/bxcomment.h"

#include "doc/bxrecordjson_p.h"

#include <QJsonArray>

namespace brixo::Doc {

namespace {

BxComment readComment(const QJsonObject &o, int depth)
{
    BxComment c;
    c.id = o.value(QStringLiteral("id")).toString();
    c.author = o.value(QStringLiteral("author")).toString();
    c.created = RecordJson::readTime(o.value(QStringLiteral("created")));
    c.modified = RecordJson::readTime(o.value(QStringLiteral("modified")));
    c.text = o.value(QStringLiteral("text")).toString();
    c.start = positionFromJson(o.value(QStringLiteral("start")).toObject());
    c.end = positionFromJson(o.value(QStringLiteral("end")).toObject());
    // With a limit of 64, comments at depths 0 to 63 read their replies; a reply at depth 64 is
    // kept, but without replies of its own.
    if (depth < MaxReplyDepth) {
        const QJsonArray replies = o.value(QStringLiteral("replies")).toArray();
        c.replies.reserve(replies.size());
        for (const QJsonValue &v : replies)
            c.replies.append(readComment(v.toObject(), depth + 1));
    }
    c.resolved = o.value(QStringLiteral("resolved")).toBool(false);
    return c;
}

} // namespace

QJsonObject BxComment::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("author"), author);
    o.insert(QStringLiteral("created"), RecordJson::timeText(created));
    o.insert(QStringLiteral("modified"), RecordJson::timeText(modified));
    o.insert(QStringLiteral("text"), text);
    o.insert(QStringLiteral("start"), positionToJson(start));
    o.insert(QStringLiteral("end"), positionToJson(end));
    QJsonArray array;
    for (const BxComment &reply : replies)
        array.append(reply.toJson());
    o.insert(QStringLiteral("replies"), array);
    o.insert(QStringLiteral("resolved"), resolved);
    return o;
}

BxComment BxComment::fromJson(const QJsonObject &object)
{
    return readComment(object, 0);
}

bool BxComment::operator==(const BxComment &other) const
{
    // Comparing the replies calls this operator again for nested comments. markupAsRead and
    // textAsRead are left out: they are not in the JSON, so a comment read back from it could
    // otherwise differ from its source.
    return id == other.id && author == other.author && created == other.created
        && modified == other.modified && text == other.text && start == other.start
        && end == other.end && replies == other.replies && resolved == other.resolved;
}

} // namespace brixo::Doc
