// The settings page and the driving controls it sets: the sound toggle, the steering choice
// popup, and the level scene's touch controls bringing back the stored choice, with mouse and
// finger events fed through the game's own input (SDL events, no window). A small menu scene
// holds the page as the menu does; the level scene is the game's own.

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/audio/SoundClips.h"
#include "tandem/frontend/AutoSwitchControls.h"
#include "tandem/frontend/ControllsSound.h"
#include "tandem/frontend/ControlsPanel.h"
#include "tandem/frontend/ControlsSetting.h"
#include "tandem/frontend/SettingsPage.h"
#include "tandem/frontend/SettingsVantor.h"
#include "tandem/frontend/UIInputHandler.h"
#include "tandem/game/InGameScene.h"
#include "tandem/state/SharedState.h"
#include "vehicle/controls/TouchControls.h"
#include "vehicle/KitSettings.h"
#include "vehicle/PlayerInput.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>

using engine::GameObject;
using namespace tandem;

namespace {

// Drives the settings page, the steering popup and the level's touch controls, and checks what
// reaches the store, the sound device and the panel. The first fixture builds a whole engine with
// a small menu and the real level, and feeds it SDL events one frame at a time. Its start()
// replaces the engine but keeps the store, which stands for a restart of the program. The second
// fixture builds only the touch panel with the game's components, so that stored values, row
// indexes and input modes can be tried one by one. Loading a scene or restarting ends the life of
// objects taken from the scene before.
constexpr int kW = 1920, kH = 1080;
// The store key of the steering choice: 0 is the buttons and 2 the wheel. Type 1, tilt, can be
// active on a panel but is not written here.
constexpr const char* kSteering = "controlstypeenum";

/// Warnings logged while it lives.
struct LogCapture {
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    // Members are initialised before the constructor body runs, so this holds the old logger
    // before the capturing one replaces it.
    std::shared_ptr<spdlog::logger> previous = spdlog::default_logger();
    LogCapture() {
        auto logger = std::make_shared<spdlog::logger>("capture", sink);
        // Only the message itself is kept, without time or level, and the ring holds the last 64
        // lines.
        logger->set_pattern("%v");
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(previous); }
    std::string text() const {
        std::string all;
        for (const std::string& line : sink->last_formatted()) all += line + "\n";
        return all;
    }
};

/// The store lives across "restarts" (a new engine); the sound device records what would play.
class Settings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Paths::setAssetRoot(TD_BUILT_ASSETS);
        std::string error;
        ASSERT_TRUE(SoundClips::loadShared(std::string(TD_BUILT_ASSETS) + "/sounds/clips.json", error)) << error;
    }

    void SetUp() override {
        spdlog::set_level(spdlog::level::warn);
        store_.openInMemory();
        // The store and the sound device are in place before start(), because the scenes built by
        // the engine use both.
        engine::Store::bind(&store_);
        store_.setString("HELP", "true");  // no first-time help between the countdown and the controls
        sound_ = &engine::Audio::install<engine::NullSoundDevice>();
        engine::Audio::setMasterVolume(1.0f);
        start();
    }
    void TearDown() override {
        // The engine goes first, while the store and the sound device still exist for objects that
        // use them as they are destroyed. The volume and the render settings are static, so they
        // are put back for the next test.
        engine_.reset();
        engine::Audio::shutdown();
        engine::Audio::setMasterVolume(1.0f);
        engine::Store::unbindIf(&store_);
        engine::render::RenderSettings::reset();
    }

    /// A fresh run of the program over the same store: the engine and its scenes.
    void start() {
        // The old engine is destroyed before the new one is made. Assigning make_unique alone
        // would construct the second engine while the first was still alive.
        engine_.reset();
        // These values live outside the engine and would be cleared by a real restart, so they are
        // reset by hand. The store is left alone on purpose, as it is what a restart keeps.
        ResetRunWideValues();
        engine::render::RenderSettings::reset();
        engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(),
                                                   engine::Engine::Config{1.0 / 30.0, 0.0});
        input_ = &engine_->addSubsystem<engine::input::Input>(engine::input::Input::Config{{kW, kH}, 2.0f});
        // The event system takes the input pointer, so Input has to be added before it.
        events_ = &engine_->addSubsystem<engine::ui::EventSystem>(input_);
        engine::ui::UiSystem::Config ui;
        ui.screenSize = {kW, kH};
        engine_->addSubsystem<engine::ui::UiSystem>(engine_->dispatcher(), ui);
        engine_->addSubsystem<engine::TweenSystem>();
        engine_->addSubsystem<engine::physics::PhysicsWorld>();
        engine::render::Camera::setScreenSize({kW, kH});
        // The builder runs again on each load of the menu and points settingsPage_ at the new
        // page.
        engine_->scenes().registerScene(1, "MainMenu", [this](engine::World& w) { buildMenu(w); });
        engine_->scenes().registerScene(2, "InGame", BuildInGameScene);
        engine_->frame();
    }

    /// The menu as far as this page needs it: the dispatcher first, the sound player, the page.
    void buildMenu(engine::World& w) {
        w.beginBuild();
        w.createObject("UIInputHandler").addComponent<UIInputHandler>();
        w.createObject("AudioClipManager").addComponent<AudioClipManager>().Sounds =
            SoundClips::shared().slots("MainMenu");
        engine::ui::Canvas& canvas = engine::ui::widgets::canvas(w, "Canvas");
        settingsPage_ = &BuildSettingsPage(w, canvas.transform());
        w.endBuild();
    }

    /// Loads the menu and opens its settings page, as the page handler's Open_Settings does.
    void openSettings() {
        // The menu is loaded afresh even when one is already up, so the popup's first opening in a
        // scene can happen again and settingsPage_ is valid after a level.
        engine_->scenes().loadSceneNow("MainMenu");
        run(0.1);
        settingsPage_->setActive(true);
        run(1.0);  // the page's fly-in
    }

    /// Enters a level as the menu does and runs until the driving controls are up.
    vehicle::TouchControlPanel& enterLevel() {
        LevelSelectionShared::LevelNumber = 1;
        GameManagerShared::cameFromMenu = true;
        engine_->scenes().loadSceneNow("InGame");
        // The wait is bounded, so a level that never shows its instruction fails the check below
        // instead of hanging the run.
        for (int i = 0; i < 120 && !shown("Canvas/instruction_1"); ++i) engine_->frame();
        EXPECT_TRUE(shown("Canvas/instruction_1"));
        click("Canvas/instruction_1/box/HideInstruction_1");
        run(4.0);  // the countdown
        EXPECT_TRUE(shown("Canvas/controls"));
        // The reference returned points into this level's scene and must not be used after another
        // scene load or start().
        auto* panel = engine_->world().findObjectOfType<vehicle::TouchControlPanel>();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }

    GameObject* find(const std::string& path) const { return engine_->world().find(path); }
    bool shown(const std::string& path) const {
        // A missing object counts as not shown, and so does an active one under a hidden parent.
        const GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    void run(double seconds) {
        // Time is counted on the engine's virtual clock in whole frames, so a run may go slightly
        // past the end. The 1e-9 in the loop absorbs rounding in the summed frame times, which
        // could otherwise cost one extra frame.
        const double end = engine_->time().realtimeSinceStartup + seconds;
        while (engine_->time().realtimeSinceStartup + 1e-9 < end) engine_->frame();
    }
    glm::vec2 centreOf(const std::string& path) const {
        const GameObject* o = find(path);
        glm::vec2 at{0.0f};
        // The ASSERT macros return nothing and so cannot be used in a method with a result. A
        // missing element is recorded as a failure and the point (0, 0) is returned.
        EXPECT_TRUE(o && events_->screenCenterOf(*o, at)) << path;
        return at;
    }

    // ---- SDL events through the game's input ----
    void mouse(bool down, glm::vec2 at) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        input_->queueEvent(e);
        // Each event gets a frame of its own, so a press and its release are never handled in the
        // same one.
        engine_->frame();
    }
    /// A mouse click on an element's centre, then a little time.
    void click(const std::string& path) {
        // The centre is read once, so the release lands where the press did even if the press
        // changes the layout.
        const glm::vec2 at = centreOf(path);
        mouse(true, at);
        mouse(false, at);
        run(0.1);
    }
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // SDL gives touch positions as fractions of the window, unlike the mouse's pixels: x 960
        // of 1920 becomes 0.5.
        e.tfinger.x = at.x / kW;
        e.tfinger.y = at.y / kH;
        input_->queueEvent(e);
        engine_->frame();
    }

    // The default -100 is no steering type, so a key that was never written cannot be taken for
    // the buttons' 0.
    int stored() const { return store_.getInt(kSteering, -100); }
    /// The voices of a clip that are sounding.
    int voicesOf(const std::string& clip) const {
        int n = 0;
        for (const auto& v : sound_->activeVoices())
            if (v.clip == clip) ++n;
        return n;
    }

    // Declared before engine_, and members are destroyed in reverse order, so the store outlives
    // the engine.
    engine::KeyValueStore store_;
    engine::NullSoundDevice* sound_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    engine::input::Input* input_ = nullptr;
    engine::ui::EventSystem* events_ = nullptr;
    GameObject* settingsPage_ = nullptr;
};

