// Input with a real (hidden, offscreen) SDL window: events come through SDL's queue and pump.
#include "../core/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"

#include <gtest/gtest.h>
#include <SDL.h>

using namespace engine;

namespace {

// Runs Input on a hidden SDL window, so events travel through SDL's own queue and are picked up
// when a frame pumps it. SetUp makes the window, then the engine, then ties Input to the window,
// and TearDown undoes this in reverse. The tests push hand-made events, run a frame and check
// fingers, screen size and quit request. Where no offscreen window can be made, the tests are
// skipped.
struct WindowInput : ::testing::Test {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<enginetest::TestEngine> t;
    input::Input* in = nullptr;

    void SetUp() override {
        platform::WindowConfig config;
        config.hidden = true;
        config.videoDriver = "offscreen";
        config.size = {640, 360};
        config.msaaSamples = 0;
        std::string error;
        window = platform::Window::create(config, &error);
        // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does.
        // The pointers are null then, and resetting them does nothing.
        if (!window) GTEST_SKIP() << "no offscreen window: " << error;
        t = std::make_unique<enginetest::TestEngine>(0.1);
        in = &t->engine.addSubsystem<input::Input>();
        in->setWindow(window.get());
    }
    void TearDown() override {
        t.reset();  // closes the controller and sensor subsystems before the window quits video
        window.reset();
    }
    // SDL_PushEvent copies the event into its queue and returns 1 on success, 0 when an event
    // filter dropped it. The assertion leaves push alone, so the calling test runs on after a
    // failure.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

}  // namespace

TEST_F(WindowInput, PumpDeliversKeysFingersAndQuitAndTheScreenIsTheWindow) {
    t->frames(1);
    EXPECT_EQ(in->screenSize(), glm::ivec2(640, 360));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    push(key);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    push(finger);
    t->frames(1);
    EXPECT_TRUE(in->backPressed());
    ASSERT_NE(in->finger(3), nullptr);
    // 0.5 of 640 and 0.25 of 360: finger fractions are scaled by the real window's size.
    EXPECT_EQ(in->finger(3)->position, glm::vec2(320.0f, 90.0f));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    t->frames(1);
    EXPECT_TRUE(t->engine.quitRequested());
}

TEST_F(WindowInput, WindowEventsReachTheWindowAndResizeTheScreen) {
    t->frames(1);
    SDL_SetWindowSize(window->sdlWindow(), 800, 480);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // Ties the event to this window, since SDL window events name their target by id.
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    e.window.data1 = 800;
    e.window.data2 = 480;
    push(e);
    t->frames(1);
    EXPECT_EQ(in->screenSize(), glm::ivec2(800, 480));
    EXPECT_EQ(window->size(), glm::ivec2(800, 480)) << "the window heard of its new size";
}

TEST_F(WindowInput, TheMouseIsAFingerOnlyWhileItsButtonIsHeld) {
    using input::Input;
    using input::TouchPhase;
    auto button = [](bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    auto motion = [](int x, int y, Uint32 state) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // A mask of the buttons held during the motion; 0 means that the mouse is hovering.
        e.motion.state = state;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    };
    auto phase = [&]() -> int {
        const input::Finger* f = in->finger(Input::kMouseFingerId);
        return f ? static_cast<int>(f->phase) : -1;
    };
    EXPECT_NE(Input::kMouseFingerId, Input::kNoFinger) << "game code keeps -1 for no finger";
    t->frames(1);

    push(motion(100, 100, 0));
    t->frames(1);
    EXPECT_EQ(in->touchCount(), 0) << "hover is no touch";

    push(button(true, 100, 100));
    t->frames(1);
    EXPECT_EQ(phase(), static_cast<int>(TouchPhase::Began));
    push(motion(160, 120, SDL_BUTTON_LMASK));
    t->frames(1);
    EXPECT_EQ(phase(), static_cast<int>(TouchPhase::Moved));
    // From 100, 100 to 160, 120.
    EXPECT_EQ(in->finger(Input::kMouseFingerId)->delta, glm::vec2(60.0f, 20.0f));
    push(button(false, 160, 120));
    t->frames(1);
    EXPECT_EQ(phase(), static_cast<int>(TouchPhase::Ended));
    push(motion(300, 200, 0));
    t->frames(1);
    EXPECT_EQ(in->touchCount(), 0) << "the release freed the finger; moving on is hover again";

    // A release we never heard of (let go outside the window): the next motion without the
    // button lifts the finger where it is.
    push(button(true, 50, 50));
    t->frames(1);
    push(motion(70, 50, 0));
    // The press at 50, 50 had its own frame. This motion reports no button held, which stands in
    // for the release that never came.
    t->frames(1);
    EXPECT_EQ(phase(), static_cast<int>(TouchPhase::Ended));
    t->frames(1);
    EXPECT_EQ(in->touchCount(), 0);
}
