// Navigation, outline and statistics: goToPage, goToHeading, goToBlock, headingCount, documentStatistics, documentOutline.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::goToPage(int) {}

void BxEditorViewModel::goToHeading(int) {}

bool BxEditorViewModel::goToBlock(int, int) { return false; }

int BxEditorViewModel::headingCount() { return 0; }

QVariantMap BxEditorViewModel::documentStatistics() { return {}; }

QVariantList BxEditorViewModel::documentOutline() { return {}; }

} // namespace brixo::Ui
