// The level copy's own settings: the level timer (game seconds) from the end of the countdown, the
// race-only objects of the chained mode, the look and weather at the start, checkpoints, and the
// theme volumes with their blend.
#include "LevelContentFixture.h"

#include "engine/render/Light.h"
#include "tandem/game/level/LevelsMergeHandler.h"
#include "tandem/game/level/ThemeChanger.h"

using namespace tandem;
using leveltest::LevelContentTest;

namespace {

// Runs a hand-made LevelData together with a GameManager and checks what the player would see and
// how the level ends. Raising starttimerdelegate starts the countdown, which writes to the
// GameManager's text and sets its fail flag at zero. The other tests cover the objects, look and
// weather that LevelData switches at the start, the checkpoint flag, and the theme lists that a
// ThemeChanger steps through. Contacts are handed straight to onTriggerEnter, so no physics is
// needed, and time moves only through frames and runFor.
struct TimerCase {
    float timeToReach;
    // Text expected as soon as the timer starts, before any time has passed.
    const char* first;
    double failsAfter;  // seconds of play from the start of the timer
};

}  // namespace

// Covers a whole number of seconds, a time over a minute, a fraction and a start already inside
// the red range. The 29.5 s case shows that the time is rounded to whole seconds at the start: it
// reads 0:30 and also lasts 30 s.
TEST_F(LevelContentTest, TimerCountsGameSecondsTurnsRedAtTenAndFailsAtZero) {
    const TimerCase cases[] = {
        {30.0f, "0:30", 30.0}, {75.0f, "1:15", 75.0}, {29.5f, "0:30", 30.0}, {9.0f, "0:09", 9.0}};
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.timeToReach);
        GameManager& gm = makeController();
        LevelData& level = makeLevel(c.timeToReach, &gm);
        // The level and the controller get their first frames before the delegate is raised, so
        // that the timer is already listening.
        t.frames(2);
        EXPECT_FALSE(gm.outOfTimeTxt->gameObject().activeSelf()) << "the warning is hidden at the start";
        level.starttimerdelegate.raise();
        EXPECT_EQ(gm.timeToReachText->text(), c.first);
        EXPECT_EQ(level.timerFormatted, c.first);
        // With 10 s or less on the clock there is no change to red to wait for, so the 9 s case
        // skips the block below and keeps elapsed at 0.
        const bool redAtOnce = c.failsAfter <= 10.0;
        EXPECT_EQ(gm.timeToReachText->color() == glm::vec4(1, 0, 0, 1), redAtOnce);
        double elapsed = 0.0;
        if (!redAtOnce) {
            // Behind the pause page the clock stands still; slow motion slows it (2 real
            // seconds at half speed are one second of the level).
            engine::Time::setTimeScale(0.0);
            t.runFor(40.0);
            EXPECT_EQ(gm.timeToReachText->text(), c.first);
            engine::Time::setTimeScale(0.5);
            t.runFor(2.0);
            engine::Time::setTimeScale(1.0);
            // One game second has passed in slow motion, so this brings the total to failsAfter -
            // 10.5. With 30 s that is 19.5 s played and 10.5 s left, just before the text turns
            // red.
            t.runFor(c.failsAfter - 11.5);
            EXPECT_NE(gm.timeToReachText->color(), glm::vec4(1, 0, 0, 1));
            EXPECT_FALSE(gm.outOfTimeTxt->gameObject().activeSelf());
            // Now 9.9 s are left. The text still reads 0:10 because a started second is shown in
            // full, and the warning comes on with the red colour.
            t.runFor(0.6);
            elapsed = c.failsAfter - 9.9;
            EXPECT_EQ(gm.timeToReachText->text(), "0:10");
            EXPECT_EQ(gm.timeToReachText->color(), glm::vec4(1, 0, 0, 1));
            EXPECT_TRUE(gm.outOfTimeTxt->gameObject().activeSelf());
        }
        // Stops 0.1 s before zero in both branches: for 30 s, 20.1 s have been played and 9.8 s
        // more are run; for 9 s, the full 8.9 s. The next 0.2 s cross zero.
        t.runFor(c.failsAfter - 0.1 - elapsed);
        EXPECT_FALSE(gm.isLevelFail) << "still running just before zero";
        t.runFor(0.2);
        EXPECT_EQ(gm.timeToReachText->text(), "0:00");
        EXPECT_TRUE(gm.isLevelFail);
        EXPECT_FALSE(level.timerRunning());
        // Each case makes its own controller and level, so the old pair is destroyed and a frame
        // is run before the next pair is created.
        t.world().destroy(gm.gameObject());
        t.world().destroy(level.gameObject());
        t.frames(1);
    }
}

