// Rewarded videos through the service hub: the network rotation, the video loaded ahead, the
// toast when none is ready, the reward paid once to the latest caller, and the paths that pay
// nothing (a closed video, a full screen that fails, a load that fails).
#include "RewardedFixture.h"

using namespace rewardedtest;
using tandem::GameEnumsData;
using Events = std::vector<std::string>;

// The order is read at a position that moves on with each request: position 0 holds 0 and shows
// the video, positions 1 and 2 hold 1 and 2 and show nothing, then the position returns to 0 and
// the fourth request shows again.
TEST_F(RewardedTest, Order012ShowsOnEveryThirdRequestOnly) {
    order(std::vector<float>{0, 1, 2});
    holdVideo();
    Caller first, second, third, fourth;
    hub->ShowRewardVideoWithCallback(first.callback());
    EXPECT_EQ(GameEnumsData::rewardedAdsOrder, 1);
    EXPECT_EQ(adCount("show"), 1);
    watchToEnd();
    EXPECT_EQ(first.calls, std::vector<bool>{true});
    ASSERT_TRUE(hub->mobileAdsScript->rewardedAd) << "the next video is loaded at once";

    hub->ShowRewardVideoWithCallback(second.callback());
    hub->ShowRewardVideoWithCallback(third.callback());
    EXPECT_EQ(GameEnumsData::rewardedAdsOrder, 0);
    // Gives a late video or toast time to reach the trace before both are ruled out. A video is
    // held all along, so the missing show comes from the order alone.
    run(0.2);
    EXPECT_EQ(adCount("show"), 1) << "values 1 and 2 lead to no video";
    EXPECT_EQ(toasts(kNotReady), 0);
    EXPECT_TRUE(second.calls.empty());

    hub->ShowRewardVideoWithCallback(fourth.callback());
    EXPECT_EQ(adCount("show"), 2);
    watchToEnd();
    EXPECT_EQ(fourth.calls, std::vector<bool>{true});
    EXPECT_TRUE(second.calls.empty());
    EXPECT_TRUE(third.calls.empty());
}

// With 0 at all three positions every request asks for a video. rewardedAdRequested stays set
// while a load is pending, so the second try shows its toast but starts no second load.
TEST_F(RewardedTest, NothingHeldLoadsOnceAndToastsOnEveryTry) {
    order(std::vector<float>{0, 0, 0});
    Caller caller;
    hub->ShowRewardVideoWithCallback(caller.callback());
    EXPECT_TRUE(hub->rewardedAdRequested);
    run(0.1);
    EXPECT_EQ(toasts(kNotReady), 1);
    hub->ShowRewardVideoWithCallback(caller.callback());
    run(0.1);
    EXPECT_EQ(toasts(kNotReady), 2);
    EXPECT_EQ(adEvents(), (Events{"load"}));
    run(0.5);
    EXPECT_EQ(adEvents(), (Events{"load", "loaded"}));
    EXPECT_TRUE(caller.calls.empty()) << "no video could be shown, so no callback";

    hub->ShowRewardVideoWithCallback(caller.callback());
    watchToEnd();
    EXPECT_EQ(caller.calls, std::vector<bool>{true});
}

// The reward and the closing of the page are separate moments, and the test stops between them.
// The next load begins at the reward, so "loaded" comes before "closed" in the trace.
TEST_F(RewardedTest, AWatchedVideoPaysItsCallerOnceAndLoadsTheNextAtOnce) {
    order(std::vector<float>{0, 0, 0});
    holdVideo();
    Caller caller;
    hub->ShowRewardVideoWithCallback(caller.callback());
    ASSERT_NE(sdk->page(), nullptr);
    run(5.1);  // the reward is earned; the page is still up for a second
    EXPECT_EQ(caller.calls, std::vector<bool>{true});
    // The hub empties its callback once it has paid, so closing the page afterwards cannot pay a
    // second time.
    EXPECT_FALSE(hub->RewardSuccessEvent);
    EXPECT_TRUE(hub->rewardedAdRequested);
    EXPECT_EQ(adEvents(), (Events{"load", "loaded", "show", "reward", "load"}));
    run(1.2);
    EXPECT_EQ(adEvents(), (Events{"load", "loaded", "show", "reward", "load", "loaded", "closed"}));
    EXPECT_EQ(caller.calls, std::vector<bool>{true});
}

// The hub holds a single callback, and each request overwrites it, even one whose position in the
// order shows no video. The reward therefore goes to the second caller, although the first one
// started the video.
TEST_F(RewardedTest, OnlyTheLatestCallerCanBePaid) {
    order(std::vector<float>{0, 1, 2});
    holdVideo();
    Caller first, second;
    hub->ShowRewardVideoWithCallback(first.callback());   // position 0: the video starts
    hub->ShowRewardVideoWithCallback(second.callback());  // position 1: nothing, but it replaces the callback
    watchToEnd();
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls, std::vector<bool>{true});
}

