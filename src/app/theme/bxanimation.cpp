/*
 * Creates the shared timings object on the first call to instance.
 */
#include "app/theme/bxanimation.h"

namespace brixo::Theme {

BxAnimation::BxAnimation(QObject *parent)
    : QObject(parent)
{
}

BxAnimation::~BxAnimation() = default;

BxAnimation *BxAnimation::instance()
{
    static BxAnimation object;
    return &object;
}


} // namespace brixo::Theme
