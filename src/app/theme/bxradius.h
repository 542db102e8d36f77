/*
 * Publishes corner radii as constant properties; the object has no state and returns literals.
 */
#pragma once

#include <QObject>

namespace brixo::Theme {

// Fixed corner radii in pixels.
class BxRadius : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int none READ none CONSTANT)
    Q_PROPERTY(int xs READ xs CONSTANT)
    Q_PROPERTY(int sm READ sm CONSTANT)
    Q_PROPERTY(int md READ md CONSTANT)
    Q_PROPERTY(int lg READ lg CONSTANT)
    Q_PROPERTY(int xl READ xl CONSTANT)
    Q_PROPERTY(int full READ full CONSTANT)
    Q_PROPERTY(int pill READ pill CONSTANT)
    Q_PROPERTY(int input READ input CONSTANT)

public:
    explicit BxRadius(QObject *parent = nullptr);
    ~BxRadius() override;

    static BxRadius *instance();

    int none() const { return 0; }
    int xs() const { return 2; }
    int sm() const { return 6; }
    int md() const { return 8; }
    int lg() const { return 14; }
    int xl() const { return 16; }
    // A QML Rectangle limits its radius to half the shorter side, so a 40 pixel square with this
    // value becomes a circle.
    int full() const { return 9999; }
    int pill() const { return 999; }
    // Equal to md but a separate literal, so changing md leaves it alone.
    int input() const { return 8; }
};

} // namespace brixo::Theme
