/*
 * Puts a document's pages on a paged device, from one of two sources. A canvas that reports pages
 * renders each one to an image; without such a canvas the document is built and laid out afresh,
 * and its pages are drawn scaled to the device. Both paths number pages from 0 inside, filter them
 * through the same range test and open a device page only between drawn pages.
 */
#include "ui/bxpagepainting.h"

#include "doc/bxdocument.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxtextlayouter.h"

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace brixo::Ui {

namespace {

// Callers loop from 0 and pass i + 1. With fromPage 3 and toPage 0, page 2 fails and every page
// from 3 on passes.
bool inRange(int page, int fromPage, int toPage)
{
    return (fromPage < 1 || page >= fromPage) && (toPage < 1 || page <= toPage);
}

int paintCanvasPages(QPagedPaintDevice *device, QPainter *painter, int width, int height,
                     int fromPage, int toPage, QObject *canvas, int pageCount)
{
    int drawn = 0;
    for (int i = 0; i < pageCount; ++i) {
        if (!inRange(i + 1, fromPage, toPage))
            continue;
        QImage image;
        // The image stays null when the call fails, and the page is then skipped before a device
        // page is opened for it.
        QMetaObject::invokeMethod(canvas, "renderPageImage", Qt::DirectConnection,
                                  Q_RETURN_ARG(QImage, image), Q_ARG(int, i), Q_ARG(int, width));
        if (image.isNull())
            continue;
        // The painter already stands on the device's first page, so a new one is needed only after
        // something was drawn. Testing drawn and not i keeps a range that starts at page 5 from
        // opening with a blank page.
        if (drawn > 0)
            device->newPage();
        painter->drawImage(QRectF(0, 0, width, height), image);
        ++drawn;
    }
    return drawn;
}

// The document laid out as the editor lays it out, tables and pictures
// included, without a canvas.
int paintLaidOutPages(QPagedPaintDevice *device, QPainter *painter, int width, int height,
                      int fromPage, int toPage, const brixo::Doc::BxDocument &document)
{
    // The built document owns its layout, so it has to live until the last page is drawn.
    const std::unique_ptr<brixo::Doc::BxExtendedDocument> text =
        brixo::Doc::buildExtendedDocument(document);
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(text->documentLayout());
    if (!layouter)
        return 0;
    const int pages = layouter->pageCount();
    const qreal pageWidth = layouter->pageWidth();
    const qreal pageHeight = layouter->pageHeight();
    if (pages <= 0 || pageWidth <= 0 || pageHeight <= 0)
        return 0;
    int drawn = 0;
    for (int i = 0; i < pages; ++i) {
        if (!inRange(i + 1, fromPage, toPage))
            continue;
        if (drawn > 0)
            device->newPage();
        // Without save and restore the scale would pile up: at a factor of 2, the second page
        // would be drawn at 4.
        painter->save();
        painter->scale(width / pageWidth, height / pageHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.cursorPosition = -1;
        layouter->drawPage(painter, i, context);
        painter->restore();
        ++drawn;
    }
    return drawn;
}

} // namespace

void applyPdfPageLayout(QPagedPaintDevice *device, QObject *canvas,
                        const brixo::Doc::BxDocument *document)
{
    double width = 0;
    double height = 0;
    if (canvas) {
        width = canvas->property("pageWidthPt").toDouble();
        height = canvas->property("pageHeightPt").toDouble();
    }
    // A property the canvas lacks reads as 0 and lands here. Both values are dropped together, so
    // a canvas width is never paired with a section height.
    if (!(width > 0 && height > 0)) {
        width = 0;
        height = 0;
        if (document && document->sectionCount() > 0) {
            width = document->section(0)->pageSetup.effectivePageWidth();
            height = document->section(0)->pageSetup.effectivePageHeight();
        }
    }
    // ExactMatch keeps the given size instead of snapping it to a standard size close by.
    if (width > 0 && height > 0)
        device->setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point, QString(),
                                      QPageSize::ExactMatch));
    else
        device->setPageSize(QPageSize(QPageSize::A4));
    device->setPageMargins(QMarginsF(0, 0, 0, 0));
}

int paintDocumentPages(QPagedPaintDevice *device, QPainter *painter, int width, int height,
                       int fromPage, int toPage, QObject *canvas,
                       const brixo::Doc::BxDocument &document)
{
    const int canvasPages = canvas ? canvas->property("pageCount").toInt() : 0;
    if (canvasPages > 0)
        return paintCanvasPages(device, painter, width, height, fromPage, toPage, canvas,
                                canvasPages);
    return paintLaidOutPages(device, painter, width, height, fromPage, toPage, document);
}

} // namespace brixo::Ui
