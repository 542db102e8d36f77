/*
 * Turns an image id into a tinted icon. requestImage splits the id and settles the size, then
 * renderIcon draws the SVG and recolours the result pixel by pixel. A bad name, a bad colour or an
 * unreadable SVG gives a fully transparent image of the requested size, within the limits, rather
 * than a null one.
 */
#include "app/shell/bxiconprovider.h"

#include <QFile>
#include <QPainter>
#include <QQmlEngine>
#include <QSvgRenderer>

namespace brixo::Pennix {

namespace {

const QSize kDefaultSize(24, 24);
// Icon names are file names of the resource folder, nothing more.
const int kMaxNameLength = 64;
const int kMaxSide = 1024;

// Dots and slashes are refused, so a name cannot lead out of the icon folder once it is put into
// the resource path.
bool isIconName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

// The length test keeps out other forms QColor would accept after "#", such as three digits. An
// invalid colour makes renderIcon return a blank image.
QColor parseColor(const QString &hex)
{
    if (hex.size() != 6 && hex.size() != 8)
        return QColor();
    const QColor color(QLatin1Char('#') + hex);
    return color.isValid() ? color : QColor();
}

} // namespace

BxIconProvider::BxIconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage BxIconProvider::renderIcon(const QString &name, const QColor &color, const QSize &size)
{
    const QSize side(qBound(1, size.width(), kMaxSide), qBound(1, size.height(), kMaxSide));
    QImage image(side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!isIconName(name) || !color.isValid())
        return image;
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!renderer.isValid())
        return image;
    {
        // The inner block ends the painter before the pixels are edited directly below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(side)));
    }
    // Recolour: keep each pixel's coverage, replace its colour.
    const QRgb tint = color.rgba();
    const int tr = qRed(tint), tg = qGreen(tint), tb = qBlue(tint), ta = qAlpha(tint);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The image is premultiplied, so each channel is scaled by the final alpha. With
            // coverage 128 and tint alpha 128, a is 128 * 128 / 255 = 64, and a red of 255 is
            // stored as 64.
            const int a = qAlpha(line[x]) * ta / 255;
            line[x] = qRgba(tr * a / 255, tg * a / 255, tb * a / 255, a);
        }
    }
    return image;
}

QImage BxIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // "save/ff0000" gives the name "save" in red; "save" alone is drawn black.
    const int slash = id.lastIndexOf(QLatin1Char('/'));
    const QString name = slash > 0 ? id.left(slash) : id;
    const QColor color = slash > 0 ? parseColor(id.mid(slash + 1)) : QColor(Qt::black);
    QSize target = requestedSize;
    // One missing side copies the other, so 0 x 32 becomes 32 x 32; the default applies only when
    // both are missing.
    if (target.width() <= 0 && target.height() <= 0)
        target = kDefaultSize;
    else if (target.width() <= 0)
        target.setWidth(target.height());
    else if (target.height() <= 0)
        target.setHeight(target.width());
    const QImage image = renderIcon(name, color, target);
    if (size)
        *size = image.size();
    return image;
}

void installIconProvider(QQmlEngine *engine)
{
    if (!engine || engine->imageProvider(QStringLiteral("bxicon")))
        return;
    // The engine takes ownership of the provider.
    engine->addImageProvider(QStringLiteral("bxicon"), new BxIconProvider);
}

} // namespace brixo::Pennix
