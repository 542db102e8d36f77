// Equations, code blocks, horizontal rules and object navigation.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

int BxEditorViewModel::findNearestControlForward(int, int) { return 0; }

int BxEditorViewModel::findNearestControlBackward(int, int) { return 0; }

int BxEditorViewModel::getTextboxControlIndex(int, int) { return 0; }

QString BxEditorViewModel::exportControlHtml(int, int) { return {}; }

QByteArray BxEditorViewModel::renderEquationPreview(const QString &, int, int) { return {}; }

QString BxEditorViewModel::renderEquationDataUri(const QString &, int, int) { return {}; }

void BxEditorViewModel::insertMath(const QString &) {}

QVariantMap BxEditorViewModel::getEquationProperties(int, int) { return {}; }

void BxEditorViewModel::setEquationProperties(int, int, const QVariantMap &) {}

void BxEditorViewModel::insertHorizontalRule() {}

void BxEditorViewModel::insertCodeBlock(const QString &) {}

} // namespace brixo::Ui
