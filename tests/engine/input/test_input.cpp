// Input without a window: SDL events queued as if polled, and injected taps, drags, keys and text.
#include "../core/TestWorld.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

using namespace engine;
using input::Input;
using input::TouchPhase;

namespace {

// Drives the Input subsystem without a window, on an engine whose frames last 0.1 s and a screen
// of 1000 by 500 points. A test queues SDL events or injects taps, drags, keys and text, runs a
// frame, and then reads the finger phases, key edges, axes, typed text or tilt that came out.
// Phases and edges last one frame, so how many frames run between two checks is part of what is
// tested. Fingers are looked up by id and outlive their lift by one frame, which is why many tests
// run one more frame to see them go.
struct InputFixture : ::testing::Test {
    enginetest::TestEngine t{0.1};
    // The engine member t must stay declared before this one, since members are initialised in
    // order and this reference is taken from t's engine.
    Input& in = t.engine.addSubsystem<Input>(Input::Config{{1000, 500}, 2.0f});

    static SDL_Event keyEvent(SDL_Scancode k, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = k;
        // SDL sets repeat on the key-down events it generates while a key stays held. Tests use it
        // to tell a fresh press from a held key.
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        // SDL gives finger positions as fractions of the window, so x = 0.8 on this 1000 wide
        // screen means 800 points. The mouse events below carry window coordinates instead.
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event mouseButton(bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    /// Phase of the only finger, or -1 when there is none.
    int onlyPhase() const {
        // Two or more fingers give -1 as well, not just none.
        if (in.fingers().size() != 1) return -1;
        return static_cast<int>(in.fingers()[0].phase);
    }
};

}  // namespace

// Suites are named after what they test.
using InputDevices = InputFixture;

TEST_F(InputDevices, InjectedTapIsDownOneFrameUpTheNextThenGone) {
    in.injectTap({0.25f, 0.5f});
    EXPECT_EQ(in.touchCount(), 0) << "injected input waits for the frame";
    t.frames(1);
    ASSERT_EQ(onlyPhase(), static_cast<int>(TouchPhase::Began));
    EXPECT_EQ(in.fingers()[0].position, glm::vec2(250.0f, 250.0f));
    EXPECT_EQ(in.fingers()[0].normalized, glm::vec2(0.25f, 0.5f));
    t.frames(1);
    EXPECT_EQ(onlyPhase(), static_cast<int>(TouchPhase::Ended));
    t.frames(1);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.injecting());
}

TEST_F(InputDevices, InjectedDragMovesInAStraightLineAndLiftsAtTheEndAfterItsDuration) {
    in.injectDrag({0.0f, 0.5f}, {1.0f, 0.5f}, 1.0);  // 1000 points in 1 s, frames of 0.1 s
    t.frames(1);
    ASSERT_EQ(onlyPhase(), static_cast<int>(TouchPhase::Began));
    // Taken in the frame where the finger went down, so the drag's length is measured from the
    // touch and not from the injectDrag call.
    const double downAt = t.engine.time().realtimeSinceStartup;
    float lastX = 0.0f, moved = 0.0f;
    int frames = 0;
    // The drag should need ten frames of 0.1 s after the touch. The limit of 100 ends the test
    // with a failure, instead of a hang, if the lift never comes.
    while (in.touchCount() == 1 && in.fingers()[0].phase != TouchPhase::Ended && frames < 100) {
        t.frames(1);
        ++frames;
        const input::Finger& f = in.fingers()[0];
        EXPECT_GE(f.position.x, lastX) << "frame " << frames;
        EXPECT_FLOAT_EQ(f.position.y, 250.0f);
        // lastX starts at 0 because the drag starts at the left edge, so the first delta is
        // checked against the true starting point.
        EXPECT_NEAR(f.delta.x, f.position.x - lastX, 1e-3f);
        moved += f.delta.x;
        lastX = f.position.x;
    }
    ASSERT_EQ(onlyPhase(), static_cast<int>(TouchPhase::Ended));
    // The body has already run for the frame that turned the phase to Ended, so lastX holds the
    // position of the lift itself.
    EXPECT_FLOAT_EQ(lastX, 1000.0f);
    // The deltas must add up to the whole way, so the last piece of movement has to be reported
    // together with the lift.
    EXPECT_NEAR(moved, 1000.0f, 1e-2f);
    EXPECT_NEAR(t.engine.time().realtimeSinceStartup - downAt, 1.0, 1e-6) << "lifted after its duration";
}

TEST_F(InputDevices, TwoFingersAreTrackedApartAndLiftAlone) {
    in.queueEvent(fingerEvent(SDL_FINGERDOWN, 7, 0.1f, 0.2f));
    in.queueEvent(fingerEvent(SDL_FINGERDOWN, 9, 0.8f, 0.6f));
    t.frames(1);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.finger(7)->phase, TouchPhase::Began);
    EXPECT_EQ(in.finger(9)->position, glm::vec2(800.0f, 300.0f));
    // One finger moves and the other lifts in the same frame. Finger 9 goes from 0.8 to 0.7 of
    // 1000 points, a delta of -100, while finger 7 must end without disturbing it.
    in.queueEvent(fingerEvent(SDL_FINGERMOTION, 9, 0.7f, 0.6f));
    in.queueEvent(fingerEvent(SDL_FINGERUP, 7, 0.1f, 0.2f));
    t.frames(1);
    // A lifted finger can still be found for the frame of its Ended phase, and the frame after
    // that it is gone.
    ASSERT_NE(in.finger(7), nullptr);
    EXPECT_EQ(in.finger(7)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.finger(9)->phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.finger(9)->delta.x, -100.0f);
    t.frames(1);
    EXPECT_EQ(in.finger(7), nullptr);
    ASSERT_NE(in.finger(9), nullptr);
    // Without a new event the phase falls back to Stationary and the delta to zero. A delta left
    // at -100 would make game code go on scrolling under a resting finger.
    EXPECT_EQ(in.finger(9)->phase, TouchPhase::Stationary);
    EXPECT_EQ(in.finger(9)->delta, glm::vec2(0.0f));
}

