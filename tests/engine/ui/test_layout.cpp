// Canvas scaling, anchored layout under two screen sizes, hit rectangles of rotated and scaled
// elements, image fill geometry and group opacity in the draw list.
#include "UiTest.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Sprite.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

using namespace engine;
using namespace engine::ui;
using uitest::UiFixture;

namespace {

// Area of the triangles (any winding) of a geometry.
float area(const std::vector<UiVertex>& tris) {
    float a = 0.0f;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const glm::vec2 u = tris[i + 1].pos - tris[i].pos, v = tris[i + 2].pos - tris[i].pos;
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

glm::vec2 screenCenter(const Canvas& c, const RectTransform& rt) { return c.canvasToScreen(rt.canvasCenter()); }

}  // namespace

// Suites are named after what they test.
using CanvasLayout = UiFixture;

TEST(CanvasScale, MatchBlendsWidthAndHeightInLogSpace) {
    struct Case {
        glm::ivec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1920, 1080}, 1.0f, 1.0f},  {{1280, 720}, 1.0f, 2.0f / 3.0f},       {{2400, 1080}, 1.0f, 1.0f},
        {{2400, 1080}, 0.0f, 1.25f}, {{2400, 1080}, 0.5f, std::sqrt(1.25f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::scaleFor(c.screen, {1920, 1080}, c.match), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y;
}

TEST_F(CanvasLayout, AnchoredElementsFollowTheEdgesWhenTheScreenWidens) {
    Canvas& c = canvas();
    // Top-right corner button, a centred panel and a full-width bar along the bottom.
    RectTransform& corner = element(c.gameObject(), "corner", {1.0f, 1.0f}, {-20.0f, -20.0f}, {100.0f, 50.0f});
    RectTransform& panel = element(c.gameObject(), "panel", {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 300.0f});
    RectTransform& bar = element(c.gameObject(), "bar", {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 80.0f});
    bar.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    bar.setSizeDelta({-40.0f, 80.0f});

    struct Screen {
        glm::ivec2 size;
        float canvasWidth;  // canvas units across (height is always 1080 with match 1)
    };
    for (const Screen s :
         {Screen{{1920, 1080}, 1920.0f}, Screen{{2340, 1080}, 2340.0f}, Screen{{1280, 720}, 1920.0f}}) {
        ui.setScreenSize(s.size);
        t.frames(1);
        SCOPED_TRACE(std::to_string(s.size.x) + "x" + std::to_string(s.size.y));
        EXPECT_NEAR(c.size().x, s.canvasWidth, 1e-3f);
        EXPECT_NEAR(c.size().y, 1080.0f, 1e-3f);
        glm::vec2 q[4];
        corner.canvasCorners(q);
        EXPECT_NEAR(q[2].x, s.canvasWidth - 20.0f, 1e-3f);  // upper-right corner keeps its margin
        EXPECT_NEAR(q[2].y, 1060.0f, 1e-3f);
        EXPECT_NEAR(panel.canvasCenter().x, s.canvasWidth * 0.5f, 1e-3f);
        EXPECT_NEAR(bar.size().x, s.canvasWidth - 40.0f, 1e-3f);
        EXPECT_EQ(corner.anchoredPosition(), glm::vec2(-20.0f, -20.0f));
        // The screen point of the corner element's centre maps back into it.
        const glm::vec2 px = screenCenter(c, corner);
        EXPECT_TRUE(corner.containsCanvasPoint(c.screenToCanvas(px)));
        EXPECT_NEAR(px.x, static_cast<float>(s.size.x) - (20.0f + 50.0f) * c.scaleFactor(), 1e-2f);
    }
}

TEST_F(CanvasLayout, HitRectsFollowRotationScaleAndPivot) {
    Canvas& c = canvas();
    RectTransform& parent = element(c.gameObject(), "parent", {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 600.0f});
    parent.transform().setLocalScale({2.0f, 2.0f, 1.0f});
    // A 200 x 20 bar rotated 90 degrees about its left end (pivot 0, 0.5): it stands upright.
    RectTransform& bar = element(parent.gameObject(), "bar", {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 20.0f});
    bar.setPivot({0.0f, 0.5f});
    bar.setAnchoredPosition({0.0f, 0.0f});
    bar.transform().setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    t.frames(1);

    const glm::vec2 centre{960.0f, 540.0f};
    struct Probe {
        glm::vec2 offset;
        bool inside;
    };
    // Parent scale 2: the bar covers x in [-20, 20] and y in [0, 400] around the canvas centre.
    const Probe probes[] = {{{0, 10}, true},   {{0, 390}, true},   {{15, 200}, true}, {{0, -10}, false},
                            {{0, 410}, false}, {{30, 200}, false}, {{100, 5}, false}};
    for (const Probe& p : probes)
        EXPECT_EQ(bar.containsCanvasPoint(centre + p.offset), p.inside) << p.offset.x << "," << p.offset.y;

    glm::vec2 q[4];
    bar.canvasCorners(q);  // lower-left, upper-left, upper-right, lower-right of the unrotated rect
    EXPECT_NEAR(q[0].x, centre.x + 20.0f, 1e-3f);
    EXPECT_NEAR(q[0].y, centre.y, 1e-3f);
    EXPECT_NEAR(q[2].x, centre.x - 20.0f, 1e-3f);
    EXPECT_NEAR(q[2].y, centre.y + 400.0f, 1e-3f);
}

TEST_F(CanvasLayout, ResizingKeepsPositionsSetByTweensOnTheTransform) {
    Canvas& c = canvas();
    RectTransform& e = element(c.gameObject(), "e", {0.0f, 0.0f}, {100.0f, 100.0f}, {50.0f, 50.0f});
    t.frames(1);
    // A move tween writes the local position; the anchored position follows it.
    e.transform().setLocalPosition(e.transform().localPosition() + glm::vec3(30.0f, 0.0f, 0.0f));
    EXPECT_EQ(e.anchoredPosition(), glm::vec2(130.0f, 100.0f));
    ui.setScreenSize({2400, 1080});
    t.frames(1);
    EXPECT_EQ(e.anchoredPosition(), glm::vec2(130.0f, 100.0f));
    EXPECT_NEAR(e.canvasCenter().x, 130.0f + 25.0f, 1e-3f);  // pivot at the lower-left corner
}

TEST_F(CanvasLayout, FillAmountCoversThatShareOfTheRect) {
    Canvas& c = canvas();
    auto& o = element(c.gameObject(), "img", {0.5f, 0.5f}, {0, 0}, {200.0f, 100.0f}).gameObject();
    Image& img = o.addComponent<Image>();
    img.setType(Image::Type::Filled);
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::kLeft, 0.25f},
        {Image::FillMethod::Horizontal, Image::kRight, 0.6f},
        {Image::FillMethod::Vertical, Image::kBottom, 0.5f},
        {Image::FillMethod::Radial360, Image::kRadialTop, 0.125f},
        {Image::FillMethod::Radial360, Image::kRadialBottom, 0.375f},
        {Image::FillMethod::Radial360, Image::kRadialLeft, 0.75f},
        {Image::FillMethod::Radial360, Image::kRadialRight, 1.0f},
        {Image::FillMethod::Radial360, Image::kRadialTop, 0.0f},
    };
    // Radial fills sweep an angle; at multiples of 45 degrees that is also the share of the area.
    for (const Case& k : cases) {
        img.setFillMethod(k.method);
        img.setFillOrigin(k.origin);
        img.setFillAmount(k.amount);
        EXPECT_NEAR(area(img.geometry()), 20000.0f * k.amount, 1.0f)
            << static_cast<int>(k.method) << " " << k.origin << " " << k.amount;
    }
    // Where the fill starts: left origin fills from the left edge, a clockwise radial from the top
    // sweeps into the upper-right quadrant first.
    img.setFillMethod(Image::FillMethod::Horizontal);
    img.setFillOrigin(Image::kLeft);
    img.setFillAmount(0.25f);
    for (const UiVertex& v : img.geometry()) EXPECT_LE(v.pos.x, -100.0f + 50.0f + 1e-3f);
    img.setFillMethod(Image::FillMethod::Radial360);
    img.setFillOrigin(Image::kRadialTop);
    img.setFillAmount(0.2f);
    for (const UiVertex& v : img.geometry()) {
        EXPECT_GE(v.pos.x, -1e-3f);
        EXPECT_GE(v.pos.y, -1e-3f);
    }
    img.setFillAmount(1.7f);
    EXPECT_EQ(img.fillAmount(), 1.0f);
}

