#pragma once
// The live set of one kind of render component (cameras, renderers, lights...). Components
// join in onEnable and leave in onDisable or their destructor, so the renderer only ever sees
// enabled components of active objects. Removal is O(1) (swap with the last).

#include <cstddef>
#include <vector>

namespace engine::render {

/// A component's place in its registry. Copies (World::instantiate) start unregistered.
struct RegistrySlot {
    int index = -1;
    RegistrySlot() = default;
    RegistrySlot(const RegistrySlot&) {}
    RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};

template <class T>
class Registry {
public:
    void add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items_.size());
        items_.push_back(item);
        ++revision_;
    }
    void remove(T* item, int& slot) {
        if (slot < 0 || slot >= static_cast<int>(items_.size()) || items_[static_cast<std::size_t>(slot)] != item) {
            slot = -1;
            return;
        }
        T* last = items_.back();
        items_[static_cast<std::size_t>(slot)] = last;
        last->registrySlot() = slot;
        items_.pop_back();
        slot = -1;
        ++revision_;
    }
    const std::vector<T*>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    /// Changes whenever the set changes (renderers cache sorted views on it).
    std::size_t revision() const { return revision_; }

private:
    std::vector<T*> items_;
    std::size_t revision_ = 0;
};

} // namespace engine::render
