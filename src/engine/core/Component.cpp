/*
 * Forwards a component's calls to its owner's world, mainly to the scheduler, with the component
 * itself as the key for its timers and routines. Those calls dereference the owner, so the
 * component must already be attached to an object.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool enabled) {
    // An unchanged value sends no notification to the world.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner the flag is only stored.
    if (owner_) owner_->world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::invoke(const std::string& name, double delay, std::function<void()> fn) {
    // The -1.0 takes the place of the interval that invokeRepeating passes.
    world().scheduler().invoke(*this, name, delay, -1.0, std::move(fn));
}

void Component::invokeRepeating(const std::string& name, double delay, double interval, std::function<void()> fn) {
    world().scheduler().invoke(*this, name, delay, interval, std::move(fn));
}

void Component::cancelInvoke(const std::string& name) { world().scheduler().cancelInvoke(*this, name); }
void Component::cancelInvoke() { world().scheduler().cancelAllInvokes(*this); }
bool Component::isInvoking(const std::string& name) const { return world().scheduler().isInvoking(*this, name); }

RoutineId Component::startRoutine(Routine routine) {
    return world().scheduler().start(*this, std::move(routine), Scheduler::Lifetime::Object);
}
void Component::stopRoutine(RoutineId id) { world().scheduler().stop(id); }
void Component::stopAllRoutines() { world().scheduler().stopObjectRoutines(*this); }
RoutineId Component::runAsync(Routine routine) {
    // Differs from startRoutine only in the lifetime it hands to the scheduler.
    return world().scheduler().start(*this, std::move(routine), Scheduler::Lifetime::Async);
}

}  // namespace engine