TEST_F(RewardedTest, ClosedOrFailedVideosPayNothingAndLoadAgain) {
    struct Case {
        engine::ads::Outcome outcome;
        Events after;
    };
    const Case cases[] = {
        {engine::ads::Outcome::Closed, {"show", "closed", "load", "loaded"}},
        {engine::ads::Outcome::Failed, {"show", "failed", "load", "loaded"}},
    };
    order(std::vector<float>{0, 0, 0});
    // A paid video first: the adapter keeps its completion, which a failed full screen calls.
    holdVideo();
    Caller earlier;
    hub->ShowRewardVideoWithCallback(earlier.callback());
    watchToEnd();
    ASSERT_EQ(earlier.calls, std::vector<bool>{true});
    // The adapter still holds the completion of the paid video, so the failed case below can check
    // that calling it again pays neither the earlier caller nor the new one.
    ASSERT_TRUE(hub->mobileAdsScript->rewardedAdComplete);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.after[1]);
        // The trace keeps growing across the cases, so the events from this index onward belong to
        // the current case alone.
        const std::size_t before = adEvents().size();
        sdk->setNextOutcome(c.outcome);
        Caller caller;
        hub->ShowRewardVideoWithCallback(caller.callback());
        watchToEnd();
        const Events all = adEvents();
        EXPECT_EQ(Events(all.begin() + static_cast<long>(before), all.end()), c.after);
        EXPECT_TRUE(caller.calls.empty());
        EXPECT_EQ(earlier.calls, std::vector<bool>{true});
        // The player's next try finds a fresh video.
        EXPECT_TRUE(hub->mobileAdsScript->rewardedAd && hub->mobileAdsScript->rewardedAd->canShowAd());
    }
    const auto failed = events("ad");
    const auto it =
        std::find_if(failed.begin(), failed.end(), [](const nlohmann::json& j) { return j["what"] == "failed"; });
    ASSERT_NE(it, failed.end());
    EXPECT_EQ((*it)["error"], "The full-screen content failed to open.");
}

// An order is ignored when it is absent or has only two entries. If {1, 0} were used, its first
// value would lead to no video, yet all three requests must show one.
TEST_F(RewardedTest, WithoutAUsableOrderEveryRequestGoesToTheSdk) {
    const std::optional<std::vector<float>> orders[] = {std::nullopt, std::vector<float>{1, 0}};
    for (const auto& o : orders) {
        SCOPED_TRACE(o ? "two entries" : "absent");
        order(o);
        const int shown = adCount("show");
        for (int i = 0; i < 3; ++i) {
            // A watched video already loads its successor, so a new one is fetched only when none
            // is ready.
            if (!hub->mobileAdsScript->rewardedAd || !hub->mobileAdsScript->rewardedAd->canShowAd()) holdVideo();
            Caller caller;
            hub->ShowRewardVideoWithCallback(caller.callback());
            watchToEnd();
            EXPECT_EQ(caller.calls, std::vector<bool>{true});
        }
        EXPECT_EQ(adCount("show"), shown + 3);
    }
}

// A failed load clears rewardedAdRequested; if it stayed set, the next try would wait for a load
// that had already ended. The failure applies to one load only, so the second succeeds. Both tries
// still show the toast, because neither found a video ready when it was made.
TEST_F(RewardedTest, AFailedLoadLetsTheNextTryLoadAgain) {
    order(std::vector<float>{0, 0, 0});
    sdk->failNextLoad("No fill.");
    Caller caller;
    hub->ShowRewardVideoWithCallback(caller.callback());
    run(0.6);
    EXPECT_FALSE(hub->rewardedAdRequested);
    EXPECT_FALSE(hub->mobileAdsScript->rewardedAd);
    const auto failed = events("ad");
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[1]["what"], "failed");
    EXPECT_EQ(failed[1]["error"], "No fill.");

    hub->ShowRewardVideoWithCallback(caller.callback());
    run(0.6);
    EXPECT_EQ(toasts(kNotReady), 2);
    EXPECT_EQ(adEvents(), (Events{"load", "failed", "load", "loaded"}));
}

// Passes false to the fixture so that the hub runs without an advertising SDK.
class RewardedWithoutSdk : public RewardedTest {
protected:
    RewardedWithoutSdk() : RewardedTest(false) {}
};

// The load is traced and then fails with its own error, and the request flag is cleared as after
// any failed load, so later tries are not blocked.
TEST_F(RewardedWithoutSdk, LoadsFailWithAnErrorAndTheToastAsksToTryAgain) {
    order(std::vector<float>{0, 0, 0});
    Caller caller;
    hub->ShowRewardVideoWithCallback(caller.callback());
    run(0.2);
    ASSERT_EQ(events("ad").size(), 2u);
    EXPECT_EQ(events("ad")[1]["error"], "no advertising SDK");
    EXPECT_FALSE(hub->rewardedAdRequested);
    EXPECT_EQ(toasts(kNotReady), 1);
    EXPECT_TRUE(caller.calls.empty());
}
