#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace brixo::Doc {

// A picture's bytes as the image drawn for it: the raster formats Qt reads,
// and Windows metafiles (EMF and WMF) drawn from their records. A metafile
// is drawn for `shownSize` (points) at print resolution, or at its own size
// at 96 dpi when no size is given. A null image for bytes that read as no
// picture, or a metafile too large or too broken to draw: the page shows a
// box in its place.
QImage decodePicture(const QByteArray &bytes, const QSizeF &shownSize = QSizeF());

// A picture file the user inserts is refused beyond this size rather than
// read into memory.
inline constexpr qint64 MaxInsertedPictureBytes = 64LL * 1024 * 1024;

// Whether the bytes begin as an EMF or a WMF metafile.
bool isEnhancedMetafile(const QByteArray &bytes);
bool isWindowsMetafile(const QByteArray &bytes);

} // namespace brixo::Doc
