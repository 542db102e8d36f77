#pragma once

#include "doc/bxposition.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace brixo::Doc {

// How deep replies in replies are followed, read or written: a hostile file
// could nest them deeply enough to exhaust the stack.
inline constexpr int MaxReplyDepth = 64;

// A note attached to a stretch of text, with its thread of replies. Each reply
// is a complete comment and may carry replies of its own.
struct BxComment
{
    QString id;
    QString author;
    QDateTime created;
    QDateTime modified;
    QString text;
    BxPosition start;
    BxPosition end;
    QList<BxComment> replies;
    bool resolved = false;
    // The comment's element as a reader read it and the text it gave, in
    // memory only: while the text is unchanged a writer of the same format
    // writes the element back, with what the text does not hold (tables,
    // fields, formats).
    QByteArray markupAsRead;
    QString textAsRead;

    // Every key is always written; times carry milliseconds so that they
    // survive a round trip exactly.
    QJsonObject toJson() const;
    static BxComment fromJson(const QJsonObject &object);

    bool operator==(const BxComment &other) const;
    bool operator!=(const BxComment &other) const { return !(*this == other); }
};

} // namespace brixo::Doc
