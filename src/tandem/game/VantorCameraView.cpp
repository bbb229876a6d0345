/*
 * Moves the camera object between a default and a long pose with local-space tweens, and switches
 * the weather particle objects so that one is shown at a time. The poses go through glide, which
 * runs a move and a rotation side by side with the same duration and ease. DefaultCamera glides
 * back to the pose recorded in start, so start has to run before the first change of view.
 */
#include "tandem/game/VantorCameraView.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "tandem/game/GameManager.h"

namespace tandem {

void VantorCameraView::awake() {
    instance.set(this);
    setTicking(false);
}

void VantorCameraView::onDestroy() { instance.clearIf(this); }

void VantorCameraView::start() {
    defaultPosition = transform().localPosition();
    defaultRotation = transform().localEulerAngles();
    // Used as a local position, not an angle: DefaultCamera moves here when playing without the
    // chain and pairs it with Euler angles {-9, 0, 0}. Setting it here replaces a value given to
    // the field earlier.
    withoutChainCamAngle = {-2.0f, -1.0f, -6.0f};
}

namespace {
void glide(engine::Transform& t, const glm::vec3& position, const glm::vec3& euler, float seconds,
           const std::string& ease) {
    engine::Tween::moveTo(t, engine::Space::Local, engine::Axes(position), seconds).ease(ease);
    engine::Tween::rotateTo(t, engine::Space::Local, engine::Axes(euler), seconds).ease(ease);
}
}  // namespace

void VantorCameraView::DefaultCamera() {
    if (GameManager::playWithoutChain)
        glide(transform(), withoutChainCamAngle, {-9.0f, 0.0f, 0.0f}, 3.0f, easetypeEffect);
    else glide(transform(), defaultPosition, defaultRotation, 1.0f, easetypeEffect);
}

void VantorCameraView::LongViewCamera() {
    if (!longViewPos) return;
    // The target's local pose becomes the camera's own local pose, so the two coincide in the
    // world when both have the same parent.
    const engine::Transform& t = longViewPos->transform();
    glide(transform(), t.localPosition(), t.localEulerAngles(), 0.5f, easetypeEffect);
}

void VantorCameraView::CameraChange() {
    ++camIndex;
    // Keeps the index at 1 or 2 after the first press: 0 goes to 1 (long), then 2 (default), then
    // 3 wraps to 1. The first press therefore gives the long view.
    if (camIndex > 2) camIndex = 1;
    if (camIndex == 1) LongViewCamera();
    else DefaultCamera();
}

void VantorCameraView::DisableAllParticles() {
    for (auto* o : {rainParticlesObj.get(), snowParticleObj.get(), dustParticleObj.get()})
        if (o) o->setActive(false);
}

void VantorCameraView::EnableParticle_Dust() {
    DisableAllParticles();
    if (dustParticleObj) dustParticleObj->setActive(true);
}

void VantorCameraView::EnableParticle_Snow() {
    DisableAllParticles();
    if (snowParticleObj) snowParticleObj->setActive(true);
}

void VantorCameraView::EnableParticle_Rain() {
    DisableAllParticles();
    if (rainParticlesObj) rainParticlesObj->setActive(true);
}

}  // namespace tandem
