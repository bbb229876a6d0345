/*
 * Fills the language popup with flag buttons and moves one highlighter among them. Both jobs run
 * through events: start subscribes the builder and raises its event at once, while onEnable and
 * onDisable pair the highlighter's subscription with the popup's visibility. A listener id of 0
 * means not subscribed.
 */
#include "tandem/meta/LanguageSelection.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tandem/meta/Flag.h"

#include <glm/gtc/quaternion.hpp>

namespace tandem {

namespace {

// A button or the highlighter placed in its new parent: centred, upright, its own size.
void resetLayout(engine::GameObject& o) {
    if (auto* r = o.getComponent<engine::ui::RectTransform>()) r->setAnchoredPosition({0.0f, 0.0f});
    // GLM's constructor takes w first, so this is the identity rotation.
    o.transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    o.transform().setLocalScale(glm::vec3(1.0f));
}

}  // namespace

void LanguageSelection::awake() {
    if (engine::ui::Button* close = closeBtn.get())
        close->onClick().addListener([this] { gameObject().setActive(false); });
}

void LanguageSelection::onEnable() {
    // An id already held means a live subscription; a second one would run the handler twice.
    if (!highlighterListener_)
        highlighterListener_ = onHighlighter.subscribe([this](engine::Transform* node) { SetHilighter(node); });
}

void LanguageSelection::start() {
    // start runs once and onDisable drops this listener, so raising the event after the popup has
    // been hidden builds nothing.
    createListener_ = onCreateFlagsButtons.subscribe([this] { CreateFlagsButtons(); });
    onCreateFlagsButtons.raise();
}

void LanguageSelection::onDisable() {
    if (highlighterListener_) onHighlighter.unsubscribe(highlighterListener_);
    if (createListener_) onCreateFlagsButtons.unsubscribe(createListener_);
    highlighterListener_ = createListener_ = 0;
}

void LanguageSelection::CreateFlagsButtons() {
    engine::GameObject* templ = flagButton.get();
    engine::GameObject* parent = popup.get();
    if (!templ || !parent) return;
    for (const FlagImage& image : flags) {
        // Names are appended and nothing is cleared, so a second run would double both the names
        // and the buttons.
        flagsName.push_back(image.name);
        engine::GameObject* button = world().instantiate(*templ, &parent->transform());
        // Named after its language, so a script clicks ".../popup/German".
        button->setName(image.name);
        resetLayout(*button);
        if (Flag* flag = button->getComponent<Flag>()) {
            if (engine::ui::Image* picture = flag->flagImg.get()) picture->setSprite(image.sprite);
            if (engine::ui::Text* label = flag->flagTxt.get()) label->setText(image.name);
        }
        // Copies of the inactive template start inactive and are shown only when complete.
        button->setActive(true);
    }
}

void LanguageSelection::SetHilighter(engine::Transform* node) {
    engine::GameObject* marker = highlighter.get();
    if (!marker || !node) return;
    marker->setActive(true);
    // Reparenting without keeping the world position; the reset that follows then centres the
    // frame on its new button.
    marker->transform().setParent(node, false);
    resetLayout(*marker);
}

}  // namespace tandem
