// The CPU side of drawing: what a camera sees, camera projections, particles on game time,
// frame statistics, scene look reset, and the null renderer of --headless.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameStats.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace engine;
using namespace engine::render;

namespace {

// Gives each test its own Engine and World. The clock is virtual, so engine.frame() advances game
// time by 1/60 s rather than waiting. The engine member must stay declared before world, because
// world is a reference taken from it during construction.
struct SceneFixture : ::testing::Test {
    Engine engine{std::make_unique<VirtualClock>(), Engine::Config{1.0 / 60.0, 0.0}};
    World& world = engine.world();
    // One mesh shared by the boxes. It is a unit cube about its centre, so a box placed at z has
    // its near face at z - 0.5, which the distance cases below rely on.
    MeshPtr cube = share(shapes::box(glm::vec3(1.0f)));

    // Adds a new camera object on each call. With no rotation set it looks along +z, so boxes with
    // positive z are in front of it.
    Camera& camera(glm::vec3 pos = {0, 0, 0}) {
        GameObject& o = world.createObject("Camera");
        o.transform().setPosition(pos);
        return o.addComponent<Camera>();
    }
    // A null material is replaced by a fresh opaque one per box, so changing one box's material
    // cannot affect another's.
    MeshRenderer& box(const std::string& name, glm::vec3 pos, int layer = 0, MaterialPtr m = nullptr) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(pos);
        o.setLayer(layer);
        return o.addComponent<MeshRenderer>(cube, m ? m : makeMaterial(Color(1.0f)));
    }
    // Runs a new queue for one camera and returns names from either the opaque or the transparent
    // list. There is one name per DrawItem, so a renderer drawn with two materials would be listed
    // twice.
    std::vector<std::string> visible(const Camera& c, bool transparent = false, float viewLines = 0.0f) {
        RenderQueue q;
        q.beginFrame();
        std::vector<DrawItem> o, t;
        q.build(c, o, t, viewLines);
        std::vector<std::string> names;
        for (const DrawItem& i : transparent ? t : o) names.push_back(i.renderer->gameObject().name());
        // Sorting drops the draw order, so callers can compare against an alphabetical list. A
        // check on draw order has to use RenderQueue directly.
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Names = std::vector<std::string>;

}  // namespace

// Suites are named after what they test.
using SceneDrawing = SceneFixture;

TEST_F(SceneDrawing, CullingByLayerDistanceMaskAndFrustum) {
    Camera& cam = camera();
    // Only layer 13 gets a limit: near13 (near face at 39.5) passes 50 and far13 (59.5) does not,
    // while far0 at the same depth stays because its layer has no limit.
    cam.layerCullDistances[13] = 50.0f;
    box("near13", {0, 0, 40}, 13);
    box("far13", {0, 0, 60}, 13);
    box("far0", {0, 0, 60}, 0);
    box("behind", {0, 0, -10});
    box("beyondFar", {0, 0, 1200});
    box("masked", {0, 0, 10}, 5);
    // Clears bit 5 alone, so layers 0 and 13 are still seen by this camera.
    cam.cullingMask &= ~(1u << 5);
    EXPECT_EQ(visible(cam), (Names{"far0", "near13"}));

    // Distances of 0 mean the far plane; a distance never reaches past it.
    cam.layerCullDistances[13] = 0.0f;
    EXPECT_EQ(visible(cam), (Names{"far0", "far13", "near13"}));
    // Now far0 and far13, with near faces at 59.5, lie past the far plane at 55. The layer
    // distance of 500 must not bring far13 back.
    cam.farClipPlane = 55.0f;
    cam.layerCullDistances[13] = 500.0f;
    EXPECT_EQ(visible(cam), (Names{"near13"}));
}

// A renderer's own largest distance is measured to its box's nearest point, like the layers'
// distances, and a copy (a level template's scenery) keeps it. A view taller than the detail's
// reference lines draws it as much further, so it leaves at the same size on screen.
TEST_F(SceneDrawing, FineDetailIsLeftOutBeyondItsOwnDistance) {
    Camera& cam = camera();
    // The control: it has no distance of its own, so it stays visible at 80 while the detail boxes
    // drop out near 30.
    box("plain", {0, 0, 80});
    box("detailNear", {0, 0, 30.4f}).maxDrawDistance = 30.0f;  // its near face is at 29.9
    box("detailFar", {0, 0, 31}).maxDrawDistance = 30.0f;
    EXPECT_EQ(visible(cam), (Names{"detailNear", "plain"}));
    GameObject* copy = world.instantiate(*world.find("detailNear"));
    // The near face is at 39.5, past the copied limit of 30. If the copy had lost maxDrawDistance
    // it would show here, as plain does at 80.
    copy->transform().setPosition({0, 0, 40});
    EXPECT_EQ(visible(cam), (Names{"detailNear", "plain"}));
    copy->transform().setPosition({0, 0, 20});
    EXPECT_EQ(visible(cam), (Names{"detailNear", "detailNear(Clone)", "plain"}));

    copy->transform().setPosition({0, 0, 50});
    // Twice the reference lines doubles the limit to 60, which takes in detailFar (30.5) and the
    // clone (49.5). Half the lines must leave it at 30 rather than shrink it to 15, or detailNear
    // would vanish.
    const float reference = MeshRenderer::kDetailLines;
    EXPECT_EQ(visible(cam, false, reference / 2), (Names{"detailNear", "plain"})) << "a shorter view draws as far";
    EXPECT_EQ(visible(cam, false, reference * 2), (Names{"detailFar", "detailNear", "detailNear(Clone)", "plain"}));
}

// Beyond the fog's end a fogged opaque surface is the fog colour alone; glass and unfogged
// materials still show, and a box reaching back inside the fog is kept.
TEST_F(SceneDrawing, WhatTheFogHidesWhollyIsNotDrawn) {
    // The current settings are shared state outside the fixture, so they are reset both before and
    // after, to keep fog from leaking between tests.
    RenderSettings::reset();
    RenderSettings& rs = RenderSettings::current();
    rs.fog = true;
    rs.fogMode = FogMode::Linear;
    rs.fogStartDistance = 20.0f;
    rs.fogEndDistance = 100.0f;
    Camera& cam = camera();
    auto unfogged = makeMaterial(Color(1.0f));
    unfogged->fog = false;
    auto glass = makeMaterial(Color(1, 1, 1, 0.5f));
    glass->blend = BlendMode::Transparent;
    box("inside", {0, 0, 90});
    box("reachesIn", {0, 0, 100.4f});  // its near face is at 99.9
    // The near face is at 100.5, just past the fog's end at 100, so the whole box is hidden.
    // Compare reachesIn above.
    box("beyond", {0, 0, 101});
    box("beyondUnfogged", {0, 0, 120}, 0, unfogged);
    box("beyondGlass", {0, 0, 120}, 0, glass);
    EXPECT_EQ(visible(cam), (Names{"beyondUnfogged", "inside", "reachesIn"}));
    EXPECT_EQ(visible(cam, true), (Names{"beyondGlass"}));

    rs.fog = false;
    // With fog off the box at 101 returns, which shows that fog alone had removed it. The glass is
    // still missing only because this is the opaque list.
    EXPECT_EQ(visible(cam), (Names{"beyond", "beyondUnfogged", "inside", "reachesIn"}));
    RenderSettings::reset();
}

// Checks that the hiding distance is both far enough and not needlessly far: fog covers at least
// 511/512 there but less at 90% of it. For exponential fog of density 0.02 that is ln(512) / 0.02,
// about 312 units; the squared mode needs about 125.
TEST(RenderSettingsTest, FogHidesBeyondWhereTheSurfaceNoLongerShows) {
    RenderSettings s;
    EXPECT_TRUE(std::isinf(s.fogHidesBeyond()));  // fog off
    s.fog = true;
    s.fogDensity = 0.02f;
    for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
        s.fogMode = mode;
        s.fogStartDistance = 50;
        s.fogEndDistance = 300;
        const float d = s.fogHidesBeyond();
        // The 1e-6 allows for float rounding, since the distance is solved from this same
        // threshold.
        EXPECT_GE(s.fogFactor(d), 1.0f - 1.0f / 512.0f - 1e-6f) << static_cast<int>(mode);
        EXPECT_LT(s.fogFactor(d * 0.9f), 1.0f - 1.0f / 512.0f) << static_cast<int>(mode);
    }
    // The mode is still ExponentialSquared from the loop's last pass, so the density is what
    // counts here. At zero the factor stays 0 at each distance and the threshold is not reached.
    s.fogDensity = 0.0f;  // exponential fog of no density hides nothing
    EXPECT_TRUE(std::isinf(s.fogHidesBeyond()));
}

