#pragma once
// The chained mode's speed readout, top of the screen left of the timer: the player's own speed
// beside the speed the level announces for the AI, both in km/h, so the player can keep to it.
// Shown only while a chained level runs (the race tracker shows speeds in the race). Built by
// the level scene's HUD; both texts are traced.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace tandem {

class SpeedReadout : public engine::Cloneable<SpeedReadout> {
public:
    engine::Ref<engine::GameObject> panel;     ///< shown in the chained mode only
    engine::Ref<engine::ui::Text> speedTxt;    ///< the player's speed, e.g. "63 km/h"
    engine::Ref<engine::ui::Text> aiSpeedTxt;  ///< the announced speed, e.g. "AI 65 km/h"
    /// Game seconds between readings: a dashboard figure that does not flicker.
    float refreshInterval = 0.1f;

    /// The speed shown now (km/h, whole numbers).
    int shownSpeed() const { return shown_; }

protected:
    void update() override;

private:
    float sinceRefresh_ = 1e9f;
    int shown_ = -1;
    int shownAi_ = -1;
};

}  // namespace tandem
