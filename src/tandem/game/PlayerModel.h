#pragma once
// A stand-in player for scripted runs of the chained mode: it works the gas only, and sees only
// what the screen shows, the speed readout's texts and the chain gauge's value, a reaction time
// late. Its rule: below `easeAt` on the gauge, hold the gas (the keyboard's climbing pedal) while
// the speed shown is more than `margin` under the announced speed, else let go and coast. When
// the gauge reaches `easeAt`, do the opposite of what it was doing (a chain that tightens under
// the gas means running ahead, one that tightens while coasting means falling behind), and
// change again if the gauge climbs `flipAfter` further; gas is never held above the announced
// speed plus `margin`. Steering is someone else's (`autopilot steer`). Switched on by the script action
// `player-model on|off`; lives in the level scene's HUD, idle until then.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "vehicle/PlayerInput.h"

#include <deque>

namespace engine {
class Script;
}

namespace tandem {

class SpeedReadout;
class ChainGauge;

class PlayerModel : public engine::Cloneable<PlayerModel> {
public:
    static inline engine::InstanceSlot<PlayerModel> instance;

    engine::Ref<SpeedReadout> readout;
    engine::Ref<ChainGauge> gauge;
    float reactionTime = 0.25f;  ///< game seconds between seeing and pressing
    int margin = 2;              ///< km/h under the announced speed that it aims at
    float flipAfter = 0.15f;     ///< gauge rise after a change that makes it change again
    float easeAt = 0.3f;         ///< gauge value from which it lets go of the gas

    /// Starts (from nothing seen, gas off) or stops; stopping lets go of the car's inputs.
    void setOn(bool on);
    bool on() const { return on_; }
    /// Whether the gas is held now.
    bool pressing() const { return pressing_; }

protected:
    void awake() override;
    void update() override;

private:
    struct Seen {
        double at;
        int speed, target;
        float gauge;
    };
    std::deque<Seen> seen_;
    vehicle::KeyPedal pedal_;
    bool pressing_ = false;
    bool on_ = false;
    bool wasTaut_ = false;
    bool gasWhileTaut_ = false;
    float tautAt_ = 0.0f;  // gauge value when it last changed what it does
};

/// Defines `player-model on|off` on the script.
void definePlayerModelAction(engine::Script& script);

}  // namespace tandem