::testing::AssertionResult steersWith(const vehicle::TouchControlPanel& panel, int type) {
    // A group that is not set counts as hidden.
    const bool buttons = panel.buttonGroup && panel.buttonGroup->activeInHierarchy();
    const bool wheel = panel.wheelGroup && panel.wheelGroup->activeInHierarchy();
    // Tilt is judged by the panel's type alone. For 0 the buttons must be up and the wheel hidden;
    // for 2 it is the reverse, so both groups showing at once fails either way.
    const bool groupsRight = type == 1 || (type == 0 ? buttons && !wheel : wheel && !buttons);
    if (panel.steeringType() == type && groupsRight) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "steering type " << panel.steeringType() << ", buttons "
                                         << (buttons ? "shown" : "hidden") << ", wheel " << (wheel ? "shown" : "hidden")
                                         << "; wanted type " << type;
}

// ---- the sound toggle ----

TEST_F(Settings, TheToggleSwitchesMusicAndEffectsTogetherAndANewMenuSwitchesTheSoundBackOn) {
    engine::Audio::setMasterVolume(0.0f);  // muted in an earlier menu scene
    engine_->scenes().loadSceneNow("MainMenu");
    run(0.5);
    EXPECT_EQ(engine::Audio::masterVolume(), 0.0f) << "the setting holds until a settings page starts";

    settingsPage_->setActive(true);
    run(1.0);
    auto* page = SettingsVantor::instance.get();
    ASSERT_NE(page, nullptr);
    const auto* icon = page->soundBtn.get();
    EXPECT_EQ(engine::Audio::masterVolume(), 1.0f) << "the page's first start switches the sound on";
    EXPECT_EQ(icon->sprite(), page->soundOn);
    EXPECT_EQ(page->soundState->text(), "ON");

    // The press is sent by hand because click() would add its own 0.1 s. The first check comes 0.2
    // s and two frames after the start, before the 0.4 s delay is over; the second comes 0.3 s
    // later, after it.
    const glm::vec2 at = centreOf("Canvas/settingsPages/box/soundRow/Sound");
    mouse(true, at);
    mouse(false, at);
    run(0.2);
    EXPECT_EQ(engine::Audio::masterVolume(), 1.0f) << "the dispatcher acts 0.4 s after the press";
    run(0.3);
    EXPECT_EQ(engine::Audio::masterVolume(), 0.0f);
    EXPECT_EQ(sound_->masterVolume(), 0.0f) << "the device's one volume over music and effects";
    EXPECT_EQ(icon->sprite(), page->soundOff);
    EXPECT_EQ(page->soundState->text(), "OFF");

    click("Canvas/settingsPages/box/soundRow/Sound");
    run(0.5);
    EXPECT_EQ(sound_->masterVolume(), 1.0f);
    EXPECT_EQ(icon->sprite(), page->soundOn);

    click("Canvas/settingsPages/box/soundRow/Sound");
    run(0.5);
    // Fatal, because the checks after the reload mean something only if the sound is muted at this
    // point.
    ASSERT_EQ(sound_->masterVolume(), 0.0f);
    engine_->scenes().loadSceneNow("MainMenu");
    run(0.5);
    EXPECT_EQ(sound_->masterVolume(), 0.0f) << "muted across the scene change";
    EXPECT_FALSE(store_.hasKey("sound")) << "nothing stored";
    // buildMenu has replaced settingsPage_ during the reload, so this opens the new scene's page,
    // whose first start sets the volume to 1.
    settingsPage_->setActive(true);
    run(0.2);
    EXPECT_EQ(sound_->masterVolume(), 1.0f) << "the new menu's settings page switched it back on";
}

