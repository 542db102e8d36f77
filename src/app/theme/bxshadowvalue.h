/*
 * Describes one shadow through constant properties, whose values are fixed at construction and
 * have no setters.
 */
#pragma once

#include <QColor>
#include <QObject>

namespace brixo::Theme {

// One drop-shadow preset: a black shadow straight below its item.
class BxShadowValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int horizontalOffset READ horizontalOffset CONSTANT)
    Q_PROPERTY(int verticalOffset READ verticalOffset CONSTANT)
    Q_PROPERTY(int radius READ radius CONSTANT)
    Q_PROPERTY(QColor color READ color CONSTANT)

public:
    // Leaves everything at zero, which gives a fully transparent shadow.
    explicit BxShadowValue(QObject *parent = nullptr);
    // For example, 4, 6 and 0.1 mean four pixels down, radius six and ten percent black.
    BxShadowValue(int verticalOffset, int radius, double opacity, QObject *parent = nullptr);
    ~BxShadowValue() override;

    int horizontalOffset() const { return 0; }
    int verticalOffset() const { return m_verticalOffset; }
    int radius() const { return m_radius; }
    QColor color() const;

private:
    int m_verticalOffset = 0;
    int m_radius = 0;
    // From 0 to 1; read through color() only.
    double m_opacity = 0.0;
};

} // namespace brixo::Theme
