// Styles: applyStyle, availableStyles, addCustomStyle, removeCustomStyle.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::applyStyle(const QString &) {}

QStringList BxEditorViewModel::availableStyles() { return {}; }

void BxEditorViewModel::addCustomStyle(const QString &) {}

bool BxEditorViewModel::removeCustomStyle(const QString &) { return false; }

} // namespace brixo::Ui
