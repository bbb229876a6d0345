// The touch-control panel: steering types and their flags and groups, the steering wheel,
// tilt, pedals, keyboard mode, and the keys merged in.
#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/Widgets.h"
#include "vehicle/controls/TouchControls.h"
#include "vehicle/PlayerInput.h"

#include <gtest/gtest.h>

using namespace vehicle;

namespace {
struct PanelWorld {
    PanelWorld() : input(te.engine.addSubsystem<engine::input::Input>()) {
        engine::ui::Canvas& canvas = engine::ui::widgets::canvas(te.world(), "Canvas");
        panel = &TouchControlPanel::build(te.world(), canvas.transform(), kit);
        te.frames(1);
    }
    // The id tells one finger from another, so a press, its drags and its release must carry the
    // same id. Positions are in canvas units and stay at the origin for buttons, where these tests
    // need just the press itself.
    engine::ui::PointerEventData finger(std::int64_t id, glm::vec2 canvasPos = {0, 0}) {
        engine::ui::PointerEventData e;
        e.pointerId = id;
        e.canvasPosition = canvasPos;
        return e;
    }
    // Members are initialised in declaration order, and input is a reference obtained from
    // te.engine, so te has to stay declared ahead of it.
    enginetest::TestEngine te;
    engine::input::Input& input;
    KitSettings kit;
    TouchControlPanel* panel = nullptr;
};
}  // namespace

TEST(TouchControlPanel, SteeringTypesSetTheFlagsAndGroups) {
    struct Case {
        int type;
        bool known, tilt, wheel, buttonsShown, wheelShown;
    };
    // Type 1 leaves the groups as they were (here: the buttons from the start).
    const Case cases[] = {
        {0, true, false, false, true, false}, {2, true, false, true, false, true},
        {1, true, true, false, false, true},   // after 2: groups unchanged
        {7, false, true, false, false, true},  // unknown: nothing changes
        {0, true, false, false, true, false},
    };
    // One panel runs through the whole table, so the order of the rows matters. The third row
    // expects the wheel group because type 2 ran just before it, and the unknown type 7 must
    // return false while tilt stays on from type 1.
    PanelWorld w;
    for (const Case& c : cases) {
        EXPECT_EQ(w.panel->setSteeringType(c.type), c.known) << c.type;
        EXPECT_EQ(w.panel->useAccelerometerForSteering, c.tilt) << c.type;
        EXPECT_EQ(w.panel->useSteeringWheelForSteering, c.wheel) << c.type;
        EXPECT_EQ(w.panel->buttonGroup->activeSelf(), c.buttonsShown) << c.type;
        EXPECT_EQ(w.panel->wheelGroup->activeSelf(), c.wheelShown) << c.type;
    }
}

