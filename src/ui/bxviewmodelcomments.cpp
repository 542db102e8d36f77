// Comments: adding, editing, resolving, deleting and listing.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::addComment(const QString &) {}

void BxEditorViewModel::resolveComment(int) {}

void BxEditorViewModel::unresolveComment(int) {}

void BxEditorViewModel::editComment(int, const QString &) {}

void BxEditorViewModel::deleteComment(int) {}

QVariantList BxEditorViewModel::comments() { return {}; }

int BxEditorViewModel::commentCount() const { return 0; }

} // namespace brixo::Ui
