// Mail merge: data loading, merge fields, preview and merged output.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

bool BxEditorViewModel::loadMailMergeData(const QString &) { return false; }

QStringList BxEditorViewModel::mailMergeFields() { return {}; }

void BxEditorViewModel::insertMergeField(const QString &) {}

int BxEditorViewModel::mailMergeRecordCount() { return 0; }

QString BxEditorViewModel::previewMergeRecord(int) { return {}; }

int BxEditorViewModel::mergeToFile(const QString &) { return 0; }

int BxEditorViewModel::mergeToFiles(const QString &, const QString &, const QString &) { return 0; }

bool BxEditorViewModel::loadMailMergeDataUrl(const QUrl &) { return false; }

int BxEditorViewModel::mergeToFileUrl(const QUrl &) { return 0; }

int BxEditorViewModel::mergeToFilesUrl(const QUrl &, const QString &, const QString &) { return 0; }

} // namespace brixo::Ui
