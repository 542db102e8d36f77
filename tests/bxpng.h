#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// A small picture of one colour as PNG bytes: fixtures use it wherever a
// picture's bytes must come back unchanged from a round trip. With
// `dotsPerMeter` above 0 its pHYs chunk states that resolution.
inline QByteArray pngBytes(const QColor &color, const QSize &size = QSize(4, 3), int dotsPerMeter = 0)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    if (dotsPerMeter > 0) {
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