TEST_F(CanvasLayout, SlicedImageKeepsCornersAndPreserveAspectFitsThePicture) {
    Canvas& c = canvas();
    auto& o = element(c.gameObject(), "img", {0.5f, 0.5f}, {0, 0}, {300.0f, 100.0f}).gameObject();
    Image& img = o.addComponent<Image>();
    auto sprite = Sprite::fromPixels(40, 40, {});
    sprite->setBorder(glm::vec4(16.0f));
    img.setSprite(sprite);
    img.setType(Image::Type::Sliced);
    const auto tris = img.geometry();
    EXPECT_EQ(tris.size(), 9u * 6u);
    EXPECT_NEAR(area(tris), 30000.0f, 0.5f);
    // The lower-left corner piece is 16 x 16 units and samples the picture's 16 x 16 corner.
    EXPECT_EQ(tris[2].pos, glm::vec2(-150.0f + 16.0f, -50.0f + 16.0f));
    EXPECT_NEAR(tris[2].uv.x, 0.4f, 1e-5f);

    img.setType(Image::Type::Simple);
    img.setSprite(Sprite::fromPixels(50, 100, {}));  // tall picture in a wide rect
    img.setPreserveAspect(true);
    EXPECT_NEAR(area(img.geometry()), 50.0f * 100.0f, 0.5f);
}

