#pragma once
// One loaded rewarded video of the SDK stand-in. MobileAds::load hands it out; it can be shown
// once. Its events (and the reward) arrive on the SDK's worker thread: subscribers move them to
// their own thread. canShowAd, show and destroy belong to the main thread.

#include "engine/ads/AdTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace engine::ads {

class MobileAds;

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    /// The ad's events; each may be empty. Called on the SDK's worker thread.
    struct Events {
        std::function<void(AdValue)> onAdPaid;
        std::function<void()> onAdImpressionRecorded;
        std::function<void()> onAdClicked;
        std::function<void()> onAdFullScreenContentOpened;
        std::function<void()> onAdFullScreenContentClosed;
        std::function<void(AdError)> onAdFullScreenContentFailed;
    };

    RewardedAd(MobileAds& sdk, std::string adUnitId);
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    const std::string& adUnitId() const { return adUnitId_; }
    /// True while the ad is loaded, not yet shown, not destroyed and its SDK still runs.
    bool canShowAd() const;
    /// Opens the full-screen video. The reward callback runs (on the worker) when it has been
    /// watched to the end. An ad that cannot be shown, or a page already up, raises
    /// full-screen failed instead.
    void show(std::function<void(Reward)> onReward);
    /// Releases the ad: it can no longer be shown. A page it already opened plays on.
    void destroy();
    bool destroyed() const { return destroyed_; }

    /// Replaces the subscribers (any thread).
    void setEvents(Events events);

    // ---- for the SDK: raise one event on the worker ----
    void raisePaid(AdValue value);
    void raiseImpression();
    void raiseClicked();
    void raiseOpened();
    void raiseClosed();
    void raiseFailed(AdError error);
    /// The SDK is going away: the ad stays an empty shell.
    void detach() { sdk_ = nullptr; }

private:
    Events events() const;

    MobileAds* sdk_;
    std::string adUnitId_;
    bool shown_ = false;
    bool destroyed_ = false;
    mutable std::mutex eventsMutex_;
    Events events_;
};

}  // namespace engine::ads
