// The level-selection page as built for the menu: lock marks, the row's scroll target and the
// stepping position for each mode's counters, the mend of a counter below 1, the stepping
// animation, and cards opened by real SDL mouse, finger and wheel events through an offscreen
// window (skipped when none can be made on this machine).
#include "../../engine/events/RealInput.h"
#include "../state/StateFixture.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/frontend/LevelSelection.h"
#include "tandem/frontend/LevelSelectionPage.h"
#include "tandem/frontend/UIInputHandler.h"
#include "tandem/state/GameEnum.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using tandem::GameEnum;
using tandem::LevelSelection;

namespace {

constexpr int kW = 1280, kH = 720;

// Fixture that runs the page in a real engine. One window serves the whole suite, while each test
// gets its own engine, trace file and log capture. Tests build the page with showPage, push SDL
// events or call the page directly, let frames pass, then read the result from the page's fields,
// the trace or the load counter.
class LevelSelectionTest : public statetest::StateTest {
protected:
    static void SetUpTestSuite() { window_ = enginetest::openOffscreenWindow({kW, kH}, skipReason_); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    // When the window is missing, this returns before anything is set, yet gtest still calls
    // TearDown. That is why TearDown checks previousLogger_ and dir_ before using them.
    void SetUp() override {
        if (!window_) GTEST_SKIP() << skipReason_;
        // The test's name is part of the path, so tests do not share a trace file. Whatever an
        // earlier run left there is deleted before the trace is opened.
        dir_ = std::filesystem::temp_directory_path() /
               ("td_levels_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(engine::Trace::open((dir_ / "trace.jsonl").string()));
        previousLogger_ = spdlog::default_logger();
        // Keeps the last 64 log messages in memory. The "%v" pattern reduces each to its bare
        // text, without time or level, for tests that search for a warning.
        log_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
        auto logger = std::make_shared<spdlog::logger>("capture", log_);
        logger->set_pattern("%v");
        spdlog::set_default_logger(logger);
        engine::Audio::install<engine::NullSoundDevice>();
        // SDL has one event queue for the whole process, so events still pending from an earlier
        // test would otherwise reach this test's first frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(),
                                                   engine::Engine::Config{1.0 / 60.0, 0.0});
        // Input comes first because the event system is constructed with a pointer to it.
        input_ = &engine_->addSubsystem<engine::input::Input>();
        input_->setWindow(window_);
        events_ = &engine_->addSubsystem<engine::ui::EventSystem>(input_);
        engine::ui::UiSystem::Config ui;
        // The UI is given the same size as the window, so that points computed from the layout can
        // be used as window positions for pushed events.
        ui.screenSize = {kW, kH};
        engine_->addSubsystem<engine::ui::UiSystem>(engine_->dispatcher(), ui);
        engine_->addSubsystem<engine::TweenSystem>();
        // The level scene is replaced by a builder that only counts, so a test sees how often a
        // card really led to a load.
        engine_->scenes().registerScene(2, "InGame", [this](engine::World&) { ++inGameLoads_; });
    }
    void TearDown() override {
        if (previousLogger_) spdlog::set_default_logger(previousLogger_);
        // The engine is destroyed while trace and audio are still up. The directory goes last,
        // once the trace file in it is closed.
        engine_.reset();
        engine::Trace::close();
        engine::Audio::shutdown();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    /// The page under a menu canvas, with the scene's dispatcher and sound player, then shown.
    void showPage(bool race, int chainedCounter, int raceCounter) {
        // Counters and mode are written before the page is built and shown. The mode is a static
        // that outlives a test, so it is set on each call.
        store.setInt(GameEnum::levelUnlocked, chainedCounter);
        store.setInt(GameEnum::levelUnlockedWithoutChain, raceCounter);
        tandem::MenuShared::playWithoutChain = race;
        engine::World& w = engine_->world();
        w.beginBuild();
        w.createObject("UIInputHandler").addComponent<tandem::UIInputHandler>();
        auto& sound = w.createObject("AudioClipManager").addComponent<tandem::AudioClipManager>();
        // Three short silent clips fill slots 0 to 2; the tests expect slot 1 for a step and slot
        // 2 for opening a level.
        for (int i = 0; i < 3; ++i)
            sound.Sounds.push_back(std::make_shared<engine::AudioClip>("clip", std::vector<float>(64, 0.0f), 44100));
        engine::ui::Canvas& canvas = engine::ui::widgets::canvas(w, "Canvas");
        page_ = &tandem::BuildLevelSelectionPage(w, canvas.transform());
        w.endBuild();
        engine_->frame();
        page_->setActive(true);
        run(0.6);  // the row's scroll takes 0.4 s
        sel_ = page_->getComponent<LevelSelection>();
        ASSERT_NE(sel_, nullptr);
    }

    // Runs whole frames until engine time, not wall time, has advanced by the given seconds. The
    // 1e-9 slack keeps a sum of frame times that falls short by a rounding error from costing one
    // extra frame.
    void run(double seconds) {
        const double end = engine_->time().realtimeSinceStartup + seconds;
        while (engine_->time().realtimeSinceStartup + 1e-9 < end) engine_->frame();
    }
    // Indexes count from 0 while level numbers count from 1, so card(9) is level 10.
    GameObject& card(int index) const { return sel_->levels[static_cast<std::size_t>(index)]->gameObject(); }
    // Relies on the order of a card's children: 1 is the locked look, 2 the playable look and 3
    // the frame that marks the current card.
    bool child(int cardIndex, std::size_t c) const {
        return card(cardIndex).transform().children()[c]->gameObject().activeSelf();
    }
    // The row moves left by 225 canvas units per card: 0 with card 0 in front, -1800 with card 8.
    float rowX() const { return sel_->levelsContent->transform().localPosition().x; }
    float fill(int cardIndex) const { return sel_->levels[static_cast<std::size_t>(cardIndex)]->fillAmount(); }
    bool loadingShown() const { return sel_->loading->activeSelf(); }
    std::string caption(const engine::Ref<GameObject>& o) const { return o->getComponent<engine::ui::Text>()->text(); }
    /// Trace events of one name so far.
    std::vector<nlohmann::json> traced(const std::string& ev) const {
        // Reads the whole file again on each call, and it holds everything since SetUp. Callers
        // therefore take the last entry or compare counts from before and after an action.
        std::vector<nlohmann::json> out;
        std::ifstream in(dir_ / "trace.jsonl");
        for (std::string line; std::getline(in, line);)
            if (auto j = nlohmann::json::parse(line); j.at("ev") == ev) out.push_back(j);
        return out;
    }
    std::vector<int> soundSlots() const {
        std::vector<int> out;
        for (const auto& j : traced("sound")) out.push_back(j.at("slot").get<int>());
        return out;
    }
    /// Window points of the centre of a card.
    glm::vec2 centreOf(const GameObject& o) const {
        glm::vec2 at{0.0f};
        EXPECT_TRUE(events_->screenCenterOf(o, at)) << o.name();
        return at;
    }
    /// Window points per canvas unit.
    static float pointsPerUnit() { return static_cast<float>(kH) / 1080.0f; }

    // ---- real SDL events, through SDL's queue ----
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Remembers the button state so that later mouse moves report the button as held, which is
    // what makes them a drag.
    void mouseButton(bool down, glm::vec2 at) {
        enginetest::pushMouseButton(*window_, down, at);
        mouseHeld_ = down;
    }
    void mouseMove(glm::vec2 at) { enginetest::pushMouseMove(*window_, at, mouseHeld_); }
    // SDL gives finger positions as fractions of the window, hence the division: x = 320 becomes
    // 0.25.
    static void finger(Uint32 type, SDL_FingerID id, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / kW;
        e.tfinger.y = at.y / kH;
        push(e);
    }
    // Positive notches mean the wheel turned away from the user. The whole and the precise amount
    // are both filled in, so they agree whichever one is read.
    void wheel(glm::vec2 at, int notchesY) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(window_->sdlWindow());
        e.wheel.y = notchesY;
        e.wheel.preciseY = static_cast<float>(notchesY);
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = static_cast<int>(at.x);
        e.wheel.mouseY = static_cast<int>(at.y);
        push(e);
    }
    // Press and release get a frame each, so the page handles them as two separate steps.
    void click(glm::vec2 at) {
        mouseButton(true, at);
        engine_->frame();
        mouseButton(false, at);
        engine_->frame();
    }
    /// A mouse drag (fingerId 0) or a finger drag: down, `steps` frames of motion, `hold`
    /// frames standing still, up.
    void drag(glm::vec2 from, glm::vec2 to, int steps, SDL_FingerID fingerId = 0, int hold = 0,
              float* rowBeforeLift = nullptr) {
        // Id 0 stands for the mouse here, so a finger drag needs an id other than 0.
        if (fingerId) finger(SDL_FINGERDOWN, fingerId, from);
        else mouseButton(true, from);
        engine_->frame();
        for (int i = 1; i <= steps; ++i) {
            // Evenly spaced points; the last step, i == steps, lands exactly on the target.
            const glm::vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            if (fingerId) finger(SDL_FINGERMOTION, fingerId, at);
            else mouseMove(at);
            engine_->frame();
        }
        for (int i = 0; i < hold; ++i) engine_->frame();
        // Read before the release is pushed, because after it the row settles on a card and no
        // longer shows where the drag left it.
        if (rowBeforeLift) *rowBeforeLift = rowX();
        if (fingerId) finger(SDL_FINGERUP, fingerId, to);
        else mouseButton(false, to);
        engine_->frame();
    }

    static inline engine::platform::Window* window_ = nullptr;
    static inline std::string skipReason_;
    std::filesystem::path dir_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_;
    std::shared_ptr<spdlog::logger> previousLogger_;
    std::unique_ptr<engine::Engine> engine_;
    engine::input::Input* input_ = nullptr;
    engine::ui::EventSystem* events_ = nullptr;
    GameObject* page_ = nullptr;
    LevelSelection* sel_ = nullptr;
    int inGameLoads_ = 0;
    bool mouseHeld_ = false;
};

// One row of the table. The active mode's counter, capped at the 35 cards, gives playable, and the
// row stops one lower. Race mode with counters 9/4 gives 4 playable cards and position 3; a
// counter of 36 gives 35 and 34.
struct CounterCase {
    bool race;
    int chained, raceCounter;
    int playable;    // cards 0 .. playable - 1 show the playable look
    int scrolledTo;  // x, the card brought to card 0's place
    int clickCount;  // the stepping position: the card the row scrolled to, in each mode
};

}  // namespace

TEST_F(LevelSelectionTest, LockMarksScrollAndSteppingPositionFollowTheCounters) {
    const CounterCase cases[] = {
        {false, 1, 1, 1, 0, 0},    {false, 9, 1, 9, 8, 8},     {false, 36, 1, 35, 34, 34}, {true, 1, 1, 1, 0, 0},
        {true, 1, 9, 9, 8, 8},     {true, 36, 36, 35, 34, 34}, {true, 9, 4, 4, 3, 3},  // each mode its own marks and
                                                                                       // its own current card
        {true, 9, 36, 35, 34, 34},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(std::string(c.race ? "race" : "chained") + " counters " + std::to_string(c.chained) + "/" +
                     std::to_string(c.raceCounter));
        showPage(c.race, c.chained, c.raceCounter);
        ASSERT_EQ(sel_->levels.size(), 35u);
        for (int i = 0; i < 35; ++i) {
            const bool playable = i < c.playable;
            // Both looks are checked on each card, so one showing both or neither fails as well.
            EXPECT_EQ(child(i, 1), !playable) << "locked look of card " << i;
            EXPECT_EQ(child(i, 2), playable) << "playable look of card " << i;
        }
        EXPECT_EQ(sel_->x, c.scrolledTo);
        EXPECT_FLOAT_EQ(rowX(), -225.0f * static_cast<float>(c.scrolledTo));
        EXPECT_EQ(sel_->clickCount, c.clickCount);
        EXPECT_EQ(caption(sel_->levelNumberText), "LEVEL " + std::to_string(c.clickCount + 1));
        // The trace still holds the states of earlier cases, so only the last entry belongs to
        // this one.
        const auto states = traced("levelSelection");
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back().at("playable"), c.playable);
        EXPECT_EQ(states.back().at("x"), c.scrolledTo);
        EXPECT_EQ(states.back().at("mode"), c.race ? "race" : "chained");
        engine_->world().destroy(*page_);
        engine_->frame();
    }
}

