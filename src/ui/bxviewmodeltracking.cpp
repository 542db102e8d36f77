// Tracked changes: the tracking switch, the change list, accepting and
// rejecting.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "doc/bxtrackchangesmanager.h"
#include "doc/bxtrackedchange.h"

namespace brixo::Ui {

using namespace brixo::Doc;

bool BxEditorViewModel::trackChangesEnabled() const
{
    return d->trackChangesEnabled;
}

// The switch is held in three places, this flag, the manager and the document's metadata, and they
// are set together here. Setting the present value again does nothing and emits nothing.
void BxEditorViewModel::setTrackChangesEnabled(bool enabled)
{
    if (d->trackChangesEnabled == enabled)
        return;
    d->trackChangesEnabled = enabled;
    d->trackChangesManager->setTrackingEnabled(enabled);
    // The document says so when saved, to a program that reads the switch.
    if (d->document && d->document->metadata().tracksChanges != enabled) {
        // The metadata is copied, changed and set back whole, which keeps its other fields as they
        // were.
        BxDocumentMetadata metadata = d->document->metadata();
        metadata.tracksChanges = enabled;
        d->document->setMetadata(metadata);
    }
    Q_EMIT trackChangesEnabledChanged();
}

QVariantList BxEditorViewModel::trackedChanges()
{
    if (d->hasCanvas())
        return d->callCanvas("trackedChangeList", QVariantList());
    QVariantList list;
    const QList<BxTrackedChange> &records = d->trackChangesManager->changes();
    // The index is the position in the manager's full list, not in the list returned. Of three
    // records with the middle one already resolved, the result has two entries, with indexes 0 and
    // 2, and acceptChange and rejectChange expect those numbers.
    for (int i = 0; i < records.size(); ++i) {
        const BxTrackedChange &change = records.at(i);
        if (!change.isPending())
            continue;
        // A deletion has its words in the old text; the other types show the new text.
        list.append(QVariantMap{
            {QStringLiteral("index"), i},
            {QStringLiteral("type"), trackedChangeTypeName(change.type).toLower()},
            {QStringLiteral("author"), change.author},
            {QStringLiteral("text"),
             change.type == TrackedDelete ? change.oldText : change.newText},
            {QStringLiteral("timestamp"), change.timestamp.toString(Qt::ISODate)},
        });
    }
    return list;
}

int BxEditorViewModel::trackedChangeIndexAtCursor()
{
    if (d->hasCanvas())
        return d->callCanvas("trackedChangeIndexAtCursor", -1);
    return 0;
}

// The index must come from trackedChanges() under the same conditions: with a canvas it counts the
// canvas's changes, without one the manager's records.
void BxEditorViewModel::acceptChange(int index)
{
    if (d->formatLocked())
        return;
    // The last argument decides the outcome: true accepts the change, false, as in rejectChange,
    // rejects it.
    if (d->hasCanvas())
        d->runCanvas("resolveTrackedChangeAt", index, true);
    else
        d->trackChangesManager->acceptChange(index);
    // Marked before the signals, so that a listener asking for the modified state gets the new
    // one.
    d->markModified();
    Q_EMIT contentChanged();
    Q_EMIT modifiedChanged();
}

void BxEditorViewModel::rejectChange(int index)
{
    if (d->formatLocked())
        return;
    if (d->hasCanvas())
        d->runCanvas("resolveTrackedChangeAt", index, false);
    else
        d->trackChangesManager->rejectChange(index);
    d->markModified();
    Q_EMIT contentChanged();
    Q_EMIT modifiedChanged();
}

// False means the format lock stopped the call. True says that the request was passed on, not that
// there was a change to accept. Unlike acceptChange, which picks one side, this addresses the
// canvas and the manager both.
bool BxEditorViewModel::acceptAllChanges()
{
    if (d->formatLocked())
        return false;
    d->runCanvas("canvasAcceptAllChanges");
    d->trackChangesManager->acceptAllChanges();
    d->markModified();
    Q_EMIT modifiedChanged();
    return true;
}

bool BxEditorViewModel::rejectAllChanges()
{
    if (d->formatLocked())
        return false;
    d->runCanvas("canvasRejectAllChanges");
    d->trackChangesManager->rejectAllChanges();
    d->markModified();
    Q_EMIT modifiedChanged();
    return true;
}

} // namespace brixo::Ui
