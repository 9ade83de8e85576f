// A member that belongs to one object and never travels with its value: a registration with a
// system, a physics record, a sound voice, caches and run-time state. A copy of the owner starts
// with a fresh, value-initialised T, so the owner's copy constructor can stay `= default` and
// still copy every one of its settings. A member whose fresh state is not T{} (a seed, a gear)
// goes into a small struct with its defaults written beside each field.
//
// Used like the T it holds: `NotCopied<bool> registered_;`, `NotCopied<std::vector<int>> held_;`.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace ak {

namespace detail {

// Numbers, enumerations and pointers: read through an implicit conversion.
template <typename T>
class NotCopiedValue {
public:
    NotCopiedValue() = default;
    // Explicit, so `auto x = member;` does not compile: it would silently read a fresh T.
    // The owner's own copy constructor (defaulted or not) still reaches it.
    explicit NotCopiedValue(const NotCopiedValue&) {}
    // Deleted, so `a_ = b_;` between two such members does not compile: a quiet no-op would
    // drop the value. Write `a_ = b_.get();`.
    NotCopiedValue& operator=(const NotCopiedValue&) = delete;
    ~NotCopiedValue() = default;

    NotCopiedValue& operator=(T v) {
        value_ = v;
        return *this;
    }
    T& get() { return value_; }
    const T& get() const { return value_; }
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    T operator->() const requires std::is_pointer_v<T> { return value_; }

private:
    T value_{};
};

// Classes (containers, handles, drivers): the member is a T, with T's own interface.
template <typename T>
class NotCopiedObject : public T {
public:
    static_assert(!std::is_final_v<T>, "NotCopied needs a class it can derive from");
    NotCopiedObject() : T() {}
    explicit NotCopiedObject(const NotCopiedObject&) : T() {}
    NotCopiedObject& operator=(const NotCopiedObject&) = delete;
    ~NotCopiedObject() = default;
    using T::operator=;
};

}  // namespace detail

template <typename T>
using NotCopied =
    std::conditional_t<std::is_class_v<T>, detail::NotCopiedObject<T>, detail::NotCopiedValue<T>>;

}  // namespace ak
