#include "app/theme/bxshadow.h"

namespace brixo::Theme {

BxShadow::BxShadow(QObject *parent)
    : QObject(parent)
    , m_sm(1, 2, 0.1, this)
    , m_md(4, 6, 0.1, this)
    , m_lg(10, 15, 0.1, this)
    , m_float(12, 48, 0.3, this)
{
}

// The presets are members: they are destroyed (and leave the child list) before
// QObject's destructor would try to delete its children.
BxShadow::~BxShadow() = default;

BxShadow *BxShadow::instance()
{
    static BxShadow shadow;
    return &shadow;
}

} // namespace brixo::Theme
