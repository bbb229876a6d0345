#include "tandem/meta/ShareApp.h"

#include "engine/core/Trace.h"
#include "engine/platform/Clipboard.h"
#include "tandem/services/AdManager.h"

namespace tandem {

std::string ShareApp::ShareText(const std::string& gameName, const std::string& gameLink) {
    return gameName + kInvitation + gameLink;
}

void ShareApp::shareMe() {
    const AdManager* hub = AdManager::instance.get();
    if (!hub) return;
    const std::string text = ShareText(hub->gameName, hub->gameLink);
    // The desktop's nearest thing to a share sheet: the player pastes it wherever they like.
    engine::platform::setClipboardText(text);
    engine::Trace::emit("share", {{"subject", hub->gameLink}, {"text", text}});
}

}  // namespace tandem
