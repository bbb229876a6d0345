#pragma once
// Key names and constants of the stored progress and economy, and the first-run setup of the
// progress keys. A static holder: nothing here caches a stored value.
//
// Static properties over the store are a get/set function pair: the getter has the property's
// name letter for letter, the setter is "set" followed by that same name (latestVehicleUnlocked()
// / setlatestVehicleUnlocked(int)). Each get is one store read, each set one store write.

namespace tandem {

class GameEnum {
public:
    GameEnum() = delete;

    // ---- key names ----
    static constexpr const char* TotalCoins = "totalCoins";              ///< int, coin total
    static constexpr const char* vehiclePurchased = "vehiclePurchased";  ///< text, one '0'/'1' per vehicle
    static constexpr const char* levelUnlocked = "levelUnlocked";        ///< int, chained-mode counter
    static constexpr const char* levelUnlockedWithoutChain = "levelUnlockedWithoutChain";  ///< int, race-mode counter
    static constexpr const char* latestVehicleUnlockedKey = "latestVehicleUnlocked";
    static constexpr const char* controlsTypeEnumKey = "controlstypeenum";

    /// Levels per mode; level numbers are 1-based, list indices are level number - 1.
    static constexpr int totalLevels = 35;
    /// Ownership string of a fresh installation: vehicle 0 only, 30 vehicles at most.
    static constexpr const char* defaultVehiclePurchased = "100000000000000000000000000000";

    // ---- static properties ----
    /// Index of the vehicle bought last (the garage opens on it); 0 when absent.
    static int latestVehicleUnlocked();
    static void setlatestVehicleUnlocked(int value);
    /// Steering chosen: 0 on-screen buttons (also when absent), 2 steering wheel.
    static int controlsTypeEnum();
    static void setcontrolsTypeEnum(int value);

    // ---- progress ----
    /// The menu's first-run setup: creates, in this order and only when absent, "totalCoins" = 0,
    /// "vehiclePurchased" = defaultVehiclePurchased, "levelUnlocked" = 1,
    /// "levelUnlockedWithoutChain" = 1. Existing values are never overwritten.
    static void CreateMissingProgressKeys();
    /// The counter key of a mode: levelUnlockedWithoutChain for the race mode, else levelUnlocked.
    static const char* LevelCounterKey(bool playWithoutChain);
    /// After level `levelNumber` was completed: raises the mode's counter by one when it is at
    /// or below that level (the highest playable one), else leaves it. No upper bound (35 -> 36).
    /// Returns true when it raised the counter.
    static bool RaiseLevelCounter(bool playWithoutChain, int levelNumber);
    /// Whether level `levelNumber` (1-based) is playable in a mode: 1 <= levelNumber <= the
    /// stored counter. A counter above totalLevels (36 after the last level) opens every level;
    /// a counter of 0 or an absent one opens none.
    static bool IsLevelPlayable(bool playWithoutChain, int levelNumber);
};

}  // namespace tandem
