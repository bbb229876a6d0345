/*
 * Drives a vehicle along its own downward axis and turns it round at two tagged volumes.
 */
#include "tandem/game/level/Traffic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace tandem {

void Traffic::update() {
    engine::Transform& t = transform();
    t.translate(-t.up() * (speed * static_cast<float>(engine::Time::deltaTime())));
}

void Traffic::onTriggerEnter(const engine::Contact& contact) {
    if (!contact.otherObject) return;
    // The -90 pitch lays the up axis level, so moving along it keeps to the ground; the yaws of
    // 180 and 0 give opposite directions.
    if (contact.otherObject->compareTag("TrafficTrigger1")) transform().setLocalEulerAngles({-90.0f, 180.0f, 0.0f});
    else if (contact.otherObject->compareTag("TrafficTrigger2")) transform().setEulerAngles({-90.0f, 0.0f, 0.0f});
}

}  // namespace tandem
