/*
 * Paints a flag in layers, each over the last: bands, emblem, border. paintFlag splits the field
 * by the bands' weights, checks that the emblem has enough colours and hands it to one of three
 * painters, which index those colours without checking again. Sizes are fractions of the flag's
 * dimensions, so the art scales with the height asked for.
 */
#include "tandem/meta/FlagPainter.h"

#include "engine/ui/Icons.h"
#include "engine/ui/Sprite.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace tandem {

namespace {

using engine::ui::Painter;

constexpr glm::vec4 kBorder{0.10f, 0.11f, 0.14f, 1.0f};

// A simplified union flag over the whole field: white saltire, red saltire, white cross, red cross.
void paintUnion(Painter& p, glm::vec2 size, const std::vector<glm::vec4>& c) {
    // The order matters, as each red shape lies on a wider white one. At a height of 128 the white
    // cross is 0.34 * 128 = 43.5 pixels thick and the red one 25.6, leaving about 9 pixels of
    // white on each side.
    const float h = size.y;
    p.line({0, 0}, size, h * 0.20f, c[0]);
    p.line({size.x, 0}, {0, size.y}, h * 0.20f, c[0]);
    p.line({0, 0}, size, h * 0.07f, c[1]);
    p.line({size.x, 0}, {0, size.y}, h * 0.07f, c[1]);
    const glm::vec2 mid = size * 0.5f;
    p.fillRect({0, mid.y - h * 0.17f}, {size.x, mid.y + h * 0.17f}, c[0]);
    p.fillRect({mid.x - h * 0.17f, 0}, {mid.x + h * 0.17f, size.y}, c[0]);
    p.fillRect({0, mid.y - h * 0.10f}, {size.x, mid.y + h * 0.10f}, c[1]);
    p.fillRect({mid.x - h * 0.10f, 0}, {mid.x + h * 0.10f, size.y}, c[1]);
}

void paintDiamondAndDisc(Painter& p, glm::vec2 size, const std::vector<glm::vec4>& c) {
    const glm::vec2 mid = size * 0.5f;
    p.fillPolygon({{size.x * 0.08f, mid.y}, {mid.x, size.y * 0.10f}, {size.x * 0.92f, mid.y}, {mid.x, size.y * 0.90f}},
                  c[0]);
    p.fillCircle(mid, size.y * 0.21f, c[1]);
}

// The crescent is a disc with a disc of the field's colour over it, the star beside it.
void paintCrescentAndStar(Painter& p, glm::vec2 size, glm::vec4 field, const std::vector<glm::vec4>& c) {
    const float h = size.y;
    const glm::vec2 centre{size.x * 0.36f, h * 0.5f};
    p.fillCircle(centre, h * 0.25f, c[0]);
    // Shifted right by 0.0625h, this disc leaves a crescent 0.1125h thick on the left and passes
    // the first disc's right edge by 0.0125h, which opens the crescent there.
    p.fillCircle(centre + glm::vec2(h * 0.0625f, 0.0f), h * 0.20f, field);
    std::vector<glm::vec2> star;
    const glm::vec2 at{size.x * 0.36f + h * 0.33f, h * 0.5f};
    // Ten corners, 36 degrees apart, alternate between the outer radius 0.125h and the inner
    // 0.05h, giving five points.
    for (int i = 0; i < 10; ++i) {
        // One point towards the crescent.
        const float a = std::numbers::pi_v<float> + static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
        const float r = (i % 2 == 0 ? 0.125f : 0.05f) * h;
        star.push_back(at + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    p.fillPolygon(star, c[0]);
}

}  // namespace

// A new emblem needs its count here, because paintFlag relies on it before any colour is indexed.
std::size_t emblemColourCount(FlagDesign::Emblem emblem) {
    switch (emblem) {
        case FlagDesign::Emblem::None: return 0;
        case FlagDesign::Emblem::Union: return 2;
        case FlagDesign::Emblem::DiamondAndDisc: return 2;
        case FlagDesign::Emblem::CrescentAndStar: return 1;
    }
    return 0;
}

std::shared_ptr<engine::ui::Sprite> paintFlag(const FlagDesign& design, int height) {
    // Whole-number division: 128 gives 192, while an odd height such as 101 gives 151.
    const int width = height * 3 / 2;
    Painter p(width, height);
    const glm::vec2 size{static_cast<float>(width), static_cast<float>(height)};
    const std::size_t n = design.colours.size();
    std::vector<float> weights = design.weights;
    // A list of the wrong length, not just an empty one, falls back to equal bands.
    if (weights.size() != n) weights.assign(n, 1.0f);
    const float total = std::accumulate(weights.begin(), weights.end(), 0.0f);
    const bool vertical = design.bands == FlagDesign::Bands::Vertical;
    const float length = vertical ? size.x : size.y;
    float from = 0.0f;
    // Weights 1, 2, 1 over a length of 128 give edges at 32, 96 and 128.
    for (std::size_t i = 0; i < n; ++i) {
        // The last band ends on the edge whatever the rounding.
        const float to = i + 1 == n ? length : from + length * weights[i] / total;
        if (vertical) p.fillRect({from, 0}, {to, size.y}, design.colours[i]);
        else p.fillRect({0, from}, {size.x, to}, design.colours[i]);
        from = to;
    }
    // With too few colours the emblem is left out and the bands are still painted.
    if (design.emblemColours.size() >= emblemColourCount(design.emblem)) {
        switch (design.emblem) {
            case FlagDesign::Emblem::None: break;
            case FlagDesign::Emblem::Union: paintUnion(p, size, design.emblemColours); break;
            case FlagDesign::Emblem::DiamondAndDisc: paintDiamondAndDisc(p, size, design.emblemColours); break;
            case FlagDesign::Emblem::CrescentAndStar:
                // The crescent is cut out with the first band's colour, so it suits a flag whose
                // field is that one colour.
                paintCrescentAndStar(p, size, n ? design.colours[0] : glm::vec4(0.0f), design.emblemColours);
                break;
        }
    }
    // At 128 high, 128 / 48 rounds to 3 pixels; small flags keep at least 2.
    const float b = std::max(2.0f, std::round(static_cast<float>(height) / 48.0f));
    // Painted last, so the border also covers emblem parts that reach the edge.
    p.fillRect({0, 0}, {size.x, b}, kBorder);
    p.fillRect({0, size.y - b}, size, kBorder);
    p.fillRect({0, 0}, {b, size.y}, kBorder);
    p.fillRect({size.x - b, 0}, size, kBorder);
    return p.toSprite();
}

}  // namespace tandem
