#include "engine/ads/RewardedAd.h"

#include "engine/ads/MobileAds.h"

#include <spdlog/spdlog.h>

namespace engine::ads {

RewardedAd::RewardedAd(MobileAds& sdk, std::string adUnitId) : sdk_(&sdk), adUnitId_(std::move(adUnitId)) {}

bool RewardedAd::canShowAd() const { return sdk_ && !shown_ && !destroyed_; }

void RewardedAd::show(std::function<void(Reward)> onReward) {
    if (!sdk_) return;  // the SDK is gone: nothing can be delivered any more
    if (destroyed_) return raiseFailed({3, "The ad has been destroyed."});
    if (shown_) return raiseFailed({2, "The ad has already been shown."});
    // One video at a time: a refused show leaves this ad unshown; a failed open spends it.
    if (sdk_->page()) return raiseFailed({4, "Another ad is already showing."});
    shown_ = true;
    AdError why;
    if (!sdk_->openPage(*this, std::move(onReward), why)) raiseFailed(std::move(why));
}

void RewardedAd::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    spdlog::debug("ads: rewarded ad for '{}' destroyed", adUnitId_);
}

void RewardedAd::setEvents(Events events) {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    events_ = std::move(events);
}

RewardedAd::Events RewardedAd::events() const {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    return events_;
}

// Each event is looked up on the worker when it is delivered, so a subscriber set in between
// still hears it.
void RewardedAd::raisePaid(AdValue value) {
    if (!sdk_) return;
    sdk_->deliver([self = shared_from_this(), value = std::move(value)] {
        if (auto f = self->events().onAdPaid) f(value);
    });
}
void RewardedAd::raiseImpression() {
    if (!sdk_) return;
    sdk_->deliver([self = shared_from_this()] {
        if (auto f = self->events().onAdImpressionRecorded) f();
    });
}
void RewardedAd::raiseClicked() {
    if (!sdk_) return;
    sdk_->deliver([self = shared_from_this()] {
        if (auto f = self->events().onAdClicked) f();
    });
}
void RewardedAd::raiseOpened() {
    if (!sdk_) return;
    sdk_->deliver([self = shared_from_this()] {
        if (auto f = self->events().onAdFullScreenContentOpened) f();
    });
}
void RewardedAd::raiseClosed() {
    if (!sdk_) return;
    sdk_->deliver([self = shared_from_this()] {
        if (auto f = self->events().onAdFullScreenContentClosed) f();
    });
}
void RewardedAd::raiseFailed(AdError error) {
    if (!sdk_) return;
    sdk_->deliver([self = shared_from_this(), error = std::move(error)] {
        if (auto f = self->events().onAdFullScreenContentFailed) f(error);
    });
}

}  // namespace engine::ads
