// Small scenes drawn offscreen through SDL's offscreen video driver (Mesa EGL), checked by
// pixel: fog, per-layer culling, hidden renderers, camera order, render textures, sorting of
// transparent surfaces, face culling, texture scrolling and screenshots. Skipped when no GL
// context can be made on this machine.

#include "OffscreenRenderTest.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shapes.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>

#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>
#include <functional>

using namespace engine;
using namespace engine::render;

namespace {

constexpr int kW = 64, kH = 48;

class GlScene : public enginetest::OffscreenRenderTest<kW, kH> {
protected:
    void SetUp() override {
        OffscreenRenderTest::SetUp();
        if (IsSkipped()) return;
        RenderSettings::current().skybox.reset();
    }

    World& world() { return engine_->world(); }
    /// A camera at the origin looking along +z with a flat background.
    Camera& camera(const Color& background, float depth = 0.0f) {
        GameObject& o = world().createObject("cam");
        auto& c = o.addComponent<Camera>();
        c.clearFlags = ClearFlags::SolidColor;
        c.backgroundColor = background;
        c.depth = depth;
        return c;
    }
    /// An unlit box (its colour shows as is) in front of the camera.
    MeshRenderer& box(const Color& color, glm::vec3 pos, float size = 1.0f, int layer = 0) {
        GameObject& o = world().createObject("box");
        o.transform().setPosition(pos);
        o.setLayer(layer);
        auto m = makeMaterial(color);
        m->lit = false;
        return o.addComponent<MeshRenderer>(share(shapes::box(glm::vec3(size))), m);
    }
    std::vector<std::uint8_t> frame() {
        engine_->frame();
        return renderer_->readScreen();
    }
    static glm::ivec4 at(const std::vector<std::uint8_t>& px, int x, int y, int width = kW) {
        const std::size_t o =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {px[o], px[o + 1], px[o + 2], px[o + 3]};
    }
    static glm::ivec4 centre(const std::vector<std::uint8_t>& px) { return at(px, kW / 2, kH / 2); }

};

testing::AssertionResult near(glm::ivec4 got, const Color& want, int tolerance = 3) {
    const glm::ivec3 w(glm::round(glm::vec3(want) * 255.0f));
    const glm::ivec3 d = glm::abs(glm::ivec3(got) - w);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << w.x
                                       << ", " << w.y << ", " << w.z << ")";
}

const Color kRed(0.9f, 0.1f, 0.1f, 1.0f), kBlue(0.1f, 0.2f, 0.9f, 1.0f), kGreen(0.2f, 0.8f, 0.3f, 1.0f),
    kGrey(0.5f, 0.5f, 0.5f, 1.0f);

}  // namespace

TEST_F(GlScene, FogTakesDistantSurfacesToTheFogColour) {
    struct Case {
        const char* name;
        FogMode mode;
        float density, start, end;
    };
    const Case cases[] = {
        {"linear", FogMode::Linear, 0.0f, 5.0f, 40.0f},
        {"exponential", FogMode::Exponential, 0.1f, 0, 0},
        {"exponential squared", FogMode::ExponentialSquared, 0.08f, 0, 0},
    };
    camera(kBlue);
    MeshRenderer& far = box(kRed, {0, 0, 80}, 20.0f);
    MeshRenderer& nearBox = box(kRed, {0, 0, 3}, 0.5f);
    auto& rs = RenderSettings::current();
    rs.fog = true;
    rs.fogColor = kGreen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rs.fogMode = c.mode;
        rs.fogDensity = c.density;
        rs.fogStartDistance = c.start;
        rs.fogEndDistance = c.end;
        nearBox.gameObject().setActive(false);
        renderer_->setFogCulling(false);
        EXPECT_TRUE(near(centre(frame()), kGreen));
        // All the box would show is the fog colour, so it is left out: the background shows.
        renderer_->setFogCulling(true);
        EXPECT_TRUE(near(centre(frame()), kBlue));
        nearBox.gameObject().setActive(true);
        const glm::ivec4 close = centre(frame());
        EXPECT_GT(close.r, close.g + 60) << "a surface 3 units away stays mostly its own colour";
    }
    // Without fog the distant box keeps its colour; a material can opt out of fog.
    nearBox.gameObject().setActive(false);
    rs.fog = false;
    EXPECT_TRUE(near(centre(frame()), kRed));
    rs.fog = true;
    far.material().fog = false;
    EXPECT_TRUE(near(centre(frame()), kRed));
}

