/*
 * Switches menu pages by turning whole objects on and off: each Open method shows one page and
 * hides the other three. The named-button actions registered in awake() look up the current
 * handler through the static instance slot when they run, then call one of the page methods. The
 * level result flags in shared state pick the first page.
 */
#include "tandem/frontend/PageHandler.h"

#include "engine/core/GameObject.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/frontend/UIInputHandler.h"
#include "tandem/state/GameEnum.h"
#include "tandem/state/SharedState.h"

namespace tandem {

namespace {

// An unset reference is skipped, so a scene built without one of the pages can still switch
// between the rest.
void show(const engine::Ref<engine::GameObject>& page, bool on) {
    if (page) page->setActive(on);
}

/// The page changes of the named buttons; each reaches the handler of the moment it runs.
void RegisterPageActions(UIInputHandler& dispatcher) {
    auto to = [](void (PageHandler::*open)()) {
        return [open] {
            if (PageHandler* handler = PageHandler::instance.get()) (handler->*open)();
        };
    };
    dispatcher.RegisterAction("Play", to(&PageHandler::Open_Upgrade));
    dispatcher.RegisterAction("Back", to(&PageHandler::Open_Menu));
    dispatcher.RegisterAction("BackBtn", to(&PageHandler::Open_Upgrade));
    dispatcher.RegisterAction("CarSelect", to(&PageHandler::Open_LevelSelection));
    dispatcher.RegisterAction("SettingsOpen", to(&PageHandler::Open_Settings));
    dispatcher.RegisterAction("SettingsClose", to(&PageHandler::Close_Settings));
}

}  // namespace

// Runs before the first frame: the progress keys exist before any page reads them, and the
// scene opens on the garage when the player comes back from a level result.
void PageHandler::awake() {
    GameEnum::CreateMissingProgressKeys();
    instance.set(this);
    if (UIInputHandler* dispatcher = UIInputHandler::instance.get()) RegisterPageActions(*dispatcher);
    if (LevelCompleteShared::isLevelComplete || LevelFailShared::isLevelFail) {
        Open_Upgrade();
        // Cleared once used, so a later load of this scene without a new result opens the main
        // menu.
        LevelCompleteShared::isLevelComplete = false;
        LevelFailShared::isLevelFail = false;
    } else {
        Open_Menu();
    }
}

void PageHandler::start() { AudioClipManager::Instance->Play(0); }

void PageHandler::onDestroy() { instance.clearIf(this); }

void PageHandler::Open_Menu() {
    show(menuPage, true);
    show(upgradePage, false);
    show(levelSelectionPage, false);
    show(settingsPages, false);
    // The clip goes into slot 0 before Play(0), so the menu music is what that call starts.
    AudioClipManager::Instance->SetSound(0, MenuSound);
    AudioClipManager::Instance->Play(0);
    show(upgradeEnvironment, false);
}

void PageHandler::Open_Upgrade() {
    show(menuPage, false);
    show(upgradePage, true);
    show(levelSelectionPage, false);
    show(settingsPages, false);
    show(upgradeEnvironment, true);
}

void PageHandler::Open_LevelSelection() {
    show(upgradePage, false);
    show(levelSelectionPage, true);
    show(settingsPages, false);
    show(menuPage, false);
}

void PageHandler::Open_Settings() {
    show(settingsPages, true);
    show(menuPage, false);
    show(upgradePage, false);
    show(levelSelectionPage, false);
}

// Hides only the settings page, because Open_Settings has already hidden the garage and the level
// selection.
void PageHandler::Close_Settings() {
    show(menuPage, true);
    show(settingsPages, false);
}

}  // namespace tandem
