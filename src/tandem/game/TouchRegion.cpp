#include "tandem/game/TouchRegion.h"

#include "engine/input/Input.h"

#include <algorithm>

namespace tandem {

void TouchRegion::awake() { Instance.set(this); }

void TouchRegion::onDestroy() { Instance.clearIf(this); }

bool TouchRegion::pressedBy(std::int64_t fingerId) const {
    return std::find(fingers_.begin(), fingers_.end(), fingerId) != fingers_.end();
}

void TouchRegion::onPointerDown(const engine::ui::PointerEventData& e) {
    ControlsPressed = true;
    if (!pressedBy(e.pointerId)) fingers_.push_back(e.pointerId);
}

void TouchRegion::onPointerUp(const engine::ui::PointerEventData& e) {
    ControlsPressed = false;
    ControlsReleased = true;
    std::erase(fingers_, e.pointerId);
}

void TouchRegion::update() {
    const engine::input::Input* input = engine::input::Input::find();
    if (!input || input->touchCount() <= 1) ControlsReleased = false;
}

void TouchRegion::lateUpdate() {
    // A release is news for the frame it happens in. Held over, it would free every finger that
    // lands later while a thumb stays on a pedal, and the camera could not be turned again.
    ControlsReleased = false;
}

void TouchRegion::onDisable() {
    // Hidden areas hear no lifts: forget the presses rather than keep them forever.
    ControlsPressed = false;
    ControlsReleased = false;
    fingers_.clear();
}

}  // namespace tandem
