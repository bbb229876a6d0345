// Frame cost of the engine core: 1,000 active objects with an update hook each, and a frame
// with 100 pending timed calls.
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

namespace {

// Minimal per-frame work: at a delta of 1/60 the angle grows by 90/60 = 1.5, and it is never
// wrapped.
struct Spinner : engine::Component {
    float angle = 0.0f;
    void update() override { angle += static_cast<float>(engine::Time::deltaTime()) * 90.0f; }
};

// The frame run before the loop keeps first-frame work for the new objects out of the timing.
void BM_Frame1000Updates(benchmark::State& state) {
    engine::Engine e(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0});
    for (int i = 0; i < 1000; ++i) e.world().createObject("o").addComponent<Spinner>();
    e.frame();
    for (auto _ : state) e.frame();
}
BENCHMARK(BM_Frame1000Updates)->Unit(benchmark::kMicrosecond);

// The 1e9 delay keeps all the calls, later0 to later99, waiting while frames are timed; the
// owner's own update is timed too.
void BM_Frame100PendingTimedCalls(benchmark::State& state) {
    engine::Engine e(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0});
    auto& owner = e.world().createObject("o").addComponent<Spinner>();
    for (int i = 0; i < 100; ++i) owner.invoke("later" + std::to_string(i), 1e9, [] {});
    e.frame();
    for (auto _ : state) e.frame();
}
BENCHMARK(BM_Frame100PendingTimedCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

// Stays outside the unnamed namespace, because the main it defines must be global.
BENCHMARK_MAIN();