TEST_F(SceneDrawing, HiddenRenderersAndInactiveObjectsAreNotDrawn) {
    Camera& cam = camera();
    MeshRenderer& a = box("a", {0, 0, 5});
    MeshRenderer& b = box("b", {1, 0, 5});
    // The two ways of hiding are tried apart: one switches off the component, the other its whole
    // object.
    a.setEnabled(false);
    b.gameObject().setActive(false);
    EXPECT_EQ(visible(cam), Names{});
    a.setEnabled(true);
    b.gameObject().setActive(true);
    EXPECT_EQ(visible(cam), (Names{"a", "b"}));
    world.destroy(b.gameObject());
    // A frame runs between destroy and the check, so the test does not require the renderer to
    // leave at once.
    engine.frame();
    EXPECT_EQ(visible(cam), (Names{"a"}));
}

TEST_F(SceneDrawing, TransparentDrawsFarToNearAndMaterialsEachDraw) {
    Camera& cam = camera();
    auto glass = makeMaterial(Color(1, 1, 1, 0.5f));
    glass->blend = BlendMode::Transparent;
    // Created in neither near-to-far nor far-to-near order, so a queue that merely kept creation
    // order would fail.
    box("mid", {0, 0, 10}, 0, glass);
    box("near", {0, 0, 5}, 0, glass);
    box("far", {0, 0, 20}, 0, glass);
    // Uses the queue directly because visible() sorts by name and would lose the order under test.
    RenderQueue q;
    q.beginFrame();
    std::vector<DrawItem> o, t;
    q.build(cam, o, t);
    // An ASSERT, so a short list ends the test before t[0] and t[2] are read.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].renderer->gameObject().name(), "far");
    EXPECT_EQ(t[2].renderer->gameObject().name(), "near");
    EXPECT_TRUE(o.empty());

    MeshRenderer& two = box("two", {0, 0, 8});
    // box() already gave it one material, so this second one makes two opaque draws of the same
    // mesh.
    two.materials.push_back(makeMaterial(Color(1, 0, 0, 1)));
    q.beginFrame();
    q.build(cam, o, t);
    EXPECT_EQ(o.size(), 2u);
}

