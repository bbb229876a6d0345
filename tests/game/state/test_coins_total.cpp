// The stored coin total: read fresh, added once, stopped at the integer range's edges.
#include "StateFixture.h"

#include "tandem/state/CoinsTotal.h"

#include <climits>

using namespace tandem;

namespace {

using CoinsTotalTest = statetest::StateTest;

}  // namespace

TEST_F(CoinsTotalTest, AddCoinsReadsAddsAndWritesBackOnce) {
    struct Step {
        int amount;
        int total;  // afterwards
    };
    const Step steps[] = {
        {250, 250},    // absent total reads 0
        {1000, 1250},  // rewarded video on the menu
        {-1250, 0},    // a purchase of everything
        {0, 0},
    };
    for (const Step& s : steps) {
        writes.clear();
        CoinsTotal::AddCoins(s.amount);
        EXPECT_EQ(store.getInt("totalCoins"), s.total) << s.amount;
        EXPECT_EQ(writes, std::vector<std::string>{"totalCoins"});
    }
    // A value written elsewhere in between is the one added to: nothing is cached.
    store.setInt("totalCoins", 40);
    CoinsTotal::AddCoins(2);
    EXPECT_EQ(store.getInt("totalCoins"), 42);
}

TEST_F(CoinsTotalTest, TotalPastTheIntegerRangeStopsAtTheEdge) {
    store.setInt("totalCoins", INT_MAX - 5);
    CoinsTotal::AddCoins(1000);
    EXPECT_EQ(store.getInt("totalCoins"), INT_MAX);
    store.setInt("totalCoins", INT_MIN + 5);
    CoinsTotal::AddCoins(-1000);
    EXPECT_EQ(store.getInt("totalCoins"), INT_MIN);
}