TEST_F(LevelSelectionTest, ACounterBelowOneIsReadAsOneAndLoggedNeverUsedAsAnIndex) {
    for (int stored : {0, -4}) {
        SCOPED_TRACE(stored);
        showPage(false, stored, 1);
        EXPECT_TRUE(child(0, 2));
        EXPECT_FALSE(child(1, 2));
        EXPECT_EQ(sel_->x, 0);
        EXPECT_FLOAT_EQ(rowX(), 0.0f);
        EXPECT_EQ(sel_->clickCount, 0);
        bool warned = false;
        // The closing quote after the name keeps the other mode's counter, whose name starts the
        // same way, from matching. The stored value is part of the text, so the second round
        // cannot pass on the first round's message.
        for (const std::string& line : log_->last_formatted())
            warned = warned || line.find("\"levelUnlocked\" is " + std::to_string(stored)) != std::string::npos;
        EXPECT_TRUE(warned) << "the mend is logged";
        EXPECT_EQ(store.getInt(GameEnum::levelUnlocked), stored) << "the stored value is read, not rewritten";
        // Opening level 1 shows that the mended counter really leaves it playable; 1.2 s outlasts
        // the delay of 1 s before the load.
        sel_->SelectLevel(1);
        run(1.2);
        EXPECT_EQ(inGameLoads_, 1);
        inGameLoads_ = 0;  // the level scene took the page's place: the next round builds afresh
    }
}

