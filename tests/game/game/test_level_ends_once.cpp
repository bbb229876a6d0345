// A level ends once: whatever ends it first decides it, a failure already on its way wins over a
// later finish, pausing holds everything, abandoning it from the pause page stops it for good,
// and the flags one level's rules set never reach the next level.
#include "LevelFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Contact.h"
#include "engine/core/Trace.h"
#include "engine/physics/CharacterJoint.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/game/AiManager.h"
#include "tandem/game/LCEffect.h"
#include "tandem/game/level/CheckTrigger.h"
#include "tandem/game/LevelServices.h"
#include "tandem/services/AdManager.h"
#include "tandem/game/PlayerManager.h"
#include "tandem/state/GameEnum.h"
#include "tandem/state/StoredFlag.h"
#include "vehicle/drive/CarController.h"

#include <cstdio>
#include <fstream>
#include <functional>

using namespace tandem;

namespace {

bool on(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }

/// What the player and the outside world see of a level's end, counted.
struct Outcome {
    int completeSounds = 0, failSounds = 0, completeReports = 0, failReports = 0;
    int completeEvents = 0, failEvents = 0;
    std::string firstRule;
};

class LevelEndTest : public leveltest::LevelTest {
protected:
    LevelEndTest() {
        engine::Trace::open(tracePath);
        LevelServices::RunActions = [this](int page, int) {
            if (page == static_cast<int>(tandem::myPage::levelComplete)) ++reportsComplete;
            if (page == static_cast<int>(tandem::myPage::levelFail)) ++reportsFail;
        };
    }
    ~LevelEndTest() override {
        LevelServices::RunActions = nullptr;
        engine::Trace::close();
        std::remove(tracePath.c_str());
    }

    /// A controller on a level that plays, with the sound player, the celebration effect, a
    /// player body (PlayerManager) and an AI body (AiManager) whose finish rules the tests call.
    GameManager& makeLevel(bool race, int level = 3) {
        StoredFlags::HELP.set(true);
        MenuShared::playWithoutChain = race;
        GameManager::cameFromMenu = true;
        LevelSelectionShared::LevelNumber = level;
        engine::World& w = t.world();
        w.beginBuild();
        auto& sounds = w.createObject("AudioClipManager").addComponent<AudioClipManager>();
        auto clip = std::make_shared<engine::AudioClip>("beep", std::vector<float>(64, 0.0f), 22050);
        for (int slot : {2, 3, 6}) sounds.SetSound(slot, clip);
        engine::GameObject& fx = w.createObject("LCEffect");
        effect = &fx.addComponent<LCEffect>();
        effect->levelCompleteEffect.push_back(&object("confetti"));
        w.endBuild();
        GameManager& gm = makeController(true);
        gm.levelReward.assign(35, 100);
        t.frames(1);
        player = &gm.PlayerBody()->addComponent<PlayerManager>();
        ai = &gm.AiBody()->addComponent<AiManager>();
        finish = &object("finish", true);
        finish->setTag("LC");
        ground = &object("ground", true);
        ground->setTag("Ground");
        t.frames(1);
        return gm;
    }

    void playerFinishes() { player->onTriggerEnter(engine::Contact{finish}); }
    void aiFinishes() { ai->onTriggerEnter(engine::Contact{finish}); }
    void playerTouchesGround() { player->onCollisionEnter(engine::Contact{ground}); }

    Outcome outcome() const {
        Outcome o;
        o.completeReports = reportsComplete;
        o.failReports = reportsFail;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded()) continue;
            const std::string ev = j.value("ev", "");
            if (ev == "sound" && j.value("slot", -1) == 6) ++o.completeSounds;
            if (ev == "sound" && j.value("slot", -1) == 3) ++o.failSounds;
            if (ev == "level" && j.value("what", "") == "complete") ++o.completeEvents;
            if (ev == "level" && j.value("what", "") == "fail") ++o.failEvents;
            if (ev == "level" && j.contains("rule") && o.firstRule.empty()) o.firstRule = j.value("rule", "");
        }
        return o;
    }

    // One file per test: ctest runs the tests of this binary side by side.
    std::string tracePath = ::testing::TempDir() + "level_end_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
    int reportsComplete = 0, reportsFail = 0;
    LCEffect* effect = nullptr;
    PlayerManager* player = nullptr;
    AiManager* ai = nullptr;
    engine::GameObject* finish = nullptr;
    engine::GameObject* ground = nullptr;
};

}  // namespace

// Every pair of events a player can cause, in the order they happen; only the first one counts.
// Suites are named after what they test.
using LevelEnd = LevelEndTest;

