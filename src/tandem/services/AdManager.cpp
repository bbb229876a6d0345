// Minimal hub for the rewarded-video branch: only what its members and tests need (the adapter
// made at awake, the instance, toasts). The full hub replaces this file.
#include "tandem/services/AdManager.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "tandem/services/MobileAdsScript.h"

#include <spdlog/spdlog.h>

namespace tandem {

AdManager::AdManager() = default;
AdManager::~AdManager() = default;

void AdManager::awake() {
    instance.set(this);
    mobileAdsScript = std::make_unique<MobileAdsScript>(std::string(), rewardedAdUnitId, std::string());
}

void AdManager::start() { MobileAdsScript::InitializeSdk(); }
void AdManager::onEnable() {}
void AdManager::onDisable() {}
void AdManager::update() {}
void AdManager::onDestroy() { instance.clearIf(this); }

void AdManager::ShowToast(const std::string& text) {
    if (engine::ui::UiSystem* ui = engine::Engine::find<engine::ui::UiSystem>()) ui->showToast(text);
    else spdlog::info("toast (no interface): {}", text);
}

}  // namespace tandem
