// Recovery copies and autosave: autoSaveToRecoveryFile, discardRecoveryFile, restoreFromRecovery, the autosave switch and interval.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include <QTimer>

namespace brixo::Ui {

bool BxEditorViewModel::autoSaveToRecoveryFile() { return false; }

void BxEditorViewModel::discardRecoveryFile() {}

bool BxEditorViewModel::restoreFromRecovery() { return false; }

void BxEditorViewModelPrivate::onAutoSaveTimeout() {}

void BxEditorViewModel::setAutoSaveEnabled(bool enabled)
{
    if (d->autoSaveEnabled == enabled)
        return;
    d->autoSaveEnabled = enabled;
    Q_EMIT autoSaveEnabledChanged();
}

void BxEditorViewModel::setAutoSaveIntervalMs(int ms)
{
    ms = qMax(1000, ms);
    if (d->autoSaveIntervalMs == ms)
        return;
    d->autoSaveIntervalMs = ms;
    d->autosaveTimer->setInterval(ms);
    Q_EMIT autoSaveIntervalChanged();
}

} // namespace brixo::Ui
