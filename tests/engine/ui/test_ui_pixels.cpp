// The interface drawn with OpenGL into a hidden window, read back: where elements land,
// blending of group opacity, fills, text, and sprites whose pixels change. Skips without GL.
#include "UiTest.h"

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

#include <functional>
#include <memory>

using namespace engine;
using namespace engine::ui;

namespace {

constexpr glm::ivec2 kSize{640, 360};  // canvas scale 1/3 of the 1920x1080 reference

// The window outlives the engine (and its renderer): a base constructed first, destroyed last.
struct WindowHolder {
    std::unique_ptr<platform::Window> window;
};

struct PixelFixture : WindowHolder, uitest::UiFixture {
    render::RenderSystem* renderer = nullptr;
    std::vector<std::uint8_t> shot;

    void SetUp() override {
        platform::WindowConfig wc;
        wc.size = kSize;
        wc.hidden = true;
        wc.msaaSamples = 0;
        wc.highDpi = false;
        wc.resizable = false;
        std::string error;
        window = platform::Window::create(wc, &error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        renderer =
            &t.engine.addSubsystem<render::RenderSystem>(window.get(), render::RenderSystem::Config{kSize, false});
        if (!renderer->drawing()) GTEST_SKIP() << "renderer does not draw";
        t.engine.addSubsystem<UiOverlay>(ui, *renderer);
    }
    void draw() {
        t.frames(1);
        shot = renderer->readScreen();
    }
    /// Pixel at window coordinates (top-left origin).
    glm::ivec4 at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kSize.x + static_cast<std::size_t>(x)) * 4;
        return {shot[i], shot[i + 1], shot[i + 2], shot[i + 3]};
    }
    Image& box(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 color) {
        Image& img = element(parent, name, anchor, pos, size).gameObject().addComponent<Image>();
        img.setColor(color);
        return img;
    }
};

}  // namespace

// Suites are named after what they test.
using UiPixels = PixelFixture;

