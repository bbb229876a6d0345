#pragma once
// Runs the timed calls and routines of components, once a frame after the update hooks.
//  - Timed calls (Component::invoke) wait on game time, survive deactivation, die with their owner.
//  - Waiting routines (Component::startRoutine) stop when the owner's object is deactivated or
//    destroyed.
//  - Asynchronous routines (Component::runAsync) run on through deactivation and end when the
//    owner is destroyed.
// Each routine wait picks its own clock (game or real seconds), see Routine.h.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Component;

class Scheduler {
public:
    enum class Lifetime { Object, Async };

    explicit Scheduler(const TimeState& time) : time_(time) {}
    ~Scheduler();

    void invoke(Component& owner, const std::string& name, double delay, double interval, std::function<void()> fn);
    void cancelInvoke(const Component& owner, const std::string& name);
    void cancelAllInvokes(const Component& owner);
    bool isInvoking(const Component& owner, const std::string& name) const;

    RoutineId start(Component& owner, Routine routine, Lifetime lifetime);
    void stop(RoutineId id);
    /// Stops the waiting routines of this owner (not its asynchronous ones).
    void stopObjectRoutines(const Component& owner);

    /// Runs every timed call and routine that is due. Called by the World once a frame.
    void tick();

    std::size_t pendingInvokes() const { return invokes_.size(); }
    std::size_t runningRoutines() const { return routines_.size(); }

private:
    struct TimedCall {
        Ref<Component> owner;
        const Component* key;
        std::string name;
        double due;
        double interval;  // < 0: once
        std::function<void()> fn;
        std::uint64_t seq;
        bool cancelled = false;
    };
    struct Running {
        RoutineId id;
        Ref<Component> owner;
        const Component* key;
        Lifetime lifetime;
        Routine routine;
        RoutineWait::Kind waitKind = RoutineWait::Kind::NextFrame;
        double wakeAt = 0.0;  // in the clock of waitKind
        std::function<bool()> until;
        std::uint64_t startedFrame;
        bool stopped = false;
    };
    bool step(Running& r);  // resume once; false when finished
    void arm(Running& r);
    bool ownerAllows(const Running& r) const;

    const TimeState& time_;
    std::vector<TimedCall> invokes_;
    std::vector<Running> routines_;
    std::uint64_t nextSeq_ = 1;
    RoutineId nextRoutine_ = 1;
    bool ticking_ = false;
};

}  // namespace engine
