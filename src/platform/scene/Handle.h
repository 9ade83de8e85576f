// Weak handles between scene objects and components: they read empty once the target is
// destroyed, and using an empty one raises a SceneFault that the engine logs and contains.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace ak {

// Thrown when game code uses an empty handle; the frame loop catches it, logs the faulting
// component once and goes on with the next call.
class SceneFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throwEmptyHandle(const char* typeName);

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Accepts anything that derives from enable_shared_from_this (objects and components).
    Ref(T* p) {  // NOLINT: implicit on purpose, like assigning a reference in the scene
        if (p) ptr_ = std::static_pointer_cast<T>(p->shared_from_this());
    }
    Ref(const std::shared_ptr<T>& p) : ptr_(p) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.weak()) {}

    T* get() const {
        if (ptr_.expired()) return nullptr;
        return ptr_.lock().get();
    }
    explicit operator bool() const { return !ptr_.expired(); }
    bool empty() const { return ptr_.expired(); }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    void reset() { ptr_.reset(); }
    const std::weak_ptr<T>& weak() const { return ptr_; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return empty(); }

private:
    T* checked() const {
        T* p = get();
        if (!p) throwEmptyHandle(typeid(T).name());
        return p;
    }
    std::weak_ptr<T> ptr_;
};

}  // namespace ak
