#pragma once
// Builders shared by every scene's pages: a popup that sits above every scene on a canvas of its
// own (found by its name from the root, kept across scene loads), a page filling its parent,
// and a button that calls one operation and is named after it.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/PageMarker.h"
#include "engine/ui/Widgets.h"
#include "tandem/frontend/Palette.h"

#include <string>

namespace tandem::pages {

/// A page stretched over its parent, hidden, traced when shown or hidden; with a dark veil
/// behind it that also keeps presses from reaching what lies under it.
inline engine::GameObject& page(engine::World& world, engine::Transform& parent, const std::string& name,
                                bool veil = true) {
    engine::ui::RectTransform& r = engine::ui::widgets::fill(world, parent, name);
    if (veil) r.gameObject().addComponent<engine::ui::Image>().setColor(palette::veil);
    r.gameObject().addComponent<engine::ui::PageMarker>();
    r.gameObject().setActive(false);
    return r.gameObject();
}

/// A popup of the service hub: a root canvas named `name`, kept across scenes, drawn above the
/// scenes' own canvases by `sortOrder`, hidden and traced like a page.
inline engine::GameObject& popup(engine::World& world, const std::string& name, int sortOrder, bool veil = true) {
    engine::ui::Canvas& canvas = engine::ui::widgets::canvas(world, name, sortOrder);
    engine::GameObject& o = canvas.gameObject();
    o.setKeepAcrossScenes(true);
    if (veil) {
        engine::ui::Image& backdrop = o.addComponent<engine::ui::Image>();
        backdrop.setColor(palette::veil);
    }
    o.addComponent<engine::ui::PageMarker>();
    o.setActive(false);
    return o;
}

/// A button named after the operation it calls on `target`.
template <class T>
engine::ui::Button& action(engine::World& world, engine::Transform& parent, const std::string& name,
                           const std::string& label, engine::ui::widgets::Place at, glm::vec4 color, T* target,
                           void (T::*method)(), float fontSize = 40.0f) {
    engine::ui::Button& b =
        engine::ui::widgets::button(world, parent, name, label, at, color, glm::vec4(1.0f), fontSize);
    b.onClick().addPersistentListener(*target, method);
    return b;
}

/// Makes a button's label plain text: a glyph such as the close "X" is the same in every language.
inline engine::ui::Button& plainLabel(engine::ui::Button& b) {
    if (auto* label = b.gameObject().getComponentInChildren<engine::ui::Text>(true)) label->setText(label->text());
    return b;
}

}  // namespace tandem::pages
