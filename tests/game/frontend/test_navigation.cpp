// The menu scene's pages: where it opens (fresh start, after a level result), the navigation
// map through the named buttons, the main menu's level-type panel and its timings, and the play
// button and level-type buttons pressed with the real SDL mouse through an offscreen window.
#include "../../engine/events/RealInput.h"
#include "MenuFixture.h"

#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/frontend/Menu.h"
#include "tandem/frontend/PageHandler.h"
#include "tandem/state/GameEnum.h"

#include <SDL.h>

using namespace tandem;
using menutest::MenuSceneTest;

namespace {

class NavigationTest : public MenuSceneTest {
protected:
    glm::vec3 panelScale() { return find("Canvas/menuPage/levelTypePage")->transform().localScale(); }
    /// How often a page was shown, from the trace.
    int timesShown(const std::string& path) {
        int n = 0;
        for (const auto& e : events("page")) n += e.at("path") == path && e.at("shown") == true;
        return n;
    }
};

}  // namespace

TEST_F(NavigationTest, AFreshStartOpensTheMainMenuInChainedModeWithTheMenuMusic) {
    build();
    EXPECT_EQ(page(), "menuPage");
    EXPECT_FALSE(shown("upgradeEnvironment"));
    EXPECT_FALSE(shown("Canvas/menuPage/levelTypePage"));
    EXPECT_FALSE(Menu::playWithoutChain);
    EXPECT_TRUE(GameManagerShared::cameFromMenu);
    EXPECT_EQ(Menu::instance.get(), find("Canvas/menuPage")->getComponent<Menu>());
    EXPECT_EQ(PageHandler::instance.get(), find("PageHandler")->getComponent<PageHandler>());

    // The progress keys exist before any page reads them, and the coin text shows the total.
    EXPECT_EQ(store.getInt(GameEnum::TotalCoins, -1), 0);
    EXPECT_EQ(store.getString(GameEnum::vehiclePurchased), GameEnum::defaultVehiclePurchased);
    EXPECT_EQ(store.getInt(GameEnum::levelUnlocked, -1), 1);
    EXPECT_EQ(store.getInt(GameEnum::levelUnlockedWithoutChain, -1), 1);
    EXPECT_EQ(find("Canvas/menuPage/coinBox/totalCoinsText")->getComponent<engine::ui::Text>()->text(), "0");

    // The menu's own music goes into slot 0: played on opening and once more on the first frame.
    ASSERT_TRUE(AudioClipManager::Instance);
    ASSERT_GT(AudioClipManager::Instance->Sounds.size(), 0u);
    ASSERT_NE(AudioClipManager::Instance->Sounds[0], nullptr);
    EXPECT_EQ(AudioClipManager::Instance->Sounds[0], SoundClips::shared().clip("MenuSound"));
    EXPECT_EQ(soundCount(0), 2);
}

