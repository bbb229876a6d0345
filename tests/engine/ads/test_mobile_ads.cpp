// The advertising SDK stand-in: load latency on the engine's real clock, every delivery from
// its worker thread, the video page and its outcomes, the Close button, and shutdown.
#include "AdsFixture.h"

#include "../events/UiFixture.h"
#include "engine/ads/AdActions.h"
#include "engine/ads/VideoPage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ads;
using adstest::AdsTest;
using Calls = std::vector<std::string>;

namespace {

// Gives an empty string while no page is up, so a comparison fails with a readable message instead
// of a crash.
std::string countdownText(World& world) {
    GameObject* text = world.find("RewardedVideoPage/Screen/Countdown");
    return text ? text->getComponent<ui::Text>()->text() : "";
}

}  // namespace

// The two runs bracket the half-second latency: nothing has arrived at 0.45 s, and the ad is there
// by 0.55 s.
TEST_F(AdsTest, LoadCompletesAfterItsLatencyFromTheWorkerThread) {
    std::shared_ptr<RewardedAd> ad;
    sdk.load("unit", {}, rec.loadInto(ad));
    run(0.45);
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_EQ(sdk.pendingLoads(), 1u);
    run(0.1);
    EXPECT_EQ(rec.calls(), Calls{"loaded"});
    // The recorder counts notes made on the thread that constructed it, which is the test's own,
    // so zero means the delivery came from elsewhere.
    EXPECT_EQ(rec.onMainThread(), 0);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->adUnitId(), "unit");
    EXPECT_TRUE(ad->canShowAd());
}

TEST_F(AdsTest, LatencyRunsOnRealTimeSoAPauseDoesNotHoldIt) {
    Time::setTimeScale(0.0);
    std::shared_ptr<RewardedAd> ad;
    sdk.load("unit", {}, rec.loadInto(ad));
    run(0.6);
    EXPECT_EQ(rec.calls(), Calls{"loaded"});
    // The scale is set through a static call and not on this test's engine, so it is put back
    // before the test ends.
    Time::setTimeScale(1.0);
}

TEST_F(AdsTest, LoadsThatFailReportAnErrorAndNoAd) {
    struct Case {
        const char* unit;
        bool failNext;
        const char* expected;
    };
    // The order matters: the last case repeats the unit that was just refused, without the flag,
    // to show that the failure did not stick.
    const Case cases[] = {
        {"", false, "load failed: Invalid request: the ad unit id is empty."},
        {"unit", true, "load failed: No fill."},
        {"unit", false, "loaded"},  // failNextLoad is used up by one load
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        rec.clear();
        if (c.failNext) sdk.failNextLoad();
        // The completion writes to this variable by reference, so the run below must be long
        // enough to deliver it before the loop body ends.
        std::shared_ptr<RewardedAd> ad;
        sdk.load(c.unit, {}, rec.loadInto(ad));
        run(0.6);
        EXPECT_EQ(rec.calls(), Calls{c.expected});
        EXPECT_EQ(ad != nullptr, std::string(c.expected) == "loaded");
    }
}

// The steps add up along one timeline. At 4.85 s the clip is still running, at 5.05 s the reward
// has come with the page still up, and at 6.10 s the page has closed.
TEST_F(AdsTest, WatchedVideoRewardsAtItsEndThenClosesASecondLater) {
    auto ad = loadedAd();
    ASSERT_TRUE(ad);
    ad->show(rec.reward());
    ASSERT_NE(sdk.page(), nullptr);
    EXPECT_TRUE(sdk.page()->keepAcrossScenes());
    EXPECT_EQ(sdk.page()->getComponent<ui::Canvas>()->sortOrder(), sdk.config().sortOrder);
    EXPECT_FALSE(ad->canShowAd());
    settle();
    EXPECT_EQ(rec.calls(), (Calls{"opened", "impression", "paid"}));
    run(0.05);
    // The countdown fits rounding the remaining time up: 4.95 s left reads 5, and 0.15 s left
    // reads 1.
    EXPECT_EQ(countdownText(t.world()), "Reward in 5");
    // A paused game does not hold the clip: it plays on real time.
    Time::setTimeScale(0.0);
    run(4.8);
    EXPECT_EQ(countdownText(t.world()), "Reward in 1");
    EXPECT_EQ(rec.count("reward coins 1"), 0);
    run(0.2);
    EXPECT_EQ(rec.count("reward coins 1"), 1);
    EXPECT_EQ(countdownText(t.world()), "Reward earned");
    EXPECT_NE(sdk.page(), nullptr);
    run(1.05);
    Time::setTimeScale(1.0);
    EXPECT_EQ(sdk.page(), nullptr);
    EXPECT_EQ(rec.calls(), (Calls{"opened", "impression", "paid", "reward coins 1", "closed"}));
    EXPECT_EQ(rec.onMainThread(), 0);
    EXPECT_EQ(t.world().find("RewardedVideoPage"), nullptr);
}

