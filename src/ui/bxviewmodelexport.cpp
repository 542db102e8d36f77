// PDF export and printing: exportPdf, printDocument, printPreviewPageCount.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "ui/bxbusycursor.h"
#include "ui/bxpagepainting.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace brixo::Ui {

using namespace brixo::Doc;

// Writes the document to a PDF file or sends it to a printer. exportPdf settles on a local path,
// lets the canvas export to it if it can, and otherwise paints the pages through a QPdfWriter; a
// target that is not a local file then gets the finished file copied back. printDocument asks with
// a dialog and uses the same page painting. Both emit aboutToSave before they read the model.
void BxEditorViewModelPrivate::applyPdfPageLayout(QPagedPaintDevice *device)
{
    Ui::applyPdfPageLayout(device, canvas.data(), document.get());
}

void BxEditorViewModelPrivate::paintDocumentPages(QPagedPaintDevice *device, QPainter *painter,
                                                  int width, int height, int fromPage,
                                                  int toPage)
{
    if (document)
        Ui::paintDocumentPages(device, painter, width, height, fromPage, toPage, canvas.data(),
                               *document);
}

void BxEditorViewModel::exportPdf(const QUrl &fileUrl)
{
    BxBusyCursor busy;
    if (!d->document) {
        Q_EMIT exportFailed(fileUrl.toString(), tr("열려 있는 문서가 없습니다"));
        return;
    }
    Q_EMIT aboutToSave();

    // toLocalFile() is empty for a URL that is not a file URL; such a target is written to a local
    // path first and sent on by streamBack.
    const bool local = !fileUrl.toLocalFile().isEmpty();
    const QString path = local ? fileUrl.toLocalFile() : materializeRemoteUrl(fileUrl);
    if (path.isEmpty()) {
        Q_EMIT exportFailed(fileUrl.toString(), tr("저장 위치를 쓸 수 없습니다"));
        return;
    }
    if (!local)
        d->stagedCopies.add(fileUrl);

    // The finished file goes back to a URL that is not a local file; true
    // when there is nothing more to do.
    auto streamBack = [&]() {
        if (local)
            return true;
        QString error;
        if (Ui::copyLocalToRemote(path, fileUrl, &error))
            return true;
        qInfo("exportPdf: stream-back to non-local URL failed (%s)", qPrintable(error));
        Q_EMIT exportFailed(path, error);
        return false;
    };

    // Returns whether or not the copy back worked: streamBack has already reported its own
    // failure, and the PDF must not be made a second time.
    if (d->callCanvas<bool>("exportPagesToPdf", false, path)) {
        if (streamBack())
            Q_EMIT exportFinished(path);
        return;
    }

    // Without a canvas, or when it could not export: the document laid out
    // by the text layouter, tables and pictures included.
    int pages = 0;
    {
        // The inner block ends the lives of painter and writer, in that order, so the file is
        // closed before it is removed, copied or looked for below.
        QPdfWriter writer(path);
        d->applyPdfPageLayout(&writer);
        // Must come before width() and height() are read, as they are in device pixels: a
        // printable width of 8 inches gives 2400 at this resolution.
        writer.setResolution(300);
        const QString title = d->document->title();
        writer.setTitle(title.trimmed().isEmpty() ? d->fileName : title);
        writer.setCreator(QStringLiteral("brixo Pennix"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            Q_EMIT exportFailed(path, tr("PDF를 쓸 수 없습니다"));
            return;
        }
        // The range 0 to 0 stands for the whole document, as it does in printDocument.
        pages = Ui::paintDocumentPages(&writer, &painter, writer.width(), writer.height(), 0, 0,
                                       d->canvas.data(), *d->document);
        painter.end();
    }
    // The writer has already created the file by now, so an export without pages takes it away
    // again.
    if (pages == 0) {
        QFile::remove(path);
        Q_EMIT exportFailed(path, tr("PDF를 쓸 수 없습니다"));
        return;
    }
    if (!streamBack())
        return;
    if (QFileInfo::exists(path))
        Q_EMIT exportFinished(path);
    else
        Q_EMIT exportFailed(path, tr("파일이 만들어지지 않았습니다"));
}

void BxEditorViewModel::printDocument()
{
    // The print dialog is a widget: without a widget application there is
    // nothing to ask with.
    if (!d->document || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    Q_EMIT aboutToSave();
    QPrinter printer(QPrinter::HighResolution);
    d->applyPdfPageLayout(&printer);
    // Puts the painter's origin at the corner of the paper and makes width() and height() cover
    // the whole sheet, not just the area inside the margins.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted)
        return;

    // Made after the dialog has closed, so the busy cursor does not show while the user is
    // choosing.
    BxBusyCursor busy;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    int from = 0;
    int to = 0;
    // Pages 3 to 5 pass 3 and 5, and the current page is passed as both ends; any other choice
    // keeps 0 and 0, the whole document.
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        from = dialog.fromPage();
        to = dialog.toPage();
    } else if (dialog.printRange() == QAbstractPrintDialog::CurrentPage) {
        from = d->currentPage;
        to = d->currentPage;
    }
    d->paintDocumentPages(&printer, &painter, printer.width(), printer.height(), from, to);
    painter.end();
}

// Hands out the page count the view model already holds; nothing is laid out here.
int BxEditorViewModel::printPreviewPageCount()
{
    return d->pageCount;
}

} // namespace brixo::Ui
