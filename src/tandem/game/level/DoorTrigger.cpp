/*
 * Turns the player's entry and exit into calls on the door, with the closing held back by a named
 * delayed call.
 */
#include "tandem/game/level/DoorTrigger.h"

#include "engine/core/World.h"
#include "tandem/game/level/CarDoor.h"
#include "tandem/game/level/ContactTags.h"

namespace tandem {

void DoorTrigger::onTriggerEnter(const engine::Contact& contact) {
    if (!ContactHasTag(contact, "Player") || !door) return;
    // Coming back within the 2 s drops the pending close, which would otherwise shut the door on
    // the player.
    cancelInvoke("Close");
    door->DoorOpen();
}

void DoorTrigger::onTriggerExit(const engine::Contact& contact) {
    if (!ContactHasTag(contact, "Player") || !door) return;
    invoke("Close", 2.0, [this] {
        // Tested again because the door may have gone during the 2 s wait.
        if (door) door->DoorClose();
    });
}

void DoorTrigger::remapReferences(const engine::CloneMap& map) { map.remap(door); }

}  // namespace tandem
