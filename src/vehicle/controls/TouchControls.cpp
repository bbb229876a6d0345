/*
 * Turns on-screen buttons, a draggable steering wheel, device tilt and held keys into one
 * PlayerCommand. The panel registers itself as the source of PlayerInput when enabled. Its
 * update() advances what changes with time, the eased button steer and the climbing gas key, while
 * playerCommand() only reads that state and mixes it with the live inputs. Two steering flags pick
 * the steering input, and together with hidden_ they decide which widget group shows. build()
 * creates the widgets, stores the references to them and then applies the kit's settings.
 */
#include "vehicle/controls/TouchControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace ui = engine::ui;

// ---- steering wheel ----

float SteeringWheel::pointerAngle(glm::vec2 canvasPos) const {
    // Degrees around the wheel's centre, growing clockwise: straight above the centre gives -90
    // and straight right gives 0, so a drag from top to right adds 90.
    const auto* rect = gameObject().getComponent<ui::RectTransform>();
    const glm::vec2 c = rect ? rect->canvasCenter() : glm::vec2(transform().position());
    const glm::vec2 d = canvasPos - c;
    // Canvas y is up: a clockwise drag on screen lowers atan2, so negate for "right is positive".
    return -glm::degrees(std::atan2(d.y, d.x));
}

// The first finger owns the wheel until it lifts; others are ignored. Only the pointer's angle is
// stored, so the wheel does not jump to where it was touched.
void SteeringWheel::onPointerDown(const ui::PointerEventData& e) {
    if (finger_ != kNone) return;
    finger_ = e.pointerId;
    lastPointer_ = pointerAngle(e.canvasPosition);
}

void SteeringWheel::onDrag(const ui::PointerEventData& e) {
    if (e.pointerId != finger_) return;
    const float a = pointerAngle(e.canvasPosition);
    // The pointer's angle jumps by 360 on the left side of the wheel. Going from 175 to -175 gives
    // -350, which the loops below turn into the real step of +10. Summing such steps lets the
    // wheel turn further than half a circle.
    float d = a - lastPointer_;
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    lastPointer_ = a;
    // lastPointer_ has moved on even when the angle is held at its limit, so dragging back turns
    // the wheel at once instead of first undoing the overshoot.
    angle_ = std::clamp(angle_ + d, -maxAngle, maxAngle);
    transform().setLocalEulerAngles({0.0f, 0.0f, -angle_});
}

void SteeringWheel::onPointerUp(const ui::PointerEventData& e) {
    if (e.pointerId == finger_) finger_ = kNone;
}

// Forgets the finger as well as the angle: a finger_ left set would make onPointerDown() refuse
// the next touch if the release never arrives.
void SteeringWheel::onDisable() {
    finger_ = kNone;
    angle_ = 0.0f;
}

void SteeringWheel::update() {
    if (finger_ != kNone || angle_ == 0.0f) return;
    // Real seconds: the wheel springs back even while the game is paused behind a page.
    const float step = returnSpeed * static_cast<float>(engine::Time::unscaledDeltaTime());
    // Stops at exactly 0 instead of swinging past it, which the comparison with 0.0f at the top
    // relies on.
    angle_ = angle_ > 0.0f ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
    transform().setLocalEulerAngles({0.0f, 0.0f, -angle_});
}

// ---- panel ----

void TouchControlPanel::remapReferences(const engine::CloneMap& map) {
    // A widget reference added to the panel needs its line here too, or a cloned panel would not
    // be pointed at its own copy of that widget.
    map.remap(gas);
    map.remap(brake);
    map.remap(left);
    map.remap(right);
    map.remap(handbrake);
    map.remap(boost);
    map.remap(wheel);
    map.remap(buttonGroup);
    map.remap(wheelGroup);
}

void TouchControlPanel::onEnable() { PlayerInput::setSource(this); }
void TouchControlPanel::onDisable() {
    PlayerInput::clearSource(this);
    gasKey.reset();
}

// 0 is buttons, 1 is tilt, 2 is the wheel. Any other number returns false and leaves the current
// type in place.
bool TouchControlPanel::setSteeringType(int type) {
    switch (type) {
        case 0:
            useAccelerometerForSteering = false;
            useSteeringWheelForSteering = false;
            if (auto* g = buttonGroup.get()) g->setActive(!hidden_);
            if (auto* g = wheelGroup.get()) g->setActive(false);
            return true;
        case 1:
            useAccelerometerForSteering = true;
            useSteeringWheelForSteering = false;
            return true;
        case 2:
            useAccelerometerForSteering = false;
            useSteeringWheelForSteering = true;
            if (auto* g = wheelGroup.get()) g->setActive(!hidden_);
            if (auto* g = buttonGroup.get()) g->setActive(false);
            return true;
        default: return false;
    }
}

// Tilt wins if both flags are set; showGroups() and playerCommand() keep the same precedence.
int TouchControlPanel::steeringType() const {
    if (useAccelerometerForSteering) return 1;
    return useSteeringWheelForSteering ? 2 : 0;
}

