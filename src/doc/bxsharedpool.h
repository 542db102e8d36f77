#pragma once

#include "doc/bxcharformat.h"
#include "doc/bxparaformat.h"
#include "doc/bxshared.h"

#include <QHashFunctions>
#include <QMultiHash>

namespace brixo::Doc {

// Hashes of the fields that tell formats apart, the keys a reader gives its
// pools of formats.
inline size_t formatKey(const BxCharFormat &f)
{
    return qHashMulti(0, f.fontFamily, f.latinFontFamily, f.fontSize, f.bold, f.italic,
                      f.underline, f.color.rgba(), f.bgColor.rgba(), f.verticalAlign);
}

inline size_t formatKey(const BxParaFormat &f)
{
    return qHashMulti(0, f.alignment, f.leftIndent, f.rightIndent, f.firstLineIndent,
                      f.lineSpacingMode, f.lineSpacingValue, f.spaceBefore, f.spaceAfter,
                      f.numberingType, f.numberingLevel, f.outlineLevel, f.wordWrap);
}

// The formats a reader has made so far, so that records given equal formats
// share one value instead of each holding a copy: a long document holds as
// many formats as it has different ones, not one per paragraph or run.
//
// The caller gives each value a key, a hash of the fields that tell formats
// apart; values are compared whole before they are shared. Only a few values
// of one key are compared, and the pool stops growing at a bound, so that
// values made to collide cost bounded work.
template <typename T>
class BxSharedPool
{
public:
    // Makes `holder` share the pooled value equal to its own, or pools it.
    void share(BxShared<T> &holder, size_t key)
    {
        if (const BxShared<T> *pooled = find(holder.constRef(), key, &holder)) {
            if (!pooled->isSharedWith(holder))
                holder = *pooled;
            return;
        }
        pool(holder, key);
    }

    // The pooled value equal to `value`, pooled first when there is none:
    // a reader that builds a format on the stack pays for a copy only the
    // first time that format is met.
    BxShared<T> shared(const T &value, size_t key)
    {
        if (const BxShared<T> *pooled = find(value, key))
            return *pooled;
        BxShared<T> holder(value);
        pool(holder, key);
        return holder;
    }

    void clear() { m_values.clear(); }

private:
    // The pooled value equal to `value` among the first few of its key; one
    // `holder` already shares is found without comparing.
    const BxShared<T> *find(const T &value, size_t key, const BxShared<T> *holder = nullptr) const
    {
        int compared = 0;
        for (auto it = m_values.constFind(key);
             it != m_values.cend() && it.key() == key && compared < MaxCompared; ++it, ++compared) {
            if ((holder && it->isSharedWith(*holder)) || it->constRef() == value)
                return &*it;
        }
        return nullptr;
    }
    void pool(const BxShared<T> &holder, size_t key)
    {
        if (m_values.size() < MaxValues)
            m_values.insert(key, holder);
    }

    static constexpr int MaxCompared = 8;
    static constexpr qsizetype MaxValues = 1 << 16;
    QMultiHash<size_t, BxShared<T>> m_values;
};

} // namespace brixo::Doc
