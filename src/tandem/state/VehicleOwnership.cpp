/*
 * Answers and changes vehicle ownership in two layers: the overloads taking a string do the work
 * on it, and those taking only an index fetch the stored string and pass it to them. Nothing is
 * cached between calls.
 */
#include "tandem/state/VehicleOwnership.h"

#include "engine/store/Store.h"
#include "tandem/state/GameEnum.h"

#include <spdlog/spdlog.h>

namespace tandem {

namespace {
// With the 30-character default, 0 to 29 pass while -1 and 30 fail; an empty string accepts no
// index.
bool inside(std::string_view s, int index) { return index >= 0 && static_cast<std::size_t>(index) < s.size(); }
}  // namespace

bool isVehicleOwned(std::string_view ownership, int index) {
    return inside(ownership, index) && ownership[static_cast<std::size_t>(index)] == '1';
}

bool setVehicleOwned(std::string& ownership, int index) {
    if (!inside(ownership, index)) {
        spdlog::warn("state: vehicle {} is outside the ownership string \"{}\" ({} characters); nothing bought", index,
                     ownership, ownership.size());
        return false;
    }
    // A vehicle already owned also ends in true, so the result means "owned now", not "newly
    // bought".
    ownership[static_cast<std::size_t>(index)] = '1';
    return true;
}

bool isVehicleOwned(int index) { return isVehicleOwned(engine::Store::getString(GameEnum::vehiclePurchased), index); }

bool setVehicleOwned(int index) {
    std::string ownership = engine::Store::getString(GameEnum::vehiclePurchased);
    // Returning before the write keeps a refused index from storing anything, even when the key
    // was absent.
    if (!setVehicleOwned(ownership, index)) return false;
    engine::Store::setString(GameEnum::vehiclePurchased, ownership);
    return true;
}

}  // namespace tandem