TEST_F(SceneDrawing, CameraProjectsPointsToViewport) {
    Camera& cam = camera({0, 2, 0});
    // The screen size is static and outlives this test, so the last line sets it back to 1280 by
    // 720.
    Camera::setScreenSize({200, 100});
    const glm::vec3 ahead = cam.worldToViewportPoint({0, 2, 10});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    // The z of a viewport point is the distance ahead in world units, not a 0 to 1 depth; it turns
    // negative behind the camera.
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    // x right, y up, z forward.
    EXPECT_GT(cam.worldToViewportPoint({3, 2, 10}).x, 0.5f);
    EXPECT_GT(cam.worldToViewportPoint({0, 5, 10}).y, 0.5f);
    EXPECT_LT(cam.worldToViewportPoint({0, 2, -10}).z, 0.0f);
    EXPECT_EQ(cam.targetSize(), glm::ivec2(200, 100));
    // A target texture takes the place of the screen size for this camera.
    cam.targetTexture = RenderTexture::create(64, 32);
    EXPECT_EQ(cam.targetSize(), glm::ivec2(64, 32));

    // A top-down map camera: the world's +x is right and +z is up in its picture.
    Camera& map = camera({0, 50, 0});
    map.transform().setEulerAngles({90, 0, 0});
    map.orthographic = true;
    // This is half the height of the view, so 20 units fill the picture. A point 5 units off
    // centre lands at 0.5 + 5 / 20 = 0.75, and the square target makes the width agree.
    map.orthographicSize = 10.0f;
    map.targetTexture = RenderTexture::create(100, 100);
    const glm::vec3 p = map.worldToViewportPoint({5, 0, 5});
    EXPECT_NEAR(p.x, 0.75f, 1e-4f);
    EXPECT_NEAR(p.y, 0.75f, 1e-4f);
    Camera::setScreenSize({1280, 720});
}

