/*
 * Exercises the analytics service from a logged event to the batch that reaches a collector, using
 * a loopback HTTP server and an engine on a virtual clock. Events go into an outbox kept in a
 * per-test folder, and the uploader posts them through the web client as JSON arrays. A test
 * adjusts `config`, calls start(), then drives frames until a condition holds. Calling start()
 * again on the same folder plays the part of the next run, which is how the tests check that
 * sequence numbers continue and unsent events survive.
 */
#include "../core/TestWorld.h"
#include "../web/LoopbackServer.h"
#include "AnalyticsFixture.h"

#include "engine/analytics/Analytics.h"
#include "engine/web/WebClient.h"

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

using analyticstest::freshFolder;
using analyticstest::numbered;
using analyticstest::seqsOfBatch;
using engine::analytics::Analytics;
using enginetest::LoopbackServer;

namespace {

// An engine on the virtual clock with a web client; the service is made and remade by hand so
// a test can restart it on the same folder.
struct AnalyticsService : ::testing::Test {
    // Members are destroyed in reverse order, so the service, declared last, goes before the
    // engine and the server it uses.
    LoopbackServer server;
    enginetest::TestEngine t;
    // Not owned: the engine holds the client, and the service is handed this pointer.
    engine::web::WebClient* web = nullptr;
    // freshFolder() clears what an earlier run left but does not create the folder, so a test that
    // writes there first must create it.
    std::filesystem::path folder = freshFolder();
    Analytics::Config config;
    std::unique_ptr<Analytics> service;

    AnalyticsService() {
        web = &t.engine.addSubsystem<engine::web::WebClient>(t.engine.dispatcher());
        config.folder = folder;
        config.upload.timeLimitSeconds = 5.0;
    }
    ~AnalyticsService() override {
        // The service goes before its folder is deleted, so it cannot write to files that are
        // being removed.
        service.reset();
        std::filesystem::remove_all(folder);
    }
    // Builds a service from the current `config`, so changes to it must come before this call. A
    // second call replaces the service and leaves references from the first one dangling; after a
    // restart, use the new return value or `service`. With no path, no collector URL is set.
    Analytics& start(const std::string& collectorPath = "") {
        service = std::make_unique<Analytics>(t.engine.dispatcher(), t.engine.clock(), web, config);
        if (!collectorPath.empty()) service->setCollectorUrl(server.url(collectorPath));
        return *service;
    }
    void frame() {
        t.engine.frame();
        // The service is not an engine subsystem here, so it is updated by hand after each engine
        // frame.
        if (service) service->update();
    }
    // Frames, letting real time pass for the network, until `done`; `each` runs every frame. The
    // cap only keeps a broken upload from hanging the run.
    template <class Pred, class Each>
    bool runUntil(Pred done, Each each, double capSeconds = 30.0) {
        // The cap counts real time, while frames advance the virtual clock. The condition is
        // tested before each frame, so one that already holds runs no frames. Reaching the cap
        // returns false, which callers assert on.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            each();
            // Gives the network threads real time to work; without it, virtual seconds would race
            // ahead of the loopback traffic.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    template <class Pred>
    bool runUntil(Pred done) {
        return runUntil(done, [] {});
    }
    void log(int count) {
        for (int i = 0; i < count; ++i) service->logEvent(numbered("e", i), {{"p", ""}});
    }
    // Collects the numbers in order of arrival over all requests. A batch that was sent twice
    // would appear twice, so comparing with a plain sequence also catches duplicates.
    std::vector<std::uint64_t> allSeqsReceived() const {
        std::vector<std::uint64_t> all;
        for (const auto& r : server.received())
            for (auto s : seqsOfBatch(r.body)) all.push_back(s);
        return all;
    }
};

using AnalyticsUpload = AnalyticsService;

TEST_F(AnalyticsService, TheDependencyCheckAnswersNextFrameThenRaisesTheTokenOnce) {
    Analytics& s = start();
    std::vector<std::string> happened;
    s.onTokenReceived.subscribe([&](Analytics* sender, const std::string& token) {
        EXPECT_EQ(sender, &s);
        EXPECT_FALSE(token.empty());
        happened.push_back("token");
    });
    std::optional<int> status;
    s.checkAndFixDependencies([&](int st) {
        status = st;
        happened.push_back("status");
    });
    // The answer must not come from inside the call itself, only from a later frame.
    EXPECT_FALSE(status.has_value());
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(status, Analytics::kAvailable);
    // A second check answers again but the token came once.
    s.checkAndFixDependencies([&](int) { happened.push_back("status"); });
    for (int i = 0; i < 3; ++i) frame();
    // The order is part of the check: the status comes before the token, and the second check adds
    // a status but no token.
    EXPECT_EQ(happened, (std::vector<std::string>{"status", "token", "status"}));
}

TEST_F(AnalyticsService, AFolderThatCannotBeWrittenOrTheHookFailsTheCheck) {
    // The folder has to exist before a plain file can be put in it. That file then serves as a
    // parent directory, which fails for any user, even one whom permission bits do not stop.
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "plain-file") << "x"; }
    struct Case {
        const char* what;
        std::filesystem::path folder;
        int forced;
        int want;
    };
    // A forced status of 0 leaves the real folder check to decide. The 7 has no meaning of its own
    // and must come back unchanged.
    const Case cases[] = {
        {"unwritable folder", folder / "plain-file" / "analytics", 0, Analytics::kFolderNotWritable},
        {"hook", folder / "ok", 7, 7},
    };
    for (const Case& c : cases) {
        // Only the configured folder changes. The fixture's own `folder` stays as it was, so the
        // destructor still removes everything made under it.
        config.folder = c.folder;
        Analytics& s = start();
        s.faults.dependencyStatus = c.forced;
        bool token = false;
        s.onTokenReceived.subscribe([&](Analytics*, const std::string&) { token = true; });
        std::optional<int> status;
        s.checkAndFixDependencies([&](int st) { status = st; });
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_EQ(status, c.want) << c.what;
        EXPECT_FALSE(token) << c.what;
    }
}

