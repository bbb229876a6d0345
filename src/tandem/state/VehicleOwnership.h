#pragma once
// The vehicle-ownership string ("vehiclePurchased"): character i is '1' when vehicle i is owned.
// The stored string is not validated, so every index is checked against the string's actual
// length: outside it a vehicle reads as not owned and buying it changes nothing.

#include <string>
#include <string_view>

namespace tandem {

/// True when `index` lies inside `ownership` and its character is '1'.
bool isVehicleOwned(std::string_view ownership, int index);
/// Sets character `index` to '1'. An index outside the string leaves it unchanged, logs a
/// warning and returns false.
bool setVehicleOwned(std::string& ownership, int index);

/// isVehicleOwned on the stored string (absent reads as empty: nothing owned).
bool isVehicleOwned(int index);
/// Marks vehicle `index` owned in the stored string and writes the whole string back; an index
/// outside it writes nothing. Does not touch coins or "latestVehicleUnlocked" (the garage does).
bool setVehicleOwned(int index);

}  // namespace tandem
