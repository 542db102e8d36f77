// Hyperlinks: insertLink, linkAtCursor.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

QString BxEditorViewModel::linkAtCursor() { return {}; }

void BxEditorViewModel::insertLink(const QString &, const QString &) {}

} // namespace brixo::Ui
