// The level controller: how a level starts (instruction, first-time help, countdown), how it
// ends (complete, fail, the unlock of the mode played) and pause.
#include "LevelFixture.h"

#include "tandem/state/GameEnum.h"
#include "tandem/state/StoredFlag.h"

using namespace tandem;
using leveltest::LevelTest;

namespace {
// An empty reference counts as off, so a false result can also mean that the object was never
// made. Only a true result proves that it exists.
bool on(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
}  // namespace

// Suites are named after what they test.
using LevelController = LevelTest;

// The coin total is stored before makeController because the text is read straight after it, with
// no frame run by the test in between.
TEST_F(LevelController, CreationShowsCoinsStoresHelpDefaultAndHidesControls) {
    store.setInt("totalCoins", 640);
    GameManager& gm = makeController();
    EXPECT_EQ(gm.totalCoins->text(), "640");
    EXPECT_EQ(store.getString("HELP"), "false");
    EXPECT_FALSE(on(gm.controls));
    EXPECT_FALSE(on(gm.loading));
    EXPECT_EQ(GameManager::instance.get(), &gm);
}

TEST_F(LevelController, FirstLevelEverShowsHelpForOneSecondThenCountsDown) {
    GameManager::cameFromMenu = true;
    LevelSelectionShared::LevelNumber = 8;
    GameManager& gm = makeController(true);
    t.frames(1);
    EXPECT_FALSE(on(gm.instruction_1));
    // The page is still hidden after the first frame and has to be up about a second later. The
    // 0.05 s on top keeps the check clear of the exact moment.
    t.runFor(1.05);
    ASSERT_TRUE(on(gm.instruction_1));
    EXPECT_EQ(gm.playWithChainDes->text(), "Dont brake the chain until finish.");
    EXPECT_EQ(gm.aiSpeedTxtDescription->text(), "Ai Speed is 72 Maintain The Same Speed.");

    // With HELP not yet stored as true, closing the instruction opens the help and holds the
    // countdown text back. When the help's second is over, the flag is stored and the countdown
    // stands at 3.
    gm.HideInstruction_1();
    EXPECT_TRUE(on(gm.help));
    EXPECT_FALSE(gm.countDownTxt->gameObject().activeSelf());
    t.runFor(1.02);
    EXPECT_EQ(store.getString("HELP"), "true");
    EXPECT_FALSE(on(gm.help));
    EXPECT_FALSE(on(gm.handHelp));
    EXPECT_EQ(gm.countDownTxt->text(), "3");
}

TEST_F(LevelController, CountdownReadsThreeTwoOneGoAndControlsAppearAfterFourSeconds) {
    // With the flag already set there is no help page, so the countdown starts as soon as
    // HideInstruction_1 is called.
    StoredFlags::HELP.set(true);
    GameManager::cameFromMenu = true;
    LevelSelectionShared::LevelNumber = 1;
    GameManager& gm = makeController(true);
    t.runFor(1.1);
    gm.HideInstruction_1();
    EXPECT_FALSE(on(gm.help));
    std::string seen;
    for (int i = 0; i < 4; ++i) {
        // The text is read before each one-second step, so the four reads fall at 0, 1, 2 and 3 s.
        // The controls must be off at each of them and on after the fourth step, at 4 s.
        seen += gm.countDownTxt->text() + " ";
        EXPECT_FALSE(on(gm.controls)) << "before step " << i;
        t.runFor(1.0);
    }
    EXPECT_EQ(seen, "3 2 1 GO! ");
    EXPECT_TRUE(on(gm.controls));
    // GO! stays up when the controls arrive and is gone one second later.
    EXPECT_TRUE(gm.countDownTxt->gameObject().activeSelf());
    t.runFor(1.0);
    EXPECT_FALSE(gm.countDownTxt->gameObject().activeSelf());
}

TEST_F(LevelController, CompletingUnlocksOnlyTheHighestLevelOfTheModePlayed) {
    struct Case {
        bool race;
        int level, chainedBefore, raceBefore, chainedAfter, raceAfter;
    };
    const Case cases[] = {
        {false, 4, 4, 9, 5, 9},     // highest chained level: raised
        {false, 2, 4, 9, 4, 9},     // an older level: unchanged
        {true, 9, 4, 9, 4, 10},     // race mode uses its own key
        {false, 35, 35, 1, 36, 1},  // no upper bound
    };
    for (const Case& c : cases) {
        // Both keys are written for each case because the store outlives a pass of the loop.
        // Checking both afterwards also shows that the other mode's key was left alone: race level
        // 9 raises 9 to 10 while the chained key stays at 4.
        store.setInt(GameEnum::levelUnlocked, c.chainedBefore);
        store.setInt(GameEnum::levelUnlockedWithoutChain, c.raceBefore);
        MenuShared::playWithoutChain = c.race;
        GameManager::cameFromMenu = true;
        LevelSelectionShared::LevelNumber = c.level;
        GameManager& gm = makeController();
        t.frames(1);
        gm.LevelComplete();
        gm.LevelComplete();  // a second completion changes nothing
        EXPECT_EQ(stored(GameEnum::levelUnlocked), c.chainedAfter) << "level " << c.level;
        EXPECT_EQ(stored(GameEnum::levelUnlockedWithoutChain), c.raceAfter) << "level " << c.level;
        // The world is shared by all the cases, so the old controller is destroyed and a frame is
        // run before the next one is made.
        t.world().destroy(gm.gameObject());
        t.frames(1);
    }
}

TEST_F(LevelController, AFailedLevelCannotCompleteAndPagesOpenOneSecondLater) {
    store.setInt(GameEnum::levelUnlocked, 3);
    LevelSelectionShared::LevelNumber = 3;
    GameManager::cameFromMenu = true;
    GameManager& gm = makeController();
    t.frames(1);
    gm.ShowLevelFailPopUp();
    EXPECT_TRUE(gm.isLevelFail);
    // The failure counts at once although its page is not open yet. A completion in that gap must
    // not raise the stored 3 to 4.
    gm.LevelComplete();
    EXPECT_EQ(stored(GameEnum::levelUnlocked), 3);
    // The two runs bracket the one-second delay: closed at 0.9 s, open by 1.1 s.
    t.runFor(0.9);
    EXPECT_FALSE(on(gm.levelFailPage));
    t.runFor(0.2);
    EXPECT_TRUE(on(gm.levelFailPage));
    EXPECT_FALSE(on(gm.levelCompletePage));
}

TEST_F(LevelController, DevelopmentSwitchPlaysRaceAndUnlocksNothing) {
    store.setInt(GameEnum::levelUnlocked, 2);
    store.setInt(GameEnum::levelUnlockedWithoutChain, 2);
    LevelSelectionShared::LevelNumber = 2;
    GameManager& gm = makeController(true);  // the AI's speeds come with the level catalogue
    // The switch is set after creation and before the frame below, and this test never sets
    // cameFromMenu or the race mode itself.
    gm.isTesting = true;
    gm.testingLevel = 16;
    t.frames(1);
    EXPECT_TRUE(GameManager::playWithoutChain);
    EXPECT_EQ(gm.aiSped, 120.0f);
    gm.LevelComplete();
    // Both keys start at 2, so an unlock counted from the chosen level 2 or from the testing level
    // 16 would show in either of them.
    EXPECT_EQ(stored(GameEnum::levelUnlocked), 2);
    EXPECT_EQ(stored(GameEnum::levelUnlockedWithoutChain), 2);
}

TEST_F(LevelController, NothingChosenOrABadIndexIsRefusedOnScreen) {
    struct Case {
        bool fromMenu;
        int level, vehicle;
    };
    // The first case has a valid level and vehicle but was not started from the menu. The others
    // come from the menu with one index out of range: levels 36 and 0 lie just outside 1 to 35,
    // and vehicles 5 and -1 are paired with the valid level 3.
    for (const Case c : {Case{false, 1, 0}, Case{true, 36, 0}, Case{true, 0, 0}, Case{true, 3, 5}, Case{true, 3, -1}}) {
        GameManager::cameFromMenu = c.fromMenu;
        LevelSelectionShared::LevelNumber = c.level;
        UpgradeShared::carIndex = c.vehicle;
        GameManager& gm = makeController(true);
        gm.levelRefused = &object("levelRefused");
        gm.levelRefusedTxt = &text("levelRefusedTxt");
        // An accepted level shows its instruction after about one second, so 1.5 s is long enough
        // for a wrongly accepted one to be noticed.
        t.runFor(1.5);
        EXPECT_TRUE(on(gm.levelRefused)) << c.level << " " << c.vehicle;
        EXPECT_FALSE(gm.levelRefusedTxt->text().empty());
        EXPECT_FALSE(on(gm.instruction_1));
        EXPECT_FALSE(gm.myLevel);
        t.world().destroy(gm.gameObject());
        t.frames(1);
    }
}

TEST_F(LevelController, ChainedModeSwitchesTheRaceTrackerOff) {
    GameManager::cameFromMenu = true;
    // The test sets no mode, so it depends on playWithoutChain being false when it starts.
    GameManager& gm = makeController();
    t.frames(1);
    EXPECT_FALSE(on(gm.raceTracker));
}

TEST_F(LevelController, PauseRetryLeadsToTheFailPage) {
    GameManager& gm = makeController();
    t.frames(1);
    gm.PauseClick();
    gm.PauseRetryClick();
    // PauseClick sets the time scale to 0, so the retry has to restore it. The fail page is
    // checked with no time run, unlike the page of an ordinary failure, which opens a second
    // later.
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
    EXPECT_TRUE(on(gm.loading));
    EXPECT_TRUE(on(gm.levelFailPage));
}
