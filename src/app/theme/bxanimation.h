/*
 * Publishes animation durations, a press scale and easing choices as constant properties. The
 * object holds no state: each getter returns a fixed value, and there is no change signal, so
 * bindings do not follow a value that varies at run time.
 */
#pragma once

#include <QEasingCurve>
#include <QObject>

namespace brixo::Theme {

// Fixed animation timings; the easing values are the toolkit's easing types.
class BxAnimation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int durationFast READ durationFast CONSTANT)
    Q_PROPERTY(int durationNormal READ durationNormal CONSTANT)
    Q_PROPERTY(int durationSlow READ durationSlow CONSTANT)
    Q_PROPERTY(int durationHover READ durationHover CONSTANT)
    Q_PROPERTY(int durationPress READ durationPress CONSTANT)
    Q_PROPERTY(int dialogEnterDuration READ dialogEnterDuration CONSTANT)
    Q_PROPERTY(int panelSlideDuration READ panelSlideDuration CONSTANT)
    Q_PROPERTY(int toastSlideDuration READ toastSlideDuration CONSTANT)
    Q_PROPERTY(double pressScale READ pressScale CONSTANT)
    Q_PROPERTY(int easingDefault READ easingDefault CONSTANT)
    Q_PROPERTY(int easingIn READ easingIn CONSTANT)
    Q_PROPERTY(int easingInOut READ easingInOut CONSTANT)

public:
    explicit BxAnimation(QObject *parent = nullptr);
    ~BxAnimation() override;

    // The object is a function-local static: callers share it and must not delete it.
    static BxAnimation *instance();

    // Durations count milliseconds, the unit of Qt's animations.
    int durationFast() const { return 100; }
    int durationNormal() const { return 200; }
    int durationSlow() const { return 300; }
    int durationHover() const { return 120; }
    int durationPress() const { return 80; }
    int dialogEnterDuration() const { return 150; }
    int panelSlideDuration() const { return 200; }
    int toastSlideDuration() const { return 250; }
    // A factor, not a size: an item 100 pixels wide shrinks to 97.
    double pressScale() const { return 0.97; }
    // Returned as a plain int, which a QML easing.type accepts.
    int easingDefault() const { return int(QEasingCurve::OutCubic); }
    int easingIn() const { return int(QEasingCurve::InCubic); }
    int easingInOut() const { return int(QEasingCurve::InOutCubic); }
};

} // namespace brixo::Theme
