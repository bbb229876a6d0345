/*
 * Owns the running tweens and advances them once per update(). start() fills a slot and returns an
 * id made of slot index and serial; the setters find the slot through that id. Each update steps
 * the live tweens in creation order: step() uses up the delay, begin() reads the start value if
 * still needed, apply() writes the eased value and calls the callbacks, and finish() ends the
 * tween. Cancelling or finishing merely clears the alive flag; slots are released after the pass,
 * so callbacks may start and cancel tweens while it runs.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/AlphaTarget.h"

#include <spdlog/spdlog.h>
#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Process-wide, so an id kept past its engine never matches a tween of a later one.
std::uint32_t nextSerial() {
    static std::uint32_t serial = 0;
    // Skips 0 on wrap-around, since serial 0 marks a free slot and would let an id be 0, the
    // invalid handle.
    if (++serial == 0) ++serial;
    return serial;
}

// The serial fills the upper 32 bits and the slot index the lower 32: slot 3 with serial 5 gives
// (5 << 32) | 3.
TweenId makeId(std::uint32_t index, std::uint32_t serial) { return (static_cast<TweenId>(serial) << 32) | index; }

// fmod leaves a difference between -360 and 360, which is then folded into half a turn. From 350
// to 10 the difference -340 becomes 20, so the result is 370. It may lie outside 0..360 on
// purpose: plain interpolation from 350 to 370 takes the short way.
float shortestAngleTo(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return from + d;
}

// Takes the axes set in mask from v and the others from base.
glm::vec3 withAxes(glm::vec3 base, const glm::vec3& v, unsigned char mask) {
    for (int i = 0; i < 3; ++i)
        if ((mask >> i) & 1) base[i] = v[i];
    return base;
}

}  // namespace

TweenSystem::TweenSystem() {
    order_.reserve(256);
    free_.reserve(256);
}

TweenSystem::~TweenSystem() = default;

// A reused slot has a new serial, so an old id no longer matches it. A tween that has ended but
// still holds its slot counts as not found too.
TweenSystem::Running* TweenSystem::find(TweenId id) {
    const auto index = static_cast<std::uint32_t>(id & 0xffffffffu);
    const auto serial = static_cast<std::uint32_t>(id >> 32);
    if (serial == 0 || index >= slots_.size()) return nullptr;
    Running& r = slots_[index];
    return r.serial == serial && r.alive ? &r : nullptr;
}

const TweenSystem::Running* TweenSystem::find(TweenId id) const { return const_cast<TweenSystem*>(this)->find(id); }

// The order of checks matters: r.object is a raw pointer, so it is read after the lifetime
// reference has been found non-null. hasBound tells a tween that was never bound from one whose
// bound object is gone, as both have a null reference.
bool TweenSystem::targetAlive(const Running& r) const {
    const Object* life = r.lifetime.get();
    if (!life || life->isPendingDestroy() || r.object->isPendingDestroy()) return false;
    if (r.hasBound) {
        const Object* b = r.bound.get();
        if (!b || b->isPendingDestroy()) return false;
    }
    return true;
}

TweenHandle TweenSystem::start(TweenDef def) {
    if (!def.object || !def.lifetime || def.object->isPendingDestroy() || def.lifetime->isPendingDestroy()) {
        spdlog::debug("tween: target missing or being destroyed, tween not started");
        return {};
    }
    if (def.property == TweenProperty::Alpha && !def.alphaTarget) return {};

    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        // Appending to a deque leaves references to existing slots valid, which step() and apply()
        // rely on when a callback starts a tween.
        slots_.emplace_back();
    }
    Running& r = slots_[index];
    // Wipes what the previous tween left in the slot, such as loop, phase and hasBound, which
    // release() doesn't clear.
    r = Running{};
    r.serial = nextSerial();
    r.alive = true;
    r.property = def.property;
    r.mode = def.mode;
    r.space = def.space;
    r.mask = def.value.mask;
    // A negative duration becomes 0, and the tween then finishes in its first step.
    r.duration = std::max(0.0f, def.seconds);
    r.object = def.object;
    r.alphaTarget = def.alphaTarget;
    r.lifetime = Ref<const Object>(def.lifetime);
    r.arg = def.value.value;
    r.onFloat = std::move(def.onFloat);
    r.onVector = std::move(def.onVector);
    order_.push_back(index);

    switch (r.property) {
        case TweenProperty::Float:
        case TweenProperty::Vector:
            r.mask = Axes::kAll;
            r.from = r.arg;
            r.to = def.end;
            r.mode = TweenMode::To;
            r.started = true;  // both ends are known already
            break;
        default:
            if (r.mode == TweenMode::From) {
                // Jump now; the end is the value the target has at this call.
                const glm::vec3 current = read(r);
                r.to = current;
                // Axes outside the mask start at the current value, which is also their end, so
                // they don't move.
                r.from = withAxes(current, r.arg, r.mask);
                r.started = true;
                // No onUpdate can fire here, because the handle to set one hasn't been returned
                // yet.
                apply(r, 0.0f);
            }
            break;
    }
    return TweenHandle(makeId(index, r.serial));
}

glm::vec3 TweenSystem::read(const Running& r) const {
    const Transform& t = r.object->transform();
    switch (r.property) {
        case TweenProperty::Position: return r.space == Space::World ? t.position() : t.localPosition();
        case TweenProperty::Rotation: return r.space == Space::World ? t.eulerAngles() : t.localEulerAngles();
        case TweenProperty::Scale: return t.localScale();
        case TweenProperty::Alpha: return glm::vec3(r.alphaTarget->alpha(), 0.0f, 0.0f);
        case TweenProperty::Float:
        case TweenProperty::Vector: break;
    }
    return r.from;
}

// Runs in the first step after the delay, so changes made to the target while waiting count
// towards the start value. Unnamed axes get equal start and end.
void TweenSystem::begin(Running& r) {
    r.started = true;
    const glm::vec3 current = read(r);
    r.from = current;
    if (r.mode == TweenMode::By) {
        r.to = withAxes(current, current * r.arg, r.mask);
    } else {
        r.to = withAxes(current, r.arg, r.mask);
    }
    if (r.property == TweenProperty::Rotation)
        for (int i = 0; i < 3; ++i) r.to[i] = shortestAngleTo(r.from[i], r.to[i]);
}

void TweenSystem::apply(Running& r, float k) {
    // The exact ends are taken as they are, avoiding rounding in the interpolation. Values of k
    // beyond 1 go past the end: from 0 to 10 with k = 1.2 gives 12.
    const glm::vec3 v = k == 0.0f ? r.from : k == 1.0f ? r.to : r.from + (r.to - r.from) * k;
    Transform& t = r.object->transform();
    switch (r.property) {
        case TweenProperty::Position:
            // Unnamed axes are read afresh each frame, so other code, or a second tween on another
            // axis, can move them meanwhile. Scale works likewise.
            if (r.space == Space::World) t.setPosition(withAxes(t.position(), v, r.mask));
            else t.setLocalPosition(withAxes(t.localPosition(), v, r.mask));
            break;
        case TweenProperty::Scale: t.setLocalScale(withAxes(t.localScale(), v, r.mask)); break;
        case TweenProperty::Rotation:
            // Axes left out hold their start angles; re-reading them would pick up Euler flips.
            if (r.space == Space::World) t.setEulerAngles(v);
            else t.setLocalEulerAngles(v);
            break;
        case TweenProperty::Alpha: r.alphaTarget->setAlpha(v.x); break;
        case TweenProperty::Float:
            if (r.onFloat) {
                auto fn = std::move(r.onFloat);  // a callback may replace it; keep the running one alive
                fn(v.x);
                if (!r.onFloat) r.onFloat = std::move(fn);
            }
            break;
        case TweenProperty::Vector:
            if (r.onVector) {
                auto fn = std::move(r.onVector);
                fn(v);
                if (!r.onVector) r.onVector = std::move(fn);
            }
            break;
    }
    // The alive check matters because the value callback just above may have cancelled the tween.
    if (r.onUpdate && r.alive) {
        auto fn = std::move(r.onUpdate);
        fn(k);
        // A callback that set a new onUpdate on its own tween keeps the new one; otherwise the old
        // one goes back for the next frame.
        if (!r.onUpdate) r.onUpdate = std::move(fn);
    }
}

void TweenSystem::step(Running& r, double dt) {
    if (r.wait > 0.0) {
        r.wait -= dt;
        if (r.wait > 0.0) return;
        // With 0.010 s of delay left and a 0.016 s frame, wait becomes -0.006 and the tween
        // advances by 0.006 s.
        dt = -r.wait;  // the part of the frame after the delay counts
        r.wait = 0.0;
    }
    // Separate from started, which is already true for "from" and value tweens while they wait;
    // setDelay() refuses changes once running is set.
    r.running = true;
    if (!r.started) begin(r);
    // Must come before the divisions by duration below. It ends the tween whatever its loop count,
    // even an endless one.
    if (r.duration <= 0.0f) {
        finish(r);
        return;
    }
    r.phase += dt;
    const double cycle = static_cast<double>(r.duration) * (r.loop == LoopKind::PingPong ? 2.0 : 1.0);
    if (r.phase >= cycle) {
        // A long frame can span several cycles, so they are counted together. With a cycle of 1 s,
        // a phase of 2.25 gives done = 2 and leaves 0.25.
        const double done = std::floor(r.phase / cycle);
        r.phase -= done * cycle;
        // Endless tweens have cycles = -1 and skip the count; their phase still wraps.
        if (r.cycles > 0) {
            r.cyclesDone += static_cast<std::int64_t>(done);
            if (r.cyclesDone >= r.cycles) {
                finish(r);
                return;
            }
        }
    }
    double u = r.phase / r.duration;
    // For a duration of 0.5 s and a phase of 0.75, u is 1.5 and becomes 0.5, halfway back.
    if (u > 1.0) u = 2.0 - u;  // ping-pong: the way back
    apply(r, ease(r.curve, static_cast<float>(u)));
}

// The last value is applied first, so onUpdate gets a final 1, or 0 for ping-pong, before
// onComplete runs.
void TweenSystem::finish(Running& r) {
    // Ping-pong ends where it began; the other kinds at the target.
    apply(r, r.loop == LoopKind::PingPong && r.duration > 0.0f ? 0.0f : 1.0f);
    if (!r.alive) return;  // cancelled from its own update callback
    // Cleared before the callback, so code in onComplete sees the tween as ended. The slot isn't
    // free yet, so a tween started there gets a different one.
    r.alive = false;
    if (r.onComplete) {
        auto fn = std::move(r.onComplete);
        fn();
    }
}

// Both clocks are read once, so the tweens in a pass share the same frame times.
void TweenSystem::update() {
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    // Tweens started by callbacks during this pass begin next frame.
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Running& r = slots_[order_[i]];
        if (!r.alive) continue;
        if (!targetAlive(r)) {
            r.alive = false;  // died with its target: silently, no callbacks
            continue;
        }
        step(r, r.ignoreTimeScale ? unscaled : scaled);
    }
    // Closes the gaps while keeping creation order: [4, 7, 2] with slot 7 dead becomes [4, 2].
    // This loop covers the whole list, so a tween both started and cancelled during the pass is
    // released too.
    std::size_t w = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t index = order_[i];
        if (slots_[index].alive) order_[w++] = index;
        else release(index);
    }
    order_.resize(w);
}

// Called once the index is leaving order_; freeing a slot still listed there could list it twice
// after reuse. Clearing the callbacks frees what they captured now rather than at the next reuse.
void TweenSystem::release(std::uint32_t index) {
    Running& r = slots_[index];
    r.serial = 0;
    r.onFloat = nullptr;
    r.onVector = nullptr;
    r.onUpdate = nullptr;
    r.onComplete = nullptr;
    r.lifetime.reset();
    r.bound.reset();
    free_.push_back(index);
}

// Takes effect at the next step, so a change midway can make the value jump.
void TweenSystem::setEase(TweenId id, Ease curve) {
    if (Running* r = find(id)) r->curve = curve;
}

void TweenSystem::setDelay(TweenId id, float seconds) {
    Running* r = find(id);
    if (!r) return;
    if (r->running) {
        spdlog::warn("tween: delay set after the tween started, ignored");
        return;
    }
    // Replaces an earlier delay rather than adding to it.
    r->wait = std::max(0.0f, seconds);
}

// Any negative count means endless, and 0 is raised to 1. cyclesDone isn't reset, so a new count
// includes cycles already counted.
void TweenSystem::setLoop(TweenId id, LoopKind kind, int count) {
    Running* r = find(id);
    if (!r) return;
    r->loop = kind;
    if (kind == LoopKind::None) r->cycles = 1;
    else r->cycles = count < 0 ? -1 : std::max(1, count);
}

void TweenSystem::setIgnoreTimeScale(TweenId id, bool ignore) {
    if (Running* r = find(id)) r->ignoreTimeScale = ignore;
}

void TweenSystem::setOnUpdate(TweenId id, std::function<void(float)> fn) {
    if (Running* r = find(id)) r->onUpdate = std::move(fn);
}

void TweenSystem::setOnComplete(TweenId id, std::function<void()> fn) {
    if (Running* r = find(id)) r->onComplete = std::move(fn);
}

// Holds one bound object; a second call replaces the first.
void TweenSystem::bindTo(TweenId id, const Object& owner) {
    if (Running* r = find(id)) {
        r->bound = Ref<const Object>(&owner);
        r->hasBound = true;
    }
}

// Sets the flag and nothing else: the target keeps its last applied value and the slot is released
// at the end of the next update.
void TweenSystem::cancel(TweenId id) {
    if (Running* r = find(id)) r->alive = false;
}

// Leaves order_ untouched, so it can be called from a callback during update().
void TweenSystem::cancelAll(const GameObject& object) {
    for (std::uint32_t index : order_) {
        Running& r = slots_[index];
        if (r.alive && r.object == &object) r.alive = false;
    }
}

// targetAlive() is needed because a tween keeps its alive flag until the next update notices that
// its target is gone.
bool TweenSystem::isTweening(const GameObject& object) const {
    for (std::uint32_t index : order_) {
        const Running& r = slots_[index];
        if (r.alive && r.object == &object && targetAlive(r)) return true;
    }
    return false;
}

bool TweenSystem::isActive(TweenId id) const {
    const Running* r = find(id);
    return r && targetAlive(*r);
}

// order_.size() would count too many, as it still holds cancelled tweens and those with dead
// targets until the next update.
std::size_t TweenSystem::activeCount() const {
    std::size_t n = 0;
    for (std::uint32_t index : order_) {
        const Running& r = slots_[index];
        if (r.alive && targetAlive(r)) ++n;
    }
    return n;
}

}  // namespace engine
