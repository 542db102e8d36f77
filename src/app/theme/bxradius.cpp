#include "app/theme/bxradius.h"

namespace brixo {
namespace Theme {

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


} // namespace Theme
} // namespace brixo
