/*
 * The player's entry swaps the cameras and slows time, and a delayed Restore undoes both.
 * switchedOff_ carries the camera object from the one step to the other.
 */
#include "tandem/game/level/BeamNG.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "tandem/game/GameManager.h"
#include "tandem/game/level/ContactTags.h"

namespace tandem {

void BeamNG::onTriggerEnter(const engine::Contact& contact) {
    // A pending Restore means the moment is still running, so another of the car's colliders
    // entering does not start it again.
    if (!ContactHasTag(contact, "Player") || isInvoking("Restore")) return;
    engine::GameObject* cam = mainCamera.get();
    if (!cam && GameManager::instance) cam = GameManager::instance->mainCamera.get();
    if (!cam)
        if (engine::render::Camera* c = engine::render::Camera::main()) cam = &c->gameObject();
    // Restore needs the very object that was switched off; a fresh lookup during the cut could
    // find another camera.
    switchedOff_ = cam;
    if (cam) cam->setActive(false);
    if (effectCam) effectCam->setActive(true);
    engine::Time::setTimeScale(kSlowScale);
    invoke("Restore", 1.0, [this] { Restore(); });
}

void BeamNG::Restore() {
    if (switchedOff_) switchedOff_->setActive(true);
    if (effectCam) effectCam->setActive(false);
    engine::Time::setTimeScale(1.0);
}

void BeamNG::remapReferences(const engine::CloneMap& map) {
    map.remap(effectCam);
    map.remap(mainCamera);
}

}  // namespace tandem