// The sky's dome reaches down to its lowest elevation; below it the clear colour shows (the
// horizon colour without fog), so looking straight down tells the two apart.
TEST_F(GlScene, SkyStopsAtItsLowestElevation) {
    Camera& cam = camera(kBlue);
    cam.clearFlags = ClearFlags::Skybox;
    cam.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    auto sky = SkyMaterial::gradient(kBlue, kGrey, kRed);
    sky->sunSize = 0.0f;
    RenderSettings::current().skybox = sky;
    EXPECT_TRUE(near(centre(frame()), kRed)) << "all the way down: the bottom colour";
    sky->lowestElevation = -6.0f;
    EXPECT_TRUE(near(centre(frame()), kGrey)) << "cut off above: the clear colour";
    cam.transform().setEulerAngles({-90.0f, 0.0f, 0.0f});
    EXPECT_TRUE(near(centre(frame()), kBlue)) << "the top is drawn either way";
}

TEST_F(GlScene, PerLayerCullingDistance) {
    Camera& cam = camera(kBlue);
    cam.layerCullDistances[13] = 50.0f;
    MeshRenderer& b = box(kRed, {0, 0, 60}, 4.0f, 13);
    EXPECT_TRUE(near(centre(frame()), kBlue)) << "layer 13 beyond 50 units is not drawn";
    b.transform().setPosition({0, 0, 40});
    EXPECT_TRUE(near(centre(frame()), kRed)) << "within 50 units it is";
    b.transform().setPosition({0, 0, 60});
    b.gameObject().setLayer(0);
    EXPECT_TRUE(near(centre(frame()), kRed)) << "other layers use the far plane";
}

TEST_F(GlScene, HiddenRendererDrawsNothing) {
    camera(kBlue);
    MeshRenderer& b = box(kRed, {0, 0, 5});
    EXPECT_TRUE(near(centre(frame()), kRed));
    b.setEnabled(false);
    EXPECT_TRUE(near(centre(frame()), kBlue));
    b.setEnabled(true);
    b.gameObject().setActive(false);
    EXPECT_TRUE(near(centre(frame()), kBlue));
    b.gameObject().setActive(true);
    EXPECT_TRUE(near(centre(frame()), kRed));
}

TEST_F(GlScene, AMeshThatLetsItsCopyGoOnUploadIsStillDrawnAndAnEditComesThrough) {
    camera(kBlue);
    MeshRenderer& b = box(kRed, {0, 0, 5});
    b.mesh->setDropCopyOnUpload(true);
    const std::size_t triangles = b.mesh->triangleCount();
    const Bounds bounds = b.mesh->bounds();
    EXPECT_TRUE(near(centre(frame()), kRed));
    EXPECT_FALSE(b.mesh->hasCpuCopy());
    EXPECT_TRUE(b.mesh->vertices().empty());
    EXPECT_EQ(b.mesh->triangleCount(), triangles);
    EXPECT_EQ(b.mesh->bounds().max, bounds.max);
    // Moved, it is drawn again from what the GPU holds.
    b.transform().setPosition({0.2f, 0, 5});
    EXPECT_TRUE(near(centre(frame()), kRed));
    // An edit brings a copy, which is uploaded and let go again.
    Mesh aside = shapes::box(glm::vec3(1.0f));
    aside.transform(glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0)));
    b.mesh->set(aside.vertices(), aside.indices());
    EXPECT_TRUE(b.mesh->hasCpuCopy());
    EXPECT_TRUE(near(centre(frame()), kBlue));
    EXPECT_FALSE(b.mesh->hasCpuCopy());
}

