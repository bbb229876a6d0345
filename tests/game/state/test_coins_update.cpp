#include "StateFixture.h"

#include "../../engine/core/TestWorld.h"
#include "engine/ui/Text.h"
#include "tandem/state/CoinsUpdate.h"

using namespace tandem;

namespace {

class CoinsUpdateTest : public statetest::StateTest {
protected:
    /// A coin counter as the menu scene has it: an object with a text and the component.
    CoinsUpdate& makeCounter(const std::string& name) {
        auto& world = t.world();
        world.beginBuild();
        engine::GameObject& o = world.createObject(name);
        auto& text = o.addComponent<engine::ui::Text>();
        auto& coins = o.addComponent<CoinsUpdate>();
        coins.totalCoinsTxt = &text;
        world.endBuild();
        return coins;
    }
    static std::string shown(const CoinsUpdate& c) { return c.totalCoinsTxt->text(); }

    enginetest::TestEngine t;
};

} // namespace

TEST_F(CoinsUpdateTest, HookRefreshesTheTextAndAddCoinsDoesNot) {
    store.setInt("totalCoins", 10);
    CoinsUpdate& coins = makeCounter("coins");
    EXPECT_EQ(CoinsUpdate::instance.get(), &coins);
    EXPECT_EQ(shown(coins), "");  // nothing shown until someone refreshes

    CoinsUpdate::AddCoins(5);
    EXPECT_EQ(store.getInt("totalCoins"), 15);
    EXPECT_EQ(shown(coins), "");  // callers refresh what they show
    CoinsUpdate::AddCoins(-15);
    EXPECT_EQ(store.getInt("totalCoins"), 0);

    store.setInt("totalCoins", 1015);
    coins.UpdateCoinsAction.raise();
    EXPECT_EQ(shown(coins), "1015");
}

TEST_F(CoinsUpdateTest, SettingTheTotalShowsItAtOnceWithoutRunningTheHook) {
    CoinsUpdate& coins = makeCounter("coins");
    int hookRuns = 0;
    coins.UpdateCoinsAction.subscribe([&] { ++hookRuns; });

    coins.setTotalCoins(40);
    EXPECT_EQ(store.getInt("totalCoins"), 40);
    EXPECT_EQ(coins.TotalCoins(), 40);
    EXPECT_EQ(shown(coins), "40");
    EXPECT_EQ(hookRuns, 0);
}

TEST_F(CoinsUpdateTest, HidingRemovesTheRefreshForGoodUntilANewOneIsCreated) {
    store.setInt("totalCoins", 7);
    CoinsUpdate& first = makeCounter("first");
    first.gameObject().setActive(false);
    EXPECT_TRUE(first.UpdateCoinsAction.empty());
    first.gameObject().setActive(true);  // shown again: still not registered
    EXPECT_TRUE(first.UpdateCoinsAction.empty());
    first.UpdateCoinsAction.raise();     // an empty hook does nothing
    EXPECT_EQ(shown(first), "");
    first.UpdateCoinsTxt();              // direct refresh still works
    EXPECT_EQ(shown(first), "7");

    // Hiding twice removes nothing that isn't there and leaves other listeners alone.
    int pageRefreshes = 0;
    first.UpdateCoinsAction.subscribe([&] { ++pageRefreshes; });
    first.gameObject().setActive(false);
    first.UpdateCoinsAction.raise();
    EXPECT_EQ(pageRefreshes, 1);

    store.setInt("totalCoins", 8);
    CoinsUpdate& second = makeCounter("second");
    EXPECT_EQ(CoinsUpdate::instance.get(), &second);
    CoinsUpdate::instance->UpdateCoinsAction.raise();
    EXPECT_EQ(shown(second), "8");
    EXPECT_EQ(shown(first), "7");
}

TEST_F(CoinsUpdateTest, ADestroyedCounterIsNoLongerTheInstance) {
    CoinsUpdate& older = makeCounter("older");
    CoinsUpdate& newer = makeCounter("newer");
    t.world().destroy(older.gameObject());
    t.frames(1);
    EXPECT_EQ(CoinsUpdate::instance.get(), &newer);
    t.world().destroy(newer.gameObject());
    t.frames(1);
    EXPECT_EQ(CoinsUpdate::instance.get(), nullptr);
}

TEST_F(CoinsUpdateTest, ACounterWithoutATextStillKeepsTheTotal) {
    auto& o = t.world().createObject("bare");
    auto& coins = o.addComponent<CoinsUpdate>();
    coins.setTotalCoins(3);
    coins.UpdateCoinsAction.raise();
    EXPECT_EQ(store.getInt("totalCoins"), 3);
}
