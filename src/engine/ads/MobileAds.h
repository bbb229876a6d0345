#pragma once
// The platform's mobile advertising SDK, as a stand-in the program adds as a subsystem (after the
// UiSystem). It loads rewarded videos after a short latency and shows them as a full-screen page
// of its own (VideoPage): an animated clip of a few real seconds with a countdown and a `Close`
// button. Like a real SDK it delivers every completion, event and reward from its own worker
// thread; callers hand them to their main thread themselves.
//
// Times run on the engine's real clock (virtual under --fast and in tests), never on game time:
// a paused game does not hold a video. Shutting the engine down joins the worker; nothing is
// delivered after that.

#include "engine/ads/AdTypes.h"
#include "engine/ads/SdkWorker.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ads {

class RewardedAd;
class VideoPage;

class MobileAds : public Subsystem {
public:
    struct Config {
        double loadLatencySeconds = 0.5;  ///< real seconds from load() to its completion
        double videoSeconds = 5.0;        ///< real seconds the clip plays before it rewards
        double closeDelaySeconds = 1.0;   ///< the page stays this long after the reward
        Reward reward{"coins", 1.0};      ///< what a watched video reports
        AdValue value{10000, "USD"};      ///< what each impression reports as paid
        int sortOrder = 32000;            ///< the page's canvas, above every other interface
    };
    using LoadCompletion = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;

    MobileAds() : MobileAds(Config{}) {}
    explicit MobileAds(Config config);
    ~MobileAds() override;
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    /// The running engine's SDK, or nullptr.
    static MobileAds* find();

    /// Starts the SDK; `done` runs on the worker. Loads work before it too.
    void initialize(std::function<void()> done);
    bool initialized() const { return initialized_; }

    /// Loads a rewarded video; `done` runs on the worker after the latency with the ad, or with
    /// no ad and an error (an empty ad unit id, a failure asked for by failNextLoad). After
    /// stop() it delivers nothing.
    void load(const std::string& adUnitId, const AdRequest& request, LoadCompletion done);

    // ---- control for tests and scripts ----
    /// How the next shown video ends; used by one show, then back to Watched.
    void setNextOutcome(Outcome outcome) { nextOutcome_ = outcome; }
    Outcome nextOutcome() const { return nextOutcome_; }
    /// The next load fails with this message.
    void failNextLoad(std::string message = "No fill.");
    void setLoadLatency(double seconds) { config_.loadLatencySeconds = seconds; }
    void setVideoSeconds(double seconds) { config_.videoSeconds = seconds; }
    const Config& config() const { return config_; }

    /// The full-screen page while a video is up, else nullptr.
    GameObject* page() const;
    /// Loads not yet completed.
    std::size_t pendingLoads() const { return loads_.size(); }
    /// Deliveries queued on the worker or running.
    std::size_t pendingDeliveries() const { return worker_.pending(); }
    /// True on the SDK's worker thread (for tests).
    bool onWorkerThread() const { return worker_.onWorker(); }

    /// Drops pending loads, closes nothing and joins the worker; later calls deliver nothing.
    void stop();

    void beginFrame() override;
    /// Waits (a second at most) until the SDK's thread has delivered what it holds.
    void settleForVirtualFrame() override;

    // ---- for RewardedAd and VideoPage ----
    /// Queues a delivery on the worker.
    void deliver(std::function<void()> job) { worker_.post(std::move(job)); }
    /// Opens the page for an ad; false (with the reason) when it cannot.
    bool openPage(RewardedAd& ad, std::function<void(Reward)> onReward, AdError& why);
    /// The page is gone.
    void pageClosed(VideoPage& page);

private:
    struct PendingLoad {
        double dueAt;
        std::string adUnitId;
        std::optional<AdError> error;
        LoadCompletion done;
    };

    static double now();

    Config config_;
    Outcome nextOutcome_ = Outcome::Watched;
    std::optional<std::string> failNext_;
    bool initialized_ = false;
    bool stopped_ = false;
    std::vector<PendingLoad> loads_;
    std::vector<std::weak_ptr<RewardedAd>> ads_;
    Ref<GameObject> page_;
    SdkWorker worker_;
};

}  // namespace engine::ads
