// Widgets driven the way a player drives them: injected fingers through Input and the
// EventSystem (drag a slider, tap a name field and type, tap a rotated button), and opacity
// driven by tweens through AlphaTarget.
#include "UiTest.h"

#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Widgets.h"

#include <algorithm>

using namespace engine;
using namespace engine::ui;
namespace w = engine::ui::widgets;

namespace {
struct PlayFixture : ::testing::Test {
    enginetest::TestEngine t{1.0 / 60.0};
    input::Input& in = t.engine.addSubsystem<input::Input>(input::Input::Config{{960, 540}, 2.0f});
    EventSystem& events = t.engine.addSubsystem<EventSystem>();
    UiSystem& ui = t.engine.addSubsystem<UiSystem>(t.engine.dispatcher(), uitest::UiFixture::config());
    TweenSystem& tweens = t.engine.addSubsystem<TweenSystem>();
    Canvas& canvas = w::canvas(t.world());
    PlayFixture() {
        ui.setScreenSize({960, 540});  // half the reference: one window point is two canvas units
        t.frames(1);
    }
    /// Canvas point to normalised window position.
    static glm::vec2 norm(glm::vec2 canvasPoint) { return {canvasPoint.x / 1920.0f, 1.0f - canvasPoint.y / 1080.0f}; }
    void settle() {
        for (int i = 0; i < 120 && in.injecting(); ++i) t.frames(1);
        t.frames(2);
    }
};
}  // namespace

// Suites are named after what they test.
using WidgetsByFinger = PlayFixture;

TEST_F(WidgetsByFinger, DraggingTheSliderFollowsTheFinger) {
    Slider& s =
        w::slider(t.world(), canvas.transform(), "volume", {{0, 0}, {800, 60}}, glm::vec4(0.5f), glm::vec4(1.0f));
    s.setRange(0, 100);
    std::vector<float> heard;
    s.onValueChanged().addListener([&](float v) { heard.push_back(v); });
    // Pressing a quarter along, dragging to three quarters.
    in.injectDrag(norm({960 - 200, 540}), norm({960 + 200, 540}), 0.5);
    settle();
    ASSERT_GE(heard.size(), 3u);
    EXPECT_NEAR(heard.front(), 25.0f, 0.5f);  // the press itself sets the value under the finger
    EXPECT_NEAR(heard.back(), 75.0f, 0.5f);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(events.currentSelectedGameObject(), &s.gameObject());
}

TEST_F(WidgetsByFinger, TappingTheNameFieldSelectsItAndTypingFillsIt) {
    InputField& f = w::inputField(t.world(), canvas.transform(), "inputFieldObj", "Player_19000", {{0, 200}, {600, 90}},
                                  glm::vec4(0.1f), glm::vec4(1.0f));
    in.injectTap(norm({960, 740}));
    in.injectText("Ace");
    settle();
    EXPECT_TRUE(f.isFocused());
    EXPECT_EQ(f.text(), "Ace");
    // A tap on nothing ends the edit.
    in.injectTap(norm({100, 100}));
    settle();
    EXPECT_FALSE(f.isFocused());
    EXPECT_FALSE(in.textInputActive());
}

TEST_F(WidgetsByFinger, RotatedButtonTakesTapsInsideItsTurnedRectOnly) {
    // A tall thin button turned 90 degrees: it now lies across.
    Button& b = w::button(t.world(), canvas.transform(), "PauseClick", "", {{0, 0}, {60, 400}}, glm::vec4(1.0f));
    b.transform().setLocalEulerAngles({0, 0, 90});
    int clicks = 0;
    b.onClick().addListener([&] { ++clicks; });
    in.injectTap(norm({960 + 150, 540}));  // inside the turned rect
    settle();
    EXPECT_EQ(clicks, 1);
    in.injectTap(norm({960, 540 + 150}));  // inside the unturned rect only
    settle();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsByFinger, TweensFadeImagesTextsAndGroups) {
    Image& img = w::panel(t.world(), canvas.transform(), "Bg", {{0, 0}, {100, 100}}, glm::vec4(1.0f));
    Text& txt = w::text(t.world(), canvas.transform(), "caption", "Loading", {{0, 0}, {300, 60}});
    CanvasGroup& g = img.gameObject().addComponent<CanvasGroup>();
    img.setAlpha(0.0f);
    Tween::alphaTo(img, 1.0f, 0.5f);
    Tween::alphaTo(txt, 0.0f, 0.5f);
    Tween::alphaFrom(g, 0.0f, 1.0f);
    t.runFor(0.25);
    EXPECT_GT(img.alpha(), 0.2f);
    EXPECT_LT(img.alpha(), 0.8f);
    EXPECT_LT(g.alpha(), 0.5f);
    t.runFor(1.0);
    EXPECT_EQ(img.alpha(), 1.0f);
    EXPECT_EQ(txt.alpha(), 0.0f);
    EXPECT_EQ(g.alpha(), 1.0f);
}
