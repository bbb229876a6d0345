// The page hook's prompt turns: a level number among the first three of the configured rate
// (share) list opens that prompt 1 s after a complete or fail page, while the network is up and
// the prompt has not been followed yet.

#include "BootFixture.h"

namespace {

using boottest::BootTest;

// Drives the hub's page reports on a booted game and watches which prompts open. The setup boots
// to a settled menu and then fills the reader's two level lists, which the hub consults when a
// page is reported. Most checks go through one helper that reports a page, waits past the delay,
// notes the open prompts and closes them again. The stored "ratedone" and "sharedone" keys and the
// device's network mode also decide the outcome, so the order of steps within a test matters.
class PromptTurns : public BootTest {
protected:
    void SetUp() override {
        bootAccepted();
        t.runFor(3.5);
        reader().RateData = std::vector<float>{5, 15, 30};
        reader().ShareData = std::vector<float>{10, 20, 40};
    }
    /// Reports a page and says which prompts are open 1.1 s later.
    std::pair<bool, bool> after(int page, int level) {
        hub().RunActions(page, level);
        // The two waits bracket the delay: at 0.9 s nothing may be open yet, and at 1.1 s the
        // prompt must be.
        t.runFor(0.9);
        const bool early = shown("ratePopup") || shown("sharePopup");
        t.runFor(0.2);
        EXPECT_FALSE(early) << "a prompt waits 1 s";
        auto result = std::make_pair(shown("ratePopup"), shown("sharePopup"));
        // The result is read before this call, which clears the screen so that the next report in
        // the same test starts with no prompt open.
        hub().CloseAllPopUps();
        return result;
    }
};

TEST_F(PromptTurns, EachPageLogsOneEventNamedAfterIt) {
    const std::vector<std::pair<int, std::string>> pages = {
        {0, "Menu"},          {1, "Upgrade"},   {2, "LevelSelection"}, {3, "InGame"},
        {4, "levelComplete"}, {5, "levelFail"}, {6, "PrelevelFail"},
    };
    // Events logged earlier are already in the trace, so only those past this count belong to the
    // reports below.
    const std::size_t before = events("analytics").size();
    for (const auto& [page, param] : pages) hub().RunActions(page, 12);
    // Pages 9 and -1 lie outside the known 0 to 6 on either side and must add nothing to the
    // count.
    hub().RunActions(9, 3);
    hub().RunActions(-1, 3);
    const auto logged = events("analytics");
    ASSERT_EQ(logged.size() - before, pages.size()) << "one event per known page, none for others";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto& e = logged[before + i];
        EXPECT_EQ(e["name"], pages[i].second + "_12");
        EXPECT_EQ(e["param"], pages[i].second);
        EXPECT_EQ(e["value"], "");
    }
}

TEST_F(PromptTurns, LevelListsGiveTheTurns) {
    EXPECT_EQ(after(4, 5), std::make_pair(true, false));
    EXPECT_EQ(after(5, 20), std::make_pair(false, true));
    EXPECT_EQ(after(4, 6), std::make_pair(false, false));
    EXPECT_EQ(after(3, 5), std::make_pair(false, false)) << "only the complete and fail pages give turns";
    // Level 5 is now in both lists, so a single report has to open both prompts.
    reader().ShareData = std::vector<float>{5, 5, 5};
    EXPECT_EQ(after(5, 5), std::make_pair(true, true));
}

TEST_F(PromptTurns, NoTurnOfflineOrOnceFollowedOrWithAShortList) {
    engine::Device::setNetworkMode(engine::Device::Network::Offline);
    EXPECT_EQ(after(4, 5), std::make_pair(false, false));
    // Back online, so the next refusal can come only from the stored "ratedone" key, as level 5 is
    // still in the rate list.
    engine::Device::setNetworkMode(engine::Device::Network::Online);
    store.setInt("ratedone", 1);
    EXPECT_EQ(after(4, 5), std::make_pair(false, false));
    // Level 20 is in this list, and gave a share turn when the list had three entries; the length
    // alone now rules it out.
    reader().ShareData = std::vector<float>{10, 20};
    EXPECT_EQ(after(4, 20), std::make_pair(false, false)) << "a list of two gives no turn";
    reader().ShareData.reset();
    EXPECT_EQ(after(4, 10), std::make_pair(false, false));
}

TEST_F(PromptTurns, RateAndShareButtonsAreFollowedOnce) {
    hub().ShowRatePopup();
    t.runFor(1.2);  // the panel has grown in
    // The rate button is offered only after a high star, so a star has to be pressed first.
    press("ratePopup/popup/Star5");
    press("ratePopup/popup/RateYes");
    t.runFor(0.4);  // shrinks away, then hides
    EXPECT_FALSE(shown("ratePopup"));
    EXPECT_EQ(store.getInt("ratedone", 0), 1);
    hub().ShowSharePopup();
    ASSERT_TRUE(shown("sharePopup"));
    t.runFor(1.2);
    press("sharePopup/popup/ShareYes");
    EXPECT_EQ(store.getInt("sharedone", 0), 1);
    const auto shares = events("share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["subject"], hub().gameLink);
    EXPECT_EQ(shares[0]["text"], engine::Device::productName() +
                                     "  -PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK : " + hub().gameLink);
    hub().ShowRatePopup();
    hub().ShowSharePopup();
    EXPECT_FALSE(shown("ratePopup") || shown("sharePopup"));
}

}  // namespace
