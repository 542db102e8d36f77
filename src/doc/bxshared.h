#pragma once

#include <QSharedData>
#include <QSharedDataPointer>

#include <utility>

namespace brixo::Doc {

// A value shared between the records that hold an equal one, copied only
// when one of them changes it. Records hold their formats this way: most runs
// of a document use a handful of character formats, so a copy of a run or a
// format taken from a reader's table costs a reference, not the format.
//
// Reading goes through a const holder (or operator-> of one) and never
// copies; operator-> and operator* of a non-const holder detach first.
template <typename T>
class BxShared
{
public:
    // Holders of the default value share one instance.
    BxShared() : d(defaultData()) { }
    BxShared(const T &value) : d(new Data(value)) { }
    BxShared(T &&value) : d(new Data(std::move(value))) { }

    BxShared &operator=(const T &value)
    {
        d = new Data(value);
        return *this;
    }
    BxShared &operator=(T &&value)
    {
        d = new Data(std::move(value));
        return *this;
    }

    const T &operator*() const & { return d->value; }
    const T *operator->() const & { return &d->value; }
    T &operator*() & { return d->value; }
    T *operator->() & { return &d->value; }
    // A temporary holder (a copy returned by a container's value(), say)
    // is only read: detaching it would leave its value to die with it.
    const T &operator*() && { return d->value; }
    const T *operator->() && { return &d->value; }
    operator const T &() const { return d->value; }

    // The value, read without detaching even through a non-const holder.
    const T &constRef() const { return d->value; }
    bool isSharedWith(const BxShared &other) const { return d == other.d; }

    friend bool operator==(const BxShared &a, const BxShared &b)
    {
        return a.d == b.d || a.d->value == b.d->value;
    }
    friend bool operator!=(const BxShared &a, const BxShared &b) { return !(a == b); }
    friend bool operator==(const BxShared &a, const T &b) { return a.d->value == b; }
    friend bool operator!=(const BxShared &a, const T &b) { return !(a.d->value == b); }
    friend bool operator==(const T &a, const BxShared &b) { return a == b.d->value; }
    friend bool operator!=(const T &a, const BxShared &b) { return !(a == b.d->value); }

private:
    struct Data : QSharedData
    {
        Data() = default;
        explicit Data(const T &v) : value(v) { }
        explicit Data(T &&v) : value(std::move(v)) { }
        T value;
    };

    static const QSharedDataPointer<Data> &defaultData()
    {
        static const QSharedDataPointer<Data> shared(new Data);
        return shared;
    }

    QSharedDataPointer<Data> d;
};

} // namespace brixo::Doc
