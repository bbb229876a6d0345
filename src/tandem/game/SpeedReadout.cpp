/*
 * Shows or hides the panel each frame to match the chained mode, and while it is shown samples the
 * player's and the AI's speeds at a fixed interval. A text is rewritten only when its rounded
 * number changes.
 */
#include "tandem/game/SpeedReadout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "tandem/game/GameManager.h"
#include "vehicle/drive/CarController.h"

#include <cmath>
#include <string>

namespace tandem {

void SpeedReadout::update() {
    GameManager* gm = GameManager::instance.get();
    const bool chained = gm && gm->chain && !GameManager::playWithoutChain;
    if (auto* p = panel.get(); p && p->activeSelf() != chained) p->setActive(chained);
    if (!chained) return;
    // The counter starts at a huge value, so the first chained frame takes a reading without
    // waiting.
    sinceRefresh_ += static_cast<float>(engine::Time::deltaTime());
    if (sinceRefresh_ < refreshInterval) return;
    sinceRefresh_ = 0.0f;

    const engine::GameObject* body = gm->PlayerBody();
    const auto* car = body ? body->getComponent<vehicle::CarController>() : nullptr;
    const int speed = car ? static_cast<int>(std::lround(car->speed())) : 0;
    // shown_ starts at -1, so even a standing car's 0 differs from it and gets written.
    if (speed != shown_ && speedTxt) speedTxt->setKey("{0} km/h", {std::to_string(speed)});
    shown_ = speed;
    const int ai = static_cast<int>(std::lround(gm->aiSped));
    if (ai != shownAi_ && aiSpeedTxt) aiSpeedTxt->setKey("AI {0} km/h", {std::to_string(ai)});
    shownAi_ = ai;
}

}  // namespace tandem
