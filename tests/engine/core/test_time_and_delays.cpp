// The time model: game time against real time, timed calls, waiting and asynchronous routines.
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {
struct Probe : Component {
    int fired = 0;
    std::vector<double> stamps;
};

// p only receives the stamps and need not be the routine's owner, but it must outlive the routine,
// which keeps a reference to it.
Routine countRealSeconds(Probe& p, int n) {
    for (int i = 0; i < n; ++i) {
        co_await WaitForRealSeconds{1.0};
        p.stamps.push_back(Time::realtimeSinceStartup());
    }
}

Routine countGameSeconds(Probe& p, int n) {
    for (int i = 0; i < n; ++i) {
        co_await WaitForSeconds{1.0};
        p.stamps.push_back(Time::time());
    }
}
}  // namespace

TEST(TimeModel, FramesAdvanceRealAndGameTime) {
    enginetest::TestEngine t(0.01);
    t.runFor(1.0);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-6);
    EXPECT_NEAR(Time::time(), 1.0, 1e-6);
    // At half scale one real second adds half a game second: 1.0 + 0.5 = 1.5, while unscaled time
    // goes on to 2.0.
    Time::setTimeScale(0.5);
    t.runFor(1.0);
    EXPECT_NEAR(Time::time(), 1.5, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-6);
}

TEST(TimeModel, FixedStepsFollowTheAccumulatorWithACap) {
    struct Stepper : Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    enginetest::TestEngine t(0.01);
    auto& s = t.world().createObject("s").addComponent<Stepper>();
    t.runFor(1.0);
    EXPECT_NEAR(s.steps, 49, 1);  // 0.99 game s / 0.02
    Time::setTimeScale(0.0);
    const int frozen = s.steps;
    t.runFor(1.0);
    EXPECT_EQ(s.steps, frozen);

    // A long frame is capped, so physics does not spiral.
    enginetest::TestEngine slow(2.0);
    auto& s2 = slow.world().createObject("s").addComponent<Stepper>();
    // Without the cap a 2 s frame would call for 100 steps of 0.02 s.
    slow.frames(2);
    EXPECT_LE(s2.steps, slow.engine.time().maxStepsPerFrame);
}

TEST(Delays, TimedCallStandsStillAtTimeScaleZeroWhileRealTimeRoutineGoesOn) {
    enginetest::TestEngine t(0.01);
    auto& p = t.world().createObject("p").addComponent<Probe>();
    p.invoke("Later", 1.0, [&] { ++p.fired; });
    p.runAsync(countRealSeconds(p, 3));
    t.frames(1);
    Time::setTimeScale(0.0);
    // Real time passes the 1 s and 2 s marks here, giving two stamps, while the game clock stands
    // still and leaves Later waiting.
    t.runFor(2.5);
    EXPECT_EQ(p.fired, 0);
    EXPECT_EQ(p.stamps.size(), 2u);
    EXPECT_TRUE(p.isInvoking("Later"));
    Time::setTimeScale(1.0);
    // Brings real time to about 3.7 s, past the third stamp, and gives the game clock more than
    // the 1 s that Later waits for.
    t.runFor(1.2);
    EXPECT_EQ(p.fired, 1);
    EXPECT_EQ(p.stamps.size(), 3u);
    EXPECT_FALSE(p.isInvoking("Later"));
}

TEST(Delays, RealTimeWaitsAreOneSecondApart) {
    enginetest::TestEngine t(1.0 / 60.0);
    auto& p = t.world().createObject("p").addComponent<Probe>();
    t.frames(1);
    p.runAsync(countRealSeconds(p, 4));
    // The 0.2 s on top of four seconds makes room for waits that end late, since a wait can only
    // end at a frame.
    t.runFor(4.2);
    ASSERT_EQ(p.stamps.size(), 4u);
    for (std::size_t i = 1; i < p.stamps.size(); ++i)
        EXPECT_NEAR(p.stamps[i] - p.stamps[i - 1], 1.0, 1.0 / 60.0 + 1e-9);
}

TEST(Delays, CancelInvokeByNameAndAll) {
    enginetest::TestEngine t;
    auto& p = t.world().createObject("p").addComponent<Probe>();
    // Adding 1, 10 and 100 lets the sum tell which calls ran: 110 is B and C without A.
    p.invoke("A", 0.1, [&] { p.fired += 1; });
    p.invoke("B", 0.1, [&] { p.fired += 10; });
    p.invoke("C", 0.1, [&] { p.fired += 100; });
    p.cancelInvoke("A");
    t.runFor(0.5);
    EXPECT_EQ(p.fired, 110);
    p.invoke("A", 0.1, [&] { p.fired += 1; });
    p.invokeRepeating("R", 0.1, 0.1, [&] { p.fired += 1000; });
    p.cancelInvoke();
    t.runFor(0.5);
    EXPECT_EQ(p.fired, 110);
}

