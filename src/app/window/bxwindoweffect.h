#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brixo::Ui {

// Fades a top-level Qt Quick window in when shown and out before it closes.
class BxWindowEffect : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit BxWindowEffect(QObject *parent = nullptr);
    ~BxWindowEffect() override;

    Q_INVOKABLE void animateIn(QObject *window);
    Q_INVOKABLE void animateOut(QObject *window);
    Q_INVOKABLE void animateFullscreenEnter(QObject *window);
    Q_INVOKABLE void animateFullscreenExit(QObject *window);
    Q_INVOKABLE int standardDurationMs() const;
    Q_INVOKABLE QString easingType() const;
};

} // namespace brixo::Ui
