// Building a level template (road, colliders, merged scenery, hazards) and copying it as the
// level controller does, for a short, a middle and the longest level. Counters: draw items
// (renderers switched on with the copy), scenery props and triangles.
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/Gl.h"
#include "tandem/game/level/LevelData.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tandem/game/LevelDefinition.h"
#include "tandem/game/level/LevelTemplateBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

const tandem::LevelCatalogue& catalogue() {
    static tandem::LevelCatalogue cat = [] {
        tandem::LevelCatalogue c;
        std::string error;
        if (!tandem::LevelCatalogue::load(std::string(TD_SOURCE_ASSETS) + "/levels", c, error)) std::abort();
        return c;
    }();
    return cat;
}

void BM_BuildTemplate(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0});
    eng.frame();
    const auto& def = catalogue().levels[static_cast<std::size_t>(state.range(0) - 1)];
    tandem::LevelTemplateStats stats;
    for (auto _ : state) {
        engine::GameObject& tpl = tandem::BuildLevelTemplate(eng.world(), catalogue(), def, nullptr, &stats);
        benchmark::DoNotOptimize(&tpl);
        state.PauseTiming();
        eng.world().destroyImmediate(tpl);
        state.ResumeTiming();
    }
    state.counters["drawItems"] = stats.meshRenderers;
    state.counters["props"] = stats.sceneryProps;
    state.counters["triangles"] = stats.triangles;
}
BENCHMARK(BM_BuildTemplate)->Arg(1)->Arg(18)->Arg(35)->Unit(benchmark::kMillisecond);

void BM_InstantiateCopy(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0});
    eng.frame();
    const auto& def = catalogue().levels[static_cast<std::size_t>(state.range(0) - 1)];
    engine::GameObject& tpl = tandem::BuildLevelTemplate(eng.world(), catalogue(), def, nullptr);
    for (auto _ : state) {
        engine::GameObject* copy = eng.world().instantiate(tpl);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        eng.world().destroyImmediate(*copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateCopy)->Arg(1)->Arg(35)->Unit(benchmark::kMillisecond);

// One level copy drawn at 1280x720 offscreen by a camera driving the AI's lane, its look applied
// as in play (sky, fog, sun); engine frame + glFinish. Run under llvmpipe with LP_NUM_THREADS=2.
void BM_RenderLevel(benchmark::State& state) {
    engine::platform::WindowConfig wc;
    wc.hidden = true;
    wc.vsync = false;
    if (!std::getenv("SDL_VIDEODRIVER")) wc.videoDriver = "offscreen";
    std::string error;
    auto window = engine::platform::Window::create(wc, &error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    double totalMs = 0.0;
    int frames = 0;
    engine::render::DrawCounters last;
    {
        engine::Engine eng(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0});
        auto& renderer = eng.addSubsystem<engine::render::RenderSystem>(window.get());
        eng.frame();
        const auto& def = catalogue().levels[static_cast<std::size_t>(state.range(0) - 1)];
        engine::World& w = eng.world();
        w.beginBuild();
        w.createObject("sun").addComponent<engine::render::Light>(engine::render::LightType::Directional);
        engine::GameObject& camObj = w.createObject("Main Camera");
        camObj.setTag("MainCamera");
        camObj.addComponent<engine::render::Camera>().farClipPlane = 800.0f;
        w.endBuild();
        engine::GameObject& tpl = tandem::BuildLevelTemplate(w, catalogue(), def, nullptr);
        engine::GameObject* copy = w.instantiate(tpl);
        copy->setActive(true);
        copy->transform().setPosition({0.0f, 0.0f, -1000.0f});
        const std::vector<glm::vec3> lane = copy->getComponent<tandem::LevelData>()->routeFor(3.0f);
        // Knobs for finding where the time goes: TD_BENCH_HIDE=Ground (or Scenery, Road...).
        if (const char* hide = std::getenv("TD_BENCH_HIDE"))
            if (engine::Transform* t = copy->transform().findChild(hide)) t->gameObject().setActive(false);
        auto place = [&](int frame) {
            const std::size_t i = static_cast<std::size_t>(frame) % (lane.size() - 3);
            camObj.transform().setPosition(lane[i] + glm::vec3(0.0f, 3.0f, 0.0f));
            camObj.transform().lookAt(lane[i + 3] + glm::vec3(0.0f, 1.0f, 0.0f));
        };
        for (int i = 0; i < 10; ++i) {
            place(i);
            eng.frame();
        }
        glFinish();
        int frame = 10;
        for (auto _ : state) {
            place(frame++);
            const auto t0 = std::chrono::steady_clock::now();
            eng.frame();
            glFinish();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            totalMs += ms;
            ++frames;
            state.SetIterationTime(ms / 1000.0);
        }
        last = renderer.lastFrame();
    }
    state.counters["drawn"] = last.items;
    state.counters["calls"] = last.drawCalls;
    state.counters["mean_ms"] = frames ? totalMs / frames : 0.0;
}
BENCHMARK(BM_RenderLevel)->Arg(1)->Arg(29)->Arg(35)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