TEST_F(AnalyticsService, CollectionSwitchesAndLoggingThrowWhenTheServiceCannot) {
    Analytics& s = start();
    s.setAnalyticsCollectionEnabled(false);
    s.logEvent("off", {});
    // An event logged while collection is off is discarded, not held back: after switching on and
    // logging once more, the count is 1 and not 2.
    EXPECT_EQ(s.outbox().unsent(), 0u);
    s.setAnalyticsCollectionEnabled(true);
    s.logEvent("on", {});
    EXPECT_EQ(s.outbox().unsent(), 1u);

    s.faults.throwOnLog = true;
    EXPECT_THROW(s.logEvent("x", {}), std::runtime_error);
    s.faults.throwOnEnable = true;
    EXPECT_THROW(s.setAnalyticsCollectionEnabled(true), std::runtime_error);
    EXPECT_THROW(s.setCrashCollectionEnabled(true), std::runtime_error);
    // Clears the forced faults, so the throws below can come only from the shutdown.
    s.faults = {};
    s.shutDown();
    EXPECT_THROW(s.setCrashCollectionEnabled(true), std::runtime_error);
    EXPECT_THROW(s.logEvent("x", {}), std::runtime_error);
    // Still the single event from before: none of the calls that threw left anything in the
    // outbox.
    EXPECT_EQ(s.outbox().unsent(), 1u);
}

