#include "tandem/frontend/Menu.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/frontend/PageHandler.h"
#include "tandem/frontend/PlayerName.h"
#include "tandem/services/AdManager.h"
#include "tandem/state/CoinsTotal.h"

namespace tandem {

namespace {
constexpr float kPanelPopSeconds = 0.5f;
// Long after the pop has ended, so an overshooting or doubled pop never leaves the panel off size.
constexpr double kResetScaleDelay = 2.0;
constexpr double kOpenGarageDelay = 0.2;
}  // namespace

void Menu::awake() { instance.set(this); }

void Menu::onDestroy() { instance.clearIf(this); }

void Menu::start() {
    if (playBtn) playBtn->onClick().addListener([this] { PlayClick(); });
    GameManagerShared::cameFromMenu = true;
}

void Menu::onEnable() {
    UpdateCoinText();
    if (levelTypePage) levelTypePage->setActive(false);
    FillNameField();
    if (AdManager* hub = AdManager::instance.get()) hub->RunActions(static_cast<int>(myPage::menu), 1);
}

void Menu::UpdateCoinText() {
    if (totalCoinsText) totalCoinsText->setText(std::to_string(CoinsTotal::TotalCoins()));
}

void Menu::PlayClick() {
    if (levelTypePage) levelTypePage->setActive(true);
    AudioClipManager::Instance->Play(2);
    // From nothing to the panel's current scale: a second press mid-pop pops to where the first
    // had got, and the reset below ends both at full size.
    if (levelTypePage)
        engine::Tween::scaleFrom(*levelTypePage, engine::Axes::all(0.0f), kPanelPopSeconds).ease(engine::Ease::OutBack);
    invoke("ResetScale", kResetScaleDelay, [this] { ResetScale(); });
    SaveName();
}

void Menu::LevelTypeSelected(int type) {
    if (type == 1) playWithoutChain = true;
    else if (type == 2) playWithoutChain = false;
    invoke("Open_Upgrade", kOpenGarageDelay, [] {
        if (PageHandler* handler = PageHandler::instance.get()) handler->Open_Upgrade();
    });
    AudioClipManager::Instance->Play(2);
}

void Menu::ResetScale() {
    if (levelTypePage) levelTypePage->transform().setLocalScale({1.0f, 1.0f, 1.0f});
}

// A new name is drawn each time the page shows while none is stored; the field stays empty so
// the placeholder shows it.
void Menu::FillNameField() {
    const std::string stored = myNameStr();
    if (stored.empty()) {
        if (placeHolder) placeHolder->setText(PlayerName::Generated());
        if (inputFieldObj) inputFieldObj->setTextWithoutNotify("");
    } else if (inputFieldObj) {
        inputFieldObj->setTextWithoutNotify(stored);
    }
}

// Whatever the field holds is stored exactly as typed (blanks too); an empty field stores the
// generated placeholder name.
void Menu::SaveName() {
    const std::string typed = inputFieldObj ? inputFieldObj->text() : std::string();
    if (typed.empty()) setmyNameStr(placeHolder ? placeHolder->text() : std::string());
    else setmyNameStr(typed);
}

}  // namespace tandem
