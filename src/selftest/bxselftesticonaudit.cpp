/*
 * Walks the item tree from a root and measures, in a picture of the window, how much each tinted
 * icon stands out from its own background. auditIconRendering keeps the items to visit on a stack,
 * maps each icon to image pixels and counts those unlike the area's commonest colour; an icon with
 * almost none is returned as a finding. The counters belong to the caller and are carried on, so
 * several calls can share them.
 */
#include "selftest/bxselftesticonaudit.h"

#include "selftest/bxselftestsupport.h"

#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <cstdlib>

namespace brixo::Pennix {

namespace {

constexpr qreal opacityFloor = 0.5;
constexpr qreal leastItemSize = 8;
constexpr int leastSampledSize = 8;
constexpr int inkDistance = 40;
constexpr int blankLimit = 5;

// An item still to visit, with the opacity of its ancestors multiplied together but not yet its
// own.
struct Pending
{
    QQuickItem *item;
    qreal opacity;
};

// Rounds halves away from zero.
int roundAway(qreal value)
{
    return int(std::round(value));
}

int inkOf(const QImage &image, const QRect &area, QRgb background)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The largest channel difference decides: against white, (215, 255, 255) is 40 away
            // and counts as ink, while (216, 255, 255) does not.
            const int distance = qMax(std::abs(qRed(p) - qRed(background)),
                                      qMax(std::abs(qGreen(p) - qGreen(background)),
                                           std::abs(qBlue(p) - qBlue(background))));
            if (distance >= inkDistance)
                ++ink;
        }
    }
    return ink;
}

QString iconLabel(QQuickItem *icon)
{
    QString label;
    for (QQuickItem *up = icon; up && label.isEmpty(); up = up->parentItem()) {
        label = up->objectName();
        if (label.isEmpty())
            label = up->property("iconSource").toString().section(QLatin1Char('/'), -1);
    }
    return label;
}

} // namespace

bool isTintedIconItem(const QQuickItem *item)
{
    return classNameOf(item).startsWith("BxIcon") || item->inherits("QQuickMultiEffect");
}

QStringList auditIconRendering(QQuickWindow *window, const QImage &image, QQuickItem *root, int &iconCount,
                               int &leastInk)
{
    QStringList findings;
    QList<Pending> stack { { root, 1.0 } };
    while (!stack.isEmpty()) {
        const Pending entry = stack.takeLast();
        QQuickItem *item = entry.item;
        // A child at 0.6 in a parent at 0.8 comes to 0.48, so it is skipped along with everything
        // inside it.
        const qreal opacity = item->opacity() * entry.opacity;
        if (!item->isVisible() || opacity < opacityFloor)
            continue;
        // Children are queued before the icon tests, so icons inside small or plain items are
        // still found.
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            stack.append({ child, opacity });

        if (!isTintedIconItem(item) || item->width() < leastItemSize || item->height() < leastItemSize)
            continue;
        const QRectF mapped = item->mapRectToItem(window->contentItem(), QRectF(0, 0, item->width(), item->height()));
        const qreal ratio = image.devicePixelRatio();
        // Items are measured in window units and the image in device pixels: at ratio 1.5 a 16
        // unit icon covers 24 pixels. The crop keeps the pixel reads inside the image, and an icon
        // with too little left in view is not counted.
        const QRect pixels = QRect(roundAway(mapped.x() * ratio), roundAway(mapped.y() * ratio),
                                   roundAway(mapped.width() * ratio), roundAway(mapped.height() * ratio))
                                 .intersected(image.rect());
        if (pixels.width() < leastSampledSize || pixels.height() < leastSampledSize)
            continue;

        const int ink = inkOf(image, pixels, mostFrequentColour(image, pixels));
        ++iconCount;
        leastInk = leastInk < 0 ? ink : qMin(leastInk, ink);
        if (ink <= blankLimit)
            findings.append(QStringLiteral("%1=%2").arg(iconLabel(item)).arg(ink));
    }
    return findings;
}

} // namespace brixo::Pennix
