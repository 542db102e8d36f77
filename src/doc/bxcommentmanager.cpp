/*
 * Keeps comments in one list and reports each change by signal. Lookups go through indexOf, a
 * linear scan for the first matching id, so an unknown id gives null or false and emits nothing.
 * Signals go out after the list has changed, so listeners already see the new state; a write
 * through a pointer from findComment or commentAt emits none.
 */
#include "doc/bxcommentmanager.h"

#include <QUuid>

namespace brixo::Doc {

BxCommentManager::BxCommentManager(QObject *parent)
    : QObject(parent)
{
}

BxCommentManager::~BxCommentManager() = default;

void BxCommentManager::addComment(BxComment comment)
{
    // The order matters: modified falls back to created, so created must be filled first. A new
    // comment then carries two equal times.
    if (comment.id.isEmpty())
        comment.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!comment.created.isValid())
        comment.created = QDateTime::currentDateTime();
    if (!comment.modified.isValid())
        comment.modified = comment.created;
    m_comments.append(std::move(comment));
    Q_EMIT commentsUpdated();
}

int BxCommentManager::indexOf(const QString &id) const
{
    for (int i = 0; i < m_comments.size(); ++i) {
        if (m_comments.at(i).id == id)
            return i;
    }
    return -1;
}

BxComment *BxCommentManager::findComment(const QString &id)
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : &m_comments[i];
}

BxComment *BxCommentManager::commentAt(int index)
{
    return index >= 0 && index < m_comments.size() ? &m_comments[index] : nullptr;
}

bool BxCommentManager::deleteComment(const QString &id)
{
    const int i = indexOf(id);
    if (i < 0)
        return false;
    m_comments.removeAt(i);
    Q_EMIT commentsUpdated();
    return true;
}

bool BxCommentManager::setResolved(const QString &id, bool resolved)
{
    const int i = indexOf(id);
    if (i < 0)
        return false;
    // The modified time stays as it was, and both signals go out even when the flag already had
    // this value.
    m_comments[i].resolved = resolved;
    Q_EMIT commentResolved(id, resolved);
    Q_EMIT commentsUpdated();
    return true;
}

bool BxCommentManager::resolveComment(const QString &id)
{
    return setResolved(id, true);
}

bool BxCommentManager::unresolveComment(const QString &id)
{
    return setResolved(id, false);
}

bool BxCommentManager::editComment(const QString &id, const QString &text)
{
    const int i = indexOf(id);
    if (i < 0)
        return false;
    BxComment &c = m_comments[i];
    c.text = text;
    c.modified = QDateTime::currentDateTime();
    Q_EMIT commentsUpdated();
    return true;
}

} // namespace brixo::Doc
