// Toasts: one at a time for their time, in posting order, posted from any thread, traced.
#include "UiTest.h"

#include "engine/ui/Image.h"

#include <thread>

using namespace engine;
using namespace engine::ui;
using uitest::TraceCapture;
using uitest::UiFixture;

// Suites are named after what they test.
using ToastQueue = UiFixture;

TEST_F(ToastQueue, ToastsShowOneAtATimeInOrderForTwoSecondsEach) {
    TraceCapture trace;
    ui.showToast("Reward Successful.");
    ui.showToast("Level Skipped Successfully.");
    EXPECT_EQ(ui.toasts().current(), nullptr);  // reaches the overlay at the next frame's start
    t.frames(1);
    ASSERT_NE(ui.toasts().current(), nullptr);
    EXPECT_EQ(*ui.toasts().current(), "Reward Successful.");
    EXPECT_EQ(ui.toasts().waiting(), 1u);

    t.runFor(1.9);
    EXPECT_EQ(*ui.toasts().current(), "Reward Successful.");
    t.runFor(0.2);
    ASSERT_NE(ui.toasts().current(), nullptr);
    EXPECT_EQ(*ui.toasts().current(), "Level Skipped Successfully.");
    t.runFor(2.1);
    EXPECT_EQ(ui.toasts().current(), nullptr);

    const auto ev = trace.events("toast");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0]["text"], "Reward Successful.");
    EXPECT_EQ(ev[1]["text"], "Level Skipped Successfully.");
    // Each appeared when the one before had had its two seconds.
    EXPECT_NEAR(ev[1]["t"].get<double>() - ev[0]["t"].get<double>(), 2.0, 1.0 / 30.0);
}

TEST_F(ToastQueue, ToastsRunOnRealTimeWhilePaused) {
    Time::setTimeScale(0.0);
    ui.showToast("paused");
    t.frames(1);
    t.runFor(2.1);
    EXPECT_EQ(ui.toasts().current(), nullptr);
    Time::setTimeScale(1.0);
}

TEST_F(ToastQueue, ToastsPostedFromManyThreadsAllArriveInEachThreadsOrder) {
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([this, i] {
            for (int k = 0; k < kEach; ++k) ui.showToast(std::to_string(i) + ":" + std::to_string(k));
        });
    for (auto& th : threads) th.join();
    t.frames(1);
    std::vector<int> next(kThreads, 0);
    int seen = 0;
    while (const std::string* cur = ui.toasts().current()) {
        const int thread = std::stoi(cur->substr(0, cur->find(':')));
        const int k = std::stoi(cur->substr(cur->find(':') + 1));
        EXPECT_EQ(k, next[static_cast<std::size_t>(thread)]++);
        ++seen;
        ui.toasts().update(2.0);
    }
    EXPECT_EQ(seen, kThreads * kEach);
}

TEST_F(ToastQueue, ToastsDrawAboveEveryCanvasAndIgnoreEmptyTexts) {
    Canvas& c = canvas();
    c.setSortOrder(100);
    auto& o = element(c.gameObject(), "top", {0.5f, 0.5f}, {0, 0}, {100, 100}).gameObject();
    o.addComponent<Image>();
    ui.showToast("");
    ui.showToast("100 coins added successfully!");
    t.frames(1);
    t.runFor(0.5);  // past the fade-in
    const DrawList& list = ui.build({1280, 720});
    ASSERT_GE(list.batches().size(), 2u);
    // The canvas first, the toast's panel (and text when a font is there) after it.
    EXPECT_EQ(list.batches()[0].sprite, nullptr);
    EXPECT_NE(list.batches()[1].sprite, nullptr);
    EXPECT_EQ(*ui.toasts().current(), "100 coins added successfully!");
    EXPECT_EQ(ui.toasts().waiting(), 0u);
}