// ---- the steering choice popup ----

TEST_F(Settings, ThePopupStoresTheWheelWhenFirstOpenedAndEachOptionItsChoice) {
    openSettings();
    ASSERT_FALSE(store_.hasKey(kSteering)) << "a fresh installation";
    click("Canvas/settingsPages/box/steeringRow/Controls");
    ASSERT_TRUE(shown("Canvas/settingsPages/controlsPopup"));
    run(0.5);
    EXPECT_EQ(stored(), 2) << "opening it on a fresh installation chose the wheel without a touch";
    const std::string box = "Canvas/settingsPages/controlsPopup/box/";
    // Joins the names of the marks that are showing. Both would give "wheelbuttons" and none an
    // empty string, so comparing with one name also checks that the other mark is hidden.
    auto marks = [&] {
        return std::string(shown(box + "WheelOption/rightMark") ? "wheel" : "") +
               (shown(box + "ButtonsOption/rightMark") ? "buttons" : "");
    };
    EXPECT_EQ(marks(), "wheel");

    // The presses end on the buttons, so the reopening below can tell a kept choice (0) from the
    // wheel being chosen again (2).
    const struct {
        const char* option;
        int stored;
        const char* marked;
    } presses[] = {{"ButtonsOption", 0, "buttons"}, {"WheelOption", 2, "wheel"}, {"ButtonsOption", 0, "buttons"}};
    for (const auto& p : presses) {
        click(box + p.option);
        EXPECT_EQ(stored(), p.stored) << p.option;
        EXPECT_EQ(marks(), p.marked) << p.option;
    }

    click(box + "ClosePopup");
    EXPECT_FALSE(shown("Canvas/settingsPages/controlsPopup"));
    click("Canvas/settingsPages/box/steeringRow/Controls");
    run(0.5);
    EXPECT_EQ(stored(), 0) << "only the first opening in a scene chooses the wheel";
    EXPECT_EQ(marks(), "buttons");
}

