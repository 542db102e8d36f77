// Snapshots and named versions: saveSnapshot, restoreSnapshot, saveVersion, restoreVersion, deleteVersion, compareWithVersion.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

QString BxEditorViewModel::saveSnapshot() { return {}; }

bool BxEditorViewModel::restoreSnapshot(const QString &) { return false; }

bool BxEditorViewModel::discardSnapshot(const QString &) { return false; }

QString BxEditorViewModel::saveVersion(const QString &) { return {}; }

QVariantList BxEditorViewModel::documentVersions() { return {}; }

bool BxEditorViewModel::restoreVersion(const QString &) { return false; }

bool BxEditorViewModel::deleteVersion(const QString &) { return false; }

QVariantList BxEditorViewModel::compareWithVersion(const QString &) { return {}; }

} // namespace brixo::Ui