TEST_F(CanvasLayout, GroupAlphaMultipliesDownTheTreeIntoTheDrawList) {
    Canvas& c = canvas();
    auto& outer = element(c.gameObject(), "outer", {0.5f, 0.5f}, {0, 0}, {100, 100}).gameObject();
    auto& inner = element(outer, "inner", {0.5f, 0.5f}, {0, 0}, {50, 50}).gameObject();
    auto& loner = element(inner, "loner", {0.5f, 0.5f}, {0, 0}, {10, 10}).gameObject();
    outer.addComponent<CanvasGroup>().setAlpha(0.5f);
    auto& innerGroup = inner.addComponent<CanvasGroup>();
    innerGroup.setAlpha(0.5f);
    Image& img = inner.addComponent<Image>();
    img.setColor({1.0f, 0.0f, 0.0f, 0.8f});
    auto& lonerGroup = loner.addComponent<CanvasGroup>();
    lonerGroup.setIgnoreParentGroups(true);
    lonerGroup.setAlpha(0.9f);
    loner.addComponent<Image>();

    const DrawList& list = ui.build({1920, 1080});
    ASSERT_EQ(list.vertices().size(), 12u);
    EXPECT_NEAR(list.vertices()[0].color.a, 0.8f * 0.25f, 1e-6f);
    EXPECT_NEAR(list.vertices()[6].color.a, 0.9f, 1e-6f);
    EXPECT_NEAR(CanvasGroup::alphaOf(inner), 0.25f, 1e-6f);

    // A transparent group hides what is under it, except a group that ignores its parents.
    innerGroup.setAlpha(0.0f);
    ASSERT_EQ(ui.build({1920, 1080}).vertices().size(), 6u);
    EXPECT_NEAR(ui.drawList().vertices()[0].color.a, 0.9f, 1e-6f);
    // Hidden objects draw nothing.
    innerGroup.setAlpha(1.0f);
    loner.setActive(false);
    EXPECT_EQ(ui.build({1920, 1080}).vertices().size(), 6u);
}

TEST_F(CanvasLayout, CanvasesDrawBySortOrderAndScaleToTargetPixels) {
    Canvas& top = canvas("top");
    Canvas& bottom = canvas("bottom");
    top.setSortOrder(5);
    auto& a = element(top.gameObject(), "a", {0, 0}, {0, 0}, {10, 10}).gameObject();
    a.addComponent<Image>().setColor({0, 0, 1, 1});
    auto& b = element(bottom.gameObject(), "b", {0, 0}, {0, 0}, {10, 10}).gameObject();
    b.addComponent<Image>().setColor({1, 0, 0, 1});
    const DrawList& list = ui.build({960, 540});
    ASSERT_EQ(list.vertices().size(), 12u);
    EXPECT_EQ(list.vertices()[0].color, glm::vec4(1, 0, 0, 1));  // sort order 0 first, under
    EXPECT_EQ(list.vertices()[6].color, glm::vec4(0, 0, 1, 1));
    // Half-size target: 10 canvas units become 5 pixels from the lower-left corner.
    glm::vec2 hi(0.0f);
    for (int i = 0; i < 6; ++i) hi = glm::max(hi, list.vertices()[i].pos);
    EXPECT_NEAR(hi.x, 5.0f, 1e-4f);
    EXPECT_NEAR(hi.y, 5.0f, 1e-4f);
}

