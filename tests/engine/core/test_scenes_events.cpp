// Scene loading with survivors, events, random numbers, the dispatcher and script parsing.
#include "TestWorld.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Script.h"

#include <gtest/gtest.h>
#include <functional>
#include <thread>

using namespace engine;

TEST(Scenes, LoadReplacesSceneAtEndOfFrameAndKeepsSurvivors) {
    enginetest::TestEngine t;
    auto& sm = t.engine.scenes();
    sm.registerScene(0, "Boot", [](World& w) {
        w.createObject("BootThing");
        // Hub is kept when the scene is replaced, and the builder runs afresh each time Boot is
        // loaded, so loading Boot a second time leaves two Hubs in the world.
        w.createObject("Hub").setKeepAcrossScenes(true);
    });
    sm.registerScene(1, "MainMenu", [](World& w) { w.createObject("MenuThing"); });
    sm.loadSceneNow("Boot");
    EXPECT_EQ(sm.activeSceneIndex(), 0);
    // The Ref turns false once the object is deleted; a plain pointer would dangle after the frame
    // and could not be tested.
    Ref<GameObject> bootThing(t.world().find("BootThing"));
    sm.loadScene("MainMenu");
    // The old scene stops at once and is deleted at the end of the frame.
    ASSERT_TRUE(bootThing);
    EXPECT_TRUE(bootThing->isPendingDestroy());
    EXPECT_EQ(sm.activeSceneName(), "Boot");
    t.frames(1);
    EXPECT_FALSE(bootThing);
    EXPECT_EQ(sm.activeSceneName(), "MainMenu");
    EXPECT_EQ(t.world().find("BootThing"), nullptr);
    EXPECT_NE(t.world().find("Hub"), nullptr);
    EXPECT_NE(t.world().find("MenuThing"), nullptr);
    sm.loadScene(0);
    t.frames(1);
    // BootThing, built again by the second load of Boot, is the third object counted; MenuThing
    // went away with its own scene.
    EXPECT_EQ(t.world().findAllWithTag("Untagged").size(), 3u);  // a second Hub joins the survivor
}

namespace {
// Kept outside the component because the counts are read after the Ticker has gone with its scene.
struct Counts {
    int updates = 0, calls = 0, resumes = 0;
};
struct Ticker : Component {
    // Must be set before the first frame: update() and every() use it without a null check.
    Counts* counts = nullptr;
    void update() override { ++counts->updates; }
    // The loop has no exit of its own, so the count stops rising only when the engine no longer
    // resumes the routine.
    Routine every() {
        for (;;) {
            co_await WaitForSeconds{0.01};
            ++counts->resumes;
        }
    }
};
}  // namespace

// A load asked for by a button (before the frame's hooks run): in that frame the old scene gets
// no update, and nothing it scheduled runs, though it is due.
TEST(Scenes, NothingOfTheOldSceneRunsAfterALoadIsAsked) {
    // With frames of 0.1 s the 0.01 s wait of every() is over by the next frame, so a routine that
    // was still alive would show up in resumes.
    enginetest::TestEngine t(0.1);
    auto& sm = t.engine.scenes();
    Counts counts;
    sm.registerScene(0, "Level", [&](World& w) {
        auto& ticker = w.createObject("Ticker").addComponent<Ticker>();
        ticker.counts = &counts;
        // Not yet due when the menu is asked for, but its time falls within the three frames that
        // follow.
        ticker.invoke("due", 0.15, [&] { ++counts.calls; });
        ticker.runAsync(ticker.every());
    });
    sm.registerScene(1, "Menu", [](World& w) { w.createObject("M"); });
    sm.loadSceneNow("Level");
    t.frames(1);
    ASSERT_GT(counts.updates, 0);
    const Counts before = counts;
    sm.loadScene("Menu");
    t.frames(3);
    EXPECT_EQ(counts.updates, before.updates);
    EXPECT_EQ(counts.resumes, before.resumes);
    EXPECT_EQ(counts.calls, 0);
    EXPECT_EQ(sm.activeSceneName(), "Menu");
}

TEST(Scenes, UnknownSceneIsRefusedAndNothingChanges) {
    enginetest::TestEngine t;
    t.engine.scenes().registerScene(1, "MainMenu", [](World& w) { w.createObject("M"); });
    t.engine.scenes().loadSceneNow("MainMenu");
    t.engine.scenes().loadScene("Nowhere");
    // A load takes effect at the end of a frame, so one has to pass before the unchanged name
    // proves anything.
    t.frames(1);
    EXPECT_EQ(t.engine.scenes().activeSceneName(), "MainMenu");
    EXPECT_NE(t.world().find("M"), nullptr);
}

