#include "../../engine/core/TestWorld.h"
#include "../../engine/core/TraceEvents.h"

#include "engine/analytics/Analytics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "tandem/services/AnalyticsController.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using engine::analytics::Analytics;
using tandem::AnalyticsController;

namespace {

// Collects what is logged while it lives, one "level text" line each.
struct LogCapture {
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    std::shared_ptr<spdlog::logger> previous = spdlog::default_logger();
    LogCapture() {
        auto logger = std::make_shared<spdlog::logger>("capture", sink);
        logger->set_pattern("%l %v");
        logger->set_level(spdlog::level::info);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(previous); }
    bool has(const std::string& text) const {
        for (const std::string& line : sink->last_formatted())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const std::string& line : sink->last_formatted())
            if (line.rfind("error ", 0) == 0) out.push_back(line);
        return out;
    }
};

// An engine on the virtual clock with the analytics service (no collector), its folder and the
// trace kept apart per test.
class AnalyticsEvents : public ::testing::Test {
protected:
    AnalyticsEvents() {
        const std::string tag =
            std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::filesystem::temp_directory_path() / ("td_game_analytics_" + tag);
        std::filesystem::remove_all(folder);
        Analytics::Config config;
        config.folder = folder;
        config.productName = "Tandem Drive";
        service = &t.engine.addSubsystem<Analytics>(t.engine.dispatcher(), t.engine.clock(), nullptr, config);
        tracePath = folder.string() + ".trace.jsonl";
        engine::Trace::open(tracePath.string());
    }
    ~AnalyticsEvents() override {
        engine::Trace::close();
        std::filesystem::remove(tracePath);
        std::filesystem::remove_all(folder);
    }

    /// The controller as the boot scene makes it, created inside a build batch.
    AnalyticsController& makeController() {
        t.world().beginBuild();
        AnalyticsController& c = tandem::AddAnalyticsController(t.world());
        t.world().endBuild();
        return c;
    }
    /// The events the service keeps, in order, as written to its file.
    std::vector<nlohmann::json> kept() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(folder / "events.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::vector<nlohmann::json> traced(const std::string& ev) const { return enginetest::traceEvents(tracePath, ev); }

    LogCapture log;
    enginetest::TestEngine t;
    std::filesystem::path folder, tracePath;
    Analytics* service = nullptr;
};

TEST_F(AnalyticsEvents, AReadyServiceReceivesTheEventWithItsOneEmptyParameter) {
    AnalyticsController& c = makeController();
    t.frames(5);
    c.LogAnalyticsEvent("Menu_1", "Menu", "");
    const auto events = kept();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "Menu_1");
    EXPECT_EQ(events[0]["params"], nlohmann::json::parse(R"({"Menu":""})"));
    const auto trace = traced("analytics");
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0]["name"], "Menu_1");
    EXPECT_EQ(trace[0]["param"], "Menu");
    EXPECT_EQ(trace[0]["value"], "");
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(AnalyticsEvents, CreationChecksOnceAFrameLaterThenInitialisesAndListensToMessaging) {
    service->setAnalyticsCollectionEnabled(false);
    service->setCrashCollectionEnabled(false);
    AnalyticsController& c = makeController();
    // Set by whoever made it before its first frame, the collector address reaches the service.
    c.collectorUrl = "http://127.0.0.1:9/collect";
    EXPECT_EQ(AnalyticsController::instance.get(), &c);
    EXPECT_EQ(c.gameObject().name(), "AnalyticsController");
    EXPECT_TRUE(c.gameObject().keepAcrossScenes());
    int raised = 0;
    c.onAnalyticsInitialized.subscribe([&] { ++raised; });
    t.frames(1);
    EXPECT_EQ(raised, 0);
    t.frames(60);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(c.isAnalyticsInit, 0);
    EXPECT_EQ(service->uploader().collectorUrl(), "http://127.0.0.1:9/collect");
    // InitializeAnalytics listened: collection is on again.
    EXPECT_TRUE(service->analyticsCollectionEnabled());
    EXPECT_TRUE(service->crashCollectionEnabled());
    // The messaging events have the controller as listener; a message only logs its sender.
    EXPECT_FALSE(service->onTokenReceived.empty());
    EXPECT_NO_THROW(service->onMessageReceived.raise(service, {"publisher", "hello"}));
    EXPECT_TRUE(log.has("publisher"));
    EXPECT_TRUE(log.errors().empty());

    // Gone with its object, the controller leaves the service's events and its slot.
    t.world().destroy(c.gameObject());
    t.frames(1);
    EXPECT_FALSE(AnalyticsController::instance);
    EXPECT_TRUE(service->onTokenReceived.empty());
    EXPECT_TRUE(service->onMessageReceived.empty());
}

TEST_F(AnalyticsEvents, WhileInitialisationHasFailedNothingReachesTheServiceAndNothingIsRaised) {
    AnalyticsController& c = makeController();
    t.frames(5);
    c.isAnalyticsInit = 1;
    EXPECT_NO_THROW(c.LogAnalyticsEvent("levelFail_3", "levelFail", ""));
    EXPECT_TRUE(kept().empty());
    EXPECT_TRUE(traced("analytics").empty());
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(AnalyticsEvents, AServiceThatThrowsWhileLoggingLeavesTheCallerGoingOn) {
    AnalyticsController& c = makeController();
    t.frames(5);
    service->faults.throwOnLog = true;
    bool after = false;
    EXPECT_NO_THROW({
        c.LogAnalyticsEvent("InGame_4", "InGame", "");
        after = true;
    });
    EXPECT_TRUE(after);
    EXPECT_EQ(log.errors().size(), 1u);
    // It was handed over (and traced) even though the service failed it.
    EXPECT_EQ(traced("analytics").size(), 1u);
    service->faults.throwOnLog = false;
    c.LogAnalyticsEvent("InGame_4", "InGame", "");
    EXPECT_EQ(kept().size(), 1u);
}

TEST_F(AnalyticsEvents, AFailedDependencyCheckLogsAnErrorRaisesNothingAndIsNotRetried) {
    service->faults.dependencyStatus = 2;
    AnalyticsController& c = makeController();
    int raised = 0;
    c.onAnalyticsInitialized.subscribe([&] { ++raised; });
    t.frames(120);
    EXPECT_EQ(raised, 0);
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("status 2"), std::string::npos) << errors[0];
    EXPECT_TRUE(service->onTokenReceived.empty());
    // Events are still handed to the service while isAnalyticsInit is 0.
    c.LogAnalyticsEvent("MenuLanguageClick", "MenuLanguageClick", "");
    EXPECT_EQ(kept().size(), 1u);
}

TEST_F(AnalyticsEvents, EnablingCollectionThatFailsLogsTheInitErrorEventAndRethrows) {
    AnalyticsController& c = makeController();
    service->faults.throwOnEnable = true;
    EXPECT_THROW(c.InitializeAnalytics(), std::runtime_error);
    const auto events = kept();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "Tandem Drive_Init_Error");
    EXPECT_EQ(events[0]["params"], nlohmann::json::parse(R"({"":""})"));

    // Through the listener set at creation the failure stops there: the check goes on to the
    // messaging.
    t.frames(5);
    EXPECT_FALSE(service->onTokenReceived.empty());
    EXPECT_EQ(kept().size(), 2u);
}

}  // namespace