TEST_F(AnalyticsUpload, BatchesGoOneAtATimeAsJsonArraysInOrder) {
    server.route("/collect", {"ok", 200, "text/plain"});
    Analytics& s = start("/collect");
    log(120);
    std::size_t mostInFlight = 0;
    ASSERT_TRUE(runUntil([&] { return s.outbox().unsent() == 0; },
                         [&] { mostInFlight = std::max(mostInFlight, web->outstanding()); }));
    // Equality checks both sides: the sampling did catch an upload in progress, and it never saw
    // two at once.
    EXPECT_EQ(mostInFlight, 1u);
    const auto got = server.received();
    ASSERT_EQ(got.size(), 3u);
    std::vector<std::size_t> sizes;
    for (const auto& r : got) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.contentType, "application/json");
        sizes.push_back(seqsOfBatch(r.body).size());
    }
    // 120 events in batches of at most 50 give 50, 50 and a remainder of 20.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{50, 50, 20}));
    const auto first = nlohmann::json::parse(got[0].body).at(0);
    EXPECT_EQ(first, nlohmann::json::parse(R"({"name":"e0","params":{"p":""},"seq":1})"));
    std::vector<std::uint64_t> want(120);
    for (std::size_t i = 0; i < want.size(); ++i) want[i] = i + 1;
    EXPECT_EQ(allSeqsReceived(), want);

    // Restarted, the service sends nothing again, and numbers go on.
    start("/collect");
    // Enough frames for a wrongly repeated upload to start; the request count must stay at 3.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(server.received().size(), 3u);
    service->logEvent("later", {});
    ASSERT_TRUE(runUntil([&] { return server.received().size() == 4; }));
    // The numbering carries on from the 120 events of the previous run, so the next one is 121.
    EXPECT_EQ(seqsOfBatch(server.received()[3].body), std::vector<std::uint64_t>{121});
}

TEST_F(AnalyticsUpload, AFailedBatchIsRetriedAfterADoublingBackOff) {
    // The collector refuses the first three attempts and accepts the fourth, which gives three
    // back-offs and four requests.
    server.route("/collect", {"ok", 200, "text/plain", 0.0, false, false, 3});
    Analytics& s = start("/collect");
    log(3);
    std::vector<double> sentAt;  // virtual seconds at which each attempt reached the server
    std::vector<double> backoffs;
    ASSERT_TRUE(runUntil([&] { return s.uploader().batchesSent() == 1; },
                         [&] {
                             // Stamps an attempt with the virtual time of the first frame that
                             // sees it on the server. One stamp per frame is enough, because
                             // attempts are at least a second apart.
                             if (server.received().size() > sentAt.size()) sentAt.push_back(t.engine.clock().now());
                             // The failure count rises by one per refused attempt, so each
                             // back-off is recorded once, however many frames it lasts.
                             if (s.uploader().failures() > static_cast<int>(backoffs.size()))
                                 backoffs.push_back(s.uploader().backoffSeconds());
                         }));
    EXPECT_EQ(backoffs, (std::vector<double>{1.0, 2.0, 4.0}));
    ASSERT_EQ(server.received().size(), 4u);
    ASSERT_EQ(sentAt.size(), 4u);
    // Each retry waits at least its back-off after the attempt before it.
    EXPECT_GE(sentAt[1] - sentAt[0], 1.0);
    EXPECT_GE(sentAt[2] - sentAt[1], 2.0);
    EXPECT_GE(sentAt[3] - sentAt[2], 4.0);
    // A retry sends exactly the same body: events logged meanwhile would not be mixed into a batch
    // that failed.
    for (const auto& r : server.received()) EXPECT_EQ(r.body, server.received()[0].body);
    // Success resets both the count and the wait, so a later failure starts again from the first
    // back-off.
    EXPECT_EQ(s.uploader().failures(), 0);
    EXPECT_EQ(s.uploader().backoffSeconds(), 0.0);
    EXPECT_EQ(s.outbox().unsent(), 0u);
}

