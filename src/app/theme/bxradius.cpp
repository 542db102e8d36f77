/*
 * Creates the shared radii object on the first call to instance.
 */
#include "app/theme/bxradius.h"

namespace brixo::Theme {

BxRadius::BxRadius(QObject *parent)
    : QObject(parent)
{
}

BxRadius::~BxRadius() = default;

BxRadius *BxRadius::instance()
{
    static BxRadius object;
    return &object;
}


} // namespace brixo::Theme
