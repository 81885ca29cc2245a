#pragma once
// Ref<T>: a weak handle to a scene object or component. It reads as none once its target
// has been deleted (at the end of the frame in which it was destroyed), so "a destroyed
// instance counts as none" holds wherever a Ref is tested. Keep Refs across frames, never
// raw pointers.
#include <memory>
#include <type_traits>

#include "engine/core/Object.hpp"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): none converts freely
    Ref(T* target) : cell_(target ? ToObject(target)->cell() : nullptr) {}  // NOLINT
    Ref(T& target) : cell_(ToObject(&target)->cell()) {}                    // NOLINT
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

    // The target, or nullptr when there is none (never set, or deleted since).
    T* get() const {
        if (!cell_ || !cell_->target) return nullptr;
        return static_cast<T*>(cell_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset() { cell_.reset(); }
    // Same target (both none counts as the same).
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    static const Object* ToObject(const T* target) { return static_cast<const Object*>(target); }
    std::shared_ptr<ObjectCell> cell_;
};

}  // namespace engine
