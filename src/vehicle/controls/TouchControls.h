#pragma once
// The on-screen driving controls: a hold button (gas, brake, left, right, handbrake, boost),
// the steering wheel turned by dragging round its centre, and the panel that reads them (plus
// tilt, keyboard and controller) into the player's inputs. The panel has three steering types
// (0 buttons, 1 tilt, 2 steering wheel) realised by two flags, and two control groups (buttons,
// wheel). Built by TouchControlPanel::build under a canvas, or by hand.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "vehicle/KitSettings.h"
#include "vehicle/PlayerInput.h"

#include <glm/glm.hpp>

#include <set>

namespace engine::input {
class Input;
}
namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace vehicle {

/// Pressed while at least one finger that went down on it is still down.
class HoldButton : public engine::Cloneable<HoldButton>,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IPointerUpHandler {
public:
    HoldButton() { setTicking(false); }
    HoldButton(const HoldButton& o) : engine::Cloneable<HoldButton>(o) {}
    bool pressed() const { return !fingers_.empty(); }
    void onPointerDown(const engine::ui::PointerEventData& e) override { fingers_.insert(e.pointerId); }
    void onPointerUp(const engine::ui::PointerEventData& e) override { fingers_.erase(e.pointerId); }
    void release() { fingers_.clear(); }

protected:
    void onDisable() override { release(); }

private:
    std::set<std::int64_t> fingers_;
};

/// Turned by a finger dragging round its centre, up to ±maxAngle degrees; springs back to the
/// centre when let go. Steer -1..1 (clockwise on screen = right).
class SteeringWheel : public engine::Cloneable<SteeringWheel>,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler,
                      public engine::ui::IDragHandler {
public:
    float maxAngle = 270.0f;
    float returnSpeed = 540.0f;  ///< degrees per second back to the centre

    float angle() const { return angle_; }
    float steer() const { return maxAngle > 0.0f ? angle_ / maxAngle : 0.0f; }
    bool held() const { return finger_ != kNone; }

    void onPointerDown(const engine::ui::PointerEventData& e) override;
    void onDrag(const engine::ui::PointerEventData& e) override;
    void onPointerUp(const engine::ui::PointerEventData& e) override;

protected:
    void update() override;
    void onDisable() override;

private:
    static constexpr std::int64_t kNone = INT64_MIN;
    float pointerAngle(glm::vec2 canvasPos) const;
    std::int64_t finger_ = kNone;
    float angle_ = 0.0f;
    float lastPointer_ = 0.0f;
};

class TouchControlPanel : public engine::Cloneable<TouchControlPanel>, public PlayerInputSource {
public:
    TouchControlPanel() = default;
    TouchControlPanel(const TouchControlPanel& o) = default;

    // ---- settings ----
    /// Steering with the accelerometer / with the on-screen wheel; the buttons when both are off.
    bool useAccelerometerForSteering = false;
    bool useSteeringWheelForSteering = false;
    float tiltSensitivity = 1.6f;
    float tiltDeadZone = 0.05f;
    /// Steer change per second from the left/right buttons (they ease in like a thumb would).
    float buttonSteerSpeed = 6.0f;
    /// The keyboard's gas (W, Up): climbs while held, off when let go (the car coasts).
    KeyPedal gasKey;

    /// Applies a steering type: 0 buttons (button group shown, wheel group hidden), 1 tilt
    /// (groups unchanged), 2 wheel (wheel group shown, button group hidden); others do nothing.
    /// Returns whether the type was known.
    bool setSteeringType(int type);
    /// 0, 1 or 2 from the two flags (tilt wins when both are on).
    int steeringType() const;
    /// Keyboard mode hides every button and disables the panel (cars then read the keyboard
    /// and controller directly); touch-screen mode shows the groups of the steering type.
    void setInputMode(InputMode mode);
    /// Hides or shows every on-screen control without changing the steering type.
    void hideButtons(bool hide);
    bool buttonsHidden() const { return hidden_; }
    /// Settings from the kit's asset: input mode, steering type, tilt and wheel values.
    void apply(const KitSettings& kit);

    // ---- parts (set by build, or by the scene) ----
    engine::Ref<HoldButton> gas, brake, left, right, handbrake, boost;
    engine::Ref<SteeringWheel> wheel;
    engine::Ref<engine::GameObject> buttonGroup, wheelGroup;

    /// What the player asks for this frame: touch controls merged with keys and controller.
    PlayerCommand playerCommand() const override;

    /// Lays out the controls under `parent` (a canvas or a full-screen element) and returns the panel.
    static TouchControlPanel& build(engine::World& world, engine::Transform& parent, const KitSettings& kit);

    void remapReferences(const engine::CloneMap& map) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    static bool gasKeyHeld(const engine::input::Input& in);
    void showGroups();
    float buttonSteer_ = 0.0f;
    bool hidden_ = false;
};

}  // namespace vehicle
