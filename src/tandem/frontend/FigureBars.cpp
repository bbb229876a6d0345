/*
 * Turns vehicle figures into counts of lit steps and paints them. StepsOf makes the table for a
 * whole garage, which the page builder stores in steps. From then on update watches the shared car
 * index and calls Show when it differs from the one last painted.
 */
#include "tandem/frontend/FigureBars.h"

#include "tandem/state/SharedState.h"
#include "vehicle/VehicleSpec.h"

#include <algorithm>
#include <cmath>

namespace tandem {

std::vector<std::array<int, FigureBars::kFigures>> FigureBars::StepsOf(
    const std::vector<vehicle::VehicleSpec>& vehicles) {
    auto figure = [](const vehicle::VehicleSpec& v, int f) { return f == 0 ? v.topSpeed : f == 1 ? v.power : v.grip; };
    std::vector<std::array<int, kFigures>> out(vehicles.size());
    for (int f = 0; f < kFigures; ++f) {
        float lo = 0.0f, hi = 0.0f;
        for (std::size_t i = 0; i < vehicles.size(); ++i) {
            const float x = figure(vehicles[i], f);
            lo = i == 0 ? x : std::min(lo, x);
            hi = i == 0 ? x : std::max(hi, x);
        }
        for (std::size_t i = 0; i < vehicles.size(); ++i) {
            // A garage of equal vehicles shows every bar half full rather than dividing by zero.
            const float share = hi > lo ? (figure(vehicles[i], f) - lo) / (hi - lo) : 0.5f;
            // Speeds of 100, 150 and 200 give shares 0, 0.5 and 1; the middle one rounds 4.5 up to
            // 5, so they light 1, 6 and 10 steps.
            out[i][static_cast<std::size_t>(f)] = 1 + static_cast<int>(std::lround(share * (kSteps - 1)));
        }
    }
    return out;
}

void FigureBars::update() {
    // shown_ starts at -2, so the first update paints even for index 0 or -1.
    if (UpgradeShared::carIndex != shown_) Show(UpgradeShared::carIndex);
}

void FigureBars::Show(int index) {
    shown_ = index;
    const bool known = index >= 0 && index < static_cast<int>(steps.size());
    for (int f = 0; f < kFigures; ++f) {
        const int n = known ? steps[static_cast<std::size_t>(index)][static_cast<std::size_t>(f)] : 0;
        auto& row = bars[static_cast<std::size_t>(f)];
        for (std::size_t s = 0; s < row.size(); ++s)
            if (engine::ui::Image* img = row[s].get()) img->setColor(static_cast<int>(s) < n ? lit : unlit);
    }
}

}  // namespace tandem
