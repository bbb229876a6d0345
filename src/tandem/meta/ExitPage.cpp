/*
 * Carries out the exit page's buttons, mostly by passing the press to the hub; a press whose
 * target is absent does nothing, except that No still closes the page.
 */
#include "tandem/meta/ExitPage.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/StoreLinks.h"
#include "tandem/services/XMLReader.h"

namespace tandem {

void ExitPage::Yes() {
    if (engine::Engine* e = engine::Engine::current()) e->quit();
}

void ExitPage::No() {
    // Without a hub only this object is hidden, not the hub's popup around it.
    if (AdManager* hub = AdManager::instance.get()) hub->HideExitPopUp();
    else gameObject().setActive(false);
}

void ExitPage::RateUs() {
    if (AdManager* hub = AdManager::instance.get()) hub->RateApp();
}

void ExitPage::MoreGamesLink() {
    const AdManager* hub = AdManager::instance.get();
    if (!hub) return;
    // An empty link means there is no page to open.
    const std::string link = StoreDeveloperLink(hub->settings, hub->account);
    if (!link.empty()) engine::Device::openURL(link);
}

void ExitPage::ExitGameLink() {
    if (const XMLReader* reader = XMLReader::instance.get()) XMLReader::OpenDocumentLink(reader->ExitAdImageLink);
}

}  // namespace tandem