TEST_F(SceneDrawing, MainCameraPrefersTheTaggedScreenCamera) {
    Camera& a = camera();
    a.depth = 5;
    Camera& b = camera();
    b.depth = -1;
    // With no tag set, the camera of lower depth is chosen, -1 over 5, although a was created
    // first.
    EXPECT_EQ(Camera::main(), &b);
    a.gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), &a);
    // Drawing into a texture rules a out even though it still has the tag, so the choice falls
    // back to b.
    a.targetTexture = RenderTexture::create(8, 8);
    EXPECT_EQ(Camera::main(), &b);
    a.gameObject().setActive(false);
    b.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(SceneDrawing, BurstParticlesLiveTheirLifetimeOnGameTime) {
    GameObject& o = world.createObject("fx");
    // Switched off before the component is added, so that adding it does not start the burst.
    o.setActive(false);
    auto& ps = o.addComponent<ParticleSystem>(ParticlePreset::WoodSplinters);
    EXPECT_EQ(ps.particleCount(), 0);  // nothing before the object is switched on
    o.setActive(true);
    // The full burst is there on activation, before a frame has run.
    EXPECT_EQ(ps.particleCount(), ps.burstCount);
    const glm::vec3 before = ps.particles()[0].position;

    // Paused: nothing moves or ages.
    Time::setTimeScale(0.0);
    for (int i = 0; i < 30; ++i) engine.frame();
    EXPECT_EQ(ps.particles()[0].position, before);
    // The time scale is static too. It must return to 1 here or the particles would not age in the
    // frames that follow.
    Time::setTimeScale(1.0);

    engine.frame();
    engine.frame();
    EXPECT_NE(ps.particles()[0].position, before);
    // Enough 1/60 s frames for the longest-lived particle, plus 5 to spare. A lifetimeMax of 1.5
    // would give 95.
    const int frames = static_cast<int>(ps.lifetimeMax * 60.0f) + 5;
    for (int i = 0; i < frames; ++i) engine.frame();
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());

    // Switching it on again plays it again.
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(ps.particleCount(), ps.burstCount);
}

