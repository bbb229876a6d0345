/*
 * Draws antialiased shapes from signed distance functions and builds the interface's icon sprites
 * out of them. A Painter call only stores a closure; run later against a Raster, it turns the
 * distance at each pixel centre into coverage and blends or erases in a byte buffer. Closures run
 * in the order they were recorded, so an erase cuts only what came before it and a later fill can
 * cover the hole again. The icon functions record their shapes, many through Grid's scaled
 * coordinates, and pass the recording to a Sprite.
 */
#include "engine/ui/Icons.h"

#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ui {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Projects p onto the line through a and b and clamps t to the two ends. The 1e-6 floor covers a
// == b: t becomes 0 and the result is the distance to that point.
float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Negative inside, zero on the edge, positive outside. The box is shrunk by r, measured as a sharp
// box, then grown back by r, which rounds the corners. For a 10 x 10 box with r = 2, the centre
// gives q = (-3, -3) and so -3 - 2 = -5. r must not exceed half the shorter side.
float roundRectSdf(glm::vec2 p, glm::vec2 min, glm::vec2 max, float r) {
    const glm::vec2 c = (min + max) * 0.5f;
    const glm::vec2 half = (max - min) * 0.5f - glm::vec2(r);
    const glm::vec2 q = glm::abs(p - c) - half;
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
}  // namespace

// Holds a reference to the caller's buffer, which must be w * h * 4 bytes and must outlive the
// Raster without being resized.
class Painter::Raster {
public:
    Raster(int w, int h, std::vector<std::uint8_t>& px) : w_(w), h_(h), px_(px) {}

    void fillRoundRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) {
        cover(
            min, max, [&](glm::vec2 p) { return roundRectSdf(p, min, max, radius); }, color);
    }
    void fillCircle(glm::vec2 c, float r, glm::vec4 color) {
        cover(
            c - r, c + r, [&](glm::vec2 p) { return glm::length(p - c) - r; }, color);
    }
    // t is the full thickness, centred on radius r: with r = 10 and t = 4 the band runs from 8 to
    // 12. The bounds add all of t, more than the half that is needed.
    void ring(glm::vec2 c, float r, float t, glm::vec4 color) {
        cover(
            c - r - t, c + r + t, [&](glm::vec2 p) { return std::abs(glm::length(p - c) - r) - t * 0.5f; }, color);
    }
    // Expects a0 <= a1, with a0 no lower than -pi, because the loop below only adds turns to the
    // angle. Outside the sweep, the distance to the nearer end point is used.
    void arc(glm::vec2 c, float r, float t, float a0, float a1, glm::vec4 color) {
        const glm::vec2 pa = c + r * glm::vec2(std::cos(a0), std::sin(a0));
        const glm::vec2 pb = c + r * glm::vec2(std::cos(a1), std::sin(a1));
        cover(
            c - r - t, c + r + t,
            [&](glm::vec2 p) {
                // atan2 gives -pi..pi, so the angle is raised to a0 or above before the test. For
                // a sweep from pi to 2 pi, a point straight above the centre gives -pi/2, which
                // becomes 3 pi/2 and lies inside.
                float a = std::atan2(p.y - c.y, p.x - c.x);
                while (a < a0) a += 2.0f * kPi;
                if (a <= a1) return std::abs(glm::length(p - c) - r) - t * 0.5f;
                return std::min(glm::length(p - pa), glm::length(p - pb)) - t * 0.5f;  // round ends
            },
            color);
    }
    void line(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color) {
        const float h = width * 0.5f;
        cover(
            glm::min(a, b) - h, glm::max(a, b) + h, [&](glm::vec2 p) { return segmentDistance(p, a, b) - h; }, color);
    }
    void fillPolygon(const std::vector<glm::vec2>& pts, glm::vec4 color) {
        // Reads the first point unchecked, so the list must not be empty; Painter::fillPolygon
        // drops lists of fewer than three.
        glm::vec2 lo = pts[0], hi = pts[0];
        for (glm::vec2 p : pts) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        cover(
            lo, hi,
            [&](glm::vec2 p) {
                float d = 1e9f;
                bool inside = false;
                // j trails i by one and starts at the last point, which closes the outline without
                // repeating the first point.
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    d = std::min(d, segmentDistance(p, pts[j], pts[i]));
                    // Counts edges crossed to the right of p. An edge counts only when its ends
                    // lie on different sides of p.y, so horizontal edges are skipped and the
                    // division never sees a zero height.
                    if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
                        p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                        inside = !inside;
                }
                return inside ? -d : d;
            },
            color);
    }
    void eraseCircle(glm::vec2 c, float r) {
        cover(
            c - r, c + r, [&](glm::vec2 p) { return glm::length(p - c) - r; }, glm::vec4(0.0f), true);
    }
    void eraseRect(glm::vec2 min, glm::vec2 max) {
        cover(
            min, max, [&](glm::vec2 p) { return roundRectSdf(p, min, max, 0.0f); }, glm::vec4(0.0f), true);
    }

