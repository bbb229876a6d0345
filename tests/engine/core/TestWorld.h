#pragma once
// A small engine on a virtual clock for tests: frames of a fixed real length, no subsystems.

#include "engine/core/Engine.h"

#include <memory>

namespace enginetest {

struct TestEngine {
    explicit TestEngine(double frameSeconds = 1.0 / 60.0)
        : engine(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{frameSeconds, 0.0}) {}
    engine::World& world() { return engine.world(); }
    /// Runs frames until `seconds` of real time have passed.
    void runFor(double seconds) {
        const double end = engine.time().realtimeSinceStartup + seconds;
        while (engine.time().realtimeSinceStartup + 1e-9 < end) engine.frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame();
    }
    engine::Engine engine;
};

}  // namespace enginetest
