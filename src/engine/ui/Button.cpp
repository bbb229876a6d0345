/*
 * Pointer clicks and script calls pass through the same check in click(), so a disabled or
 * non-interactable button ignores both.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

bool Button::click() {
    if (!isActiveAndEnabled() || !interactable()) return false;
    onClick_.invoke();
    return true;
}

void Button::onPointerClick(const PointerEventData&) { click(); }

void Button::remapReferences(const CloneMap& map) {
    Selectable::remapReferences(map);
    onClick_.remapReferences(map);
}

}  // namespace engine::ui
