// The hub's rewarded videos: the network rotation, the video kept loaded ahead through the
// adapter, and the hand-off of a paid reward to the waiting caller.
#include "tandem/services/AdManager.h"

#include "engine/locale/Localization.h"
#include "tandem/services/MobileAdsScript.h"
#include "tandem/services/XMLReader.h"
#include "tandem/state/GameEnumsData.h"

#include <spdlog/spdlog.h>

#include <utility>

namespace tandem {

namespace {

constexpr const char* kNotReadyToast = "Ads are not ready to show.Please try again.";
// The rotation walks the first three entries of the configured order.
constexpr int kRotationLength = 3;

// The adapter tells the hub when a video will not pay, so that the player's next try loads
// again instead of finding the flag still set and nothing to show.
void hearAdapter(AdManager& hub) {
    MobileAdsScript& ads = *hub.mobileAdsScript;
    if (!ads.onLoadFailed) ads.onLoadFailed = [&hub](const std::string&) { hub.rewardedAdRequested = false; };
    if (!ads.onShowEndedWithoutReward)
        ads.onShowEndedWithoutReward = [&hub] {
            hub.rewardedAdRequested = false;
            hub.RequestRewardBasedVideo();
        };
}

}  // namespace

void AdManager::ShowRewardVideoWithCallback(std::function<void(bool)> callback) {
    RewardSuccessEvent = std::move(callback);
    ShowRewardedVideo();
}

void AdManager::ShowRewardedVideo() {
    const XMLReader* reader = XMLReader::instance.get();
    const auto* order = reader && reader->rewardedAdsOrderData ? &*reader->rewardedAdsOrderData : nullptr;
    const int position = GameEnumsData::rewardedAdsOrder;
    // Before the configuration arrives (or offline), or with a short order, every request goes
    // to the SDK, so videos work from the first menu on.
    if (!order || order->size() < kRotationLength || position < 0 || position >= kRotationLength) {
        Priority_MobileAds_Reward();
    } else {
        const float network = (*order)[static_cast<std::size_t>(position)];
        if (network == 0.0f) Priority_MobileAds_Reward();
        else if (network == 1.0f) Priority_SecondNetwork_Reward();
        // 2 (the third network) and any other value: no video.
    }
    GameEnumsData::rewardedAdsOrder = position + 1 >= kRotationLength || position < 0 ? 0 : position + 1;
}

void AdManager::RequestRewardBasedVideo() {
    if (rewardedAdRequested || !mobileAdsScript) return;
    hearAdapter(*this);
    // Set before the load: its failure may clear the flag again.
    rewardedAdRequested = true;
    mobileAdsScript->LoadRewardedAd();
}

void AdManager::Priority_MobileAds_Reward() {
    if (mobileAdsScript && mobileAdsScript->rewardedAd) {
        hearAdapter(*this);
        mobileAdsScript->ShowRewardedAd([this](bool rewarded) {
            if (rewarded) RewardSuccess();
        });
        return;
    }
    RequestRewardBasedVideo();
    ShowToast(engine::locale::tr(kNotReadyToast));
}

void AdManager::Priority_SecondNetwork_Reward() {}

void AdManager::RewardSuccess() {
    rewardedAdRequested = false;
    // Taken out before the call: the callback may start the next request itself, and must never
    // be paid twice.
    if (std::function<void(bool)> callback = std::exchange(RewardSuccessEvent, nullptr)) callback(true);
    RequestRewardBasedVideo();
}

void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
    if (std::function<void(bool)> callback = std::exchange(RewardSuccessEvent, nullptr)) callback(isRewarded);
}

void AdManager::VideoSuccessEvent() {}

}  // namespace tandem