private:
    // Shared by every shape: sdf must return a distance in pixels, negative inside. When erasing,
    // color is ignored.
    template <class Sdf>
    void cover(glm::vec2 min, glm::vec2 max, Sdf sdf, glm::vec4 color, bool erase = false) {
        // One extra pixel on each side keeps the soft edge, which reaches half a pixel beyond the
        // shape. Clipping to the buffer lets shapes hang over the border; one that lies wholly
        // outside leaves an empty loop.
        const int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 1),
                  y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 1);
        const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(max.x)) + 1),
                  y1 = std::min(h_ - 1, static_cast<int>(std::ceil(max.y)) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = sdf(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                // Coverage falls from 1 to 0 across one pixel centred on the edge: d = -0.5 gives
                // 1, d = 0 gives 0.5, d = 0.5 gives 0.
                const float k = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (k <= 0.0f) continue;
                std::uint8_t* p =
                    &px_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) *
                         4u];
                glm::vec4 dst{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
                glm::vec4 out;
                if (erase) {
                    out = dst;
                    // Only alpha shrinks; the colour channels keep their values under the hole.
                    out.a = dst.a * (1.0f - k);
                } else {
                    // Straight-alpha "over".
                    const float sa = color.a * k;
                    // Dividing by the resulting alpha keeps edge colours undarkened. White at half
                    // coverage over an empty pixel gives sa = 0.5, oa = 0.5 and rgb = 0.5 / 0.5 =
                    // 1, so only the alpha is soft. The oa test avoids 0 / 0 when both sides are
                    // transparent.
                    const float oa = sa + dst.a * (1.0f - sa);
                    const glm::vec3 rgb = oa > 0.0f
                                              ? (glm::vec3(color) * sa + glm::vec3(dst) * dst.a * (1.0f - sa)) / oa
                                              : glm::vec3(0.0f);
                    out = {rgb, oa};
                }
                // The cast truncates, so adding 0.5 rounds to the nearest byte: 0.5 becomes 128.
                for (int i = 0; i < 4; ++i)
                    p[i] = static_cast<std::uint8_t>(std::clamp(out[i], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
    }

    int w_, h_;
    std::vector<std::uint8_t>& px_;
};

// Sizes below 1 are raised to 1, so the pixel buffer always has at least one pixel.
Painter::Painter(int width, int height) : w_(std::max(1, width)), h_(std::max(1, height)) {}

void Painter::add(Shape shape) { shapes_.push_back(std::move(shape)); }

void Painter::fillRect(glm::vec2 min, glm::vec2 max, glm::vec4 color) { fillRoundRect(min, max, 0.0f, color); }

void Painter::fillRoundRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) {
    // A larger radius would turn the shrunken box in roundRectSdf inside out. A 10 x 4 box asked
    // for radius 5 gets 2.
    radius = std::min(radius, std::min(max.x - min.x, max.y - min.y) * 0.5f);
    add([=](Raster& r) { r.fillRoundRect(min, max, radius, color); });
}

void Painter::fillCircle(glm::vec2 c, float radius, glm::vec4 color) {
    add([=](Raster& r) { r.fillCircle(c, radius, color); });
}

void Painter::ring(glm::vec2 c, float radius, float t, glm::vec4 color) {
    add([=](Raster& r) { r.ring(c, radius, t, color); });
}

void Painter::arc(glm::vec2 c, float radius, float t, float a0, float a1, glm::vec4 color) {
    add([=](Raster& r) { r.arc(c, radius, t, a0, a1, color); });
}

void Painter::line(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color) {
    add([=](Raster& r) { r.line(a, b, width, color); });
}

void Painter::fillPolygon(const std::vector<glm::vec2>& pts, glm::vec4 color) {
    if (pts.size() < 3) return;
    // The points are copied into the closure, since it runs after the caller's vector may be gone.
    add([pts, color](Raster& r) { r.fillPolygon(pts, color); });
}

