#pragma once
// The stored coin total, "totalCoins": read from the store every time (nothing caches it), so a
// value written elsewhere is the one the next change adds to. The menu's coin counters show it
// (CoinsUpdate, in the front end); the level's pages pay into it.

namespace tandem {

struct CoinsTotal {
    /// The stored total (0 when absent).
    static int TotalCoins();
    static void SetTotalCoins(int value);
    /// Adds `amount` (read, add, write back once); no limit on the total, but past the int
    /// range it stops at the edge instead of wrapping.
    static void AddCoins(int amount);
};

}  // namespace tandem
