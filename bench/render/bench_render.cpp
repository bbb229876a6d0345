// bench_render: a level-sized scene (about 2,000 draw items, a main camera and a map camera
// drawing into a texture, rain, flashing lamps, blob shadows) drawn at 1280x720 offscreen.
// Reports the median and 99th-percentile frame time (engine frame + glFinish). Run it the way
// the budget is set: under llvmpipe with LP_NUM_THREADS=2 (the default this program sets).
// Knobs for finding where the time goes: TD_BENCH_W=640 (window width), TD_BENCH_NORAIN,
// TD_BENCH_NOMAP, TD_BENCH_NOFOG, TD_BENCH_NOSKY, TD_BENCH_NOTEX, TD_BENCH_TRACE (print frames twice the median).

#include "BenchWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shapes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace engine;
using namespace engine::render;

namespace {

// Lays the track's centre line as two summed sine bends, a wide one of 30 units and a tight one of
// 6, advancing 6 units in z per point. The 220 points used here run from z = 0 to 1314. Since z
// always grows, neighbouring points never coincide, which the direction vectors in buildLevel rely
// on. The height of 0.02 keeps the path off the plane of the ground tiles at y = 0.
std::vector<glm::vec3> trackPath(int points) {
    std::vector<glm::vec3> path;
    for (int i = 0; i < points; ++i) {
        const float z = static_cast<float>(i) * 6.0f;
        path.push_back({30.0f * std::sin(z * 0.01f) + 6.0f * std::sin(z * 0.05f), 0.02f, z});
    }
    return path;
}

// Fills the world around the path and returns the number of mesh renderers made through add; bare
// parents such as Tree or House, and the lights, are not counted. It also overwrites the current
// RenderSettings, so settings changed by the caller must come after this call.
int buildLevel(World& w, const std::vector<glm::vec3>& path) {
    auto& rs = RenderSettings::current();
    rs.skybox = SkyMaterial::gradient(hexColor(0x4a9ae8), hexColor(0xd7ecf7), hexColor(0xa9c3cf));
    rs.fog = true;
    rs.fogDensity = 0.006f;
    rs.ambientMode = AmbientMode::Trilight;

    auto mat = [](std::uint32_t rgb, bool flat = false) {
        (void)flat;  // the meshes are faceted already: lighting per vertex is exact and cheaper
        auto m = makeMaterial(hexColor(rgb));
        return m;
    };
    auto grass = mat(0x8cc35c);
    grass->mainTexture = Texture::noise(128, 8, Color(0.9f, 0.9f, 0.9f, 1), Color(1.05f, 1.05f, 1.0f, 1), 3);

    auto road = makeMaterial(hexColor(0x4a4d52));
    // Only the presence of the variable counts, so TD_BENCH_NOTEX=0 also drops the textures. The
    // road then keeps its plain grey and the grass loses its noise; otherwise the road turns white
    // and the asphalt texture supplies its look.
    if (!std::getenv("TD_BENCH_NOTEX")) {
        road->color = Color(1.0f);
        road->mainTexture = Texture::asphalt(256);
    } else {
        grass->mainTexture.reset();
    }
    auto trunk = mat(0x8a5a35, true), leaves = mat(0x4f9d4a, true), leaves2 = mat(0x3c7f45, true),
         rockM = mat(0xa7a39a, true);
    auto cone = mat(0xff7a1a), barrier = mat(0xe8e4da), wall = mat(0xf1e4c8), roof = mat(0xc75b3a, true),
         car = mat(0x2f7de1);
    auto glass = makeMaterial(Color(0.55f, 0.75f, 0.9f, 0.5f));
    glass->blend = BlendMode::Transparent;

    // Each mesh from here on is built once and shared by all the items that use it, so item count
    // grows without more geometry.
    auto trunkMesh = share(shapes::cylinder(0.25f, 2.0f, 6, shapes::Shading::Flat));
    auto crown = share(shapes::cone(1.6f, 3.6f, 7));
    auto crown2 = share(shapes::cone(1.2f, 2.6f, 7));
    auto rock = share(shapes::sphere(1.0f, 6, 4, shapes::Shading::Flat));
    auto coneMesh = share(shapes::cone(0.3f, 0.8f, 10, shapes::Shading::Smooth));
    auto barrierMesh = share(shapes::box({2.0f, 0.8f, 0.3f}));
    auto houseMesh = share(shapes::box({7, 4, 6}));
    auto roofMesh = share(shapes::cone(5.6f, 2.6f, 4));
    auto carMesh = share(shapes::box({2.0f, 0.7f, 4.2f}));
    auto cabinMesh = share(shapes::box({1.7f, 0.6f, 2.0f}));

    int items = 0;
    // The position is local to the parent, or to the world when there is none. The layer matters
    // for culling: items on layer 13 get the short cull distance that BM_LevelFrame sets on the
    // main camera.
    auto add = [&](const char* name, MeshPtr m, MaterialPtr mt, glm::vec3 p, Transform* parent = nullptr,
                   int layer = 0) -> GameObject& {
        GameObject& o = w.createObject(name, parent);
        o.transform().setLocalPosition(p);
        o.setLayer(layer);
        o.addComponent<MeshRenderer>(std::move(m), std::move(mt));
        ++items;
        return o;
    };
    // The ground in tiles, as level templates are made (lamps and shadows then touch only a few).
    auto tile = share(shapes::plane({100, 100}, 2, glm::vec2(5.0f)));
    // 11 by 15 tiles, 165 items, placed from x = -500 to 500 and z = -100 to 1300, which follows
    // the whole length of the track.
    for (int x = -5; x <= 5; ++x)
        for (int z = -1; z <= 13; ++z) add("Ground", tile, grass, {x * 100.0f, 0, z * 100.0f});
    // The road in pieces, as level templates are made.
    for (std::size_t s = 0; s + 1 < path.size(); s += 4) {
        // Up to five points per piece with a step of four, so neighbours share a point and leave
        // no gap: points 0 to 4, then 4 to 8. With 220 points the last piece starts at 216 and has
        // four; the loop condition guarantees at least two.
        std::vector<glm::vec3> piece(path.begin() + static_cast<std::ptrdiff_t>(s),
                                     path.begin() + static_cast<std::ptrdiff_t>(std::min(path.size(), s + 5)));
        shapes::RoadOptions o;
        o.thickness = 0.3f;
        o.uvLength = 10.0f;
        add("Road", share(shapes::roadRibbon(piece, 10.0f, o)), road, {0, 0, 0});
    }
    std::uint32_t seed = 99;
    // A linear congruential generator whose 32-bit state wraps by design. The top 24 bits divided
    // by 2^24 give a value from 0 up to but not including 1, exact in a float. The fixed seed
    // repeats the same sequence in every run; adding or removing a call shifts all the values
    // after it, and so changes the scene being measured.
    auto rnd = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Direction from the previous point to the next, clamped at both ends of the path, where
        // it spans one step instead of two.
        const glm::vec3 d = path[std::min(i + 1, path.size() - 1)] - path[i == 0 ? 0 : i - 1];
        // Up cross forward gives the sideways unit vector: for a heading of +z it is +x. The path
        // never runs vertically, so the cross product is never zero and can be normalized.
        const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), d));
        for (float side : {-1.0f, 1.0f}) {
            for (int k = 0; k < 2; ++k) {
                // 9 to 39 units to the side of the track, then up to 4 further along z so that the
                // trees don't stand in rows.
                const glm::vec3 base = path[i] + r * side * (9.0f + rnd() * 30.0f) + glm::vec3(0, 0, rnd() * 4.0f);
                GameObject& t = w.createObject("Tree");
                t.transform().setPosition({base.x, 0, base.z});
                // Scaling the parent by 0.8 to 1.4 also scales the offsets of the trunk and
                // crowns, so the parts stay joined at any size.
                t.transform().setLocalScale(glm::vec3(0.8f + rnd() * 0.6f));
                add("Trunk", trunkMesh, trunk, {0, 1, 0}, &t.transform());
                add("Crown", crown, rnd() < 0.5f ? leaves : leaves2, {0, 3.4f, 0}, &t.transform());
                add("Crown2", crown2, leaves, {0, 5.0f, 0}, &t.transform());
            }
            const glm::vec3 edge = path[i] + r * side * 6.0f;
            if (i % 2 == 0) add("Cone", coneMesh, cone, edge + glm::vec3(0, 0.4f, 0), nullptr, 13);
            else add("Barrier", barrierMesh, barrier, edge + glm::vec3(0, 0.4f, 0), nullptr, 13);
            if (rnd() < 0.5f) add("Rock", rock, rockM, path[i] + r * side * (12.0f + rnd() * 20.0f), nullptr, 13);
        }
        if (i % 12 == 6) {
            GameObject& h = w.createObject("House");
            h.transform().setPosition(path[i] + r * 26.0f);
            add("Walls", houseMesh, wall, {0, 2, 0}, &h.transform());
            add("Roof", roofMesh, roof, {0, 5.3f, 0}, &h.transform());
        }
        // Points 20, 60, 100, 140 and 180 get a lamp, five point lights in all for the 220-point
        // track.
        if (i % 40 == 20) {
            GameObject& lamp = w.createObject("Lamp");
            lamp.transform().setPosition(path[i] + r * 7.0f + glm::vec3(0, 4, 0));
            auto& l = lamp.addComponent<Light>(LightType::Point);
            l.color = hexColor(0xff4040);
            l.range = 10.0f;
            l.intensity = 2.0f;
        }
    }
    // Two cars with shadows and glass.
    for (int c = 0; c < 2; ++c) {
        GameObject& v = w.createObject("Car");
        v.transform().setPosition(path[3] + glm::vec3(c ? 2.5f : -2.5f, 0, 0));
        add("Body", carMesh, car, {0, 0.75f, 0}, &v.transform());
        add("Cabin", cabinMesh, glass, {0, 1.4f, -0.3f}, &v.transform());
        v.addComponent<BlobShadow>().radius = 3.0f;
    }
    GameObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles({48, -60, 0});
    sun.addComponent<Light>(LightType::Directional);
    return items;
}

