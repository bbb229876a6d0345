// bench_menu: the menu scene and its garage at 1280x720 offscreen. BM_BuildGarage builds the
// garage page and its showroom (30 vehicle models) into a scene, then draws the first frame;
// BM_MenuScene loads the whole menu scene with every page and opens the garage;
// BM_BrowseGarage draws frame after frame while the player presses next once a second through
// all 30 vehicles (turntable down and up, the swap, the camera moves) and reports the median,
// 99th percentile and slowest frame (engine frame + glFinish). llvmpipe uses all threads unless
// LP_NUM_THREADS says otherwise. TD_BENCH_NOUI=1 leaves the interface out (the 3D alone);
// TD_BENCH_SHOT=FILE writes the garage as browsing starts; TD_BENCH_TRACE=1 prints every browsing frame above 16 ms;
// TD_BENCH_NOLAMPS=1 switches the showroom's point lights off.

#include "BenchWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/FrameStats.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "tandem/frontend/GaragePage.h"
#include "tandem/frontend/LevelSelectionPage.h"
#include "tandem/frontend/MenuScene.h"
#include "tandem/frontend/PageHandler.h"
#include "tandem/frontend/SettingsPage.h"
#include "tandem/frontend/UIInputHandler.h"
#include "tandem/frontend/Upgrade.h"
#include "tandem/state/GameEnum.h"
#include "vehicle/VehicleSpec.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

const vehicle::VehicleCatalogue& catalogue() {
    static const vehicle::VehicleCatalogue garage = [] {
        vehicle::VehicleCatalogue c;
        std::string error;
        if (!vehicle::VehicleCatalogue::load(TD_SOURCE_ASSET_DIR "/vehicles/garage.json", c, error))
            spdlog::error("bench_menu: {}", error);
        return c;
    }();
    return garage;
}

std::unique_ptr<engine::platform::Window> openWindow(benchmark::State& state) {
    engine::platform::WindowConfig wc = bench::offscreenConfig();
    wc.msaaSamples = 0;
    wc.size = {1280, 720};
    return bench::openWindow(state, wc);
}

/// The engine of a menu scene that draws: tweens, the interface and the renderer.
struct MenuEngine {
    explicit MenuEngine(engine::platform::Window& window)
        : engine(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0}) {
        engine.addSubsystem<engine::TweenSystem>();
        engine::ui::UiSystem::Config ui;
        ui.screenSize = {1280, 720};
        auto& uiSystem = engine.addSubsystem<engine::ui::UiSystem>(engine.dispatcher(), ui);
        auto& render = engine.addSubsystem<engine::render::RenderSystem>(&window);
        if (!std::getenv("TD_BENCH_NOUI")) engine.addSubsystem<engine::ui::UiOverlay>(uiSystem, render);
    }
    tandem::GarageParts build() {
        engine::World& world = engine.world();
        world.beginBuild();
        world.createObject("UIInputHandler").addComponent<tandem::UIInputHandler>();
        engine::ui::Canvas& canvas = engine::ui::widgets::canvas(world, "Canvas");
        tandem::GarageParts parts = tandem::BuildGaragePage(world, canvas.transform(), catalogue());
        world.endBuild();
        return parts;
    }
    engine::Engine engine;
};

// Cold: a fresh renderer each time (its shaders compiled in the first frame). Warm: the garage
// built again as a scene load on one renderer, as the program loads "MainMenu" after the boot
// scene.
void BM_BuildGarage(benchmark::State& state) {
    const bool warm = state.range(0) != 0;
    auto window = openWindow(state);
    if (!window) return;
    engine::KeyValueStore store;
    store.openInMemory();
    engine::ScopedStoreBinding binding(store);
    tandem::GameEnum::CreateMissingProgressKeys();
    engine::render::FrameStats build, first;
    std::unique_ptr<MenuEngine> kept;
    tandem::GarageParts parts;
    if (warm) {
        kept = std::make_unique<MenuEngine>(*window);
        kept->engine.scenes().registerScene(1, "MainMenu", [&](engine::World&) { parts = kept->build(); });
        kept->engine.scenes().loadSceneNow("MainMenu");
        parts.page->setActive(true);  // shaders and the font compiled before the first measure
        parts.environment->setActive(true);
        kept->engine.frame();
    }
    for (auto _ : state) {
        std::unique_ptr<MenuEngine> fresh;
        MenuEngine* menu = kept.get();
        auto t0 = Clock::now();
        if (warm) {
            menu->engine.scenes().loadSceneNow("MainMenu");
        } else {
            fresh = std::make_unique<MenuEngine>(*window);
            menu = fresh.get();
            t0 = Clock::now();
            parts = menu->build();
        }
        const double buildMs = msSince(t0);
        t0 = Clock::now();
        parts.page->setActive(true);
        parts.environment->setActive(true);
        menu->engine.frame();
        glFinish();
        const double firstMs = msSince(t0);
        build.add(buildMs);
        first.add(firstMs);
        if (std::getenv("TD_BENCH_TRACE"))
            std::fprintf(stderr, "build %.1f ms, first frame %.1f ms\n", buildMs, firstMs);
        state.SetIterationTime((buildMs + firstMs) / 1000.0);
    }
    state.counters["build_ms"] = build.median();
    state.counters["first_frame_ms"] = first.median();
}

