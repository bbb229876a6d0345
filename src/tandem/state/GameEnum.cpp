/*
 * Reads and writes the progress values straight through the store. The level functions share one
 * key choice, so the chained and race modes advance separately through the same code. The setup
 * has to run before levels are tested, because an absent counter opens none.
 */
#include "tandem/state/GameEnum.h"

#include "engine/store/Store.h"

namespace tandem {

using engine::Store;

int GameEnum::latestVehicleUnlocked() { return Store::getInt(latestVehicleUnlockedKey); }
void GameEnum::setlatestVehicleUnlocked(int value) { Store::setInt(latestVehicleUnlockedKey, value); }

int GameEnum::controlsTypeEnum() { return Store::getInt(controlsTypeEnumKey); }
void GameEnum::setcontrolsTypeEnum(int value) { Store::setInt(controlsTypeEnumKey, value); }

void GameEnum::CreateMissingProgressKeys() {
    // Each key is tested on its own, so a store holding only some of them gets just the others.
    if (!Store::hasKey(TotalCoins)) Store::setInt(TotalCoins, 0);
    if (!Store::hasKey(vehiclePurchased)) Store::setString(vehiclePurchased, defaultVehiclePurchased);
    if (!Store::hasKey(levelUnlocked)) Store::setInt(levelUnlocked, 1);
    if (!Store::hasKey(levelUnlockedWithoutChain)) Store::setInt(levelUnlockedWithoutChain, 1);
}

const char* GameEnum::LevelCounterKey(bool playWithoutChain) {
    return playWithoutChain ? levelUnlockedWithoutChain : levelUnlocked;
}

bool GameEnum::RaiseLevelCounter(bool playWithoutChain, int levelNumber) {
    const char* key = LevelCounterKey(playWithoutChain);
    const int counter = Store::getInt(key);
    // With the counter at 4, finishing level 3 again changes nothing, while finishing level 4
    // makes it 5. The step is always one: a counter of 2 and level 5 give 3, not 6.
    if (counter > levelNumber) return false;
    Store::setInt(key, counter + 1);
    return true;
}

bool GameEnum::IsLevelPlayable(bool playWithoutChain, int levelNumber) {
    return levelNumber >= 1 && levelNumber <= Store::getInt(LevelCounterKey(playWithoutChain));
}

}  // namespace tandem
