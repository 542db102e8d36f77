// Shapes, groups and connectors.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

QVariantMap BxEditorViewModel::getShapeProperties(int, int) { return {}; }

void BxEditorViewModel::setShapeProperties(int, int, const QVariantMap &) {}

bool BxEditorViewModel::deleteShapeControl(int, int) { return false; }

bool BxEditorViewModel::groupShapes(const QVariantList &) { return false; }

bool BxEditorViewModel::changeShapeZOrder(int, int, int) { return false; }

bool BxEditorViewModel::createShapeControl(const QString &, double, double) { return false; }

bool BxEditorViewModel::ungroupShape(int, int) { return false; }

void BxEditorViewModel::insertShape(const QString &, double, double) {}

void BxEditorViewModel::recalculateConnectorRouting() {}

bool BxEditorViewModel::insertConnector(const QString &, double, double, double, double) { return false; }

bool BxEditorViewModel::moveLineEndpoint(int, int, bool, double, double) { return false; }

void BxEditorViewModel::updateConnectorSubjectIds() {}

void BxEditorViewModel::updateConnectorsInSection(int) {}

} // namespace brixo::Ui
