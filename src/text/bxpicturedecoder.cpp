/*
 * Turns picture bytes into an image. Bytes not recognised as a metafile go straight to Qt's raster
 * reader; a metafile is first given a pixel size, then converted to SVG for that size and rendered
 * onto a transparent image of the same size. A step that fails returns a null image, so later
 * steps can rely on a usable size.
 */
#include "text/bxpicturedecoder.h"
#include "text/bxmetafiles_p.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cmath>

namespace brixo::Doc {

namespace {

// A metafile drawn for a given size is drawn at this many pixels an inch;
// one drawn at its own size at the screen's 96.
constexpr qreal ShownPixelsPerPoint = 200.0 / 72.0;
constexpr qreal OwnPixelsPerPoint = 96.0 / 72.0;
constexpr int MaxSide = 4096;
constexpr qint64 MaxPixels = 16LL * 1024 * 1024;

QSize drawingPixels(const QSizeF &points, qreal pixelsPerPoint)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // infinity needs its own test.
    if (!(points.width() > 0) || !(points.height() > 0) || !std::isfinite(points.width())
        || !std::isfinite(points.height()))
        return QSize();
    qreal w = points.width() * pixelsPerPoint;
    qreal h = points.height() * pixelsPerPoint;
    const qreal side = qMax(w, h);
    // Both sides shrink by one factor to keep the proportions: 2000 by 500 points at 200/72 is
    // about 5556 by 1389 pixels and becomes 4096 by 1024.
    if (side > MaxSide) {
        w = w * MaxSide / side;
        h = h * MaxSide / side;
    }
    if (w * h > MaxPixels) {
        const qreal k = std::sqrt(MaxPixels / (w * h));
        w *= k;
        h *= k;
    }
    return QSize(qMax(1, qRound(w)), qMax(1, qRound(h)));
}

QImage svgPicture(const QByteArray &svg, const QSize &pixels)
{
    if (svg.isEmpty())
        return QImage();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QImage();
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return QImage();
    // A new QImage holds undefined pixels, so whatever the drawing leaves uncovered must be
    // cleared first.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    return picture;
}

} // namespace

bool isEnhancedMetafile(const QByteArray &bytes)
{
    return bytes.size() >= 44 && qFromLittleEndian<quint32>(bytes.constData()) == 1
           && bytes.mid(40, 4) == QByteArrayLiteral(" EMF");
}

bool isWindowsMetafile(const QByteArray &bytes)
{
    // QByteArrayLiteral keeps the zero bytes inside these openings; a plain C string would end at
    // the first one.
    return bytes.startsWith(QByteArrayLiteral("\xD7\xCD\xC6\x9A"))
           || bytes.startsWith(QByteArrayLiteral("\x01\x00\x09\x00"))
           || bytes.startsWith(QByteArrayLiteral("\x02\x00\x09\x00"));
}

QImage decodePicture(const QByteArray &bytes, const QSizeF &shownSize)
{
    const bool emf = isEnhancedMetafile(bytes);
    const bool wmf = !emf && isWindowsMetafile(bytes);
    if (!emf && !wmf)
        return QImage::fromData(bytes);
    const std::optional<QSizeF> own =
        emf ? Metafiles::enhancedMetafileSize(bytes) : Metafiles::windowsMetafileSize(bytes);
    if (!own)
        return QImage();
    // A default QSizeF is -1 by -1, so an omitted size fails this test and the metafile's own size
    // is used.
    const bool shown = shownSize.width() > 0 && shownSize.height() > 0;
    const QSize pixels = shown ? drawingPixels(shownSize, ShownPixelsPerPoint) : drawingPixels(*own, OwnPixelsPerPoint);
    if (pixels.isEmpty())
        return QImage();
    return svgPicture(emf ? Metafiles::enhancedMetafileSvg(bytes, pixels) : Metafiles::windowsMetafileSvg(bytes, pixels),
                      pixels);
}

} // namespace brixo::Doc
