// The gift popup on the real boot scene: it opens from the menu scene's gift button, each
// one-time box pays 100 coins once (however fast it is pressed) with its two toasts and keeps
// its claimed look across runs, the video gift pays every time it is watched to the end, and a
// gift whose coins cannot be stored is not flagged either.

#include "BootFixture.h"

#include "engine/tween/TweenSystem.h"
#include "tandem/meta/GiftHandler.h"

#include <sqlite3.h>

namespace {

using tandem::GiftHandler;

class GiftTest : public boottest::BootTest {
protected:
    GiftTest() { t.engine.addSubsystem<engine::TweenSystem>(); }
    /// A later run that has reached the menu, with the gift popup opened by its button.
    void openGifts() {
        bootAccepted();
        t.runFor(3.5);
        ASSERT_EQ(sceneName(), "MainMenu");
        press("giftButton/FreeGiftBtn");
        t.runFor(0.4);  // grown in
        ASSERT_TRUE(shown("giftPopup"));
    }
    /// Every toast so far; they show one at a time (2 s each), so the queue is let run out first.
    std::vector<std::string> toasts() {
        t.runFor(9.0);
        std::vector<std::string> out;
        for (const auto& e : events("toast")) out.push_back(e["text"]);
        return out;
    }
    bool claimedLook(const std::string& box) {
        const std::string p = "giftPopup/panel/" + box + "/";
        return !shown((p + "claimBtn").c_str()) && shown((p + "visitBtn").c_str()) &&
               !shown((p + "iconSmall").c_str()) && shown((p + "iconBig").c_str()) &&
               !shown((p + "coinsIcon").c_str()) && !shown((p + "description").c_str());
    }
    int coins() { return store.getInt("totalCoins", 0); }