// Renderers sharing a mesh and material are drawn as one instanced run, single objects with
// their matrices as uniforms: each must land where its own transform puts it, a lone object
// drawn after a run included, and a run falling back to one object keeps up with moves.
TEST_F(GlScene, SharedMeshesDrawEachCopyAtItsOwnPlace) {
    camera(kBlue);
    const auto mesh = share(shapes::box(glm::vec3(0.6f)));
    auto red = makeMaterial(kRed);
    red->lit = false;
    std::vector<GameObject*> copies;
    for (float x : {-1.5f, 0.0f, 1.5f}) {
        GameObject& o = world().createObject("copy");
        o.transform().setPosition({x, 0.0f, 5.0f});
        o.addComponent<MeshRenderer>(mesh, red);
        copies.push_back(&o);
    }
    box(kGreen, {0.0f, 1.2f, 5.0f}, 0.6f);  // its own mesh and material: drawn alone
    // At 5 m a 60 degree field of view spans 48 rows over 5.8 m: 1.5 m is 12 pixels.
    const int left = kW / 2 - 12, right = kW / 2 + 12, up = kH / 2 - 10;
    auto px = frame();
    EXPECT_TRUE(near(at(px, left, kH / 2), kRed));
    EXPECT_TRUE(near(centre(px), kRed));
    EXPECT_TRUE(near(at(px, right, kH / 2), kRed));
    EXPECT_TRUE(near(at(px, kW / 2, up), kGreen));
    EXPECT_TRUE(near(at(px, kW / 2 + 6, kH / 2), kBlue));  // between copies
    // Two copies off: the last one is drawn alone, at its own place.
    copies[0]->setActive(false);
    copies[1]->setActive(false);
    px = frame();
    EXPECT_TRUE(near(at(px, left, kH / 2), kBlue));
    EXPECT_TRUE(near(centre(px), kBlue));
    EXPECT_TRUE(near(at(px, right, kH / 2), kRed));
    copies[2]->transform().setPosition({0.0f, 0.0f, 5.0f});
    px = frame();
    EXPECT_TRUE(near(centre(px), kRed));
    EXPECT_TRUE(near(at(px, right, kH / 2), kBlue));
}

TEST_F(GlScene, CamerasDrawInDepthOrder) {
    Camera& a = camera(kRed, 0.0f);
    Camera& b = camera(kBlue, 1.0f);
    EXPECT_TRUE(near(centre(frame()), kBlue));
    a.depth = 2.0f;
    EXPECT_TRUE(near(centre(frame()), kRed));
    // A depth-only camera drawn later keeps the earlier picture and adds its objects on top.
    b.depth = 3.0f;
    b.clearFlags = ClearFlags::DepthOnly;
    b.cullingMask = 1u << 9;
    box(kGreen, {0, 0, 5}, 1.0f, 9);
    a.cullingMask = ~(1u << 9);
    const auto px = frame();
    EXPECT_TRUE(near(centre(px), kGreen));
    EXPECT_TRUE(near(at(px, 1, 1), kRed));
}

TEST_F(GlScene, CameraRendersIntoATexture) {
    camera(kBlue).cullingMask = ~(1u << 7);
    Camera& map = camera(kGrey, -1.0f);
    map.targetTexture = RenderTexture::create(32, 16);
    map.cullingMask = 1u << 7;
    box(kGreen, {0, 0, 4}, 1.0f, 7);
    const auto screen = frame();
    EXPECT_TRUE(near(centre(screen), kBlue)) << "the screen camera does not see layer 7";
    EXPECT_NE(map.targetTexture->textureId(), 0u);
    EXPECT_EQ(map.targetTexture->framesDrawn(), 1u);
    const auto tex = map.targetTexture->readPixels();
    ASSERT_EQ(tex.size(), 32u * 16u * 4u);
    EXPECT_TRUE(near(at(tex, 16, 8, 32), kGreen));
    EXPECT_TRUE(near(at(tex, 1, 1, 32), kGrey));
    EXPECT_EQ(map.targetSize(), glm::ivec2(32, 16));
}

