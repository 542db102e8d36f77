/*
 * Keeps one shadow's offset, radius and opacity and derives its colour from them.
 */
#include "app/theme/bxshadowvalue.h"

namespace brixo::Theme {

BxShadowValue::BxShadowValue(QObject *parent)
    : QObject(parent)
{
}

BxShadowValue::BxShadowValue(int verticalOffset, int radius, double opacity, QObject *parent)
    : QObject(parent)
    , m_verticalOffset(verticalOffset)
    , m_radius(radius)
    , m_opacity(opacity)
{
}

BxShadowValue::~BxShadowValue() = default;

QColor BxShadowValue::color() const
{
    // The opacity becomes the alpha of black, 0.3 giving thirty percent; outside 0 to 1 the colour
    // is invalid.
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, static_cast<float>(m_opacity));
}

} // namespace brixo::Theme