TEST_F(CanvasLayout, ReparentingKeepsTheScreenPlaceAndCopiesKeepTheirAnchoredPosition) {
    Canvas& c = canvas();
    RectTransform& small = element(c.gameObject(), "popup", {0.5f, 0.5f}, {0, 0}, {200, 200});
    RectTransform& big = element(c.gameObject(), "map", {0.0f, 0.0f}, {100, 100}, {800, 600});
    RectTransform& icon = element(small.gameObject(), "icon", {1.0f, 1.0f}, {-10, -10}, {20, 20});
    t.frames(1);
    const glm::vec2 before = icon.canvasCenter();
    // Moved under another panel keeping its world pose, then placed by world position (map icons).
    icon.transform().setParent(&big.transform());
    EXPECT_NEAR(glm::distance(icon.canvasCenter(), before), 0.0f, 1e-3f);
    icon.transform().setPosition({300.0f, 250.0f, 0.0f});
    t.frames(1);
    ui.build({1920, 1080});  // layout passes leave it where it was put (its pivot, the top-right corner)
    EXPECT_NEAR(glm::distance(icon.canvasCenter(), glm::vec2(290.0f, 240.0f)), 0.0f, 1e-3f);

    // A copy of a card made under the big panel sits at the same anchored position there.
    RectTransform& card = element(small.gameObject(), "card", {1.0f, 1.0f}, {-10, -10}, {20, 20});
    t.frames(1);
    GameObject* copy = world().instantiate(card.gameObject(), &big.transform());
    auto* rt = copy->getComponent<RectTransform>();
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(-10.0f, -10.0f));
    EXPECT_NEAR(rt->canvasCenter().x, 100.0f + 800.0f - 20.0f, 1e-3f);
    EXPECT_NEAR(rt->canvasCenter().y, 100.0f + 600.0f - 20.0f, 1e-3f);
}

TEST_F(CanvasLayout, LayoutGroupsCentreRowsColumnsAndGrids) {
    Canvas& c = canvas();
    RectTransform& row = element(c.gameObject(), "parent", {0.5f, 0.5f}, {0, 0}, {1000, 200});
    LayoutGroup& g = row.gameObject().addComponent<LayoutGroup>();
    g.spacing = glm::vec2(20.0f);
    std::vector<RectTransform*> cards;
    for (int i = 0; i < 3; ++i)
        cards.push_back(&element(row.gameObject(), "card" + std::to_string(i), {0, 0}, {0, 0}, {100, 150}));
    cards[1]->setPivot({0.0f, 1.0f});  // pivots do not change where a child goes
    element(row.gameObject(), "hidden", {0, 0}, {0, 0}, {100, 150}).gameObject().setActive(false);
    g.arrange();
    // 3 x 100 + 2 x 20 = 340 wide, centred on the parent's centre (960, 540).
    EXPECT_NEAR(cards[0]->canvasCenter().x, 960.0f - 120.0f, 1e-3f);
    EXPECT_NEAR(cards[1]->canvasCenter().x, 960.0f, 1e-3f);
    EXPECT_NEAR(cards[1]->canvasCenter().y, 540.0f, 1e-3f);
    EXPECT_NEAR(cards[2]->canvasCenter().x, 960.0f + 120.0f, 1e-3f);

    g.kind = LayoutGroup::Kind::Vertical;
    g.arrange();
    EXPECT_NEAR(cards[0]->canvasCenter().y, 540.0f + 170.0f, 1e-3f);  // first on top
    EXPECT_NEAR(cards[2]->canvasCenter().y, 540.0f - 170.0f, 1e-3f);

    g.kind = LayoutGroup::Kind::Grid;
    g.cellSize = {200.0f, 100.0f};
    g.columns = 2;
    g.arrange();
    EXPECT_EQ(cards[2]->size(), glm::vec2(200.0f, 100.0f));
    EXPECT_NEAR(cards[0]->canvasCenter().x, 960.0f - 110.0f, 1e-3f);
    EXPECT_NEAR(cards[0]->canvasCenter().y, 540.0f + 60.0f, 1e-3f);
    EXPECT_NEAR(cards[2]->canvasCenter().x, 960.0f - 110.0f, 1e-3f);  // second row, first column
    EXPECT_NEAR(cards[2]->canvasCenter().y, 540.0f - 60.0f, 1e-3f);
}
