#include "tandem/game/TouchRegion.h"

#include "engine/input/Input.h"

namespace tandem {

void TouchRegion::awake() { Instance.set(this); }

void TouchRegion::onPointerDown(const engine::ui::PointerEventData&) { ControlsPressed = true; }

void TouchRegion::onPointerUp(const engine::ui::PointerEventData&) {
    ControlsPressed = false;
    ControlsReleased = true;
}

void TouchRegion::update() {
    const engine::input::Input* input = engine::input::Input::find();
    if (!input || input->touchCount() <= 1) ControlsReleased = false;
}

} // namespace tandem
