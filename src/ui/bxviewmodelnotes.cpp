// Footnotes and endnotes.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

QVariantMap BxEditorViewModel::getFootnoteInfo(int) { return {}; }

bool BxEditorViewModel::deleteTextInFootnote(int, int, int) { return false; }

bool BxEditorViewModel::mergeParagraphInFootnote(int, int) { return false; }

void BxEditorViewModel::insertFootnote(const QString &) {}

void BxEditorViewModel::insertEndnote(const QString &) {}

bool BxEditorViewModel::goToNextFootnote() { return false; }

} // namespace brixo::Ui
