// The boot sequence: the privacy notice holds the menu back on the first run, a later run
// reaches the menu about 3 s after start, and however many requests arrive the menu loads once.

#include "BootFixture.h"

#include "tandem/meta/PrivacyPolicy.h"

namespace {

using boottest::BootTest;

TEST_F(BootTest, FirstRunWaitsForTheNoticeThenOpensTheMenuThreeSecondsLater) {
    boot();
    EXPECT_TRUE(shown("privacyPopup"));
    EXPECT_TRUE(shown("loadingPage"));
    t.runFor(10.0);
    EXPECT_EQ(menuLoads, 0) << "the menu must wait for the notice";

    press("privacyPopup/CloseMe");
    // The time is read straight after the press, so the scene event's own time stamp can be
    // compared with it further down instead of relying on how many frames were run.
    const double acceptedAt = engine::Time::realtimeSinceStartup();
    EXPECT_EQ(store.getInt("firstTime", 0), 1);
    EXPECT_FALSE(shown("privacyPopup"));
    EXPECT_TRUE(shown("loadingPage"));
    // The two runs bracket the 3 s delay: nothing may have loaded after 2.8 s, and exactly one
    // load must have happened by 2.8 + 0.4 = 3.2 s.
    t.runFor(2.8);
    EXPECT_EQ(menuLoads, 0) << "never sooner than 3 s after the acceptance";
    t.runFor(0.4);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(sceneName(), "MainMenu");
    EXPECT_NEAR(events("scene").back()["t"].get<double>() - acceptedAt, 3.0, 0.1);
    EXPECT_FALSE(shown("loadingPage"));
    // The hub, the reader and their popups outlive the boot scene.
    EXPECT_NE(tandem::AdManager::instance.get(), nullptr);
    EXPECT_NE(tandem::XMLReader::instance.get(), nullptr);
    EXPECT_NE(t.world().findIncludingInactive("exitPopUp"), nullptr);
}

TEST_F(BootTest, DecliningQuitsAndStoresNothing) {
    boot();
    press("privacyPopup/CloseApp");
    EXPECT_TRUE(t.engine.quitRequested());
    EXPECT_FALSE(store.hasKey("firstTime"));
    EXPECT_EQ(menuLoads, 0);
}

TEST_F(BootTest, ALaterRunOpensTheMenuAboutThreeSecondsAfterStart) {
    bootAccepted();
    EXPECT_FALSE(shown("privacyPopup"));
    EXPECT_TRUE(shown("loadingPage"));
    t.runFor(2.8);
    EXPECT_EQ(menuLoads, 0);
    t.runFor(0.4);
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(BootTest, MenuRequestsLoadTheMenuOnce) {
    bootAccepted();
    t.runFor(1.0);
    // Two separate routes ask for the menu 1 s into the wait, a direct call on the hub and the
    // reader's event. Together with the boot's own request they must still end in one load.
    hub().OpenMenuScene();
    tandem::XMLReader::OnCheckForMenuScene.raise();
    t.runFor(5.0);
    EXPECT_EQ(menuLoads, 1);
    // A request long after the menu opened does nothing either (the pages change scenes themselves).
    t.engine.scenes().loadSceneNow("InGame");
    hub().OpenMenuScene();
    t.runFor(4.0);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(sceneName(), "InGame");
}

TEST_F(BootTest, StartSetsTheShareFlagsOnlyWhereMissing) {
    // One flag is seeded before the boot and the other two are left out, so a start that overwrote
    // existing values would fail on isShare and one that skipped missing keys would fail on the
    // others.
    store.setString("isShare", "true");
    bootAccepted();
    EXPECT_EQ(store.getString("isShare", ""), "true");
    EXPECT_EQ(store.getString("isFbLike", ""), "false");
    EXPECT_EQ(store.getString("isSubscribe", ""), "false");
    EXPECT_TRUE(engine::Device::screenNeverSleeps());
    EXPECT_EQ(hub().gameLink, "https://store.invalid/store/apps/details?id=" + engine::Device::packageIdentifier());
}

TEST_F(BootTest, NoticeLinksFollowTheAccount) {
    struct Case {
        int account;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {0, {"https://p0.invalid/p", "https://t0.invalid/t"}},
        {2, {"https://p2.invalid/p", "https://t2.invalid/t"}},
        {5, {}},
    };
    boot();
    for (const Case& c : cases) {
        // The account changes on the running hub while the notice is already open, so the link
        // buttons have to read it at the moment of the press.
        hub().account = c.account;
        // The list of opened addresses keeps growing over the cases, so only the part after this
        // count belongs to the current one. The second case starts at 2 and compares entries 2 and
        // 3; the third starts at 4 and expects an empty tail.
        const std::size_t before = urls().size();
        press("privacyPopup/PrivacyPolicyClick");
        press("privacyPopup/TermsOfUseClick");
        const auto all = urls();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.opened)
            << "account " << c.account;
    }
    EXPECT_TRUE(shown("privacyPopup")) << "the links leave the notice open";
}

}  // namespace
