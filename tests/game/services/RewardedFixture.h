#pragma once
// The service hub with its adapter and the advertising SDK stand-in in an engine on the virtual
// clock (0.05 s frames), the configuration reader holding a rewarded order, the interface for
// toasts, and the trace captured for the `ad` events.

#include "../../engine/core/TestWorld.h"
#include "../../engine/core/TraceEvents.h"

#include "engine/ads/MobileAds.h"
#include "engine/ads/RewardedAd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/UiSystem.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/MobileAdsScript.h"
#include "tandem/services/XMLReader.h"
#include "tandem/state/GameEnumsData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rewardedtest {

/// A caller's callback that records what it was given.
struct Caller {
    std::vector<bool> calls;
    std::function<void(bool)> callback() {
        return [this](bool rewarded) { calls.push_back(rewarded); };
    }
    int paid() const { return static_cast<int>(std::count(calls.begin(), calls.end(), true)); }
};

class RewardedTest : public ::testing::Test {
protected:
    explicit RewardedTest(bool withSdk = true) {
        engine::ui::UiSystem::Config ui;
        ui.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        ui.boldFontPath.clear();
        t.engine.addSubsystem<engine::ui::UiSystem>(t.engine.dispatcher(), ui);
        if (withSdk) sdk = &t.engine.addSubsystem<engine::ads::MobileAds>();
        tracePath = std::filesystem::temp_directory_path() / ("td_rewarded_" + std::to_string(::getpid()) + ".jsonl");
        engine::Trace::open(tracePath.string());
        tandem::GameEnumsData::rewardedAdsOrder = 0;

        engine::World& w = t.world();
        w.beginBuild();
        engine::GameObject& readerObject = w.createObject("XMLReader");
        reader = &readerObject.addComponent<tandem::XMLReader>();
        reader->XMLLink = "https://config.invalid/main.xml";
        engine::GameObject& hubObject = w.createObject("AdManager");
        hubObject.setKeepAcrossScenes(true);
        hub = &hubObject.addComponent<tandem::AdManager>();
        hub->rewardedAdUnitId = "rewarded-unit";
        w.endBuild();
        run(0.1);
    }
    ~RewardedTest() override {
        engine::Trace::close();
        std::filesystem::remove(tracePath);
        tandem::GameEnumsData::rewardedAdsOrder = 0;
    }

    /// The configured network order ("RewardedAdsOrderValue"), or none.
    void order(std::optional<std::vector<float>> values) { reader->rewardedAdsOrderData = std::move(values); }

    /// Runs frames for `seconds` of real (virtual) time, letting the SDK's worker deliver after each.
    void run(double seconds) {
        const double end = t.engine.time().realtimeSinceStartup + seconds;
        while (t.engine.time().realtimeSinceStartup + 1e-9 < end) {
            t.engine.frame();
            settle();
        }
    }
    void settle() {
        if (!sdk) return;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sdk->pendingDeliveries() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    /// Asks for a video and waits until the adapter holds it.
    void holdVideo() {
        hub->RequestRewardBasedVideo();
        run(0.6);
        ASSERT_TRUE(hub->mobileAdsScript->rewardedAd);
    }
    /// Lets a shown video play to its end and its page close (5 s, then 1 s).
    void watchToEnd() { run(6.2); }

    /// `ad` trace events, as their `what`, in order.
    std::vector<std::string> adEvents() {
        std::vector<std::string> out;
        for (const nlohmann::json& j : events("ad")) out.push_back(j.value("what", ""));
        return out;
    }
    int adCount(const std::string& what) {
        const auto all = adEvents();
        return static_cast<int>(std::count(all.begin(), all.end(), what));
    }
    /// Toast texts posted so far (shown or waiting).
    int toasts(const std::string& text) {
        int n = 0;
        for (const nlohmann::json& j : events("toast")) n += j.value("text", "") == text;
        engine::ui::UiSystem* ui = engine::ui::UiSystem::find();
        return n + static_cast<int>(ui ? ui->toasts().waiting() : 0);
    }
    std::vector<nlohmann::json> events(const std::string& name) { return enginetest::traceEvents(tracePath, name); }

    static constexpr const char* kNotReady = "Ads are not ready to show.Please try again.";

    enginetest::TestEngine t{0.05};
    engine::ads::MobileAds* sdk = nullptr;
    tandem::XMLReader* reader = nullptr;
    tandem::AdManager* hub = nullptr;
    std::filesystem::path tracePath;
};

}  // namespace rewardedtest
