// The level scene as the player meets it: building "InGame" (interface, camera rig, vehicles)
// and its first frame, which loads the level's data, builds its template and places the copy,
// both vehicles and the chain; then a level's driving cost per game second (logic, physics, the
// chain), headless: chained beside the AI, and the race at full speed. The driving cases count
// what the physics world holds (bench/physics stands for the same bodies).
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
#include <btBulletDynamicsCommon.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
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
    void enter(int level, bool race, int vehicle = 0) {
        tandem::MenuShared::playWithoutChain = race;
        tandem::LevelSelectionShared::LevelNumber = level;
        tandem::UpgradeShared::carIndex = vehicle;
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

// What the physics world holds while driving: dynamic bodies, joints, static triangle meshes and
// other static colliders, and the solver's passes.
void countBodies(benchmark::State& state) {
    const btDiscreteDynamicsWorld& w = engine::physics::PhysicsWorld::get()->native();
    int dynamic = 0, meshes = 0, statics = 0;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = w.getCollisionObjectArray()[i];
        if (!o->isStaticOrKinematicObject()) ++dynamic;
        else if (o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) ++meshes;
        else ++statics;
    }
    state.counters["bodies"] = dynamic;
    state.counters["joints"] = w.getNumConstraints();
    state.counters["meshes"] = meshes;
    state.counters["statics"] = statics;
    state.counters["iterations"] = w.getSolverInfo().m_numIterations;
}

// Game seconds driven per wall second from 4 s after the countdown: chained, the autopilot keeps
// abreast of the AI; racing, it drives flat out at 150 km/h in the level's recommended vehicle.
void drive(benchmark::State& state, bool race, int vehicle) {
    spdlog::set_level(spdlog::level::warn);
    Headless h;
    h.enter(static_cast<int>(state.range(0)), race, vehicle);
    tandem::GameManager::instance->HideInstruction_1();
    for (int i = 0; i < 4 * 60; ++i) h.engine.frame();
    if (auto* pm = tandem::PlayerManager::instance.get())
        if (auto* auto_ = pm->gameObject().getComponent<vehicle::Autopilot>()) auto_->engage(race ? 150.0f : 0.0f);
    const int frames = 60;  // one game second a round
    for (auto _ : state)
        for (int i = 0; i < frames; ++i) h.engine.frame();
    state.counters["gameSecondsPerWallSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    countBodies(state);
}

// Game seconds driven: 20, or TD_BENCH_DRIVE_SECONDS (a longer drive for a profiler, whose
// samples then fall mostly in the driving rather than in building the level).
int driveSeconds() {
    const char* v = std::getenv("TD_BENCH_DRIVE_SECONDS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 20;
}

void BM_ChainedDriving(benchmark::State& state) { drive(state, false, 0); }
BENCHMARK(BM_ChainedDriving)->Arg(30)->Iterations(driveSeconds())->Unit(benchmark::kMillisecond);

// Argument: the level; its recommended race vehicle (the level tests' choice) is 13 on level 30.
void BM_RaceDriving(benchmark::State& state) { drive(state, true, 13); }
BENCHMARK(BM_RaceDriving)->Arg(30)->Iterations(driveSeconds())->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
