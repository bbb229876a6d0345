// The coin total and its refresh hook, without any text on screen (the text is tested in
// test_coins_update.cpp, which needs the interface module).
#include "StateFixture.h"

#include "../../engine/core/TestWorld.h"
#include "engine/core/GameObject.h"
#include "tandem/state/CoinsUpdate.h"

#include <climits>

using namespace tandem;

namespace {

class CoinsTotalTest : public statetest::StateTest {
protected:
    CoinsUpdate& makeCounter(const std::string& name) { return t.world().createObject(name).addComponent<CoinsUpdate>(); }
    enginetest::TestEngine t;
};

} // namespace

TEST_F(CoinsTotalTest, AddCoinsReadsAddsAndWritesBackOnce) {
    struct Step {
        int amount;
        int total;  // afterwards
    };
    const Step steps[] = {
        {250, 250},   // absent total reads 0
        {1000, 1250}, // rewarded video on the menu
        {-1250, 0},   // a purchase of everything
        {0, 0},
    };
    for (const Step& s : steps) {
        writes.clear();
        CoinsUpdate::AddCoins(s.amount);
        EXPECT_EQ(store.getInt("totalCoins"), s.total) << s.amount;
        EXPECT_EQ(writes, std::vector<std::string>{"totalCoins"});
    }
    // A value written elsewhere in between is the one added to: nothing is cached.
    store.setInt("totalCoins", 40);
    CoinsUpdate::AddCoins(2);
    EXPECT_EQ(store.getInt("totalCoins"), 42);
}

TEST_F(CoinsTotalTest, TotalPastTheIntegerRangeStopsAtTheEdge) {
    store.setInt("totalCoins", INT_MAX - 5);
    CoinsUpdate::AddCoins(1000);
    EXPECT_EQ(store.getInt("totalCoins"), INT_MAX);
    store.setInt("totalCoins", INT_MIN + 5);
    CoinsUpdate::AddCoins(-1000);
    EXPECT_EQ(store.getInt("totalCoins"), INT_MIN);
}

TEST_F(CoinsTotalTest, AddCoinsAndSettingTheTotalRunNoHook) {
    CoinsUpdate& coins = makeCounter("coins");
    int hookRuns = 0;
    coins.UpdateCoinsAction.subscribe([&] { ++hookRuns; });
    CoinsUpdate::AddCoins(5);
    coins.setTotalCoins(40);
    EXPECT_EQ(hookRuns, 0);
    EXPECT_EQ(store.getInt("totalCoins"), 40);
    store.setInt("totalCoins", 41);
    EXPECT_EQ(coins.TotalCoins(), 41);
}

TEST_F(CoinsTotalTest, OwnRefreshIsRegisteredOnceAndRemovedForGoodWhenHidden) {
    CoinsUpdate& coins = makeCounter("coins");
    EXPECT_FALSE(coins.UpdateCoinsAction.empty());  // its own refresh, added when created
    int pageRefreshes = 0;
    coins.UpdateCoinsAction.subscribe([&] { ++pageRefreshes; });

    coins.gameObject().setActive(false);
    coins.gameObject().setActive(true);
    coins.gameObject().setActive(false);  // hiding again removes nothing else
    coins.UpdateCoinsAction.raise();
    EXPECT_EQ(pageRefreshes, 1);

    // With only its own refresh, hiding leaves the hook empty, and an empty hook does nothing.
    CoinsUpdate& lone = makeCounter("lone");
    lone.gameObject().setActive(false);
    EXPECT_TRUE(lone.UpdateCoinsAction.empty());
    lone.gameObject().setActive(true);
    EXPECT_TRUE(lone.UpdateCoinsAction.empty());
    lone.UpdateCoinsAction.raise();
}

TEST_F(CoinsTotalTest, InstanceIsTheNewestLiveOne) {
    CoinsUpdate& older = makeCounter("older");
    EXPECT_EQ(CoinsUpdate::instance.get(), &older);
    CoinsUpdate& newer = makeCounter("newer");
    EXPECT_EQ(CoinsUpdate::instance.get(), &newer);
    t.world().destroy(older.gameObject());
    t.frames(1);
    EXPECT_EQ(CoinsUpdate::instance.get(), &newer);
    t.world().destroy(newer.gameObject());
    t.frames(1);
    EXPECT_EQ(CoinsUpdate::instance.get(), nullptr);
}

TEST_F(CoinsTotalTest, ACopyStartsWithOnlyItsOwnRefresh) {
    CoinsUpdate& original = makeCounter("original");
    original.UpdateCoinsAction.subscribe([] {});
    engine::GameObject* copy = t.world().instantiate(original.gameObject());
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->getComponent<CoinsUpdate>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(CoinsUpdate::instance.get(), copied);
    // The copy's own refresh only: hiding it empties its hook, the original's listeners stay there.
    copy->setActive(false);
    EXPECT_TRUE(copied->UpdateCoinsAction.empty());
    EXPECT_FALSE(original.UpdateCoinsAction.empty());
}
