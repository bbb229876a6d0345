// render_demo: builds a small track scene with every renderer feature and either shows it in a
// window or, with --screenshot, renders a few frames and saves a PNG.
//
//   render_demo [--screenshot FILE] [--frames N] [--weather rain|snow|dust|none] [--burst]
//               [--headless] [--no-msaa]
//
// Under xvfb-run a real window is used; with no display (or SDL_VIDEODRIVER=offscreen) SDL's
// offscreen driver renders through EGL.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shapes.h"
#include "SampleApp.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace engine;
using namespace engine::render;

namespace {

// The scene's common materials. They are held by shared pointer, so props given the same entry
// share one material, and a change to it shows on them all.
struct Palette {
    MaterialPtr grass, road, marking, trunk, leaves, leavesDark, rock, barrel, crate, wall, roof, car, glass, lamp,
        pole, water;
};

// Fills the palette: each material gets its base colour first, then textures, blending and
// highlights where the surface needs them.
Palette makePalette() {
    Palette p;
    p.grass = makeMaterial(hexColor(0x7fb850), "grass");
    p.grass->mainTexture = Texture::noise(128, 8, Color(0.9f, 0.9f, 0.9f, 1), Color(1.05f, 1.05f, 1.0f, 1), 3);
    p.grass->mainTextureScale = glm::vec2(40.0f);
    // A white base leaves the colour to the asphalt texture; the crate below does the same with
    // its stripes.
    p.road = makeMaterial(Color(1.0f), "road");
    p.road->mainTexture = Texture::asphalt(256);
    p.marking = makeMaterial(hexColor(0xf4f1e6), "marking");
    // One stripe colour has alpha 1 and the other alpha 0, which makes the gaps between dashes.
    // Without the transparent blend mode set next, the gaps would not let the road show through.
    p.marking->mainTexture = Texture::stripes(64, 1, Color(1, 1, 1, 1), Color(1, 1, 1, 0), false, 0.55f);
    p.marking->blend = BlendMode::Transparent;
    // The marking lies a mere 0.01 above the road. The bias draws it towards the camera in the
    // depth test, so the two surfaces do not flicker through one another.
    p.marking->depthBias = -2.0f;
    // The props' meshes are faceted (Shading::Flat), so they light per vertex; the roof asks the
    // shader for facets instead (flatShading), which also works on smooth meshes.
    p.trunk = makeMaterial(hexColor(0x8a5a35), "trunk");
    p.leaves = makeMaterial(hexColor(0x4f9d4a), "leaves");
    p.leavesDark = makeMaterial(hexColor(0x3c7f45), "leavesDark");
    p.rock = makeMaterial(hexColor(0xa7a39a), "rock");
    p.barrel = makeMaterial(hexColor(0xd9412b), "barrel");
    p.barrel->specular = 0.4f;
    p.crate = makeMaterial(Color(1.0f), "crate");
    p.crate->mainTexture = Texture::stripes(64, 4, hexColor(0xc8955a), hexColor(0xb07e48), true, 0.8f);
    p.wall = makeMaterial(hexColor(0xf1e4c8), "wall");
    p.roof = makeMaterial(hexColor(0xc75b3a), "roof");
    p.roof->flatShading = true;
    p.car = makeMaterial(hexColor(0x2f7de1), "car");
    p.car->specular = 0.8f;
    p.glass = makeMaterial(Color(0.55f, 0.75f, 0.9f, 0.55f), "glass");
    // The colour's alpha of 0.55 needs this blend mode to have an effect; the water below, at 0.7,
    // is treated alike.
    p.glass->blend = BlendMode::Transparent;
    p.glass->specular = 1.0f;
    p.lamp = makeMaterial(hexColor(0xfff2b0), "lamp");
    // Emission makes the bulb look lit by itself. The light it seems to cast comes from a separate
    // point light in buildScene.
    p.lamp->emission = hexColor(0xffd860);
    p.pole = makeMaterial(hexColor(0x5b6470), "pole");
    p.water = makeMaterial(Color(0.25f, 0.55f, 0.8f, 0.7f), "water");
    p.water->blend = BlendMode::Transparent;
    p.water->mainTexture = Texture::noise(64, 4, Color(0.9f, 0.95f, 1, 1), Color(1.1f, 1.1f, 1.1f, 1), 11);
    p.water->mainTextureScale = glm::vec2(6.0f);
    return p;
}

// Creates an object that shows one mesh. The position is relative to the parent, or to the world
// when there is none. The returned reference is to an object held by the world, so callers can go
// on to turn, scale or layer it.
GameObject& prop(World& w, const std::string& name, MeshPtr mesh, MaterialPtr mat, glm::vec3 pos,
                 Transform* parent = nullptr) {
    GameObject& o = w.createObject(name, parent);
    o.transform().setLocalPosition(pos);
    o.addComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return o;
}

// Samples the road's centre line at 61 points, with z running from -20 to 280 in steps of 5. Two
// sine waves added together bend it, keeping x within 18 of zero. The height of 0.02 lifts it off
// the ground plane at 0. Point 6, at z = 10 and x of about 6.0, is where buildScene puts the car
// and the cameras.
std::vector<glm::vec3> trackPath() {
    std::vector<glm::vec3> path;
    for (int i = 0; i <= 60; ++i) {
        const float z = -20.0f + static_cast<float>(i) * 5.0f;
        path.push_back({14.0f * std::sin(z * 0.025f) + 4.0f * std::sin(z * 0.07f), 0.02f, z});
    }
    return path;
}

// Sets the global look first, then lays ground and road, scatters scenery along the path, adds the
// set pieces near the start, and finishes with cameras and particles.
void buildScene(World& w, const std::string& weather, bool burst) {
    Palette p = makePalette();
    auto& rs = RenderSettings::current();
    rs.skybox = SkyMaterial::gradient(hexColor(0x4a9ae8), hexColor(0xd7ecf7), hexColor(0xa9c3cf), "day");
    rs.fog = true;
    rs.fogMode = FogMode::ExponentialSquared;
    // By the usual exponential-squared formula, exp(-(density * distance)^2), about 49% of a
    // surface's own colour is left at 100 units and under 1% at 300. The fog thus hides the far
    // end of the scene well before the camera's far plane at 600.
    rs.fogDensity = 0.0085f;
    rs.fogColor = hexColor(0xcfe3ee);
    rs.ambientMode = AmbientMode::Trilight;
    rs.ambientSkyColor = hexColor(0x6a7f96);
    rs.ambientEquatorColor = hexColor(0x59626b);
    rs.ambientGroundColor = hexColor(0x4a463a);

    GameObject& sun = w.createObject("Sun");
    // A directional light is defined by its rotation alone, so the sun is given no position.
    sun.transform().setEulerAngles({48.0f, -60.0f, 0.0f});
    auto& light = sun.addComponent<Light>(LightType::Directional);
    light.color = hexColor(0xfff1d6);
    light.intensity = 0.8f;

    prop(w, "Ground", share(shapes::plane({800, 800}, 32)), p.grass, {0, 0, 0});
    GameObject& pond = prop(w, "Pond", share(shapes::cylinder(9.0f, 0.05f, 20)), p.water, {-34, 0.03f, 70});
    (void)pond;

    const auto path = trackPath();
    shapes::RoadOptions ro;
    ro.thickness = 0.3f;
    ro.uvLength = 10.0f;
    prop(w, "Road", share(shapes::roadRibbon(path, 10.0f, ro)), p.road, {0, 0, 0});
    // The markings follow a copy of the path raised by 0.01, which puts them at 0.03, above the
    // road surface at 0.02.
    std::vector<glm::vec3> lift = path;
    for (auto& q : lift) q.y += 0.01f;
    shapes::RoadOptions centre;
    centre.uvLength = 6.0f;
    prop(w, "CentreLine", share(shapes::roadRibbon(lift, 0.3f, centre)), p.marking, {0, 0, 0});
    // The edge lines are unbroken, so they get an opaque material of their own with the same depth
    // bias, in place of the dashed, transparent one.
    auto edge = makeMaterial(hexColor(0xf4f1e6), "edge");
    edge->depthBias = -2.0f;
    for (float side : {-4.4f, 4.4f}) {
        std::vector<glm::vec3> e;
        for (std::size_t i = 0; i < lift.size(); ++i) {
            // The direction at a point runs from its previous neighbour to its next. The clamped
            // indices make this one-sided at the ends: point 0 uses points 0 and 1, the last uses
            // the last two. The path advances in z throughout, so the vector is not zero and the
            // normalising below is valid.
            const glm::vec3 d = lift[std::min(i + 1, lift.size() - 1)] - lift[i == 0 ? 0 : i - 1];
            // Up crossed with the direction of travel: for travel along +z this is +x, so a
            // positive side lies towards +x.
            const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), d));
            e.push_back(lift[i] + r * side);
        }
        prop(w, "EdgeLine", share(shapes::roadRibbon(e, 0.25f)), edge, {0, 0, 0});
    }

    // Trees, rocks and crates along the track, on layer 13 (small props culled at 50 units
    // by the game's camera; the demo keeps the default distances).
    auto trunk = share(shapes::cylinder(0.25f, 2.0f, 6, shapes::Shading::Flat));
    auto crown = share(shapes::cone(1.6f, 3.6f, 7));
    auto crown2 = share(shapes::cone(1.2f, 2.6f, 7));
    auto rock = share(shapes::sphere(1.0f, 6, 4, shapes::Shading::Flat));
    // The fixed seed gives the same scenery on each run, which keeps screenshots comparable. Every
    // call to rnd advances it, so adding, removing or reordering a call changes whatever is placed
    // afterwards.
    std::uint32_t seed = 12345;
    auto rnd = [&]() {
        seed = seed * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, and divides by 2^24, so the result
        // is at least 0 and stays below 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 d = path[std::min(i + 1, path.size() - 1)] - path[i == 0 ? 0 : i - 1];
            const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), d));
            // The distance from the centre line is 9 to just under 23, clear of the road's
            // half-width of 5. The first draw is about 0.020, which puts the first item at about
            // 9.29.
            const glm::vec3 base = path[i] + r * side * (9.0f + rnd() * 14.0f);
            if (rnd() < 0.75f) {
                // The tree's root has no mesh. Trunk and crowns are its children, so one position,
                // scale and turn serve the whole tree.
                GameObject& t = w.createObject("Tree");
                t.transform().setPosition({base.x, 0, base.z});
                const float s = 0.8f + rnd() * 0.7f;
                t.transform().setLocalScale(glm::vec3(s));
                t.transform().setLocalEulerAngles({0, rnd() * 360.0f, 0});
                t.setLayer(13);
                // Cylinders and cones are placed by their middle: a trunk 2 high at y = 1 stands
                // on the ground.
                prop(w, "Trunk", trunk, p.trunk, {0, 1.0f, 0}, &t.transform()).setLayer(13);
                prop(w, "Crown", crown, rnd() < 0.5f ? p.leaves : p.leavesDark, {0, 3.4f, 0}, &t.transform())
                    .setLayer(13);
                prop(w, "Crown2", crown2, p.leaves, {0, 5.0f, 0}, &t.transform()).setLayer(13);
            } else {
                GameObject& k = prop(w, "Rock", rock, p.rock, {base.x, 0.3f, base.z});
                const float s = 0.6f + rnd() * 1.2f;
                // The uneven scale makes a flattened boulder from a sphere: s = 1 gives factors of
                // 1.3, 0.7 and 1.
                k.transform().setLocalScale({s * 1.3f, s * 0.7f, s});
                k.transform().setLocalEulerAngles({0, rnd() * 360.0f, 0});
            }
        }
    }

    // A house, barrels and crates near the start, a lamp post with a warm point light.
    GameObject& house = w.createObject("House");
    house.transform().setPosition({-16, 0, 30});
    house.transform().setLocalEulerAngles({0, 20, 0});
    prop(w, "Walls", share(shapes::box({7, 4, 6})), p.wall, {0, 2, 0}, &house.transform());
    // A cone with four sides is a pyramid. At 2.6 high and centred on 5.3, its base is at 4.0,
    // exactly the top of the walls.
    GameObject& roof = prop(w, "Roof", share(shapes::cone(5.6f, 2.6f, 4)), p.roof, {0, 5.3f, 0}, &house.transform());
    roof.transform().setLocalEulerAngles({0, 45, 0});
    roof.transform().setLocalScale({1.0f, 1.0f, 0.85f});
    auto barrelMesh = share(shapes::cylinder(0.6f, 1.4f, 14));
    for (int i = 0; i < 3; ++i) {
        // The barrels stand at x = 8.5, 9.9 and 11.3, with the middle one set back by 1.2 in z.
        GameObject& b = prop(w, "Barrel", barrelMesh, p.barrel,
                             {8.5f + static_cast<float>(i) * 1.4f, 0.7f, 22.0f + (i == 1 ? 1.2f : 0.0f)});
        auto& s = b.addComponent<BlobShadow>();
        s.radius = 1.2f;
        // The barrel's origin is its middle, 0.7 up, so the shadow is moved down by as much to
        // reach the ground.
        s.offset = {0, -0.7f, 0};
    }
    auto crateMesh = share(shapes::box(glm::vec3(1.3f)));
    prop(w, "Crate", crateMesh, p.crate, {-7.5f, 0.65f, 18.0f}).transform().setLocalEulerAngles({0, 25, 0});
    prop(w, "Crate", crateMesh, p.crate, {-8.4f, 0.65f, 19.6f}).transform().setLocalEulerAngles({0, -10, 0});
    // The third crate rests on the other two: 1.3 for the crate below plus half its own height
    // gives 1.95, and its x lies between theirs.
    prop(w, "Crate", crateMesh, p.crate, {-7.9f, 1.95f, 18.8f}).transform().setLocalEulerAngles({0, 5, 0});

    GameObject& post = w.createObject("LampPost");
    post.transform().setPosition({7.5f, 0, 34});
    prop(w, "Pole", share(shapes::cylinder(0.12f, 5.0f, 8)), p.pole, {0, 2.5f, 0}, &post.transform());
    prop(w, "Bulb", share(shapes::sphere(0.35f, 10, 6)), p.lamp, {0, 5.1f, 0}, &post.transform());
    // The light hangs a little below the bulb, 4.6 above the ground, and its range of 9 is enough
    // to reach the ground around the post.
    GameObject& glow = w.createObject("Glow", &post.transform());
    glow.transform().setLocalPosition({0, 4.6f, 0});
    auto& pl = glow.addComponent<Light>(LightType::Point);
    pl.color = hexColor(0xffb347);
    pl.intensity = 2.0f;
    pl.range = 9.0f;

    // A simple car: body, cabin, wheels, with a blob shadow.
    GameObject& car = w.createObject("Car");
    // Two units to the left of the centre line, at z = 10. The car's origin is at road level, and
    // its parts are stacked up from there.
    car.transform().setPosition(path[6] + glm::vec3(-2.0f, 0.0f, 0.0f));
    car.transform().setLocalEulerAngles({0, 8, 0});
    prop(w, "Body", share(shapes::box({2.0f, 0.7f, 4.2f})), p.car, {0, 0.75f, 0}, &car.transform());
    // The body reaches up to 0.75 + 0.35 = 1.1, and the cabin, centred on 1.4 and 0.6 high, starts
    // exactly there.
    prop(w, "Cabin", share(shapes::box({1.7f, 0.6f, 2.0f})), p.glass, {0, 1.4f, -0.3f}, &car.transform());
    auto wheel = share(shapes::cylinder(0.42f, 0.35f, 12));
    auto tyre = makeMaterial(hexColor(0x2a2a2e), "tyre");
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.3f, 1.4f}) {
            GameObject& wh = prop(w, "Wheel", wheel, tyre, {x, 0.42f, z}, &car.transform());
            // A cylinder stands upright by default; a quarter turn about z lays its axis across
            // the car. The height of 0.42 equals the wheel's radius, so it touches the ground.
            wh.transform().setLocalEulerAngles({0, 0, 90});
        }
    auto& cs = car.addComponent<BlobShadow>();
    cs.radius = 3.0f;
    cs.strength = 0.7f;
    // Unlike a barrel's, the car's origin is already at the bottom, so the shadow is raised
    // slightly instead of lowered.
    cs.offset = {0, 0.1f, 0};

    // The main camera behind the car, and a top-down map camera in the corner.
    GameObject& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    // Both cameras are placed from the same path point as the car, so they stay with it if the
    // path is reshaped. This one is 11 units behind and looks at a spot 14 ahead.
    cam.transform().setPosition(path[6] + glm::vec3(-2.5f, 4.2f, -11.0f));
    cam.transform().lookAt(path[6] + glm::vec3(0.0f, 1.2f, 14.0f));
    auto& camera = cam.addComponent<Camera>();
    camera.fieldOfView = 55.0f;
    camera.farClipPlane = 600.0f;

    GameObject& mapCam = w.createObject("MapCamera");
    mapCam.transform().setPosition(path[6] + glm::vec3(0, 90, 25));
    mapCam.transform().setEulerAngles({90, 0, 0});
    auto& map = mapCam.addComponent<Camera>();
    map.orthographic = true;
    map.orthographicSize = 40.0f;
    map.clearFlags = ClearFlags::SolidColor;
    map.backgroundColor = hexColor(0x8cc35c);
    // The map covers part of the main camera's picture, so it is given a depth that puts it later
    // in the drawing order.
    map.depth = 1.0f;
    map.rect = {0.77f, 0.66f, 0.21f, 0.31f};

    // Words other than rain, snow and none fall through to dust, so a misspelt value gives dust
    // and no error.
    if (weather != "none") {
        GameObject& wx = w.createObject("Weather");
        wx.addComponent<ParticleSystem>(weather == "rain"   ? ParticlePreset::Rain
                                        : weather == "snow" ? ParticlePreset::Snow
                                                            : ParticlePreset::Dust);
    }
    if (burst) {
        GameObject& fx = w.createObject("Confetti");
        fx.transform().setPosition(path[6] + glm::vec3(2.0f, 1.0f, 10.0f));
        fx.addComponent<ParticleSystem>(ParticlePreset::Confetti);
        GameObject& ex = w.createObject("Explosion");
        // Over the middle barrel's x, while the splinters below start from the place of the upper
        // crate.
        ex.transform().setPosition({9.9f, 1.0f, 22.0f});
        ex.addComponent<ParticleSystem>(ParticlePreset::Explosion);
        GameObject& sp = w.createObject("Splinters");
        sp.transform().setPosition({-7.9f, 1.0f, 18.8f});
        sp.addComponent<ParticleSystem>(ParticlePreset::WoodSplinters);
    }
}

}  // namespace