void Painter::eraseCircle(glm::vec2 c, float radius) {
    add([=](Raster& r) { r.eraseCircle(c, radius); });
}

void Painter::eraseRect(glm::vec2 min, glm::vec2 max) {
    add([=](Raster& r) { r.eraseRect(min, max); });
}

const std::vector<std::uint8_t>& Painter::pixels() const {
    // Only the shapes added since the last call are painted: they go over the earlier ones.
    if (px_.empty()) px_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 4u, 0);
    // The size is at least 1 x 1, so px_ is empty only before the first call and earlier painting
    // is not wiped. The reference returned below points at this same buffer, which later calls
    // paint into.
    Raster raster(w_, h_, px_);
    for (; painted_ < shapes_.size(); ++painted_) shapes_[painted_](raster);
    return px_;
}

std::shared_ptr<Sprite> Painter::toSprite() const {
    // Captures copies of the sizes and shapes, not this: the sprite can outlive the Painter, and
    // shapes added afterwards do not appear in it. Each run paints from the first shape into a
    // fresh, transparent buffer.
    return Sprite::painted(w_, h_, [w = w_, h = h_, shapes = shapes_] {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 0);
        Raster raster(w, h, px);
        for (const Shape& s : shapes) s(raster);
        return px;
    });
}

namespace icons {

namespace {
const glm::vec4 kWhite{1.0f};

// Shapes are laid out on a 100 x 100 grid and scaled to the icon's size.
struct Grid {
    // At size 128, k is 1.28 and p(50, 50) is pixel position (64, 64).
    explicit Grid(int size) : painter(size, size), k(static_cast<float>(size) / 100.0f) {}
    glm::vec2 p(float x, float y) const { return {x * k, y * k}; }
    float s(float v) const { return v * k; }
    std::vector<glm::vec2> poly(std::initializer_list<glm::vec2> pts) const {
        std::vector<glm::vec2> out;
        for (glm::vec2 q : pts) out.push_back(q * k);
        return out;
    }
    Painter painter;
    float k;
};

// Ten points 36 degrees apart, alternating outer and inner radius. The first angle, -pi/2, points
// up because y grows down. The centre and radii are in pixels, already scaled by the caller.
std::vector<glm::vec2> starPoints(glm::vec2 c, float outer, float inner) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}
}  // namespace

std::shared_ptr<Sprite> roundedRect(int radius, float outline) {
    radius = std::max(1, radius);
    // Four pixels more than the two corners need. With radius 32 the picture is 68 wide and the
    // border set below is 33, which leaves a 2-pixel middle to stretch.
    const int size = radius * 2 + 4;
    const float r = static_cast<float>(radius);
    Painter p(size, size);
    p.fillRoundRect({0.0f, 0.0f}, {static_cast<float>(size), static_cast<float>(size)}, r, kWhite);
    std::shared_ptr<Sprite> s;
    if (outline > 0.0f) {
        // Clear the inside, keeping a frame of the outline's width.
        const float o = outline;
        Painter inner(size, size);
        // Moving in by o and cutting the radius by o keeps the corner centres in place, so the
        // frame is equally wide around the curve: radius 12 with outline 3 gives an inner radius
        // of 9. An outline wider than the radius gets square inner corners.
        inner.fillRoundRect({o, o}, {size - o, size - o}, std::max(0.0f, r - o), kWhite);
        s = Sprite::painted(size, size, [p, inner] {
            // Painted in copies, so that no pixels stay behind in the recorded painters.
            std::vector<std::uint8_t> px = Painter(p).pixels();
            // Named, because pixels() returns a reference into the Painter and cut is read in the
            // loop below. The line above can use a temporary since it copies the bytes out.
            const Painter cutter(inner);
            const std::vector<std::uint8_t>& cut = cutter.pixels();
            // Visits alpha bytes only. A cut of 255 clears the pixel, 0 leaves it alone, and 128
            // turns 255 into 127.
            for (std::size_t i = 3; i < px.size(); i += 4)
                px[i] = static_cast<std::uint8_t>(px[i] * (255 - cut[i]) / 255);
            return px;
        });
    } else {
        s = p.toSprite();
    }
    // One pixel beyond the curve, so the soft corner edge stays out of the stretched part.
    s->setBorder(glm::vec4(r + 1.0f));
    return s;
}

