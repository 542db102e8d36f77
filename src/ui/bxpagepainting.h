#pragma once

class QObject;
class QPagedPaintDevice;
class QPainter;

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Ui {

// Paged output of a document for PDF export and printing.

// Sets the device's page size: the canvas's page size in points when a
// canvas is given and knows it, else the first section's page, else A4;
// no margins.
void applyPdfPageLayout(QPagedPaintDevice *device, QObject *canvas,
                        const brixo::Doc::BxDocument *document);

// Paints pages fromPage..toPage (1-based, inclusive; a value below 1 leaves
// that end open) into a device of width x height device pixels. With a
// canvas that has pages, draws the page images it renders; otherwise lays
// the document out with the text layouter and draws its pages. Returns the
// number of pages drawn.
int paintDocumentPages(QPagedPaintDevice *device, QPainter *painter, int width, int height,
                       int fromPage, int toPage, QObject *canvas,
                       const brixo::Doc::BxDocument &document);

} // namespace brixo::Ui
