// Table commands: inserting, rows and columns, equalising, splitting, merging, sorting, text to table and back, counting and visiting.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

bool BxEditorViewModel::deleteTableControl(int, int) { return false; }

bool BxEditorViewModel::createTable(int, int) { return false; }

bool BxEditorViewModel::createTableEx(int, int, const QVariantList &) { return false; }

void BxEditorViewModel::insertTable(int, int) {}

void BxEditorViewModel::insertTableRow(bool) {}

void BxEditorViewModel::insertTableColumn(bool) {}

void BxEditorViewModel::deleteTableRow() {}

void BxEditorViewModel::deleteTableColumn() {}

void BxEditorViewModel::equalizeRowHeights() {}

void BxEditorViewModel::equalizeColumnWidths() {}

void BxEditorViewModel::splitTableAtCursor() {}

bool BxEditorViewModel::sortTableRows(int, bool, bool) { return false; }

void BxEditorViewModel::mergeTableWithNext() {}

void BxEditorViewModel::textToTable(const QString &) {}

void BxEditorViewModel::tableToText(const QString &) {}

void BxEditorViewModel::goToTable(int) {}

int BxEditorViewModel::tableCount() { return 0; }

} // namespace brixo::Ui
