/*
 * Keeps the coin total as one store entry and holds no copy; adding goes through the same getter
 * and setter as every other caller.
 */
#include "tandem/state/CoinsTotal.h"

#include "engine/store/Store.h"
#include "tandem/state/GameEnum.h"

#include <algorithm>
#include <climits>

namespace tandem {

int CoinsTotal::TotalCoins() { return engine::Store::getInt(GameEnum::TotalCoins); }

void CoinsTotal::SetTotalCoins(int value) { engine::Store::setInt(GameEnum::TotalCoins, value); }

void CoinsTotal::AddCoins(int amount) {
    // Widened before adding: 2147483647 + 5 becomes 2147483652 here, which the clamp below brings
    // back to 2147483647.
    const long long sum = static_cast<long long>(TotalCoins()) + amount;
    SetTotalCoins(static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

}  // namespace tandem
