// Page setup and breaks, page border, page colour and watermark.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

bool BxEditorViewModel::getPageHide(int) { return false; }

void BxEditorViewModel::setPageHide(int, bool) {}

void BxEditorViewModel::insertColumnBreak() {}

void BxEditorViewModel::setColumnDef(int, double) {}

void BxEditorViewModel::setPaperSize(const QString &) {}

void BxEditorViewModel::insertPageBreak() {}

void BxEditorViewModel::setColumnCount(int) {}

void BxEditorViewModel::setPageNumberFormat(const QString &) {}

QString BxEditorViewModel::pageNumberFormat() { return d->pageNumberFormat; }

QVariantMap BxEditorViewModel::pageBorder() { return {}; }

bool BxEditorViewModel::setPageBorder(const QVariantMap &) { return false; }

void BxEditorViewModel::setMarginLeft(double) {}

void BxEditorViewModel::setMarginRight(double) {}

void BxEditorViewModel::setMarginTop(double) {}

void BxEditorViewModel::setMarginBottom(double) {}

void BxEditorViewModel::setLandscapeOrientation(bool) {}

void BxEditorViewModel::setPageColor(const QColor &) {}

void BxEditorViewModel::setWatermarkText(const QString &) {}

void BxEditorViewModel::setWatermarkImagePath(const QString &) {}

} // namespace brixo::Ui