// A map drawn every third frame: its first picture at once, then one frame in three, and the
// texture keeps the last picture between.
TEST_F(GlScene, TextureCameraRedrawsOnItsInterval) {
    camera(kBlue);
    Camera& map = camera(kGrey, -1.0f);
    map.targetTexture = RenderTexture::create(16, 16);
    map.drawInterval = 3;
    MeshRenderer& b = box(kGreen, {0, 0, 4}, 1.0f);
    std::vector<std::uint64_t> drawn;
    for (int i = 0; i < 7; ++i) {
        frame();
        drawn.push_back(map.targetTexture->framesDrawn());
    }
    EXPECT_EQ(drawn, (std::vector<std::uint64_t>{1, 1, 2, 2, 2, 3, 3}));
    b.gameObject().setActive(false);
    frame();  // not its frame: the green box is still in the picture
    EXPECT_TRUE(near(at(map.targetTexture->readPixels(), 8, 8, 16), kGreen));
    frame();
    EXPECT_TRUE(near(at(map.targetTexture->readPixels(), 8, 8, 16), kGrey));
}

TEST_F(GlScene, TransparentSurfacesBlendBackToFront) {
    // Two half-transparent walls: the result must not depend on the order they were made in.
    camera(Color(0, 0, 0, 1));
    glm::ivec4 results[2];
    for (int order = 0; order < 2; ++order) {
        engine_->world().unloadSceneObjects();
        camera(Color(0, 0, 0, 1));
        auto wall = [&](const Color& c, float z) {
            MeshRenderer& r = box(c, {0, 0, z}, 3.0f);
            r.material().blend = BlendMode::Transparent;
            r.material().color.a = 0.5f;
        };
        if (order == 0) {
            wall(kRed, 5.0f);
            wall(kBlue, 10.0f);
        } else {
            wall(kBlue, 10.0f);
            wall(kRed, 5.0f);
        }
        results[order] = centre(frame());
    }
    EXPECT_EQ(results[0], results[1]);
    // The nearer red wall is drawn last, so red outweighs blue.
    EXPECT_GT(results[0].r, results[0].b);
}

TEST_F(GlScene, FrontFacesFaceTheCamera) {
    // A lit box with the sun behind the camera: its face towards the camera is lit. Drawing
    // the inside (wrong culling or winding) would show the far face, which the sun misses.
    camera(kBlue);
    GameObject& sun = world().createObject("sun");
    sun.transform().setEulerAngles({0, 0, 0});  // shining along +z, the camera's view
    auto& light = sun.addComponent<Light>(LightType::Directional);
    light.color = Color(1.0f);
    light.intensity = 1.0f;
    RenderSettings::current().ambientSkyColor = Color(0, 0, 0, 1);
    GameObject& o = world().createObject("lit");
    o.transform().setPosition({0, 0, 5});
    o.addComponent<MeshRenderer>(share(shapes::box(glm::vec3(2.0f))), makeMaterial(kGrey));
    EXPECT_TRUE(near(centre(frame()), kGrey, 4));
}

TEST_F(GlScene, MainTextureOffsetScrollsTheTexture) {
    camera(kBlue);
    GameObject& o = world().createObject("strip");
    o.transform().setPosition({0, 0, 2});
    o.transform().setEulerAngles({-90, 0, 0});  // the plane's top faces the camera
    auto m = makeMaterial(Color(1.0f));
    m->lit = false;
    m->mainTexture = Texture::stripes(16, 1, kRed, kGreen, true, 0.5f);  // red on the left half of u
    m->mainTexture->name = "halves";
    auto& r = o.addComponent<MeshRenderer>(share(shapes::plane({8, 8})), m);
    const auto px0 = frame();
    const glm::ivec4 left0 = at(px0, kW / 2 - 6, kH / 2), right0 = at(px0, kW / 2 + 6, kH / 2);
    EXPECT_NE(left0, right0);
    r.material().setTextureOffset("_MainTex", {0.5f, 0.0f});
    const auto px1 = frame();
    EXPECT_EQ(at(px1, kW / 2 - 6, kH / 2), right0);
    EXPECT_EQ(at(px1, kW / 2 + 6, kH / 2), left0);
}

