// A coin counter of the menu: what it shows, its refresh hook, the newest instance and copies.
#include "../state/StateFixture.h"

#include "../../engine/core/TestWorld.h"
#include "engine/ui/Text.h"
#include "tandem/frontend/CoinsUpdate.h"

using namespace tandem;

namespace {

// The tests write the total straight into the store under "totalCoins" and then compare it with
// the label, so a stored change and a repainted text can be told apart.
class CoinsUpdateTest : public statetest::StateTest {
protected:
    /// A coin counter as the menu scene has it: an object with a text and the component.
    CoinsUpdate& makeCounter(const std::string& name) {
        // The label is wired before endBuild, so the counter already has its text when the build
        // closes.
        auto& world = t.world();
        world.beginBuild();
        engine::GameObject& o = world.createObject(name);
        auto& text = o.addComponent<engine::ui::Text>();
        auto& coins = o.addComponent<CoinsUpdate>();
        coins.totalCoinsTxt = &text;
        world.endBuild();
        return coins;
    }
    // Reads through the counter's own reference, which must be set; there is no null check here.
    static std::string shown(const CoinsUpdate& c) { return c.totalCoinsTxt->text(); }

    enginetest::TestEngine t;
};

}  // namespace

TEST_F(CoinsUpdateTest, HookRefreshesTheTextAndAddCoinsDoesNot) {
    // Stored before the counter exists, so the empty label below proves that creating a counter
    // paints nothing.
    store.setInt("totalCoins", 10);
    CoinsUpdate& coins = makeCounter("coins");
    EXPECT_EQ(CoinsUpdate::instance.get(), &coins);
    EXPECT_EQ(shown(coins), "");  // nothing shown until someone refreshes

    CoinsUpdate::AddCoins(5);
    EXPECT_EQ(store.getInt("totalCoins"), 15);
    EXPECT_EQ(shown(coins), "");  // callers refresh what they show

    // Written behind the counter's back: 1015 can appear only if the refresh reads the store when
    // the hook is raised, not by adding to a remembered 15.
    store.setInt("totalCoins", 1015);
    coins.UpdateCoinsAction.raise();
    EXPECT_EQ(shown(coins), "1015");
}

TEST_F(CoinsUpdateTest, SettingTheTotalShowsItAtOnceWithoutRunningTheHook) {
    CoinsUpdate& coins = makeCounter("coins");
    int hookRuns = 0;
    // The counter's own refresh sits on the same hook, so a run count of zero shows that
    // setTotalCoins painted "40" directly and not by raising it.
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
    first.UpdateCoinsAction.raise();  // an empty hook does nothing
    EXPECT_EQ(shown(first), "");
    first.UpdateCoinsTxt();  // direct refresh still works
    EXPECT_EQ(shown(first), "7");

    // The new total goes in before the second counter is made. Raising the second's hook paints 8
    // there while the first keeps 7, because the hook belongs to the instance and is not shared.
    store.setInt("totalCoins", 8);
    CoinsUpdate& second = makeCounter("second");
    EXPECT_EQ(CoinsUpdate::instance.get(), &second);
    CoinsUpdate::instance->UpdateCoinsAction.raise();
    EXPECT_EQ(shown(second), "8");
    EXPECT_EQ(shown(first), "7");
}

TEST_F(CoinsUpdateTest, ACopyShowsTheTotalInItsOwnCopyOfTheText) {
    store.setInt("totalCoins", 12);
    auto& world = t.world();
    world.beginBuild();
    engine::GameObject& counter = world.createObject("counter");
    // The label is a child of the counter, so instantiate copies both, and the copy's reference
    // has to point at the copied label. Otherwise raising the copy's hook would write "12" into
    // the original's text.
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
    EXPECT_EQ(text.text(), "");
}

TEST_F(CoinsUpdateTest, AddCoinsAndSettingTheTotalRunNoHook) {
    CoinsUpdate& coins = makeCounter("coins");
    int hookRuns = 0;
    coins.UpdateCoinsAction.subscribe([&] { ++hookRuns; });
    CoinsUpdate::AddCoins(5);
    // Replaces the total and does not add to it: the 5 just stored becomes 40, not 45.
    coins.setTotalCoins(40);
    EXPECT_EQ(hookRuns, 0);
    EXPECT_EQ(store.getInt("totalCoins"), 40);
    // Changed without going through the counter, to show that TotalCoins reads the store and holds
    // no cached value.
    store.setInt("totalCoins", 41);
    EXPECT_EQ(coins.TotalCoins(), 41);
}

TEST_F(CoinsUpdateTest, OwnRefreshIsRegisteredOnceAndRemovedForGoodWhenHidden) {
    CoinsUpdate& coins = makeCounter("coins");
    EXPECT_FALSE(coins.UpdateCoinsAction.empty());  // its own refresh, added when created
    int pageRefreshes = 0;
    // A listener from outside the counter. It must survive the hiding below, which takes away just
    // the counter's own refresh, so the single raise gives a count of 1.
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

TEST_F(CoinsUpdateTest, InstanceIsTheNewestLiveOne) {
    CoinsUpdate& older = makeCounter("older");
    EXPECT_EQ(CoinsUpdate::instance.get(), &older);
    CoinsUpdate& newer = makeCounter("newer");
    EXPECT_EQ(CoinsUpdate::instance.get(), &newer);
    t.world().destroy(older.gameObject());
    // A frame runs after each destroy so that the removal is complete before the instance is
    // checked. The older counter's going must leave the reference alone, since it already belongs
    // to the newer one.
    t.frames(1);
    EXPECT_EQ(CoinsUpdate::instance.get(), &newer);
    t.world().destroy(newer.gameObject());
    t.frames(1);
    EXPECT_EQ(CoinsUpdate::instance.get(), nullptr);
}

TEST_F(CoinsUpdateTest, ACopyStartsWithOnlyItsOwnRefresh) {
    CoinsUpdate& original = makeCounter("original");
    // An extra listener on the original. If copying carried it along, the copy's hook would not be
    // empty after hiding.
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
