/*
 * Opens the door with a tween but closes it by writing the angles directly, each with its own
 * sound. Both calls need AudioClipManager::Instance to be set.
 */
#include "tandem/game/level/CarDoor.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "tandem/audio/AudioClipManager.h"

namespace tandem {

void CarDoor::DoorOpen() {
    AudioClipManager::Instance->Play(7);
    engine::Axes to = rotatetype == RotateType::X   ? engine::Axes::x(-70.0f)
                      : rotatetype == RotateType::Y ? engine::Axes::y(-70.0f)
                                                    : engine::Axes::z(-70.0f);
    engine::Tween::rotateTo(*this, engine::Space::Local, to, 1.0f).ease(engine::Ease::Linear);
}

void CarDoor::DoorClose() {
    AudioClipManager::Instance->Play(8);
    // An opening swing still under way would otherwise go on turning the door after it was shut.
    engine::Tween::cancelAll(*this);
    engine::Transform& t = transform();
    glm::vec3 e = t.localEulerAngles();
    switch (rotatetype) {
        case RotateType::X: e.x = 0.0f; break;
        case RotateType::Y: e.y = 0.0f; break;
        // A Z door rests at -90 degrees about X, so its whole closed pose is written; X and Y
        // doors just have their hinge angle zeroed.
        case RotateType::Z: e = {-90.0f, 0.0f, 0.0f}; break;
    }
    t.setLocalEulerAngles(e);
}

}  // namespace tandem
