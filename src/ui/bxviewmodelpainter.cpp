// Format painter, clear formatting and case toggling.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::toggleFormatPainter() {}

void BxEditorViewModel::activateFormatPainter() {}

void BxEditorViewModel::deactivateFormatPainter() {}

void BxEditorViewModel::applyStoredFormat() {}

void BxEditorViewModel::applyFormatPainter() {}

void BxEditorViewModel::clearFormatting() {}

void BxEditorViewModel::toggleCase() {}

} // namespace brixo::Ui
