/*
 * Passes the rate and share marks to the store as integers, and creates the three gift flags
 * through StoredFlags, so their text form is decided in one place.
 */
#include "tandem/state/GameEnumsData.h"

#include "engine/store/Store.h"
#include "tandem/state/StoredFlag.h"

namespace tandem {

using engine::Store;

int GameEnumsData::isRadeDone() { return Store::getInt(isRadeDoneKey); }
void GameEnumsData::setisRadeDone(int value) { Store::setInt(isRadeDoneKey, value); }

int GameEnumsData::isShareDone() { return Store::getInt(isShareDoneKey); }
void GameEnumsData::setisShareDone(int value) { Store::setInt(isShareDoneKey, value); }

// Safe to repeat at every start: CreateIfMissing writes only absent keys, so a flag already "true"
// survives.
void GameEnumsData::SetDefaultShareFlags() {
    StoredFlags::isFbLike.CreateIfMissing(false);
    StoredFlags::isShare.CreateIfMissing(false);
    StoredFlags::isSubscribe.CreateIfMissing(false);
}

}  // namespace tandem
