/*
 * Runs the event loop in bounded steps and offers class name and pixel colour lookups to the other
 * self-test code, keeping no state between calls.
 */
#include "selftest/bxselftestsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QObject>

namespace brixo::Pennix {

void runEventPasses(int count)
{
    for (int i = 0; i < count; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void settleFor(int milliseconds, int maxPerCallMs)
{
    QElapsedTimer timer;
    timer.start();
    // The limit is tested only between calls, so the total can overrun: with 100 and 50, a call
    // begun at 95 ms may last until about 145.
    do {
        if (maxPerCallMs > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, maxPerCallMs);
        else
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    } while (timer.elapsed() < milliseconds);
}

QByteArray classNameOf(const QObject *object)
{
    return object ? QByteArray(object->metaObject()->className()) : QByteArray();
}

QRgb mostFrequentColour(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    // QRect's bottom and right are inclusive, hence `<=`. The area must lie inside the image, as
    // nothing clips it here; an empty area gives 0.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) & 0xffffff];
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

} // namespace brixo::Pennix
