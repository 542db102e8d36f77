// Table and cell properties: tableProperties, cellBorderProperties, their setters and applyCellStyle.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

bool BxEditorViewModel::applyCellStyle(int, int, int, int, const QString &) { return false; }

QVariantMap BxEditorViewModel::tableProperties() { return {}; }

void BxEditorViewModel::setTableProperties(const QVariantMap &) {}

QVariantMap BxEditorViewModel::cellBorderProperties() { return {}; }

void BxEditorViewModel::setCellBorderProperties(const QVariantMap &) {}

} // namespace brixo::Ui