// Brings visibility in line with hidden_ and the steering flags. Tilt is not wheel mode, so it
// shows the button group. A pedal placed inside buttonGroup is skipped below, as the group already
// switches it.
void TouchControlPanel::showGroups() {
    const bool wheelMode = useSteeringWheelForSteering && !useAccelerometerForSteering;
    if (auto* g = buttonGroup.get()) g->setActive(!hidden_ && !wheelMode);
    if (auto* g = wheelGroup.get()) g->setActive(!hidden_ && wheelMode);
    // The pedals and the handbrake sit outside the groups: they serve every steering type.
    for (auto* b : {gas.get(), brake.get(), handbrake.get(), boost.get()})
        if (b && !b->transform().isChildOf(buttonGroup ? buttonGroup->transform() : b->transform()))
            b->gameObject().setActive(!hidden_);
}

void TouchControlPanel::hideButtons(bool hide) {
    hidden_ = hide;
    showGroups();
}

void TouchControlPanel::setInputMode(InputMode mode) {
    if (mode == InputMode::TouchScreen) {
        hideButtons(false);
        setEnabled(true);
    } else {
        hideButtons(true);
        setEnabled(false);
    }
}

void TouchControlPanel::apply(const KitSettings& kit) {
    tiltSensitivity = kit.tiltSensitivity;
    tiltDeadZone = kit.tiltDeadZone;
    if (auto* w = wheel.get()) {
        w->maxAngle = kit.steeringWheelMaxAngle;
        w->returnSpeed = kit.steeringWheelReturnSpeed;
    }
    // The type goes first: setInputMode() ends up in showGroups(), which reads the flags set here.
    // For tilt that is the step that settles the groups, since setSteeringType() leaves them
    // alone.
    setSteeringType(kit.steeringType);
    setInputMode(kit.inputMode);
}

void TouchControlPanel::update() {
    // Left/right buttons ease the steer in and let it spring back.
    float target = 0.0f;
    if (left && left->pressed()) target -= 1.0f;
    if (right && right->pressed()) target += 1.0f;
    const float step = buttonSteerSpeed * static_cast<float>(engine::Time::unscaledDeltaTime());
    // Moves at most one step towards the target per update: at a step of 0.1, going from full left
    // to full right takes 20 updates. Both buttons held cancel out and ease the steer to 0.
    buttonSteer_ += std::clamp(target - buttonSteer_, -step, step);
    // Game seconds: the gas does not climb behind the pause page.
    auto* in = engine::input::Input::find();
    gasKey.step(in && gasKeyHeld(*in), static_cast<float>(engine::Time::deltaTime()));
}

// playerCommand() takes a full 1 off the engine's throttle axis when this is true, so these keys
// have to match the ones that axis counts as gas.
bool TouchControlPanel::gasKeyHeld(const engine::input::Input& in) {
    return in.key(SDL_SCANCODE_W) || in.key(SDL_SCANCODE_UP);
}

PlayerCommand TouchControlPanel::playerCommand() const {
    PlayerCommand c;
    // A button that is absent, hidden or disabled counts as released, even if it was pressed when
    // it went away.
    auto held = [](const engine::Ref<HoldButton>& b) { return b && b->isActiveAndEnabled() && b->pressed(); };
    float throttle = (held(gas) ? 1.0f : 0.0f) - (held(brake) ? 1.0f : 0.0f);
    float steer = 0.0f;
    auto* in = engine::input::Input::find();
    if (useAccelerometerForSteering) {
        if (in) {
            const float x = in->acceleration().x;
            // The dead zone is subtracted, not just cut out, so steering grows from 0 at its edge.
            // With a zone of 0.05 and a sensitivity of 2, a tilt of -0.25 leaves -0.2 and steers
            // -0.4.
            const float beyond = std::max(std::abs(x) - tiltDeadZone, 0.0f) * (x < 0.0f ? -1.0f : 1.0f);
            steer = beyond * tiltSensitivity;
        }
    } else if (useSteeringWheelForSteering) {
        if (wheel && wheel->isActiveAndEnabled()) steer = wheel->steer();
    } else {
        steer = buttonSteer_;
    }
    c.handbrake = held(handbrake);
    c.boost = held(boost);
    if (in) {
        // The gas key's share of the engine's throttle axis is replaced by its climbing pedal.
        throttle += in->throttle() - (gasKeyHeld(*in) ? 1.0f : 0.0f) + gasKey.value();
        // Keys add to whichever steering type is chosen; the clamp below keeps the sum in range.
        steer += in->steer();
        c.handbrake = c.handbrake || in->handbrake();
        c.boost = c.boost || in->key(SDL_SCANCODE_LSHIFT);
    }
    // Gas and brake share one signed axis, so opposite inputs subtract. The on-screen brake with
    // the gas key climbed to 0.4 gives -1 + 1 - 1 + 0.4 = -0.6.
    c.throttle = std::clamp(throttle, -1.0f, 1.0f);
    c.steer = std::clamp(steer, -1.0f, 1.0f);
    return c;
}