TEST_F(GlScene, ScreenshotActionWritesThePicture) {
    camera(kBlue);
    box(kRed, {0, 0, 5});
    int overlayCalls = 0;
    renderer_->addOverlayPass([&](const FrameTarget& t) {
        ++overlayCalls;
        EXPECT_EQ(t.pixelSize, glm::ivec2(kW, kH));
    });
    auto& script = engine_->addSubsystem<Script>();
    renderer_->defineScriptActions(script);
    const auto dir = std::filesystem::temp_directory_path() / "td_render_test";
    const std::string path = (dir / "shot one.png").string();
    std::filesystem::remove_all(dir);
    std::string error;
    ASSERT_TRUE(script.parse("0 screenshot " + path + "\n", "test", error)) << error;
    frame();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(renderer_->screenshotsWritten(), 1);
    EXPECT_EQ(overlayCalls, 1);
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, kW);
    EXPECT_EQ(rgba->h, kH);
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::uint8_t* c = p + (kH / 2) * rgba->pitch + (kW / 2) * 4;
    EXPECT_TRUE(near({c[0], c[1], c[2], c[3]}, kRed));
    const std::uint8_t* corner = p + 1 * rgba->pitch + 1 * 4;  // top-left: the picture is not upside down
    EXPECT_TRUE(near({corner[0], corner[1], corner[2], corner[3]}, kBlue));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(img);
    std::filesystem::remove_all(dir);
}

