// The rate and share prompts on the real boot scene: the stars decide which button is offered,
// the panels grow in and shrink away on game time, a prompt followed once never returns, the
// share text is exact; the rate-button check; the review requester over the store stand-in.

#include "BootFixture.h"

#include "engine/review/ReviewService.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tandem/meta/CheckRateButton.h"
#include "tandem/meta/PlayReviewManager.h"
#include "tandem/meta/RatePopUp.h"

namespace {

// Plays the two prompts through the hub's show calls and presses on their real buttons, then reads
// back panel scale, lit stars, stored keys and trace events. Prompt tests boot in the fixture's
// constructor, whereas review tests configure the review service first and boot themselves.
// Showing and closing are animated, so tests run the clock between a press and the check of its
// result, except where the effect must be immediate. The review service's settings outlive a test,
// so both fixtures put the defaults back.
class PromptTest : public boottest::BootTest {
protected:
    PromptTest() {
        t.engine.addSubsystem<engine::TweenSystem>();
        bootAccepted();
    }
    ~PromptTest() override { engine::ReviewService::configure({}); }

    void showRate() {
        hub().ShowRatePopup();
        t.runFor(1.1);  // grown in
    }
    int litStars() {
        int n = 0;
        for (int i = 1; i <= 5; ++i) n += shown(("ratePopup/popup/Star" + std::to_string(i) + "/lit").c_str());
        return n;
    }
    bool rateOffered() { return shown("ratePopup/popup/RateYes"); }
    bool continueOffered() { return shown("ratePopup/popup/TapToContinue"); }
    float panelScale(const char* prompt) {
        // The lookup includes inactive objects because the scale is also read after the prompt has
        // hidden itself.
        return t.world().findIncludingInactive(std::string(prompt) + "/popup")->transform().localScale().x;
    }
};

// One step of a sequence played on a single showing: the stars pressed in order, then the state
// expected after the last of them.
struct StarCase {
    std::vector<int> presses;
    int lit;
    bool rate;  // else the continue button
};

TEST_F(PromptTest, TheLastStarPressedDecidesTheStarsAndTheButton) {
    // Stars carry over from case to case, so the order counts: pressing 3 after 4 must put the
    // fourth star out, and 5 then 2 must leave two lit. Stars 4 and 5 offer the rate button, 1 to
    // 3 the continue button.
    const StarCase cases[] = {{{4}, 4, true}, {{3}, 3, false}, {{5, 2}, 2, false}, {{1, 5}, 5, true}, {{1}, 1, false}};
    showRate();
    EXPECT_EQ(litStars(), 0);
    EXPECT_FALSE(rateOffered() || continueOffered()) << "the first showing offers neither button";
    for (const StarCase& c : cases) {
        for (int star : c.presses) press("ratePopup/popup/Star" + std::to_string(star));
        EXPECT_EQ(litStars(), c.lit) << "after star " << c.presses.back();
        EXPECT_EQ(rateOffered(), c.rate);
        EXPECT_EQ(continueOffered(), !c.rate);
    }
    EXPECT_FALSE(store.hasKey("ratedone")) << "a rating alone stores nothing";
}

TEST_F(PromptTest, ALaterShowingStartsWithNoStarsButKeepsTheLastButton) {
    reader().RateDescriptionText = std::string("Five stars?");
    showRate();
    // The shown text is the configured one plus a trailing space, so the two strings are not
    // equal.
    EXPECT_EQ(t.world().find("ratePopup/popup/rateDescription")->getComponent<engine::ui::Text>()->text(),
              "Five stars? ");
    press("ratePopup/popup/Star4");
    press("ratePopup/popup/RateClose");
    t.runFor(0.4);
    ASSERT_FALSE(shown("ratePopup"));
    EXPECT_FLOAT_EQ(panelScale("ratePopup"), 1.0f) << "ready for the next showing";
    showRate();
    EXPECT_EQ(litStars(), 0);
    // Star4 in the first showing brought up the rate button, and it stays although no star is lit
    // now.
    EXPECT_TRUE(rateOffered());
    EXPECT_FALSE(continueOffered());
}

TEST_F(PromptTest, ThePanelGrowsInOverAFadingBackdropAndShrinksAwayOnClose) {
    hub().ShowRatePopup();
    auto* bg = t.world().find("ratePopup/Bg")->getComponent<engine::ui::CanvasGroup>();
    // A single frame is enough to start the motion, so both values must still be near their
    // beginning.
    t.frames(1);
    EXPECT_LT(panelScale("ratePopup"), 0.2f);
    EXPECT_LT(bg->alpha(), 0.2f);
    t.runFor(0.55);
    EXPECT_FLOAT_EQ(bg->alpha(), 1.0f);
    EXPECT_GT(panelScale("ratePopup"), 0.9f) << "easeOutBack is past its goal by the middle";
    t.runFor(0.5);
    // The overshoot has to settle at exactly full size once the roughly one second of growth is
    // over.
    EXPECT_FLOAT_EQ(panelScale("ratePopup"), 1.0f);

    // Paused, the close stands still: prompt motion runs on game time.
    press("ratePopup/popup/Star2");
    press("ratePopup/popup/TapToContinue");
    // One second is far longer than the shrink needs, so a panel still shown afterwards proves
    // that the pause held it. Only non-fatal checks stand before the scale is restored, so a
    // failure here cannot leave the game paused.
    engine::Time::setTimeScale(0.0);
    t.runFor(1.0);
    EXPECT_TRUE(shown("ratePopup"));
    engine::Time::setTimeScale(1.0);
    // The shrink resumes rather than jumping to its end: after 0.1 s the panel is smaller but
    // still shown, and after 0.35 s in total it is gone.
    t.runFor(0.1);
    EXPECT_LT(panelScale("ratePopup"), 0.9f);
    EXPECT_TRUE(shown("ratePopup"));
    t.runFor(0.25);
    EXPECT_FALSE(shown("ratePopup"));
}

TEST_F(PromptTest, RatingOnceOpensTheStorePageAndTheRatePromptNeverReturns) {
    showRate();
    press("ratePopup/popup/Star5");
    press("ratePopup/popup/RateYes");
    // The key and the store page are checked before any time passes, so neither may wait for the
    // panel to shrink away.
    EXPECT_EQ(store.getInt("ratedone", 0), 1);
    EXPECT_EQ(urls(), std::vector<std::string>{hub().gameLink});
    t.runFor(0.4);
    EXPECT_FALSE(shown("ratePopup"));
    hub().ShowRatePopup();
    t.frames(2);
    EXPECT_FALSE(shown("ratePopup"));

    // Every rate button with the check hides itself from now on, each time it is shown.
    engine::GameObject& button = t.world().createObject("RateButton");
    // Switched off before the component is added, so the check first runs when the button is shown
    // again. The result is read without running a frame, which means the button must hide itself
    // during that activation.
    button.setActive(false);
    button.addComponent<tandem::CheckRateButton>();
    button.setActive(true);
    EXPECT_FALSE(button.activeSelf());
}

TEST_F(PromptTest, TheRateButtonCheckLeavesTheButtonUntilRated) {
    engine::GameObject& button = t.world().createObject("RateButton");
    button.addComponent<tandem::CheckRateButton>();
    // The button is already active here, so one frame gives the check its chance to run before the
    // button is found still showing.
    t.frames(1);
    EXPECT_TRUE(button.activeSelf());
}

TEST_F(PromptTest, SharingClosesAtOnceWithTheExactTextAndTheSharePromptNeverReturns) {
    hub().gameName = "Tandem Drive";
    hub().gameLink = "https://store.invalid/store/apps/details?id=com.tandemdrive.game";
    hub().ShowSharePopup();
    t.runFor(1.1);
    // This button takes the animated way out, while ShareYes below hides the prompt within the
    // press itself.
    press("sharePopup/popup/ShareClose");
    EXPECT_TRUE(shown("sharePopup")) << "carrying on shrinks the panel first";
    t.runFor(0.4);
    EXPECT_FALSE(shown("sharePopup"));
    EXPECT_FALSE(store.hasKey("sharedone")) << "closing without sharing changes nothing";

    hub().ShowSharePopup();
    t.runFor(1.1);
    press("sharePopup/popup/ShareYes");
    EXPECT_FALSE(shown("sharePopup")) << "sending closes at once";
    EXPECT_EQ(store.getInt("sharedone", 0), 1);
    const auto shares = events("share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["subject"], "https://store.invalid/store/apps/details?id=com.tandemdrive.game");
    EXPECT_EQ(shares[0]["text"],
              "Tandem Drive  -PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK : "
              "https://store.invalid/store/apps/details?id=com.tandemdrive.game");
    hub().ShowSharePopup();
    t.frames(2);
    EXPECT_FALSE(shown("sharePopup"));
}

// ---- review requester ----

class ReviewTest : public boottest::BootTest {
protected:
    // Does not boot, because the requester asks for its first ticket as it is created: each test
    // has to configure the service before calling bootAccepted.
    ReviewTest() { t.engine.addSubsystem<engine::TweenSystem>(); }
    ~ReviewTest() override { engine::ReviewService::configure({}); }
    // Dereferences the instance without a check, so call it only after the boot has created the
    // requester.
    tandem::PlayReviewManager& reviews() { return *tandem::PlayReviewManager::instance.get(); }
    std::vector<std::string> steps() {
        std::vector<std::string> out;
        for (const auto& e : events("review")) out.push_back(e["step"]);
        return out;
    }
};

TEST_F(ReviewTest, ATicketFetchedAtStartIsUsedOnceAndTheDialogEndsTheLaunch) {
    // With a delay of 0.5 s the first ticket is still pending right after the boot and has arrived
    // by the 0.6 s run below.
    engine::ReviewService::configure({0.5, false});
    bootAccepted();
    EXPECT_TRUE(reviews().isBusy) << "a ticket is asked for at creation";
    // This launch is dropped, not queued: the ticket arrives later and is kept, but no dialog
    // follows.
    reviews().LaunchReview();
    t.runFor(0.6);
    EXPECT_FALSE(shown("reviewDialog")) << "a launch while the request runs does nothing";
    EXPECT_FALSE(reviews().isBusy);
    EXPECT_TRUE(reviews()._playReviewInfo);

    // A ticket is in hand now, so the dialog needs only a couple of frames and no new request.
    reviews().LaunchReview();
    t.frames(2);
    EXPECT_TRUE(shown("reviewDialog"));
    EXPECT_TRUE(reviews().isBusy);
    press("reviewDialog/popup/Star4");
    press("reviewDialog/popup/Submit");
    EXPECT_FALSE(shown("reviewDialog"));
    EXPECT_FALSE(reviews().isBusy);
    EXPECT_FALSE(reviews()._playReviewInfo) << "a ticket is used once";

    // The next launch asks for a fresh ticket, then shows the dialog.
    reviews().LaunchReview();
    t.runFor(0.6);
    EXPECT_TRUE(shown("reviewDialog"));
    press("reviewDialog/popup/NotNow");
    // Two full rounds of three steps. Submit and NotNow both end in the same "closed" step, so the
    // trace does not tell them apart.
    EXPECT_EQ(steps(), (std::vector<std::string>{"ticket", "shown", "closed", "ticket", "shown", "closed"}));
}

TEST_F(ReviewTest, AfterARefusedTicketTheNextLaunchAsksAgainAndLaunches) {
    engine::ReviewService::configure({0.1, true});
    bootAccepted();
    t.runFor(0.3);
    // A refusal must clear the busy flag as well, or the next launch would be ignored like one
    // made during a request.
    EXPECT_FALSE(reviews().isBusy);
    EXPECT_FALSE(reviews()._playReviewInfo);
    // The requester already exists, so this also shows that new service settings apply to its next
    // request.
    engine::ReviewService::configure({0.1, false});
    reviews().LaunchReview();
    t.runFor(0.3);
    EXPECT_TRUE(shown("reviewDialog"));
    EXPECT_EQ(steps(), (std::vector<std::string>{"refused", "ticket", "shown"}));
}

}  // namespace
