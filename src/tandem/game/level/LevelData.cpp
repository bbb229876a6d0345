/*
 * Applies a level's look to the shared render settings, runs its countdown and answers where the
 * road lies in the world. The look is set in awake; the timer waits for starttimerdelegate, to
 * which the component is subscribed while enabled, and then runs as a routine that fails the level
 * at zero. The road queries take points from the shared track in level space and map them through
 * this copy's transform, so they follow the copy wherever it is placed.
 */
#include "tandem/game/level/LevelData.h"

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "tandem/game/GameManager.h"
#include "tandem/game/LevelRules.h"
#include "tandem/game/TrackPath.h"
#include "tandem/game/VantorCameraView.h"

#include <cmath>

namespace tandem {

namespace {

bool levelOver() {
    GameManager* gm = GameManager::instance.get();
    // Without a GameManager the level counts as not over, so the timer keeps running.
    return gm && (gm->isLevelComplete || gm->isLevelFail || gm->LevelOver());
}

void showObject(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void LevelData::ApplyLook() const {
    engine::render::RenderSettings& rs = engine::render::RenderSettings::current();
    // A level with no sky of its own keeps the one already set.
    if (currentSkyBox) rs.skybox = currentSkyBox;
    rs.fog = true;
    rs.fogMode = engine::render::FogMode::Linear;
    rs.fogStartDistance = fogStartDistance;
    rs.fogEndDistance = fogEndDistance;
    rs.fogColor = currentFogColor;
    rs.ambientMode = engine::render::AmbientMode::Flat;
    rs.ambientSkyColor = ambientColor;
    if (engine::render::Light* sun = engine::render::Light::sun()) {
        sun->color = lightColor;
        // The theme's sun direction; a straight-down light would leave lookAt without an up.
        const glm::vec3 dir = glm::normalize(lightDirection);
        // The default direction {-0.4, -1, 0.3} has length 1.118, so its normalized y is about
        // -0.894 and the sun is turned; {0, -1, 0} gives -1 and leaves the rotation as it was.
        if (std::abs(dir.y) < 0.999f) {
            engine::Transform& t = sun->gameObject().transform();
            t.lookAt(t.position() + dir);
        }
    }
}

void LevelData::awake() {
    instance.set(this);
    ApplyLook();
}

void LevelData::onEnable() {
    // An id of 0 means not subscribed. The test keeps one subscription at most, so one event does
    // not start the timer twice.
    if (!timerSubscription_) timerSubscription_ = starttimerdelegate.subscribe([this] { StartTimer(); });
}

void LevelData::onDisable() {
    if (timerSubscription_) starttimerdelegate.unsubscribe(timerSubscription_);
    timerSubscription_ = 0;
}

void LevelData::remapReferences(const engine::CloneMap& map) {
    // The scene references must point into the new copy; track is left out because the copies
    // share it.
    for (auto& o : withoutChainObjs) map.remap(o);
    map.remap(timeToReachText);
}

void LevelData::onDestroy() { instance.clearIf(this); }

void LevelData::start() {
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->outOfTimeTxt) showObject(&gm->outOfTimeTxt->gameObject(), false);
    // Weather is switched on object by object rather than through the EnableParticle_ methods,
    // which turn the others off, so a level may combine rain, snow and dust.
    if (VantorCameraView* cam = VantorCameraView::instance.get()) {
        if (isRain) showObject(cam->rainParticlesObj.get(), true);
        if (isSnow) showObject(cam->snowParticleObj.get(), true);
        if (isDust) showObject(cam->dustParticleObj.get(), true);
    }
    invoke("CheckOtherObjects", 2.0, [this] { CheckOtherObjects(); });
}

void LevelData::CheckOtherObjects() {
    // The mode is read when the delayed call runs, not when it is scheduled.
    if (GameManager::playWithoutChain) return;
    for (auto& o : withoutChainObjs)
        if (o) o->setActive(false);
}

void LevelData::StartTimer() {
    // A second start replaces the running count rather than running two side by side.
    if (timerRunning_) stopRoutine(timerRoutine_);
    // Set before the routine is launched: should it end in its first step, it clears the flag
    // itself, and setting it afterwards would leave it stuck at true.
    timerRunning_ = true;
    timerRoutine_ = runAsync(TimerRoutine(TimerStartSeconds(timeToReach)));
}

// Shows the count, then waits a second, so 30 displays 30 down to 0 and fails the level 30 game
// seconds after the first text. The count must not start below zero, because the end is tested as
// exactly 0.
engine::Routine LevelData::TimerRoutine(int seconds) {
    for (int i = seconds;; --i) {
        // Checked before the text is written, so the display stays at the last value shown when
        // the level ended.
        if (levelOver()) break;
        timerFormatted = FormatTimer(i);
        if (engine::ui::Text* t = timeToReachText.get()) t->setText(timerFormatted);
        // From 10 down to 0 the text is red and the out-of-time notice that start hid is shown.
        if (i <= 10) {
            if (engine::ui::Text* t = timeToReachText.get()) t->setColor({1.0f, 0.0f, 0.0f, 1.0f});
            GameManager* gm = GameManager::instance.get();
            if (gm && gm->outOfTimeTxt) showObject(&gm->outOfTimeTxt->gameObject(), true);
        }
        if (i == 0) {
            if (GameManager* gm = GameManager::instance.get()) gm->ShowLevelFailPopUp("timer");
            break;
        }
        // Game seconds: the clock stands still behind the pause page and slows with slow motion.
        co_await engine::WaitForSeconds{1.0};
    }
    // Reached when the count ends or the level is over, but not when StartTimer stops the routine;
    // there the flag is set again for the new run.
    timerRunning_ = false;
}

std::vector<glm::vec3> LevelData::routeFor(float laneOffset) const {
    std::vector<glm::vec3> out;
    if (!track) return out;
    const engine::Transform& tr = transform();
    // The lane comes in level space at 4 m steps; each point is moved to world space here.
    for (const glm::vec3& p : track->lane(laneOffset, 4.0f)) out.push_back(tr.transformPoint(p));
    return out;
}

std::vector<glm::vec3> LevelData::drivingLane(float side) const {
    // With no track routeFor returns an empty list too, so callers must expect a route without
    // points.
    if (!track) return routeFor(side * kLaneOffset);
    std::vector<glm::vec3> out = track->drivingLane(side, kLaneOffset);
    const engine::Transform& tr = transform();
    for (glm::vec3& p : out) p = tr.transformPoint(p);
    return out;
}

glm::vec3 LevelData::startPositionFor(float side) const {
    constexpr float kStartDistance = 10.0f, kStartClearance = 1.0f;
    // Without a track the road is taken as straight along local z: side -1 gives the local point
    // (-3, 1, 10).
    if (!track) return transform().transformPoint(glm::vec3(side * kLaneOffset, kStartClearance, kStartDistance));
    return transform().transformPoint(track->startPoint(side, kLaneOffset, kStartDistance, kStartClearance));
}

glm::vec3 LevelData::startPosition() const {
    // Without road samples both this and finishPosition fall back to the level object's own
    // position, so start and finish coincide.
    return track && !track->samples().empty() ? transform().transformPoint(track->samples().front().position)
                                              : transform().position();
}

glm::vec3 LevelData::finishPosition() const {
    return track && !track->samples().empty() ? transform().transformPoint(track->samples().back().position)
                                              : transform().position();
}

float LevelData::roadLength() const { return track ? track->length() : 0.0f; }

}  // namespace tandem