TEST_F(InputDevices, MouseIsOneFingerAndAClickWithinOneFrameIsStillSeenPressed) {
    in.queueEvent(mouseButton(true, 100, 50));
    in.queueEvent(mouseButton(false, 100, 50));
    t.frames(1);
    ASSERT_NE(in.finger(Input::kMouseFingerId), nullptr);
    EXPECT_EQ(in.finger(Input::kMouseFingerId)->phase, TouchPhase::Began) << "the lift waits a frame";
    t.frames(1);
    ASSERT_NE(in.finger(Input::kMouseFingerId), nullptr);
    EXPECT_EQ(in.finger(Input::kMouseFingerId)->phase, TouchPhase::Ended);
    t.frames(1);
    EXPECT_EQ(in.touchCount(), 0);

    // Mouse events SDL makes up from touches are not a second finger.
    in.queueEvent(mouseButton(true, 10, 10, SDL_TOUCH_MOUSEID));
    t.frames(1);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputDevices, BackKeyIsPressedForOneFrameFromEveryDevice) {
    struct Case {
        const char* name;
        // The fixture comes in as an argument because these lambdas capture nothing.
        std::function<void(InputFixture&)> press;
    };
    const Case cases[] = {
        {"Escape", [](InputFixture& f) { f.in.queueEvent(keyEvent(SDL_SCANCODE_ESCAPE, true)); }},
        {"Android back", [](InputFixture& f) { f.in.queueEvent(keyEvent(SDL_SCANCODE_AC_BACK, true)); }},
        {"injected", [](InputFixture& f) { f.in.injectBack(); }},
        {"controller B",
         [](InputFixture& f) {
             // Button down and up go in together, so the press has to survive a release in the
             // same frame. The clean-up at the end of the loop releases keys only.
             SDL_Event e{};
             e.type = SDL_CONTROLLERBUTTONDOWN;
             e.cbutton.button = SDL_CONTROLLER_BUTTON_B;
             f.in.queueEvent(e);
             e.type = SDL_CONTROLLERBUTTONUP;
             f.in.queueEvent(e);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one Input. This frame handles the key releases queued at the end of the
        // previous case, so the next press counts as a new one.
        t.frames(1);
        EXPECT_FALSE(in.backPressed());
        c.press(*this);
        t.frames(1);
        EXPECT_TRUE(in.backPressed());
        // Held, or repeating, it does not press again.
        in.queueEvent(keyEvent(SDL_SCANCODE_ESCAPE, true, true));
        // In the Escape case this is a true repeat. In the others Escape is not down at all, and
        // an event marked as a repeat must still not count as a press.
        t.frames(1);
        EXPECT_FALSE(in.backPressed()) << "one frame only";
        in.queueEvent(keyEvent(SDL_SCANCODE_ESCAPE, false));
        in.queueEvent(keyEvent(SDL_SCANCODE_AC_BACK, false));
    }
}

TEST_F(InputDevices, KeysGiveDrivingAxesAndHandbrake) {
    struct Case {
        std::vector<SDL_Scancode> held;
        float throttle, steer;
        bool handbrake;
    };
    const Case cases[] = {
        {{}, 0.0f, 0.0f, false},
        {{SDL_SCANCODE_W}, 1.0f, 0.0f, false},
        {{SDL_SCANCODE_DOWN}, -1.0f, 0.0f, false},
        {{SDL_SCANCODE_W, SDL_SCANCODE_S}, 0.0f, 0.0f, false},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_A}, 1.0f, -1.0f, false},
        {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_SPACE}, 0.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        for (SDL_Scancode k : c.held) in.queueEvent(keyEvent(k, true));
        t.frames(1);
        EXPECT_FLOAT_EQ(in.throttle(), c.throttle);
        EXPECT_FLOAT_EQ(in.steer(), c.steer);
        EXPECT_EQ(in.handbrake(), c.handbrake);
        // These releases are handled in the next case's frame, ahead of the presses queued after
        // them, so no key leaks from one case into another.
        for (SDL_Scancode k : c.held) in.queueEvent(keyEvent(k, false));
    }
    // On-screen controls add in and the sum is clamped.
    in.queueEvent(keyEvent(SDL_SCANCODE_D, true));
    t.frames(1);
    // Takes effect without a frame, and a new value replaces the old one. D gives 1, so 1 + 1 = 2
    // is clamped to 1, and then 1 - 0.5 = 0.5.
    in.setVirtualAxis(input::Axis::Steer, 1.0f);
    EXPECT_FLOAT_EQ(in.steer(), 1.0f);
    in.setVirtualAxis(input::Axis::Steer, -0.5f);
    EXPECT_FLOAT_EQ(in.steer(), 0.5f);
}

