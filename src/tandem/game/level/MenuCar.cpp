/*
 * Moves one of two scenery sets to its spawn point when the car enters a volume with a matching
 * name.
 */
#include "tandem/game/level/MenuCar.h"

#include "engine/core/World.h"

namespace tandem {

void MenuCar::onTriggerEnter(const engine::Contact& contact) {
    if (!contact.otherObject) return;
    const std::string& name = contact.otherObject->name();
    // A match with its set or spawn point missing does nothing. Only the position changes; the set
    // keeps its rotation.
    if (name == "ThemeTwoSpawner" && environmentSet_2 && enviTwoSpawnPoint)
        environmentSet_2->transform().setPosition(enviTwoSpawnPoint->transform().position());
    else if (name == "ThemeOneSpawner" && environmentSet_1 && enviOneSpawnPoint)
        environmentSet_1->transform().setPosition(enviOneSpawnPoint->transform().position());
}

void MenuCar::remapReferences(const engine::CloneMap& map) {
    map.remap(environmentSet_1);
    map.remap(environmentSet_2);
    map.remap(enviOneSpawnPoint);
    map.remap(enviTwoSpawnPoint);
}

}  // namespace tandem
