/*
 * Translates the calls of game code into work for the TweenSystem. The static Tween functions pack
 * their arguments into a TweenDef, and startDef() hands it to the system, which returns a handle
 * holding just an id. The fluent steps on that handle look the system up again and pass the id
 * along, then return a copy so calls can be chained. No tween state is kept here, so a handle may
 * outlive both its tween and the system.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/TweenSystem.h"

#include <spdlog/spdlog.h>

namespace engine {
namespace {

// Looked up on each call rather than cached, so no pointer is left behind when the system goes
// away.
TweenSystem* tweenSystem() { return Engine::find<TweenSystem>(); }

// The empty handle has id 0, and its fluent steps do nothing, so callers may chain without
// checking the result.
TweenHandle startDef(TweenDef def) {
    TweenSystem* s = tweenSystem();
    if (!s) {
        spdlog::debug("tween: no TweenSystem, tween on '{}' not run", def.object ? def.object->name() : std::string());
        return {};
    }
    return s->start(std::move(def));
}

// Common path of the move, scale and rotate calls. For scale the space has no effect, as the
// system reads and writes the local scale.
TweenHandle transformTween(TweenTarget target, TweenProperty property, TweenMode mode, Space space, Axes value,
                           float seconds) {
    TweenDef def;
    def.property = property;
    def.mode = mode;
    def.space = space;
    def.object = target.object;
    def.lifetime = target.object;  // the transform belongs to the object, whatever component was named
    def.value = value;
    def.seconds = seconds;
    return startDef(std::move(def));
}

// AlphaTarget is an interface separate from Component, so the dynamic_cast crosses from one base
// to the other and gives null when the object isn't a component. The component is needed for its
// game object and as the lifetime the tween depends on.
TweenHandle alphaTween(AlphaTarget& target, TweenMode mode, float value, float seconds) {
    auto* component = dynamic_cast<Component*>(&target);
    if (!component) {
        spdlog::warn("tween: alpha target is not a component, tween not started");
        return {};
    }
    TweenDef def;
    def.property = TweenProperty::Alpha;
    def.mode = mode;
    def.object = &component->gameObject();
    def.lifetime = component;
    def.alphaTarget = &target;
    // Opacity travels in x; y and z are unused.
    def.value = Axes(glm::vec3(value, 0.0f, 0.0f));
    def.seconds = seconds;
    return startDef(std::move(def));
}

// Runs fn when there is a system and otherwise drops the call, which is what makes handle steps
// harmless without one.
template <class Fn>
void withSystem(Fn&& fn) {
    if (TweenSystem* s = tweenSystem()) fn(*s);
}

}  // namespace

TweenTarget::TweenTarget(GameObject& o) : object(&o), lifetime(&o) {}
TweenTarget::TweenTarget(Component& c) : object(&c.gameObject()), lifetime(&c) {}
// A transform stands for its game object in both fields, so the tween ends with the object.
TweenTarget::TweenTarget(Transform& t) : object(&t.gameObject()), lifetime(&t.gameObject()) {}

// ---- TweenHandle ----

bool TweenHandle::active() const {
    // Also false as soon as the target is being destroyed, even before the next update drops the
    // tween.
    const TweenSystem* s = tweenSystem();
    return s && s->isActive(id_);
}

// The returned copy carries the same id, so later steps in the chain change the same tween.
TweenHandle TweenHandle::ease(Ease curve) const {
    withSystem([&](TweenSystem& s) { s.setEase(id_, curve); });
    return *this;
}

TweenHandle TweenHandle::ease(std::string_view name) const { return ease(easeByName(name)); }

// A "from" tween has already jumped when this is called, so its target shows the start value
// during the wait.
TweenHandle TweenHandle::delay(float seconds) const {
    withSystem([&](TweenSystem& s) { s.setDelay(id_, seconds); });
    return *this;
}

TweenHandle TweenHandle::loop(LoopKind kind, int count) const {
    withSystem([&](TweenSystem& s) { s.setLoop(id_, kind, count); });
    return *this;
}

TweenHandle TweenHandle::ignoreTimeScale(bool ignore) const {
    withSystem([&](TweenSystem& s) { s.setIgnoreTimeScale(id_, ignore); });
    return *this;
}

TweenHandle TweenHandle::onUpdate(std::function<void(float)> fn) const {
    withSystem([&](TweenSystem& s) { s.setOnUpdate(id_, std::move(fn)); });
    return *this;
}

TweenHandle TweenHandle::onComplete(std::function<void()> fn) const {
    withSystem([&](TweenSystem& s) { s.setOnComplete(id_, std::move(fn)); });
    return *this;
}

TweenHandle TweenHandle::bindTo(const Object& owner) const {
    withSystem([&](TweenSystem& s) { s.bindTo(id_, owner); });
    return *this;
}

void TweenHandle::cancel() const {
    withSystem([&](TweenSystem& s) { s.cancel(id_); });
}

// ---- Tween ----

TweenHandle Tween::moveTo(TweenTarget target, Space space, Axes to, float seconds) {
    return transformTween(target, TweenProperty::Position, TweenMode::To, space, to, seconds);
}

// The jump happens inside this call, so the target has moved before the handle is returned.
TweenHandle Tween::moveFrom(TweenTarget target, Space space, Axes from, float seconds) {
    return transformTween(target, TweenProperty::Position, TweenMode::From, space, from, seconds);
}

TweenHandle Tween::scaleTo(TweenTarget target, Axes to, float seconds) {
    return transformTween(target, TweenProperty::Scale, TweenMode::To, Space::Local, to, seconds);
}

TweenHandle Tween::scaleFrom(TweenTarget target, Axes from, float seconds) {
    return transformTween(target, TweenProperty::Scale, TweenMode::From, Space::Local, from, seconds);
}

// The factor applies to the named axes: scale (1, 2, 1) with Axes::x(2) ends at (2, 2, 1).
TweenHandle Tween::scaleBy(TweenTarget target, Axes factor, float seconds) {
    return transformTween(target, TweenProperty::Scale, TweenMode::By, Space::Local, factor, seconds);
}

TweenHandle Tween::rotateTo(TweenTarget target, Space space, Axes eulerDegrees, float seconds) {
    return transformTween(target, TweenProperty::Rotation, TweenMode::To, space, eulerDegrees, seconds);
}

TweenHandle Tween::alphaTo(AlphaTarget& target, float to, float seconds) {
    return alphaTween(target, TweenMode::To, to, seconds);
}

TweenHandle Tween::alphaFrom(AlphaTarget& target, float from, float seconds) {
    return alphaTween(target, TweenMode::From, from, seconds);
}

// Both ends are given, so nothing is read from the owner; it decides how long the tween lives and
// which object cancelAll() finds it under. The start goes in def.value and the end in def.end.
TweenHandle Tween::value(TweenTarget owner, float from, float to, float seconds, std::function<void(float)> onValue) {
    TweenDef def;
    def.property = TweenProperty::Float;
    def.object = owner.object;
    def.lifetime = owner.lifetime;
    def.value = Axes(glm::vec3(from, 0.0f, 0.0f));
    def.end = glm::vec3(to, 0.0f, 0.0f);
    def.seconds = seconds;
    def.onFloat = std::move(onValue);
    return startDef(std::move(def));
}

TweenHandle Tween::value(TweenTarget owner, const glm::vec3& from, const glm::vec3& to, float seconds,
                         std::function<void(const glm::vec3&)> onValue) {
    TweenDef def;
    def.property = TweenProperty::Vector;
    def.object = owner.object;
    def.lifetime = owner.lifetime;
    def.value = Axes(from);
    def.end = to;
    def.seconds = seconds;
    def.onVector = std::move(onValue);
    return startDef(std::move(def));
}

void Tween::cancel(TweenId id) {
    withSystem([&](TweenSystem& s) { s.cancel(id); });
}

// Matches by game object: passing a component cancels the tweens of its whole object, not just its
// own.
void Tween::cancelAll(TweenTarget target) {
    withSystem([&](TweenSystem& s) { s.cancelAll(*target.object); });
}

bool Tween::isTweening(TweenTarget target) {
    const TweenSystem* s = tweenSystem();
    return s && s->isTweening(*target.object);
}

}  // namespace engine
