#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace brixo::Pennix {

// The colour dialog's square of one hue: lightness from black on the left
// to white on the right, saturation from full at the top to grey at the
// bottom. Painted into an image, so every scene graph backend draws it, the
// software one too.
class BxLightnessSquare : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal hue READ hue WRITE setHue NOTIFY hueChanged)

public:
    explicit BxLightnessSquare(QQuickItem *parent = nullptr);

    qreal hue() const { return m_hue; }
    void setHue(qreal hue);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void hueChanged();

private:
    qreal m_hue = 0.0;
};

} // namespace brixo::Pennix
