#pragma once
// The live set of one kind of render component (cameras, renderers, lights...), and the base
// that keeps a component in it. A component joins in onEnable and leaves in onDisable or its
// destructor, so the renderer only ever sees enabled components of active objects. Removal is
// O(1): the last item takes the leaving one's place.
//
//   class Light : public Registered<Light> { ... };   // Light::all() lists the enabled lights
//
// A component that overrides onEnable/onDisable calls Registered<T>'s first.

#include "engine/core/Assert.h"
#include "engine/core/Component.h"

#include <cstddef>
#include <vector>

namespace engine::render {

template <class T>
class Registered;

template <class T>
class Registry {
public:
    const std::vector<T*>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    /// Changes whenever the set changes (renderers cache sorted views on it).
    std::size_t revision() const { return revision_; }

private:
    friend class Registered<T>;
    void add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items_.size());
        items_.push_back(item);
        ++revision_;
    }
    void remove(T* item, int& slot) {
        if (slot < 0) return;
        ENGINE_ASSERT(slot < static_cast<int>(items_.size()) && items_[static_cast<std::size_t>(slot)] == item,
                      "a registry slot points at another item");
        if (slot >= static_cast<int>(items_.size()) || items_[static_cast<std::size_t>(slot)] != item) {
            slot = -1;
            return;
        }
        T* last = items_.back();
        items_[static_cast<std::size_t>(slot)] = last;
        static_cast<Registered<T>*>(last)->slot_ = slot;
        items_.pop_back();
        slot = -1;
        ++revision_;
    }

    std::vector<T*> items_;
    std::size_t revision_ = 0;
};

/// A component kept in the registry of its type while it is enabled on an active object. Copies
/// (World::instantiate) start unregistered and join when they are enabled.
template <class T>
class Registered : public Cloneable<T> {
public:
    static Registry<T>& registry() {
        static Registry<T> r;
        return r;
    }
    /// The enabled components of this type, in no particular order.
    static const std::vector<T*>& all() { return registry().items(); }

    Registered() = default;
    Registered(const Registered& other) : Cloneable<T>(other) {}
    Registered& operator=(const Registered&) = delete;
    // By the time this runs the T part is gone, so the address taken at registration is used.
    ~Registered() override { registry().remove(registeredAs_, slot_); }

protected:
    void onEnable() override {
        registeredAs_ = static_cast<T*>(this);
        registry().add(registeredAs_, slot_);
    }
    void onDisable() override { registry().remove(registeredAs_, slot_); }

private:
    friend class Registry<T>;
    T* registeredAs_ = nullptr;
    int slot_ = -1;
};

}  // namespace engine::render
