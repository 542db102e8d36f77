// Tables of contents and lists of captions.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

bool BxEditorViewModel::insertTableOfContents(bool, bool, bool) { return false; }

bool BxEditorViewModel::insertListOfCaptions(const QString &) { return false; }

} // namespace brixo::Ui
