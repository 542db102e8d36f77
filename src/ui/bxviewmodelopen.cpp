// Opening documents: openDocument, convertToEditable, fromBytes, setDocument.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::openDocument(const QUrl &) {}

void BxEditorViewModel::convertToEditable(bool) {}

bool BxEditorViewModel::fromBytes(const QByteArray &) { return false; }

bool BxEditorViewModel::setDocument(const QString &) { return false; }

} // namespace brixo::Ui
