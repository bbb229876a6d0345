/*
 * Drives tweens through a test engine on a controlled clock and checks what they leave on
 * transforms, opacities and callbacks. A typical test creates objects, starts tweens through the
 * static Tween calls, advances frames with run() or t.frames(), and compares the result.
 * Mid-flight values get a tolerance because frames need not land exactly on the sampled moment,
 * while end values are often compared exactly, after running a little past the nominal end. The
 * static calls find the TweenSystem by themselves, so it has to be added to the engine before a
 * tween starts; one test leaves it out on purpose.
 */
#include "TestWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Axes;
using engine::Ease;
using engine::LoopKind;
using engine::Space;
using engine::Tween;

namespace {

// An interface-like element with an opacity, the way images and texts expose it.
class FakeFade : public engine::Component, public engine::AlphaTarget {
public:
    // Plain storage, so a test reads back exactly what the tween last wrote.
    float alpha() const override { return alpha_; }
    void setAlpha(float a) override { alpha_ = a; }

private:
    // Starts opaque: alphaFrom takes the current value as its end, so the fade-in test expects to
    // finish at this 1.
    float alpha_ = 1.0f;
};

// Only opacity, no component: nothing to tie the tween's life to.
class LooseAlpha : public engine::AlphaTarget {
public:
    float alpha() const override { return 1.0f; }
    void setAlpha(float) override {}
};

// Gives its tests an engine with the tween system already added. Tests that need no system, or
// another frame length, build their own TestEngine instead of using this fixture.
class TweenTest : public ::testing::Test {
protected:
    // Names need not be unique: several tests call this twice with the default and hold on to the
    // returned references.
    engine::GameObject& make(const char* name = "obj", engine::Transform* parent = nullptr) {
        return t.world().createObject(name, parent);
    }
    /// Runs frames until `seconds` of game time have passed since the call (time scale 1).
    void run(double seconds) { t.runFor(seconds); }

