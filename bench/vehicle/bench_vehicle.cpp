// Cost of one physics step (0.02 s) with the kit's vehicles: a chained pair driving abreast
// (AI and autopilot, 12-link chain, 20 solver iterations), and the same pair without the chain.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "vehicle/drive/AICarController.h"
#include "vehicle/drive/Autopilot.h"
#include "vehicle/drive/Chain.h"
#include "vehicle/drive/VehicleFactory.h"
#include "vehicle/KitSettings.h"
#include "vehicle/VehicleSpec.h"

#include <benchmark/benchmark.h>

namespace {

// The constructor does all the setting up, so a benchmark that builds a Scene ahead of its timing
// loop measures steady driving, without the loading, settling and speeding up.
struct Scene {
    explicit Scene(bool chained)
        : engine(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{0.02, 0.0}),
          physics(engine.addSubsystem<engine::physics::PhysicsWorld>()) {
        std::string error;
        vehicle::KitSettings::load(TD_SOURCE_ASSET_DIR "/vehicles/kit.json", kit, error);
        vehicle::VehicleCatalogue::load(TD_SOURCE_ASSET_DIR "/vehicles/garage.json", garage, error);
        // Both cars are created on layer 8, so this keeps them from colliding with each other
        // while they drive 4.5 units apart.
        physics.ignoreLayerCollision(8, 8);
        auto& ground = engine.world().createObject("ground");
        auto data = std::make_shared<engine::physics::MeshShapeData>();
        data->vertices = {{-3000, 0, -3000}, {3000, 0, -3000}, {3000, 0, 3000}, {-3000, 0, 3000}};
        // Both triangles are wound so that their right-hand normal points up: for 0, 2, 1 the edge
        // to vertex 2 crossed with the edge to vertex 1 gives +Y.
        data->indices = {0, 2, 1, 0, 3, 2};
        ground.addComponent<engine::physics::MeshCollider>().setMesh(data);

        vehicle::VehicleOptions aiOpt;
        aiOpt.ai = true;
        aiOpt.model = false;
        aiOpt.layer = 8;
        ai = vehicle::VehicleFactory::create(engine.world(), garage.vehicles[2], kit, aiOpt);
        ai.root->transform().setPosition({4.5f, 0.05f, -2500.0f});
        ai.ai->setWaypoints({{4.5f, 0, -2500}, {4.5f, 0, 2900}}, false);
        ai.ai->maxSpeed = 70.0f;
        vehicle::VehicleOptions pOpt;
        pOpt.autopilot = true;
        pOpt.model = false;
        pOpt.layer = 8;
        player = vehicle::VehicleFactory::create(engine.world(), garage.vehicles[0], kit, pOpt);
        player.root->transform().setPosition({0.0f, 0.05f, -2500.0f});
        // The autopilot takes the AI car as its reference, so that car has to be created first.
        player.autopilot->setReference(ai.ai);
        // 25 steps of 0.02 s give the cars, placed 0.05 above the ground, half a second to settle
        // before the chain is hung between their hooks.
        for (int i = 0; i < 25; ++i) engine.frame();
        // The scene without a chain also sets its own solver iterations, 10, so the gap between
        // the two results covers solver passes as well as the chain.
        if (chained)
            vehicle::Chain::build(engine.world(), kit.chain, *player.rigidBody, player.layout.hookRight, *ai.rigidBody,
                                  ai.layout.hookLeft, 8);
        else physics.setSolverIterations(10);
        player.autopilot->engage();
        ai.ai->release();
        for (int i = 0; i < 250; ++i) engine.frame();  // up to speed
    }
    // Declared ahead of physics because members are initialised in declaration order and that
    // reference is taken from this engine.
    engine::Engine engine;
    engine::physics::PhysicsWorld& physics;
    vehicle::KitSettings kit;
    vehicle::VehicleCatalogue garage;
    vehicle::VehicleParts ai, player;
};

void BM_StepChainedPair(benchmark::State& state) {
    Scene s(true);
    for (auto _ : state) s.engine.frame();  // one frame = one 0.02 s physics step here
}
BENCHMARK(BM_StepChainedPair)->Unit(benchmark::kMicrosecond);

void BM_StepPairWithoutChain(benchmark::State& state) {
    Scene s(false);
    for (auto _ : state) s.engine.frame();
}
BENCHMARK(BM_StepPairWithoutChain)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