TouchControlPanel& TouchControlPanel::build(engine::World& world, engine::Transform& parent, const KitSettings& kit) {
    namespace w = ui::widgets;
    world.beginBuild();
    ui::RectTransform& root = w::fill(world, parent, "TouchControls");
    auto& panel = root.gameObject().addComponent<TouchControlPanel>();
    const glm::vec4 pad(1.0f, 1.0f, 1.0f, 0.55f);

    // Takes anchor, position, size, while the widget wants position, size, anchor. Positions count
    // from the anchored corner: {1, 0} with x = -150 lies 150 in from the right edge.
    auto hold = [&](engine::Transform& under, const char* name, std::shared_ptr<const ui::Sprite> icon,
                    glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 color) {
        ui::Image& img = w::image(world, under, name, std::move(icon), {pos, size, anchor}, color);
        return &img.gameObject().addComponent<HoldButton>();
    };
    auto disc = [] {
        // Painted white so that the colour given to the image sets the tint.
        ui::Painter p(256, 256);
        p.fillCircle({128, 128}, 124, glm::vec4(1.0f));
        return p.toSprite();
    };
    auto pedal = [](bool gasPedal) {
        ui::Painter p(160, 256);
        p.fillRoundRect({8, 8}, {152, 248}, 28, glm::vec4(1.0f));
        // Ribs are 16 high, one every 40. The fifth spans 200 to 216; a sixth would reach 256,
        // past the pedal's edge at 248.
        for (int i = 0; i < (gasPedal ? 5 : 3); ++i)
            p.fillRect({30, 40.0f + i * 40.0f}, {130, 56.0f + i * 40.0f}, glm::vec4(0, 0, 0, 0.35f));
        return p.toSprite();
    };

    ui::RectTransform& buttons = w::fill(world, root.transform(), "ButtonControls");
    panel.buttonGroup = &buttons.gameObject();
    // The arrows are pale, so each sits on a faint dark disc: on snow or a white barrier they
    // would be all but invisible. The disc takes no touches; the arrow above it does.
    for (const auto& [name, x] : {std::pair("LeftPad", 150.0f), std::pair("RightPad", 390.0f)}) {
        // Position and size repeat those of the arrows made below, so move them together. The
        // discs are created first to lie underneath.
        ui::Image& backing = w::image(world, buttons.transform(), name, disc(), {{x, 150}, {200, 200}, {0, 0}},
                                      glm::vec4(0.05f, 0.07f, 0.1f, 0.3f));
        backing.setRaycastTarget(false);
    }
    panel.left = hold(buttons.transform(), "Left", ui::icons::arrow(ui::icons::Direction::Left), {0, 0}, {150, 150},
                      {200, 200}, pad);
    panel.right = hold(buttons.transform(), "Right", ui::icons::arrow(ui::icons::Direction::Right), {0, 0}, {390, 150},
                       {200, 200}, pad);

    ui::RectTransform& wheelGroup = w::fill(world, root.transform(), "WheelControls");
    panel.wheelGroup = &wheelGroup.gameObject();
    {
        ui::Painter p(256, 256);
        p.ring({128, 128}, 110, 26, glm::vec4(1.0f));
        p.line({128, 128}, {128, 232}, 22, glm::vec4(1.0f));
        p.line({128, 128}, {24, 110}, 22, glm::vec4(1.0f));
        p.line({128, 128}, {232, 110}, 22, glm::vec4(1.0f));
        p.fillCircle({128, 128}, 30, glm::vec4(1.0f));
        // Painter's y grows downwards, so 14 to 44 is the top of the rim and the spoke ending at
        // 232 points down.
        p.fillRect({118, 14}, {138, 44}, glm::vec4(1.0f, 0.3f, 0.2f, 1.0f));  // top marker
        ui::Image& img = w::image(world, wheelGroup.transform(), "SteeringWheel", p.toSprite(),
                                  {{260, 250}, {380, 380}, {0, 0}}, pad);
        // It turns about its centre.
        img.rect().setPivot({0.5f, 0.5f});
        // The anchored position places the pivot, so it is set again once the pivot is at the
        // centre.
        img.rect().setAnchoredPosition({260.0f, 250.0f});
        panel.wheel = &img.gameObject().addComponent<SteeringWheel>();
    }

    panel.gas = hold(root.transform(), "Gas", pedal(true), {1, 0}, {-150, 190}, {170, 280},
                     glm::vec4(0.55f, 1.0f, 0.55f, 0.7f));
    panel.brake = hold(root.transform(), "Brake", pedal(false), {1, 0}, {-360, 150}, {170, 200},
                       glm::vec4(1.0f, 0.55f, 0.5f, 0.7f));
    panel.handbrake = hold(root.transform(), "Handbrake", disc(), {1, 0}, {-360, 340}, {130, 130},
                           glm::vec4(1.0f, 0.85f, 0.3f, 0.6f));
    panel.boost =
        hold(root.transform(), "Boost", disc(), {1, 0}, {-150, 420}, {110, 110}, glm::vec4(0.4f, 0.7f, 1.0f, 0.6f));
    world.endBuild();
    // Has to follow the assignments above: apply() skips a null wheel or group, which would then
    // miss its limits or its visibility.
    panel.apply(kit);
    return panel;
}

}  // namespace vehicle