    enginetest::TestEngine t;
    // Must stay declared after `t`: members are initialized in declaration order, and this
    // initializer calls into t.engine.
    engine::TweenSystem& tweens = t.engine.addSubsystem<engine::TweenSystem>();
};

// Compares per component, so a failure names the axis that is off. The reported line is the one in
// here, not the caller's.
void expectVec(const glm::vec3& actual, const glm::vec3& expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace

TEST_F(TweenTest, MoveScaleAndRotateLandExactlyOnTheirTargets) {
    auto& mover = make("mover");
    auto& scaler = make("scaler");
    auto& turner = make("turner");
    auto& parent = make("parent");
    parent.transform().setPosition({100, 0, 0});
    // Offset and turned, so a world-space move that wrote its values as local ones would miss both
    // the halfway point and the target.
    parent.transform().setLocalEulerAngles({0, 90, 0});
    auto& child = make("child", &parent.transform());

    Tween::moveTo(mover, Space::Local, {1, 2, 3}, 0.5f).ease(Ease::OutBack);
    Tween::scaleTo(scaler, {2, 0.5f, 4}, 0.5f).ease(Ease::InOutElastic);
    Tween::rotateTo(turner, Space::Local, {30, 45, 0}, 0.5f).ease(Ease::OutQuad);
    // No ease is given, so this runs linearly. The child starts at the parent's place, (100, 0,
    // 0), which puts the halfway point at (50, 750, 0).
    Tween::moveTo(child, Space::World, {0, 1500, 0}, 0.5f);
    run(0.25);
    // Halfway the linear world move is halfway in world space, whatever the parent does.
    expectVec(child.transform().position(), {50, 750, 0}, 0.5f);
    run(0.35);

    // Exact comparison on purpose: OutBack and InOutElastic swing past the target on the way, and
    // no rounding from the curve may remain at the end.
    EXPECT_EQ(mover.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(scaler.transform().localScale(), glm::vec3(2, 0.5f, 4));
    const glm::quat q = turner.transform().localRotation();
    const glm::quat want = engine::Transform::fromEuler({30, 45, 0});
    // q and -q are the same rotation, so the absolute dot product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(q, want)), 1.0f, 1e-6f);
    expectVec(child.transform().position(), {0, 1500, 0}, 1e-3f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, ProgressFollowsTheCurve) {
    auto& o = make();
    Tween::moveTo(o, Space::Local, {10, 0, 0}, 1.0f).ease(Ease::OutQuad);
    run(0.5);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, and 0.75 of 10 is 7.5.
    EXPECT_NEAR(o.transform().localPosition().x, 7.5f, 0.01f);
    // By standard name, as scenes store it.
    auto& p = make();
    Tween::moveTo(p, Space::Local, {10, 0, 0}, 1.0f).ease("easeInCubic");
    run(0.5);
    // A cubic ease-in at half time is 0.5^3 = 0.125, so 1.25 of 10.
    EXPECT_NEAR(p.transform().localPosition().x, 1.25f, 0.01f);
}

TEST_F(TweenTest, AxesLeftOutKeepTheirValuesAndOtherTweens) {
    auto& o = make();
    o.transform().setLocalPosition({5, 6, 7});
    // Two single-axis moves on one object run side by side.
    Tween::moveTo(o, Space::Local, Axes::y(100), 0.5f);
    Tween::moveTo(o, Space::Local, Axes::x(-5), 0.5f);
    o.transform().setLocalScale({1, 1, 1});
    Tween::scaleTo(o, Axes::xy(0.8f, 0.8f), 0.5f);
    run(0.6);
    // Each move writes only its own axis: -5 and 100 both arrive, and z keeps the 7 that neither
    // tween names.
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(-5, 100, 7));
    EXPECT_EQ(o.transform().localScale(), glm::vec3(0.8f, 0.8f, 1));
}

TEST_F(TweenTest, FromTweensJumpAtOnceAndReturnToTheValueAtTheCall) {
    // The countdown digit: scale 0, then scale-from 3 animates 3 -> 0.
    auto& digit = make("digit");
    digit.transform().setLocalScale(glm::vec3(0));
    Tween::scaleFrom(digit, {3, 3, 3}, 0.9f).ease(Ease::OutQuad);
    EXPECT_EQ(digit.transform().localScale(), glm::vec3(3));  // before any frame
    run(0.45);
    // The curve is at 0.75 here, so a quarter of the way from 3 down to 0 is left: 3 * 0.25 =
    // 0.75.
    EXPECT_NEAR(digit.transform().localScale().x, 0.75f, 0.01f);
    run(0.5);
    EXPECT_EQ(digit.transform().localScale(), glm::vec3(0));

    // Fly in from off-screen on one world axis, after a delay: sits at the start while waiting.
    auto& panel = make("panel");
    panel.transform().setPosition({10, 20, 0});
    Tween::moveFrom(panel, Space::World, Axes::y(-1000), 0.5f).delay(0.5f);
    EXPECT_EQ(panel.transform().position(), glm::vec3(10, -1000, 0));
    // Still inside the 0.5 s delay. The next run brings the total to 1.1 s, past delay plus
    // duration (1.0 s).
    run(0.4);
    EXPECT_EQ(panel.transform().position(), glm::vec3(10, -1000, 0));
    run(0.7);
    EXPECT_EQ(panel.transform().position(), glm::vec3(10, 20, 0));

    // A button popping in from zero width and height keeps its depth scale.
    auto& button = make("button");
    button.transform().setLocalScale({1, 1, 1});
    Tween::scaleFrom(button, Axes::xy(0, 0), 0.5f);
    EXPECT_EQ(button.transform().localScale(), glm::vec3(0, 0, 1));
    run(0.6);
    EXPECT_EQ(button.transform().localScale(), glm::vec3(1));
}

TEST_F(TweenTest, ToTweensReadTheirStartWhenTheDelayEnds) {
    auto& o = make();
    Tween::moveTo(o, Space::Local, Axes::x(10), 1.0f).delay(0.5f);
    run(0.25);
    EXPECT_EQ(o.transform().localPosition().x, 0.0f);
    o.transform().setLocalPosition({4, 0, 0});  // moved by someone else while waiting
    // Ends 0.5 s after the delay, halfway through the move. Starting from the 4 set above gives 4
    // + 6 * 0.5 = 7; a start read at the call would give 5.
    run(0.25 + 0.5);
    EXPECT_NEAR(o.transform().localPosition().x, 7.0f, 0.05f);
    run(0.6);
    EXPECT_EQ(o.transform().localPosition().x, 10.0f);
}

TEST_F(TweenTest, ScaleByMultipliesAndPingPongsBack) {
    auto& o = make();
    o.transform().setLocalScale({2, 2, 2});
    int completed = 0;
    // One ping-pong cycle is a leg out and a leg back, so two cycles are four legs of 0.3 s, 1.2 s
    // in all. The samples below fall at the ends of the first three legs.
    Tween::scaleBy(o, Axes::xy(1.3f, 1.3f), 0.3f).loop(LoopKind::PingPong, 2).onComplete([&] { ++completed; });
    run(0.3);
    expectVec(o.transform().localScale(), {2.6f, 2.6f, 2}, 0.02f);
    run(0.3);
    expectVec(o.transform().localScale(), {2, 2, 2}, 0.02f);
    run(0.3);
    expectVec(o.transform().localScale(), {2.6f, 2.6f, 2}, 0.02f);  // a second cycle: not compounded
    EXPECT_EQ(completed, 0);
    // 1.3 s in total, past the fourth leg. The tween ends where it began, at 2 and not at 2.6, and
    // only now reports completion.
    run(0.4);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(2));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, LoopsRestartAndCountCycles) {
    auto& o = make();
    int completed = 0;
    Tween::moveTo(o, Space::Local, Axes::y(2), 0.5f).loop(LoopKind::Loop, 2).onComplete([&] { ++completed; });
    // 0.75 s is halfway through the second 0.5 s cycle, so y is half of 2. A plain loop then
    // finishes on its target, unlike a ping-pong.
    run(0.75);
    EXPECT_NEAR(o.transform().localPosition().y, 1.0f, 0.05f);  // second cycle, from the start again
    run(0.35);
    EXPECT_EQ(o.transform().localPosition().y, 2.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EndlessPingPongNeverCompletes) {
    // The pendulum: swing between start -/+ distance for ever, easeInOutSine.
    auto& pendulum = make();
    pendulum.transform().setLocalEulerAngles({0, 0, -20});
    bool completed = false;
    // Sentinels outside any angle, so the first update replaces both.
    float lowest = 1e9f, highest = -1e9f;
    // loop() without a count repeats without end.
    Tween::rotateTo(pendulum, Space::Local, Axes::z(20), 1.0f)
        .ease(Ease::InOutSine)
        .loop(LoopKind::PingPong)
        .onComplete([&] { completed = true; })
        .onUpdate([&](float) {
            float z = pendulum.transform().localEulerAngles().z;
            // The angle may read back in 0..360, where -20 appears as 340. Folding values above
            // 180 down by 360 makes the minimum and maximum meaningful.
            if (z > 180) z -= 360;
            lowest = std::min(lowest, z);
            highest = std::max(highest, z);
        });
    // Thirty seconds is 15 full swings of 2 s, enough for drift or a hidden cycle limit to show.
    run(30.0);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(Tween::isTweening(pendulum));
    EXPECT_NEAR(lowest, -20.0f, 0.1f);
    EXPECT_NEAR(highest, 20.0f, 0.1f);
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
    auto& o = make();
    o.transform().setLocalEulerAngles({0, 350, 0});
    Tween::rotateTo(o, Space::Local, Axes::y(10), 1.0f);
    run(0.5);
    // The short arc from 350 to 10 is 20 degrees, with its middle at 0. That may read back just
    // above 0 or just below 360, so both sides are accepted.
    const float y = o.transform().localEulerAngles().y;
    EXPECT_TRUE(y < 1.0f || y > 359.0f) << y;  // through 0, not through 180
    // A door swinging to -70 about its own x axis, keeping its other angles.
    auto& door = make("door");
    door.transform().setLocalEulerAngles({0, 90, 0});
    Tween::rotateTo(door, Space::Local, Axes::x(-70), 1.0f);
    run(1.1);
    // Compared as rotations rather than angle by angle, since different Euler triples can describe
    // the same turn.
    const glm::quat want = engine::Transform::fromEuler({-70, 90, 0});
    EXPECT_NEAR(std::abs(glm::dot(door.transform().localRotation(), want)), 1.0f, 1e-5f);
}

TEST_F(TweenTest, PauseFreezesGameTimeTweensButNotRealTimeOnes) {
    auto& game = make("game");
    auto& real = make("real");
    auto& fade = real.addComponent<FakeFade>();
    Tween::moveTo(game, Space::Local, Axes::x(1), 0.7f);
    Tween::alphaTo(fade, 0.0f, 0.7f).ignoreTimeScale();
    // The first frame has no length, so the game-time tween is still exactly at 0 when the pause
    // begins.
    t.frames(1);
    engine::Time::setTimeScale(0.0);
    run(1.0);
    EXPECT_EQ(game.transform().localPosition().x, 0.0f);
    EXPECT_EQ(fade.alpha(), 0.0f);
    engine::Time::setTimeScale(1.0);
    // None of the 0.7 s was used up during the pause, so the whole duration has to be run now.
    run(0.8);
    EXPECT_EQ(game.transform().localPosition().x, 1.0f);
}

TEST_F(TweenTest, AlphaFromJumpsThenFades) {
    auto& o = make();
    auto& fade = o.addComponent<FakeFade>();
    Tween::alphaFrom(fade, 0.0f, 0.5f);
    EXPECT_EQ(fade.alpha(), 0.0f);
    run(0.25);
    EXPECT_NEAR(fade.alpha(), 0.5f, 0.02f);
    run(0.3);
    EXPECT_EQ(fade.alpha(), 1.0f);

    LooseAlpha loose;
    // The tween is refused with an invalid handle, since its lifetime could not be tied to a
    // component.
    EXPECT_FALSE(Tween::alphaTo(loose, 0.0f, 1.0f).valid());
}

TEST_F(TweenTest, ValueTweensReportEveryFrame) {
    // A card's fill: 1 -> 0 in 0.3 s, then 0 -> 1 in 0.3 s after 0.6 s.
    auto& page = make("page");
    std::vector<float> values;
    // Outside the 0..1 range of both tweens, so a callback that never ran cannot pass for a
    // result.
    float fill = -1;
    auto record = [&](float v) {
        fill = v;
        values.push_back(v);
    };
    Tween::value(page, 1.0f, 0.0f, 0.3f, record);
    Tween::value(page, 0.0f, 1.0f, 0.3f, record).delay(0.6f);
    // Falls in the gap between the first tween's end at 0.3 s and the second's start at 0.6 s, so
    // the fill rests at 0.
    run(0.45);
    EXPECT_EQ(fill, 0.0f);
    run(0.3);
    // 0.75 s is 0.15 s into the second tween, half of its 0.3 s.
    EXPECT_NEAR(fill, 0.5f, 0.06f);
    run(0.3);
    EXPECT_EQ(fill, 1.0f);
    // ASSERT rather than EXPECT: front() on an empty vector is undefined, so the test must stop
    // here.
    ASSERT_FALSE(values.empty());
    EXPECT_GT(values.front(), 0.9f);

    glm::vec3 last(0);
    Tween::value(page, glm::vec3(0), glm::vec3(1, 2, 3), 0.2f, [&](const glm::vec3& v) { last = v; });
    run(0.3);
    EXPECT_EQ(last, glm::vec3(1, 2, 3));
}

TEST_F(TweenTest, UpdateCallbackSeesEasedProgressUpToOne) {
    auto& o = make();
    std::vector<float> progress;
    Tween::scaleTo(o, glm::vec3(2), 0.5f).ease(Ease::OutBack).onUpdate([&](float k) { progress.push_back(k); });
    run(0.6);
    // 25 reports in 0.5 s means one at least every 0.02 s on average. It also guards back() and
    // the dereferenced max_element below against an empty vector.
    ASSERT_GE(progress.size(), 25u);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_GT(*std::max_element(progress.begin(), progress.end()), 1.0f);  // the overshoot reaches the callback
}

TEST_F(TweenTest, TweenDiesSilentlyWithItsTarget) {
    auto& doomed = make("doomed");
    auto& gone = make("gone");
    int callbacks = 0;
    Tween::moveTo(doomed, Space::World, {5, 5, 5}, 1.0f).onUpdate([&](float) { ++callbacks; });
    Tween::moveTo(gone, Space::World, {5, 5, 5}, 1.0f).onComplete([&] { ++callbacks; });
    run(0.5);
    // Updates of `doomed` have been counted by now, so the check is that the number stops growing,
    // not that it is zero.
    const int before = callbacks;
    t.world().destroy(doomed);
    EXPECT_FALSE(Tween::isTweening(doomed));  // pending destroy counts as gone
    // Removed at once, unlike destroy() above, so `gone` must not be used after this line.
    t.world().destroyImmediate(gone);
    // Reaches 1.5 s, past both 1 s durations: a tween that outlived its target would have raised
    // the count.
    run(1.0);
    EXPECT_EQ(callbacks, before);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, TweenDiesWithTheComponentItDrivesOrIsBoundTo) {
    auto& o = make();
    auto& fade = o.addComponent<FakeFade>();
    auto& owner = o.addComponent<FakeFade>();
    int completed = 0;
    Tween::alphaTo(fade, 0.0f, 1.0f).onComplete([&] { ++completed; });
    float lastValue = -1;
    Tween::value(owner, 0.0f, 1.0f, 1.0f, [&](float v) { lastValue = v; });
    auto& mover = make("mover");
    // bindTo adds a second lifetime: `mover` itself survives, yet its tween must stop when `owner`
    // goes.
    Tween::moveTo(mover, Space::Local, Axes::x(1), 1.0f).bindTo(owner).onComplete([&] { ++completed; });
    run(0.5);
    t.world().destroy(fade);
    t.world().destroy(owner);
    // Taken after the destroys but before another frame, so even one late report would show as a
    // difference.
    const float frozen = lastValue;
    run(1.0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(lastValue, frozen);
    EXPECT_LT(mover.transform().localPosition().x, 1.0f);
    EXPECT_FALSE(Tween::isTweening(o));
}

TEST_F(TweenTest, CompletionMayStartTheNextTweenOnTheSameObject) {
    // The turntable: down to -500, and when that ends, back up to -463.
    auto& base = make("base");
    bool upStarted = false;
    // Starts as the opposite of what is expected, so the test also fails if the callback never
    // runs.
    bool tweeningInCallback = true;
    Tween::moveTo(base, Space::Local, Axes::y(-500), 0.4f).ease(Ease::OutSine).onComplete([&] {
        // The finished tween must already be off the object's list when its callback runs;
        // otherwise chained code would see the object as busy.
        tweeningInCallback = Tween::isTweening(base);
        upStarted = Tween::moveTo(base, Space::Local, Axes::y(-463), 0.4f).ease(Ease::OutSine).valid();
    });
    // The second move is only about 0.05 s old here, so y is still between -500 and -463.
    run(0.45);
    EXPECT_FALSE(tweeningInCallback);
    EXPECT_TRUE(upStarted);
    EXPECT_TRUE(Tween::isTweening(base));
    EXPECT_LT(base.transform().localPosition().y, -463.0f);
    run(0.5);
    EXPECT_EQ(base.transform().localPosition().y, -463.0f);
    EXPECT_FALSE(Tween::isTweening(base));
}

TEST_F(TweenTest, CancelByIdOrByObject) {
    auto& a = make("a");
    auto& b = make("b");
    auto& fade = b.addComponent<FakeFade>();
    int completed = 0;
    auto first = Tween::moveTo(a, Space::Local, Axes::x(1), 1.0f).onComplete([&] { ++completed; });
    Tween::moveTo(a, Space::Local, Axes::y(1), 1.0f).onComplete([&] { ++completed; });
    Tween::scaleTo(b, glm::vec3(2), 1.0f).onComplete([&] { ++completed; });
    Tween::alphaTo(fade, 0.0f, 1.0f).onComplete([&] { ++completed; });
    run(0.5);
    first.cancel();
    EXPECT_FALSE(first.active());
    EXPECT_TRUE(Tween::isTweening(a));
    Tween::cancelAll(b);  // its own tweens and its components'
    EXPECT_FALSE(Tween::isTweening(b));
    const float x = a.transform().localPosition().x;
    run(1.0);
    // Only the y move on `a` reaches its end; the other three were cancelled, and cancelling does
    // not count as completion.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(a.transform().localPosition().x, x);
    EXPECT_EQ(a.transform().localPosition().y, 1.0f);
    // Cancelling leaves the opacity where it was, neither finished nor put back to 1.
    EXPECT_LT(fade.alpha(), 1.0f);
    EXPECT_GT(fade.alpha(), 0.0f);

    // A stale handle never reaches the tween that later takes its slot.
    auto fresh = Tween::moveTo(a, Space::Local, Axes::z(1), 0.5f);
    // If these calls reached the new tween, cancel() would stop it, or the 5 s delay would keep z
    // at 0 through the 0.6 s run.
    first.ease(Ease::OutBounce).delay(5.0f).cancel();
    EXPECT_TRUE(fresh.active());
    run(0.6);
    EXPECT_EQ(a.transform().localPosition().z, 1.0f);
}

TEST(TweenWithoutSystem, NothingIsAppliedAndTheHandleIsInvalid) {
    enginetest::TestEngine t;
    auto& o = t.world().createObject("o");
    o.transform().setLocalScale(glm::vec3(0));
    // scaleFrom normally jumps to its start value at once; without a system even that must not
    // happen. The chained calls still have to be accepted on the invalid handle.
    auto h = Tween::scaleFrom(o, {3, 3, 3}, 0.9f).ease(Ease::OutQuad).onComplete([] { FAIL(); });
    EXPECT_FALSE(h.valid());
    EXPECT_FALSE(h.active());
    EXPECT_EQ(o.transform().localScale(), glm::vec3(0));
    t.runFor(1.0);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(0));
    EXPECT_FALSE(Tween::isTweening(o));
}

TEST_F(TweenTest, WorldRotationIsReachedWhateverTheParentsTurn) {
    auto& parent = make("parent");
    parent.transform().setLocalEulerAngles({0, 90, 0});
    auto& child = make("child", &parent.transform());
    Tween::rotateTo(child, Space::World, Axes::y(180), 0.5f).ease(Ease::InOutQuad);
    run(0.6);
    EXPECT_NEAR(std::abs(glm::dot(child.transform().rotation(), engine::Transform::fromEuler({0, 180, 0}))), 1.0f,
                1e-5f);
    // World 180 under a parent turned by 90 leaves 180 - 90 = 90 for the local angle.
    EXPECT_NEAR(child.transform().localEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(TweenTest, DelayRunsOnTheTweensOwnClock) {
    // While paused, a real-time tween's delay runs out and it plays; a game-time one waits.
    auto& real = make("real");
    auto& game = make("game");
    Tween::moveTo(real, Space::Local, Axes::x(1), 0.2f).delay(0.3f).ignoreTimeScale();
    Tween::moveTo(game, Space::Local, Axes::x(1), 0.2f).delay(0.3f);
    engine::Time::setTimeScale(0.0);
    // 0.6 s covers the real-time tween's delay plus move (0.5 s), while the game clock stands
    // still.
    run(0.6);
    EXPECT_EQ(real.transform().localPosition().x, 1.0f);
    EXPECT_EQ(game.transform().localPosition().x, 0.0f);
    // A tween still waiting in its delay counts as active.
    EXPECT_TRUE(Tween::isTweening(game));
    engine::Time::setTimeScale(1.0);
    run(0.6);
    EXPECT_EQ(game.transform().localPosition().x, 1.0f);
}

TEST_F(TweenTest, ZeroDurationLandsOnTheFirstFrameAndCompletesOnce) {
    auto& o = make();
    int completed = 0;
    std::vector<float> progress;
    Tween::moveTo(o, Space::Local, {3, 4, 5}, 0.0f)
        .loop(LoopKind::Loop)  // an endless zero-length loop must not spin or run for ever
        .onUpdate([&](float k) { progress.push_back(k); })
        .onComplete([&] { ++completed; });
    // More frames than needed: the extra ones would reveal a repeated update or a second
    // completion.
    t.frames(3);
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(3, 4, 5));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(progress, std::vector<float>{1.0f});
    EXPECT_FALSE(Tween::isTweening(o));
}

TEST_F(TweenTest, TargetDestroyedDuringTheDelayGetsNoCallback) {
    auto& o = make();
    bool called = false;
    // Both callbacks set the same flag, so either one firing fails the test. The run below goes to
    // 1.2 s, well past delay plus duration (0.7 s).
    Tween::scaleTo(o, glm::vec3(2), 0.2f).delay(0.5f).onUpdate([&](float) { called = true; }).onComplete([&] {
        called = true;
    });
    run(0.2);
    t.world().destroy(o);
    run(1.0);
    EXPECT_FALSE(called);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST(TweenLongFrames, AFrameLongerThanACycleCountsEveryCycleItCovers) {
    // Frames of 0.25 s, longer than the 0.1 s cycle used below.
    enginetest::TestEngine t(0.25);
    t.engine.addSubsystem<engine::TweenSystem>();
    auto& o = t.world().createObject("o");
    t.frames(1);  // the first frame of a run has no length
    int completed = 0;
    Tween::moveTo(o, Space::Local, Axes::x(1), 0.1f).loop(LoopKind::Loop, 3).onComplete([&] { ++completed; });
    t.frames(1);  // 0.25 s: two cycles done, half-way through the third
    // 0.25 / 0.1 = 2.5 cycles, so x is at half of the third pass. Dropping the surplus time at
    // each cycle end would give another value.
    EXPECT_NEAR(o.transform().localPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(completed, 0);
    // 0.5 s in total exceeds the 0.3 s of all three cycles, so the tween stops on its target
    // instead of wrapping round again.
    t.frames(1);
    EXPECT_EQ(o.transform().localPosition().x, 1.0f);
    EXPECT_EQ(completed, 1);
    t.frames(2);
    EXPECT_EQ(completed, 1);
}