// The whole "MainMenu" scene with every real page, loaded again and again on one renderer:
// the build, the main menu's first frame, and the first frame after the garage opens.
void BM_MenuScene(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    engine::Paths::setAssetRoot(TD_SOURCE_ASSET_DIR);
    engine::KeyValueStore store;
    store.openInMemory();
    engine::ScopedStoreBinding binding(store);
    MenuEngine menu(*window);
    tandem::MenuPageBuilders builders;
    builders.garage = [](engine::World& w, engine::Transform& c) { return tandem::BuildGaragePage(w, c, catalogue()); };
    builders.levelSelection = tandem::BuildLevelSelectionPage;
    builders.settings = tandem::BuildSettingsPage;
    menu.engine.scenes().registerScene(1, "MainMenu", [&](engine::World& w) { tandem::BuildMenuScene(w, builders); });
    auto openGarage = [&] {
        if (tandem::PageHandler* pages = tandem::PageHandler::instance.get()) pages->Open_Upgrade();
    };
    menu.engine.scenes().loadSceneNow("MainMenu");  // warm-up: shaders and fonts
    menu.engine.frame();
    openGarage();
    menu.engine.frame();
    glFinish();
    engine::render::FrameStats build, first, garage;
    for (auto _ : state) {
        auto t0 = Clock::now();
        menu.engine.scenes().loadSceneNow("MainMenu");
        const double buildMs = msSince(t0);
        t0 = Clock::now();
        menu.engine.frame();
        glFinish();
        const double firstMs = msSince(t0);
        openGarage();
        t0 = Clock::now();
        menu.engine.frame();
        glFinish();
        const double garageMs = msSince(t0);
        build.add(buildMs);
        first.add(firstMs);
        garage.add(garageMs);
        state.SetIterationTime(buildMs / 1000.0);
    }
    state.counters["build_ms"] = build.median();
    state.counters["first_frame_ms"] = first.median();
    state.counters["garage_frame_ms"] = garage.median();
}

void BM_BrowseGarage(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    engine::KeyValueStore store;
    store.openInMemory();
    engine::ScopedStoreBinding binding(store);
    tandem::GameEnum::CreateMissingProgressKeys();
    MenuEngine menu(*window);
    if (state.range(0) != 0) {
        // In the whole menu scene, opened the way the main menu's "Play" opens it.
        engine::Paths::setAssetRoot(TD_SOURCE_ASSET_DIR);
        tandem::MenuPageBuilders builders;
        builders.garage = [](engine::World& w, engine::Transform& c) {
            return tandem::BuildGaragePage(w, c, catalogue());
        };
        builders.levelSelection = tandem::BuildLevelSelectionPage;
        builders.settings = tandem::BuildSettingsPage;
        menu.engine.scenes().registerScene(1, "MainMenu",
                                           [&](engine::World& w) { tandem::BuildMenuScene(w, builders); });
        menu.engine.scenes().loadSceneNow("MainMenu");
        menu.engine.frame();
        if (tandem::PageHandler* pages = tandem::PageHandler::instance.get()) pages->Open_Upgrade();
    } else {
        tandem::GarageParts parts = menu.build();
        parts.page->setActive(true);
        parts.environment->setActive(true);
    }
    if (std::getenv("TD_BENCH_NOLAMPS"))
        for (const char* lamp : {"RimLightLeft", "RimLightRight"})
            menu.engine.world().find(std::string("UpgradeEnvironment/") + lamp)->setActive(false);
    if (const char* file = std::getenv("TD_BENCH_SHOT"))
        if (auto* render = engine::render::RenderSystem::find()) render->requestScreenshot(file);
    for (int i = 0; i < 10; ++i) menu.engine.frame();  // warm-up: uploads and shader variants
    glFinish();
    tandem::Upgrade* shown = tandem::Upgrade::instance.get();
    if (!shown) {
        state.SkipWithError("no garage");
        return;
    }
    tandem::Upgrade& garage = *shown;

    constexpr int kFramesPerPress = 60;  // one press a second
    engine::render::FrameStats frames;
    double slowest = 0.0;
    int frame = 0;
    for (auto _ : state) {
        if (frame % kFramesPerPress == 0) garage.NextClick();
        ++frame;
        const auto t0 = Clock::now();
        menu.engine.frame();
        glFinish();
        const double ms = msSince(t0);
        frames.add(ms);
        slowest = std::max(slowest, ms);
        if (std::getenv("TD_BENCH_TRACE") && ms > 16.0)
            std::fprintf(stderr, "slow frame %d (%d after the press): %.1f ms\n", frame, (frame - 1) % kFramesPerPress,
                         ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["shown"] = garage.carIndex + 1;
    state.counters["median_ms"] = frames.median();
    state.counters["p99_ms"] = frames.percentile(99.0);
    state.counters["max_ms"] = slowest;
}

}  // namespace

BENCHMARK(BM_BuildGarage)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("warm")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
// 29 presses a second apart and a second to settle: every vehicle is shown once.
BENCHMARK(BM_MenuScene)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowseGarage)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("scene")
    ->UseManualTime()
    ->Iterations(30 * 60)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
