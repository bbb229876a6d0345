/*
 * Records the player's arrival in a static flag and shows the marker, unless the chain has already
 * failed the level.
 */
#include "tandem/game/level/CheckTrigger.h"

#include "engine/core/World.h"
#include "tandem/game/ChainLink.h"
#include "tandem/game/level/ContactTags.h"

namespace tandem {

void CheckTrigger::start() {
    // The static flag outlives the level copy, so a value left by an earlier level is cleared
    // here.
    isLevelComplete = false;
    if (LevelComplete_) LevelComplete_->setActive(false);
}

void CheckTrigger::onTriggerEnter(const engine::Contact& contact) {
    if (!ContactHasTag(contact, "Player") || ChainLink::isLevelFail) return;
    isLevelComplete = true;
    if (LevelComplete_) LevelComplete_->setActive(true);
}

void CheckTrigger::remapReferences(const engine::CloneMap& map) { map.remap(LevelComplete_); }

}  // namespace tandem
