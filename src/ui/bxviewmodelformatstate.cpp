// Format state and model-path format access.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::refreshFormatStateFromCanvas() {}

QVariantMap BxEditorViewModel::getCharPropertiesAt(int, int, int) { return {}; }

QVariantMap BxEditorViewModel::getParaPropertiesAt(int, int) { return {}; }

int BxEditorViewModel::findOrCreateFontId(const QString &) { return 0; }

bool BxEditorViewModel::applyCharFormat(int, int, int, int, const QVariantMap &) { return false; }

bool BxEditorViewModel::applyParaFormatAt(int, int, const QVariantMap &) { return false; }

void BxEditorViewModelPrivate::refreshFormatState() {}

} // namespace brixo::Ui