TEST_F(LevelSelectionTest, NextAndPreviousStepWithTheDrainAndRefillAndSkipAtTheEnds) {
    // Counter 9 makes cards 0 to 8 playable and card 8 current, so the step below goes to a locked
    // card, which is allowed.
    showPage(false, 9, 1);
    const std::size_t soundsBefore = soundSlots().size();
    sel_->NextClick();
    // The position changes at once, while the frame and the row's target follow only after the
    // drain.
    EXPECT_EQ(sel_->clickCount, 9);
    EXPECT_EQ(soundSlots().size(), soundsBefore + 1);
    EXPECT_EQ(soundSlots().back(), 1);
    for (const auto* o : {&sel_->nextBtn, &sel_->previousBtn, &sel_->outoflevelstext, &sel_->levelNumberText,
                          &sel_->levelnametxt, &sel_->star})
        EXPECT_FALSE((*o)->activeSelf()) << (*o)->name() << " hides for the step";

    // The waits add up from the click: 0.15, 0.4, 0.55, 0.75 and 1.05 s. Each stop falls in a
    // different phase, so a change to the animation's timing means moving them.
    run(0.15);
    EXPECT_NEAR(fill(8), 0.5f, 0.06f) << "the card left drains";
    EXPECT_NEAR(fill(9), 0.5f, 0.06f) << "the card entered drains too";
    EXPECT_FLOAT_EQ(fill(10), 1.0f);
    run(0.25);  // 0.4 s: both empty, not yet swapped
    EXPECT_FLOAT_EQ(fill(8), 0.0f);
    EXPECT_FLOAT_EQ(fill(9), 0.0f);
    EXPECT_TRUE(child(8, 3));
    run(0.15);  // 0.55 s: the current card's frame has moved, the row follows
    EXPECT_FALSE(child(8, 3));
    EXPECT_TRUE(child(9, 3));
    EXPECT_TRUE(card(8).activeSelf()) << "the card left stays in the row";
    EXPECT_EQ(sel_->x, 9);
    run(0.2);  // 0.75 s: refilling
    EXPECT_NEAR(fill(8), 0.5f, 0.06f);
    EXPECT_NEAR(fill(9), 0.5f, 0.06f);
    run(0.3);  // 1.05 s: full, captions back on the new card
    EXPECT_FLOAT_EQ(fill(8), 1.0f);
    EXPECT_FLOAT_EQ(fill(9), 1.0f);
    EXPECT_TRUE(sel_->nextBtn->activeSelf());
    EXPECT_EQ(caption(sel_->levelNumberText), "LEVEL 10");
    EXPECT_FLOAT_EQ(rowX(), -225.0f * 9);

    sel_->PreviousClick();
    run(1.1);
    EXPECT_EQ(sel_->clickCount, 8);
    EXPECT_TRUE(child(8, 3));
    EXPECT_FALSE(child(9, 3));
    EXPECT_FLOAT_EQ(fill(9), 1.0f);
    EXPECT_FLOAT_EQ(fill(8), 1.0f);

    // At the ends nothing happens, not even a sound.
    sel_->clickCount = 0;
    const std::size_t sounds = soundSlots().size();
    sel_->PreviousClick();
    // The position is written directly to reach the last of the 35 cards without 26 animated
    // steps.
    sel_->clickCount = 34;
    sel_->NextClick();
    EXPECT_EQ(soundSlots().size(), sounds);
    EXPECT_EQ(sel_->clickCount, 34);
    EXPECT_TRUE(sel_->nextBtn->activeSelf());
}

