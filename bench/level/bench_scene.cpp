// The level scene as the player meets it: building "InGame" (interface, camera rig, vehicles)
// and its first frame, which loads the level's data, builds its template and places the copy,
// both vehicles and the chain; then a chained level's driving cost per game second (logic,
// physics, the chain), headless.
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "tandem/game/GameManager.h"
#include "tandem/game/InGameScene.h"
#include "tandem/game/PlayerManager.h"
#include "tandem/state/SharedState.h"
#include "vehicle/drive/Autopilot.h"
#include "vehicle/drive/CarController.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace {

struct Headless {
    Headless() : engine(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0}) {
        engine::Paths::setAssetRoot(TD_SOURCE_ASSETS);
        store.openInMemory();
        engine::Store::bind(&store);
        auto& input = engine.addSubsystem<engine::input::Input>();
        engine.addSubsystem<engine::ui::EventSystem>(&input);
        engine.addSubsystem<engine::ui::UiSystem>(engine.dispatcher());
        engine.addSubsystem<engine::TweenSystem>();
        engine.addSubsystem<engine::physics::PhysicsWorld>();
        engine.scenes().registerScene(2, "InGame", tandem::BuildInGameScene);
        store.setString("HELP", "true");
    }
    ~Headless() { engine::Store::unbindIf(&store); }
    void enter(int level, bool race) {
        tandem::MenuShared::playWithoutChain = race;
        tandem::LevelSelectionShared::LevelNumber = level;
        tandem::UpgradeShared::carIndex = 0;
        tandem::GameManagerShared::cameFromMenu = true;
        engine.scenes().loadSceneNow("InGame");
        engine.frame();  // the controller's first frame builds the level
    }
    engine::KeyValueStore store;
    engine::Engine engine;
};

void BM_BuildLevelScene(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    Headless h;
    for (auto _ : state) h.enter(static_cast<int>(state.range(0)), state.range(1) != 0);
    state.SetLabel(state.range(1) ? "race" : "chained");
}
BENCHMARK(BM_BuildLevelScene)->Args({35, 0})->Args({35, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

// Game seconds driven per wall second in a chained level with the autopilot beside the AI.
void BM_ChainedDriving(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    Headless h;
    h.enter(static_cast<int>(state.range(0)), false);
    tandem::GameManager::instance->HideInstruction_1();
    for (int i = 0; i < 4 * 60; ++i) h.engine.frame();
    if (auto* pm = tandem::PlayerManager::instance.get())
        if (auto* auto_ = pm->gameObject().getComponent<vehicle::Autopilot>()) auto_->engage();
    const int frames = 60;  // one game second a round
    for (auto _ : state)
        for (int i = 0; i < frames; ++i) h.engine.frame();
    state.counters["gameSecondsPerWallSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChainedDriving)->Arg(30)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
