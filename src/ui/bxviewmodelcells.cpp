// Cell contents and cell merging by index.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

bool BxEditorViewModel::splitTableCell(int, int, int, int) { return false; }

bool BxEditorViewModel::splitTableCellInto(int sectionIdx, int blockIdx, int row, int col, int, int) { return splitTableCell(sectionIdx, blockIdx, row, col); }

QVariantMap BxEditorViewModel::getCellCharPropertiesAt(int, int, int, int, int, int) { return {}; }

QVariantMap BxEditorViewModel::getCellParaPropertiesAt(int, int, int, int, int) { return {}; }

int BxEditorViewModel::getCellParagraphCount(int, int, int, int) { return 0; }

int BxEditorViewModel::getCellParagraphLength(int, int, int, int, int) { return 0; }

QString BxEditorViewModel::getTextInCell(int, int, int, int, int) { return {}; }

bool BxEditorViewModel::mergeTableCells(int, int, int, int, int, int) { return false; }

int BxEditorViewModel::splitTableCellsInRange(int, int, int, int, int, int) { return 0; }

bool BxEditorViewModel::deleteTextInCell(int, int, int, int, int, int, int) { return false; }

bool BxEditorViewModel::mergeParagraphInCell(int, int, int, int, int) { return false; }

bool BxEditorViewModel::splitParagraphInCell(int, int, int, int, int, int) { return false; }

bool BxEditorViewModel::applyParaFormatInCell(int, int, int, int, int, const QVariantMap &) { return false; }

QString BxEditorViewModel::exportSelectionInCellHtml(int, int, int, int) { return {}; }

} // namespace brixo::Ui
