#include "ui/bxeditorviewmodel.h"

namespace brixo::Ui {

namespace {
QString localPath(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}
} // namespace

BxEditorViewModel::BxEditorViewModel(QObject *parent)
    : QObject(parent)
{
}

BxEditorViewModel::~BxEditorViewModel() = default;

void BxEditorViewModel::saveDocumentAs(const QUrl &fileUrl)
{
    const QString path = localPath(fileUrl);
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        exportPdf(fileUrl);
        return;
    }
    // No document writer is linked into this build yet: the document keeps
    // its previous path, format and name.
    Q_EMIT saveFailed(path);
}

void BxEditorViewModel::exportPdf(const QUrl &fileUrl)
{
    Q_EMIT exportFailed(localPath(fileUrl), QStringLiteral("PDF export is not available"));
}

} // namespace brixo::Ui
