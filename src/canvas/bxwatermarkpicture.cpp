/*
 * Turns a picture file into an embedded PNG text and such a text back into an image. Both ways
 * pass through readBounded, so a picture from disk and one from a document meet the same limits on
 * decoding and final size. A failure at any step gives an empty text or a null image.
 */
#include "canvas/bxwatermarkpicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace brixo::Pennix {

namespace {

// A picture file past this size is refused before it is read.
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
// Neither side of a picture to decode may exceed this many pixels.
constexpr int kMaxDecodeSide = 16384;
// The embedded text is bounded like the file (Base64 adds a third).
constexpr qsizetype kMaxDataUrlChars = kMaxFileBytes / 3 * 4 + 64;

QImage readBounded(QIODevice *device)
{
    QImageReader reader(device);
    // size() asks for the dimensions before the pixels are decoded. A format that cannot tell
    // gives an invalid size and goes on to read(), so this test covers only pictures that state
    // their size.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxDecodeSide || size.height() > kMaxDecodeSide))
        return {};
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Only ever shrinks, and keeps the proportions: 4096 by 1024 becomes 2048 by 512.
    if (image.width() > kWatermarkMaxSide || image.height() > kWatermarkMaxSide)
        image = image.scaled(kWatermarkMaxSide, kWatermarkMaxSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    return image;
}

} // namespace

QString watermarkDataUrlFromFile(const QString &localPath)
{
    QFile file(localPath);
    if (localPath.isEmpty() || file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    const QImage image = readBounded(&file);
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QImage watermarkImageFromDataUrl(const QString &text)
{
    static const QLatin1String prefix("data:image/");
    if (!text.startsWith(prefix) || text.size() > kMaxDataUrlChars)
        return {};
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0 || !text.left(comma).endsWith(QLatin1String(";base64")))
        return {};
    // Decoding is strict: one character outside the Base64 alphabet fails the whole text, where
    // the default would skip it.
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(comma + 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QByteArray bytes = *decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readBounded(&buffer);
}

} // namespace brixo::Pennix
