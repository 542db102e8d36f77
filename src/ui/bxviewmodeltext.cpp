// Model-path text editing, undo and redo.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

int BxEditorViewModel::getParagraphCount(int) { return 0; }

int BxEditorViewModel::getParagraphLength(int, int) { return 0; }

QString BxEditorViewModel::getTextRange(int, int, int, int) { return {}; }

bool BxEditorViewModel::deleteTextRange(int, int, int, int) { return false; }

bool BxEditorViewModel::splitParagraph(int, int, int) { return false; }

bool BxEditorViewModel::mergeParagraphAt(int, int) { return false; }

void BxEditorViewModel::insertText(const QString &) {}

void BxEditorViewModel::undo() {}

void BxEditorViewModel::redo() {}

QStringList BxEditorViewModel::undoDescriptions() { return {}; }

void BxEditorViewModel::selectAll() {}

QString BxEditorViewModel::selectedText() { return {}; }

bool BxEditorViewModel::canUndo() const { return false; }

bool BxEditorViewModel::canRedo() const { return false; }

} // namespace brixo::Ui