std::shared_ptr<Sprite> circle(int size) {
    Painter p(size, size);
    const float h = static_cast<float>(size) * 0.5f;
    // The pixel taken off the radius leaves room for the soft edge inside the picture.
    p.fillCircle({h, h}, h - 1.0f, kWhite);
    return p.toSprite();
}

std::shared_ptr<Sprite> coin(int size) {
    Grid g(size);
    const glm::vec4 rim{0.80f, 0.55f, 0.08f, 1.0f}, face{1.0f, 0.80f, 0.20f, 1.0f}, mark{0.90f, 0.62f, 0.10f, 1.0f};
    g.painter.fillCircle(g.p(50, 50), g.s(46), rim);
    g.painter.fillCircle(g.p(50, 50), g.s(38), face);
    g.painter.ring(g.p(50, 50), g.s(31), g.s(3), mark);
    g.painter.fillPolygon(starPoints(g.p(50, 51), g.s(18), g.s(8)), mark);
    return g.painter.toSprite();
}

std::shared_ptr<Sprite> lock(int size) {
    Grid g(size);
    // With y pointing down, pi to 2 pi is the upper half. It ends at x = 50 - 18 and 50 + 18,
    // where the two legs start, and the body's top at 46 hides the legs' lower ends.
    g.painter.arc(g.p(50, 40), g.s(18), g.s(9), kPi, 2.0f * kPi, kWhite);
    g.painter.line(g.p(32, 40), g.p(32, 48), g.s(9), kWhite);
    g.painter.line(g.p(68, 40), g.p(68, 48), g.s(9), kWhite);
    g.painter.fillRoundRect(g.p(22, 46), g.p(78, 90), g.s(8), kWhite);
    // The keyhole must follow the body fill, or the body would paint over it. The slot starts at
    // the circle's centre so that the two holes join.
    g.painter.eraseCircle(g.p(50, 63), g.s(7));
    g.painter.eraseRect(g.p(47, 63), g.p(53, 78));
    return g.painter.toSprite();
}

std::shared_ptr<Sprite> star(int size) {
    Grid g(size);
    // The lower tips reach only about 0.81 of the outer radius below the centre, so the centre
    // sits at 53: the star spans roughly 6 to 91.
    g.painter.fillPolygon(starPoints(g.p(50, 53), g.s(47), g.s(20)), kWhite);
    return g.painter.toSprite();
}

std::shared_ptr<Sprite> arrow(Direction d, int size) {
    Grid g(size);
    // Drawn pointing right, then mapped to the direction.
    auto map = [&](float x, float y) -> glm::vec2 {
        switch (d) {
            case Direction::Right: return g.p(x, y);
            case Direction::Left: return g.p(100 - x, y);
            // The tip at (68, 50) lands on (50, 32), above the middle; Down sends it to (50, 68).
            case Direction::Up: return g.p(y, 100 - x);
            case Direction::Down: return g.p(y, x);
        }
        return g.p(x, y);
    };
    // Both strokes end at the same point, and their round caps form the joint.
    g.painter.line(map(34, 18), map(68, 50), g.s(15), kWhite);
    g.painter.line(map(68, 50), map(34, 82), g.s(15), kWhite);
    return g.painter.toSprite();
}

std::shared_ptr<Sprite> pause(int size) {
    Grid g(size);
    g.painter.fillRoundRect(g.p(24, 18), g.p(42, 82), g.s(5), kWhite);
    g.painter.fillRoundRect(g.p(58, 18), g.p(76, 82), g.s(5), kWhite);
    return g.painter.toSprite();
}

std::shared_ptr<Sprite> camera(int size) {
    Grid g(size);
    g.painter.fillRoundRect(g.p(36, 22), g.p(64, 36), g.s(4), kWhite);
    g.painter.fillRoundRect(g.p(10, 30), g.p(90, 82), g.s(10), kWhite);
    // Clears radius 19, then the next fill puts back radius 12, leaving a transparent ring 7 units
    // wide.
    g.painter.eraseCircle(g.p(50, 56), g.s(19));
    g.painter.fillCircle(g.p(50, 56), g.s(12), kWhite);
    g.painter.eraseCircle(g.p(78, 42), g.s(4));
    return g.painter.toSprite();
}

