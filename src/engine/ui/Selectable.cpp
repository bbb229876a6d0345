/*
 * Keeps three switches (own interactable flag, pressed, selected) and turns them into one tint on
 * the target graphic. Setters and pointer or selection events change a switch, then call
 * refreshLook, which picks a single colour by rank: disabled, pressed, selected, normal.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Selectable::setInteractable(bool on) {
    interactable_ = on;
    // A widget switched off mid-press must not come back looking pressed.
    if (!on) pressed_ = false;
    refreshLook();
}

bool Selectable::interactable() const { return interactable_ && CanvasGroup::interactableOf(gameObject()); }

void Selectable::setTargetGraphic(Graphic* g) {
    // The graphic being let go returns to white, or it would keep its last tint, such as the
    // disabled one.
    if (Graphic* old = target_.get(); old && old != g) old->setTint(glm::vec4(1.0f));
    target_ = Ref<Graphic>(g);
    refreshLook();
}

void Selectable::setColors(const ColorBlock& c) {
    colors_ = c;
    refreshLook();
}

void Selectable::awake() {
    // A target set before awake wins over the graphic on the same object.
    if (!target_) target_ = Ref<Graphic>(gameObject().getComponent<Graphic>());
}

void Selectable::onEnable() { refreshLook(); }

void Selectable::onDisable() {
    pressed_ = false;
    refreshLook();
}

void Selectable::onPointerDown(const PointerEventData&) {
    if (!interactable()) return;
    pressed_ = true;
    refreshLook();
}

void Selectable::onPointerUp(const PointerEventData&) {
    pressed_ = false;
    refreshLook();
}

void Selectable::onSelect() {
    selected_ = true;
    refreshLook();
}

void Selectable::onDeselect() {
    selected_ = false;
    refreshLook();
}

void Selectable::remapReferences(const CloneMap& map) { map.remap(target_); }

void Selectable::refreshLook() {
    Graphic* g = target_.get();
    if (!g) return;
    if (!interactable()) g->setTint(colors_.disabled);
    else if (pressed_) g->setTint(colors_.pressed);
    else if (selected_) g->setTint(colors_.selected);
    else g->setTint(colors_.normal);
}

}  // namespace engine::ui
