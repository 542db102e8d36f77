// Pictures: inserting, properties by index, counting, jumping and the picture at the caret.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

QVariantMap BxEditorViewModel::getPictureProperties(int, int) { return {}; }

void BxEditorViewModel::setPictureProperties(int, int, const QVariantMap &) {}

bool BxEditorViewModel::deletePictureControl(int, int) { return false; }

bool BxEditorViewModel::insertPicture(const QUrl &) { return false; }

QByteArray BxEditorViewModel::getControlImageData(int, int) { return {}; }

QString BxEditorViewModel::getControlImageMime(int, int) { return {}; }

void BxEditorViewModel::insertImage(const QUrl &) {}

bool BxEditorViewModel::resizeImageAtCursor(double, double) { return false; }

void BxEditorViewModel::goToImage(int) {}

int BxEditorViewModel::imageCount() { return 0; }

bool BxEditorViewModel::setImageWrap(const QString &) { return false; }

QString BxEditorViewModel::imageWrap() { return {}; }

bool BxEditorViewModel::resetImageSize() { return false; }

QVariantMap BxEditorViewModel::imageSizeAtCursor() { return {}; }

bool BxEditorViewModel::cropImage(double, double, double, double) { return false; }

QVariantList BxEditorViewModel::imageCrop() { return {}; }

bool BxEditorViewModel::arrangeImage(int) { return false; }

bool BxEditorViewModel::imageAspectLocked() { return false; }

void BxEditorViewModel::setImageAspectLocked(bool) {}

} // namespace brixo::Ui
