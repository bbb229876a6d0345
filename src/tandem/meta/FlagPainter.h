#pragma once
// Paints the language popup's flags from their description: bands of colour, then an optional
// emblem, inside a thin dark border, at 3:2. Our own simplified art, painted when first shown.

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine::ui {
class Sprite;
}

namespace tandem {

/// How one flag looks (read from assets/meta/language_flags.json).
struct FlagDesign {
    enum class Bands { Horizontal, Vertical };
    enum class Emblem { None, Union, DiamondAndDisc, CrescentAndStar };

    Bands bands = Bands::Horizontal;
    std::vector<glm::vec4> colours;  ///< one per band, top to bottom or left to right
    std::vector<float> weights;      ///< the bands' proportions; empty: equal
    Emblem emblem = Emblem::None;
    std::vector<glm::vec4> emblemColours;  ///< as many as emblemColourCount(emblem)
};

/// The number of colours an emblem is painted with.
std::size_t emblemColourCount(FlagDesign::Emblem emblem);

/// The flag, `height` pixels high and 1.5 times as wide.
std::shared_ptr<engine::ui::Sprite> paintFlag(const FlagDesign& design, int height = 128);

}  // namespace tandem
