// vehicle_demo: drive a catalogue car on a ground plane, followed by the kit's camera, with an
// AI car chained beside it and the touch controls on screen (arrow keys / WASD drive too).
//
//   vehicle_demo [--vehicle N] [--screenshot FILE] [--frames N] [--lineup] [--autopilot]
//
// --lineup parks every garage vehicle in rows under a fixed camera (a look at the models).
// With --screenshot the run uses a virtual clock, so the picture is the same every time.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shapes.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "SampleApp.h"
#include "vehicle/controls/TouchControls.h"
#include "vehicle/drive/AICarController.h"
#include "vehicle/drive/Autopilot.h"
#include "vehicle/drive/CarController.h"
#include "vehicle/drive/Chain.h"
#include "vehicle/drive/VehicleFactory.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/KitSettings.h"
#include "vehicle/VehicleSpec.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace engine;
using namespace engine::render;

namespace {

// Both cars and the chain are given this layer, and main turns off its collisions with itself, so
// they pass through one another yet still rest on the ground, which is not put on it.
constexpr int kVehicleLayer = 8;

// Here length is the half-extent of the ground: 3000 gives a plane and a collider running from
// -3000 to 3000 on x and z, both at y = 0, so wheels meet the surface that is drawn.
void scenery(World& w, float length) {
    auto& rs = RenderSettings::current();
    rs.skybox = SkyMaterial::gradient(hexColor(0x3f93e8), hexColor(0xd4ebf8), hexColor(0xa9c3cf), "day");
    rs.fog = true;
    rs.fogMode = FogMode::ExponentialSquared;
    rs.fogDensity = 0.006f;
    rs.fogColor = hexColor(0xcfe3ee);
    rs.ambientMode = AmbientMode::Trilight;
    rs.ambientSkyColor = hexColor(0xa9c4dc);
    rs.ambientEquatorColor = hexColor(0x8e9aa3);
    rs.ambientGroundColor = hexColor(0x6d6a55);

    GameObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles({50.0f, -35.0f, 0.0f});
    auto& light = sun.addComponent<Light>(LightType::Directional);
    light.color = hexColor(0xfff1d6);
    light.intensity = 1.05f;

    // Ground: a grass plane to look at, a triangle collider to drive on.
    GameObject& ground = w.createObject("Ground");
    auto grass = makeMaterial(hexColor(0x8cc35c), "grass");
    grass->mainTexture = Texture::noise(128, 8, Color(0.9f, 0.9f, 0.9f, 1), Color(1.05f, 1.05f, 1.0f, 1), 3);
    grass->mainTextureScale = glm::vec2(80.0f);
    ground.addComponent<MeshRenderer>(share(shapes::plane({length * 2.0f, length * 2.0f}, 8)), grass);
    auto data = std::make_shared<physics::MeshShapeData>();
    const float h = length;
    data->vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    // This winding makes both triangles face up. For 0, 2, 1 the edges (2h, 0, 2h) and (2h, 0, 0)
    // have the cross product (0, 4h², 0); reversing the order would turn the surface towards the
    // underside.
    data->indices = {0, 2, 1, 0, 3, 2};
    ground.addComponent<physics::MeshCollider>().setMesh(data);

    auto road = makeMaterial(Color(1.0f), "road");
    road->mainTexture = Texture::asphalt(256);
    std::vector<glm::vec3> path;
    // x = 2.25 is midway between the player's lane at 0 and the AI car's at 4.5. The 0.01 lift
    // keeps the road from flickering against the grass at y = 0. It is only drawn: the cars roll
    // on the ground's collider.
    for (float z = -50.0f; z <= length * 0.9f; z += 10.0f) path.push_back({2.25f, 0.01f, z});
    shapes::RoadOptions ro;
    ro.uvLength = 12.0f;
    w.createObject("Road").addComponent<MeshRenderer>(share(shapes::roadRibbon(path, 12.0f, ro)), road);
}

}  // namespace

