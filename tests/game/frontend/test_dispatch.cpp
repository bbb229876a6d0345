// The named-button dispatcher: the press animation and sound at once, the action 0.4 s of game
// time later, the last name winning, names without an action, the menu's rewarded video and the
// language button, and the level scene's "2xCoins" and "Home" on the real level scene.
#include "MenuFixture.h"

#include "engine/core/Paths.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "tandem/frontend/PageHandler.h"
#include "tandem/game/GameManager.h"
#include "tandem/game/InGameScene.h"
#include "tandem/game/LevelServices.h"
#include "tandem/game/ResultPages.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/ToastMessage.h"
#include "tandem/state/GameEnum.h"

using namespace tandem;
using menutest::MenuSceneTest;

namespace {

// Adds what the menu dispatch tests share: a guard on the time scale, readings of scale and page
// events, and a service hub that a test creates only when it needs one.
class DispatchTest : public MenuSceneTest {
protected:
    // Restores normal game speed even when a test ends early on a failed assertion, since the
    // pause test sets the scale to 0.
    ~DispatchTest() override { engine::Time::setTimeScale(1.0); }
    // The path must name an existing object, as the result of find is used unchecked.
    glm::vec3 scaleOf(const std::string& path) { return find(path)->transform().localScale(); }
    // Counts from the trace, so a page that opened and closed again between two checks is still
    // noticed. Hidden events for the same path add nothing.
    int timesShown(const std::string& path) {
        int n = 0;
        for (const auto& e : events("page")) n += e.at("path") == path && e.at("shown") == true;
        return n;
    }
    /// The service hub as the boot scene leaves it: kept across scenes, its popups hidden.
    AdManager& makeHub() {
        engine::World& w = t.world();
        w.beginBuild();
        engine::GameObject& o = w.createObject("AdManager");
        // Hub and popup are both marked to outlive a scene change; the popup starts hidden so that
        // a later active state can only come from a request.
        o.setKeepAcrossScenes(true);
        AdManager& hub = o.addComponent<AdManager>();
        engine::GameObject& popup = w.createObject("languageSelectionPopup");
        popup.setKeepAcrossScenes(true);
        popup.setActive(false);
        hub.languageSelectionPopup = &popup;
        w.endBuild();
        return hub;
    }
};

}  // namespace

