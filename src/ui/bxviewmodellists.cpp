// Lists, drop caps and outline levels.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

bool BxEditorViewModel::setNumberingRestart(int, int, int) { return false; }

void BxEditorViewModel::applyBullet(const QString &) {}

bool BxEditorViewModel::applyDropCap(const QString &, int) { return false; }

QString BxEditorViewModel::currentDropCap() { return {}; }

bool BxEditorViewModel::applyPictureBullet(const QUrl &) { return false; }

void BxEditorViewModel::applyOutlineLevel(int) {}

void BxEditorViewModel::increaseOutlineLevel() {}

void BxEditorViewModel::decreaseOutlineLevel() {}

int BxEditorViewModel::currentOutlineLevel() { return 0; }

} // namespace brixo::Ui
