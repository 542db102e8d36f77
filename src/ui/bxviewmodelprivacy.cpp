// Privacy scan and masking.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

QVariantList BxEditorViewModel::scanPrivacyInfo() { return {}; }

void BxEditorViewModel::maskPrivacyInfo(int) {}

void BxEditorViewModel::maskAllPrivacyInfo() {}

} // namespace brixo::Ui
