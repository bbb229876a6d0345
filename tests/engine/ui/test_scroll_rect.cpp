// The scroll view driven as a player drives it: fingers injected through Input, mouse-wheel
// turns as SDL events, buttons inside the view, and a popup over it.
#include "UiTest.h"

#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

#include <SDL_events.h>

using namespace engine;
using namespace engine::ui;
namespace w = engine::ui::widgets;

namespace {

constexpr float kStep = 200.0f;

/// A 1920x400 view across the middle of the canvas, its row of ten 180-wide buttons starting
/// at the view's centre, one step apart; the row may scroll from 0 to -9 steps.
struct ScrollFixture : ::testing::Test {
    enginetest::TestEngine t{1.0 / 60.0};
    input::Input& in = t.engine.addSubsystem<input::Input>(input::Input::Config{{960, 540}, 2.0f});
    EventSystem& events = t.engine.addSubsystem<EventSystem>();
    UiSystem& ui = t.engine.addSubsystem<UiSystem>(t.engine.dispatcher(), uitest::UiFixture::config());
    TweenSystem& tweens = t.engine.addSubsystem<TweenSystem>();
    Canvas& canvas = w::canvas(t.world());
    ScrollRect* scroll = nullptr;
    RectTransform* row = nullptr;
    std::vector<int> clicked;
    std::vector<glm::vec2> ended;

    ScrollFixture() {
        ui.setScreenSize({960, 540});  // half the reference: one window point is two canvas units
        t.world().beginBuild();
        RectTransform& view = w::rect(t.world(), canvas.transform(), "view", {{0, 0}, {1920, 400}});
        view.gameObject().addComponent<Image>().setColor(glm::vec4(0.0f));
        row = &w::rect(t.world(), view.transform(), "row", {{0, 0}, {kStep, 300}});
        for (int i = 0; i < 10; ++i) {
            Button& b = w::button(t.world(), row->transform(), "item" + std::to_string(i), "",
                                  {{kStep * i, 0}, {180, 300}}, glm::vec4(1.0f));
            b.onClick().addListener([this, i] { clicked.push_back(i); });
        }
        scroll = &view.gameObject().addComponent<ScrollRect>();
        scroll->content = row;
        scroll->minPosition = {-9 * kStep, 0};
        scroll->maxPosition = {0, 0};
        scroll->wheelStep = kStep;
        scroll->onScrollEnded().addListener([this](glm::vec2 p) { ended.push_back(p); });
        t.world().endBuild();
        t.frames(1);
    }
    /// Canvas point to normalised window position.
    static glm::vec2 norm(glm::vec2 canvasPoint) { return {canvasPoint.x / 1920.0f, 1.0f - canvasPoint.y / 1080.0f}; }
    void settle(double seconds = 1.0) {
        for (int i = 0; i < 240 && in.injecting(); ++i) t.frames(1);
        t.runFor(seconds);
    }
    void wheel(glm::vec2 canvasPoint, float notchesY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(notchesY);
        e.wheel.preciseY = notchesY;
        e.wheel.direction = direction;
        e.wheel.mouseX = static_cast<Sint32>(canvasPoint.x / 2.0f);
        e.wheel.mouseY = static_cast<Sint32>((1080.0f - canvasPoint.y) / 2.0f);
        in.queueEvent(e);
    }
    float rowX() const { return row->transform().localPosition().x; }
    static constexpr glm::vec2 kCentre{960.0f, 540.0f};
};

}  // namespace

TEST_F(ScrollFixture, ADragMovesTheRowByTheFingerInCanvasUnitsAndKeepsTheButtonFromClicking) {
    // 200 window points to the left are 400 canvas units; the drag starts on item 0.
    scroll->decelerationRate = 0.0f;
    in.injectDrag(norm(kCentre), norm(kCentre - glm::vec2(400, 0)), 0.5);
    for (int i = 0; i < 240 && in.injecting(); ++i) t.frames(1);
    EXPECT_NEAR(rowX(), -400.0f, 1.0f);
    EXPECT_TRUE(clicked.empty());
    t.runFor(1.0);
    EXPECT_TRUE(clicked.empty());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(ended[0].x, -400.0f, 1.0f) << "without a snap step the row stays where the finger left it";
}