TEST_F(DispatchTest, APressAnimatesAndSoundsAtOnceAndActsFourTenthsOfASecondLater) {
    build();
    const std::string button = "Canvas/menuPage/SettingsOpen";
    // Slot 2 is the button_press clip in the fixture's list. Counting from a baseline keeps sounds
    // played during the build out of the result.
    const int clicks = soundCount(2);
    press(button);
    EXPECT_EQ(soundCount(2), clicks + 1);
    EXPECT_EQ(UIInputHandler::instance->buttonName, "SettingsOpen");
    EXPECT_EQ(UIInputHandler::instance->pressedButton.get(), find(button));
    // The checks fall at 0.06, 0.12, 0.37 and 0.42 s after the press: shrunk, back to full size,
    // just before the 0.4 s dispatch and just after it.
    run(0.06);
    EXPECT_NEAR(scaleOf(button).x, 0.8f, 1e-4f);
    EXPECT_NEAR(scaleOf(button).y, 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(scaleOf(button).z, 1.0f);
    run(0.06);
    EXPECT_EQ(scaleOf(button), glm::vec3(1.0f)) << "back up 0.1 s after the press";
    run(0.25);
    EXPECT_EQ(page(), "menuPage");
    run(0.05);
    EXPECT_EQ(page(), "settingsPage");
}

TEST_F(DispatchTest, WhilePausedTheButtonStillMovesButItsActionWaits) {
    build();
    const std::string button = "Canvas/menuPage/SettingsOpen";
    // With game time stopped, the scale animation must still finish, so it runs on unscaled time.
    // More than 2 s then pass without the dispatch; once the scale is 1 again, 0.45 s is enough
    // for the whole 0.4 s wait.
    engine::Time::setTimeScale(0.0);
    press(button);
    run(0.06);
    EXPECT_NEAR(scaleOf(button).x, 0.8f, 1e-4f);
    run(0.1);
    EXPECT_EQ(scaleOf(button), glm::vec3(1.0f));
    run(2.0);
    EXPECT_EQ(page(), "menuPage") << "the dispatch waits on game time";
    engine::Time::setTimeScale(1.0);
    run(0.45);
    EXPECT_EQ(page(), "settingsPage");
}

TEST_F(DispatchTest, TheLastNameWinsPlayThenBackGoesBackTwiceAndNeverOpensTheGarage) {
    build();
    // Slot 0 is the menu music, used here to count how often the main menu is opened.
    const int music = soundCount(0);
    press("Canvas/menuPage/Play");
    run(0.2);
    press("Canvas/menuPage/SettingsOpen");  // any named button; then Back, from code as a script does
    // Replaces the name before any dispatch is due. The waits end at 0.4, 0.6 and 0.6 s after the
    // first press, and each then reads the current name, "Back", instead of the one it was started
    // with.
    UIInputHandler::instance->StringName("Back");
    run(0.5);
    EXPECT_EQ(page(), "menuPage");
    // The final page alone would not rule out a brief visit, so the trace is asked as well.
    EXPECT_EQ(timesShown("Canvas/upgradePage"), 0);
    EXPECT_EQ(timesShown("Canvas/settingsPage"), 0);
    EXPECT_EQ(soundCount(0), music + 3) << "three dispatches, each opening the main menu with its music";
}

// The variants of Play and Back show that names are matched exactly, including case and trailing
// spaces. No hub is created here, so the language and video names have nobody to answer them.
TEST_F(DispatchTest, NamesWithoutAnActionDoNothing) {
    build();
    for (const char* name :
         {"Achievement", "FreeGift", "LeaderBoard", "PromoCode", "LevelFail", "LevelComplete", "GShare", "AddMoney",
          "play", "BACK", "Play ", "", "Rate", "Share", "MoreGames", "Language", "WatchVideo200", "Home", "2xCoins"}) {
        SCOPED_TRACE(std::string("'") + name + "'");
        // The default of -1 tells a missing total from a stored 0, so creating the key would also
        // count as a change.
        const int coins = store.getInt(GameEnum::TotalCoins, -1);
        UIInputHandler::instance->StringName(name);
        // Longer than the dispatch delay, so every name is acted on before the next one replaces
        // it.
        run(0.45);
        EXPECT_EQ(page(), "menuPage");
        EXPECT_EQ(store.getInt(GameEnum::TotalCoins, -1), coins);
    }
}

TEST_F(DispatchTest, TheMenuVideoPaysOnlyWhenWatchedToTheEnd) {
    build();
    AdManager& hub = makeHub();
    store.setInt(GameEnum::TotalCoins, 40);
    engine::ui::Text* coins = find("Canvas/menuPage/coinBox/totalCoinsText")->getComponent<engine::ui::Text>();
    struct Case {
        bool watched;
        int total;
        const char* toast;
    };
    // The cases share one store and their order matters: the closed video leaves 40, from which
    // the watched one reaches 40 + 1000 = 1040.
    for (const Case c : {Case{false, 40, ""}, Case{true, 1040, "Added 1000 Coins successfully."}}) {
        SCOPED_TRACE(c.watched ? "watched" : "closed");
        // A marker no refresh would write, so an untouched label can be told from one repainted
        // with the same total.
        coins->setText("?");
        // Cleared so that the callback from the previous case cannot pass for a new request.
        hub.RewardSuccessEvent = nullptr;
        press("Canvas/menuPage/WatchVideo200");
        run(0.45);
        ASSERT_TRUE(hub.RewardSuccessEvent) << "the video was asked for";
        // No video is held in this test ("not ready" is shown); the callback stands for the
        // video's outcome.
        ToastMessage::showToastOnUiThread("");
        hub.RewardSuccessEvent(c.watched);
        EXPECT_EQ(store.getInt(GameEnum::TotalCoins, -1), c.total);
        EXPECT_EQ(ToastMessage::lastText(), c.toast);
        EXPECT_EQ(coins->text(), c.watched ? "1040" : "?") << "the refresh hook runs only on a reward";
    }
}

TEST_F(DispatchTest, TheLanguageButtonAsksTheHubForTheLanguagePopup) {
    build();
    AdManager& hub = makeHub();
    press("Canvas/menuPage/Language");
    run(0.45);
    EXPECT_TRUE(hub.languageSelectionPopup->activeSelf());

    // Nobody listening (the hub switched off): nothing happens.
    hub.languageSelectionPopup->setActive(false);
    hub.gameObject().setActive(false);
    press("Canvas/menuPage/Language");
    run(0.45);
    EXPECT_FALSE(hub.languageSelectionPopup->activeSelf());
}

// ---- the level scene ----

namespace {

// Replaces the level's video and toast services with recorders, so a test decides how a video ends
// and can read the messages.
class LevelSceneButtonsTest : public MenuSceneTest {
protected:
    LevelSceneButtonsTest() {
        engine::Paths::setAssetRoot(TD_SOURCE_ASSETS);
        store.setString("HELP", "true");
        t.engine.addSubsystem<engine::physics::PhysicsWorld>();
        // The callback is stored, not called: the reward stays open until the test reports an
        // outcome.
        LevelServices::ShowRewardVideoWithCallback = [this](std::function<void(bool)> done) {
            video = std::move(done);
        };
        LevelServices::ShowToast = [this](const std::string& text) { toasts.push_back(text); };
    }
    // Both callbacks capture this fixture and are reached through LevelServices, not through the
    // object, so they must be dropped before the fixture is gone.
    ~LevelSceneButtonsTest() override {
        LevelServices::ShowRewardVideoWithCallback = nullptr;
        LevelServices::ShowToast = nullptr;
    }
    /// Level `level` of the race mode, as the menu leaves it, run up to its instruction.
    void enterLevel(int level) {
        // The shared values are set before the load, so the scene finds them when it is built.
        MenuShared::playWithoutChain = true;
        LevelSelectionShared::LevelNumber = level;
        GameManagerShared::cameFromMenu = true;
        t.engine.scenes().registerScene(2, "InGame", BuildInGameScene);
        // An empty scene is enough for the menu here, because the tests check just the name of the
        // active scene.
        t.engine.scenes().registerScene(1, "MainMenu", [](engine::World&) {});
        t.engine.scenes().loadSceneNow("InGame");
        t.frames(2);
        ASSERT_NE(GameManager::instance.get(), nullptr);
    }
    /// The complete page as a won level opens it (it pays the level's reward once).
    void openCompletePage() {
        GameManager::instance->levelCompletePage->setActive(true);
        t.frames(1);
    }
    // Levels count from 1 and the list from 0, so level 4 reads entry 3. A level outside the list,
    // 0 included, throws.
    int reward(int level) { return GameManager::instance->levelReward.at(static_cast<std::size_t>(level - 1)); }
    std::string coinText() {
        return find("Canvas/levelCompletePage/box/totalCoinsText")->getComponent<engine::ui::Text>()->text();
    }

    // Empty until a video is asked for, which the tests use to see whether the dispatch has
    // happened.
    std::function<void(bool)> video;
    std::vector<std::string> toasts;
};

}  // namespace

TEST_F(LevelSceneButtonsTest, DoubleCoinsPaysTheLevelsRewardAgainOnlyForAWatchedVideo) {
    struct Case {
        bool watched;
        int extra;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.watched ? "watched" : "closed");
        store.setInt(GameEnum::TotalCoins, 500);
        enterLevel(4);
        openCompletePage();
        // With a reward r, opening the page brings 500 to 500 + r; a watched video makes it 500 +
        // 2r and a closed one leaves it. Each case resets the total and reloads the level, so
        // nothing carries over.
        const int paid = 500 + reward(4);
        ASSERT_EQ(store.getInt(GameEnum::TotalCoins, -1), paid);
        video = nullptr;
        toasts.clear();
        press("Canvas/levelCompletePage/box/2xCoins");
        EXPECT_FALSE(video) << "the dispatcher waits 0.4 s";
        run(0.45);
        ASSERT_TRUE(video);
        video(c.watched);
        EXPECT_EQ(store.getInt(GameEnum::TotalCoins, -1), paid + c.extra * reward(4));
        EXPECT_EQ(coinText(), std::to_string(paid + c.extra * reward(4)));
        EXPECT_EQ(toasts, c.watched ? std::vector<std::string>{"Reward Successful."} : std::vector<std::string>{});
    }
}

