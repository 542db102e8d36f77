// Summaries, translation languages and the compatibility check.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::checkCompatibility() {}

QString BxEditorViewModel::summarizeDocument(int) { return {}; }

QStringList BxEditorViewModel::supportedTranslationLanguages() const { return {}; }

} // namespace brixo::Ui
