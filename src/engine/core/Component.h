#pragma once
// A piece of behaviour attached to a GameObject. Subclasses override the lifecycle hooks they
// need; the World calls them in the order documented in docs/ARCHITECTURE.md.
// Components also own their timed calls and routines (see Scheduler.h).

#include "engine/core/Contact.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class GameObject;
class Transform;
class World;
class CloneMap;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_), ticking_(other.ticking_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    /// A disabled component gets no per-frame hooks; its object stays as it is.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // ---- timed calls on game time (stand still at time scale 0) ----
    /// Calls fn once after delay game seconds. Survives deactivation; cancelled on destruction.
    void invoke(const std::string& name, double delay, std::function<void()> fn);
    /// Calls fn after delay, then every interval game seconds.
    void invokeRepeating(const std::string& name, double delay, double interval, std::function<void()> fn);
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;

    // ---- routines ----
    /// Waiting routine of this object: stops when the object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    /// Asynchronous routine: runs on through deactivation and ends when this component is destroyed.
    RoutineId runAsync(Routine routine);

    /// Copy of this component for World::instantiate; nullptr when the type cannot be copied.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }
    /// After instantiate: point references into the template at their copies.
    virtual void remapReferences(const CloneMap&) {}

protected:
    friend class World;
    friend class GameObject;

    // ---- lifecycle hooks ----
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // ---- contact hooks, fed by the physics module ----
public:
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onCollisionEnter(const Contact&) {}
    virtual void onCollisionExit(const Contact&) {}
    /// Sent to the component that owns a joint when the joint breaks.
    virtual void onJointBreak(float /*force*/) {}

protected:
    /// Passive components (renderers, colliders) opt out of the per-frame hooks.
    void setTicking(bool ticking) { ticking_ = ticking; }

private:
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool ticking_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool hookEnabled_ = false;  // onEnable delivered and onDisable not yet
    bool queuedStart_ = false;
    int activeSlot_ = -1;  // index in the World's ticking list
};

/// CRTP helper that gives a component a copy for instantiate.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