TEST_F(GlScene, RenderScaleDrawsTheSceneSmallerAndTheOverlaysAtWindowSize) {
    // The automatic scale leaves small windows alone.
    EXPECT_EQ(renderer_->sceneSize(), glm::ivec2(kW, kH));
    camera(kBlue);
    box(kRed, {0, 0, 5});
    renderer_->setRenderScale(0.5f);
    glm::ivec2 overlaySize{0};
    renderer_->addOverlayPass([&](const FrameTarget& t) {
        overlaySize = t.pixelSize;
        // One window pixel: stays one pixel only if overlays are not scaled with the scene.
        glEnable(GL_SCISSOR_TEST);
        glScissor(3, kH - 1 - 3, 1, 1);
        glClearColor(kGreen.r, kGreen.g, kGreen.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    const auto px = frame();
    EXPECT_EQ(renderer_->sceneSize(), glm::ivec2(kW / 2, kH / 2));
    ASSERT_EQ(px.size(), static_cast<std::size_t>(kW * kH * 4)) << "the screen is read at window size";
    EXPECT_EQ(overlaySize, glm::ivec2(kW, kH));
    EXPECT_TRUE(near(centre(px), kRed));
    EXPECT_TRUE(near(at(px, 1, kH - 2), kBlue));
    EXPECT_TRUE(near(at(px, 3, 3), kGreen));
    EXPECT_TRUE(near(at(px, 4, 3), kBlue));
    EXPECT_TRUE(near(at(px, 3, 4), kBlue));

    renderer_->setRenderScale(1.0f);
    EXPECT_TRUE(near(centre(frame()), kRed));
    EXPECT_EQ(renderer_->sceneSize(), glm::ivec2(kW, kH));
}

TEST_F(GlScene, PointLightLightsOnlyWhatItReachesOnALargeSurface) {
    // A wall much larger than the lamp's reach: the lamp's pass covers a small part of the
    // screen and the plain pass the rest; both must agree on depth and colour.
    camera(kBlue);
    GameObject& wall = world().createObject("wall");
    wall.transform().setPosition({0, 0, 30});
    auto m = makeMaterial(kGrey);
    wall.addComponent<MeshRenderer>(share(shapes::box({100, 80, 1})), m);
    const auto unlitPx = frame();
    const glm::ivec4 plainCentre = centre(unlitPx);
    GameObject& lamp = world().createObject("lamp");
    lamp.transform().setPosition({0, 0, 28});
    auto& light = lamp.addComponent<Light>(LightType::Point);
    light.color = Color(1.0f);
    light.range = 3.0f;
    light.intensity = 2.0f;
    const auto px = frame();
    const glm::ivec4 lit = centre(px);
    EXPECT_GT(lit.r, plainCentre.r + 20) << "the lamp brightens the wall in front of it";
    EXPECT_EQ(renderer_->lastFrame().drawCalls, 2) << "the wall is drawn in the lamp's pass and the plain one";
    EXPECT_EQ(renderer_->lastFrame().items, 1);
    // Inside the lamp's screen rectangle but beyond its reach, and far outside it: as before.
    EXPECT_EQ(at(px, kW / 2 + 6, kH / 2), at(unlitPx, kW / 2 + 6, kH / 2));
    EXPECT_EQ(at(px, 2, 2), at(unlitPx, 2, 2));
    EXPECT_EQ(at(px, kW - 3, kH - 3), at(unlitPx, kW - 3, kH - 3));
}

// The highlight is built into its own shader variants: a material with specular gets it, in
// both shadings, and one without stays as it was.
TEST_F(GlScene, SunHighlightShowsOnSpecularMaterialsOnly) {
    camera(kBlue);
    world().createObject("sun").addComponent<Light>(LightType::Directional);  // along +z: behind the eye
    // Small enough that every corner sees the highlight too (smooth shading lights per vertex).
    GameObject& wall = world().createObject("wall");
    wall.transform().setPosition({0, 0, 30});
    auto m = makeMaterial(kGrey);
    wall.addComponent<MeshRenderer>(share(shapes::box({4, 3, 1})), m);
    for (bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat shading" : "smooth shading");
        m->flatShading = flat;
        m->specular = 0.0f;
        const glm::ivec4 matte = centre(frame());
        m->specular = 0.5f;
        const glm::ivec4 shiny = centre(frame());
        EXPECT_GT(shiny.g, matte.g + 20) << "the sun's highlight faces the eye";
        m->specular = 0.0f;
        EXPECT_EQ(centre(frame()), matte);
    }
}

TEST_F(GlScene, UnchangedFramesAreLeftUndrawnUntilSomethingTheyShowChanges) {
    renderer_->setSkipUnchangedFrames(true);
    camera(kBlue);
    MeshRenderer& r = box(kRed, {0, 0, 5});
    GameObject& sun = world().createObject("sun");
    Light& light = sun.addComponent<Light>(LightType::Directional);
    std::uint64_t overlay = 1;
    renderer_->addOverlayPass([](const FrameTarget&) {}, 0, [&](const FrameTarget&) { return overlay; });
    EXPECT_TRUE(near(centre(frame()), kRed));
    const auto drawnAfter = [&](const std::function<void()>& change) {
        change();
        const int before = renderer_->framesDrawn();
        engine_->frame();
        return renderer_->framesDrawn() - before;
    };
    EXPECT_EQ(drawnAfter([] {}), 0) << "nothing changed";
    EXPECT_EQ(renderer_->framesSkipped(), 1);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the box moves",
         [&] {
             r.transform().setPosition({0.2f, 0, 5});
         }},
        {"its colour", [&] { r.material().color = kGreen; }},
        {"its mesh is edited", [&] { r.mesh->markChanged(); }},
        {"a new mesh where the old one lived", [&] { r.mesh = share(shapes::box(glm::vec3(0.5f))); }},
        {"the light", [&] { light.intensity = 0.5f; }},
        {"the fog", [&] { RenderSettings::current().fog = true; }},
        {"the overlay", [&] { ++overlay; }},
        {"it is switched off", [&] { r.setEnabled(false); }},
        {"a screenshot is due", [&] { renderer_->requestScreenshot((testing::TempDir() + "/unchanged.png")); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawnAfter(c.change), 1) << c.what;
        EXPECT_EQ(drawnAfter([] {}), 0) << "after " << c.what;
    }
    EXPECT_TRUE(near(centre(renderer_->readScreen()), kBlue)) << "the last picture drawn stays on screen";

    renderer_->invalidate();
    EXPECT_EQ(drawnAfter([] {}), 1) << "an invalidated frame is drawn";
    renderer_->addOverlayPass([](const FrameTarget&) {});
    EXPECT_EQ(drawnAfter([] {}), 1) << "a pass without a signature";
    EXPECT_EQ(drawnAfter([] {}), 1) << "... is drawn every frame";
}
