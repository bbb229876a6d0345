#pragma once
// A pressable widget: a click (down and up on it) calls onClick's listeners, persistent
// ones (set up by the scene builder, kept through instantiate) first, then runtime ones.

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler {
public:
    Button() = default;
    Button(const Button&) = default;

    UiEvent<>& onClick() { return onClick_; }

    /// Presses the button from code (scripts): calls the listeners when it is shown and interactable.
    /// Returns whether it did.
    bool click();

    void onPointerClick(const PointerEventData& e) override;
    void remapReferences(const CloneMap& map) override;

private:
    UiEvent<> onClick_;
};

}  // namespace engine::ui
