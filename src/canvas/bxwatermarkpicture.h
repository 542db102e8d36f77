#pragma once

#include <QImage>
#include <QString>

namespace brixo::Pennix {

// A watermark picture travels inside the document as a "data:" URL, so the
// document never names a file for the program to read and the picture stays
// with the document when the file moves.

// The picture file at `localPath` as a PNG "data:" URL, scaled down to fit
// kWatermarkMaxSide; an empty text when the file is missing, too large or not
// a picture.
QString watermarkDataUrlFromFile(const QString &localPath);

// The picture a watermark text stands for: only an embedded "data:image/...;
// base64," URL is decoded; a file path or any other address gives a null
// image, so a document cannot make the program read a file of its choosing.
QImage watermarkImageFromDataUrl(const QString &text);

inline constexpr int kWatermarkMaxSide = 2048;

} // namespace brixo::Pennix