TEST_F(LevelSceneButtonsTest, HomeShowsTheLoadingOverlayThenLoadsTheMenu) {
    enterLevel(2);
    openCompletePage();
    press("Canvas/levelCompletePage/box/HomeClicked");
    // Before the 0.4 s dispatch neither the overlay nor the scene change has begun; the next 0.15
    // s passes it.
    run(0.3);
    EXPECT_EQ(t.engine.scenes().activeSceneName(), "InGame");
    EXPECT_FALSE(GameManager::instance->loading->activeSelf());
    run(0.15);
    EXPECT_EQ(t.engine.scenes().activeSceneName(), "MainMenu");
    // The overlay came up in the frame the level ended: only the trace saw it.
    int loadingShown = 0;
    for (const auto& e : events("page")) loadingShown += e.at("path") == "Canvas/loading" && e.at("shown") == true;
    EXPECT_EQ(loadingShown, 1);
}

TEST_F(DispatchTest, TheScriptsPressActionGoesThroughTheDispatcher) {
    build();
    engine::Script script;
    tandem::definePressAction(script);
    std::string error;
    ASSERT_TRUE(script.parse("0 press SettingsOpen\n", "test.script", error)) << error;
    // The failed line must add no action and leave the first one in place: the run below still
    // plays exactly one click.
    EXPECT_FALSE(script.parse("0 press\n", "test.script", error)) << "a name is needed";
    const int clicks = soundCount(2);
    script.runDue(0.0);
    EXPECT_EQ(soundCount(2), clicks + 1);
    run(0.35);
    EXPECT_EQ(page(), "menuPage");
    run(0.1);
    EXPECT_EQ(page(), "settingsPage");
}
