/*
 * Runs the rate prompt from showing to hiding. Enabling it clears the stars and starts the motion,
 * a pressed star picks which button appears, and both ways out end in RateClose. Hiding is split
 * in two: the shrink starts at once and a timer deactivates the object, after which onDisable
 * restores the panel for the next showing.
 */
#include "tandem/meta/RatePopUp.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tandem/meta/PromptMotion.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/XMLReader.h"

namespace tandem {

namespace {
void setShown(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->setActive(shown);
}
}  // namespace

void RatePopUp::onEnable() {
    // Goes before TweenIn: it cancels the backdrop's tweens, so called afterwards it would stop
    // the fade just started.
    prompt_motion::hideBackdrop(Bg);
    TweenIn();
    for (const auto& star : stars) setShown(star, false);
    // What follows runs on the first showing only. The text given by the builder stays when the
    // configuration has none.
    if (shownBefore_) return;
    shownBefore_ = true;
    const XMLReader* reader = XMLReader::instance.get();
    if (engine::ui::Text* t = rateDescription.get(); t && reader && reader->RateDescriptionText)
        t->setText(*reader->RateDescriptionText + " ");
    setShown(tapToContinueBtn, false);
    setShown(rateBtn, false);
}

void RatePopUp::onDisable() { prompt_motion::resetPanel(popup, Bg); }

void RatePopUp::TweenIn() { prompt_motion::tweenIn(popup, Bg); }

void RatePopUp::StarClicked(int _index) {
    // A rating of 3 lights stars[0] to stars[2] and shows the continue button; a rating of 4 shows
    // the rate button.
    const bool high = _index >= kRateFrom;
    setShown(tapToContinueBtn, !high);
    setShown(rateBtn, high);
    // The row shows the rating just pressed, not the highest one pressed so far.
    for (std::size_t i = 0; i < stars.size(); ++i) setShown(stars[i], static_cast<int>(i) < _index);
}

void RatePopUp::RateYes() {
    if (AdManager* hub = AdManager::instance.get()) hub->RateApp();
    RateClose();
}

void RatePopUp::RateClose() {
    prompt_motion::shrinkAway(popup);
    // The 0.3 s wait outlasts the 0.2 s shrink, so the panel has reached zero before the prompt is
    // deactivated.
    invoke("CloseMe", prompt_motion::kCloseDelaySeconds, [this] { CloseMe(); });
}

void RatePopUp::CloseMe() { gameObject().setActive(false); }

}  // namespace tandem
