#pragma once

// Small helpers of the self-test routines: letting the interface run
// between two steps (by counted event passes or timed settling, never by
// sleeping), class names and picture sampling.

#include <QByteArray>
#include <QRgb>

QT_BEGIN_NAMESPACE
class QImage;
class QObject;
class QRect;
QT_END_NAMESPACE

namespace brixo::Pennix {

// `count` calls of QCoreApplication::processEvents with all event types and
// no time limit; each handles what is pending and returns without waiting.
void runEventPasses(int count = 1);

// Processes events while less than `milliseconds` have elapsed on a
// monotonic timer, the time tested before each call (so at least one call
// runs); with `maxPerCallMs` above 0 each call is limited to that many
// milliseconds and may wait for events, else each call is one event pass.
void settleFor(int milliseconds, int maxPerCallMs = 0);

// The class name that the meta-object system reports for `object` (for an
// item made from a QML document, the type the engine made for it); empty for
// null.
QByteArray classNameOf(const QObject *object);

// The most frequent colour (alpha cleared) of `area` in `image`; of equally
// frequent colours any one may win.
QRgb mostFrequentColour(const QImage &image, const QRect &area);

} // namespace brixo::Pennix
