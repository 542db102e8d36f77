#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace brixo::Doc {

// A member that most records leave at its empty value, kept on the heap only
// while it holds something else: an unset one costs a pointer instead of the
// whole value. Reading gives the value (or a shared empty one) and never
// allocates; assigning the empty value frees it again. Strings and byte
// arrays keep the difference between null and empty: only a null value
// counts as unset. Copies are deep.
//
// The string and byte-array functions that read are forwarded, so that a
// member turned into a BxRare reads as before; anything else goes through
// value().
template <typename T>
class BxRare
{
    template <typename U>
    using IfValue = std::enable_if_t<!std::is_same_v<std::decay_t<U>, BxRare>
                                         && std::is_constructible_v<T, U &&>,
                                     int>;

public:
    BxRare() noexcept = default;
    BxRare(const BxRare &other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) { }
    BxRare(BxRare &&other) noexcept = default;
    template <typename U, IfValue<U> = 0>
    BxRare(U &&value) { assign(T(std::forward<U>(value))); }
    ~BxRare() = default;

    BxRare &operator=(const BxRare &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    BxRare &operator=(BxRare &&other) noexcept = default;
    template <typename U, IfValue<U> = 0>
    BxRare &operator=(U &&value)
    {
        assign(T(std::forward<U>(value)));
        return *this;
    }

    const T &value() const { return m_value ? *m_value : emptyValue(); }
    operator const T &() const { return value(); }
    // Reads a member of a record held this way. There is deliberately no
    // non-const one: a read must never allocate; changes go through ref().
    const T *operator->() const { return &value(); }

    // Changes the value in place; `change` gets a T & to work on.
    template <typename Change>
    void edit(Change change)
    {
        T changed = value();
        change(changed);
        assign(std::move(changed));
    }
    // The value for changes in place; it stays on the heap until an unset
    // value is assigned.
    T &ref()
    {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }
    // Sets one member of the value. Setting a member to its empty value
    // leaves an unset value unset, so that a reader may set every field.
    template <typename M, typename V>
    void set(M T::*member, V &&v)
    {
        if (!m_value && v == emptyValue().*member)
            return;
        ref().*member = std::forward<V>(v);
    }
    void clear() { m_value.reset(); }
    template <typename U>
    BxRare &operator+=(U &&more)
    {
        edit([&more](T &v) { v += std::forward<U>(more); });
        return *this;
    }
    template <typename... A>
    void append(A &&...more)
    {
        edit([&](T &v) { v.append(std::forward<A>(more)...); });
    }

    // Reading, forwarded to the value.
    bool isEmpty() const { return value().isEmpty(); }
    bool isNull() const { return !m_value; }
    auto size() const { return value().size(); }
    auto length() const { return value().size(); }
    auto constData() const { return value().constData(); }
    auto begin() const { return value().begin(); }
    auto end() const { return value().end(); }
    decltype(auto) first() const { return value().first(); }
    decltype(auto) last() const { return value().last(); }
    template <typename I> decltype(auto) operator[](I i) const { return value()[i]; }
    template <typename... A> auto at(A &&...a) const { return value().at(std::forward<A>(a)...); }
    template <typename... A> auto startsWith(A &&...a) const { return value().startsWith(std::forward<A>(a)...); }
    template <typename... A> auto endsWith(A &&...a) const { return value().endsWith(std::forward<A>(a)...); }
    template <typename... A> auto contains(A &&...a) const { return value().contains(std::forward<A>(a)...); }
    template <typename... A> auto count(A &&...a) const { return value().count(std::forward<A>(a)...); }
    template <typename... A> auto indexOf(A &&...a) const { return value().indexOf(std::forward<A>(a)...); }
    template <typename... A> auto lastIndexOf(A &&...a) const { return value().lastIndexOf(std::forward<A>(a)...); }
    template <typename... A> auto left(A &&...a) const { return value().left(std::forward<A>(a)...); }
    template <typename... A> auto mid(A &&...a) const { return value().mid(std::forward<A>(a)...); }
    template <typename... A> auto split(A &&...a) const { return value().split(std::forward<A>(a)...); }
    template <typename... A> auto compare(A &&...a) const { return value().compare(std::forward<A>(a)...); }
    template <typename... A> auto arg(A &&...a) const { return value().arg(std::forward<A>(a)...); }
    template <typename... A> auto toInt(A &&...a) const { return value().toInt(std::forward<A>(a)...); }
    auto trimmed() const { return value().trimmed(); }
    auto toUtf8() const { return value().toUtf8(); }
    auto toLower() const { return value().toLower(); }
    auto toHtmlEscaped() const { return value().toHtmlEscaped(); }
    auto toBase64() const { return value().toBase64(); }

    friend bool operator==(const BxRare &a, const BxRare &b) { return a.value() == b.value(); }
    friend bool operator!=(const BxRare &a, const BxRare &b) { return !(a.value() == b.value()); }
    template <typename U, IfValue<const U &> = 0>
    friend bool operator==(const BxRare &a, const U &b) { return a.value() == b; }
    template <typename U, IfValue<const U &> = 0>
    friend bool operator!=(const BxRare &a, const U &b) { return !(a.value() == b); }
    template <typename U, IfValue<const U &> = 0>
    friend bool operator==(const U &a, const BxRare &b) { return a == b.value(); }
    template <typename U, IfValue<const U &> = 0>
    friend bool operator!=(const U &a, const BxRare &b) { return !(a == b.value()); }
    template <typename U>
    friend auto operator+(const BxRare &a, U &&b) { return T(a.value()) + std::forward<U>(b); }
    template <typename U, IfValue<const U &> = 0>
    friend auto operator+(const U &a, const BxRare &b) { return a + T(b.value()); }

private:
    static const T &emptyValue()
    {
        static const T empty{};
        return empty;
    }
    void assign(T &&value)
    {
        if (isUnset(value))
            m_value.reset();
        else if (m_value)
            *m_value = std::move(value);
        else
            m_value = std::make_unique<T>(std::move(value));
    }
    template <typename V>
    static auto unsetOf(const V &v, int) -> decltype(v.isNull())
    {
        return v.isNull();
    }
    template <typename V>
    static bool unsetOf(const V &v, long)
    {
        return v == V{};
    }
    static bool isUnset(const T &value) { return unsetOf(value, 0); }

    std::unique_ptr<T> m_value;
};

} // namespace brixo::Doc