int main(int argc, char** argv) {
    sample::Run run{"render_demo"};
    std::string weather = "dust";
    bool burst = false, msaa = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (sample::takeCommonOption(argc, argv, i, run)) continue;
        if (a == "--weather" && i + 1 < argc) weather = argv[++i];
        else if (a == "--headless") run.headless = true;
        else if (a == "--burst") burst = true;
        else if (a == "--no-msaa") msaa = false;
        else {
            std::fprintf(stderr,
                         "usage: render_demo [--screenshot FILE] [--frames N] [--weather rain|snow|dust|none] "
                         "[--burst] [--headless] [--no-msaa]\n");
            return 2;
        }
    }

    // Declared outside the block below, so that the engine and its renderer are gone before the
    // window is destroyed. In a headless run it stays null, and the renderer and the frame loop
    // both receive that null.
    std::unique_ptr<platform::Window> window;
    if (!run.headless) {
        platform::WindowConfig wc;
        // The sample count is touched only to switch multisampling off; otherwise the window's
        // default stands.
        if (!msaa) wc.msaaSamples = 0;
        window = sample::openWindow(run, wc);
        if (!window) return 1;
    }
    {
        auto engine = sample::makeEngine(run);
        auto& renderer = engine->addSubsystem<RenderSystem>(window.get());
        engine->world().beginBuild();
        buildScene(engine->world(), weather, burst);
        engine->world().endBuild();
        sample::runFrames(*engine, renderer, window.get(), run);
        // Logged inside the block because the renderer belongs to the engine and its figures go
        // with it.
        spdlog::info("render_demo: {}; last frame: {} draw calls, {} items, {} triangles, {} particles",
                     renderer.frameTimes().summary(), renderer.lastFrame().drawCalls, renderer.lastFrame().items,
                     renderer.lastFrame().triangles, renderer.lastFrame().particles);
    }
    return 0;
}
