/*
 * Turns an Image's settings into textured triangles and sends them to the draw list. geometry()
 * builds either a nine-slice grid or a quad, which may first be fitted to the picture's aspect and
 * then cut down to the fill amount. draw() works out the colour, asks for those triangles and
 * passes them on with the external texture if one is set, otherwise with the sprite. Positions
 * have y up while v runs down from the picture's top, hence the flipped v throughout.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ui {

namespace {

// Point of the box at fraction f (0..1 each way), with the picture's uv at that spot.
UiVertex at(const Rect& r, glm::vec2 f) { return {r.min + r.size * f, {f.x, 1.0f - f.y}, glm::vec4(1.0f)}; }

// The fractions cut position and uv alike, so a part-filled image uncovers the picture instead of
// squeezing it.
void quadFractions(std::vector<UiVertex>& out, const Rect& r, glm::vec2 f0, glm::vec2 f1) {
    const UiVertex bl = at(r, f0), tl = at(r, {f0.x, f1.y}), tr = at(r, f1), br = at(r, {f1.x, f0.y});
    out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

// Boundary of the square [-1,1]^2 in direction angle a.
glm::vec2 squarePoint(float a) {
    // Dividing by the larger component pushes the unit vector out to the square: 45 degrees gives
    // (1, 1). That component is at least about 0.7, so it is never zero.
    const glm::vec2 d{std::cos(a), std::sin(a)};
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

void radialFill(std::vector<UiVertex>& out, const Rect& r, float amount, int origin, bool clockwise) {
    constexpr float pi = std::numbers::pi_v<float>;
    const float starts[4] = {-pi / 2, 0.0f, pi / 2, pi};  // bottom, right, top, left
    const float a0 = starts[std::clamp(origin, 0, 3)];
    // Negative sweep is clockwise, as y points up. amount must be above 0 because the sweep is a
    // divisor below; geometry() returns before calling this at 0.
    const float sweep = amount * 2.0f * pi * (clockwise ? -1.0f : 1.0f);
    std::vector<float> angles{a0};
    // Corners sit at 45 + k*90 degrees; every corner passed is a fan point.
    for (int k = -8; k <= 8; ++k) {
        const float c = pi / 4 + static_cast<float>(k) * pi / 2;
        // How far along the sweep the corner lies, in either direction. Starting at the bottom,
        // clockwise by half, a0 is -90 degrees and the sweep -180: the corner at -135 gives 0.25
        // and is kept, the one at -45 gives -0.25 and is dropped.
        const float t = (c - a0) / sweep;
        if (t > 0.0f && t < 1.0f) angles.push_back(c);
    }
    // Leaves the start angle first and puts the corners in the order the sweep meets them.
    std::sort(angles.begin() + 1, angles.end(), [&](float x, float y) { return (x - a0) / sweep < (y - a0) / sweep; });
    angles.push_back(a0 + sweep);
    const UiVertex center = at(r, {0.5f, 0.5f});
    // With every corner in the list, neighbouring points share a straight side, so each triangle
    // follows the box exactly.
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const glm::vec2 p = squarePoint(angles[i]) * 0.5f + 0.5f;
        const glm::vec2 q = squarePoint(angles[i + 1]) * 0.5f + 0.5f;
        out.insert(out.end(), {center, at(r, p), at(r, q)});
    }
}

}  // namespace

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

std::vector<UiVertex> Image::geometry() const {
    std::vector<UiVertex> out;
    Rect r = rect().rect();
    // Also keeps the aspect division below away from a zero height.
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return out;

    if (type_ == Type::Sliced && sprite_ && sprite_->border() != glm::vec4(0.0f)) {
        // Border widths in local units, shrunk together when the rect is smaller than both.
        const glm::vec4 bpx = sprite_->border();
        glm::vec4 b = bpx * sliceScale_;
        // Borders of 30 + 30 in a rect 40 wide are scaled by 2/3 to 20 each. The uvs keep the full
        // border, so corners shrink rather than get cropped.
        const float kx = b.x + b.z > r.size.x ? r.size.x / (b.x + b.z) : 1.0f;
        const float ky = b.y + b.w > r.size.y ? r.size.y / (b.y + b.w) : 1.0f;
        b *= glm::vec4(kx, ky, kx, ky);
        const float w = static_cast<float>(std::max(1, sprite_->width())),
                    h = static_cast<float>(std::max(1, sprite_->height()));
        const float xs[4] = {r.min.x, r.min.x + b.x, r.max().x - b.z, r.max().x};
        const float ys[4] = {r.min.y, r.min.y + b.y, r.max().y - b.w, r.max().y};
        const float us[4] = {0.0f, bpx.x / w, 1.0f - bpx.z / w, 1.0f};
        const float vs[4] = {1.0f, 1.0f - bpx.y / h, bpx.w / h, 0.0f};  // v from the picture's top
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Skips empty cells, such as the middle column once the borders fill the whole
                // width.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                const UiVertex bl{{xs[i], ys[j]}, {us[i], vs[j]}, glm::vec4(1.0f)};
                const UiVertex tl{{xs[i], ys[j + 1]}, {us[i], vs[j + 1]}, glm::vec4(1.0f)};
                const UiVertex tr{{xs[i + 1], ys[j + 1]}, {us[i + 1], vs[j + 1]}, glm::vec4(1.0f)};
                const UiVertex br{{xs[i + 1], ys[j]}, {us[i + 1], vs[j]}, glm::vec4(1.0f)};
                out.insert(out.end(), {bl, tl, tr, bl, tr, br});
            }
        return out;
    }

    if (preserveAspect_ && sprite_ && sprite_->height() > 0) {
        const float aspect = sprite_->aspect();
        const glm::vec2 c = r.center();
        glm::vec2 s = r.size;
        // A 200 x 100 rect with a square picture becomes 100 x 100, centred.
        if (s.x / s.y > aspect) s.x = s.y * aspect;
        else s.y = s.x / aspect;
        r = {c - s * 0.5f, s};
    }

    if (type_ != Type::Filled || fillAmount_ >= 1.0f) {
        quadFractions(out, r, {0.0f, 0.0f}, {1.0f, 1.0f});
        return out;
    }
    const float f = fillAmount_;
    if (f <= 0.0f) return out;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            // An origin other than kRight fills from the left. From the right, 0.25 shows
            // fractions 0.75 to 1.
            if (fillOrigin_ == kRight) quadFractions(out, r, {1.0f - f, 0.0f}, {1.0f, 1.0f});
            else quadFractions(out, r, {0.0f, 0.0f}, {f, 1.0f});
            break;
        case FillMethod::Vertical:
            if (fillOrigin_ == kTop) quadFractions(out, r, {0.0f, 1.0f - f}, {1.0f, 1.0f});
            else quadFractions(out, r, {0.0f, 0.0f}, {1.0f, f});
            break;
        case FillMethod::Radial360: radialFill(out, r, f, fillOrigin_, fillClockwise_); break;
    }
    return out;
}

void Image::draw(DrawList& out, const glm::mat4& localToCanvas, float groupAlpha, float) {
    const glm::vec4 color = drawColor(groupAlpha);
    if (color.a <= 0.0f) return;
    std::vector<UiVertex> tris = geometry();
    if (external_) {
        // Flips only this call's triangles, so geometry() gives the same uvs for both sources.
        if (externalFlipV_)
            for (UiVertex& v : tris) v.uv.y = 1.0f - v.uv.y;
        out.addExternal(external_(), tris, localToCanvas, color);
        return;
    }
    out.add(sprite_, tris, localToCanvas, color);
}

}  // namespace engine::ui
