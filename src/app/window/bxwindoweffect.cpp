/*
 * Runs one-shot opacity animations on a Qt Quick window, all built by fade with the same duration.
 * Objects that are not a QQuickWindow are ignored.
 */
#include "app/window/bxwindoweffect.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QQuickWindow>

namespace brixo::Ui {

namespace {
const int kDurationMs = 200;

QPropertyAnimation *fade(QQuickWindow *window, qreal from, qreal to, QEasingCurve::Type easing)
{
    // The window is target and parent, so the animation dies with it; otherwise DeleteWhenStopped
    // frees it at the end.
    auto *animation = new QPropertyAnimation(window, QByteArrayLiteral("opacity"), window);
    animation->setDuration(kDurationMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(easing);
    return animation;
}
} // namespace

BxWindowEffect::BxWindowEffect(QObject *parent)
    : QObject(parent)
{
}

BxWindowEffect::~BxWindowEffect() = default;

void BxWindowEffect::animateIn(QObject *window)
{
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (!quickWindow)
        return;
    quickWindow->setOpacity(0.0);
    fade(quickWindow, 0.0, 1.0, QEasingCurve::OutCubic)->start(QAbstractAnimation::DeleteWhenStopped);
}

void BxWindowEffect::animateOut(QObject *window)
{
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (!quickWindow)
        return;
    QPropertyAnimation *animation = fade(quickWindow, 1.0, 0.0, QEasingCurve::InCubic);
    // The close waits for the fade to finish. Opacity is then left at 0, so a window that is shown
    // again needs animateIn or its opacity reset.
    connect(animation, &QAbstractAnimation::finished, quickWindow, &QWindow::close);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void BxWindowEffect::animateFullscreenEnter(QObject *window)
{
    Q_UNUSED(window);
}

void BxWindowEffect::animateFullscreenExit(QObject *window)
{
    Q_UNUSED(window);
}

int BxWindowEffect::standardDurationMs() const
{
    return kDurationMs;
}

QString BxWindowEffect::easingType() const
{
    // Names the curve of animateIn as QML spells it; animateOut uses InCubic.
    return QStringLiteral("Easing.OutCubic");
}

} // namespace brixo::Ui
