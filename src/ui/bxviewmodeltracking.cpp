// Tracked changes: the tracking switch, the change list, accepting and rejecting.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

int BxEditorViewModel::trackedChangeIndexAtCursor() { return 0; }

void BxEditorViewModel::acceptChange(int) {}

void BxEditorViewModel::rejectChange(int) {}

bool BxEditorViewModel::acceptAllChanges() { return false; }

bool BxEditorViewModel::rejectAllChanges() { return false; }

QVariantList BxEditorViewModel::trackedChanges() { return {}; }

bool BxEditorViewModel::trackChangesEnabled() const { return d->trackChangesEnabled; }

void BxEditorViewModel::setTrackChangesEnabled(bool) {}

} // namespace brixo::Ui
