#pragma once

#include <QByteArray>
#include <QImage>

namespace brixo::Doc {

class BxDocument;

// The document's first page as a picture whose longer side is
// `longerSide` pixels: the body laid out and painted as on screen, on
// white. A null image when the document has no page to show.
QImage firstPagePicture(const BxDocument &document, int longerSide);

// That picture, 1024 pixels on its longer side, as an RGB PNG file: the
// preview an HWPX package carries, as large as the authoring program
// writes it. Empty when there is no picture.
QByteArray firstPagePreviewPng(const BxDocument &document);

} // namespace brixo::Doc