// A limit of zero must fail within the raise call itself: no frame runs between raising the
// delegate and the checks.
TEST_F(LevelContentTest, ZeroTimeFailsAsSoonAsTheTimerStarts) {
    GameManager& gm = makeController();
    LevelData& level = makeLevel(0.0f, &gm);
    t.frames(2);
    level.starttimerdelegate.raise();
    EXPECT_EQ(gm.timeToReachText->text(), "0:00");
    EXPECT_EQ(gm.timeToReachText->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(gm.isLevelFail);
}

TEST_F(LevelContentTest, ReachingTheFinishStopsTheTimerWithTheTimeLeftShown) {
    GameManager& gm = makeController();
    LevelData& level = makeLevel(30.0f, &gm);
    t.frames(2);
    level.starttimerdelegate.raise();
    // 24.95 s are left, which reads 0:25. The extra 0.05 s keeps the check off the exact change of
    // second.
    t.runFor(5.05);
    EXPECT_EQ(gm.timeToReachText->text(), "0:25");
    gm.isLevelComplete = true;
    // Longer than the time that was left, so a timer that went on running would have reached zero
    // and failed the level.
    t.runFor(40.0);
    EXPECT_EQ(gm.timeToReachText->text(), "0:25");
    EXPECT_FALSE(gm.isLevelFail);
    EXPECT_FALSE(level.timerRunning());
}

// The raise made while disabled is lost, not kept for later; enabling the component makes it
// listen again, and it takes a new raise to start the timer.
TEST_F(LevelContentTest, TheTimerListensOnlyWhileTheLevelDataIsEnabled) {
    GameManager& gm = makeController();
    LevelData& level = makeLevel(30.0f, &gm);
    t.frames(2);
    level.setEnabled(false);
    level.starttimerdelegate.raise();
    EXPECT_FALSE(level.timerRunning());
    level.setEnabled(true);
    level.starttimerdelegate.raise();
    EXPECT_TRUE(level.timerRunning());
}

// The two checks bracket the 2 s delay, at about 1.9 s and 2.1 s. In the race the barrel must
// outlast both.
TEST_F(LevelContentTest, RaceOnlyObjectsGoTwoSecondsAfterTheStartOnlyInTheChainedMode) {
    for (bool race : {false, true}) {
        SCOPED_TRACE(race ? "race" : "chained");
        GameManager::playWithoutChain = race;
        // No controller is passed, so the level has no timer text; removing the race-only objects
        // has to work without it.
        LevelData& level = makeLevel(30.0f, nullptr);
        engine::GameObject& barrel = object("barrel", true);
        level.withoutChainObjs = {&barrel, nullptr};  // empty entries are skipped
        t.frames(1);
        t.runFor(1.9);
        EXPECT_TRUE(barrel.activeSelf());
        t.runFor(0.2);
        EXPECT_EQ(barrel.activeSelf(), race);
        t.world().destroy(level.gameObject());
        t.world().destroy(barrel);
        t.frames(1);
    }
}

TEST_F(LevelContentTest, TheLookIsAppliedOnCreationAndTheWeatherAtTheStart) {
    VantorCameraView& cam = makeCameraView();
    engine::World& w = t.world();
    w.beginBuild();
    engine::GameObject& o = w.createObject("Level");
    // Switched off before the component is added, so that the component does not wake while its
    // fields are still being set.
    o.setActive(false);  // a template: nothing happens until its copy is switched on
    LevelData& d = o.addComponent<LevelData>();
    d.currentFogColor = {0.9f, 0.8f, 0.7f, 1.0f};
    d.ambientColor = {0.3f, 0.4f, 0.5f, 1.0f};
    d.isSnow = true;
    w.endBuild();
    EXPECT_FALSE(engine::render::RenderSettings::current().fog);
    // The look and the instance are checked straight after this call, with no frame in between;
    // the weather objects follow only after the first frame.
    o.setActive(true);
    EXPECT_EQ(LevelData::instance.get(), &d);
    const auto& rs = engine::render::RenderSettings::current();
    EXPECT_TRUE(rs.fog);
    EXPECT_EQ(rs.fogColor, d.currentFogColor);
    EXPECT_EQ(rs.ambientSkyColor, d.ambientColor);
    t.frames(1);
    EXPECT_TRUE(cam.snowParticleObj->activeSelf());
    EXPECT_FALSE(cam.rainParticlesObj->activeSelf());
    EXPECT_FALSE(cam.dustParticleObj->activeSelf());
}

// The refused contacts come first, because an accepted one sets the flag and would hide a wrong
// result from the others.
TEST_F(LevelContentTest, ACheckpointCountsOnlyThePlayerWithTheChainWhole) {
    engine::World& w = t.world();
    w.beginBuild();
    engine::GameObject& o = w.createObject("Checkpoint");
    auto& check = o.addComponent<CheckTrigger>();
    engine::GameObject& marker = object("LevelComplete_", true);
    check.LevelComplete_ = &marker;
    w.endBuild();
    // The flag is static and outlives a level, so the checkpoint has to clear it at its start, or
    // a new level would count as passed already.
    CheckTrigger::isLevelComplete = true;  // left over from an earlier level
    t.frames(1);
    EXPECT_FALSE(CheckTrigger::isLevelComplete);
    EXPECT_FALSE(marker.activeSelf());
    check.onTriggerEnter(contactWith(tagged("ai", "Untagged")));
    ChainLink::isLevelFail = true;
    check.onTriggerEnter(contactWith(tagged("player", "Player")));
    EXPECT_FALSE(CheckTrigger::isLevelComplete);
    ChainLink::isLevelFail = false;
    check.onTriggerEnter(contactWith(tagged("player2", "Player")));
    EXPECT_TRUE(CheckTrigger::isLevelComplete);
    EXPECT_TRUE(marker.activeSelf());
}

// Each accepted pass applies the entry at triggeredIndex and then moves the index on by one: entry
// 0 with the index at 1 after the first, entry 1 with the index at 2 after the second.
TEST_F(LevelContentTest, AThemeVolumeSwitchesOncePerPassAndBlendsTowardsTheNextTheme) {
    VantorCameraView& cam = makeCameraView();
    engine::World& w = t.world();
    w.beginBuild();
    engine::GameObject& sun = w.createObject("sun");
    auto& light = sun.addComponent<engine::render::Light>();
    light.color = glm::vec4(1.0f);
    engine::GameObject& level = w.createObject("Level");
    auto& merge = level.addComponent<LevelsMergeHandler>();
    auto skyA = engine::render::SkyMaterial::gradient({0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, "snow");
    auto skyB = engine::render::SkyMaterial::gradient({1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, "desert");
    // The sky, ambient, fog and light lists run in parallel: one index picks the same theme in all
    // four, so they need equal lengths.
    merge.currentSkyBox = {skyA, skyB};
    merge.ambientColor = {{0.2f, 0.2f, 0.8f, 1.0f}, {0.8f, 0.6f, 0.2f, 1.0f}};
    merge.fogColor = {{0.9f, 0.9f, 1.0f, 1.0f}, {0.9f, 0.8f, 0.6f, 1.0f}};
    merge.lightColor = {{0.5f, 0.5f, 1.0f, 1.0f}, {1.0f, 0.8f, 0.5f, 1.0f}};
    merge.directionLight = &light;
    engine::GameObject& volume = w.createObject("ThemeChanger");
    auto& changer = volume.addComponent<ThemeChanger>();
    changer.nextT = NextThemeEnum::snow;
    changer.isRain = true;
    w.endBuild();
    t.frames(1);
    // Switched on by hand, so that the later check proves the theme change turns the dust off.
    cam.dustParticleObj->setActive(true);

    engine::GameObject& player = tagged("player", "Player");
    changer.onTriggerEnter(contactWith(tagged("ai", "AI")));
    EXPECT_EQ(merge.triggeredIndex, 0) << "only the player switches the theme";
    changer.onTriggerEnter(contactWith(player));
    EXPECT_EQ(merge.triggeredIndex, 1);
    // The sky changes at once, while ambient and light colour are blended over the following
    // frames.
    EXPECT_EQ(engine::render::RenderSettings::current().skybox, skyA);
    // Snow ahead: snow alone, even though the volume asks for rain.
    EXPECT_TRUE(cam.snowParticleObj->activeSelf());
    EXPECT_FALSE(cam.rainParticlesObj->activeSelf());
    EXPECT_FALSE(cam.dustParticleObj->activeSelf());

    t.runFor(1.0);
    changer.onTriggerEnter(contactWith(player));  // the same pass: quiet for 3 s
    EXPECT_EQ(merge.triggeredIndex, 1);
    // About 9 s after the switch some 1.1 % of the difference is left: the light's red, going from
    // 1.0 to 0.5, is then near 0.506, well inside the tolerance.
    t.runFor(8.0);
    // Moved most of the way (k = 0.5 x dt per frame: about 1 - e^-4.5 after 9 s).
    const glm::vec4 amb = engine::render::RenderSettings::current().ambientSkyColor;
    EXPECT_NEAR(amb.b, 0.8f, 0.05f);
    EXPECT_NEAR(light.color.r, 0.5f, 0.05f);

    // The same volume is reused with another theme ahead; isRain is still true from the setup, and
    // now it takes effect.
    changer.nextT = NextThemeEnum::city;
    changer.onTriggerEnter(contactWith(player));  // more than 3 s later: a second switch
    EXPECT_EQ(merge.triggeredIndex, 2);
    EXPECT_EQ(engine::render::RenderSettings::current().skybox, skyB);
    EXPECT_TRUE(cam.rainParticlesObj->activeSelf()) << "rain stays for a city stretch";
    EXPECT_FALSE(cam.snowParticleObj->activeSelf());

    // Waits past the 3 s quiet time, so that only the end of the lists can be the reason why the
    // index stays at 2.
    t.runFor(4.0);
    changer.onTriggerEnter(contactWith(player));  // no third theme in the lists: the look stays
    EXPECT_EQ(merge.triggeredIndex, 2);
    EXPECT_EQ(engine::render::RenderSettings::current().skybox, skyB);
}