namespace {
void speaker(Grid& g) {
    g.painter.fillRoundRect(g.p(10, 37), g.p(30, 63), g.s(3), kWhite);
    // Overlaps the box from x = 24 to 30 so that no seam shows between them.
    g.painter.fillPolygon(g.poly({{24, 37}, {50, 16}, {50, 84}, {24, 63}}), kWhite);
}
}  // namespace

std::shared_ptr<Sprite> soundOn(int size) {
    Grid g(size);
    speaker(g);
    g.painter.arc(g.p(52, 50), g.s(16), g.s(7), -kPi / 3, kPi / 3, kWhite);
    g.painter.arc(g.p(52, 50), g.s(32), g.s(7), -kPi / 3, kPi / 3, kWhite);
    return g.painter.toSprite();
}

std::shared_ptr<Sprite> soundOff(int size) {
    Grid g(size);
    speaker(g);
    g.painter.line(g.p(62, 36), g.p(88, 64), g.s(8), kWhite);
    g.painter.line(g.p(88, 36), g.p(62, 64), g.s(8), kWhite);
    return g.painter.toSprite();
}

std::shared_ptr<Sprite> check(int size) {
    Grid g(size);
    g.painter.line(g.p(18, 52), g.p(40, 74), g.s(14), kWhite);
    g.painter.line(g.p(40, 74), g.p(82, 28), g.s(14), kWhite);
    return g.painter.toSprite();
}

std::shared_ptr<Sprite> gift(int size) {
    Grid g(size);
    const glm::vec4 box{0.86f, 0.18f, 0.25f, 1.0f}, lid{0.95f, 0.26f, 0.32f, 1.0f}, ribbon{1.0f, 0.84f, 0.25f, 1.0f};
    // The bow goes first: its rings reach down to 34 and the lid, starting at 30, covers their
    // lower edge. The ribbon comes last to cross both lid and box.
    g.painter.ring(g.p(38, 22), g.s(9), g.s(6), ribbon);
    g.painter.ring(g.p(62, 22), g.s(9), g.s(6), ribbon);
    g.painter.fillRoundRect(g.p(16, 44), g.p(84, 90), g.s(4), box);
    g.painter.fillRoundRect(g.p(10, 30), g.p(90, 46), g.s(4), lid);
    g.painter.fillRect(g.p(44, 30), g.p(56, 90), ribbon);
    return g.painter.toSprite();
}

std::shared_ptr<Sprite> car(int size) {
    Grid g(size);
    // Side view facing right: body, cabin with windows cut out, wheels with a gap around them.
    g.painter.fillRoundRect(g.p(6, 48), g.p(94, 72), g.s(9), kWhite);
    g.painter.fillPolygon(g.poly({{24, 50}, {34, 28}, {66, 28}, {80, 50}}), kWhite);
    g.painter.eraseRect(g.p(33, 34), g.p(48, 46));
    g.painter.eraseRect(g.p(53, 34), g.p(70, 46));
    // Radius 14 is cut from the body before wheels of radius 10 are drawn, which leaves the 4-unit
    // gap.
    g.painter.eraseCircle(g.p(28, 72), g.s(14));
    g.painter.eraseCircle(g.p(74, 72), g.s(14));
    g.painter.fillCircle(g.p(28, 72), g.s(10), kWhite);
    g.painter.fillCircle(g.p(74, 72), g.s(10), kWhite);
    return g.painter.toSprite();
}

std::shared_ptr<Sprite> flag(const std::vector<glm::vec4>& stripes, bool vertical, int height) {
    const int h = std::max(2, height), w = h * 3 / 2;
    Painter p(w, h);
    // With no stripes the loop does not run and the flag is fully transparent.
    const std::size_t n = std::max<std::size_t>(1, stripes.size());
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(n),
                    b = static_cast<float>(i + 1) / static_cast<float>(n);
        // Each stripe reaches half a pixel past its share on both sides. Where a boundary falls
        // inside a pixel, two half-covered stripes would otherwise blend to an alpha of only 0.75
        // and show a see-through line.
        if (vertical)
            p.fillRect({a * static_cast<float>(w) - 0.5f, 0.0f},
                       {b * static_cast<float>(w) + 0.5f, static_cast<float>(h)}, stripes[i]);
        else
            p.fillRect({0.0f, a * static_cast<float>(h) - 0.5f},
                       {static_cast<float>(w), b * static_cast<float>(h) + 0.5f}, stripes[i]);
    }
    return p.toSprite();
}

}  // namespace icons
}  // namespace engine::ui
