#pragma once
// Base of everything that lives in the world (game objects and components), and Ref<T>,
// the weak handle that reads as null once the object it points to has been destroyed.

#include <memory>

namespace engine {

/// Anything that can be destroyed while others still hold handles to it.
class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    Object(const Object&) : alive_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    /// True once destruction has been requested; the object still exists until the end of the frame.
    bool isPendingDestroy() const { return pendingDestroy_; }
    /// Token that expires when the object is deleted; Ref<T> watches it.
    std::weak_ptr<char> aliveToken() const { return alive_; }

protected:
    void markPendingDestroy() { pendingDestroy_ = true; }

private:
    std::shared_ptr<char> alive_;
    bool pendingDestroy_ = false;
};

/// Non-owning handle to an Object. Reads as null after the object is deleted, so a
/// cached `instance` of a destroyed component is never returned.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) alive_ = p->aliveToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The object, or nullptr when none is set or it has been deleted.
    T* get() const { return ptr_ && !alive_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> alive_;
};

}  // namespace engine
