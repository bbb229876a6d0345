// What a coin counter shows; the total and the hook without a text are in test_coins_total.cpp.
#include "StateFixture.h"

#include "../../engine/core/TestWorld.h"
#include "engine/ui/Text.h"
#include "tandem/state/CoinsUpdate.h"

using namespace tandem;

namespace {

// Adds a running engine to the store fixture. The engine is a member of the derived class, so it
// is created after the store has been bound and destroyed before the binding goes, and components
// never outlive their store.
class CoinsUpdateTest : public statetest::StateTest {
protected:
    /// A coin counter as the menu scene has it: an object with a text and the component.
    CoinsUpdate& makeCounter(const std::string& name) {
        auto& world = t.world();
        world.beginBuild();
        engine::GameObject& o = world.createObject(name);
        auto& text = o.addComponent<engine::ui::Text>();
        auto& coins = o.addComponent<CoinsUpdate>();
        // Set before endBuild, so the counter already has its text when the build is complete.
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
    // The newest counter becomes the shared instance.
    EXPECT_EQ(CoinsUpdate::instance.get(), &coins);
    EXPECT_EQ(shown(coins), "");  // nothing shown until someone refreshes

    CoinsUpdate::AddCoins(5);
    EXPECT_EQ(store.getInt("totalCoins"), 15);
    EXPECT_EQ(shown(coins), "");  // callers refresh what they show

    store.setInt("totalCoins", 1015);
    coins.UpdateCoinsAction.raise();
    EXPECT_EQ(shown(coins), "1015");
}

TEST_F(CoinsUpdateTest, SettingTheTotalShowsItAtOnceWithoutRunningTheHook) {
    CoinsUpdate& coins = makeCounter("coins");
    int hookRuns = 0;
    // This subscriber joins the refresh the counter registered itself, so a raise from within
    // setTotalCoins would be counted here.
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
    // Hiding drops the counter's own subscription, and showing it again does not bring it back. A
    // raise then leaves the text alone, while calling UpdateCoinsTxt directly skips the hook and
    // still works.
    first.gameObject().setActive(false);
    EXPECT_TRUE(first.UpdateCoinsAction.empty());
    first.gameObject().setActive(true);  // shown again: still not registered
    EXPECT_TRUE(first.UpdateCoinsAction.empty());
    first.UpdateCoinsAction.raise();     // an empty hook does nothing
    EXPECT_EQ(shown(first), "");
    first.UpdateCoinsTxt();              // direct refresh still works
    EXPECT_EQ(shown(first), "7");

    store.setInt("totalCoins", 8);
    CoinsUpdate& second = makeCounter("second");
    EXPECT_EQ(CoinsUpdate::instance.get(), &second);
    // The hook belongs to each counter, so raising it through the instance refreshes the second
    // one, and the first keeps its old 7.
    CoinsUpdate::instance->UpdateCoinsAction.raise();
    EXPECT_EQ(shown(second), "8");
    EXPECT_EQ(shown(first), "7");
}

TEST_F(CoinsUpdateTest, ACopyShowsTheTotalInItsOwnCopyOfTheText) {
    store.setInt("totalCoins", 12);
    auto& world = t.world();
    world.beginBuild();
    engine::GameObject& counter = world.createObject("counter");
    // The label is a child of the counter, so copying the counter copies the label with it, and
    // the copy's reference has to move to the new text.
    engine::GameObject& label = world.createObject("label", &counter.transform());
    auto& text = label.addComponent<engine::ui::Text>();
    auto& original = counter.addComponent<CoinsUpdate>();
    original.totalCoinsTxt = &text;
    world.endBuild();

    engine::GameObject* copy = world.instantiate(counter);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->getComponent<CoinsUpdate>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->totalCoinsTxt.get(), nullptr);
    EXPECT_NE(copied->totalCoinsTxt.get(), &text);
    copied->UpdateCoinsAction.raise();
    EXPECT_EQ(copied->totalCoinsTxt->text(), "12");
    // Had the copy kept the original reference, the 12 would have appeared here.
    EXPECT_EQ(text.text(), "");
}