TEST_F(NavigationTest, ALevelResultOpensTheGarageOnceAndTheNextStartOpensTheMainMenu) {
    struct Case {
        const char* name;
        bool complete, fail;
    };
    for (const Case c : {Case{"complete", true, false}, Case{"fail", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        store.setInt(GameEnum::TotalCoins, 250);
        LevelCompleteShared::isLevelComplete = c.complete;
        LevelFailShared::isLevelFail = c.fail;
        build();
        EXPECT_EQ(page(), "upgradePage");
        EXPECT_TRUE(shown("upgradeEnvironment"));
        EXPECT_FALSE(LevelCompleteShared::isLevelComplete);
        EXPECT_FALSE(LevelFailShared::isLevelFail);
        EXPECT_EQ(store.getInt(GameEnum::TotalCoins, -1), 250) << "existing progress is never overwritten";

        build();  // a home button inside a level: no new result
        EXPECT_EQ(page(), "menuPage");
        EXPECT_FALSE(shown("upgradeEnvironment"));
    }
}

TEST_F(NavigationTest, TheNamedButtonsFollowTheNavigationMap) {
    build();
    struct Step {
        const char* button;
        const char* to;
        bool showroom;
    };
    // Every step leaves exactly one page showing; the showroom shows with the garage and stays
    // as it was on the level selection.
    const Step steps[] = {
        {"Canvas/menuPage/Play", "upgradePage", true},
        {"Canvas/upgradePage/CarSelect", "levelSelectionPage", true},
        {"Canvas/levelSelectionPage/BackBtn", "upgradePage", true},
        {"Canvas/upgradePage/Back", "menuPage", false},
        {"Canvas/menuPage/SettingsOpen", "settingsPage", false},
        {"Canvas/settingsPage/SettingsClose", "menuPage", false},
    };
    const std::string before = page();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        const std::string from = page();
        press(s.button);
        run(0.35);
        EXPECT_EQ(page(), from) << "the dispatcher acts 0.4 s after the press";
        run(0.1);
        EXPECT_EQ(page(), s.to);
        EXPECT_EQ(shown("upgradeEnvironment"), s.showroom);
    }
    EXPECT_FALSE(Menu::playWithoutChain) << "the named Play keeps the mode";
}

TEST_F(NavigationTest, CloseSettingsOnlySwapsTheSettingsForTheMainMenu) {
    build();
    PageHandler::instance->Open_Upgrade();
    PageHandler::instance->Open_Settings();
    EXPECT_EQ(page(), "settingsPage");
    EXPECT_TRUE(shown("upgradeEnvironment")) << "settings leave the showroom as it was";
    PageHandler::instance->Close_Settings();
    EXPECT_EQ(page(), "menuPage");
    EXPECT_TRUE(shown("upgradeEnvironment"));
    // Only Open_Menu hides the showroom.
    PageHandler::instance->Open_Menu();
    EXPECT_FALSE(shown("upgradeEnvironment"));
}

TEST_F(NavigationTest, TheLevelTypeButtonsChooseTheModeAndOpenTheGarageLater) {
    struct Case {
        int type;
        bool before, after;
    };
    const Case cases[] = {{1, false, true},  {2, true, false}, {1, true, true},
                          {2, false, false}, {0, true, true},  {3, false, false}};
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        PageHandler::instance->Open_Menu();
        Menu::playWithoutChain = c.before;
        const int clicks = soundCount(2);
        Menu::instance->LevelTypeSelected(c.type);
        EXPECT_EQ(Menu::playWithoutChain, c.after);
        EXPECT_EQ(soundCount(2), clicks + 1) << "the sound does not wait for the garage";
        run(0.15);
        EXPECT_EQ(page(), "menuPage");
        run(0.1);
        EXPECT_EQ(page(), "upgradePage");
    }
}

TEST_F(NavigationTest, PlayTwiceQuicklyShowsThePanelOnceSoundsTwiceAndEndsAtFullSize) {
    build();
    const std::string panel = "Canvas/menuPage/levelTypePage";
    press("Canvas/menuPage/playBtn");
    EXPECT_TRUE(shown(panel));
    EXPECT_EQ(panelScale(), glm::vec3(0.0f)) << "the pop starts from nothing";
    run(0.1);
    const float mid = panelScale().x;
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f);
    press("Canvas/menuPage/playBtn");
    EXPECT_EQ(timesShown(panel), 1);
    EXPECT_EQ(soundCount(2), 2);

    // The second pop only reaches the size the first had got to; the reset puts it right.
    run(1.0);
    EXPECT_NEAR(panelScale().x, mid, 0.02f);
    run(1.0);
    EXPECT_EQ(panelScale(), glm::vec3(1.0f));

    // The panel is hidden again whenever the main menu shows.
    PageHandler::instance->Open_Upgrade();
    PageHandler::instance->Open_Menu();
    EXPECT_FALSE(shown(panel));
}

