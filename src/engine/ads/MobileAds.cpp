/*
 * Takes rewarded videos from request to page. load() parks a request with a due time, beginFrame()
 * turns due ones into ads and queues their completions on the worker, and openPage() puts up the
 * VideoPage and raises the ad's first events. The load list, the ad list and the page reference
 * have no lock, so these calls belong on one thread, while the queued jobs run on the worker.
 */
#include "engine/ads/MobileAds.h"

#include "engine/ads/RewardedAd.h"
#include "engine/ads/VideoPage.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine::ads {

MobileAds::MobileAds(Config config) : config_(std::move(config)) {}

MobileAds::~MobileAds() { stop(); }

MobileAds* MobileAds::find() { return Engine::find<MobileAds>(); }

double MobileAds::now() { return Time::state() ? Time::realtimeSinceStartup() : 0.0; }

void MobileAds::initialize(std::function<void()> done) {
    initialized_ = true;
    if (done) deliver(std::move(done));
}

void MobileAds::failNextLoad(std::string message) { failNext_ = std::move(message); }

void MobileAds::load(const std::string& adUnitId, const AdRequest&, LoadCompletion done) {
    if (stopped_) return;
    // Errors are settled here but wait out the same latency as a success. The empty id is tested
    // first, so such a load leaves a pending failNextLoad() for the next one.
    PendingLoad load{now() + config_.loadLatencySeconds, adUnitId, std::nullopt, std::move(done)};
    if (adUnitId.empty()) {
        load.error = AdError{1, "Invalid request: the ad unit id is empty."};
    } else if (failNext_) {
        load.error = AdError{3, *failNext_};
        failNext_.reset();
    }
    loads_.push_back(std::move(load));
}

void MobileAds::settleForVirtualFrame() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (worker_.pending() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
}

void MobileAds::beginFrame() {
    if (loads_.empty()) return;
    const double t = now();
    // Completions go to the worker in the order their loads were asked for.
    auto due = std::stable_partition(loads_.begin(), loads_.end(), [t](const PendingLoad& l) { return l.dueAt > t; });
    for (auto it = due; it != loads_.end(); ++it) {
        std::shared_ptr<RewardedAd> ad;
        if (!it->error) {
            ad = std::make_shared<RewardedAd>(*this, it->adUnitId);
            ads_.push_back(ad);
        }
        deliver([done = std::move(it->done), ad = std::move(ad), error = std::move(it->error)]() mutable {
            if (done) done(std::move(ad), std::move(error));
        });
    }
    loads_.erase(due, loads_.end());
    std::erase_if(ads_, [](const std::weak_ptr<RewardedAd>& a) { return a.expired(); });
}

GameObject* MobileAds::page() const { return page_.get(); }

bool MobileAds::openPage(RewardedAd& ad, std::function<void(Reward)> onReward, AdError& why) {
    const Outcome outcome = nextOutcome_;
    // Reset before the checks below, so a show that fails to open uses up the outcome as well.
    nextOutcome_ = Outcome::Watched;
    Engine* engine = Engine::current();
    if (outcome == Outcome::Failed || !engine || engine->isShutDown()) {
        why = {5, "The full-screen content failed to open."};
        return false;
    }
    VideoPage::Setup setup{config_.videoSeconds, config_.closeDelaySeconds, config_.reward, outcome, config_.sortOrder};
    VideoPage& page = VideoPage::open(engine->world(), *this, ad.shared_from_this(), std::move(onReward), setup);
    page_ = &page.gameObject();
    ad.raiseOpened();
    ad.raiseImpression();
    ad.raisePaid(config_.value);
    return true;
}

void MobileAds::pageClosed(VideoPage& page) {
    if (page_.get() == &page.gameObject()) page_.reset();
}

void MobileAds::stop() {
    if (stopped_) return;
    stopped_ = true;
    loads_.clear();
    worker_.stop();
    // Ads may outlive the SDK in callers' hands; detaching clears their raw pointer to it.
    for (auto& weak : ads_)
        if (auto ad = weak.lock()) ad->detach();
    ads_.clear();
}

}  // namespace engine::ads