TEST_F(SceneDrawing, WeatherStaysAroundAMovingCamera) {
    Camera& cam = camera();
    cam.gameObject().setTag("MainCamera");
    GameObject& o = world.createObject("rain");
    auto& ps = o.addComponent<ParticleSystem>(ParticlePreset::Rain);
    ASSERT_EQ(ps.particleCount(), ps.maxParticles);  // starts full
    // The camera travels 160 units in 40 frames. It moves before each frame, so the particles have
    // to follow within that same frame.
    for (int step = 0; step < 40; ++step) {
        cam.transform().translate({0, 0, 4.0f});  // 240 units per second
        engine.frame();
    }
    const glm::vec3 c = ps.emitterCenter();
    // Half the box on each axis, with 0.01 of slack for rounding at the edges.
    const glm::vec3 half = ps.boxSize * 0.5f + glm::vec3(0.01f);
    EXPECT_EQ(ps.particleCount(), ps.maxParticles);
    for (const Particle& p : ps.particles()) {
        const glm::vec3 d = glm::abs(p.position - c);
        ASSERT_LE(d.x, half.x);
        ASSERT_LE(d.y, half.y);
        ASSERT_LE(d.z, half.z);
    }
    // Falling: most drops head down.
    int falling = 0;
    // Adds 1 for each drop with downward velocity. The check below requires the sum to equal the
    // full count.
    for (const Particle& p : ps.particles()) falling += p.velocity.y < 0.0f;
    EXPECT_EQ(falling, ps.particleCount());
}

// Nearest rank returns a sample that was really added, without interpolating: the median of 1 to
// 100 is 50, not 50.5. With no samples the median is 0, and percentile 0 gives the smallest
// sample.
TEST(RenderFrameStats, NearestRankPercentiles) {
    FrameStats s;
    EXPECT_EQ(s.median(), 0.0);
    // Adds 100 down to 1, so reading samples in the order they arrived would give wrong ranks.
    for (int i = 1; i <= 100; ++i) s.add(static_cast<double>(101 - i));
    EXPECT_EQ(s.median(), 50.0);
    EXPECT_EQ(s.percentile(95), 95.0);
    EXPECT_EQ(s.percentile(99), 99.0);
    EXPECT_EQ(s.percentile(100), 100.0);
    EXPECT_EQ(s.percentile(0), 1.0);
    FrameStats one;
    one.add(7.5);
    EXPECT_EQ(one.percentile(99), 7.5);
}

TEST(RenderSettingsTest, FogFactorPerMode) {
    RenderSettings s;
    EXPECT_EQ(s.fogFactor(1000.0f), 0.0f);  // fog off
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogStartDistance = 10;
    s.fogEndDistance = 30;
    EXPECT_EQ(s.fogFactor(5), 0.0f);
    // Halfway between start and end: (20 - 10) / (30 - 10) = 0.5. The lines around it check that
    // the factor is held to 0 before the start and 1 past the end.
    EXPECT_NEAR(s.fogFactor(20), 0.5f, 1e-6f);
    EXPECT_EQ(s.fogFactor(40), 1.0f);
    s.fogMode = FogMode::Exponential;
    s.fogDensity = 0.1f;
    EXPECT_NEAR(s.fogFactor(10), 1.0f - std::exp(-1.0f), 1e-6f);
    s.fogMode = FogMode::ExponentialSquared;
    // Distance times density is squared before the exponential: (20 * 0.1)^2 = 4. The plain mode
    // above uses 10 * 0.1 = 1.
    EXPECT_NEAR(s.fogFactor(20), 1.0f - std::exp(-4.0f), 1e-6f);
}