int main(int argc, char** argv) {
    sample::Run run{"vehicle_demo"};
    run.frames = 300;
    int vehicleIndex = 0;
    bool lineup = false, autopilot = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (sample::takeCommonOption(argc, argv, i, run)) continue;
        // Without a value after it, --vehicle fails the i + 1 test and ends in the usage message.
        // atoi turns text that is not a number into 0, the first vehicle.
        if (a == "--vehicle" && i + 1 < argc) vehicleIndex = std::atoi(argv[++i]);
        else if (a == "--lineup") lineup = true;
        else if (a == "--autopilot") autopilot = true;
        else {
            std::fprintf(
                stderr,
                "usage: vehicle_demo [--vehicle N] [--screenshot FILE] [--frames N] [--lineup] [--autopilot]\n");
            return 2;
        }
    }

    vehicle::KitSettings kit;
    vehicle::VehicleCatalogue garage, ais;
    std::string error;
    // The || chain stops at the first file that fails to load, so error describes that one.
    if (!vehicle::KitSettings::load(TD_SOURCE_ASSET_DIR "/vehicles/kit.json", kit, error) ||
        !vehicle::VehicleCatalogue::load(TD_SOURCE_ASSET_DIR "/vehicles/garage.json", garage, error) ||
        !vehicle::VehicleCatalogue::load(TD_SOURCE_ASSET_DIR "/vehicles/ai.json", ais, error)) {
        std::fprintf(stderr, "vehicle_demo: %s\n", error.c_str());
        return 1;
    }
    // The range is known only once the garage is loaded, hence a check here and not while the
    // options are read.
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(garage.vehicles.size())) {
        std::fprintf(stderr, "vehicle_demo: --vehicle must be 0..%zu\n", garage.vehicles.size() - 1);
        return 2;
    }

    // Declared outside the block below so that the engine, with the renderer that was handed this
    // window, is destroyed before the window is.
    auto window = sample::openWindow(run);
    if (!window) return 1;
    {
        auto enginePtr = sample::makeEngine(run);
        Engine& engine = *enginePtr;
        // Order: input, pointer events, interface, physics, then the renderer.
        engine.addSubsystem<input::Input>(input::Input::Config{window->drawableSize(), 2.0f});
        engine.addSubsystem<ui::EventSystem>();
        auto& uiSystem = engine.addSubsystem<ui::UiSystem>(engine.dispatcher());
        auto& physics = engine.addSubsystem<physics::PhysicsWorld>();
        auto& renderer = engine.addSubsystem<RenderSystem>(window.get());
        // A local declared after the engine, so it is destroyed first, while the interface and
        // renderer it was built on still exist.
        ui::UiOverlay overlay(uiSystem, renderer);
        physics.ignoreLayerCollision(kVehicleLayer, kVehicleLayer);

        World& w = engine.world();
        // Building in one batch lets the camera and scenery wake at endBuild with their settings
        // already in place.
        w.beginBuild();
        scenery(w, 3000.0f);
        GameObject& camObj = w.createObject("Main Camera");
        camObj.setTag("MainCamera");
        auto& camera = camObj.addComponent<Camera>();
        // The fog hides the cut at this distance: 0.006 * 800 = 4.8, and exp(-4.8²) is practically
        // zero. Thinner fog or a nearer plane would let the edge show.
        camera.farClipPlane = 800.0f;
        w.endBuild();

        if (lineup) {
            // Every garage vehicle in rows of six, noses towards the camera.
            for (std::size_t i = 0; i < garage.vehicles.size(); ++i) {
                auto v = vehicle::VehicleFactory::create(w, garage.vehicles[i], kit);
                // Subtracting 2.5 centres the six columns on x = 0, from -10.5 to 10.5. Vehicle 7
                // is column 1 of row 1, so it stands at x = -6.3, z = -12.
                const float x = (static_cast<float>(i % 6) - 2.5f) * 4.2f;
                const float z = -static_cast<float>(i / 6) * 12.0f;
                v.root->transform().setPosition({x, 0.02f, z});
                v.root->transform().setEulerAngles({0.0f, 25.0f, 0.0f});
            }
            camObj.transform().setPosition({0.0f, 14.0f, 22.0f});
            camObj.transform().lookAt({0.0f, 0.0f, -18.0f});
        } else {
            vehicle::VehicleOptions aiOpt;
            aiOpt.ai = true;
            aiOpt.layer = kVehicleLayer;
            auto ai = vehicle::VehicleFactory::create(w, ais.vehicles[2], kit, aiOpt);
            ai.root->transform().setPosition({4.5f, 0.05f, 0.0f});
            // The route keeps x at 4.5, parallel to the player's lane, and ends at z = 2800, short
            // of the ground's edge at 3000.
            ai.ai->setWaypoints({{4.5f, 0, 0}, {4.5f, 0, 2800}}, false);
            ai.ai->maxSpeed = 60.0f;
            ai.ai->release();

            vehicle::VehicleOptions pOpt;
            // Asked for even when a person drives, because setReference below is called on the
            // autopilot either way; engaging it is a separate step.
            pOpt.autopilot = true;
            pOpt.layer = kVehicleLayer;
            auto player =
                vehicle::VehicleFactory::create(w, garage.vehicles[static_cast<std::size_t>(vehicleIndex)], kit, pOpt);
            player.root->transform().setPosition({0.0f, 0.05f, 0.0f});
            player.autopilot->setReference(ai.ai);
            // Screenshots drive themselves; a person drives with the touch controls or the keys.
            if (autopilot || !run.screenshot.empty()) player.autopilot->engage();
            // Both cars start 0.05 above the ground. The chain comes after these frames so that it
            // is hung between bodies at rest height, not ones still dropping. They run in addition
            // to those of runFrames.
            for (int i = 0; i < 20; ++i) engine.frame();  // settle on the springs
            // The chain runs from the player's right hook to the AI car's left one; if the cars
            // trade sides, the hooks must be swapped too.
            vehicle::Chain::build(w, kit.chain, *player.rigidBody, player.layout.hookRight, *ai.rigidBody,
                                  ai.layout.hookLeft, kVehicleLayer)
                .getComponent<vehicle::ChainMonitor>()
                ->onBroken.subscribe([] { spdlog::info("vehicle_demo: the chain broke"); });

            auto& follow = camObj.addComponent<vehicle::FollowCamera>();
            follow.settings = kit.camera;
            follow.setTarget(player.body);

            ui::Canvas& canvas = ui::widgets::canvas(w, "Controls");
            vehicle::TouchControlPanel::build(w, canvas.transform(), kit);
        }

        sample::runFrames(engine, renderer, window.get(), run);
        // Logged inside the block, since the renderer and its figures go away with the engine.
        spdlog::info("vehicle_demo: {}; last frame {} draw calls, {} triangles", renderer.frameTimes().summary(),
                     renderer.lastFrame().drawCalls, renderer.lastFrame().triangles);
    }
    return 0;
}