TEST_F(LevelSelectionTest, APlayableCardLoadsTheLevelSceneOnceWithTheLevelSetALockedOneNothing) {
    // Race mode uses the second counter, so levels 1 to 4 are playable although the chained
    // counter is 1.
    showPage(true, 1, 4);
    sel_->SelectLevel(6);  // locked in the race mode
    EXPECT_EQ(tandem::LevelSelectionShared::LevelNumber, 6) << "recorded even when locked";
    EXPECT_FALSE(loadingShown());
    run(1.5);
    EXPECT_EQ(inGameLoads_, 0);

    sel_->SelectLevel(4);
    EXPECT_EQ(soundSlots().back(), 2);
    EXPECT_TRUE(loadingShown());
    run(0.5);
    sel_->SelectLevel(4);  // pressed again while loading
    // Now 0.95 s after the first press. The load is expected by 1.15 s; had the second press
    // restarted the delay, it would come at 1.5 s.
    run(0.45);
    EXPECT_EQ(inGameLoads_, 0) << "the scene loads 1 s after the first press";
    run(0.2);
    EXPECT_EQ(inGameLoads_, 1);
    EXPECT_EQ(tandem::LevelSelectionShared::LevelNumber, 4);
    // Runs to 2.15 s, past the point where a second load from the repeated press would have shown
    // up.
    run(1.0);
    EXPECT_EQ(inGameLoads_, 1);
}