TEST(TouchControlPanel, PedalsButtonsWheelAndTiltSteer) {
    PanelWorld w;
    EXPECT_EQ(PlayerInput::source(), w.panel) << "an enabled panel is the player's input";
    // Gas and right are pressed by different pointer ids, so both are held together, and half a
    // second is enough for the eased steering to reach its full 1.0.
    w.panel->gas->onPointerDown(w.finger(1));
    w.panel->right->onPointerDown(w.finger(2));
    w.te.runFor(0.5);
    PlayerCommand c = w.panel->playerCommand();
    EXPECT_FLOAT_EQ(c.throttle, 1.0f);
    EXPECT_FLOAT_EQ(c.steer, 1.0f) << "the right button, eased in";
    // No frame runs between this press and the next two reads: the brake counts at once as -1
    // against the gas at +1, and lifting the gas finger leaves -1.
    w.panel->brake->onPointerDown(w.finger(3));
    EXPECT_FLOAT_EQ(w.panel->playerCommand().throttle, 0.0f) << "gas and brake cancel";
    w.panel->gas->onPointerUp(w.finger(1));
    EXPECT_FLOAT_EQ(w.panel->playerCommand().throttle, -1.0f);

    // Steering wheel: a quarter turn clockwise on screen steers right by 90/maxAngle.
    w.panel->setSteeringType(2);
    w.te.frames(1);
    SteeringWheel& wheel = *w.panel->wheel;
    const glm::vec2 centre = wheel.gameObject().getComponent<engine::ui::RectTransform>()->canvasCenter();
    // The grab is straight above the centre, then two drags of 45 degrees each go through (71, 71)
    // to the right-hand side. All three points lie about 100 units out, so the direction changes
    // and the distance hardly does: 45 + 45 gives the 90 degrees checked below.
    wheel.onPointerDown(w.finger(4, centre + glm::vec2(0, 100)));
    wheel.onDrag(w.finger(4, centre + glm::vec2(71, 71)));
    wheel.onDrag(w.finger(4, centre + glm::vec2(100, 0)));
    EXPECT_NEAR(wheel.angle(), 90.0f, 0.5f);
    EXPECT_NEAR(w.panel->playerCommand().steer, 90.0f / w.kit.steeringWheelMaxAngle, 0.01f);
    wheel.onPointerUp(w.finger(4));
    w.te.runFor(1.0);
    // The comparison is exact, so the spring must land on zero and not merely come close to it.
    EXPECT_EQ(wheel.angle(), 0.0f) << "springs back when let go";

    // Tilt: sideways acceleration past the dead zone, scaled.
    w.panel->setSteeringType(1);
    w.input.setSimulatedTilt(0.3f);
    w.te.frames(2);
    // The dead zone is subtracted before scaling, so steering grows from zero at its edge instead
    // of jumping there.
    EXPECT_NEAR(w.panel->playerCommand().steer, (0.3f - w.kit.tiltDeadZone) * w.kit.tiltSensitivity, 0.02f);
    w.input.setSimulatedTilt(0.02f);
    w.te.frames(2);
    EXPECT_NEAR(w.panel->playerCommand().steer, 0.0f, 1e-4f) << "inside the dead zone";
}

TEST(TouchControlPanel, KeyboardModeHidesTheButtonsAndDisablesThePanel) {
    PanelWorld w;
    w.panel->setInputMode(InputMode::Keyboard);
    EXPECT_FALSE(w.panel->enabled());
    EXPECT_EQ(PlayerInput::source(), nullptr) << "cars read the keys themselves";
    for (auto* b : {w.panel->gas.get(), w.panel->brake.get(), w.panel->handbrake.get()})
        EXPECT_FALSE(b->gameObject().activeInHierarchy());
    // activeInHierarchy also counts inactive parents, so this holds whether a group is switched
    // off itself or through an object above it.
    EXPECT_FALSE(w.panel->buttonGroup->activeInHierarchy());
    EXPECT_FALSE(w.panel->wheelGroup->activeInHierarchy());
    w.panel->setInputMode(InputMode::TouchScreen);
    EXPECT_TRUE(w.panel->enabled());
    EXPECT_TRUE(w.panel->gas->gameObject().activeInHierarchy());
    EXPECT_EQ(PlayerInput::source(), w.panel);
}

TEST(TouchControlPanel, TheGasKeyClimbsWhileHeldAndCoastsWhenLetGo) {
    // A key floors nothing at once: a person holds a speed by tapping it.
    PanelWorld w;
    // The event is zeroed, so it does not count as a key repeat. It is queued, not applied, so a
    // frame has to run before the panel's command is read.
    auto key = [&](SDL_Scancode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = k;
        w.input.queueEvent(e);
    };
    key(SDL_SCANCODE_W, true);
    w.te.runFor(0.3);
    const float tapped = w.panel->playerCommand().throttle;
    EXPECT_GT(tapped, 0.0f);
    EXPECT_LT(tapped, 0.5f) << "a short press is a little gas";
    // With the first 0.3 s, the key has now been down for 2.3 s.
    w.te.runFor(2.0);
    EXPECT_FLOAT_EQ(w.panel->playerCommand().throttle, 1.0f) << "held long enough, full gas";
    key(SDL_SCANCODE_W, false);
    // Letting go is quicker than pressing: the throttle drops from 1 to 0 within 0.3 s, a time in
    // which the climb stays below 0.5.
    w.te.runFor(0.3);
    EXPECT_FLOAT_EQ(w.panel->playerCommand().throttle, 0.0f) << "let go: coasting, not braking";
    // The brake key still brakes at once.
    key(SDL_SCANCODE_DOWN, true);
    w.te.frames(1);
    EXPECT_FLOAT_EQ(w.panel->playerCommand().throttle, -1.0f);
}
