#include "tandem/meta/ShareApp.h"

#include "engine/core/Trace.h"
#include "tandem/services/AdManager.h"

namespace tandem {

std::string ShareApp::ShareText(const std::string& gameName, const std::string& gameLink) {
    return gameName + "  -PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK : " + gameLink;
}

void ShareApp::shareMe() {
    const AdManager* hub = AdManager::instance.get();
    if (!hub) return;
    engine::Trace::emit("share", {{"subject", hub->gameLink}, {"text", ShareText(hub->gameName, hub->gameLink)}});
}

}  // namespace tandem
