// Saving and exporting: saveDocument, saveDocumentAs, the HWPX/DOCX exports, Markdown source, plain text, saveAsSuggestion.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

bool BxEditorViewModel::saveDocument() { return false; }

void BxEditorViewModel::saveDocumentAs(const QUrl &fileUrl)
{
    const QString path = fileUrl.isLocalFile() ? fileUrl.toLocalFile() : fileUrl.toString();
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        exportPdf(fileUrl);
        return;
    }
    // No writer is wired in yet: the document keeps its path, format and name.
    Q_EMIT saveFailed(path);
}

bool BxEditorViewModel::exportHwpx(const QUrl &) { return false; }

bool BxEditorViewModel::exportDocx(const QUrl &) { return false; }

bool BxEditorViewModel::exportHwpWithAdapter(const QUrl &, const QString &) { return false; }

QByteArray BxEditorViewModel::serializeHwpWithVerify() { return {}; }

bool BxEditorViewModel::shareDocument() { return false; }

QString BxEditorViewModel::documentPlainText() { return {}; }

QString BxEditorViewModel::markdownSource() { return {}; }

void BxEditorViewModel::setMarkdownSource(const QString &) {}

QString BxEditorViewModel::filePath() { return {}; }

QUrl BxEditorViewModel::saveAsSuggestion() { return {}; }

} // namespace brixo::Ui
