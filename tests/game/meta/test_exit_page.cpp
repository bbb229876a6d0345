// The back key and the exit page: the page opens only when the configuration allows it and the
// network is up, freezes the game while shown, gives back the time scale it found, and its
// buttons quit, rate, or open the publisher's and the promotion's pages.

#include "BootFixture.h"

#include "engine/device/Permissions.h"
#include "engine/ui/Image.h"

namespace {

using boottest::BootTest;

// Puts each test in the menu of a later run, past the 3 s load, with the exit page allowed. A test
// that needs the page refused changes the reader's flag or the network itself.
class ExitPageTest : public BootTest {
protected:
    void SetUp() override {
        bootAccepted();
        t.runFor(3.5);  // in the menu
        reader().ExitAdActive = 1;
    }
    // The key is injected as input rather than handled directly, so frames have to run before its
    // effect can be seen.
    void back() {
        input->injectBack();
        t.frames(2);
    }
};

TEST_F(ExitPageTest, BackKeyOpensThePageOnlyWhenAllowedAndOnline) {
    struct Case {
        const char* what;
        int exitAdActive;
        engine::Device::Network network;
        bool opens;
    };
    const Case cases[] = {
        {"allowed, online", 1, engine::Device::Network::Online, true},
        {"allowed, offline", 1, engine::Device::Network::Offline, false},
        {"not allowed (no configuration)", 0, engine::Device::Network::Online, false},
    };
    for (const Case& c : cases) {
        reader().ExitAdActive = c.exitAdActive;
        engine::Device::setNetworkMode(c.network);
        back();
        EXPECT_EQ(shown("exitPopUp"), c.opens) << c.what;
        // The page is closed again after a case that opened it. Left open, it would make the
        // refused cases that follow look as if they had opened it.
        if (shown("exitPopUp")) press("exitPopUp/No");
    }
}

TEST_F(ExitPageTest, BackKeyIsThePermissionQuestionsWhileItIsAsked) {
    // This presenter never calls the answer function, so the question stays pending while the back
    // key is pressed. Once it is cleared, the same key opens the page, which shows that the
    // question alone held it back.
    engine::Permissions::setPresenter([](const std::string&, std::function<void(engine::Permissions::Answer)>) {});
    engine::Permissions::request("test.permission", {}, {}, {});
    back();
    EXPECT_FALSE(shown("exitPopUp"));
    engine::Permissions::setPresenter({});
    engine::Permissions::reload();
    back();
    EXPECT_TRUE(shown("exitPopUp"));
}

TEST_F(ExitPageTest, ThePlaceholderStandsInForAMissingPicture) {
    engine::ui::Image* slot = hub().ExitAdImage.get();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->sprite(), nullptr);
    back();
    EXPECT_EQ(slot->sprite(), hub().dummyExitAd);
}

TEST_F(ExitPageTest, FreezesALevelAndNoResumesIt) {
    t.engine.scenes().loadSceneNow("InGame");
    t.frames(2);
    back();
    ASSERT_TRUE(shown("exitPopUp"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0);
    // Game time is read after the freeze and compared exactly: at time scale 0 a second of frames
    // adds nothing to it.
    const double gameTime = engine::Time::time();
    t.runFor(1.0);
    EXPECT_EQ(engine::Time::time(), gameTime) << "nothing on game time moves behind the page";
    press("exitPopUp/No");
    EXPECT_FALSE(shown("exitPopUp"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
}

TEST_F(ExitPageTest, NoLeavesAPausedLevelPaused) {
    // The counterpart of the test above: a page that simply set the scale to 1 on closing would
    // pass there and fail here, where the scale it found was 0.
    engine::Time::setTimeScale(0.0);  // the level's pause page
    back();
    press("exitPopUp/No");
    EXPECT_EQ(engine::Time::timeScale(), 0.0);
}

TEST_F(ExitPageTest, ButtonsRateQuitAndOpenTheirPages) {
    back();
    press("exitPopUp/RateUs");
    EXPECT_EQ(store.getInt("ratedone", 0), 1);
    press("exitPopUp/MoreGamesLink");
    reader().ExitAdImageLink = "https://promo.invalid/next-game";
    press("exitPopUp/ExitGameLink");
    // The link is replaced between two presses of the same button. Only the https address may
    // reach the opened list, which therefore ends with three entries for four link presses.
    reader().ExitAdImageLink = "javascript:alert(1)";
    press("exitPopUp/ExitGameLink");
    EXPECT_EQ(urls(),
              (std::vector<std::string>{hub().gameLink, "https://store.invalid/store/apps/developer?id=Dev+Zero",
                                        "https://promo.invalid/next-game"}));
    EXPECT_TRUE(shown("exitPopUp")) << "the links leave the page open";
    EXPECT_FALSE(t.engine.quitRequested());
    press("exitPopUp/Yes");
    EXPECT_TRUE(t.engine.quitRequested());
}

}  // namespace
