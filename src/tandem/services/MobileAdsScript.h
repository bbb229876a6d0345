#pragma once
// The game's adapter to the mobile advertising SDK, a plain class owned by the service hub. It
// keeps one rewarded video loaded and shows it. The SDK delivers its completions and events on
// a worker thread of its own; the adapter moves each of them to the main thread (the engine's
// Dispatcher) before it touches anything, so every field here belongs to the main thread.
// Without an SDK in the engine every load fails with an error.
//
// Trace: `ad` {what: "load" | "loaded" | "show" | "reward" | "closed" | "failed" (+ error)}.

#include <functional>
#include <memory>
#include <string>

namespace engine::ads {
class RewardedAd;
}

namespace tandem {

class MobileAdsScript {
public:
    /// The hub's three ad unit ids; only the rewarded one is used.
    MobileAdsScript(std::string bannerAdId, std::string rewardedAdId, std::string interstitialAdId);
    ~MobileAdsScript();
    MobileAdsScript(const MobileAdsScript&) = delete;
    MobileAdsScript& operator=(const MobileAdsScript&) = delete;

    /// The completion of the last shown video that paid a reward; unset until then.
    std::function<void(bool)> rewardedAdComplete;
    std::string rewardedAdId;
    /// The loaded video, or null. Shown videos stay held until the next load replaces them.
    std::shared_ptr<engine::ads::RewardedAd> rewardedAd;

    /// Hooks for the hub (main thread): a load ended without a video; a shown video ended
    /// (closed or failed to open) without paying its reward.
    std::function<void(const std::string& error)> onLoadFailed;
    std::function<void()> onShowEndedWithoutReward;

    /// Starts the engine's SDK (the hub does it when it starts).
    static void InitializeSdk();

    /// Replaces the held video by a fresh load.
    void LoadRewardedAd();
    /// Shows the held video if the SDK says it can be shown; otherwise does nothing.
    /// `onComplete(true)` runs once when its reward is earned.
    void ShowRewardedAd(std::function<void(bool)> onComplete);
    /// Subscribes to the ad's events (logged; a failed full screen calls rewardedAdComplete(false)).
    void RegisterEventHandlers(const std::shared_ptr<engine::ads::RewardedAd>& ad);

private:
    /// Runs `job` on the main thread at the start of the next frame, unless this adapter is gone.
    std::function<void(std::function<void(MobileAdsScript&)>)> toMainThread();
    void loadFinished(unsigned generation, std::shared_ptr<engine::ads::RewardedAd> ad, const std::string& error);
    void rewardEarned(const std::shared_ptr<engine::ads::RewardedAd>& ad, const std::function<void(bool)>& onComplete,
                      const std::string& type, double amount);
    void fullScreenClosed(const std::shared_ptr<engine::ads::RewardedAd>& ad);
    void fullScreenFailed(const std::shared_ptr<engine::ads::RewardedAd>& ad, const std::string& error);
    /// The shown video's page is over; tells the hub when it paid nothing.
    void showEnded(const std::shared_ptr<engine::ads::RewardedAd>& ad);

    std::string bannerAdId_, interstitialAdId_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    /// Counts loads, so that the completion of a replaced load is dropped.
    unsigned loadGeneration_ = 0;
    /// The video on screen (kept alive until its page ends) and whether it paid.
    std::shared_ptr<engine::ads::RewardedAd> showing_;
    bool showingRewarded_ = false;
};

}  // namespace tandem
