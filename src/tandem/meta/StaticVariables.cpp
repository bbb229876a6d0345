/*
 * Maps the daily cycle's card index and date text to two keys in the store, with 0 and an empty
 * string as defaults.
 */
#include "tandem/meta/StaticVariables.h"

#include "engine/store/Store.h"

namespace tandem {

namespace {
// Both keys name data already saved on players' devices; changing either would make the saved
// value read as absent.
constexpr const char* kCurrentDayIndexKey = "CURRENT_DAY_INDEX";
constexpr const char* kPreviousDayKey = "CURRENT_DAY";
}  // namespace

int StaticVariables::CURRENT_DAY_INDEX() { return engine::Store::getInt(kCurrentDayIndexKey, 0); }
void StaticVariables::setCURRENT_DAY_INDEX(int value) { engine::Store::setInt(kCurrentDayIndexKey, value); }
std::string StaticVariables::PREVIOUS_DAY() { return engine::Store::getString(kPreviousDayKey, ""); }
void StaticVariables::setPREVIOUS_DAY(const std::string& value) { engine::Store::setString(kPreviousDayKey, value); }

}  // namespace tandem