void BM_LevelFrame(benchmark::State& state) {
    platform::WindowConfig wc = bench::offscreenConfig();
    wc.msaaSamples = static_cast<int>(state.range(0));
    // The height follows at 16:9 in whole pixels: 640 gives 640x360.
    if (const char* w = std::getenv("TD_BENCH_W")) wc.size = {std::atoi(w), std::atoi(w) * 9 / 16};
    // Declared outside the block below so that it outlives the engine, whose render system holds a
    // plain pointer to it.
    auto window = bench::openWindow(state, wc);
    if (!window) return;
    std::vector<double> samples;
    int items = 0;
    DrawCounters last;
    {
        Engine engine(std::make_unique<VirtualClock>(), Engine::Config{1.0 / 60.0, 0.0});
        auto& renderer = engine.addSubsystem<RenderSystem>(window.get());
        const auto path = trackPath(220);
        engine.world().beginBuild();
        items = buildLevel(engine.world(), path);
        GameObject& cam = engine.world().createObject("Main Camera");
        cam.setTag("MainCamera");
        auto& main = cam.addComponent<Camera>();
        main.farClipPlane = 500.0f;
        // buildLevel puts cones, barriers and rocks on layer 13, so the main camera drops them
        // beyond 50 units while the rest stays visible up to 500.
        main.layerCullDistances[13] = main.layerCullDistances[19] = main.layerCullDistances[28] = 50.0f;
        GameObject& mapObj = engine.world().createObject("MapCamera");
        mapObj.transform().setEulerAngles({90, 0, 0});
        auto& map = mapObj.addComponent<Camera>();
        map.orthographic = true;
        map.orthographicSize = 60.0f;
        map.depth = -1.0f;
        map.clearFlags = ClearFlags::SolidColor;
        map.targetTexture = RenderTexture::create(256, 256);
        // Clears bit 4, the layer given to the rain below, so the map doesn't draw the rain.
        map.cullingMask = ~(1u << 4);
        GameObject& rain = engine.world().createObject("Rain");
        rain.setLayer(4);
        rain.addComponent<ParticleSystem>(ParticlePreset::Rain);
        // These switches come after buildLevel, which turns the fog on and sets the skybox;
        // applied earlier, the last two would be undone.
        if (std::getenv("TD_BENCH_NORAIN")) rain.setActive(false);
        if (std::getenv("TD_BENCH_NOMAP")) mapObj.setActive(false);
        if (std::getenv("TD_BENCH_NOFOG")) RenderSettings::current().fog = false;
        if (std::getenv("TD_BENCH_NOSKY")) RenderSettings::current().skybox.reset();
        engine.world().endBuild();

        // Moves the camera 200 path points in 600 frames, a third of a point or 2 units of z per
        // frame, then starts over. Frame 10 gives t = 3.33, a third of the way from point 3 to
        // point 4. The 20 points held back keep path[i + 1] and path[i + 3] in range: t stays
        // below 200, so the highest index is 202 of 219.
        auto place = [&](int frame) {
            const float t = static_cast<float>(frame % 600) / 600.0f * static_cast<float>(path.size() - 20);
            const auto i = static_cast<std::size_t>(t);
            const glm::vec3 p = glm::mix(path[i], path[i + 1], t - static_cast<float>(i));
            cam.transform().setPosition(p + glm::vec3(0, 4.0f, -10.0f));
            cam.transform().lookAt(path[i + 3] + glm::vec3(0, 1.0f, 0));
            mapObj.transform().setPosition(p + glm::vec3(0, 80, 0));
        };
        for (int i = 0; i < 10; ++i) {  // warm-up: uploads and shader variants
            place(i);
            engine.frame();
        }
        // Waits for the warm-up's queued GL work, which would otherwise be charged to the first
        // sample.
        glFinish();
        int frame = 10;
        for (auto _ : state) {
            place(frame++);
            const auto t0 = std::chrono::steady_clock::now();
            engine.frame();
            // GL calls may return before the drawing is done; waiting here puts the rendering
            // itself inside the measured time.
            glFinish();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            samples.push_back(ms);
            if (std::getenv("TD_BENCH_TRACE") && samples.size() > 20 && ms > 2.0 * samples[samples.size() / 2])
                std::fprintf(stderr, "slow frame %d: %.1f ms\n", frame, ms);
            // Manual time leaves out place and the bookkeeping around the frame.
            state.SetIterationTime(ms / 1000.0);
        }
        // Copied out while the engine still owns the renderer. These counters describe the last
        // frame alone, whereas items counts the whole scene.
        last = renderer.lastFrame();
    }
    FrameStats stats;
    for (double s : samples) stats.add(s);
    state.counters["items"] = items;
    state.counters["drawn"] = last.items;
    state.counters["calls"] = last.drawCalls;
    state.counters["particles"] = last.particles;
    state.counters["median_ms"] = stats.median();
    state.counters["p99_ms"] = stats.percentile(99.0);
}

}  // namespace

// Runs once without multisampling and once with 4 samples. The fixed 300 iterations make both runs
// draw the same camera positions, frames 10 to 309, so their figures compare.
BENCHMARK(BM_LevelFrame)
    ->Arg(0)
    ->Arg(4)
    ->ArgName("msaa")
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// Written out instead of using BENCHMARK_MAIN because the variable must be set before a benchmark
// opens its window and the driver reads it.
int main(int argc, char** argv) {
    // The frame budget is set for llvmpipe on two threads; an explicit setting wins.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