// Runs frames with a null renderer: overlays are not called and a scripted screenshot writes no
// file, yet frame times and the screen size are still kept.
TEST(RenderHeadless, NullRendererRunsTheFrameLoop) {
    Engine engine(std::make_unique<VirtualClock>(), Engine::Config{1.0 / 60.0, 0.0});
    auto& rs = engine.addSubsystem<RenderSystem>(nullptr, RenderSystem::Config{{720, 1280}, true});
    auto& script = engine.addSubsystem<Script>();
    // Done before parse, so that the screenshot action is already defined when the script text is
    // read.
    rs.defineScriptActions(script);
    EXPECT_FALSE(rs.drawing());
    int overlayCalls = 0;
    rs.addOverlayPass([&](const FrameTarget&) { ++overlayCalls; });
    GameObject& cam = engine.world().createObject("cam");
    cam.addComponent<Camera>();
    const std::string path = (std::filesystem::temp_directory_path() / "td_headless_shot.png").string();
    // Removes a file left by an earlier run, which would make the later exists() check fail
    // wrongly.
    std::filesystem::remove(path);
    std::string error;
    ASSERT_TRUE(script.parse("0 screenshot " + path + "\n", "test", error)) << error;
    for (int i = 0; i < 5; ++i) engine.frame();
    EXPECT_EQ(overlayCalls, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(rs.screenshotsWritten(), 0);
    // Five frames give four times, one fewer than the frames run.
    EXPECT_EQ(rs.frameTimes().count(), 4u);
    EXPECT_EQ(Camera::screenSize(), glm::ivec2(720, 1280));

    // The scene's look goes back to the defaults when a scene is unloaded.
    RenderSettings::current().fog = true;
    RenderSettings::current().ambientSkyColor = Color(1, 0, 0, 1);
    // Called directly, so the reset is checked without loading or unloading a scene.
    rs.sceneUnloading();
    EXPECT_FALSE(RenderSettings::current().fog);
    EXPECT_NE(RenderSettings::current().ambientSkyColor, Color(1, 0, 0, 1));
    Camera::setScreenSize({1280, 720});
}

TEST_F(SceneDrawing, CopiedObjectsDrawAndFilmToo) {
    // World::instantiate copies components; each copy must join the renderer on its own.
    Camera& cam = camera();
    GameObject& prefab = world.createObject("prefab");
    prefab.addComponent<MeshRenderer>(cube, makeMaterial(Color(1.0f)));
    prefab.addComponent<Camera>();
    // Set before copying, so the copy also stands at z 5 in front of the first camera.
    prefab.transform().setPosition({0, 0, 5});
    GameObject* copy = world.instantiate(prefab);
    ASSERT_NE(copy, nullptr);
    // The first camera, the prefab's and the copy's. The exact count also relies on cameras of
    // earlier tests having left the shared list.
    EXPECT_EQ(Camera::allCameras().size(), 3u);
    EXPECT_EQ(MeshRenderer::all().size(), 2u);
    EXPECT_EQ(visible(cam), (Names{"prefab", "prefab(Clone)"}));
}

// The registry follows every way a component starts and stops being drawn: switched off and
// on, its object deactivated, destroyed, copied; the set stays exact after each swap.
TEST_F(SceneDrawing, RegistryHoldsExactlyTheEnabledComponents) {
    // Later counts are compared with this one, so renderers already registered do not matter.
    const std::size_t before = MeshRenderer::all().size();
    std::vector<MeshRenderer*> r;
    for (const char* name : {"r0", "r1", "r2", "r3", "r4"})
        r.push_back(&world.createObject(name).addComponent<MeshRenderer>(cube, nullptr));
    // Reads the registry afresh on each call and sorts the names, because removals may change its
    // order.
    auto live = [&] {
        std::vector<std::string> names;
        for (MeshRenderer* m : MeshRenderer::all()) names.push_back(m->gameObject().name());
        std::sort(names.begin(), names.end());
        return names;
    };
    r[1]->setEnabled(false);
    r[3]->gameObject().setActive(false);
    // After the frame below, r[0] points to a destroyed component and must not be used again.
    world.destroy(r[0]->gameObject());
    engine.frame();
    GameObject* copy = world.instantiate(r[4]->gameObject());
    // Renamed because the clone's name would start with r4 and not match the expected list.
    copy->setName("copy");
    r[1]->setEnabled(true);
    // Five added, less r0 destroyed and r3 inactive, plus the copy: 5 - 2 + 1 = 4. r1 counts again
    // because it was switched back on.
    EXPECT_EQ(MeshRenderer::all().size(), before + 4);
    const std::vector<std::string> expected{"copy", "r1", "r2", "r4"};
    std::vector<std::string> ours;
    for (const std::string& n : live())
        if (n == "copy" || n[0] == 'r') ours.push_back(n);
    EXPECT_EQ(ours, expected);
}