TEST_F(ScrollFixture, ATapOnAnItemClicksExactlyThatItem) {
    scroll->setPosition({-3 * kStep, 0});
    in.injectTap(norm(kCentre));
    settle(0.2);
    EXPECT_EQ(clicked, std::vector<int>{3});
    EXPECT_TRUE(ended.empty()) << "a tap is no scroll";
}

TEST_F(ScrollFixture, TheRowStaysWithinItsLimits) {
    in.injectDrag(norm(kCentre), norm(kCentre + glm::vec2(600, 0)), 0.3);  // towards before the first item
    settle();
    EXPECT_FLOAT_EQ(rowX(), 0.0f);
    scroll->setPosition({-8 * kStep, 0});
    in.injectDrag(norm(kCentre), norm(kCentre - glm::vec2(900, 0)), 0.3);  // beyond the last item
    settle();
    EXPECT_FLOAT_EQ(rowX(), -9 * kStep);
}

TEST_F(ScrollFixture, WithASnapStepAScrollComesToRestOnTheNearestStep) {
    scroll->snapStep = kStep;
    scroll->decelerationRate = 0.0f;  // no flick: rest where the finger stopped, then snap
    in.injectDrag(norm(kCentre), norm(kCentre - glm::vec2(330, 0)), 0.5);
    settle();
    EXPECT_FLOAT_EQ(rowX(), -2 * kStep);
    ASSERT_FALSE(ended.empty());
    EXPECT_FLOAT_EQ(ended.back().x, -2 * kStep);
    EXPECT_FALSE(scroll->moving());
}

TEST_F(ScrollFixture, AFlickGlidesOnBeyondTheLiftAndSlowsToAStop) {
    in.injectDrag(norm(kCentre), norm(kCentre - glm::vec2(300, 0)), 0.1);
    for (int i = 0; i < 240 && in.injecting(); ++i) t.frames(1);
    const float atLift = rowX();
    EXPECT_TRUE(scroll->moving());
    t.runFor(3.0);
    EXPECT_LT(rowX(), atLift - 100.0f) << "the row glides on after a quick flick";
    EXPECT_FALSE(scroll->moving());
    ASSERT_EQ(ended.size(), 1u);
}

TEST_F(ScrollFixture, WheelNotchesStepTheRowAndAddUp) {
    scroll->snapStep = kStep;
    wheel(kCentre, -1);  // towards the player: what comes next
    settle(0.5);
    EXPECT_FLOAT_EQ(rowX(), -kStep);
    wheel(kCentre, -1);
    t.frames(2);
    wheel(kCentre, -1);  // a second notch while the first is still settling
    settle(0.5);
    EXPECT_FLOAT_EQ(rowX(), -3 * kStep);
    wheel(kCentre, 1);
    settle(0.5);
    EXPECT_FLOAT_EQ(rowX(), -2 * kStep);
    wheel(kCentre, 1, SDL_MOUSEWHEEL_FLIPPED);  // "natural" scrolling: the same turn means the other way
    settle(0.5);
    EXPECT_FLOAT_EQ(rowX(), -3 * kStep);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(ScrollFixture, TheWheelReachesOnlyTheViewUnderThePointerAndNotThroughAPopup) {
    wheel({960, 900}, -1);  // above the view
    settle(0.5);
    EXPECT_FLOAT_EQ(rowX(), 0.0f);

    t.world().beginBuild();
    Canvas& popup = w::canvas(t.world(), "popup", 10);
    w::panel(t.world(), popup.transform(), "panel", {{0, 0}, {800, 600}}, glm::vec4(1.0f));
    t.world().endBuild();
    t.frames(1);
    wheel(kCentre, -1);  // over the popup, which lies over the view
    settle(0.5);
    EXPECT_FLOAT_EQ(rowX(), 0.0f);
    wheel({1800, 540}, -1);  // beside the popup, over the view
    settle(0.5);
    EXPECT_FLOAT_EQ(rowX(), -kStep);
}

TEST_F(ScrollFixture, ADragOrWheelStopsATweenScrollingTheRow) {
    Tween::moveTo(row->gameObject(), Space::Local, Axes::x(-9 * kStep), 2.0f);
    t.runFor(0.2);
    scroll->snapStep = kStep;
    const float before = rowX();
    wheel(kCentre, 1);  // back one step from wherever the tween had got to
    settle(1.0);
    EXPECT_FALSE(Tween::isTweening(row->gameObject()));
    EXPECT_FLOAT_EQ(rowX(), scroll->snapped({before + kStep, 0}).x);
}
