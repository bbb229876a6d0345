/*
 * Registers itself as the shared instance on awake and turns its ticking off; showing the effects
 * also schedules the call that hides them again and stops the vehicles.
 */
#include "tandem/game/LCEffect.h"

#include "engine/core/GameObject.h"
#include "tandem/game/GameManager.h"

namespace tandem {

void LCEffect::awake() {
    instance.set(this);
    setTicking(false);
}

void LCEffect::ShowLevelCompleteEffect() {
    for (auto& fx : levelCompleteEffect)
        if (fx) fx->setActive(true);
    invoke("HideLevelCompleteEffect", 5.0, [this] { HideLevelCompleteEffect(); });
}

void LCEffect::HideLevelCompleteEffect() {
    for (auto& fx : levelCompleteEffect) {
        if (fx) fx->setActive(false);
        if (GameManager::instance) GameManager::instance->StopVehicles();
    }
}

}  // namespace tandem
