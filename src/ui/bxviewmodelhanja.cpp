// Hanja conversion: hanjaLookup, hanjaCandidatesAtCursor, replaceWithHanja.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

QStringList BxEditorViewModel::hanjaLookup(const QString &) { return {}; }

QStringList BxEditorViewModel::hanjaCandidatesAtCursor() { return {}; }

void BxEditorViewModel::replaceWithHanja(const QString &hanja) { insertText(hanja); }

} // namespace brixo::Ui
