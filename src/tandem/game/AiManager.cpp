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
    if (GameManager* g = GameManager::instance.get()) g->TraceArrival(false);
    if (GameManager::eRaceResults == raceResults::palyerWin) return;
    GameManager* gm = GameManager::instance.get();
    // Re-entering the finish, or arriving after the level was decided, changes nothing.
    if (!gm || !gm->CanComplete()) return;
    if (GameManager::playWithoutChain) {
        // A lost race: no celebration.
        GameManager::eRaceResults = raceResults::aiWin;
        gm->isLevelFail = true;
        gm->ScheduleLevelFail("ai-won", 2.0);
    } else {
        if (LCEffect::instance) LCEffect::instance->ShowLevelCompleteEffect();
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

}  // namespace tandem
