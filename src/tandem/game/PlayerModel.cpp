/*
 * Works the car's gas from delayed sights of the HUD. Each update queues the shown speeds and
 * gauge value with their time, drops sights that a newer but old enough one replaces, decides from
 * the front one whether to press, and passes that through the pedal to the car. The script action
 * reaches the model through its instance slot.
 */
#include "tandem/game/PlayerModel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "tandem/game/ChainGauge.h"
#include "tandem/game/PlayerManager.h"
#include "tandem/game/SpeedReadout.h"
#include "vehicle/drive/CarController.h"

#include <spdlog/spdlog.h>
#include <cctype>
#include <string>

namespace tandem {

namespace {
// The first whole number in a text as shown ("AI 65 km/h" reads 65); -1 without one.
int firstNumber(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && !std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == s.size()) return -1;
    int n = 0;
    // Stops at the first non-digit, so "72.5" reads as 72.
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) n = n * 10 + (s[i] - '0');
    return n;
}

// Null until the player has started and found its car, so callers must test the result.
vehicle::CarController* playerCar() {
    PlayerManager* player = PlayerManager::instance.get();
    return player ? player->car() : nullptr;
}
}  // namespace

void PlayerModel::awake() { instance.set(this); }

void PlayerModel::setOn(bool on) {
    // Only a change from on to off releases the inputs; switching off an idle model leaves the
    // car's held input alone.
    if (on_ && !on)
        if (vehicle::CarController* car = playerCar()) car->clearHeldInput();
    on_ = on;
    seen_.clear();
    pedal_.reset();
    pressing_ = wasTaut_ = gasWhileTaut_ = false;
    tautAt_ = 0.0f;
}

void PlayerModel::update() {
    if (!on_) return;
    const SpeedReadout* r = readout.get();
    const ChainGauge* g = gauge.get();
    vehicle::CarController* car = playerCar();
    if (!r || !g || !car) return;
    const double now = engine::Time::time();
    // What the screen shows this frame.
    seen_.push_back({now, r->speedTxt ? firstNumber(r->speedTxt->text()) : -1,
                     r->aiSpeedTxt ? firstNumber(r->aiSpeedTxt->text()) : -1, g->value()});
    // What it has taken in by now: the newest sight at least a reaction time old.
    while (seen_.size() > 1 && seen_[1].at <= now - reactionTime) seen_.pop_front();
    const Seen& s = seen_.front();
    // A sight that is still too fresh, a speed without digits or a target of 0 or less leaves the
    // last decision standing.
    if (s.at <= now - reactionTime && s.speed >= 0 && s.target > 0) {
        const bool taut = s.gauge >= easeAt;
        // Storing the gauge value at each change stops it flipping every frame. With the defaults,
        // tightening at 0.32 flips once, and the next flip waits until about 0.47.
        if (taut && (!wasTaut_ || s.gauge >= tautAt_ + flipAfter)) {
            // It tightened (or tightened further after the last change): do the opposite.
            gasWhileTaut_ = !pressing_;
            tautAt_ = s.gauge;
        }
        // Updated after the test above, which needs the previous sight's state to notice the chain
        // tightening.
        wasTaut_ = taut;
        // For a target of 65 and a margin of 2, a slack chain gets gas below 63; a taut one gets
        // it below 67, and only if the last flip chose gas.
        pressing_ = taut ? gasWhileTaut_ && s.speed < s.target + margin : s.speed < s.target - margin;
    }
    car->holdInput(pedal_.step(pressing_, static_cast<float>(engine::Time::deltaTime())), 0.0f, 0.0f);
}

void definePlayerModelAction(engine::Script& script) {
    script.define("player-model", 1, 1, [](const engine::Script::Args& a) {
        // Looked up when the action runs, so the action can be defined before a level scene
        // exists.
        PlayerModel* model = PlayerModel::instance.get();
        if (!model) {
            spdlog::warn("game: player-model: no level scene");
            return;
        }
        if (a[0] == "on" || a[0] == "off") model->setOn(a[0] == "on");
        else spdlog::warn("game: player-model: expected on or off, got '{}'", a[0]);
    });
}

}  // namespace tandem
