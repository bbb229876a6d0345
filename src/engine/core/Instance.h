#pragma once
// The `instance` pattern: the most recently registered component of a type is the current one,
// and a destroyed one is never returned.

#include "engine/core/Object.h"

namespace engine {

template <class T>
class InstanceSlot {
public:
    void set(T* t) { ref_ = Ref<T>(t); }
    /// Clears only if `t` is still the current one (an older instance going away keeps the newer).
    void clearIf(T* t) {
        if (ref_.get() == t) ref_.reset();
    }
    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    explicit operator bool() const { return ref_.get() != nullptr; }

private:
    Ref<T> ref_;
};

}  // namespace engine