TEST_F(InputDevices, KeyPressedAndReleasedWithinAFrameIsSeenDownAndUp) {
    in.queueEvent(keyEvent(SDL_SCANCODE_SPACE, true));
    in.queueEvent(keyEvent(SDL_SCANCODE_SPACE, false));
    t.frames(1);
    // The edges are kept apart from the held state: both are reported for this frame although
    // key() is already false. A fast tap on a key would otherwise be lost.
    EXPECT_TRUE(in.keyDown(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(in.keyUp(SDL_SCANCODE_SPACE));
    EXPECT_FALSE(in.key(SDL_SCANCODE_SPACE));

    in.injectKey(SDL_SCANCODE_RETURN);
    t.frames(1);
    EXPECT_TRUE(in.keyDown(SDL_SCANCODE_RETURN));
    EXPECT_TRUE(in.submitPressed());
    EXPECT_FALSE(in.keyDown(SDL_SCANCODE_SPACE));
    t.frames(1);
    EXPECT_FALSE(in.key(SDL_SCANCODE_RETURN)) << "injected keys are held for one frame";
    EXPECT_TRUE(in.keyUp(SDL_SCANCODE_RETURN));

    // Backspace counts for text editing, a key held down repeating counting on.
    in.injectKey(SDL_SCANCODE_BACKSPACE);
    t.frames(1);
    EXPECT_EQ(in.backspaces(), 1);
    in.queueEvent(keyEvent(SDL_SCANCODE_BACKSPACE, true, true));
    in.queueEvent(keyEvent(SDL_SCANCODE_BACKSPACE, true, true));
    t.frames(1);
    // Two, not three: the count starts again each frame. Repeats count here, while the back key
    // ignores them.
    EXPECT_EQ(in.backspaces(), 2);
}

TEST_F(InputDevices, SimulatedTiltFollowsTheKeysAndEasesBackToRest) {
    // simulatedTiltSpeed 2 per second, frames of 0.1 s: 0.2 per frame while a key is held.
    t.frames(1);
    EXPECT_FALSE(in.hasAccelerometer());
    EXPECT_EQ(in.acceleration(), glm::vec3(0.0f, 0.0f, -1.0f)) << "lying flat at rest";
    in.queueEvent(keyEvent(SDL_SCANCODE_E, true));
    t.frames(2);
    EXPECT_NEAR(in.acceleration().x, 0.4f, 1e-5f);
    // Ten more frames at 0.2 would bring 0.4 to 2.4, so the value has to stop at 1.
    t.frames(10);
    EXPECT_FLOAT_EQ(in.acceleration().x, 1.0f) << "stops at full tilt";
    EXPECT_NEAR(in.acceleration().z, 0.0f, 1e-5f) << "the gravity vector keeps unit length";
    in.queueEvent(keyEvent(SDL_SCANCODE_E, false));
    in.queueEvent(keyEvent(SDL_SCANCODE_COMMA, true));
    // From 1 to -1 is a way of 2, ten frames at 0.2, so twenty leave room to spare.
    t.frames(20);
    EXPECT_FLOAT_EQ(in.acceleration().x, -1.0f) << "comma tilts left";
    in.queueEvent(keyEvent(SDL_SCANCODE_COMMA, false));
    // Three frames at 0.2 lead from -1 back to -0.4, the same speed as under a held key.
    t.frames(3);
    EXPECT_NEAR(in.acceleration().x, -0.4f, 1e-5f) << "eases back after release";
    t.frames(10);
    EXPECT_FLOAT_EQ(in.acceleration().x, 0.0f);

    // Sets the tilt and also the rest position that it eases back to once no key is held.
    in.setSimulatedTilt(0.5f);
    EXPECT_FLOAT_EQ(in.acceleration().x, 0.5f) << "set at once";
    in.queueEvent(keyEvent(SDL_SCANCODE_Q, true));
    // Neither end is more than 1.5 away from 0.5, which takes eight frames at 0.2, so ten are
    // enough both for the way out and for the way back.
    t.frames(10);
    in.queueEvent(keyEvent(SDL_SCANCODE_Q, false));
    t.frames(10);
    EXPECT_FLOAT_EQ(in.acceleration().x, 0.5f) << "returns to the rest position that was set";
    EXPECT_NEAR(glm::length(in.acceleration()), 1.0f, 1e-5f);
}

TEST_F(InputDevices, InjectedTextWaitsForTheTapBeforeIt) {
    in.injectTap({0.5f, 0.5f});
    // Queued behind the tap, which takes one frame for down and one for up, so the text appears in
    // the third. A tap that focuses a text field thus comes before the typing.
    in.injectText("abc");
    t.frames(1);  // down
    EXPECT_EQ(in.typedText(), "");
    t.frames(1);  // up
    EXPECT_EQ(in.typedText(), "");
    t.frames(1);
    EXPECT_EQ(in.typedText(), "abc");
    t.frames(1);
    EXPECT_EQ(in.typedText(), "") << "typed text lasts one frame";

    in.injectText("x");  // nothing before it: typed on the next frame
    t.frames(1);
    EXPECT_EQ(in.typedText(), "x");
}

TEST_F(InputDevices, LosingFocusReleasesKeysAndCancelsTheMouseFinger) {
    in.queueEvent(keyEvent(SDL_SCANCODE_W, true));
    in.queueEvent(mouseButton(true, 10, 10));
    t.frames(1);
    ASSERT_FLOAT_EQ(in.throttle(), 1.0f);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in.queueEvent(focus);
    // No key-up or button-up is queued: losing focus alone must drop both. The finger ends as
    // Canceled, which game code can tell from a real lift.
    t.frames(1);
    EXPECT_FLOAT_EQ(in.throttle(), 0.0f);
    ASSERT_NE(in.finger(Input::kMouseFingerId), nullptr);
    EXPECT_EQ(in.finger(Input::kMouseFingerId)->phase, TouchPhase::Canceled);
}

TEST_F(InputDevices, WindowResizeChangesTheScreenAndCloseQuits) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For this event SDL puts the new width in data1 and the new height in data2.
    e.window.data1 = 800;
    e.window.data2 = 600;
    in.queueEvent(e);
    t.frames(1);
    EXPECT_EQ(in.screenSize(), glm::ivec2(800, 600));
    in.injectTap({0.5f, 0.5f});
    t.frames(1);
    ASSERT_EQ(in.touchCount(), 1);
    // Half of 800 and of 600: taps are mapped with the new size, not with the one from the
    // configuration.
    EXPECT_EQ(in.fingers()[0].position, glm::vec2(400.0f, 300.0f));

    EXPECT_FALSE(t.engine.quitRequested());
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    in.queueEvent(e);
    t.frames(1);
    EXPECT_TRUE(t.engine.quitRequested());
}
