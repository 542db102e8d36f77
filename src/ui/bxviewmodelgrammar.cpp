// Grammar check and auto-correct.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

QString BxEditorViewModel::autoCorrect(const QString &) const { return {}; }

QVariantList BxEditorViewModel::checkGrammar() { return {}; }

void BxEditorViewModel::applyGrammarSuggestion(int) {}

} // namespace brixo::Ui
