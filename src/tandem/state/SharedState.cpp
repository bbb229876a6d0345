/*
 * Reads and writes the two player names in the store, and resets the values that live only in
 * memory. The names have separate keys, so setting one leaves the other as it was.
 */
#include "tandem/state/SharedState.h"

#include "engine/store/Store.h"
#include "tandem/state/GameEnumsData.h"

namespace tandem {

std::string MenuShared::myNameStr() { return engine::Store::getString(myNameStrKey); }
void MenuShared::setmyNameStr(const std::string& value) { engine::Store::setString(myNameStrKey, value); }

std::string EnterNamePageShared::MyNameStr() { return engine::Store::getString(MyNameStrKey); }
void EnterNamePageShared::setMyNameStr(const std::string& value) { engine::Store::setString(MyNameStrKey, value); }

// Touches static variables only; both stored names and all other store entries stay. A new
// run-wide static has to be added here too, or its value carries over into the next test.
void ResetRunWideValues() {
    MenuShared::playWithoutChain = false;
    LevelSelectionShared::LevelNumber = 0;
    UpgradeShared::carIndex = 0;
    GameManagerShared::cameFromMenu = false;
    LevelCompleteShared::isLevelComplete = false;
    LevelFailShared::isLevelFail = false;
    GameEnumsData::rewardedAdsOrder = 0;
    GameEnumsData::internalAdsOrder = 0;
}

}  // namespace tandem
