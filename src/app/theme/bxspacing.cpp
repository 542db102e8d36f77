/*
 * Creates the shared spacing object on the first call to instance.
 */
#include "app/theme/bxspacing.h"

namespace brixo::Theme {

BxSpacing::BxSpacing(QObject *parent)
    : QObject(parent)
{
}

BxSpacing::~BxSpacing() = default;

BxSpacing *BxSpacing::instance()
{
    static BxSpacing object;
    return &object;
}


} // namespace brixo::Theme
