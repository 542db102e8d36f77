// Headers and footers: by cursor, by index, first-page and even-page variants, hiding.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

QVariantList BxEditorViewModel::getHeaderFooterList() { return {}; }

QString BxEditorViewModel::getHeaderFooterText(int, bool) { return {}; }

void BxEditorViewModel::setHeaderFooterText(int, bool, const QString &) {}

void BxEditorViewModel::deleteHeaderFooter(int, bool) {}

bool BxEditorViewModel::hasHeaderFooter(int, bool) { return false; }

QVariantMap BxEditorViewModel::getHeaderFooterParaInfo(int, bool) { return {}; }

QVariantMap BxEditorViewModel::getParaPropertiesInHF(int, bool, int) { return {}; }

bool BxEditorViewModel::toggleHideHeaderFooter(int, bool) { return false; }

bool BxEditorViewModel::isHeaderFooterHidden(int, bool) { return false; }

bool BxEditorViewModel::createHeaderFooter(int, bool) { return false; }

bool BxEditorViewModel::insertParagraphInHF(int, bool, const QString &) { return false; }

bool BxEditorViewModel::applyHFTemplate(int, bool, const QString &) { return false; }

bool BxEditorViewModel::applyParaFormatInHF(int, bool, int, const QVariantMap &) { return false; }

bool BxEditorViewModel::deleteTextInHeaderFooter(int, bool, int, int, int) { return false; }

bool BxEditorViewModel::insertFieldInHF(int, bool, const QString &) { return false; }

bool BxEditorViewModel::mergeParagraphInHF(int, bool, int) { return false; }

bool BxEditorViewModel::mergeParagraphInHeaderFooter(int, bool, int) { return false; }

int BxEditorViewModel::navigateHFByPage(int, bool, int) { return 0; }

int BxEditorViewModel::navigateHeaderFooterByPage(int, bool, int) { return 0; }

bool BxEditorViewModel::insertHeader() { return false; }

bool BxEditorViewModel::insertFooter() { return false; }

QString BxEditorViewModel::headerText() { return {}; }

QString BxEditorViewModel::footerText() { return {}; }

void BxEditorViewModel::setHeaderText(const QString &) {}

void BxEditorViewModel::setFooterText(const QString &) {}

bool BxEditorViewModel::isFirstPageHeaderDifferent(int) { return false; }

void BxEditorViewModel::setFirstPageHeaderDifferent(bool, int) {}

bool BxEditorViewModel::isFirstPageFooterDifferent(int) { return false; }

void BxEditorViewModel::setFirstPageFooterDifferent(bool, int) {}

bool BxEditorViewModel::isEvenPageHeaderDifferent(int) { return false; }

void BxEditorViewModel::setEvenPageHeaderDifferent(bool, int) {}

bool BxEditorViewModel::isEvenPageFooterDifferent(int) { return false; }

void BxEditorViewModel::setEvenPageFooterDifferent(bool, int) {}

bool BxEditorViewModel::isMirroredMargins(int) { return false; }

void BxEditorViewModel::setMirroredMargins(bool, int) {}

QString BxEditorViewModel::getFirstPageHeaderText(int) { return {}; }

void BxEditorViewModel::setFirstPageHeaderText(const QString &, int) {}

QString BxEditorViewModel::getFirstPageFooterText(int) { return {}; }

void BxEditorViewModel::setFirstPageFooterText(const QString &, int) {}

QString BxEditorViewModel::getEvenPageHeaderText(int) { return {}; }

void BxEditorViewModel::setEvenPageHeaderText(const QString &, int) {}

QString BxEditorViewModel::getEvenPageFooterText(int) { return {}; }

void BxEditorViewModel::setEvenPageFooterText(const QString &, int) {}

} // namespace brixo::Ui
