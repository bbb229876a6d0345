/*
 * Paints four game scenes and hands them out as promotion cards or as placeholders. Small helpers
 * draw the sky, road and vehicles from a few sizes, and each scene function layers them from back
 * to front on its own Painter, so the order of the calls decides what covers what. The finished
 * sprites sit in one static array that PromotionCards and PromotionPlaceholder share, and its
 * order is what gives a card its index.
 */
#include "tandem/services/PromotionCards.h"

#include "engine/ui/Icons.h"
#include "engine/ui/Sprite.h"

#include <glm/glm.hpp>

#include <array>

namespace tandem {

namespace {

using engine::ui::Painter;
using glm::vec2;
using glm::vec4;

// Card size in pixels. The scenes place shapes with y growing downwards, so a smaller y is higher
// in the picture.
constexpr int kW = 640, kH = 400;

// Colours are given as 0 to 255 but alpha is already 0 to 1.
vec4 rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// A sky of horizontal bands from `top` to `bottom` down to `horizon`.
void sky(Painter& p, vec4 top, vec4 bottom, float horizon) {
    constexpr int kBands = 24;
    for (int i = 0; i < kBands; ++i) {
        const float a = static_cast<float>(i) / kBands, b = static_cast<float>(i + 1) / kBands;
        // Half a pixel is added at both edges so neighbouring bands overlap and no seam shows.
        // With horizon 300 a band is 12.5 high: the first ends at 13 and the second starts at 12.
        p.fillRect({0.0f, a * horizon - 0.5f}, {static_cast<float>(kW), b * horizon + 0.5f}, glm::mix(top, bottom, a));
    }
}

// A side-view car facing right, `w` pixels long, wheels resting on y = `ground`.
void car(Painter& p, float x, float ground, float w, vec4 body, float lift = 0.0f) {
    // Every measure follows from w. For w = 200 and ground = 380 without lift, h is 84 and r is
    // 24, so the axles lie at 356, the roof at 272 and the tyres touch 380. A positive lift raises
    // the whole car.
    const float h = w * 0.42f, r = w * 0.12f;
    const float wheelY = ground - r - lift;
    p.fillRoundRect({x, wheelY - h * 0.55f}, {x + w, wheelY + r * 0.2f}, w * 0.08f, body);
    // The cabin's base lies 0.05 h below the top of the body, so the two shapes overlap and read
    // as one.
    p.fillPolygon({{x + w * 0.2f, wheelY - h * 0.5f},
                   {x + w * 0.32f, wheelY - h},
                   {x + w * 0.68f, wheelY - h},
                   {x + w * 0.82f, wheelY - h * 0.5f}},
                  body);
    const vec4 glass = rgb(170, 215, 255);
    p.fillRect({x + w * 0.34f, wheelY - h * 0.9f}, {x + w * 0.48f, wheelY - h * 0.55f}, glass);
    p.fillRect({x + w * 0.52f, wheelY - h * 0.9f}, {x + w * 0.7f, wheelY - h * 0.55f}, glass);
    for (float cx : {x + w * 0.24f, x + w * 0.76f}) {
        p.fillCircle({cx, wheelY}, r, rgb(25, 25, 30));
        p.fillCircle({cx, wheelY}, r * 0.45f, rgb(170, 170, 180));
    }
}

// A lifted truck: tall body, big wheels.
void truck(Painter& p, float x, float ground, float w, vec4 body) {
    // For w = 260 and ground = 330, r is 44.2 and the axles lie at 285.8. The body then ends at
    // about 272.5, above the axles, which gives the raised look.
    const float r = w * 0.17f, wheelY = ground - r;
    p.fillRoundRect({x, wheelY - w * 0.3f}, {x + w, wheelY - r * 0.3f}, w * 0.05f, body);
    // The cab reaches 0.02 w into the body so that no gap opens between them.
    p.fillRoundRect({x + w * 0.45f, wheelY - w * 0.5f}, {x + w * 0.85f, wheelY - w * 0.28f}, w * 0.05f, body);
    p.fillRect({x + w * 0.52f, wheelY - w * 0.45f}, {x + w * 0.78f, wheelY - w * 0.32f}, rgb(170, 215, 255));
    for (float cx : {x + w * 0.2f, x + w * 0.8f}) {
        p.fillCircle({cx, wheelY}, r, rgb(30, 28, 26));
        p.ring({cx, wheelY}, r * 0.8f, r * 0.12f, rgb(70, 66, 60));
        p.fillCircle({cx, wheelY}, r * 0.35f, rgb(200, 190, 170));
    }
}

void road(Painter& p, float top, vec4 asphalt) {
    p.fillRect({0.0f, top}, {static_cast<float>(kW), static_cast<float>(kH)}, asphalt);
    // Dashes of 50 pixels start every 90, leaving gaps of 40. They start at 10, 100 and so on up
    // to 550; the next would start at 640, the card's edge, and is not drawn.
    for (float x = 10.0f; x < kW; x += 90.0f)
        p.fillRect({x, top + (kH - top) * 0.55f}, {x + 50.0f, top + (kH - top) * 0.55f + 6.0f}, rgb(240, 230, 200));
}

std::shared_ptr<const engine::ui::Sprite> cityChase() {
    Painter p(kW, kH);
    sky(p, rgb(10, 14, 40), rgb(60, 40, 110), 300.0f);
    p.fillCircle({540.0f, 70.0f}, 34.0f, rgb(245, 240, 210));
    // Skyline with lit windows.
    const float towers[][2] = {{0, 140},   {70, 90},   {150, 170}, {230, 60},
                               {300, 130}, {380, 100}, {470, 150}, {560, 80}};
    for (const auto& t : towers) {
        const float x = t[0], top = t[1];
        p.fillRect({x, top}, {x + 72.0f, 300.0f}, rgb(22, 26, 54));
        // Rows stop before y = 280, so a window 12 high ends above the tower's foot at 300. The
        // remainder test lights windows in a fixed pattern that looks irregular: in the first
        // tower, the window at (10, 154) gives 164 / 7 = 23, remainder 2, and is lit, while (10,
        // 180) gives 27, remainder 0, and stays dark.
        for (float wy = top + 14.0f; wy < 280.0f; wy += 26.0f)
            for (float wx = x + 10.0f; wx < x + 60.0f; wx += 20.0f)
                if ((static_cast<int>(wx + wy) / 7) % 3 != 0)
                    p.fillRect({wx, wy}, {wx + 9.0f, wy + 12.0f}, rgb(255, 210, 90));
    }
    road(p, 300.0f, rgb(40, 42, 50));
    car(p, 360.0f, 380.0f, 200.0f, rgb(230, 50, 45));
    // The police car behind, lights flashing.
    car(p, 60.0f, 380.0f, 200.0f, rgb(235, 235, 240));
    // The lights are placed by hand on the police car's roof, which runs from x = 124 to 196 at y
    // = 272. Moving or resizing that car means moving them too.
    p.fillRoundRect({140.0f, 270.0f}, {162.0f, 284.0f}, 4.0f, rgb(40, 110, 255));
    p.fillRoundRect({162.0f, 270.0f}, {184.0f, 284.0f}, 4.0f, rgb(255, 40, 40));
    return p.toSprite();
}

std::shared_ptr<const engine::ui::Sprite> offroadTrucks() {
    Painter p(kW, kH);
    sky(p, rgb(255, 150, 60), rgb(255, 220, 150), 260.0f);
    p.fillCircle({120.0f, 110.0f}, 50.0f, rgb(255, 245, 200));
    // The ridge does not dip below y = 260, where the sky ends, so no unpainted strip shows
    // between them.
    p.fillPolygon({{0, 260}, {120, 150}, {230, 230}, {360, 120}, {520, 240}, {640, 170}, {640, 400}, {0, 400}},
                  rgb(170, 95, 50));
    p.fillPolygon({{0, 330}, {160, 280}, {330, 320}, {480, 270}, {640, 310}, {640, 400}, {0, 400}}, rgb(120, 70, 40));
    for (float x : {40.0f, 300.0f, 560.0f}) p.fillCircle({x, 360.0f}, 16.0f, rgb(95, 55, 35));
    truck(p, 190.0f, 330.0f, 260.0f, rgb(40, 150, 90));
    return p.toSprite();
}

std::shared_ptr<const engine::ui::Sprite> tandemDrive() {
    Painter p(kW, kH);
    sky(p, rgb(70, 150, 235), rgb(190, 225, 250), 250.0f);
    for (vec2 c : {vec2{120, 70}, vec2{160, 60}, vec2{200, 75}, vec2{470, 100}, vec2{510, 88}})
        p.fillCircle(c, 30.0f, rgb(255, 255, 255, 0.9f));
    p.fillPolygon({{0, 250}, {200, 190}, {420, 240}, {640, 200}, {640, 400}, {0, 400}}, rgb(80, 170, 80));
    road(p, 290.0f, rgb(60, 62, 70));
    car(p, 40.0f, 385.0f, 210.0f, rgb(255, 140, 25));
    car(p, 390.0f, 385.0f, 210.0f, rgb(40, 110, 230));
    // The chain between the two hooks.
    const vec2 a{250.0f, 340.0f}, b{390.0f, 340.0f};
    for (int i = 0; i <= 6; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        // The added term is a parabola that is 0 at both ends and 18 in the middle, making the
        // chain sag. Link 0 sits at y = 340, link 1 at 350 and link 3 at 358. The end points match
        // the facing edges of the two cars, 40 + 210 = 250 and 390.
        const vec2 c = glm::mix(a, b, t) + vec2(0.0f, 18.0f * (1.0f - (2.0f * t - 1.0f) * (2.0f * t - 1.0f)));
        p.ring(c, 9.0f, 4.0f, rgb(200, 200, 210));
    }
    return p.toSprite();
}

std::shared_ptr<const engine::ui::Sprite> stuntJumps() {
    Painter p(kW, kH);
    sky(p, rgb(120, 60, 200), rgb(255, 120, 170), 300.0f);
    p.fillRect({0.0f, 320.0f}, {static_cast<float>(kW), static_cast<float>(kH)}, rgb(50, 40, 70));
    p.fillPolygon({{20, 320}, {230, 320}, {230, 220}}, rgb(250, 200, 40));
    p.fillPolygon({{420, 320}, {620, 320}, {420, 240}}, rgb(250, 200, 40));
    // Each stripe ends on the ramp's slope, which rises 100 over 210 pixels from x = 20. The first
    // one starts at x = 40 and ends at x = 60, where the slope is 40 * 100 / 210, about 19, above
    // the ground.
    for (float x = 40.0f; x < 220.0f; x += 40.0f)
        p.line({x, 320.0f}, {x + 20.0f, 320.0f - (x + 20.0f - 20.0f) * 100.0f / 210.0f}, 6.0f, rgb(30, 30, 30));
    // The position (230, 220) is the tip of the left ramp, so the car appears just as it leaves
    // it.
    car(p, 230.0f, 220.0f, 180.0f, rgb(250, 250, 250), 0.0f);
    for (vec2 c : {vec2{200, 200}, vec2{185, 215}, vec2{170, 190}}) p.fillCircle(c, 10.0f, rgb(255, 255, 255, 0.6f));
    return p.toSprite();
}

// The pictures are made once per run and painted when first shown (or read).
const std::array<std::shared_ptr<const engine::ui::Sprite>, 4>& pictures() {
    // The first call paints all four scenes together, even if one is wanted, so that call carries
    // the whole cost.
    static const std::array<std::shared_ptr<const engine::ui::Sprite>, 4> made = {cityChase(), offroadTrucks(),
                                                                                  tandemDrive(), stuntJumps()};
    return made;
}

}  // namespace

// Each call builds a new list, but the sprites in it are the shared ones. kThisGameCard is an
// index into this order, so the two must change together.
std::vector<PromotionCard> PromotionCards() {
    const auto& p = pictures();
    return {
        {p[0], "Outrun the police through the city at night!"},
        {p[1], "Climb the canyon in a monster truck."},
        {p[2], "Two cars, one chain: drive together!"},
        {p[3], "Fly off the ramps and land the stunt!"},
    };
}

// Slot 0 gets the trucks and any other value the stunt jumps, so the placeholder is not this
// game's own card and no slot number can run past the array.
std::shared_ptr<const engine::ui::Sprite> PromotionPlaceholder(int slot) { return pictures()[slot == 0 ? 1 : 3]; }

}  // namespace tandem