    const std::vector<std::string> kTwoToasts{GiftHandler::kCoinsAddedToast, GiftHandler::kGiftClaimedToast};
};

struct OneTimeGift {
    const char* box;
    const char* key;
    bool opensPage;  // like and subscribe open the publisher's page (first publisher's account)
};

TEST_F(GiftTest, EachOneTimeGiftPaysOnceWithTwoToastsAndKeepsItsClaimedLook) {
    const OneTimeGift gifts[] = {
        {"likeBox", "isFbLike", true}, {"shareBox", "isShare", false}, {"subscribeBox", "isSubscribe", true}};
    openGifts();
    hub().settings.likePage = "https://social.invalid/like";
    hub().settings.subscribePage = "https://video.invalid/sub";
    int expected = 0;
    for (const OneTimeGift& g : gifts) {
        SCOPED_TRACE(g.box);
        const std::string claim = std::string("giftPopup/panel/") + g.box + "/claimBtn";
        const std::size_t toastsBefore = toasts().size(), urlsBefore = urls().size();
        press(claim);
        expected += 100;
        EXPECT_EQ(store.getString(g.key, ""), "true");
        EXPECT_EQ(coins(), expected);
        const auto now = toasts();
        EXPECT_EQ(std::vector<std::string>(now.begin() + static_cast<long>(toastsBefore), now.end()), kTwoToasts);
        EXPECT_EQ(urls().size() - urlsBefore, g.opensPage ? 1u : 0u);
        EXPECT_TRUE(claimedLook(g.box));

        // Again, through the visit button: the page (or the share) again, nothing paid.
        press(std::string("giftPopup/panel/") + g.box + "/visitBtn");
        EXPECT_EQ(coins(), expected);
        EXPECT_EQ(toasts().size(), now.size());
        EXPECT_EQ(urls().size() - urlsBefore, g.opensPage ? 2u : 0u);
    }
    EXPECT_EQ(urls()[urls().size() - 4], "https://social.invalid/like");
    EXPECT_EQ(urls().back(), "https://video.invalid/sub");
    // The share gift shares through the hub, which keeps the share prompt away from then on.
    EXPECT_EQ(events("share").size(), 2u);
    EXPECT_EQ(store.getInt("sharedone", 0), 1);
}

TEST_F(GiftTest, AnotherPublishersAccountOpensNoPageButStillPaysOnce) {
    openGifts();
    hub().account = static_cast<int>(tandem::accountEnum::drossetgames);
    press("giftPopup/panel/likeBox/claimBtn");
    press("giftPopup/panel/subscribeBox/claimBtn");
    press("giftPopup/panel/subscribeBox/visitBtn");
    EXPECT_TRUE(urls().empty());
    EXPECT_EQ(coins(), 200);
}

TEST_F(GiftTest, ShareMenuOnlySharesAndOtherNamesDoNothing) {
    openGifts();
    for (const char* name : {"like", "share ", "Gift", ""}) GiftHandler::instance.get()->Gifts(name);
    EXPECT_TRUE(events("share").empty());
    EXPECT_TRUE(urls().empty());
    GiftHandler::instance.get()->Gifts("ShareMenu");
    EXPECT_EQ(events("share").size(), 1u);
    EXPECT_EQ(store.getInt("sharedone", 0), 1);
    EXPECT_EQ(store.getString("isShare", ""), "false") << "the menu's share is no gift";
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(shown("giftPopup"));
}

TEST_F(GiftTest, ADoubleTapPaysTheGiftOnce) {
    openGifts();
    engine::GameObject* claim = t.world().find("giftPopup/panel/likeBox/claimBtn");
    ASSERT_NE(claim, nullptr);
    glm::vec2 c;
    ASSERT_TRUE(t.engine.subsystem<engine::ui::EventSystem>()->screenCenterOf(*claim, c));
    // Two taps landing in the same frame, then one a frame later.
    input->injectTapPoints(c);
    input->injectTapPoints(c);
    t.frames(1);
    input->injectTapPoints(c);
    t.frames(3);
    GiftHandler::instance.get()->Gifts("Like");
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(toasts(), kTwoToasts);
}

TEST_F(GiftTest, AfterARestartEachBoxShowsItsOwnClaimedLook) {
    store.setString("isShare", "true");
    openGifts();
    EXPECT_TRUE(claimedLook("shareBox"));
    EXPECT_FALSE(shown("giftPopup/panel/likeBox/visitBtn"));
    EXPECT_TRUE(shown("giftPopup/panel/likeBox/claimBtn"));
    EXPECT_TRUE(shown("giftPopup/panel/subscribeBox/claimBtn"));
    EXPECT_EQ(coins(), 0);
}

TEST_F(GiftTest, TheVideoGiftPaysEachTimeItIsWatchedToTheEnd) {
    openGifts();
    for (int i = 0; i < 2; ++i) {
        press("giftPopup/panel/WatchVideo");
        ASSERT_TRUE(hub().RewardSuccessEvent);
        std::exchange(hub().RewardSuccessEvent, {})(true);  // the hub's hand-off of a watched video
    }
    press("giftPopup/panel/WatchVideo");
    std::exchange(hub().RewardSuccessEvent, {})(false);  // closed early: nothing
    EXPECT_EQ(coins(), 200);
    const std::vector<std::string> once{GiftHandler::kCoinsAddedToast, GiftHandler::kVideoGiftToast};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    // No video is held here, so each press also brings the hub's "not ready" toast; the
    // callback above stands for the video's outcome.
    t.runFor(6.0);
    std::vector<std::string> shownToasts = toasts();
    std::erase(shownToasts, std::string("Ads are not ready to show.Please try again."));
    EXPECT_EQ(shownToasts, twice);
}

TEST_F(GiftTest, ThePopupGrowsInAndClosesAndItsButtonBelongsToTheMenu) {
    bootAccepted();
    EXPECT_FALSE(shown("giftButton/FreeGiftBtn")) << "not over the boot scene's loading page";
    t.runFor(3.5);
    EXPECT_TRUE(shown("giftButton/FreeGiftBtn"));
    press("giftButton/FreeGiftBtn");
    engine::GameObject* panel = t.world().find("giftPopup/panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_LT(panel->transform().localScale().x, 0.5f) << "grows from nothing";
    EXPECT_FALSE(shown("giftButton/FreeGiftBtn")) << "the opener steps aside while the popup is open";
    t.runFor(0.3);
    EXPECT_NEAR(panel->transform().localScale().x, 1.0f, 1e-3);
    press("giftPopup/panel/CloseBtn");
    EXPECT_FALSE(shown("giftPopup"));
    t.engine.scenes().loadSceneNow("InGame");
    t.frames(2);
    EXPECT_FALSE(shown("giftButton/FreeGiftBtn")) << "nor in the level";
}

TEST_F(GiftTest, AGiftWhoseCoinsCannotBeStoredIsNotFlaggedEither) {
    const auto dir = std::filesystem::temp_directory_path() / ("td_gifts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::KeyValueStore file;
    ASSERT_TRUE(file.open(dir / "store.db").status != engine::KeyValueStore::OpenStatus::InMemory);
    file.setInt("firstTime", 1);
    file.setInt("totalCoins", 50);
    engine::ScopedStoreBinding onFile(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "store.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse_coins BEFORE UPDATE ON kv WHEN NEW.key = 'totalCoins' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    openGifts();
    press("giftPopup/panel/likeBox/claimBtn");
    EXPECT_EQ(file.getString("isFbLike"), "false") << "the flag is rolled back with the coins";
    EXPECT_EQ(file.getInt("totalCoins"), 50);
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(shown("giftPopup/panel/likeBox/claimBtn"));

    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse_coins", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    press("giftPopup/panel/likeBox/claimBtn");
    EXPECT_EQ(file.getString("isFbLike"), "true");
    EXPECT_EQ(file.getInt("totalCoins"), 150);
    std::filesystem::remove_all(dir);
}

}  // namespace
