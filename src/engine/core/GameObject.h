#pragma once
// A node of the object tree: a name, tag, layer, active flag, one Transform and its components.
// Created and owned by the World (World::createObject); destroyed at the end of a frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class World;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    /// Layer 0..31 (physics collision matrix and camera culling use it).
    int layer() const { return layer_; }
    void setLayer(int layer);
    /// Sets the layer of this object and its whole subtree.
    void setLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switching an object on or off sends onEnable / onDisable through its whole subtree.
    void setActive(bool active);

    /// Root objects marked so survive scene loads.
    bool keepAcrossScenes() const { return keepAcrossScenes_; }
    void setKeepAcrossScenes(bool keep) { keepAcrossScenes_ = keep; }

    /// Object path from the root, names joined by '/', as scripts and traces name objects.
    std::string path() const;

    /// Adds a component; awake/onEnable follow at once (or when the current build batch ends,
    /// or when the object first becomes active).
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isPendingDestroy()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isPendingDestroy()) out.push_back(t);
        return out;
    }
    /// Depth-first, this object first; inactive objects only when includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Changes whenever a component joins the object, is marked for destruction or leaves it.
    /// Never the same for two objects of a run, so a lookup cached against it (ComponentLookup)
    /// cannot take a new object at an old one's address for the old one.
    std::uint64_t componentsRevision() const { return componentsRevision_; }

private:
    friend class World;
    friend class Transform;
    void attach(std::unique_ptr<Component> c);
    void onParentChanged(bool wasActiveInHierarchy);
    void refreshActiveInHierarchy();
    void componentsChanged();

    World& world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepAcrossScenes_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsRevision_;
};

/// An object's components of type T, looked up again only when the object's components have
/// changed: for a lookup made every physics step, where the cast over every component adds up.
template <class T>
class ComponentLookup {
public:
    /// As object.getComponent<T>().
    T* in(const GameObject& object) {
        const std::vector<T*>& found = every(object);
        return found.empty() ? nullptr : found.front();
    }
    /// As object.getComponents<T>(); valid until the next call.
    const std::vector<T*>& every(const GameObject& object) {
        if (&object != object_ || object.componentsRevision() != revision_) {
            object_ = &object;
            revision_ = object.componentsRevision();
            found_ = object.getComponents<T>();
        }
        return found_;
    }

private:
    const GameObject* object_ = nullptr;
    std::uint64_t revision_ = 0;
    std::vector<T*> found_;
};

}  // namespace engine
