// Paragraph formatting commands: alignment, line spacing, spacing, indents and ruler drags.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::setAlignment(int) {}

void BxEditorViewModel::setLineSpacing(double) {}

void BxEditorViewModel::setSpaceBefore(double) {}

void BxEditorViewModel::setSpaceAfter(double) {}

void BxEditorViewModel::setFirstLineIndent(double) {}

void BxEditorViewModel::increaseIndent() {}

void BxEditorViewModel::decreaseIndent() {}

void BxEditorViewModel::setLeftIndent(double) {}

void BxEditorViewModel::setRightIndent(double) {}

void BxEditorViewModel::moveRulerMarker(const QString &, double, double, double) {}

} // namespace brixo::Ui