TEST(Scenes, TimeSinceLevelLoadRestartsOnLoad) {
    enginetest::TestEngine t(0.1);
    t.engine.scenes().registerScene(1, "A", nullptr);
    t.runFor(1.0);
    t.engine.scenes().loadScene("A");
    t.frames(1);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0, 1e-9);
    t.runFor(0.5);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5, 1e-6);
}

TEST(Events, SubscribeRaiseUnsubscribeAndEmpty) {
    Event<int> e;
    e.raise(1);  // no listener: nothing happens
    int sum = 0;
    auto id = e.subscribe([&](int v) { sum += v; });
    // Declared before the call because the listener captures it by reference and needs the id that
    // subscribe() returns only afterwards.
    Event<int>::Id self = 0;
    self = e.subscribe([&](int v) {
        sum += 10 * v;
        // Unsubscribing from inside the callback changes the listeners while raise() is still at
        // work on them, which Event has to allow.
        e.unsubscribe(self);
    });
    e.raise(2);
    e.raise(3);
    // raise(2) reaches both listeners and gives 2 + 20; raise(3) finds only the first one left and
    // gives 3, so the sum is 25.
    EXPECT_EQ(sum, 2 + 20 + 3);
    e.unsubscribe(id);
    EXPECT_TRUE(e.empty());
}

