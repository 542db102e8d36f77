// Table formulas and charts: evaluateTableFormula, insertChart, tableChartData.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

QString BxEditorViewModel::evaluateTableFormula(int, int, const QString &) { return {}; }

void BxEditorViewModel::insertChart(const QString &, const QVariantList &, const QStringList &) {}

QVariantMap BxEditorViewModel::tableChartData() { return {}; }

} // namespace brixo::Ui
