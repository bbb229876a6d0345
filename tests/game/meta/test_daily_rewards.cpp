// Daily login rewards: the date text in the device culture, the reward table's checks, and the
// daily cycle through the real boot scene: the check at the hub's creation, the cards' states,
// the claim (paid once), the close 5 s later and the hand-back to the boot.

#include "BootFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tandem/meta/DailyDateText.h"
#include "tandem/meta/DailyLoginRewardsController.h"
#include "tandem/meta/DailyRewardsConfig.h"

#include <cstdlib>
#include <optional>

namespace {

using boottest::BootTest;
using tandem::DailyRewardsConfig;

// ---- Date text ----

/// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may not survive a setenv or unsetenv. A null value removes the variable for the test.
    // Only the pointer to the name is kept, so the name must outlive the guard, as a string
    // literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist, and it is then removed again.
        // Restoring it as an empty string would leave a different environment behind.
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DailyDateText, GeneralFormOfTheCulture) {
    struct Case {
        const char* locale;
        engine::Date date;
        const char* text;
    };
    // The same date is used nearly throughout, so the rows differ by culture alone. Day 1 and
    // month 3 show both the order of the parts and the zero padding: 3/1 in en_US, 01/03 in en_GB,
    // 1.03 in tr_TR. Encoding suffixes, an @ modifier and a hyphen instead of an underscore must
    // all be accepted.
    const Case cases[] = {
        {"en_US.UTF-8", {2026, 3, 1}, "3/1/2026 12:00:00 AM"},
        {"en_GB.UTF-8", {2026, 3, 1}, "01/03/2026 00:00:00"},
        {"de_DE.UTF-8@euro", {2026, 12, 25}, "25.12.2026 00:00:00"},
        {"ru_RU.UTF-8", {2026, 3, 1}, "01.03.2026 0:00:00"},
        {"tr_TR", {2026, 3, 1}, "1.03.2026 00:00:00"},
        {"fr-CA", {2026, 3, 1}, "2026-03-01 00 h 00 min 00 s"},
        {"ko_KR.UTF-8", {2026, 3, 1}, "2026-03-01 \xec\x98\xa4\xec\xa0\x84 12:00:00"},
        // Another region of a known language: the language's main culture.
        {"en_NZ.UTF-8", {2026, 3, 1}, "3/1/2026 12:00:00 AM"},
        {"pt", {2026, 3, 1}, "01/03/2026 00:00:00"},
        // No usable locale: the invariant culture.
        {"C.UTF-8", {2026, 3, 1}, "03/01/2026 00:00:00"},
        {"POSIX", {2026, 3, 1}, "03/01/2026 00:00:00"},
        {"", {2026, 3, 1}, "03/01/2026 00:00:00"},
        {"xx_YY", {2026, 3, 1}, "03/01/2026 00:00:00"},
        {"12_34", {2026, 3, 1}, "03/01/2026 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tandem::GeneralDateText(c.date, tandem::CultureForLocale(c.locale)), c.text) << c.locale;
}

TEST(DailyDateText, TheEnvironmentNamesTheCultureAsTheCLibraryReadsIt) {
    // The guards clear all three variables first, so the machine's own locale cannot leak in. The
    // plain setenv calls below need no undoing of their own, since the guards' destructors put
    // back whatever was there before the test.
    ScopedEnv all("LC_ALL", nullptr), time("LC_TIME", nullptr), lang("LANG", nullptr);
    EXPECT_EQ(tandem::DeviceLocaleName(), "");
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    // Each step adds a variable of higher rank without removing the lower ones, so the result
    // shows the precedence: LC_TIME wins over LANG, and a non-empty LC_ALL wins over both.
    EXPECT_EQ(tandem::DeviceLocaleName(), "fr_FR.UTF-8");
    ::setenv("LC_TIME", "de_DE.UTF-8", 1);
    EXPECT_EQ(tandem::DeviceLocaleName(), "de_DE.UTF-8");
    ::setenv("LC_ALL", "", 1);  // empty counts as unset
    EXPECT_EQ(tandem::DeviceLocaleName(), "de_DE.UTF-8");
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(tandem::DeviceLocaleName(), "en_US.UTF-8");

    // LC_ALL still holds en_US here, so 4 July must come out month first. The override is a static
    // setting that the environment guards know nothing of, hence the explicit reset at the end.
    engine::Device::setTodayOverride(engine::Date{2026, 7, 4});
    EXPECT_EQ(tandem::TodayDateText(), "7/4/2026 12:00:00 AM");
    engine::Device::setTodayOverride(std::nullopt);
}

// ---- The reward table ----

TEST(DailyRewardsConfig, TheShippedTableRisesToABiggerLastDay) {
    DailyRewardsConfig table;
    std::string error;
    ASSERT_TRUE(
        DailyRewardsConfig::load(TD_SOURCE_ASSETS "/meta/daily_rewards.json", "meta/daily_rewards.json", table, error))
        << error;
    ASSERT_EQ(table.data.size(), 7u);
    // Days count from 1 while the vector counts from 0, so entry 0 must carry day 1 and entry 6
    // day 7. The rewards must rise strictly; two equal neighbours fail.
    for (std::size_t i = 0; i < table.data.size(); ++i) {
        EXPECT_EQ(table.data[i].day, i + 1);
        EXPECT_NE(table.data[i].icon, nullptr);
        if (i > 0) {
            EXPECT_GT(table.data[i].rewards, table.data[i - 1].rewards) << "card " << i + 1;
        }
    }
    // Index 5 is the sixth card, the one just before the last. If it paid 50, the seventh would
    // have to pay at least 100.
    EXPECT_GE(table.data.back().rewards, 2 * table.data[5].rewards) << "the last day is the big one";
    EXPECT_FALSE(table.title.empty());
    EXPECT_TRUE(table.claimBtnSprite && table.claimedBtnSprite && table.tomorrowBtnSprite);
}

TEST(DailyRewardsConfig, BadTablesAreRefusedNamingTheField) {
    // The text stops after a comma with the object still open, and each case's body supplies the
    // data and the closing brace. Everything in it is valid, so a refusal can only come from the
    // body.
    const std::string head = R"({"title": "T", "description": "D", "claimBtnSprite": [0, 1, 0],
        "claimedBtnSprite": [0.5, 0.5, 0.5], "tomorrowBtnSprite": [0, 0, 1], )";
    struct Case {
        std::string body;
        const char* message;
    };
    // Each message is the field path that the error must contain, with a zero-based index for
    // cards. The last two rows hold a complete, valid card, so the misspelt extra key is the only
    // reason left to refuse them: unknown keys are errors, not ignored.
    const Case cases[] = {
        {R"("data": []})", "data"},
        {R"("data": [{"day": 1, "icon": "coin", "rewards": -5}]})", "data[0].rewards"},
        {R"("data": [{"day": 256, "icon": "coin", "rewards": 5}]})", "data[0].day"},
        {R"("data": [{"day": 1, "icon": "diamond", "rewards": 5}]})", "data[0].icon"},
        {R"("data": [{"day": 1, "icon": "coin"}]})", "data[0].rewards"},
        {R"("data": [{"day": 1, "icon": "coin", "reward": 5, "rewards": 5}]})", "reward"},
        {R"("data": [{"day": 1, "icon": "coin", "rewards": 5}], "tittle": "x"})", "tittle"},
    };
    for (const Case& c : cases) {
        DailyRewardsConfig table;
        std::string error;
        EXPECT_FALSE(DailyRewardsConfig::parse(head + c.body, "meta/daily_rewards.json", table, error)) << c.body;
        EXPECT_NE(error.find("meta/daily_rewards.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The button pictures are required too.
    DailyRewardsConfig table;
    std::string error;
    EXPECT_FALSE(
        DailyRewardsConfig::parse(R"({"title": "T", "description": "D", "data": []})", "t.json", table, error));
    EXPECT_NE(error.find("claimBtnSprite"), std::string::npos) << error;
}

// ---- The daily cycle in the boot scene ----

// Three cards, so the cycle's end is near: 10, 20 and 30 coins.
constexpr const char* kSmallTable = R"({
    "title": "Daily Rewards", "description": "Every day", "claimBtnSprite": [0, 1, 0],
    "claimedBtnSprite": [0.5, 0.5, 0.5], "tomorrowBtnSprite": [0, 0, 1],
    "data": [{"day": 1, "icon": "coin", "rewards": 10}, {"day": 2, "icon": "coins", "rewards": 20},
             {"day": 3, "icon": "gift", "rewards": 30}]})";

const engine::Date kToday{2026, 3, 10};

// Fixes everything the daily check depends on before a test boots the scene: the shared reward
// table, today's date and the culture that turns the date into text. Tests then seed the store,
// boot, and read the cards back through their object paths. The helpers that loop over cards
// assume the three-card table.
class DailyTest : public BootTest {
protected:
    // The locale guard is a member, so it is in force before this body runs and before a test can
    // boot. The table has to be shared at this point too, because the daily check happens when the
    // hub is created.
    DailyTest() : lcAll_("LC_ALL", "en_US.UTF-8") {
        auto table = std::make_shared<DailyRewardsConfig>();
        std::string error;
        EXPECT_TRUE(DailyRewardsConfig::parse(kSmallTable, "small.json", *table, error)) << error;
        DailyRewardsConfig::setShared(table);
        engine::Device::setTodayOverride(kToday);
    }
    // The table and the date override are static and would carry over into the next test. The
    // locale needs no line here: its guard is destroyed after this body.
    ~DailyTest() override {
        DailyRewardsConfig::setShared(nullptr);
        engine::Device::setTodayOverride(std::nullopt);
    }

    static std::string dateText(const engine::Date& d) {
        return tandem::GeneralDateText(d, tandem::CultureForLocale("en_US"));
    }
    static std::string card(int day, const std::string& rest) {
        return "dailyRewardsPopup/panel/parent/Day" + std::to_string(day) + "/" + rest;
    }
    // A missing object or component gives back a text naming the path instead of a null access, so
    // a failed comparison tells which object was not found. Inactive objects are searched as well.
    std::string textAt(const std::string& path) {
        engine::GameObject* o = t.world().findIncludingInactive(path);
        engine::ui::Text* text = o ? o->getComponent<engine::ui::Text>() : nullptr;
        return text ? text->text() : "<no text at " + path + ">";
    }
    std::vector<std::string> states() {
        std::vector<std::string> out;
        for (int day = 1; day <= 3; ++day) out.push_back(textAt(card(day, "claimButton/claimText")));
        return out;
    }
    std::vector<bool> shownAt(const std::string& rest) {
        std::vector<bool> out;
        for (int day = 1; day <= 3; ++day) out.push_back(shown(card(day, rest).c_str()));
        return out;
    }
    /// A new start of the program (notice accepted) on `today`, on the same store: the run before
    /// it, hub and kept popups included, is gone.
    void bootOn(const engine::Date& today) {
        // Kept objects outlive a scene change, so loading the boot scene alone would leave the old
        // hub in place. The roots are destroyed first and the date is set next, so that the new
        // hub's check already sees the new day.
        for (engine::GameObject* root : t.world().roots()) t.world().destroyImmediate(*root);
        engine::Device::setTodayOverride(today);
        bootAccepted();
    }
    int coins() { return store.getInt("totalCoins", 0); }

private:
    ScopedEnv lcAll_;
};

TEST_F(DailyTest, FirstStartOffersCardOneAndHoldsTheMenuUntilTheClaim) {
    bootAccepted();
    EXPECT_TRUE(shown("dailyRewardsPopup"));
    EXPECT_EQ(textAt("dailyRewardsPopup/panel/title"), "Daily Rewards");
    EXPECT_EQ(textAt("dailyRewardsPopup/panel/presentDay"), "3/10/2026 12:00:00 AM");
    EXPECT_EQ(states(), (std::vector<std::string>{"CLAIM", "TOMORROW", "TOMORROW"}));
    EXPECT_EQ(textAt(card(1, "dayText")), "Day 1");
    EXPECT_EQ(textAt(card(3, "rewardsText")), "30 Coins");
    EXPECT_EQ(shownAt("glowObj"), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(shownAt("tickObj"), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(shown("dailyRewardsPopup/panel/dayItem")) << "the template stays hidden";

    // Ten times the usual 3 s delay, so the missing menu load shows a real hold and not just a
    // slow start.
    t.runFor(30.0);
    EXPECT_EQ(menuLoads, 0) << "the boot waits for the claim";
    EXPECT_FALSE(store.hasKey("CURRENT_DAY")) << "a start without a claim stores nothing";
    EXPECT_FALSE(store.hasKey("CURRENT_DAY_INDEX"));
}

TEST_F(DailyTest, AClaimPaysTheCardClosesFiveSecondsLaterAndTheMenuFollows) {
    // Starting from a balance that is not zero shows that the reward is added to it: 2000 + 10 =
    // 2010.
    store.setInt("totalCoins", 2000);
    bootAccepted();
    t.runFor(1.0);
    press(card(1, "claimButton"));
    const double claimedAt = engine::Time::realtimeSinceStartup();
    EXPECT_EQ(coins(), 2010);
    EXPECT_EQ(store.getString("CURRENT_DAY", ""), "3/10/2026 12:00:00 AM");
    // The stored index is zero-based and points at the next card to offer, so claiming card 1
    // stores 1, which stands for card 2. The default of -1 keeps a missing key from passing.
    EXPECT_EQ(store.getInt("CURRENT_DAY_INDEX", -1), 1);
    EXPECT_TRUE(shown("dailyRewardsPopup/panel/rewardCollectedObj"));
    EXPECT_EQ(textAt("dailyRewardsPopup/panel/rewardCollectedObj/coisText"), "10 coins");

    // The close runs on real time: a paused game does not hold it.
    engine::Time::setTimeScale(0.0);
    // With the time scale at 0, only a timer on real time can fire. The popup must still be there
    // at 4.8 s and be gone by 4.8 + 0.3 = 5.1 s.
    t.runFor(4.8);
    EXPECT_TRUE(shown("dailyRewardsPopup"));
    t.runFor(0.3);
    EXPECT_FALSE(shown("dailyRewardsPopup"));
    engine::Time::setTimeScale(1.0);
    // Hiding the popup is expected to be the latest page event, so its time stamp gives the moment
    // of closing more exactly than the frame steps do.
    const auto hidden = events("page");
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(hidden.back()["path"], "dailyRewardsPopup");
    EXPECT_NEAR(hidden.back()["t"].get<double>() - claimedAt, 5.0, 0.1);
    // 5.1 s have passed since the claim, so these runs reach about 7.9 s and 8.3 s. They bracket
    // the menu load due at 5 + 3 = 8 s.
    t.runFor(2.8);
    EXPECT_EQ(menuLoads, 0);
    t.runFor(0.4);
    EXPECT_EQ(menuLoads, 1) << "the menu 3 s after the popup closed";
}

TEST_F(DailyTest, AClaimPaysOnceHoweverOftenTheCardIsPressed) {
    bootAccepted();
    press(card(1, "claimButton"));
    // By finger: the reward-collected panel takes the press.
    press(card(1, "claimButton"));
    // By code, as anything the panel misses would: the claim's action is still bound.
    auto* button = t.world().find(card(1, "claimButton"))->getComponent<engine::ui::Button>();
    // Calling click on the component skips the pointer's hit test, so the covering panel cannot
    // stop it. The second call comes 2 s later, while the popup is still open, and must not pay
    // either.
    button->click();
    t.runFor(2.0);
    button->click();
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(store.getInt("CURRENT_DAY_INDEX", -1), 1);
    // 9 s after the claim in total, past the 5 s close and the 3 s menu delay. Repeated clicks
    // must not have started a second hand-back that loads the menu again.
    t.runFor(7.0);
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(DailyTest, TheSameDayAfterAClaimGoesStraightOn) {
    // The stored date must match today's text character for character, so it is built with the
    // fixture's own culture. With a match there is no popup, and the menu follows the normal 3 s
    // delay.
    store.setString("CURRENT_DAY", dateText(kToday));
    store.setInt("CURRENT_DAY_INDEX", 1);
    bootAccepted();
    EXPECT_FALSE(shown("dailyRewardsPopup"));
    t.runFor(3.2);
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(DailyTest, TheCycleMovesOnClaimsOnly) {
    struct Step {
        const char* what;
        engine::Date today;
        std::vector<std::string> states;
    };
    // One claim a start; the calendar jumps as a player's does.
    const Step steps[] = {
        {"first day", {2026, 3, 10}, {"CLAIM", "TOMORROW", "TOMORROW"}},
        {"next day", {2026, 3, 11}, {"CLAIMED", "CLAIM", "TOMORROW"}},
        {"two days missed", {2026, 3, 14}, {"CLAIMED", "CLAIMED", "CLAIM"}},
        {"after the last card", {2026, 3, 15}, {"CLAIM", "TOMORROW", "TOMORROW"}},
        {"the clock set back", {2026, 2, 1}, {"CLAIMED", "CLAIM", "TOMORROW"}},
    };
    // The running total over the steps is 10, 30, 60, 70 and 90, because the store is kept between
    // the starts while the scene objects are not.
    int paid = 0;
    // The stored index alone picks the card, and the date only decides whether the popup opens.
    // Missing two days therefore still offers card 3, and a clock set back to 1 February offers
    // the next card, since its text differs from the stored one.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        bootOn(s.today);
        ASSERT_TRUE(shown("dailyRewardsPopup"));
        EXPECT_EQ(states(), s.states);
        std::vector<bool> ticks;
        for (const std::string& state : s.states) ticks.push_back(state == "CLAIMED");
        EXPECT_EQ(shownAt("tickObj"), ticks);
        // Finds the zero-based position of the one card marked CLAIM in the expected row. Card
        // paths and rewards count from 1, hence the + 1 below: position 2 presses Day3 and pays
        // 30.
        int claimable = 0;
        while (s.states[static_cast<std::size_t>(claimable)] != "CLAIM") ++claimable;
        press(card(claimable + 1, "claimButton"));
        paid += 10 * (claimable + 1);
        EXPECT_EQ(coins(), paid);
        EXPECT_EQ(store.getString("CURRENT_DAY", ""), dateText(s.today));
        // The index wraps at the table's length: claiming position 0 stores 1, while claiming
        // position 2 stores (2 + 1) % 3 = 0, so the next new day begins the cycle again.
        EXPECT_EQ(store.getInt("CURRENT_DAY_INDEX", -1), (claimable + 1) % 3) << "the last card stores 0";
        // Long enough for the 5 s close and the 3 s menu delay to finish before the world is torn
        // down for the next start.
        t.runFor(9.0);
        // A start that day after the claim skips the popup.
        bootOn(s.today);
        EXPECT_FALSE(shown("dailyRewardsPopup"));
    }
}

TEST_F(DailyTest, AnotherCultureOfTheSameDateIsANewDay) {
    // The date is stored in the en_US form set by the fixture, and only then does the locale
    // switch. The day is the same, but 3/10/2026 and 10.03.2026 are different texts, and the check
    // compares texts. This inner guard ends before the fixture's, so the two restore in the right
    // order.
    store.setString("CURRENT_DAY", dateText(kToday));
    ScopedEnv german("LC_ALL", "de_DE.UTF-8");
    bootAccepted();
    EXPECT_TRUE(shown("dailyRewardsPopup"));
    EXPECT_EQ(textAt("dailyRewardsPopup/panel/presentDay"), "10.03.2026 00:00:00");
}

TEST_F(DailyTest, AClaimAfterMidnightCountsForTheDayThePopupOpened) {
    bootAccepted();
    // The date moves on while the popup is open. The claim must store the day captured at opening;
    // storing the 11th would use up the new day's reward with the old day's claim.
    engine::Device::setTodayOverride(engine::Date{2026, 3, 11});
    press(card(1, "claimButton"));
    EXPECT_EQ(store.getString("CURRENT_DAY", ""), dateText(kToday));
}

TEST_F(DailyTest, AStoredIndexOutsideTheTableStartsTheCycleAgain) {
    // Valid indexes for three cards are 0 to 2, so 3 is the first value past the end, and -1
    // covers the negative side. All of them must fall back to card 1.
    for (int stored : {3, 7, 255, -1}) {
        SCOPED_TRACE(stored);
        store.setString("CURRENT_DAY", "");
        store.setInt("totalCoins", 0);
        store.setInt("CURRENT_DAY_INDEX", stored);
        bootOn(kToday);
        EXPECT_EQ(states(), (std::vector<std::string>{"CLAIM", "TOMORROW", "TOMORROW"}));
        // The default of 0 is not among the stored values, so this also fails if the key has been
        // removed and not just if it has been changed.
        EXPECT_EQ(store.getInt("CURRENT_DAY_INDEX", 0), stored) << "opening writes nothing";
        press(card(1, "claimButton"));
        EXPECT_EQ(coins(), 10);
        EXPECT_EQ(store.getInt("CURRENT_DAY_INDEX", -1), 1);
        t.runFor(9.0);
    }
}

TEST_F(DailyTest, OnTheFirstRunTheNoticeComesFirstAndTheMenuMayOpenUnderThePopup) {
    boot();
    EXPECT_TRUE(shown("privacyPopup"));
    EXPECT_TRUE(shown("dailyRewardsPopup"));
    // The notice lies over the cards: a finger cannot claim through it.
    press(card(1, "claimButton"));
    EXPECT_FALSE(store.hasKey("CURRENT_DAY"));
    // Accepting the notice makes its own menu request, which does not wait for the daily claim.
    // The popup outlives the scene change and can still be claimed afterwards in the menu.
    press("privacyPopup/CloseMe");
    t.runFor(3.2);
    EXPECT_EQ(menuLoads, 1) << "the accepted notice asks for the menu; the popup stays over it";
    EXPECT_TRUE(shown("dailyRewardsPopup"));
    press(card(1, "claimButton"));
    EXPECT_EQ(coins(), 10);
    t.runFor(9.0);
    EXPECT_FALSE(shown("dailyRewardsPopup"));
    EXPECT_EQ(menuLoads, 1) << "the hand-back after the close loads nothing more";
}

TEST_F(DailyTest, ALongTableStillFitsEveryCardOnTheScreen) {
    // Builds twelve cards paying 10 to 120 coins, with a comma before each card except the first
    // to keep the array valid JSON.
    std::string cards;
    for (int day = 1; day <= 12; ++day)
        cards += std::string(day > 1 ? "," : "") + R"({"day": )" + std::to_string(day) +
                 R"(, "icon": "coin", "rewards": )" + std::to_string(day * 10) + "}";
    auto table = std::make_shared<DailyRewardsConfig>();
    std::string error;
    ASSERT_TRUE(DailyRewardsConfig::parse(R"({"title": "T", "description": "D", "claimBtnSprite": [0, 1, 0],
        "claimedBtnSprite": [0.5, 0.5, 0.5], "tomorrowBtnSprite": [0, 0, 1], "data": [)" +
                                              cards + "]}",
                                          "long.json", *table, error))
        << error;
    DailyRewardsConfig::setShared(table);
    // Index 11 offers the twelfth card, so the press below lands at the far end of the row. It
    // pays 12 * 10 = 120 and wraps the index back to 0.
    store.setInt("CURRENT_DAY_INDEX", 11);
    bootAccepted();
    t.frames(2);
    // Both ends of the row lie inside the panel (80 to 1840 of the 1920 canvas units across),
    // and the last card takes a finger there.
    auto* events = t.engine.subsystem<engine::ui::EventSystem>();
    for (int day : {1, 12}) {
        glm::vec2 c;
        ASSERT_TRUE(events->screenCenterOf(*t.world().find(card(day, "claimButton")), c));
        // The centre of each claim button must lie at least 60 units inside the panel's edges,
        // that is between 140 and 1780.
        EXPECT_GT(c.x, 80.0f + 60.0f) << "card " << day;
        EXPECT_LT(c.x, 1840.0f - 60.0f) << "card " << day;
    }
    press(card(12, "claimButton"));
    EXPECT_EQ(coins(), 120);
    EXPECT_EQ(store.getInt("CURRENT_DAY_INDEX", -1), 0);
}

TEST(DailyLoginRewardsController, ChecksNothingWithATableOfAnotherKind) {
    // A valid configuration object of an unrelated type covers the failed cast, and the null
    // pointer in the second call covers the missing table. Neither may raise an event or set the
    // manager.
    struct Other : tandem::IConfig {};
    int raised = 0;
    // Both handlers capture a local by reference while the events are static, so they must be
    // unsubscribed before the test returns or a later raise would write to a dead variable.
    const auto menu = tandem::XMLReader::OnCheckForMenuScene.subscribe([&] { ++raised; });
    const auto popup = tandem::AdManager::ShowDailyRewardsPopup.subscribe([&](engine::GameObject*) { ++raised; });
    tandem::DailyLoginRewardsController controller;
    controller.Initialize(nullptr, std::make_shared<Other>());
    controller.Initialize(nullptr, nullptr);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(controller.dailyLoginRewardsManager, nullptr);
    tandem::XMLReader::OnCheckForMenuScene.unsubscribe(menu);
    tandem::AdManager::ShowDailyRewardsPopup.unsubscribe(popup);
}

}  // namespace
