#pragma once
// The engine: one World, one clock, the time model, the scene manager and the plugged-in
// subsystems, stepped one frame at a time. Engine::current() reaches the running engine.
//
// One frame, in order:
//   1. clock read, frame times computed (capped), posted main-thread jobs run
//   2. subsystems' beginFrame (input, script)
//   3. pending start hooks
//   4. fixed steps while the accumulator holds 0.02 game s (at most maxStepsPerFrame):
//      components' fixedUpdate, then subsystems' fixedStep (physics and its contact hooks)
//   5. components' update, then the scheduler (timed calls, routines), then subsystems' update
//   6. components' lateUpdate, then subsystems' render
//   7. destroyed objects deleted, a queued scene load carried out, subsystems' endFrame

#include "engine/core/Dispatcher.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine {
public:
    struct Config {
        /// Under a virtual clock every frame advances real time by this much, without waiting.
        double virtualFrameSeconds = 1.0 / 60.0;
        /// Frame pacing for a real clock; 0 = as fast as possible (vsync may still pace).
        double targetFrameSeconds = 1.0 / 60.0;
    };

    Engine(std::unique_ptr<Clock> clock, Config config);
    explicit Engine(std::unique_ptr<Clock> clock) : Engine(std::move(clock), Config{}) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current() { return current_; }

    World& world() { return *world_; }
    SceneManager& scenes() { return scenes_; }
    TimeState& time() { return time_; }
    Clock& clock() { return *clock_; }
    Dispatcher& dispatcher() { return dispatcher_; }
    bool usesVirtualClock() const { return virtual_ != nullptr; }

    /// Adds a subsystem; phases run in the order subsystems were added.
    template <class T, class... Args>
    T& addSubsystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        byType_[std::type_index(typeid(T))] = s.get();
        subsystems_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* subsystem() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        return it == byType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    static T* find() {
        return current_ ? current_->subsystem<T>() : nullptr;
    }

    /// Destroys every object, then the subsystems in reverse order of adding. The program calls
    /// it while the resources they use (the window's GL context) still exist; ~Engine calls it too.
    void shutdown();
    bool isShutDown() const { return world_ == nullptr; }

    /// Runs one frame.
    void frame();
    /// Runs frames until quit() is called.
    void run();
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    /// Called by the SceneManager around a load.
    void notifySceneUnloading();
    void notifySceneLoaded();

private:
    static inline Engine* current_ = nullptr;

    std::unique_ptr<Clock> clock_;
    VirtualClock* virtual_ = nullptr;
    Config config_;
    TimeState time_;
    std::unique_ptr<World> world_;
    SceneManager scenes_;
    Dispatcher dispatcher_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::type_index, Subsystem*> byType_;
    double lastClock_ = 0.0;
    double accumulator_ = 0.0;
    double nextFrameAt_ = 0.0;
    bool firstFrame_ = true;
    bool quitRequested_ = false;
};

}  // namespace engine
