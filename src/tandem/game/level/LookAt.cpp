/*
 * Follows the player and then turns to the target, in that order because the aim depends on the
 * new position.
 */
#include "tandem/game/level/LookAt.h"

#include "engine/core/World.h"
#include "tandem/game/GameManager.h"

namespace tandem {

void LookAt::lateUpdate() {
    engine::GameObject* p = player.get();
    // The fallback is looked up every frame and not stored, so a changed player body is picked up.
    if (!p && GameManager::instance) {
        p = GameManager::instance->PlayerBody();
        if (!p) p = GameManager::instance->myVehicle.get();
    }
    if (p) transform().setPosition(p->transform().position() + glm::vec3(0.0f, 2.0f, 0.0f));
    if (target) transform().lookAt(target->transform().position());
}

void LookAt::remapReferences(const engine::CloneMap& map) {
    map.remap(target);
    map.remap(player);
}

}  // namespace tandem
