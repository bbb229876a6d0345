#include "tandem/services/AdManager.h"
namespace tandem {
void AdManager::ShowRewardVideoWithCallback(std::function<void(bool)> callback) {
    RewardSuccessEvent = std::move(callback);
}
void AdManager::ShowRewardedVideo() {}
void AdManager::RequestRewardBasedVideo() {}
void AdManager::Priority_MobileAds_Reward() {}
void AdManager::Priority_SecondNetwork_Reward() {}
void AdManager::RewardSuccess() {}
void AdManager::VideoWatchedSuccessfully(bool) {}
void AdManager::VideoSuccessEvent() {}
}  // namespace tandem