TEST_F(UiPixels, ElementsLandWhereTheirRectsSayScaledToTheWindow) {
    Canvas& c = canvas();
    // 300 x 150 canvas units at the top-right corner with a 30 unit margin: 100 x 50 pixels.
    box(c.gameObject(), "red", {1, 1}, {-30, -30}, {300, 150}, {1, 0, 0, 1});
    draw();
    ASSERT_EQ(shot.size(), static_cast<std::size_t>(kSize.x * kSize.y * 4));
    EXPECT_EQ(at(640 - 10 - 50, 10 + 25), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(at(640 - 10 - 98, 10 + 2).r, 255);  // just inside the corners
    EXPECT_EQ(at(640 - 10 - 102, 10 + 25).r, 0);  // just outside on the left
    EXPECT_EQ(at(640 - 10 - 50, 10 + 52).r, 0);   // and below
}

TEST_F(UiPixels, GroupOpacityBlendsOverWhatIsBelow) {
    Canvas& c = canvas();
    Image& white = box(c.gameObject(), "white", {0.5f, 0.5f}, {0, 0}, {600, 600}, {1, 1, 1, 1});
    white.gameObject().addComponent<CanvasGroup>().setAlpha(0.5f);
    Image& inner = box(white.gameObject(), "inner", {0.5f, 0.5f}, {0, 0}, {150, 150}, {0, 0, 1, 1});
    inner.gameObject().addComponent<CanvasGroup>().setAlpha(0.5f);
    draw();
    const glm::ivec4 half = at(320 - 60, 180);  // white at 0.5 over black
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_NEAR(half.b, 128, 3);
    const glm::ivec4 quarter = at(320, 180);  // blue at 0.25 over that
    EXPECT_NEAR(quarter.r, 96, 3);
    EXPECT_NEAR(quarter.b, 160, 3);
}

TEST_F(UiPixels, HorizontalAndRadialFillsCoverTheirShare) {
    Canvas& c = canvas();
    Image& bar = box(c.gameObject(), "bar", {0, 1}, {30, -30}, {600, 60}, {0, 1, 0, 1});
    bar.setType(Image::Type::Filled);
    bar.setFillAmount(0.5f);
    // A quarter sweep clockwise from the top fills the upper-right quadrant only.
    Image& dial = box(c.gameObject(), "dial", {0.5f, 0.5f}, {0, 0}, {600, 600}, {1, 1, 0, 1});
    dial.setType(Image::Type::Filled);
    dial.setFillMethod(Image::FillMethod::Radial360);
    dial.setFillOrigin(Image::kRadialTop);
    dial.setFillAmount(0.25f);
    draw();
    EXPECT_EQ(at(10 + 50, 10 + 10).g, 255);  // bar: first half
    EXPECT_EQ(at(10 + 150, 10 + 10).g, 0);   // second half empty
    EXPECT_EQ(at(320 + 60, 180 - 60), glm::ivec4(255, 255, 0, 255));
    EXPECT_EQ(at(320 - 60, 180 - 60).r, 0);
    EXPECT_EQ(at(320 + 60, 180 + 60).r, 0);
}

TEST_F(UiPixels, TextDrawsGlyphsInsideItsRectInItsColour) {
    if (!Fonts::available()) GTEST_SKIP() << "font missing";
    Canvas& c = canvas();
    Text& txt = element(c.gameObject(), "label", {0.5f, 0.5f}, {0, 0}, {900, 150}).gameObject().addComponent<Text>();
    txt.setText("GO!");
    txt.setFontSize(120.0f);
    txt.setColor({1, 1, 0, 1});
    draw();
    int lit = 0, outside = 0;
    for (int y = 0; y < kSize.y; ++y)
        for (int x = 0; x < kSize.x; ++x) {
            const glm::ivec4 p = at(x, y);
            if (p.r < 128) continue;
            EXPECT_GT(p.g, 100);  // yellow, not some other colour
            EXPECT_LT(p.b, 60);
            const bool inRect = x >= 320 - 150 && x <= 320 + 150 && y >= 180 - 25 && y <= 180 + 25;
            (inRect ? lit : outside)++;
        }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(UiPixels, ChangedSpritePixelsReachTheScreen) {
    Canvas& c = canvas();
    auto sprite = Sprite::fromPixels(2, 2, std::vector<std::uint8_t>(16, 0));
    auto paint = [&](std::uint8_t r, std::uint8_t g) {
        std::vector<std::uint8_t> px;
        for (int i = 0; i < 4; ++i) px.insert(px.end(), {r, g, 0, 255});
        sprite->setPixels(2, 2, px);
    };
    paint(255, 0);
    box(c.gameObject(), "pic", {0.5f, 0.5f}, {0, 0}, {300, 300}, {1, 1, 1, 1}).setSprite(sprite);
    draw();
    EXPECT_EQ(at(320, 180), glm::ivec4(255, 0, 0, 255));
    paint(0, 255);
    draw();
    EXPECT_EQ(at(320, 180), glm::ivec4(0, 255, 0, 255));
}

// With unchanged frames left undrawn, whatever changes in the interface still reaches the
// screen: a repainted sprite, a text of the same width, an element that moves.
TEST_F(UiPixels, AChangedInterfaceIsDrawnAndAnUnchangedOneIsNot) {
    if (!Fonts::available()) GTEST_SKIP() << "font missing";
    renderer->setSkipUnchangedFrames(true);
    Canvas& c = canvas();
    auto sprite = Sprite::fromPixels(1, 1, {255, 0, 0, 255});
    Image& pic = box(c.gameObject(), "pic", {0.5f, 0.5f}, {-300, 0}, {150, 150}, {1, 1, 1, 1});
    pic.setSprite(sprite);
    Text& txt = element(c.gameObject(), "n", {0.5f, 0.5f}, {300, 0}, {300, 150}).gameObject().addComponent<Text>();
    txt.setText("1");
    txt.setFontSize(120.0f);
    draw();
    const auto drawnAfter = [&](const std::function<void()>& change) {
        change();
        const int before = renderer->framesDrawn();
        draw();
        return renderer->framesDrawn() - before;
    };
    EXPECT_EQ(drawnAfter([] {}), 0);
    const std::vector<std::uint8_t> one = shot;
    EXPECT_EQ(drawnAfter([&] { txt.setText("7"); }), 1);
    EXPECT_NE(shot, one) << "the new digit is on screen";
    EXPECT_EQ(drawnAfter([&] { sprite->setPixels(1, 1, {0, 255, 0, 255}); }), 1);
    EXPECT_EQ(at(320 - 100, 180), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(drawnAfter([&] { pic.rect().setAnchoredPosition({-250, 0}); }), 1);
    EXPECT_EQ(drawnAfter([] {}), 0);
    EXPECT_GE(renderer->framesSkipped(), 2);
}

TEST_F(UiPixels, ImageShowsACameraRenderTextureTheRightWayUp) {
    // A map camera drawing a plain colour into a texture, half its viewport in another colour so
    // a flipped image would show.
    auto rt = render::RenderTexture::create(64, 64);
    auto& camObj = world().createObject("mapCamera");
    auto& top = camObj.addComponent<render::Camera>();
    top.clearFlags = render::ClearFlags::SolidColor;
    top.backgroundColor = {0, 1, 0, 1};
    top.targetTexture = rt;
    top.rect = {0.0f, 0.5f, 1.0f, 0.5f};  // upper half green
    auto& bottom = world().createObject("mapCamera2").addComponent<render::Camera>();
    bottom.clearFlags = render::ClearFlags::SolidColor;
    bottom.backgroundColor = {0, 0, 1, 1};
    bottom.targetTexture = rt;
    bottom.rect = {0.0f, 0.0f, 1.0f, 0.5f};  // lower half blue
    Canvas& c = canvas();
    Image& map = box(c.gameObject(), "map", {0.5f, 0.5f}, {0, 0}, {600, 600}, {1, 1, 1, 1});
    map.setExternalTexture([rt] { return rt->textureId(); });
    draw();
    draw();  // the texture exists from the first frame on
    EXPECT_EQ(at(320, 180 - 60), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(at(320, 180 + 60), glm::ivec4(0, 0, 255, 255));
}
