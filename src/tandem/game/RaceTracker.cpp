/*
 * Drives the race panel in two timed stages. start() hides the glows and parks the speed patches
 * off to the sides, and two seconds later InitializeAll() looks up both vehicles and the finish.
 * Once isInitialised is set, fixedUpdate() turns distances into slider values and glows, while
 * SpeedRoutine() keeps re-arming itself to refresh the speeds. Both loops stop acting as soon as
 * the level is complete or failed.
 */
#include "tandem/game/RaceTracker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tandem/game/GameManager.h"
#include "vehicle/drive/CarController.h"

#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>

namespace tandem {

void RaceTracker::start() {
    if (playerGlowImg) playerGlowImg->setActive(false);
    if (aiGlowImg) aiGlowImg->setActive(false);
    invoke("InitializeAll", 2.0, [this] { InitializeAll(); });
    // The subscription has to come before the two slide() calls below, because they reach
    // StripMovement() only through this event.
    performMovement.subscribe([this](engine::GameObject* gob, float x) { StripMovement(gob, x); });
    slide(0, -500.0f);
    slide(1, 500.0f);
}

// An index past the end of the patch list or an unset patch is ignored, so a panel without patches
// still works.
void RaceTracker::slide(int patch, float x) {
    if (patch < static_cast<int>(playersSpeedTextPatch.size()) && playersSpeedTextPatch[patch])
        performMovement.raise(playersSpeedTextPatch[patch].get(), x);
}

void RaceTracker::StripMovement(engine::GameObject* gob, float xPos) {
    if (gob) engine::Tween::moveTo(*gob, engine::Space::Local, engine::Axes::x(xPos), 0.5f);
}

// A missing GameManager counts as ended, which keeps callers from updating a race that has no
// manager.
bool RaceTracker::levelEnded() const {
    GameManager* gm = GameManager::instance.get();
    return !gm || gm->isLevelComplete || gm->isLevelFail;
}

// Runs once, from start(). If a vehicle or the finish is missing it returns before isInitialised
// is set, and nothing here tries again.
void RaceTracker::InitializeAll() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    player = gm->PlayerBody();
    ai = gm->AiBody();  // the moving body: the vehicle's root stays where it was placed
    finishObj = gameObject().world().findWithTag("LC");
    // Without a finish in the level the tracker stays idle.
    if (!player || !ai || !finishObj) return;
    // Straight-line distance, not distance along the road, measured the same way as in
    // fixedUpdate() so that the sliders share its scale.
    finalDistance = glm::distance(player->transform().position(), finishObj->transform().position());
    for (auto* s : {playerSlider.get(), aiSlider.get()}) {
        if (!s) continue;
        s->setRange(0.0f, finalDistance);
        // The sliders hold the distance left, so they start full and fall towards 0 at the finish.
        s->setValueWithoutNotify(finalDistance);
    }
    playerController = player->getComponent<vehicle::CarController>();
    aiController = ai->getComponentInChildren<vehicle::CarController>();
    isInitialised = true;
    startRoutine(PatchRoutine());
}

engine::Routine RaceTracker::PatchRoutine() {
    // Counted from InitializeAll(), so the patches slide in about four seconds after start(), and
    // the first speed reading follows a second later.
    co_await engine::WaitForSeconds{2.0};
    slide(0, -10.0f);
    slide(1, 10.0f);
    UpdateSpeedText(1.0);
}

void RaceTracker::UpdateSpeedText(double delay) { startRoutine(SpeedRoutine(delay)); }

engine::Routine RaceTracker::SpeedRoutine(double delay) {
    co_await engine::WaitForSeconds{delay};
    // Returning here also ends the chain, since the next reading is scheduled only by the last
    // line of this routine.
    if (!isInitialised || levelEnded()) co_return;
    if (playerController) setPlayerCurrentSpeed(playerController->speed());
    if (aiController) setAiCurrentSpeed(aiController->speed());
    UpdateSpeedText(0.25);
}

void RaceTracker::fixedUpdate() {
    if (!isInitialised || levelEnded() || !player || !ai || !finishObj) return;
    const glm::vec3 finish = finishObj->transform().position();
    playerDistance = glm::distance(player->transform().position(), finish);
    aiDistance = glm::distance(ai->transform().position(), finish);
    Compare(playerDistance, aiDistance);
    if (playerSlider) playerSlider->setValueWithoutNotify(playerDistance);
    if (aiSlider) aiSlider->setValueWithoutNotify(aiDistance);
}

void RaceTracker::Compare(float playerDis, float aiDis) {
    // Strict comparisons on both sides mean that equal distances switch both glows off.
    const bool playerAhead = playerDis < aiDis, aiAhead = aiDis < playerDis;
    if (playerGlowImg) playerGlowImg->setActive(playerAhead);
    if (aiGlowImg) aiGlowImg->setActive(aiAhead);
}

namespace {
// A speed at or above the vehicle's top speed is a physics spike, not a reading: keep the last.
bool readable(float v, const vehicle::CarController* car) { return !car || v < car->maxspeed(); }
std::string whole(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    return buf;
}
}  // namespace

void RaceTracker::setPlayerCurrentSpeed(float v) {
    // A rejected reading leaves both the stored speed and the text at their previous values.
    if (!readable(v, playerController)) return;
    playerCurrentSpeed = v;
    if (yourSpeedTxt) yourSpeedTxt->setText(whole(v));
}

void RaceTracker::setAiCurrentSpeed(float v) {
    if (!readable(v, aiController)) return;
    AiCurrentSpeed_ = v;
    if (rivalSpeedTxt) rivalSpeedTxt->setText(whole(v));
}

}  // namespace tandem
