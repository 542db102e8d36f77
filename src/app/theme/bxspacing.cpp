#include "app/theme/bxspacing.h"

namespace brixo {
namespace Theme {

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


} // namespace Theme
} // namespace brixo
