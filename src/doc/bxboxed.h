/*
 * Stores an optional value behind a unique_ptr, where a null pointer is the unset state. Copying
 * from another box, a value or a std::optional goes through assign(), which reuses the storage
 * already there, while moving just hands the pointer over. Comparisons look at the values and not
 * at the pointers.
 */
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace brixo::Doc {

// An optional value kept on the heap: the interface of std::optional for a
// member that most records leave unset, so that an unset one costs a pointer
// instead of the whole value. Copies are deep, like std::optional's.
template <typename T>
class BxBoxed
{
    // Taking a std::optional<T> only as itself keeps the overloads apart
    // from values that convert to T.
    template <typename U>
    using IfOptional = std::enable_if_t<std::is_same_v<U, std::optional<T>>, int>;

public:
    using value_type = T;

    BxBoxed() noexcept = default;
    BxBoxed(std::nullopt_t) noexcept { }
    BxBoxed(const T &value) : m_value(std::make_unique<T>(value)) { }
    BxBoxed(T &&value) : m_value(std::make_unique<T>(std::move(value))) { }
    // An empty optional gives an unset box; a filled one is copied to the heap.
    template <typename U, IfOptional<U> = 0>
    BxBoxed(const U &value) : m_value(value ? std::make_unique<T>(*value) : nullptr) { }
    BxBoxed(const BxBoxed &other) : m_value(other ? std::make_unique<T>(*other) : nullptr) { }
    // The source is left unset after a move, unlike a std::optional, which would still hold a
    // moved-from value.
    BxBoxed(BxBoxed &&other) noexcept = default;
    ~BxBoxed() = default;

    BxBoxed &operator=(const BxBoxed &other)
    {
        if (this != &other)
            assign(other.m_value.get());
        return *this;
    }
    BxBoxed &operator=(BxBoxed &&other) noexcept = default;
    BxBoxed &operator=(std::nullopt_t) noexcept
    {
        m_value.reset();
        return *this;
    }
    BxBoxed &operator=(const T &value)
    {
        // The value may be the one this box already holds, as in box = *box: assign() then copies
        // it in place and frees nothing first.
        assign(&value);
        return *this;
    }
    template <typename U, IfOptional<U> = 0>
    BxBoxed &operator=(const U &value)
    {
        assign(value ? &*value : nullptr);
        return *this;
    }

    bool has_value() const noexcept { return bool(m_value); }
    explicit operator bool() const noexcept { return bool(m_value); }

    // The operators * and -> do not check: the box must be set before they are used. value() below
    // is the checked way and throws when it is unset.
    const T &operator*() const { return *m_value; }
    T &operator*() { return *m_value; }
    const T *operator->() const { return m_value.get(); }
    T *operator->() { return m_value.get(); }

    const T &value() const
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    T &value()
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    // Returns a copy in either case, so changing the result does not touch the box. The fallback
    // is converted to T only when the box is unset.
    template <typename U>
    T value_or(U &&fallback) const
    {
        return m_value ? *m_value : static_cast<T>(std::forward<U>(fallback));
    }

    template <typename... Args>
    T &emplace(Args &&...args)
    {
        // The new value is built before the old one is released, so the arguments may refer to the
        // old value, and a constructor that throws leaves it in place. References to the old value
        // end here.
        m_value = std::make_unique<T>(std::forward<Args>(args)...);
        return *m_value;
    }
    void reset() noexcept { m_value.reset(); }
    void swap(BxBoxed &other) noexcept { m_value.swap(other.m_value); }

    // Copies the value out, so the optional and the box are independent afterwards.
    operator std::optional<T>() const
    {
        return m_value ? std::optional<T>(*m_value) : std::nullopt;
    }

    friend bool operator==(const BxBoxed &a, const BxBoxed &b)
    {
        // Two unset boxes are equal, a set and an unset one are not, and two set ones compare
        // their values.
        return a && b ? *a == *b : !a && !b;
    }
    friend bool operator!=(const BxBoxed &a, const BxBoxed &b) { return !(a == b); }
    friend bool operator==(const BxBoxed &a, std::nullopt_t) noexcept { return !a; }
    friend bool operator!=(const BxBoxed &a, std::nullopt_t) noexcept { return bool(a); }
    friend bool operator==(std::nullopt_t, const BxBoxed &a) noexcept { return !a; }
    friend bool operator!=(std::nullopt_t, const BxBoxed &a) noexcept { return bool(a); }
    friend bool operator==(const BxBoxed &a, const T &b) { return a && *a == b; }
    friend bool operator!=(const BxBoxed &a, const T &b) { return !(a == b); }
    friend bool operator==(const T &a, const BxBoxed &b) { return b && a == *b; }
    friend bool operator!=(const T &a, const BxBoxed &b) { return !(b == a); }

private:
    // A null pointer clears the box. A box that is already set is assigned in place, which saves
    // an allocation and keeps references to its value valid; only an unset one allocates.
    void assign(const T *value)
    {
        if (!value)
            m_value.reset();
        else if (m_value)
            *m_value = *value;
        else
            m_value = std::make_unique<T>(*value);
    }

    std::unique_ptr<T> m_value;
};

} // namespace brixo::Doc
