/*
 * Paints one hue's field of saturation and lightness into an image, pixel by pixel. A changed hue
 * asks for a repaint, and the next paint reads the stored value.
 */
#include "app/shell/bxlightnesssquare.h"

#include <QImage>
#include <QColor>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace brixo::Pennix {

BxLightnessSquare::BxLightnessSquare(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void BxLightnessSquare::setHue(qreal hue)
{
    // A grey's hue is undefined (-1): its square is drawn in red, as the
    // picker then counts it.
    hue = std::clamp(hue, 0.0, 1.0);
    // qFuzzyCompare is a relative test that breaks down at zero, so both sides are shifted up by
    // one.
    if (qFuzzyCompare(hue + 1.0, m_hue + 1.0))
        return;
    m_hue = hue;
    update();
    Q_EMIT hueChanged();
}

void BxLightnessSquare::paint(QPainter *painter)
{
    const QRectF target = boundingRect();
    const int width = qBound(1, qCeil(target.width()), 4096);
    const int height = qBound(1, qCeil(target.height()), 4096);
    QImage square(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // The first row gets 1.0 and the last exactly 0.0: with a height of 101, row 25 gives
        // 0.75. A height of one would divide by zero.
        const qreal saturation = height > 1 ? 1.0 - qreal(y) / (height - 1) : 1.0;
        auto *line = reinterpret_cast<QRgb *>(square.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const qreal lightness = width > 1 ? qreal(x) / (width - 1) : 0.5;
            line[x] = QColor::fromHslF(float(m_hue), float(saturation), float(lightness)).rgb();
        }
    }
    painter->drawImage(target, square);
}

} // namespace brixo::Pennix
