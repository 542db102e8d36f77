#include "doc/bxtabstop.h"

#include "doc/bxrecordjson_p.h"

namespace brixo::Doc {

namespace {
const QStringList &tabAlignmentNames()
{
    static const QStringList names{QStringLiteral("left"), QStringLiteral("center"),
                                   QStringLiteral("right"), QStringLiteral("decimal")};
    return names;
}
} // namespace

QString tabAlignmentName(int alignment)
{
    return RecordJson::nameOfIndex(tabAlignmentNames(), alignment);
}

QJsonObject BxTabStop::toJson() const
{
    QJsonObject obj;
    obj.insert(QStringLiteral("position"), position);
    obj.insert(QStringLiteral("alignment"), tabAlignmentName(alignment));
    if (!leader.isNull())
        obj.insert(QStringLiteral("leader"), QString(leader));
    if (!hwpxLeader.isEmpty())
        obj.insert(QStringLiteral("hwpxLeader"), hwpxLeader);
    return obj;
}

BxTabStop BxTabStop::fromJson(const QJsonObject &obj)
{
    BxTabStop stop;
    stop.position = obj.value(QStringLiteral("position")).toDouble(0.0);
    stop.alignment = RecordJson::indexOfName(tabAlignmentNames(),
                                             obj.value(QStringLiteral("alignment")).toString());
    const QString leaderText = obj.value(QStringLiteral("leader")).toString();
    if (!leaderText.isEmpty())
        stop.leader = leaderText.at(0);
    stop.hwpxLeader = obj.value(QStringLiteral("hwpxLeader")).toString();
    return stop;
}

} // namespace brixo::Doc
