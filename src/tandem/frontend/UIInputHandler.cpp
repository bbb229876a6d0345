#include "tandem/frontend/UIInputHandler.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/services/AdManager.h"

namespace tandem {

namespace {
constexpr double kDispatchDelaySeconds = 0.4;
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
    ButtonDownAnim();
    AudioClipManager::Instance->Play(2);
}

void UIInputHandler::ButtonClick() {
    auto it = actions_.find(buttonName);
    if (it != actions_.end() && it->second) it->second();
}

void UIInputHandler::ButtonDownAnim() {}
void UIInputHandler::ButtonUpAnim() {}

void UIInputHandler::RegisterAction(const std::string& name, std::function<void()> action) {
    actions_[name] = std::move(action);
}

void UIInputHandler::BindNamedButton(engine::ui::Button& button, const std::string& name) {
    engine::Ref<engine::GameObject> pressed(&button.gameObject());
    button.onClick().addPersistentListener([pressed, name] {
        if (UIInputHandler* dispatcher = instance.get()) {
            dispatcher->pressedButton = pressed;
            dispatcher->StringName(name);
        }
    });
}

void UIInputHandler::RegisterServiceActions() {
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
}

}  // namespace tandem