TEST_F(NavigationTest, RaceChosenBeforeALevelIsStillChosenOnTheWayBack) {
    build();
    press("Canvas/menuPage/playBtn");
    press("Canvas/menuPage/levelTypePage/RaceMode");
    run(0.25);
    ASSERT_EQ(page(), "upgradePage");
    EXPECT_TRUE(Menu::playWithoutChain);

    // The level scene sets its result flag; the menu comes back on the garage in the same mode.
    LevelCompleteShared::isLevelComplete = true;
    build();
    EXPECT_EQ(page(), "upgradePage");
    EXPECT_TRUE(Menu::playWithoutChain);
    press("Canvas/upgradePage/Back");
    run(0.45);
    EXPECT_EQ(page(), "menuPage");
    EXPECT_TRUE(Menu::playWithoutChain);
}

// ---- the real mouse ----

namespace {

constexpr int kW = 1280, kH = 720;

/// The menu scene in an offscreen window, clicked with SDL mouse events pushed into SDL's queue
/// and read by the engine's own input pump.
class RealMouseTest : public MenuSceneTest {
protected:
    static void SetUpTestSuite() { window_ = enginetest::openOffscreenWindow({kW, kH}, skipReason_); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << skipReason_;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input_ = &t.engine.addSubsystem<engine::input::Input>();
        input_->setWindow(window_);
        events_ = &t.engine.addSubsystem<engine::ui::EventSystem>(input_);
        engine::ui::UiSystem::Config ui;
        ui.screenSize = {kW, kH};
        t.engine.addSubsystem<engine::ui::UiSystem>(t.engine.dispatcher(), ui);
    }

    glm::vec2 centreOf(const std::string& path) {
        glm::vec2 at{0.0f};
        const engine::GameObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        if (o) {
            EXPECT_TRUE(events_->screenCenterOf(*o, at)) << path;
        }
        return at;
    }
    void mouseButton(bool down, glm::vec2 at) { enginetest::pushMouseButton(*window_, down, at); }
    /// A left click on an element's centre: down on one frame, up on the next.
    void clickOn(const std::string& path) {
        const glm::vec2 at = centreOf(path);
        mouseButton(true, at);
        t.frames(1);
        mouseButton(false, at);
        t.frames(1);
    }

    static inline engine::platform::Window* window_ = nullptr;
    static inline std::string skipReason_;
    engine::input::Input* input_ = nullptr;
    engine::ui::EventSystem* events_ = nullptr;
};

}  // namespace

TEST_F(RealMouseTest, ClickingPlayThenAModeButtonOpensTheGarageInThatMode) {
    struct Case {
        const char* button;
        bool race;
    };
    for (const Case c : {Case{"RaceMode", true}, Case{"ChainedMode", false}}) {
        SCOPED_TRACE(c.button);
        Menu::playWithoutChain = !c.race;
        build();
        run(1.0);  // the page's own pop-in has ended
        clickOn("Canvas/menuPage/playBtn");
        ASSERT_TRUE(shown("Canvas/menuPage/levelTypePage"));
        run(0.6);  // the pop has ended, so the buttons are where they belong
        clickOn(std::string("Canvas/menuPage/levelTypePage/") + c.button);
        EXPECT_EQ(Menu::playWithoutChain, c.race);
        EXPECT_EQ(page(), "menuPage");
        run(0.25);
        EXPECT_EQ(page(), "upgradePage");
        EXPECT_TRUE(shown("upgradeEnvironment"));
    }
}

TEST_F(RealMouseTest, AClickOnANamedButtonPressesItDownAndActsLater) {
    build();
    run(1.0);  // the page's own pop-in has ended
    const std::string garage = "Canvas/menuPage/Play";
    const glm::vec2 at = centreOf(garage);
    mouseButton(true, at);
    t.frames(1);
    mouseButton(false, at);
    t.frames(1);
    run(0.06);
    EXPECT_NEAR(find(garage)->transform().localScale().x, 0.8f, 1e-3f);
    run(0.1);
    EXPECT_EQ(find(garage)->transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(page(), "menuPage");
    run(0.3);
    EXPECT_EQ(page(), "upgradePage");
}
