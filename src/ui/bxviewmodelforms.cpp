// Form fields: check boxes, text fields, their values and the form-data export.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::insertCheckbox(bool, const QString &) {}

bool BxEditorViewModel::toggleCheckboxAtCursor() { return false; }

void BxEditorViewModel::insertTextFormField(const QString &, const QString &) {}

QVariantList BxEditorViewModel::formFieldValues() { return {}; }

bool BxEditorViewModel::exportFormData(const QUrl &) { return false; }

} // namespace brixo::Ui
