#pragma once
// Base of the widgets a finger presses (Button, Slider, InputField): whether it reacts at all,
// and the colour tint it lays over its target graphic for the normal, pressed and disabled
// looks. The EventSystem sends it pointer events and makes it the selected object.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

#include <glm/glm.hpp>

namespace engine::ui {

class Graphic;

/// Tints a selectable lays over its target graphic, multiplied with the graphic's own colour.
struct ColorBlock {
    glm::vec4 normal{1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 selected{1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Cloneable<Selectable>,
                   public ISelectable,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    Selectable() { setTicking(false); }
    Selectable(const Selectable&) = default;

    /// The widget's own switch; interactable() also asks the enclosing CanvasGroups.
    bool interactableSelf() const { return interactable_; }
    void setInteractable(bool on);
    bool interactable() const override;

    /// The graphic that shows the look (defaults to the Graphic on the same object).
    Graphic* targetGraphic() const { return target_.get(); }
    void setTargetGraphic(Graphic* g);
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c);

    /// True between a pointer down on it and the lift.
    bool pressed() const { return pressed_; }
    bool selected() const { return selected_; }

    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onSelect() override;
    void onDeselect() override;

    void remapReferences(const CloneMap& map) override;

    /// Puts the tint for the current state on the target graphic.
    void refreshLook();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    bool interactable_ = true;
    Ref<Graphic> target_;
    ColorBlock colors_;
    bool pressed_ = false;
    bool selected_ = false;
};

}  // namespace engine::ui
