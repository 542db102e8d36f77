#pragma once

#include "doc/bxtrackedchange.h"

#include <QList>
#include <QObject>
#include <QString>

namespace brixo::Doc {

// Register of tracked changes and of the decisions taken on them. Accepting or
// rejecting only marks a record; the text effect is the editor's business.
// Records are never removed, so an index stays valid for the manager's life.
class BxTrackChangesManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool trackingEnabled READ trackingEnabled WRITE setTrackingEnabled NOTIFY trackingEnabledChanged)
    Q_PROPERTY(int changeCount READ changeCount NOTIFY changesUpdated)
    Q_PROPERTY(QString currentAuthor READ currentAuthor WRITE setCurrentAuthor NOTIFY currentAuthorChanged)

public:
    explicit BxTrackChangesManager(QObject *parent = nullptr);
    ~BxTrackChangesManager() override;

    bool trackingEnabled() const { return m_trackingEnabled; }
    void setTrackingEnabled(bool enabled);

    QString currentAuthor() const { return m_currentAuthor; }
    void setCurrentAuthor(const QString &author);

    int changeCount() const { return int(m_changes.size()); }
    const QList<BxTrackedChange> &changes() const { return m_changes; }

    // Fills an empty id, author and invalid time, then appends. Does not
    // consult the tracking switch; callers do.
    void addChange(BxTrackedChange change);

    bool acceptChange(int index);
    bool rejectChange(int index);
    void acceptAllChanges();
    void rejectAllChanges();

Q_SIGNALS:
    void trackingEnabledChanged(bool enabled);
    void currentAuthorChanged(const QString &author);
    void changesUpdated();
    void changeAccepted(int index);
    void changeRejected(int index);

private:
    // Marks one pending record and tells receivers about it.
    void mark(int index, bool accept);
    bool decide(int index, bool accept);
    void decideAll(bool accept);

    bool m_trackingEnabled = false;
    QString m_currentAuthor;
    QList<BxTrackedChange> m_changes;
};

} // namespace brixo::Doc
