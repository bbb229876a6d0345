#pragma once
// The garage card's figure bars: top speed, acceleration and grip of the vehicle on display, each
// as a row of lit steps (1 to kSteps) placed between the garage's weakest and strongest vehicle,
// so the step from one tier to the next shows at a glance. Follows the vehicle on display
// (UpgradeShared::carIndex) and repaints only when it changes.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

#include <glm/glm.hpp>

#include <array>
#include <vector>

namespace vehicle {
struct VehicleSpec;
}

namespace tandem {

class FigureBars : public engine::Component {
public:
    static constexpr int kSteps = 10;
    static constexpr int kFigures = 3;  // top speed, acceleration (power), grip

    /// Lit steps of each figure, by vehicle (1..kSteps).
    std::vector<std::array<int, kFigures>> steps;
    /// The step images of each figure's row, left to right.
    std::array<std::vector<engine::Ref<engine::ui::Image>>, kFigures> bars;
    glm::vec4 lit{1.0f}, unlit{1.0f, 1.0f, 1.0f, 0.15f};

    /// The steps of every vehicle of a garage, each figure scaled over the garage's own range.
    static std::vector<std::array<int, kFigures>> StepsOf(const std::vector<vehicle::VehicleSpec>& vehicles);
    /// Paints the bars of vehicle `index` (none lit for an index without figures).
    void Show(int index);

protected:
    void update() override;

private:
    int shown_ = -2;
};

}  // namespace tandem
