/*
 * Runs the share prompt: enabling it sets the text once and starts the motion, and each button
 * ends in CloseMe. Only "Later" waits for the shrink; sharing deactivates the prompt directly.
 */
#include "tandem/meta/SharePopUp.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "tandem/meta/PromptMotion.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/XMLReader.h"

namespace tandem {

void SharePopUp::onEnable() {
    if (!shownBefore_) {
        shownBefore_ = true;
        const XMLReader* reader = XMLReader::instance.get();
        if (engine::ui::Text* t = shareDescription.get(); t && reader && reader->ShareDescriptionText)
            t->setText(*reader->ShareDescriptionText + " ");
    }
    // Transparent first, then the tween, because hideBackdrop also cancels whatever runs on the
    // backdrop.
    prompt_motion::hideBackdrop(Bg);
    TweenIn();
}

// Also covers ShareYes closing in the middle of the grow: the tween is cancelled and the scale put
// back to 1.
void SharePopUp::onDisable() { prompt_motion::resetPanel(popup, Bg); }

void SharePopUp::TweenIn() { prompt_motion::tweenIn(popup, Bg); }

void SharePopUp::ShareYes() {
    if (AdManager* hub = AdManager::instance.get()) hub->Share();
    CloseMe();
}

void SharePopUp::ShareClose() {
    prompt_motion::shrinkAway(popup);
    invoke("CloseMe", prompt_motion::kCloseDelaySeconds, [this] { CloseMe(); });
}

void SharePopUp::CloseMe() { gameObject().setActive(false); }

}  // namespace tandem