TEST_F(AdsTest, OutcomesDecideHowTheNextVideoEndsAndApplyOnce) {
    struct Case {
        Outcome outcome;
        double endsAfter;
        Calls calls;
    };
    // An end time of 0 marks the outcome in which no page opens at all, so there is no "opened"
    // before the failure and no "closed" after it.
    const Case cases[] = {
        {Outcome::Closed, 2.5, {"opened", "impression", "paid", "closed"}},
        {Outcome::Failed, 0.0, {"failed: The full-screen content failed to open."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls.back());
        auto ad = loadedAd();
        sdk.setNextOutcome(c.outcome);
        ad->show(rec.reward());
        EXPECT_EQ(sdk.page() != nullptr, c.endsAfter > 0.0);
        if (c.endsAfter > 0.0) {
            // For the closed case this stops at 2.4 s with the page still up. The 0.2 s below then
            // passes the 2.5 s mark.
            run(c.endsAfter - 0.1);
            EXPECT_NE(sdk.page(), nullptr);
        }
        run(0.2);
        EXPECT_EQ(sdk.page(), nullptr);
        EXPECT_EQ(rec.calls(), c.calls);
        EXPECT_FALSE(ad->canShowAd());
        // The chosen outcome is used up by one show, after which the setting is back to Watched.
        EXPECT_EQ(sdk.nextOutcome(), Outcome::Watched);
    }
}

TEST_F(AdsTest, ASecondShowWhileAVideoIsUpIsRefused) {
    // Both ads are loaded before either is shown, because loadedAd() runs frames and clears the
    // recorder, which would disturb a video already playing.
    auto first = loadedAd();
    auto second = loadedAd();
    first->show(rec.reward());
    rec.listen(*second);
    settle();
    // Drops the first ad's opening events once they have all arrived, so only the refusal is left
    // to compare.
    rec.clear();
    second->show(rec.reward());
    settle();
    EXPECT_EQ(rec.calls(), Calls{"failed: Another ad is already showing."});
    EXPECT_TRUE(second->canShowAd()) << "a refused ad stays unshown";
    // A shown or destroyed ad cannot be shown again.
    run(6.1);
    // 6.1 s covers the 5 s clip and the second before it closes. With no page up, the refusals
    // below come from the state of each ad and not from a video in the way.
    rec.clear();
    first->show(rec.reward());
    second->destroy();
    second->show(rec.reward());
    settle();
    EXPECT_EQ(rec.calls(), (Calls{"failed: The ad has already been shown.", "failed: The ad has been destroyed."}));
    EXPECT_EQ(sdk.page(), nullptr);
}

// Destroying the ad object does not take down its page or silence its callbacks: the reward and
// the close still arrive.
TEST_F(AdsTest, ADestroyedAdsPageStillPlaysToItsEnd) {
    auto ad = loadedAd();
    ad->show(rec.reward());
    ad->destroy();
    run(6.1);
    EXPECT_EQ(rec.count("reward coins 1"), 1);
    EXPECT_EQ(rec.count("closed"), 1);
}

// Shutdown meets two kinds of unfinished work here: a video on screen and a load only 0.2 s into
// its 0.5 s latency.
TEST_F(AdsTest, ShutdownJoinsTheWorkerAndDeliversNothingAfter) {
    auto ad = loadedAd();
    ad->show(rec.reward());
    std::shared_ptr<RewardedAd> pending;
    sdk.load("unit", {}, rec.loadInto(pending));
    run(0.2);
    rec.clear();
    t.engine.shutdown();
    // Real time, not engine time: a worker that was still running would get the chance to deliver
    // something late.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(rec.calls().empty());
    // An ad kept past its SDK is an empty shell.
    EXPECT_FALSE(ad->canShowAd());
    ad->show(rec.reward());
    EXPECT_TRUE(rec.calls().empty());
}

// One second is twice the load latency, so a load accepted after stop() would have shown up. The
// initialize callback must stay silent too.
TEST(MobileAdsStop, LaterCallsDeliverNothing) {
    adstest::AdsEnv env;
    env.sdk.stop();
    std::shared_ptr<RewardedAd> ad;
    env.sdk.load("unit", {}, env.rec.loadInto(ad));
    env.sdk.initialize([&env] { env.rec.note("initialized"); });
    env.run(1.0);
    EXPECT_TRUE(env.rec.calls().empty());
}

// The page's buttons pressed by a finger through the input and event systems.
struct AdsPageInput : ::testing::Test, inputtest::UiEnv {
    // UiEnv brings its own engine `t`, so the SDK is added to that one. Deriving from AdsEnv as
    // well would bring in a second `t`.
    MobileAds& sdk = t.engine.addSubsystem<MobileAds>();
    adstest::Recorder rec;

    // Waits in real time for the worker thread. The 5 s cap turns a stuck delivery into a failed
    // expectation instead of a hang.
    void settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sdk.pendingDeliveries() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Returns with the page up and the recorder empty, so a test sees only what its own taps
    // cause. The 0.6 s must outlast the load latency, because the ad is dereferenced straight
    // after.
    std::shared_ptr<RewardedAd> shownAd() {
        std::shared_ptr<RewardedAd> ad;
        sdk.load("unit", {}, rec.loadInto(ad));
        t.runFor(0.6);
        settle();
        rec.listen(*ad);
        ad->show(rec.reward());
        t.frames(2);
        settle();
        rec.clear();
        return ad;
    }
    void tapButton(const std::string& name) {
        GameObject* button = t.world().find("RewardedVideoPage/Screen/" + name);
        // ASSERT returns from this helper only. The calling test goes on, with the failure
        // recorded.
        ASSERT_NE(button, nullptr);
        tapAt(button->getComponent<ui::RectTransform>()->canvasCenter());
        settle();
    }
};

TEST_F(AdsPageInput, CloseBeforeTheEndClosesWithoutAReward) {
    auto ad = shownAd();
    tapButton("LearnMore");
    EXPECT_EQ(rec.calls(), Calls{"clicked"});
    EXPECT_NE(sdk.page(), nullptr);
    tapButton("Close");
    t.frames(1);
    EXPECT_EQ(sdk.page(), nullptr);
    // Runs past the 5 s at which the reward would have been due, to show that closing early
    // cancels it for good.
    t.runFor(6.0);
    settle();
    EXPECT_EQ(rec.calls(), (Calls{"clicked", "closed"}));
}

TEST_F(AdsPageInput, ThePageTakesTheTouchesOfWhatLiesUnderIt) {
    int pressed = 0;
    // The button fills the 1920 by 1080 area and the taps land at its centre. The same tap must
    // miss while the page is up and count once it has gone.
    button("Under", canvasObject, {0, 0}, {1920, 1080}, &pressed);
    auto ad = shownAd();
    tapAt({960, 540});
    EXPECT_EQ(pressed, 0);
    t.runFor(6.1);
    ASSERT_EQ(sdk.page(), nullptr);
    tapAt({960, 540});
    EXPECT_EQ(pressed, 1);
}

TEST(AdActions, TheAdActionSetsTheNextOutcomeAndShowOpensAPage) {
    adstest::AdsEnv env;
    Script& script = env.t.engine.addSubsystem<Script>();
    defineAdActions(script, env.sdk);
    std::string error;
    // Each script line is a time in seconds and an action. By 0.35 s the first four have run, and
    // the last of them leaves Failed as the next outcome.
    ASSERT_TRUE(script.parse("0 ad closed\n0.1 ad failed\n0.2 ad watched\n0.3 ad failed\n0.4 ad show\n", "t", error))
        << error;
    env.run(0.35);
    EXPECT_EQ(env.sdk.nextOutcome(), Outcome::Failed);
    // Undoes the outcome set at 0.3 s. Left as Failed, the show at 0.4 s would open no page.
    env.sdk.setNextOutcome(Outcome::Watched);
    env.run(0.8);  // 0.5 s to load, then shown on the next frame
    ASSERT_NE(env.sdk.page(), nullptr);
}