// A choice already made is shown when the popup first opens in a later menu, never reset.
TEST_F(Settings, APlayersChoiceSurvivesOpeningThePopupInALaterMenu) {
    // The same steps without a stored key end at 2, so a 0 that survives shows that a stored 0
    // counts as a choice and not as nothing stored.
    store_.setInt(kSteering, 0);
    openSettings();
    click("Canvas/settingsPages/box/steeringRow/Controls");
    run(0.5);
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(shown("Canvas/settingsPages/controlsPopup/box/ButtonsOption/rightMark"));
    EXPECT_FALSE(shown("Canvas/settingsPages/controlsPopup/box/WheelOption/rightMark"));
}

// ---- the level scene's controls ----

TEST_F(Settings, TheLevelSteersWithTheChoiceStoredOnTheMenuAndAfterARestart) {
    // A fresh installation: nothing stored, the buttons steer, and the left button turns left.
    {
        // The braces end the panel reference before openSettings() unloads the level it belongs
        // to.
        vehicle::TouchControlPanel& panel = enterLevel();
        EXPECT_TRUE(steersWith(panel, 0));
        const glm::vec2 left = centreOf("Canvas/controls/TouchControls/ButtonControls/Left");
        finger(SDL_FINGERDOWN, 7, left);
        run(0.5);
        // Steering to the left is negative. The finger stays down during the half second, so the
        // command is read while the button is held.
        EXPECT_LT(panel.playerCommand().steer, -0.5f);
        finger(SDL_FINGERUP, 7, left);
    }

    // The wheel chosen in the menu steers the next level...
    openSettings();
    click("Canvas/settingsPages/box/steeringRow/Controls");
    click("Canvas/settingsPages/controlsPopup/box/WheelOption");
    ASSERT_EQ(stored(), 2);
    EXPECT_TRUE(steersWith(enterLevel(), 2));

    // ...and the buttons chosen in the menu steer every level after a restart.
    openSettings();
    click("Canvas/settingsPages/box/steeringRow/Controls");
    click("Canvas/settingsPages/controlsPopup/box/ButtonsOption");
    ASSERT_EQ(stored(), 0);
    // The new engine shares only the store with the old one, so the buttons can come back only
    // from there. The second restart shows that playing a level left the stored choice unchanged.
    start();
    EXPECT_TRUE(steersWith(enterLevel(), 0));
    start();
    EXPECT_TRUE(steersWith(enterLevel(), 0));
}

