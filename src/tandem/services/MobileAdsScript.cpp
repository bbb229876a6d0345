/*
 * Keeps one rewarded video at a time in rewardedAd, shows it on request and tells the hub when a
 * load or a show came to nothing. What the SDK reports travels through the function made by
 * toMainThread, which queues a job that then runs a handler such as loadFinished or rewardEarned
 * on this object. Two pieces of state sort out stale reports: loadGeneration_ identifies the
 * newest load, and showing_ the video whose page is still open. A load has to finish before
 * ShowRewardedAd has anything to show, and no method here starts the next load by itself, so that
 * is up to the caller.
 */
#include "tandem/services/MobileAdsScript.h"

#include "engine/ads/MobileAds.h"
#include "engine/ads/RewardedAd.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

#include <spdlog/spdlog.h>

namespace tandem {

using engine::ads::RewardedAd;

namespace {

void traceAd(const char* what, const std::string& error = {}) {
    nlohmann::json fields{{"what", what}};
    // The error field is left out when there is no text, so its presence in a trace marks a
    // failure.
    if (!error.empty()) fields["error"] = error;
    engine::Trace::emit("ad", std::move(fields));
}

}  // namespace

MobileAdsScript::MobileAdsScript(std::string bannerAdId, std::string rewardedId, std::string interstitialAdId)
    : rewardedAdId(std::move(rewardedId)),
      bannerAdId_(std::move(bannerAdId)),
      interstitialAdId_(std::move(interstitialAdId)) {}

MobileAdsScript::~MobileAdsScript() {
    // The token alive_ goes away with the other members after this body, so jobs still queued at
    // that point find it expired and do nothing.
    if (rewardedAd) rewardedAd->destroy();
}

void MobileAdsScript::InitializeSdk() {
    if (engine::ads::MobileAds* sdk = engine::ads::MobileAds::find())
        sdk->initialize([] { spdlog::info("ads: SDK initialised"); });
    else spdlog::info("ads: no advertising SDK in this program; rewarded videos will not load");
}

std::function<void(std::function<void(MobileAdsScript&)>)> MobileAdsScript::toMainThread() {
    engine::Engine* engine = engine::Engine::current();
    engine::Dispatcher* dispatcher = engine ? &engine->dispatcher() : nullptr;
    // Called on the SDK's worker: it touches only the dispatcher (which outlives the SDK) and
    // the weak token; the job itself runs on the main thread, where this adapter lives and dies.
    return [dispatcher, alive = std::weak_ptr<char>(alive_), self = this](std::function<void(MobileAdsScript&)> job) {
        auto run = [alive, self, job = std::move(job)] {
            // Testing the token without keeping it locked is enough, because the destructor runs
            // on the same thread as the job and cannot come between the test and the call.
            if (alive.lock()) job(*self);
        };
        // With no engine there is no dispatcher, and the job runs at once inside the call.
        if (dispatcher) dispatcher->post(std::move(run));
        else run();
    };
}

void MobileAdsScript::LoadRewardedAd() {
    // The old video is dropped before the new one is requested, so until the load succeeds
    // rewardedAd is null and ShowRewardedAd does nothing.
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    // Two quick calls take generations 1 and 2. When the first completion arrives, 1 differs from
    // 2, so loadFinished destroys that video and calls no hook.
    const unsigned generation = ++loadGeneration_;
    traceAd("load");
    auto post = toMainThread();
    engine::ads::MobileAds* sdk = engine::ads::MobileAds::find();
    if (!sdk) {
        // A missing SDK is reported through loadFinished like any other failure, so the trace and
        // onLoadFailed work the same way in both cases.
        post([generation](MobileAdsScript& self) { self.loadFinished(generation, nullptr, "no advertising SDK"); });
        return;
    }
    sdk->load(rewardedAdId, engine::ads::AdRequest{},
              [post, generation](std::shared_ptr<RewardedAd> ad, std::optional<engine::ads::AdError> error) {
                  // The text alone tells loadFinished the outcome: it stays empty just when there
                  // is a video and no error. An error with an empty message and code 3 becomes
                  // "error 3", and a null video without an error becomes "no ad".
                  std::string why = error ? error->message : (ad ? "" : "no ad");
                  if (why.empty() && error) why = "error " + std::to_string(error->code);
                  post([generation, ad = std::move(ad), why = std::move(why)](MobileAdsScript& self) {
                      self.loadFinished(generation, ad, why);
                  });
              });
}

void MobileAdsScript::loadFinished(unsigned generation, std::shared_ptr<RewardedAd> ad, const std::string& error) {
    if (generation != loadGeneration_) {
        // A newer load replaced this one while it was under way.
        if (ad) ad->destroy();
        return;
    }
    if (!ad || !error.empty()) {
        // A video that came together with an error is not kept, so it has to be destroyed here.
        if (ad) ad->destroy();
        spdlog::warn("ads: rewarded ad failed to load: {}", error);
        traceAd("failed", error);
        // The hook runs last, with rewardedAd still null since LoadRewardedAd cleared it.
        if (onLoadFailed) onLoadFailed(error);
        return;
    }
    rewardedAd = std::move(ad);
    // Subscribing in the same job that stores the video means no show can start before its events
    // are connected.
    RegisterEventHandlers(rewardedAd);
    spdlog::info("ads: rewarded ad loaded for '{}'", rewardedAdId);
    traceAd("loaded");
}

void MobileAdsScript::ShowRewardedAd(std::function<void(bool)> onComplete) {
    // On this early return onComplete is dropped without being called, so a caller that needs an
    // answer must not wait for it.
    if (!rewardedAd || !rewardedAd->canShowAd()) return;
    std::shared_ptr<RewardedAd> ad = rewardedAd;
    // This second reference keeps the video alive if a new load replaces rewardedAd during the
    // show; without it the weak pointers in the callbacks could expire before the page ends.
    showing_ = ad;
    showingRewarded_ = false;
    traceAd("show");
    ad->show([post = toMainThread(), weak = std::weak_ptr<RewardedAd>(ad),
              onComplete = std::move(onComplete)](engine::ads::Reward reward) {
        post([weak, onComplete, reward = std::move(reward)](MobileAdsScript& self) {
            self.rewardEarned(weak.lock(), onComplete, reward.type, reward.amount);
        });
    });
}

void MobileAdsScript::rewardEarned(const std::shared_ptr<RewardedAd>& ad, const std::function<void(bool)>& onComplete,
                                   const std::string& type, double amount) {
    // One payment per shown video, however often the SDK reports it.
    if (!ad || ad != showing_ || showingRewarded_) return;
    showingRewarded_ = true;
    rewardedAdComplete = onComplete;
    spdlog::info("ads: rewarded ad earned {} {}", amount, type);
    traceAd("reward");
    // The call goes through the parameter and not the field just set, so a callback that assigns
    // rewardedAdComplete does not destroy the function it is running in.
    if (onComplete) onComplete(true);
}

void MobileAdsScript::RegisterEventHandlers(const std::shared_ptr<RewardedAd>& ad) {
    if (!ad) return;
    auto post = toMainThread();
    // The ad receives these handlers itself, so a strong pointer inside them would make it own
    // itself and it could not be freed.
    std::weak_ptr<RewardedAd> weak = ad;
    RewardedAd::Events events;
    events.onAdPaid = [post](engine::ads::AdValue value) {
        post([value](MobileAdsScript&) {
            spdlog::info("ads: rewarded ad paid {} micros {}", value.valueMicros, value.currencyCode);
        });
    };
    events.onAdImpressionRecorded = [post] {
        post([](MobileAdsScript&) { spdlog::info("ads: rewarded ad recorded an impression"); });
    };
    events.onAdClicked = [post] { post([](MobileAdsScript&) { spdlog::info("ads: rewarded ad was clicked"); }); };
    events.onAdFullScreenContentOpened = [post] {
        post([](MobileAdsScript&) { spdlog::info("ads: rewarded ad full screen opened"); });
    };
    events.onAdFullScreenContentClosed = [post, weak] {
        post([weak](MobileAdsScript& self) { self.fullScreenClosed(weak.lock()); });
    };
    events.onAdFullScreenContentFailed = [post, weak](engine::ads::AdError error) {
        post([weak, message = error.message](MobileAdsScript& self) { self.fullScreenFailed(weak.lock(), message); });
    };
    ad->setEvents(std::move(events));
}

void MobileAdsScript::fullScreenClosed(const std::shared_ptr<RewardedAd>& ad) {
    spdlog::info("ads: rewarded ad full screen closed");
    traceAd("closed");
    showEnded(ad);
}

void MobileAdsScript::fullScreenFailed(const std::shared_ptr<RewardedAd>& ad, const std::string& error) {
    spdlog::warn("ads: rewarded ad failed to open its full screen: {}", error);
    traceAd("failed", error);
    // The completion kept from an earlier paid video hears false: nothing is paid for this one.
    if (rewardedAdComplete) rewardedAdComplete(false);
    showEnded(ad);
}

void MobileAdsScript::showEnded(const std::shared_ptr<RewardedAd>& ad) {
    if (!ad || ad != showing_) return;
    // The flag is copied and the state cleared before the hook runs, so the hook may start another
    // show. A reward followed by a close gives paid = true and no hook; a close alone gives false
    // and calls it. A second end report finds showing_ empty and stops above.
    const bool paid = showingRewarded_;
    showing_.reset();
    showingRewarded_ = false;
    if (!paid && onShowEndedWithoutReward) onShowEndedWithoutReward();
}

}  // namespace tandem
