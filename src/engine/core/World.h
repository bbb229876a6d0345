#pragma once
// Owns every GameObject of the running program and delivers the lifecycle hooks.
// The Engine drives its phases each frame; builders and components create and destroy objects.

#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// Maps template objects and components to their copies during World::instantiate.
class CloneMap {
public:
    GameObject* map(GameObject* original) const;
    Component* map(Component* original) const;
    template <class T>
    void remap(Ref<T>& ref) const {
        if (T* t = ref.get()) {
            if constexpr (std::is_base_of_v<GameObject, T>)
                ref = Ref<T>(static_cast<T*>(map(static_cast<GameObject*>(t))));
            else ref = Ref<T>(static_cast<T*>(map(static_cast<Component*>(t))));
        }
    }
    template <class T>
    void remap(T*& ptr) const {
        if (!ptr) return;
        if constexpr (std::is_base_of_v<GameObject, T>) ptr = static_cast<T*>(map(static_cast<GameObject*>(ptr)));
        else ptr = static_cast<T*>(map(static_cast<Component*>(ptr)));
    }

private:
    friend class World;
    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

class World {
public:
    explicit World(TimeState& time);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// Creates an active object (under parent when given).
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// Deep copy of a template object and its subtree, placed under parent.
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    /// Destroys at the end of the frame; the object and its subtree get onDisable then onDestroy.
    void destroy(GameObject& object);
    void destroy(Component& component);
    /// Destroys at once (scene unload and tests).
    void destroyImmediate(GameObject& object);

    /// During a build batch, awake/onEnable of new components wait until the batch ends, so
    /// builders can set fields first. Batches nest; the outermost end delivers the hooks.
    void beginBuild() { ++buildDepth_; }
    void endBuild();

    /// First active object with this name (a path "a/b/c" walks from a root object).
    GameObject* find(const std::string& nameOrPath) const;
    /// Any object, active or not, by name or path.
    GameObject* findIncludingInactive(const std::string& nameOrPath) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->isPendingDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->isPendingDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (T* t : o->getComponents<T>()) out.push_back(t);
        }
        return out;
    }
    std::vector<GameObject*> roots() const;
    std::size_t objectCount() const { return objects_.size(); }

    Scheduler& scheduler() { return scheduler_; }
    const TimeState& time() const { return time_; }

    // ---- frame phases, called by the Engine ----
    void runPendingStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();
    /// Deletes everything destroyed this frame.
    void flushDestroyed();
    /// Scene unload: destroys every root object not marked keepAcrossScenes.
    void unloadSceneObjects();
    /// A scene load was asked for: every root object not marked keepAcrossScenes is destroyed
    /// now, so for the rest of this frame the old scene gets no hooks, timed calls or routines.
    void leaveScene();

    // ---- used by GameObject and Component ----
    void componentAttached(Component& c);
    void objectActivationChanged(GameObject& o, bool nowActive);
    void componentEnabledChanged(Component& c);

private:
    void deliverAwakeAndEnable(Component& c);
    void enableHook(Component& c);
    void disableHook(Component& c);
    void addTicking(Component& c);
    void removeTicking(Component& c);
    void collectSubtree(GameObject& root, std::vector<GameObject*>& out);
    void destroyNow(GameObject& root);
    void cloneInto(const GameObject& src, GameObject& dst, CloneMap& map);
    GameObject* findImpl(const std::string& nameOrPath, bool includeInactive) const;

    TimeState& time_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> ticking_;  // enabled components of active objects, activation order
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> pendingBuild_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    int buildDepth_ = 0;
    bool tickingDirty_ = false;
};

}  // namespace engine
