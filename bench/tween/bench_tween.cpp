// Frame cost of the animation work of a busy menu page: 100 running tweens (moves, scales,
// rotations, fades and value tweens with callbacks, mixed curves and loop kinds) plus 100 pending
// timed calls. Goal: <= 0.05 ms a frame.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using engine::Axes;
using engine::Ease;
using engine::LoopKind;
using engine::Space;
using engine::Tween;

class Fade : public engine::Component, public engine::AlphaTarget {
public:
    Fade() { setTicking(false); }
    float alpha() const override { return alpha_; }
    void setAlpha(float a) override { alpha_ = a; }

private:
    float alpha_ = 1.0f;
};

class Owner : public engine::Component {
public:
    Owner() { setTicking(false); }
};

struct Scene {
    Scene() : engine(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0}) {
        engine.addSubsystem<engine::TweenSystem>();
        engine::World& w = engine.world();
        auto& owner = w.createObject("owner").addComponent<Owner>();
        auto& parent = w.createObject("panel");
        parent.transform().setPosition({10, 0, 0});
        const Ease curves[] = {Ease::Linear,    Ease::OutBack,    Ease::InOutSine,
                               Ease::OutBounce, Ease::OutElastic, Ease::Spring};
        for (int i = 0; i < 100; ++i) {
            engine::GameObject& o = w.createObject("item" + std::to_string(i), &parent.transform());
            const Ease curve = curves[i % 6];
            // Endless loops keep all 100 running for every measured frame.
            const LoopKind loop = i % 2 ? LoopKind::PingPong : LoopKind::Loop;
            const float seconds = 0.5f + 0.01f * static_cast<float>(i);
            engine::TweenHandle h;
            switch (i % 5) {
                case 0: h = Tween::moveTo(o, i % 10 ? Space::Local : Space::World, Axes::y(100), seconds); break;
                case 1: h = Tween::scaleTo(o, Axes::xy(1.2f, 1.2f), seconds); break;
                case 2: h = Tween::rotateTo(o, Space::Local, Axes::z(20), seconds); break;
                case 3: h = Tween::alphaTo(o.addComponent<Fade>(), 0.0f, seconds); break;
                case 4: h = Tween::value(o, 0.0f, 1.0f, seconds, [this](float v) { sink += v; }); break;
            }
            h.ease(curve).loop(loop).onUpdate([this](float k) { sink += k; });
            if (i % 4 == 0) h.ignoreTimeScale();
        }
        // Timed calls far in the future: pending, checked every frame, never due.
        for (int i = 0; i < 100; ++i) owner.invoke("later" + std::to_string(i), 1e9, [] {});
        engine.frame();
    }
    engine::Engine engine;
    float sink = 0.0f;
};

void BM_Frame100TweensAnd100TimedCalls(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.engine.frame();
    benchmark::DoNotOptimize(scene.sink);
    state.counters["tweens"] = static_cast<double>(scene.engine.subsystem<engine::TweenSystem>()->activeCount());
}
BENCHMARK(BM_Frame100TweensAnd100TimedCalls)->Unit(benchmark::kMicrosecond);

// The same page without tweens: what the engine frame and the timed calls cost alone.
void BM_Frame100TimedCallsOnly(benchmark::State& state) {
    engine::Engine e(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0});
    e.addSubsystem<engine::TweenSystem>();
    auto& owner = e.world().createObject("owner").addComponent<Owner>();
    for (int i = 0; i < 100; ++i) owner.invoke("later" + std::to_string(i), 1e9, [] {});
    e.frame();
    for (auto _ : state) e.frame();
}
BENCHMARK(BM_Frame100TimedCallsOnly)->Unit(benchmark::kMicrosecond);

// Starting and finishing tweens: 100 short tweens started in one frame, run to their end.
void BM_Start100ShortTweens(benchmark::State& state) {
    engine::Engine e(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0});
    e.addSubsystem<engine::TweenSystem>();
    engine::GameObject& o = e.world().createObject("o");
    int completed = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            Tween::moveTo(o, Space::Local, Axes::x(static_cast<float>(i)), 0.01f).ease(Ease::OutQuad).onComplete([&] {
                ++completed;
            });
        e.frame();
    }
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_Start100ShortTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
