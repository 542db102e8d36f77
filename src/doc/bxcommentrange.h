#pragma once

#include <QJsonObject>
#include <QStringList>

namespace brixo::Doc {

// Ties comment ids to a stretch of body runs. The indices are kept exactly as
// their producer gave them; nothing checks or updates them when blocks move.
struct BxCommentRange
{
    int startBlock = 0;
    int startRun = 0;
    int endBlock = 0;
    int endRun = 0;
    QStringList commentIds;

    // Indices are always written (0 is a real block index); the id list only
    // when non-empty.
    QJsonObject toJson() const;
    static BxCommentRange fromJson(const QJsonObject &object);

    friend bool operator==(const BxCommentRange &a, const BxCommentRange &b)
    {
        return a.startBlock == b.startBlock && a.startRun == b.startRun
            && a.endBlock == b.endBlock && a.endRun == b.endRun
            && a.commentIds == b.commentIds;
    }
    friend bool operator!=(const BxCommentRange &a, const BxCommentRange &b) { return !(a == b); }
};

} // namespace brixo::Doc