TEST(RandomNumbers, RangeIsExclusiveAndSeedRepeats) {
    Random::seed(7);
    std::vector<int> a;
    for (int i = 0; i < 200; ++i) {
        const int v = Random::range(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
        a.push_back(v);
    }
    Random::seed(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Random::range(0, 3), a[static_cast<std::size_t>(i)]);
    // With no value to pick from, whether the bounds are equal or reversed, range() returns its
    // first argument.
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(Random::range(5, 2), 5);
}

TEST(MainThreadDispatcher, JobsFromOtherThreadsRunAtNextFrameInOrder) {
    enginetest::TestEngine t;
    std::vector<int> order;
    std::thread worker([&] {
        // i is captured by value because the job runs after the loop has moved on; order needs no
        // lock, as the jobs run only once the worker has been joined.
        for (int i = 0; i < 100; ++i) t.engine.dispatcher().post([&order, i] { order.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    t.frames(1);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(ScriptDriver, RunsActionsInTimeOrderAndRejectsBadLines) {
    Script s;
    std::vector<std::string> ran;
    s.define("press", 1, 1, [&](const Script::Args& a) { ran.push_back("press " + a[0]); });
    // The final true makes the last argument take the rest of the line, so "hello  world" arrives
    // as one argument with both spaces kept.
    s.define(
        "type", 2, 2, [&](const Script::Args& a) { ran.push_back("type " + a[0] + "=" + a[1]); }, true);
    s.define("quit", 0, 0, [&](const Script::Args&) { ran.push_back("quit"); });
    std::string err;
    ASSERT_TRUE(
        s.parse("# comment\n2 quit\n0.5 press Play   # trailing\n1 type Canvas/Name hello  world\n", "t.script", err))
        << err;
    s.runDue(0.6);
    EXPECT_EQ(ran, (std::vector<std::string>{"press Play"}));
    // Runs what has become due since the last call, sorted by time: 1 comes before 2 although the
    // script lists 2 first, and the press is not run again.
    s.runDue(5);
    EXPECT_EQ(ran, (std::vector<std::string>{"press Play", "type Canvas/Name=hello  world", "quit"}));
    EXPECT_TRUE(s.finished());

    // expect is a part of the message, not the whole of it, which lets two cases leave out the
    // file and line.
    struct Bad {
        const char* text;
        const char* expect;
    };
    const Bad cases[] = {
        {"1 fly away", "t.script:1: unknown action 'fly'"},
        {"\n\nsoon press Play", "t.script:3: 'soon' is not a time"},
        {"1 press", "t.script:1: action 'press' takes 1 arguments, got 0"},
        {"1 quit now", "t.script:1: action 'quit' takes 0 arguments, got 1"},
        {"-1 quit", "is not a time"},
        {"quit", "expected 'SECONDS ACTION ARGS'"},
    };
    for (const Bad& b : cases) {
        Script bad;
        bad.define("press", 1, 1, [](const Script::Args&) {});
        bad.define("quit", 0, 0, [](const Script::Args&) {});
        std::string e;
        EXPECT_FALSE(bad.parse(b.text, "t.script", e)) << b.text;
        EXPECT_NE(e.find(b.expect), std::string::npos) << e;
    }
}

TEST(TransformMath, EulerAnglesReportedInZeroTo360AndWorldPoseSurvivesReparent) {
    enginetest::TestEngine t;
    GameObject& a = t.world().createObject("a");
    GameObject& b = t.world().createObject("b");
    // Negative angles come back with a full turn added: -10 as 350 and -90 as 270.
    b.transform().setEulerAngles({-10.0f, -90.0f, 0.0f});
    const glm::vec3 e = b.transform().eulerAngles();
    EXPECT_NEAR(e.x, 350.0f, 1e-3);
    EXPECT_NEAR(e.y, 270.0f, 1e-3);
    EXPECT_NEAR(e.z, 0.0f, 1e-3);
    // 360 itself is out of range, so an angle of zero must be reported as 0 and not as a full
    // turn.
    for (float c : {e.x, e.y, e.z}) {
        EXPECT_GE(c, 0.0f);
        EXPECT_LT(c, 360.0f);
    }
    a.transform().setPosition({0, 0, -1000});
    a.transform().setEulerAngles({0, 90, 0});
    b.transform().setPosition({5, 1, 2});
    // b has its world position before it gets a parent, so setParent() must work out a new local
    // pose from a's offset and turn. Without a second argument the world pose is kept.
    b.transform().setParent(&a.transform());
    // Floats near 1000 lie about 6e-5 apart, so going through a's far position costs some
    // accuracy; hence 1e-3 here.
    EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(5, 1, 2)), 0.0f, 1e-3);
    // Forward of a 90 degree yaw points along +x.
    EXPECT_NEAR(glm::distance(a.transform().forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5);
}

TEST(TransformMath, KeptWorldPosesFollowEveryChangeOnTheWayToTheRoot) {
    // A three-level chain is read (so its world values are kept), then one thing changes; what is
    // read afterwards must be exactly what is worked out once every level is marked changed
    // (setting a local position to itself changes nothing but that mark).
    enginetest::TestEngine t;
    struct Chain {
        Transform *top, *mid, *leaf;
    };
    // Hides engine::World inside this test. The defaulted comparison is exact, float by float, so
    // even a rounding difference counts as a mismatch.
    struct World {
        glm::vec3 leafPosition, midPosition, scale;
        glm::quat rotation;
        glm::mat4 toWorld, toLocal;
        bool operator==(const World&) const = default;
    };
    auto read = [](const Chain& c) {
        return World{c.leaf->position(), c.mid->position(), c.leaf->lossyScale(),
                     c.leaf->rotation(), c.leaf->localToWorld(), c.leaf->worldToLocal()};
    };
    struct Change {
        const char* what;
        std::function<void(Chain&, Transform& spare)> apply;
    };
    const Change changes[] = {
        {"top moved", [](Chain& c, Transform&) { c.top->setLocalPosition({-4, 0, 8}); }},
        {"top turned", [](Chain& c, Transform&) { c.top->setRotation(Transform::fromEuler({0, -45, 0})); }},
        {"top rotated", [](Chain& c, Transform&) { c.top->rotate({0, 15, 0}); }},
        {"top looks", [](Chain& c, Transform&) { c.top->lookAt({100, 0, 0}); }},
        {"mid scaled", [](Chain& c, Transform&) { c.mid->setLocalScale({1, 3, 1}); }},
        {"mid euler", [](Chain& c, Transform&) { c.mid->setEulerAngles({20, 0, 0}); }},
        {"mid local euler", [](Chain& c, Transform&) { c.mid->setLocalEulerAngles({0, 0, 40}); }},
        {"mid reparented", [](Chain& c, Transform& spare) { c.mid->setParent(&spare, false); }},
        {"leaf placed", [](Chain& c, Transform&) { c.leaf->setPosition({0, 0, 0}); }},
    };
    int n = 0;
    for (const Change& change : changes) {
        const std::string tag = std::to_string(n++);
        GameObject& top = t.world().createObject("top" + tag);
        GameObject& mid = t.world().createObject("mid" + tag, &top.transform());
        GameObject& leaf = t.world().createObject("leaf" + tag, &mid.transform());
        Transform& spare = t.world().createObject("spare" + tag).transform();
        top.transform().setLocalPosition({10, 2, -3});
        top.transform().setLocalEulerAngles({0, 30, 0});
        mid.transform().setLocalPosition({0, 1, 4});
        // A turn on top and a scale on mid make a missed update at either level visible in the
        // leaf.
        mid.transform().setLocalScale({2, 2, 2});
        leaf.transform().setLocalPosition({1, 0, 1});
        leaf.transform().setLocalEulerAngles({10, 0, 5});
        spare.setLocalPosition({0, 5, 0});
        Chain c{&top.transform(), &mid.transform(), &leaf.transform()};
        // This first read fills the kept values; without it there would be nothing stale to find
        // after the change.
        const World before = read(c);
        change.apply(c, spare);
        const World kept = read(c);
        // spare is marked too, because after the reparenting mid hangs from it and no longer from
        // top.
        for (Transform* x : {c.top, c.mid, c.leaf, &spare}) x->setLocalPosition(x->localPosition());
        const World anew = read(c);
        // A change that altered nothing would pass the next check without testing anything.
        EXPECT_FALSE(kept == before) << change.what;
        EXPECT_TRUE(kept == anew) << change.what;
    }
}
