// PDF export and printing: exportPdf, printDocument, printPreviewPageCount.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::exportPdf(const QUrl &fileUrl)
{
    const QString path = fileUrl.isLocalFile() ? fileUrl.toLocalFile() : fileUrl.toString();
    Q_EMIT exportFailed(path, QStringLiteral("PDF export is not available"));
}

void BxEditorViewModel::printDocument() {}

int BxEditorViewModel::printPreviewPageCount() { return d->pageCount; }

} // namespace brixo::Ui
