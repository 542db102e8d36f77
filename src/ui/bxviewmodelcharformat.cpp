// Character formatting commands: the toggles, font family and size, colours, letter spacing and character width.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::toggleBold() {}

void BxEditorViewModel::toggleItalic() {}

void BxEditorViewModel::toggleUnderline() {}

void BxEditorViewModel::setFontFamily(const QString &) {}

void BxEditorViewModel::setFontSize(double) {}

void BxEditorViewModel::setFontColor(const QColor &) {}

void BxEditorViewModel::setHighlightColor(const QColor &) {}

void BxEditorViewModel::setLetterSpacing(double) {}

void BxEditorViewModel::setCharWidth(double) {}

void BxEditorViewModel::toggleStrikethrough() {}

void BxEditorViewModel::toggleCharBorder() {}

void BxEditorViewModel::toggleSubscript() {}

void BxEditorViewModel::toggleSuperscript() {}

void BxEditorViewModel::increaseFontSize() {}

void BxEditorViewModel::decreaseFontSize() {}

} // namespace brixo::Ui
