/*
 * Turns button names into actions. Bound buttons, direct calls and the script's press all go
 * through StringName, which gives the feedback at once and leaves ButtonClick to look the name up
 * in actions_ later. An owner can therefore register its action at any time before that lookup.
 * The service hub's actions are added in awake(), right after the instance is published.
 */
#include "tandem/frontend/UIInputHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/events/EventSystem.h"
#include "engine/locale/Localization.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/frontend/CoinsUpdate.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/AnalyticsController.h"
#include "tandem/services/ToastMessage.h"

#include <spdlog/spdlog.h>

namespace tandem {

namespace {
constexpr double kDispatchDelaySeconds = 0.4;
constexpr float kPressedScale = 0.8f;
constexpr float kPressSeconds = 0.05f;
// Counted from the press, not from the end of the shrink: 0.05 s shrinking, then about 0.05 s held
// small.
constexpr float kReleaseAfterSeconds = 0.1f;
// The reward message spells out 1000 as text, so it has to change together with this value.
constexpr int kVideoReward = 1000;
}  // namespace

UIInputHandler::UIInputHandler() { setTicking(false); }

void UIInputHandler::awake() {
    instance.set(this);
    RegisterServiceActions();
}

void UIInputHandler::onDestroy() { instance.clearIf(this); }

void UIInputHandler::StringName(const std::string& name) {
    buttonName = name;
    invoke("ButtonClick", kDispatchDelaySeconds, [this] { ButtonClick(); });
    // A bound button has already filled in pressedButton; other callers fall back on the selected
    // element, which may be none.
    if (!pressedByBinding_) {
        engine::ui::EventSystem* events = engine::ui::EventSystem::find();
        pressedButton = engine::Ref<engine::GameObject>(events ? events->currentSelectedGameObject() : nullptr);
    }
    // Good for one press only, or the next scripted press would animate the old button.
    pressedByBinding_ = false;
    ButtonDownAnim();
    AudioClipManager::Instance->Play(2);
}

void UIInputHandler::ButtonClick() {
    auto it = actions_.find(buttonName);
    if (it != actions_.end() && it->second) it->second();
}

void UIInputHandler::ButtonDownAnim() {
    if (!pressedButton) return;
    engine::Tween::scaleTo(*pressedButton, engine::Axes::xy(kPressedScale, kPressedScale), kPressSeconds)
        .ease(effectType)
        .ignoreTimeScale();
    // A real-time wait, so the button comes back up even while the game is paused; a newer
    // press on another button does not keep this one down.
    engine::Ref<engine::GameObject> button = pressedButton;
    // This tween changes nothing and serves as a timer. If A is pressed and B 0.06 s later, A is
    // still restored at 0.1 s, through the captured reference.
    engine::Tween::value(*this, 0.0f, 1.0f, kReleaseAfterSeconds, [](float) {})
        .ignoreTimeScale()
        .onComplete([this, button] {
            if (button == pressedButton) ButtonUpAnim();
            else restoreScale(button);
        });
}

void UIInputHandler::ButtonUpAnim() { restoreScale(pressedButton); }

void UIInputHandler::restoreScale(const engine::Ref<engine::GameObject>& button) {
    if (!button) return;
    // Only x and y were shrunk, so z is carried over.
    const glm::vec3 s = button->transform().localScale();
    button->transform().setLocalScale({1.0f, 1.0f, s.z});
}

void UIInputHandler::RegisterAction(const std::string& name, std::function<void()> action) {
    actions_[name] = std::move(action);
}

void UIInputHandler::BindNamedButton(engine::ui::Button& button, const std::string& name) {
    engine::Ref<engine::GameObject> pressed(&button.gameObject());
    button.onClick().addPersistentListener([pressed, name] {
        // Looked up at the click, so the listener keeps no pointer to a dispatcher that may be
        // gone by then.
        if (UIInputHandler* dispatcher = instance.get()) {
            dispatcher->pressedButton = pressed;
            dispatcher->pressedByBinding_ = true;
            dispatcher->StringName(name);
        }
    });
}

void UIInputHandler::RegisterServiceActions() {
    // Fetches the hub at each use, so registering the actions does not depend on the hub existing
    // yet.
    auto hub = [] { return AdManager::instance.get(); };
    RegisterAction("Rate", [hub] {
        if (AdManager* h = hub()) h->ShowRatePopup();
    });
    RegisterAction("Share", [hub] {
        if (AdManager* h = hub()) h->Share();
    });
    RegisterAction("MoreGames", [hub] {
        if (AdManager* h = hub()) h->ShowMoreGames();
    });
    RegisterAction("Language", [hub] {
        if (AnalyticsController* a = AnalyticsController::instance.get())
            a->LogAnalyticsEvent("MenuLanguageClick", "MenuLanguageClick", "");
        if (AdManager* h = hub(); h && !h->onLanguagePopupShow.empty()) h->onLanguagePopupShow.raise();
    });
    RegisterAction("WatchVideo200", [hub] {
        AdManager* h = hub();
        if (!h) return;
        h->ShowRewardVideoWithCallback([](bool watched) {
            if (!watched) return;  // closed early or failed: no reward
            CoinsUpdate::AddCoins(kVideoReward);
            ToastMessage::showToastOnUiThread(engine::locale::tr("Added 1000 Coins successfully."));
            // Raised after the coins are added, so that listeners refresh with the reward
            // included.
            if (CoinsUpdate* coins = CoinsUpdate::instance.get()) coins->UpdateCoinsAction.raise();
        });
    });
}

void definePressAction(engine::Script& script) {
    script.define("press", 1, 1, [](const engine::Script::Args& a) {
        if (UIInputHandler* dispatcher = UIInputHandler::instance.get()) dispatcher->StringName(a[0]);
        else spdlog::warn("menu: press {}: no button dispatcher in this scene", a[0]);
    });
}

}  // namespace tandem