TEST_F(AnalyticsUpload, TheBackOffStopsGrowingAtItsCap) {
    server.route("/collect", {"no", 500, "text/plain"});
    config.upload.firstRetrySeconds = 0.5;
    config.upload.maxRetrySeconds = 3.0;
    Analytics& s = start("/collect");
    log(1);
    std::vector<double> backoffs;
    ASSERT_TRUE(runUntil([&] { return backoffs.size() == 5; },
                         [&] {
                             if (s.uploader().failures() > static_cast<int>(backoffs.size()))
                                 backoffs.push_back(s.uploader().backoffSeconds());
                         }));
    // Doubling from 0.5 gives 1 and 2; the next step would be 4 and is held at the cap of 3, where
    // it stays.
    EXPECT_EQ(backoffs, (std::vector<double>{0.5, 1.0, 2.0, 3.0, 3.0}));
    EXPECT_EQ(s.outbox().unsent(), 1u);
}

TEST_F(AnalyticsUpload, ACollectorThatNeverAnswersKeepsMemoryAndTheFileBounded) {
    server.route("/collect", {"", 200, "text/plain", 0.0, true});
    // A short time limit makes each unanswered request fail quickly, so two failures fit in the
    // test.
    config.upload.timeLimitSeconds = 0.3;
    config.limits.memoryEvents = 20;
    config.limits.fileEvents = 200;
    Analytics& s = start("/collect");
    std::size_t mostInMemory = 0, mostInFlight = 0;
    int logged = 0;
    // Ten events per frame reach 500 after 50 frames. Waiting for two failures as well makes sure
    // that uploads were timing out alongside the logging.
    ASSERT_TRUE(runUntil([&] { return logged == 500 && s.uploader().failures() >= 2; },
                         [&] {
                             for (int i = 0; i < 10 && logged < 500; ++i, ++logged) s.logEvent("e", {});
                             mostInMemory = std::max(mostInMemory, s.outbox().inMemory());
                             mostInFlight = std::max(mostInFlight, web->outstanding());
                         }));
    EXPECT_LE(mostInMemory, 20u);
    EXPECT_EQ(mostInFlight, 1u);
    EXPECT_EQ(s.outbox().unsent(), 200u);
    // 500 logged less the 200 the file may hold leaves 300 dropped. The oldest go first, so
    // numbers 301 to 500 remain.
    EXPECT_EQ(s.outbox().dropped(), 300u);

    // Next run, with a collector that answers: the 200 newest arrive, each once, in order.
    server.route("/ok", {"ok", 200, "text/plain"});
    // The server's list keeps the requests of the first run, so reading starts after them. The
    // path test below also skips a late one to the old route.
    const std::size_t before = server.received().size();
    start("/ok");
    ASSERT_TRUE(runUntil([&] { return service->outbox().unsent() == 0; }));
    std::vector<std::uint64_t> got;
    const auto received = server.received();
    for (std::size_t i = before; i < received.size(); ++i)
        if (received[i].path == "/ok")
            for (auto seq : seqsOfBatch(received[i].body)) got.push_back(seq);
    ASSERT_EQ(got.size(), 200u);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], 301 + i);
}

TEST_F(AnalyticsUpload, NothingIsLostWhenTheRunEndsWithABatchInFlight) {
    server.route("/slow", {"ok", 200, "text/plain", 3.0});
    start("/slow");
    log(10);
    // Stops as soon as the request has arrived, well inside the 3 s the server waits before
    // answering.
    ASSERT_TRUE(runUntil([&] { return server.received().size() == 1; }));
    // The run ends before the collector answers: the batch is not marked sent.
    service.reset();
    web->stop();
    // The file holds one event per line. With no answer received, all ten are there and no record
    // of sent events has been written.
    EXPECT_EQ(analyticstest::linesOf(folder / "events.jsonl").size(), 10u);
    EXPECT_FALSE(std::filesystem::exists(folder / "sent"));
    // Started without a collector, so the count shows what was read back from the folder and no
    // upload can change it.
    Analytics& again = start();
    EXPECT_EQ(again.outbox().unsent(), 10u);
}

}  // namespace
