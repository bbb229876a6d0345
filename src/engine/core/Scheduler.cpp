/*
 * Holds timed calls and routines in two lists and advances both from tick, timed calls first.
 * Callbacks may add or cancel entries while tick walks the lists, so additions go to the end,
 * cancelling and stopping only set a flag, and tick erases flagged entries after each loop. A
 * routine is resumed by step, which then has arm record the next wake condition.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <spdlog/spdlog.h>
#include <algorithm>

namespace engine {

Scheduler::~Scheduler() = default;

void Scheduler::invoke(Component& owner, const std::string& name, double delay, double interval,
                       std::function<void()> fn) {
    // A negative delay counts as 0. The Ref tells whether the owner still lives, while the raw key
    // is only compared, and the sequence number settles ties between calls due at the same time.
    invokes_.push_back(
        {Ref<Component>(&owner), &owner, name, time_.time + std::max(0.0, delay), interval, std::move(fn), nextSeq_++});
}

void Scheduler::cancelInvoke(const Component& owner, const std::string& name) {
    for (auto& c : invokes_)
        if (c.key == &owner && c.name == name) c.cancelled = true;
}

void Scheduler::cancelAllInvokes(const Component& owner) {
    for (auto& c : invokes_)
        if (c.key == &owner) c.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const TimedCall& c) {
        return !c.cancelled && c.key == &owner && c.name == name && c.owner.get();
    });
}

RoutineId Scheduler::start(Component& owner, Routine routine, Lifetime lifetime) {
    if (!routine.valid()) return 0;
    const RoutineId id = nextRoutine_++;
    Running r{id, Ref<Component>(&owner), &owner, lifetime, std::move(routine)};
    r.startedFrame = time_.frameCount;
    // An inactive owner gets id 0 and the routine never runs; its coroutine frame is destroyed as
    // r goes out of scope.
    if (lifetime == Lifetime::Object && !owner.gameObject().activeInHierarchy()) return 0;
    // Like a function call: the routine runs at once up to its first wait.
    if (!step(r)) return id;
    // Stored only after the first step, so a routine that finishes without waiting never enters
    // the list.
    routines_.push_back(std::move(r));
    return id;
}

void Scheduler::stop(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id) r.stopped = true;
}

void Scheduler::stopObjectRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.key == &owner && r.lifetime == Lifetime::Object) r.stopped = true;
}

// The promise catches what the routine throws, so the error is picked up after resume returns. It
// is logged and the routine counts as finished, which keeps one failure from ending the frame.
bool Scheduler::step(Running& r) {
    const bool alive = r.routine.resume();
    if (auto err = r.routine.error()) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            spdlog::error("scheduler: routine failed: {}", e.what());
        } catch (...) {
            spdlog::error("scheduler: routine failed");
        }
        return false;
    }
    if (alive) arm(r);
    return alive;
}

void Scheduler::arm(Running& r) {
    const RoutineWait& w = r.routine.wait();
    r.waitKind = w.kind;
    r.until = w.until;
    switch (w.kind) {
        case RoutineWait::Kind::GameSeconds: r.wakeAt = time_.time + w.seconds; break;
        case RoutineWait::Kind::RealSeconds: r.wakeAt = time_.realtimeSinceStartup + w.seconds; break;
        case RoutineWait::Kind::NextFrame:
        // Holds a frame number here, not seconds: armed in frame 10, a NextFrame wait wakes once
        // frameCount is above 10. Until ignores it.
        case RoutineWait::Kind::Until: r.wakeAt = static_cast<double>(time_.frameCount); break;
    }
}

bool Scheduler::ownerAllows(const Running& r) const {
    Component* c = r.owner.get();
    if (!c || c->isPendingDestroy() || r.stopped) return false;
    if (r.lifetime == Lifetime::Object && !c->gameObject().activeInHierarchy()) return false;
    return true;
}

void Scheduler::tick() {
    // A callback that calls tick again gets no nested run, which would erase entries under the
    // outer loop.
    if (ticking_) return;
    ticking_ = true;

    // Timed calls: collect what is due now, in due order; calls added meanwhile wait for the next tick.
    std::vector<std::size_t> due;
    const std::size_t count = invokes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto& c = invokes_[i];
        // The small tolerance keeps rounding in summed frame times from delaying a call by a
        // frame.
        if (!c.cancelled && c.owner.get() && c.due <= time_.time + 1e-9) due.push_back(i);
    }
    std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
        return invokes_[a].due != invokes_[b].due ? invokes_[a].due < invokes_[b].due
                                                  : invokes_[a].seq < invokes_[b].seq;
    });
    for (std::size_t i : due) {
        // Index stays valid: we only append during this loop. Copy the callback in case it re-schedules.
        if (invokes_[i].cancelled || !invokes_[i].owner.get() || invokes_[i].owner->isPendingDestroy()) continue;
        auto fn = invokes_[i].fn;
        // The next due time counts from the last due time, not from now, so lateness does not add
        // up: due at 1.0 with interval 0.5 but run at 1.02, it is next due at 1.5. After a long
        // frame, missed repeats are made up one per tick. Both branches come before fn, so a
        // cancel made inside the callback holds.
        if (invokes_[i].interval >= 0.0) invokes_[i].due += std::max(invokes_[i].interval, 1e-6);
        else invokes_[i].cancelled = true;
        if (fn) fn();
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const TimedCall& c) { return c.cancelled || !c.owner.get(); }),
                   invokes_.end());

    // Routines. New ones started during this loop are appended and first looked at next frame.
    const std::size_t running = routines_.size();
    for (std::size_t i = 0; i < running; ++i) {
        Running& r = routines_[i];
        if (!ownerAllows(r)) {
            // Deactivating the owner ends an Object routine for good; it does not resume on
            // reactivation.
            r.stopped = true;
            continue;
        }
        bool wake = false;
        switch (r.waitKind) {
            case RoutineWait::Kind::GameSeconds: wake = time_.time + 1e-9 >= r.wakeAt; break;
            case RoutineWait::Kind::RealSeconds: wake = time_.realtimeSinceStartup + 1e-9 >= r.wakeAt; break;
            case RoutineWait::Kind::NextFrame: wake = static_cast<double>(time_.frameCount) > r.wakeAt; break;
            // An empty condition counts as met.
            case RoutineWait::Kind::Until: wake = !r.until || r.until(); break;
        }
        if (!wake) continue;
        // Resuming may start routines (push_back), so work on a moved-out copy.
        Running local = std::move(routines_[i]);
        const bool alive = step(local);
        // Reached by index again, because r may dangle once the list has grown.
        routines_[i] = std::move(local);
        if (!alive) routines_[i].stopped = true;
    }
    // Erasing an entry also destroys its coroutine frame and the locals held in it.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const Running& r) { return r.stopped; }),
                    routines_.end());
    ticking_ = false;
}

}  // namespace engine
