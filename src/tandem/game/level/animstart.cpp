/*
 * Holds an obstacle still by disabling the AnimationPlayer on its parent at the start, and enables
 * it when a contact tagged Player arrives.
 */
#include "tandem/game/level/animstart.h"

#include "engine/core/GameObject.h"
#include "tandem/game/level/AnimationPlayer.h"
#include "tandem/game/level/ContactTags.h"

namespace tandem {

void animstart::start() {
    // An object without a parent leaves the reference null, and onTriggerEnter then returns early.
    engine::Transform* parent = transform().parent();
    obstscletoanimate = parent ? &parent->gameObject() : nullptr;
    if (obstscletoanimate)
        if (auto* anim = obstscletoanimate->getComponent<AnimationPlayer>()) anim->setEnabled(false);
}

void animstart::onTriggerEnter(const engine::Contact& contact) {
    if (!ContactHasTag(contact, "Player") || !obstscletoanimate) return;
    if (auto* anim = obstscletoanimate->getComponent<AnimationPlayer>()) anim->setEnabled(true);
}

}  // namespace tandem
