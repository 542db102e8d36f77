#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace brixo::Doc::Metafiles {

// What a metafile may be to be drawn at all: larger files, more records or
// a larger drawing are left as a box, whatever they hold.
constexpr qsizetype MaxBytes = 32 * 1048576;
constexpr qsizetype MaxRecords = 1000000;
constexpr qsizetype MaxSvgBytes = 64 * 1048576;

// The metafile's own size in points when its records read as the format
// lays them out: a header, records each inside the file, and the end
// record last. Nothing for bytes that break the record chain anywhere.
std::optional<QSizeF> enhancedMetafileSize(const QByteArray &bytes);
std::optional<QSizeF> windowsMetafileSize(const QByteArray &bytes);

// The metafile drawn as an SVG document of `pixels`: empty when the
// converter refuses it or its drawing grows past MaxSvgBytes. The bytes
// must have passed the size check above.
QByteArray enhancedMetafileSvg(const QByteArray &bytes, const QSize &pixels);
QByteArray windowsMetafileSvg(const QByteArray &bytes, const QSize &pixels);

} // namespace brixo::Doc::Metafiles
