#pragma once
// The chained mode's chain-tension gauge, top of the screen right of the timer: a bar that fills
// and turns from green through yellow to red as the chain nears its break limit (the kit's
// ChainMonitor::tension: joint force and stretch against their limits). It jumps up at once and
// sinks slowly, so a jolt stays readable. Shown only while a chained level runs; traced as event
// `gauge` {path, value} whenever the value shown changes.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace engine::ui {
class Image;
}
namespace vehicle {
class ChainMonitor;
}

namespace tandem {

class ChainGauge : public engine::Cloneable<ChainGauge> {
public:
    engine::Ref<engine::GameObject> panel;  ///< shown in the chained mode only
    engine::Ref<engine::ui::Image> bar;     ///< filled horizontally by the value, coloured by it
    /// Game seconds between readings of the chain.
    float refreshInterval = 0.1f;
    /// How fast the shown value sinks when the chain eases (share per second).
    float fallPerSecond = 0.6f;

    /// The value shown now: 0 slack, 1 at the break limit (two decimals).
    float value() const { return shown_; }
    /// Green at 0, yellow at one half, red from 0.85.
    static glm::vec4 colourFor(float value);

protected:
    void update() override;

private:
    float sinceRefresh_ = 1e9f;
    float peak_ = 0.0f;   // highest tension read since the last refresh
    float level_ = 0.0f;  // the needle, before rounding
    float shown_ = -1.0f;
    // The chain read every frame, and its monitor looked up once per chain.
    engine::Ref<engine::GameObject> chainSeen_;
    engine::Ref<vehicle::ChainMonitor> monitor_;
};

}  // namespace tandem
