/*
 * Keeps tracked changes in an append-only list and settles each by setting one of its two flags.
 * Single decisions pass through decide, which checks the index and that the record is pending;
 * bulk ones pass through decideAll, which skips settled records. Both leave the flag and the
 * per-record signal to mark, then emit changesUpdated once.
 */
#include "doc/bxtrackchangesmanager.h"

#include <QUuid>

namespace brixo::Doc {

BxTrackChangesManager::BxTrackChangesManager(QObject *parent)
    : QObject(parent)
{
}

BxTrackChangesManager::~BxTrackChangesManager() = default;

void BxTrackChangesManager::setTrackingEnabled(bool enabled)
{
    if (m_trackingEnabled == enabled)
        return;
    m_trackingEnabled = enabled;
    Q_EMIT trackingEnabledChanged(enabled);
}

void BxTrackChangesManager::setCurrentAuthor(const QString &author)
{
    if (m_currentAuthor == author)
        return;
    m_currentAuthor = author;
    Q_EMIT currentAuthorChanged(author);
}

void BxTrackChangesManager::addChange(BxTrackedChange change)
{
    if (change.id.isEmpty())
        change.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (change.author.isEmpty())
        change.author = m_currentAuthor;
    if (!change.timestamp.isValid())
        change.timestamp = QDateTime::currentDateTime();
    m_changes.append(std::move(change));
    Q_EMIT changesUpdated();
}

// Checks nothing itself: the caller must pass a valid index of a pending record, or a record could
// end up with both flags set.
void BxTrackChangesManager::mark(int index, bool accept)
{
    if (accept) {
        m_changes[index].accepted = true;
        Q_EMIT changeAccepted(index);
    } else {
        m_changes[index].rejected = true;
        Q_EMIT changeRejected(index);
    }
}

bool BxTrackChangesManager::decide(int index, bool accept)
{
    // A decision is final: accepting record 2 and then rejecting it returns false, with no signal
    // and no change.
    if (index < 0 || index >= m_changes.size() || !m_changes.at(index).isPending())
        return false;
    mark(index, accept);
    Q_EMIT changesUpdated();
    return true;
}

bool BxTrackChangesManager::acceptChange(int index)
{
    return decide(index, true);
}

bool BxTrackChangesManager::rejectChange(int index)
{
    return decide(index, false);
}

void BxTrackChangesManager::decideAll(bool accept)
{
    // Stays false when no record was pending, so such a call emits nothing.
    bool marked = false;
    // Receivers see each record marked before the next one is looked at, so
    // index by position rather than holding a reference across the emit.
    for (int i = 0; i < m_changes.size(); ++i) {
        if (!m_changes.at(i).isPending())
            continue;
        mark(i, accept);
        marked = true;
    }
    if (marked)
        Q_EMIT changesUpdated();
}

void BxTrackChangesManager::acceptAllChanges()
{
    decideAll(true);
}

void BxTrackChangesManager::rejectAllChanges()
{
    decideAll(false);
}

} // namespace brixo::Doc
