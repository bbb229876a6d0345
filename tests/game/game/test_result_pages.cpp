// The pages a level ends on: coins paid once per opening, where "next" leads, the last level's
// panel, the fail page's skip through a rewarded video.
#include "LevelFixture.h"

#include "engine/core/SceneManager.h"
#include "tandem/game/LevelServices.h"
#include "tandem/game/ResultPages.h"
#include "tandem/state/GameEnum.h"

using namespace tandem;
using leveltest::LevelTest;

namespace {

// Plain pointers to the components makePages adds to the level's own page objects; they own
// nothing and stay null until it fills them.
struct Pages {
    LevelComplete* complete = nullptr;
    LevelFail* fail = nullptr;
};

}  // namespace

class ResultPagesTest : public LevelTest {
protected:
    // Needs a controller whose complete and fail pages already exist, so makeController comes
    // first. The labels and buttons are wired before endBuild, ahead of any test opening a page.
    Pages makePages(GameManager& gm) {
        engine::World& w = t.world();
        w.beginBuild();
        Pages p;
        p.complete = &gm.levelCompletePage->addComponent<LevelComplete>();
        p.complete->totalCoinsText = &text("totalCoinsText");
        p.complete->totalScoreTxt = &text("totalScoreTxt");
        p.complete->levelRewardTxt = &text("levelRewardTxt");
        p.complete->newGameGameObj = &object("newGameGameObj");
        p.complete->nextBtn = &object("nextBtn", true);
        p.fail = &gm.levelFailPage->addComponent<LevelFail>();
        p.fail->totalCoinsText = &text("failCoins");
        w.endBuild();
        return p;
    }
    // The hooks are static and outlive a test, while the lambdas set below capture that test's
    // locals by reference. Left in place, they would point at dead variables in the next test.
    void TearDown() override {
        LevelServices::ShowRewardVideoWithCallback = nullptr;
        LevelServices::ShowToast = nullptr;
    }
};

TEST_F(ResultPagesTest, CompletePagePaysTheRewardOncePerOpening) {
    store.setInt(GameEnum::TotalCoins, 100);
    LevelSelectionShared::LevelNumber = 3;
    GameManager& gm = makeController();
    // Rewards are indexed from level 1 at position 0, so level 3 takes the third entry, 50, and
    // 100 stored coins become 150.
    gm.levelReward = {10, 20, 50};
    Pages p = makePages(gm);
    t.frames(1);
    gm.levelCompletePage->setActive(true);
    gm.levelCompletePage->setActive(true);  // a second request while shown pays nothing
    t.frames(1);
    EXPECT_EQ(stored(GameEnum::TotalCoins), 150);
    EXPECT_EQ(p.complete->totalCoinsText->text(), "150");
    EXPECT_EQ(p.complete->totalScoreTxt->text(), "150");
    EXPECT_EQ(p.complete->levelRewardTxt->text(), "50");
    EXPECT_EQ(gm.totalCoins->text(), "150") << "the level's coin label agrees with the page";
    EXPECT_TRUE(LevelComplete::isLevelComplete);
    EXPECT_TRUE(p.complete->nextBtn->activeSelf());
}

TEST_F(ResultPagesTest, TheLastLevelShowsTheNewGamePanelInsteadOfNext) {
    LevelSelectionShared::LevelNumber = 35;
    GameManager& gm = makeController();
    // Level 35 reads the last of these 35 entries.
    gm.levelReward.assign(35, 100);
    Pages p = makePages(gm);
    t.frames(1);
    // No frame runs before the checks, so the choice between the two objects has to be made during
    // activation itself.
    gm.levelCompletePage->setActive(true);
    EXPECT_FALSE(p.complete->nextBtn->activeSelf());
    EXPECT_TRUE(p.complete->newGameGameObj->activeSelf());
}

TEST_F(ResultPagesTest, NextGoesStraightOnAfterLevelsOneAndTwoElseToTheMenu) {
    std::vector<std::string> loaded;
    t.engine.scenes().registerScene(1, "MainMenu", [&](engine::World&) { loaded.push_back("MainMenu"); });
    t.engine.scenes().registerScene(2, "InGame", [&](engine::World&) { loaded.push_back("InGame"); });
    // The level number is set afresh on each turn, so whatever the previous click did to it has no
    // effect on the next case.
    for (int level : {1, 2, 3}) {
        LevelSelectionShared::LevelNumber = level;
        GameManager& gm = makeController();
        Pages p = makePages(gm);
        t.frames(1);
        p.complete->NextBtnClick();
        t.frames(1);
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"InGame", "InGame", "MainMenu"}));
    // The click that led to the menu left the level number alone.
    EXPECT_EQ(LevelSelectionShared::LevelNumber, 3);
}

TEST_F(ResultPagesTest, SkipUnlocksThroughAWatchedVideoOnlyAndToasts) {
    std::vector<std::string> toasts;
    LevelServices::ShowToast = [&](const std::string& s) { toasts.push_back(s); };
    bool watched = false;
    LevelServices::ShowRewardVideoWithCallback = [&](std::function<void(bool)> done) { done(watched); };
    t.engine.scenes().registerScene(1, "MainMenu", [](engine::World&) {});
    store.setInt(GameEnum::levelUnlocked, 6);
    LevelSelectionShared::LevelNumber = 6;
    GameManager& gm = makeController();
    Pages p = makePages(gm);
    t.frames(1);
    gm.levelFailPage->setActive(true);
    t.frames(1);
    EXPECT_TRUE(LevelFail::isLevelFail);
    p.fail->SkipLevelCall();
    // An unwatched video changes nothing: level 6 stays the highest unlocked and no toast appears.
    // The same page can then be asked again.
    EXPECT_EQ(stored(GameEnum::levelUnlocked), 6);
    EXPECT_TRUE(toasts.empty());
    watched = true;
    p.fail->SkipLevelCall();
    EXPECT_EQ(stored(GameEnum::levelUnlocked), 7);
    // The list covers both calls, so exactly one toast came, from the watched video.
    EXPECT_EQ(toasts, (std::vector<std::string>{"Level Skipped Successfully."}));
}
