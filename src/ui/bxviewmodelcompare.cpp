// Document comparison and merge: compareWithDocument(Url), mergeWithDocument(Url).

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

QVariantList BxEditorViewModel::compareWithDocument(const QString &) { return {}; }

QVariantMap BxEditorViewModel::compareWithDocumentUrl(const QUrl &) { return {}; }

int BxEditorViewModel::mergeWithDocument(const QString &) { return 0; }

QVariantMap BxEditorViewModel::mergeWithDocumentUrl(const QUrl &) { return {}; }

} // namespace brixo::Ui