TEST_F(Settings, TiltChosenDuringALevelIsNotStoredSoTheNextLevelSteersAsBefore) {
    store_.setInt(kSteering, 2);
    vehicle::TouchControlPanel& panel = enterLevel();
    auto* controls = panel.gameObject().getComponent<ControlsPanel>();
    ASSERT_NE(controls, nullptr);
    // Row 1 is tilt: the panel switches at once while the stored 2 stays, which is what the next
    // level reads.
    controls->ChangeController(1);
    EXPECT_TRUE(steersWith(panel, 1));
    EXPECT_EQ(stored(), 2);
    // This destroys the level, so panel and controls must not be used from here on.
    start();
    EXPECT_TRUE(steersWith(enterLevel(), 2));
}

TEST_F(Settings, APedalSoundsWhileAFingerHoldsItAndStopsWhenLifted) {
    enterLevel();
    for (const char* pedal : {"Gas", "Brake"}) {
        SCOPED_TRACE(pedal);
        const std::string path = std::string("Canvas/controls/TouchControls/") + pedal;
        const glm::vec2 at = centreOf(path);
        // On the second pass this also shows that the first pedal left no voice behind.
        EXPECT_EQ(voicesOf("pedal_press"), 0);
        finger(SDL_FINGERDOWN, 3, at);
        run(0.05);
        ASSERT_EQ(voicesOf("pedal_press"), 1);
        for (const auto& v : sound_->activeVoices())
            if (v.clip == "pedal_press") {
                EXPECT_FALSE(v.loop) << "played once";
            }
        finger(SDL_FINGERUP, 3, at);
        // No extra time is run: the frame inside finger() must already have ended the voice.
        EXPECT_EQ(voicesOf("pedal_press"), 0);
    }
}

// ---- the game's side of the kit's panel, on its own ----

class ControlsPanelTest : public ::testing::Test {
protected:
    ControlsPanelTest() {
        store_.openInMemory();
        engine::Store::bind(&store_);
        engine::Paths::setAssetRoot(TD_BUILT_ASSETS);
        engine_.frame();
    }
    ~ControlsPanelTest() override { engine::Store::unbindIf(&store_); }

    /// The kit's panel built hidden as the level scene has it, with the game's components.
    vehicle::TouchControlPanel& panel(vehicle::InputMode mode = vehicle::InputMode::TouchScreen,
                                      const std::string& asset = "vehicles/kit.json") {
        engine::World& w = engine_.world();
        w.beginBuild();
        engine::ui::Canvas& canvas = engine::ui::widgets::canvas(w, "Canvas");
        canvas_ = &canvas.gameObject();
        GameObject& controls = w.createObject("controls", &canvas.transform());
        // Hidden before the panel is built below it, so the game's components first come alive in
        // show(). That leaves a test time to start capturing the log.
        controls.setActive(false);
        vehicle::KitSettings kit;
        kit.inputMode = mode;
        vehicle::TouchControlPanel& p = vehicle::TouchControlPanel::build(w, controls.transform(), kit);
        auto& force = p.gameObject().addComponent<AutoSwitchControls>();
        force.panel = &p;
        force.settingsAsset = asset;
        p.gameObject().addComponent<ControlsPanel>().panel = &p;
        w.endBuild();
        return p;
    }
    /// Shows the controls, as the level does when the countdown ends.
    void show(vehicle::TouchControlPanel& p) {
        p.transform().parent()->gameObject().setActive(true);
        engine_.frame();
    }

