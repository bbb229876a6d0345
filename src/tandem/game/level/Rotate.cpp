/*
 * Spins the object from its own stored angles and does not read them back each frame.
 */
#include "tandem/game/level/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <cmath>

namespace tandem {

void Rotate::start() {
    const glm::vec3 e = transform().localEulerAngles();
    pitch_ = e.x;
    yaw_ = e.y;
    roll_ = e.z;
}

void Rotate::update() {
    // Wrapping keeps the angle small: 359 + 2 gives 1.
    yaw_ = std::fmod(yaw_ + kDegreesPerSecond * static_cast<float>(engine::Time::deltaTime()), 360.0f);
    transform().setLocalEulerAngles({pitch_, yaw_, roll_});
}

}  // namespace tandem
