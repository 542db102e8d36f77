#pragma once

#include <QObject>

#include "app/theme/bxshadowvalue.h"

namespace brixo::Theme {

// The four shadow presets. The presets are members owned by this object,
// never by the QML engine.
class BxShadow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *sm READ sm CONSTANT)
    Q_PROPERTY(QObject *md READ md CONSTANT)
    Q_PROPERTY(QObject *lg READ lg CONSTANT)
    Q_PROPERTY(QObject *float_ READ float_ CONSTANT)

public:
    explicit BxShadow(QObject *parent = nullptr);
    ~BxShadow() override;

    static BxShadow *instance();

    QObject *sm() const { return const_cast<BxShadowValue *>(&m_sm); }
    QObject *md() const { return const_cast<BxShadowValue *>(&m_md); }
    QObject *lg() const { return const_cast<BxShadowValue *>(&m_lg); }
    QObject *float_() const { return const_cast<BxShadowValue *>(&m_float); }

private:
    BxShadowValue m_sm;
    BxShadowValue m_md;
    BxShadowValue m_lg;
    BxShadowValue m_float;
};

} // namespace brixo::Theme
