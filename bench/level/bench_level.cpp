// Building a level template (road, colliders, merged scenery, hazards) and copying it as the
// level controller does, for a short, a middle and the longest level. Counters: draw items
// (renderers switched on with the copy), scenery props and triangles.
#include "BenchWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameStats.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "tandem/game/level/LevelData.h"
#include "tandem/game/level/LevelTemplateBuilder.h"
#include "tandem/game/LevelDefinition.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <algorithm>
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

// CPU time of the whole process (every llvmpipe thread): steadier than wall time when the
// machine is shared, and what the frame costs on a machine with the threads to spare.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

// CPU time of the calling thread alone: what the driver does before its rasteriser threads
// (vertex shading, triangle set-up and binning) plus our own frame.
double threadCpuMs() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

// One level copy drawn at 1280x720 offscreen by a camera driving the AI's lane, its look applied
// as in play (sky, fog, sun); engine frame + glFinish, reported as the median and 99th
// percentile the frame budget is written in. Run under llvmpipe with LP_NUM_THREADS=2.
// TD_BENCH_HIDE=Ground (Scenery, Road, ... or "all") switches part of the level off;
// TD_RENDER_SCALE overrides the renderer's automatic render scale and TD_SHARP_UPSCALE=0|1 its
// stretch to the window; TD_BENCH_NOSKY and TD_BENCH_NOFOG leave the sky or the fog out;
// TD_BENCH_FAR sets the camera's far plane (800 m), TD_BENCH_SHOT=FILE saves a frame and
// TD_BENCH_FRAGMENTS=1 reports the 3D fragments drawn.
void BM_RenderLevel(benchmark::State& state) {
    auto window = bench::openWindow(state, bench::offscreenConfig());
    if (!window) return;
    engine::render::FrameStats stats;
    engine::render::DrawCounters last;
    glm::ivec2 scene{0};
    double cpuPerFrame = 0.0, mainPerFrame = 0.0;
    {
        engine::Engine eng(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0});
        auto& renderer = eng.addSubsystem<engine::render::RenderSystem>(window.get());
        // TD_BENCH_FRAGMENTS counts the 3D fragments that pass the depth test (one query a frame).
        if (std::getenv("TD_BENCH_FRAGMENTS")) renderer.setCountFragments(true);
        eng.frame();
        const auto& def = catalogue().levels[static_cast<std::size_t>(state.range(0) - 1)];
        engine::World& w = eng.world();
        w.beginBuild();
        w.createObject("sun").addComponent<engine::render::Light>(engine::render::LightType::Directional);
        engine::GameObject& camObj = w.createObject("Main Camera");
        camObj.setTag("MainCamera");
        camObj.addComponent<engine::render::Camera>().farClipPlane =
            std::getenv("TD_BENCH_FAR") ? std::strtof(std::getenv("TD_BENCH_FAR"), nullptr) : 800.0f;
        w.endBuild();
        engine::GameObject& tpl = tandem::BuildLevelTemplate(w, catalogue(), def, nullptr);
        engine::GameObject* copy = w.instantiate(tpl);
        copy->setActive(true);
        copy->transform().setPosition({0.0f, 0.0f, -1000.0f});
        const std::vector<glm::vec3> lane = copy->getComponent<tandem::LevelData>()->routeFor(3.0f);
        if (const char* hide = std::getenv("TD_BENCH_HIDE")) {
            if (std::string(hide) == "all") {
                for (engine::Transform* t : copy->transform().children()) t->gameObject().setActive(false);
            } else if (engine::Transform* t = copy->transform().findChild(hide)) {
                t->gameObject().setActive(false);
            }
        }
        if (std::getenv("TD_BENCH_NOSKY")) engine::render::RenderSettings::current().skybox.reset();
        if (std::getenv("TD_BENCH_NOFOG")) engine::render::RenderSettings::current().fog = false;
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
        // TD_BENCH_SHOT=FILE keeps the last warm-up frame as a PNG (to see what is measured).
        if (const char* shot = std::getenv("TD_BENCH_SHOT")) {
            renderer.requestScreenshot(shot);
            eng.frame();
        }
        const double cpu0 = processCpuMs(), main0 = threadCpuMs();
        int frame = 10;
        for (auto _ : state) {
            place(frame++);
            const auto t0 = std::chrono::steady_clock::now();
            eng.frame();
            glFinish();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            stats.add(ms);
            state.SetIterationTime(ms / 1000.0);
        }
        const double frames = std::max<double>(1.0, static_cast<double>(stats.count()));
        cpuPerFrame = (processCpuMs() - cpu0) / frames;
        mainPerFrame = (threadCpuMs() - main0) / frames;
        last = renderer.lastFrame();
        scene = renderer.sceneSize();
    }
    state.counters["drawn"] = last.items;
    state.counters["calls"] = last.drawCalls;
    state.counters["tris"] = static_cast<double>(last.triangles);
    if (last.fragments >= 0) state.counters["fragments"] = static_cast<double>(last.fragments);
    state.counters["median_ms"] = stats.median();
    state.counters["p99_ms"] = stats.percentile(99.0);
    state.counters["cpu_ms"] = cpuPerFrame;
    state.counters["main_cpu_ms"] = mainPerFrame;
    state.counters["scene_h"] = scene.y;
}
// The heaviest level of each theme by triangles: desert 6, highway 14, snow 18, water 28, city 33.
BENCHMARK(BM_RenderLevel)
    ->Arg(6)
    ->Arg(14)
    ->Arg(18)
    ->Arg(28)
    ->Arg(33)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