TEST(Delays, RepeatingCallRepeatsOnGameTime) {
    enginetest::TestEngine t(0.01);
    auto& p = t.world().createObject("p").addComponent<Probe>();
    t.frames(1);
    p.invokeRepeating("R", 0.5, 1.0, [&] { ++p.fired; });
    t.runFor(3.0);
    EXPECT_EQ(p.fired, 3);  // at 0.5, 1.5, 2.5
}

// What deactivation and destruction do to each kind of delay.
TEST(Delays, DeactivationStopsWaitingRoutinesOnlyAndDestructionStopsEverything) {
    enginetest::TestEngine t(0.01);
    GameObject& o = t.world().createObject("p");
    auto& p = o.addComponent<Probe>();
    // Not attached to any object, so its stamps can still be read after p is destroyed.
    Probe asyncStamps;  // separate record for the async routine
    int invoked = 0;
    p.invoke("Call", 1.0, [&] { ++invoked; });
    // startRoutine and runAsync differ in what deactivation does: the first kind is stopped for
    // good, the second goes on until its owner is destroyed.
    p.startRoutine(countGameSeconds(p, 5));
    p.runAsync(countRealSeconds(asyncStamps, 5));
    t.runFor(1.5);
    EXPECT_EQ(p.stamps.size(), 1u);
    EXPECT_EQ(asyncStamps.stamps.size(), 1u);
    EXPECT_EQ(invoked, 1);

    p.invoke("Call2", 0.5, [&] { ++invoked; });
    o.setActive(false);
    t.runFor(1.0);
    EXPECT_EQ(p.stamps.size(), 1u) << "waiting routine stops when its object is switched off";
    EXPECT_EQ(asyncStamps.stamps.size(), 2u) << "async routine runs on";
    EXPECT_EQ(invoked, 2) << "timed calls survive deactivation";
    o.setActive(true);
    t.runFor(1.0);
    EXPECT_EQ(p.stamps.size(), 1u) << "a stopped routine does not come back";

    // This call and the async routine's fourth stamp would both come about 0.5 s after the
    // destruction, well inside the 2 s that follow.
    p.invoke("Call3", 0.5, [&] { ++invoked; });
    t.world().destroy(o);
    t.runFor(2.0);
    EXPECT_EQ(invoked, 2);
    EXPECT_EQ(asyncStamps.stamps.size(), 3u) << "async routine ends with its owner";
}

TEST(Delays, RoutineCanStartAnotherAndWaitUntil) {
    enginetest::TestEngine t;
    auto& p = t.world().createObject("p").addComponent<Probe>();
    bool flag = false;
    // The lambda captures nothing and takes what it needs as parameters: those are kept in the
    // coroutine itself, while captures would stay behind in the lambda object.
    auto waiter = [](Probe& pr, bool& f) -> Routine {
        co_await WaitUntil{[&f] { return f; }};
        pr.fired = 42;
    };
    p.startRoutine(waiter(p, flag));
    t.frames(5);
    EXPECT_EQ(p.fired, 0);
    flag = true;
    t.frames(1);
    EXPECT_EQ(p.fired, 42);
}

// A condition that owns something (here a shared flag) must survive the wait and be released
// once: the sanitizer runs catch a double release.
TEST(Delays, WaitUntilKeepsAnOwningConditionAlive) {
    enginetest::TestEngine t;
    auto& p = t.world().createObject("p").addComponent<Probe>();
    auto flag = std::make_shared<bool>(false);
    // Watches the flag without owning it, so it expires only when the last owner is gone.
    std::weak_ptr<bool> watch = flag;
    auto waiter = [](Probe& pr, std::shared_ptr<bool> f) -> Routine {
        // The condition holds its own share of the flag and is moved into the awaited temporary,
        // which lives in the coroutine's frame for the whole wait.
        std::function<bool()> condition = [f] { return *f; };
        co_await WaitUntil{std::move(condition)};
        pr.fired = 7;
    };
    p.startRoutine(waiter(p, flag));
    t.frames(3);
    EXPECT_EQ(p.fired, 0);
    *flag = true;
    t.frames(1);
    EXPECT_EQ(p.fired, 7);
    // Drops the test's own share; the watch then expires only if the finished coroutine's
    // parameter and condition are gone too.
    flag.reset();
    t.frames(1);
    EXPECT_TRUE(watch.expired()) << "the finished routine let go of its condition";
}
