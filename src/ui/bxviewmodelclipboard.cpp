// Clipboard operations: cut, copy, paste, pasteAsPlainText, pasteSpecial and the clipboard queries.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::cut() {}

void BxEditorViewModel::copy() {}

void BxEditorViewModel::paste() {}

void BxEditorViewModel::pasteAsPlainText() {}

void BxEditorViewModel::pasteSpecial(int) {}

void BxEditorViewModel::clearClipboard() {}

bool BxEditorViewModel::hasInternalClipboard() { return false; }

QString BxEditorViewModel::getClipboardText() { return {}; }

bool BxEditorViewModel::clipboardHasControl() { return false; }

QString BxEditorViewModel::exportSelectionHtml() { return {}; }

bool BxEditorViewModel::canCut() const { return false; }

bool BxEditorViewModel::canCopy() const { return false; }

} // namespace brixo::Ui
