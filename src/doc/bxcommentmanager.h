#pragma once

#include "doc/bxcomment.h"

#include <QList>
#include <QObject>
#include <QString>

namespace brixo::Doc {

// Store of a document's top-level comments. It never looks at the document's
// text; callers fill in the anchors.
class BxCommentManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int commentCount READ commentCount NOTIFY commentsUpdated)

public:
    explicit BxCommentManager(QObject *parent = nullptr);
    ~BxCommentManager() override;

    const QList<BxComment> &comments() const { return m_comments; }
    int commentCount() const { return int(m_comments.size()); }

    // Gives an empty id a new UUID and invalid times the current time, then
    // appends. Replies are taken over as they are.
    void addComment(BxComment comment);

    // Lookups match the first top-level comment with exactly this id; replies
    // are never searched. The pointer lives until the next add or delete.
    BxComment *findComment(const QString &id);
    // The top-level comment at `index` of the list, for a caller that
    // fills in its anchors; null outside the list. Lives as findComment's.
    BxComment *commentAt(int index);
    bool deleteComment(const QString &id);
    bool resolveComment(const QString &id);
    bool unresolveComment(const QString &id);
    bool editComment(const QString &id, const QString &text);

Q_SIGNALS:
    void commentsUpdated();
    void commentResolved(const QString &id, bool resolved);
    void replyAdded(const QString &parentId);

private:
    int indexOf(const QString &id) const;
    bool setResolved(const QString &id, bool resolved);

    QList<BxComment> m_comments;
};

} // namespace brixo::Doc
