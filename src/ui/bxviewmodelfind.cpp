// Find and replace: findAll, findNext, findPrevious, replaceNext, replaceAll, findFormattedText.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

int BxEditorViewModel::findAll(const QString &, bool, bool, bool) { return 0; }

bool BxEditorViewModel::findNext() { return false; }

bool BxEditorViewModel::findPrevious() { return false; }

bool BxEditorViewModel::replaceNext(const QString &, const QString &) { return false; }

int BxEditorViewModel::replaceAll(const QString &, const QString &) { return 0; }

int BxEditorViewModel::findFormattedText(const QString &, bool, bool) { return 0; }

} // namespace brixo::Ui
