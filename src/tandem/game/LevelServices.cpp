/*
 * Sends each request to the first receiver present: a filled slot, then the hub, then a fallback,
 * which page reports do not have.
 */
#include "tandem/game/LevelServices.h"

#include "tandem/services/AdManager.h"
#include "tandem/services/ToastMessage.h"

namespace tandem {

void LevelServices::RewardVideo(std::function<void(bool)> done) {
    // Only the branch that runs moves the callback away. The last one tests it first, since
    // calling an empty std::function throws.
    if (ShowRewardVideoWithCallback) ShowRewardVideoWithCallback(std::move(done));
    else if (AdManager* hub = AdManager::instance.get()) hub->ShowRewardVideoWithCallback(std::move(done));
    else if (done) done(false);
}

void LevelServices::Toast(const std::string& text) {
    if (ShowToast) ShowToast(text);
    else if (AdManager* hub = AdManager::instance.get()) hub->ShowToast(text);
    else ToastMessage::showToastOnUiThread(text);
}

void LevelServices::ReportPage(int page, int levelNumber) {
    if (RunActions) RunActions(page, levelNumber);
    else if (AdManager* hub = AdManager::instance.get()) hub->RunActions(page, levelNumber);
}

}  // namespace tandem
