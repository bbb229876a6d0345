/*
 * Carries out the player's answer to the privacy notice and opens its two documents. Accepting
 * writes the stored flag first and then asks AdManager for the menu, since the hub ignores that
 * request while the flag is unset. Both links take the same path: a list from the hub's settings,
 * indexed by the hub's account.
 */
#include "tandem/meta/PrivacyPolicy.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/store/Store.h"
#include "tandem/services/AdManager.h"
#include "tandem/state/StoredFlag.h"

#include <spdlog/spdlog.h>

namespace tandem {

namespace {
// The account's document from the settings; an account outside 0..2 has none.
void openForAccount(const std::array<std::string, 3>& links) {
    const AdManager* hub = AdManager::instance.get();
    // Checked before the cast: an account of -1 turned into size_t would index far past the three
    // links.
    if (!hub || hub->account < 0 || hub->account > 2) return;
    const std::string& link = links[static_cast<std::size_t>(hub->account)];
    if (!link.empty()) engine::Device::openURL(link);
}
}  // namespace

int PrivacyPolicy::firstTime() { return engine::Store::getInt(StoredFlags::firstTime.key(), 0); }
void PrivacyPolicy::setfirstTime(int value) { engine::Store::setInt(StoredFlags::firstTime.key(), value); }

void PrivacyPolicy::CloseMe() {
    AdManager* hub = AdManager::instance.get();
    if (hub)
        if (engine::GameObject* loading = hub->loadingPage.get()) loading->setActive(true);
    // Has to come before OpenMenuScene, which returns without starting its timer while firstTime
    // is 0.
    setfirstTime(1);
    if (hub) hub->OpenMenuScene();
    gameObject().setActive(false);
}

void PrivacyPolicy::CloseApp() {
    spdlog::info("privacy: the notice was declined; quitting");
    if (engine::Engine* e = engine::Engine::current()) e->quit();
}

void PrivacyPolicy::PrivacyPolicyClick() {
    if (const AdManager* hub = AdManager::instance.get()) openForAccount(hub->settings.privacyPolicyLinks);
}

void PrivacyPolicy::TermsOfUseClick() {
    if (const AdManager* hub = AdManager::instance.get()) openForAccount(hub->settings.termsOfUseLinks);
}

}  // namespace tandem
