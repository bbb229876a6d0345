#include "tandem/game/AiManager.h"

#include "engine/core/Contact.h"
#include "engine/core/GameObject.h"
#include "tandem/game/GameManager.h"
#include "tandem/game/LCEffect.h"
#include "tandem/game/VehicleTuning.h"
#include "tandem/state/SharedState.h"
#include "vehicle/drive/CarController.h"

namespace tandem {

void AiManager::awake() { instance.set(this); }

// Switching a vehicle on makes its manager the current one: the level controller reads
// chainAttachPos and chainHolder right after switching the chosen AI vehicle on.
void AiManager::onEnable() { instance.set(this); }

void AiManager::start() {
    car_ = gameObject().getComponent<vehicle::CarController>();
    if (car_) ApplyLevelTuning(*car_);
}

void AiManager::onTriggerEnter(const engine::Contact& contact) {
    if (!contact.otherObject || !contact.otherObject->compareTag("LC")) return;
    if (GameManager::eRaceResults == raceResults::palyerWin) return;
    if (LCEffect::instance) LCEffect::instance->ShowLevelCompleteEffect();
    GameManager* gm = GameManager::instance.get();
    if (GameManager::playWithoutChain) {
        GameManager::eRaceResults = raceResults::aiWin;
        if (gm) {
            gm->isLevelFail = true;
            gm->invoke("ShowLevelFailPopUp", 2.0, [gm] { gm->ShowLevelFailPopUp("ai-won"); });
        }
    } else if (gm) {
        gm->isLevelComplete = true;
        gm->LevelComplete("ai-finish");
    }
}

void AIController::start() {
    GameManager* gm = GameManager::instance.get();
    const int level = gm && gm->isTesting ? gm->testingLevel : LevelSelectionShared::LevelNumber;
    // An entry list shorter than the level count leaves the AI on its default set-up.
    if (level >= 1 && level <= static_cast<int>(ai.size()) && ai[level - 1]) ai[level - 1]->setActive(true);
}

} // namespace tandem
