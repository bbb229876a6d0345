#pragma once
// An engine on the virtual clock (0.05 s frames) with the advertising SDK stand-in, and a
// recorder of what the SDK delivers on its worker thread (with the thread it came from).

#include "../core/TestWorld.h"
#include "engine/ads/MobileAds.h"
#include "engine/ads/RewardedAd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace adstest {

/// Everything the SDK delivered, in order, as "loaded", "load failed: MESSAGE", "opened",
/// "impression", "paid", "clicked", "reward TYPE AMOUNT", "closed", "failed: MESSAGE".
class Recorder {
public:
    void note(std::string what) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(what));
        if (std::this_thread::get_id() == mainThread_) ++onMainThread_;
    }
    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    int count(const std::string& what) const {
        int n = 0;
        for (const std::string& c : calls()) n += c == what;
        return n;
    }
    int onMainThread() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return onMainThread_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }

    /// Completion of a load: keeps the ad (under the lock) and notes the result.
    engine::ads::MobileAds::LoadCompletion loadInto(std::shared_ptr<engine::ads::RewardedAd>& slot) {
        return [this, &slot](std::shared_ptr<engine::ads::RewardedAd> ad, std::optional<engine::ads::AdError> error) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slot = ad;
            }
            note(error ? "load failed: " + error->message : "loaded");
        };
    }
    /// Subscribes to every event of an ad.
    void listen(engine::ads::RewardedAd& ad) {
        engine::ads::RewardedAd::Events e;
        e.onAdPaid = [this](engine::ads::AdValue) { note("paid"); };
        e.onAdImpressionRecorded = [this] { note("impression"); };
        e.onAdClicked = [this] { note("clicked"); };
        e.onAdFullScreenContentOpened = [this] { note("opened"); };
        e.onAdFullScreenContentClosed = [this] { note("closed"); };
        e.onAdFullScreenContentFailed = [this](engine::ads::AdError error) { note("failed: " + error.message); };
        ad.setEvents(std::move(e));
    }
    std::function<void(engine::ads::Reward)> reward() {
        return [this](engine::ads::Reward r) {
            note("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        };
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    int onMainThread_ = 0;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

struct AdsEnv {
    explicit AdsEnv(double frameSeconds = 0.05) : t(frameSeconds) {}
    enginetest::TestEngine t;
    engine::ads::MobileAds& sdk = t.engine.addSubsystem<engine::ads::MobileAds>();
    Recorder rec;

    /// Waits (real time) until the worker has delivered everything handed to it.
    void settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sdk.pendingDeliveries() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    /// Runs frames for `seconds` of the engine's real clock, letting the worker catch up after each.
    void run(double seconds) {
        const double end = t.engine.time().realtimeSinceStartup + seconds;
        while (t.engine.time().realtimeSinceStartup + 1e-9 < end) {
            t.engine.frame();
            settle();
        }
    }
    /// A loaded ad with the recorder listening to it.
    std::shared_ptr<engine::ads::RewardedAd> loadedAd() {
        std::shared_ptr<engine::ads::RewardedAd> ad;
        sdk.load("unit", {}, rec.loadInto(ad));
        run(sdk.config().loadLatencySeconds + 0.1);
        if (ad) rec.listen(*ad);
        rec.clear();
        return ad;
    }
};

struct AdsTest : ::testing::Test, AdsEnv {};

}  // namespace adstest