TEST_F(LevelEnd, WhateverEndsTheLevelFirstEndsItForGood) {
    struct Case {
        const char* name;
        bool race;
        std::function<void(GameManager&)> play;
        bool completes;
        const char* rule;
    };
    const Case cases[] = {
        {"chained: the AI's car first, then the player's", false,
         [this](GameManager&) {
             aiFinishes();
             t.runFor(0.5);
             playerFinishes();
         },
         true, "ai-finish"},
        {"chained: the AI's car re-enters the finish", false,
         [this](GameManager&) {
             aiFinishes();
             t.runFor(0.5);
             aiFinishes();
         },
         true, "ai-finish"},
        {"race: the AI wins and re-enters the finish", true,
         [this](GameManager&) {
             aiFinishes();
             t.runFor(1.0);
             aiFinishes();
             playerFinishes();
         },
         false, "ai-won"},
        {"race: a ground touch after the AI has won", true,
         [this](GameManager&) {
             aiFinishes();
             t.runFor(0.5);
             playerTouchesGround();
         },
         false, "ai-won"},
        {"chained: a ground touch after the AI has finished", false,
         [this](GameManager&) {
             aiFinishes();
             t.runFor(0.5);
             playerTouchesGround();
         },
         true, "ai-finish"},
        {"chained: the chain breaks and the car touches the ground", false,
         [](GameManager& gm) {
             gm.ScheduleLevelFail("chain", 2.0);
             EXPECT_FALSE(gm.ScheduleLevelFail("ground", 2.0)) << "one failure is on its way already";
         },
         false, "chain"},
        {"the time runs out, then the chain breaks", false,
         [this](GameManager& gm) {
             gm.ShowLevelFailPopUp("timer");
             t.runFor(0.3);
             EXPECT_FALSE(gm.ScheduleLevelFail("chain", 2.0));
             gm.ShowLevelFailPopUp("chain");
         },
         false, "timer"},
        {"the player's finish, then a ground touch on the way out", true,
         [this](GameManager&) {
             playerFinishes();
             t.runFor(0.5);
             playerTouchesGround();
             aiFinishes();
         },
         true, "finish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.setInt(GameEnum::levelUnlocked, 3);
        store.setInt(GameEnum::levelUnlockedWithoutChain, 3);
        reportsComplete = reportsFail = 0;
        engine::Trace::close();
        engine::Trace::open(tracePath);  // a fresh trace per case
        GameManager& gm = makeLevel(c.race);
        c.play(gm);
        t.runFor(4.0);
        const Outcome o = outcome();
        EXPECT_EQ(o.completeSounds, c.completes ? 1 : 0);
        EXPECT_EQ(o.failSounds, c.completes ? 0 : 1);
        EXPECT_EQ(o.completeReports, c.completes ? 1 : 0);
        EXPECT_EQ(o.failReports, c.completes ? 0 : 1);
        EXPECT_EQ(o.completeEvents + o.failEvents, 1);
        EXPECT_EQ(o.firstRule, c.rule);
        EXPECT_EQ(on(gm.levelCompletePage), c.completes);
        EXPECT_EQ(on(gm.levelFailPage), !c.completes);
        EXPECT_EQ(stored(c.race ? GameEnum::levelUnlockedWithoutChain : GameEnum::levelUnlocked), c.completes ? 4 : 3);
        // The celebration belongs to a completed level only.
        EXPECT_EQ(on(effect->levelCompleteEffect[0]), c.completes);
        t.world().unloadSceneObjects();
        t.frames(1);
    }
}

// A broken chain or a ground touch fails 2 s later; a finish crossed meanwhile pays nothing.
TEST_F(LevelEnd, AFailureOnItsWayWinsOverALaterFinish) {
    for (const char* rule : {"chain", "ground"}) {
        SCOPED_TRACE(rule);
        store.setInt(GameEnum::levelUnlocked, 3);
        store.setInt(GameEnum::TotalCoins, 50);
        reportsComplete = reportsFail = 0;
        engine::Trace::close();
        engine::Trace::open(tracePath);
        GameManager& gm = makeLevel(false);
        if (std::string(rule) == "ground") playerTouchesGround();
        else gm.ScheduleLevelFail("chain", 2.0);
        t.runFor(1.5);
        playerFinishes();
        aiFinishes();
        EXPECT_FALSE(gm.isLevelComplete);
        EXPECT_EQ(GameManager::eRaceResults, raceResults::none);
        t.runFor(3.0);
        const Outcome o = outcome();
        EXPECT_EQ(o.completeSounds, 0);
        EXPECT_EQ(o.failSounds, 1);
        EXPECT_EQ(o.firstRule, rule);
        EXPECT_FALSE(on(gm.levelCompletePage));
        EXPECT_TRUE(on(gm.levelFailPage));
        EXPECT_EQ(stored(GameEnum::levelUnlocked), 3);
        EXPECT_EQ(stored(GameEnum::TotalCoins), 50);
        t.world().unloadSceneObjects();
        t.frames(1);
    }
}

TEST_F(LevelEnd, PauseHoldsTheCountdownAndTheCarsWaitForIt) {
    GameManager& gm = makeLevel(false);
    int released = 0;
    gm.onControlsReady.push_back([&] { ++released; });
    t.runFor(1.0);
    gm.HideInstruction_1();
    t.runFor(1.5);
    const std::string shown = gm.countDownTxt->text();
    gm.PauseClick();
    EXPECT_EQ(engine::Time::timeScale(), 0.0);
    t.runFor(20.0);
    EXPECT_EQ(gm.countDownTxt->text(), shown);
    EXPECT_FALSE(on(gm.controls));
    EXPECT_EQ(released, 0);
    gm.ResumeClick();
    t.runFor(2.6);
    EXPECT_TRUE(on(gm.controls));
    EXPECT_EQ(released, 1);
}

// Retry on the pause page abandons the level: the page closes, the fail page opens alone and
// nothing the level had scheduled fails or completes it behind that page.
TEST_F(LevelEnd, RetryFromThePauseStopsTheLevelForGood) {
    GameManager& gm = makeLevel(false);
    gm.ScheduleLevelFail("chain", 2.0);
    t.runFor(0.5);
    gm.PauseClick();
    gm.PauseRetryClick();
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
    EXPECT_FALSE(on(gm.pausePage));
    EXPECT_TRUE(on(gm.levelFailPage));
    EXPECT_TRUE(gm.LevelOver());
    playerFinishes();
    gm.ShowLevelFailPopUp("timer");
    t.runFor(60.0);
    const Outcome o = outcome();
    EXPECT_EQ(o.failSounds, 0);
    EXPECT_EQ(o.completeSounds, 0);
    EXPECT_EQ(o.failEvents, 1);
    EXPECT_EQ(o.firstRule, "retry");
    EXPECT_FALSE(on(gm.levelCompletePage));
    gm.PauseClick();
    EXPECT_EQ(engine::Time::timeScale(), 1.0) << "nothing left to pause";
}

// The celebration's end stops the cars where they are; they stay on screen behind the page.
TEST_F(LevelEnd, TheCelebrationStopsTheCarsWithoutSwitchingThemOff) {
    GameManager& gm = makeLevel(false);
    playerFinishes();
    t.runFor(6.0);
    EXPECT_TRUE(on(gm.levelCompletePage));
    EXPECT_TRUE(on(gm.myVehicle));
    EXPECT_TRUE(on(gm.aiVehicle));
    EXPECT_FALSE(on(effect->levelCompleteEffect[0]));
}

TEST_F(LevelEnd, OneLevelsFlagsNeverReachTheNext) {
    ChainLink::isLevelFail = true;
    PlayerManager::isCollided = true;
    CheckTrigger::isLevelComplete = true;
    GameManager::eRaceResults = raceResults::aiWin;
    makeLevel(true);
    EXPECT_FALSE(ChainLink::isLevelFail);
    EXPECT_FALSE(PlayerManager::isCollided);
    EXPECT_FALSE(CheckTrigger::isLevelComplete);
    EXPECT_EQ(GameManager::eRaceResults, raceResults::none);
}

// A lost level does not drive on behind its page: when the fail page opens both cars are braked
// to a halt and their drivers taken off.
TEST_F(LevelEnd, TheFailPageStopsTheCars) {
    GameManager& gm = makeLevel(true);
    auto& mine = gm.PlayerBody()->addComponent<vehicle::CarController>();
    auto& theirs = gm.AiBody()->addComponent<vehicle::CarController>();
    t.frames(1);
    aiFinishes();
    t.runFor(2.9);
    EXPECT_FALSE(on(gm.levelFailPage));
    EXPECT_FALSE(mine.hasHeldInput());
    t.runFor(0.2);
    EXPECT_TRUE(on(gm.levelFailPage));
    EXPECT_TRUE(mine.hasHeldInput());
    EXPECT_TRUE(theirs.hasHeldInput());
    EXPECT_TRUE(on(gm.myVehicle)) << "stopped, not switched off";
}