TEST_F(LevelSelectionTest, AClickOpensExactlyTheCardUnderThePointer) {
    showPage(false, 9, 1);
    // Card 7 (level 8) sits one step left of the current card; a locked card right of it.
    click(centreOf(card(9)));
    run(1.2);
    EXPECT_EQ(inGameLoads_, 0) << "card 9 (level 10) is locked";
    // The recorded number proves the click reached card 9, so the missing load is due to the lock
    // and not to a missed click.
    EXPECT_EQ(tandem::LevelSelectionShared::LevelNumber, 10);

    click(centreOf(card(7)));
    EXPECT_TRUE(loadingShown());
    EXPECT_EQ(tandem::LevelSelectionShared::LevelNumber, 8);
    // Had this press reached card 6, the recorded number would have become 7.
    click(centreOf(card(6)));  // the overlay takes further presses
    EXPECT_EQ(tandem::LevelSelectionShared::LevelNumber, 8);
    run(1.2);
    EXPECT_EQ(inGameLoads_, 1);
}

TEST_F(LevelSelectionTest, DraggingTheRowByFingerOrMouseScrollsItAndOpensNoCard) {
    for (SDL_FingerID fingerId : {SDL_FingerID{0}, SDL_FingerID{5}}) {
        SCOPED_TRACE(fingerId ? "finger" : "mouse");
        showPage(false, 9, 1);
        // The number is a static and may hold a value from an earlier test. No card has level 0,
        // so a 0 at the end means none was opened.
        tandem::LevelSelectionShared::LevelNumber = 0;
        // From the current card three steps to the left, then still for a moment: no flick.
        const glm::vec2 from = centreOf(card(8));
        // A canvas unit is 720 / 1080 window points, so a card step of 225 units is 150 points and
        // three steps are 450. Dragging left from card 8 brings card 11 to the front.
        const glm::vec2 to = from - glm::vec2(3.0f * 225.0f * pointsPerUnit(), 0.0f);
        float beforeLift = 0.0f;
        drag(from, to, 40, fingerId, 12, &beforeLift);
        // The row is still free before the lift, so 2 units of tolerance are allowed; after
        // settling the position must match.
        EXPECT_NEAR(beforeLift, -225.0f * 11, 2.0f) << "the row keeps to the finger";
        run(1.0);
        EXPECT_FLOAT_EQ(rowX(), -225.0f * 11) << "and settles on a card";
        EXPECT_EQ(sel_->x, 11);
        EXPECT_EQ(sel_->clickCount, 11) << "the card brought to the front becomes the current one";
        EXPECT_TRUE(child(11, 3));
        EXPECT_EQ(tandem::LevelSelectionShared::LevelNumber, 0) << "a drag that starts on a card does not open it";
        EXPECT_FALSE(loadingShown());
        EXPECT_EQ(inGameLoads_, 0);
        engine_->world().destroy(*page_);
        engine_->frame();
    }
}

TEST_F(LevelSelectionTest, TheMouseWheelStepsTheRowOneCardANotch) {
    showPage(false, 9, 1);
    const glm::vec2 over = centreOf(card(8));
    // A notch of -1 moves on from card 8 to 9, and +2 then goes back to 7. Each wait of 0.5 s
    // covers the 0.4 s scroll.
    wheel(over, -1);
    run(0.5);
    EXPECT_FLOAT_EQ(rowX(), -225.0f * 9);
    wheel(over, 2);
    run(0.5);
    EXPECT_FLOAT_EQ(rowX(), -225.0f * 7);
    EXPECT_EQ(sel_->clickCount, 7);
    // Same x but y = 684 of 720, so only the height of the pointer decides that the row stays put.
    wheel({over.x, kH * 0.95f}, -1);  // below the row, nothing to scroll
    run(0.5);
    EXPECT_FLOAT_EQ(rowX(), -225.0f * 7);
    EXPECT_EQ(inGameLoads_, 0);
}
