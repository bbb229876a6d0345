// The scene shader variants follow the scene: those only the scene before asked for are let go
// at the next scene's first frame, and one let go is built again before anything draws with it.
// Warming every variant up ahead of the scenes keeps none of its own and changes no picture.
// Drawn offscreen through SDL's offscreen video driver; skipped when no GL context can be made.

#include "OffscreenRenderTest.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shapes.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::render;

namespace {

constexpr int kW = 64, kH = 48;

void addCamera(World& world) {
    auto& c = world.createObject("cam").addComponent<Camera>();
    c.clearFlags = ClearFlags::SolidColor;
    c.backgroundColor = Color(0.1f, 0.2f, 0.9f, 1.0f);
}

/// A lit wall with a lamp in front of it: the lit variants with and without point lights.
void buildLamp(World& world) {
    addCamera(world);
    GameObject& wall = world.createObject("wall");
    wall.transform().setPosition({0, 0, 30});
    wall.addComponent<MeshRenderer>(share(shapes::box({100, 80, 1})), makeMaterial(Color(0.5f, 0.5f, 0.5f, 1.0f)));
    GameObject& lamp = world.createObject("lamp");
    lamp.transform().setPosition({0, 0, 28});
    auto& light = lamp.addComponent<Light>(LightType::Point);
    light.color = Color(1.0f);
    light.range = 3.0f;
    light.intensity = 2.0f;
}

/// An unlit box: a variant the lamp scene never asks for, and none of the lamp's.
void buildPlain(World& world) {
    addCamera(world);
    GameObject& box = world.createObject("box");
    box.transform().setPosition({0, 0, 5});
    auto m = makeMaterial(Color(0.9f, 0.1f, 0.1f, 1.0f));
    m->lit = false;
    box.addComponent<MeshRenderer>(share(shapes::box(glm::vec3(1.0f))), m);
}

class ShaderVariants : public enginetest::OffscreenRenderTest<kW, kH> {
protected:
    void SetUp() override {
        OffscreenRenderTest::SetUp();
        if (IsSkipped()) return;
        engine_->scenes().registerScene(0, "Lamp", buildLamp);
        engine_->scenes().registerScene(1, "Plain", buildPlain);
        engine_->scenes().registerScene(2, "Empty", [](World&) {});
    }
    /// Loads the scene and draws `frames` frames; the last one's pixels.
    std::vector<std::uint8_t> show(const char* scene, int frames) {
        engine_->scenes().loadSceneNow(scene);
        for (int f = 0; f < frames; ++f) engine_->frame();
        return renderer_->readScreen();
    }
};

}  // namespace

TEST_F(ShaderVariants, OneLetGoWithItsSceneIsBuiltAgainBeforeItDraws) {
    // Enough frames for everything the scene may ask for to be built.
    const auto lamp = show("Lamp", 6);
    const int lampVariants = renderer_->shaderVariants();
    int plainVariants = -1;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        show("Plain", 6);
        // The lamp's variants are gone, and going back and forth leaves no more behind.
        EXPECT_LT(renderer_->shaderVariants(), lampVariants);
        if (round > 0) {
            EXPECT_EQ(renderer_->shaderVariants(), plainVariants);
        }
        plainVariants = renderer_->shaderVariants();
        // Its very first frame is the picture it showed before, lamp included.
        EXPECT_EQ(show("Lamp", 1), lamp) << "the first frame after the variants were let go";
        show("Lamp", 5);
        EXPECT_EQ(renderer_->shaderVariants(), lampVariants);
    }
}

TEST_F(ShaderVariants, AnEmptySceneKeepsOnlyTheCommonVariant) {
    show("Lamp", 6);
    ASSERT_GT(renderer_->shaderVariants(), 1);
    show("Empty", 1);
    EXPECT_EQ(renderer_->shaderVariants(), 1) << "the one built at start, kept so a broken shader shows there";
}

TEST_F(ShaderVariants, WarmingUpKeepsNothingOfItsOwnAndChangesNoFrame) {
    const auto lamp = show("Lamp", 6);
    const int lampVariants = renderer_->shaderVariants();
    // Under the scene's own fog mode, so the scene's variants are among those warmed.
    renderer_->warmUpShaders({RenderSettings::current().fogMode});
    int left = renderer_->shadersToWarmUp();
    ASSERT_GT(left, 2 * lampVariants) << "every variant a material can ask for, not only the scene's";
    for (int frame = 0; left > 0 && frame < 400; ++frame) {
        engine_->frame();
        // One a frame, drawn off screen with the frame's state put back as it was.
        EXPECT_GE(renderer_->shadersToWarmUp(), left - 1);
        left = renderer_->shadersToWarmUp();
        ASSERT_EQ(renderer_->readScreen(), lamp) << "frame " << frame << " of the warm-up";
    }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(renderer_->shaderVariants(), lampVariants) << "the scene's kept, the warm-up's own let go";
    // Asked again, nothing is left to warm; the next scene still gets what it asks for.
    renderer_->warmUpShaders({RenderSettings::current().fogMode});
    EXPECT_EQ(renderer_->shadersToWarmUp(), 0);
    show("Plain", 6);
    EXPECT_EQ(show("Lamp", 1), lamp);
}

TEST_F(ShaderVariants, AWarmUpEndsWithTheSceneThatAskedForIt) {
    show("Plain", 2);
    renderer_->warmUpShaders({FogMode::Linear});
    engine_->frame();
    ASSERT_GT(renderer_->shadersToWarmUp(), 0);
    const auto lamp = show("Lamp", 6);
    EXPECT_EQ(renderer_->shadersToWarmUp(), 0) << "the level after a loading page never pays for it";
    // What it did not get to can be asked for again.
    renderer_->warmUpShaders({FogMode::Linear});
    EXPECT_GT(renderer_->shadersToWarmUp(), 0);
    engine_->frame();
    EXPECT_EQ(renderer_->readScreen(), lamp);
}