    /// Removes the last panel built.
    void dropPanel() {
        // The controls and the panel hang under the canvas and go with it, so a reference from
        // panel() is dead after this call.
        engine_.world().destroy(*canvas_);
        engine_.frame();
    }

    engine::KeyValueStore store_;
    GameObject* canvas_ = nullptr;
    engine::Engine engine_{std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 30.0, 0.0}};
};

TEST_F(ControlsPanelTest, AStoredChoiceOutsideItsRangeReadsAsTheNearestEndAndIsLogged) {
    const struct {
        int stored;
        int steering;  // what the panel steers with once shown
        bool logged;
    } cases[] = {{-3, 0, true}, {INT32_MIN, 0, true}, {0, 0, false}, {1, 0, false},
                 {2, 2, false}, {3, 2, true},         {99, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        store_.setInt(kSteering, c.stored);
        vehicle::TouchControlPanel& p = panel();
        // Capturing starts after the panel is built, so only warnings from showing it are counted.
        // A stored 99 reads as 2 and is logged, while 2 itself passes silently.
        LogCapture log;
        show(p);
        EXPECT_TRUE(steersWith(p, c.steering));
        EXPECT_EQ(log.text().find("out of range") != std::string::npos, c.logged) << log.text();
        // 1 is in range but never written by the game: it leaves the scene's steering (the
        // buttons here) and the store as they are; the others store what they steer with.
        EXPECT_EQ(store_.getInt(kSteering), c.stored == 1 ? 1 : c.steering);
        dropPanel();
    }
}

TEST_F(ControlsPanelTest, ChangeControllerAppliesARowAndStoresOnlyTheButtonsAndTheWheel) {
    const struct {
        int index;
        int steering;
        int stored;  // 5: nothing written over the 5 put there first
    } cases[] = {{0, 0, 0}, {1, 1, 5}, {2, 2, 2}, {-1, 2, 5}, {3, 2, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        store_.setInt(kSteering, 0);
        vehicle::TouchControlPanel& p = panel();
        show(p);
        // Starting from the wheel makes rows 0 and 1 visible as changes, while the indexes -1 and
        // 3, which match no row, must leave type 2 in place.
        p.setSteeringType(2);
        // Written after show(), which would have pulled an out-of-range 5 back to 2. Any write by
        // ChangeController then replaces the 5, and a row that stores nothing leaves it.
        store_.setInt(kSteering, 5);
        p.gameObject().getComponent<ControlsPanel>()->ChangeController(c.index);
        EXPECT_TRUE(steersWith(p, c.steering));
        EXPECT_EQ(store_.getInt(kSteering), c.stored);
        dropPanel();
    }
}

TEST_F(ControlsPanelTest, TheControlsAreForcedIntoTouchModeUnlessTheKitAssetIsMissing) {
    store_.setInt(kSteering, 2);
    {
        vehicle::TouchControlPanel& p = panel(vehicle::InputMode::Keyboard);
        // Built for the keyboard, the panel starts with its buttons hidden, so finding them
        // visible after show() proves the switch to touch mode.
        ASSERT_TRUE(p.buttonsHidden());
        show(p);
        EXPECT_TRUE(p.enabled());
        EXPECT_FALSE(p.buttonsHidden());
        EXPECT_TRUE(steersWith(p, 2)) << "restored once in touch mode";
        EXPECT_TRUE(p.gameObject().getComponent<AutoSwitchControls>()->loaded);
        dropPanel();
    }
    LogCapture log;
    vehicle::TouchControlPanel& p = panel(vehicle::InputMode::Keyboard, "vehicles/missing.json");
    show(p);
    EXPECT_FALSE(p.enabled()) << "keeps the mode it was built with";
    EXPECT_TRUE(p.buttonsHidden());
    // The store still holds 2 from the start of the test, so type 0 here means the stored choice
    // was not applied.
    EXPECT_EQ(p.steeringType(), 0) << "and no steering was restored";
    EXPECT_NE(log.text().find("missing.json"), std::string::npos) << log.text();
}

}  // namespace
