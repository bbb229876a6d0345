// The interface's motion components on the virtual clock: when each pop, flight, fade and blink
// starts and ends, which clock it runs on (pauses hold the game-time ones), and what a page
// hidden mid-motion looks like when it is shown again.

#include "../../engine/core/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tandem/frontend/CrossFade.h"
#include "tandem/frontend/CrossFadeLogo.h"
#include "tandem/frontend/FadeIn.h"
#include "tandem/frontend/LoadingPageA.h"
#include "tandem/frontend/MoveUI.h"
#include "tandem/frontend/PingPong.h"
#include "tandem/frontend/ScaleMe.h"
#include "tandem/frontend/ScaleUI.h"
#include "tandem/frontend/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using engine::GameObject;
using namespace tandem;

namespace {

// Most tests follow one pattern: build the object hidden, add and configure its components, then
// activate it, so that the show itself starts the motion with its settings in place. What is
// checked before the next frame is therefore the state the show set by itself.
class Motion : public ::testing::Test {
protected:
    Motion() {
        t.engine.addSubsystem<engine::TweenSystem>();
        t.engine.frame();  // binds Time to this engine
    }
    // The time scale is set through a static call, and the spinner test ends with it at 0. Putting
    // it back here covers that, and also a test that an ASSERT ends early while the game is
    // paused.
    ~Motion() override { engine::Time::setTimeScale(1.0); }

    // Activity is set last, after parenting. Pass false for a page whose components still need
    // their lists and flags filled; children may stay active themselves, since a hidden parent
    // keeps them hidden.
    GameObject& object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject& o = t.world().createObject(name, parent ? &parent->transform() : nullptr);
        o.setActive(active);
        return o;
    }
    /// Runs to `seconds` of real time after `from` (a moment taken with now()).
    void runTo(double from, double seconds) { t.runFor(from + seconds - now()); }
    // Real time keeps running at time scale 0, so moments taken here stay usable as the origin for
    // runTo() across a pause.
    double now() { return t.engine.time().realtimeSinceStartup; }
    static float sx(const GameObject& o) { return o.transform().localScale().x; }

    enginetest::TestEngine t{0.01};
};

// ---- ScaleMe, ScaleUI ----

TEST_F(Motion, ScaleMePopsThreeButtonsInAtAFifthOfASecondApartEachTakingHalfASecond) {
    GameObject& page = object("page", nullptr, false);
    std::vector<GameObject*> b = {&object("b0", &page), &object("b1", &page), &object("b2", &page)};
    GameObject& riser = object("riser", &page);
    // The height of 400 is the resting place: the show drops the riser to -1000, and by the last
    // sample it must have climbed back.
    riser.transform().setPosition({300.0f, 400.0f, 0.0f});
    auto& pop = page.addComponent<ScaleMe>();
    pop.buttons = {b[0], b[1], b[2]};
    pop.moveBtns = {&riser};

    page.setActive(true);
    // No frame runs between the show and this moment, so the zero scales and the lowered riser
    // checked next must come from the activation itself, not from a first update.
    const double shown = now();
    for (GameObject* o : b) EXPECT_EQ(sx(*o), 0.0f) << "every button starts at nothing";
    EXPECT_FLOAT_EQ(riser.transform().position().y, -1000.0f) << "the moving button starts below the screen";
    // Each button: 0 before its start, growing after it, whole half a second later.
    enum State { Waiting, Growing, Whole };
    // The buttons start at 0.2, 0.4 and 0.6 s and end half a second later, at 0.7, 0.9 and 1.1 s.
    // The samples sit 0.02 s to either side of these edges: at 0.68 the first button is still
    // growing, at 0.72 it is whole. The rows must stay in time order, because the clock only runs
    // forward.
    const struct {
        double at;
        State state[3];
    } samples[] = {{0.18, {Waiting, Waiting, Waiting}}, {0.22, {Growing, Waiting, Waiting}},
                   {0.38, {Growing, Waiting, Waiting}}, {0.42, {Growing, Growing, Waiting}},
                   {0.58, {Growing, Growing, Waiting}}, {0.62, {Growing, Growing, Growing}},
                   {0.68, {Growing, Growing, Growing}}, {0.72, {Whole, Growing, Growing}},
                   {0.92, {Whole, Whole, Growing}},     {1.12, {Whole, Whole, Whole}}};
    for (const auto& s : samples) {
        // Running to a moment counted from the show, not by the gap between samples, keeps frame
        // rounding from adding up over the ten rows.
        runTo(shown, s.at);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("button " + std::to_string(i) + " at " + std::to_string(s.at));
            const float k = sx(*b[i]);
            switch (s.state[i]) {
                case Waiting: EXPECT_EQ(k, 0.0f); break;
                // There is no upper bound, so an easing that swings past full size on its way
                // still counts as growing; exactly 1 does not.
                case Growing: EXPECT_TRUE(k > 0.0f && k != 1.0f) << k; break;
                case Whole: EXPECT_FLOAT_EQ(k, 1.0f); break;
            }
        }
    }
    EXPECT_FLOAT_EQ(riser.transform().position().y, 400.0f);
}

TEST_F(Motion, ButtonsHiddenMidPopAreWholeAtOnceAndPopAgainFromNothingWhenShown) {
    GameObject& page = object("page", nullptr, false);
    GameObject& button = object("button", &page);
    GameObject& riser = object("riser", &page);
    riser.transform().setPosition({0.0f, 250.0f, 0.0f});
    auto& pop = page.addComponent<ScaleMe>();
    pop.buttons = {&button};
    pop.moveBtns = {&riser};

    page.setActive(true);
    // The button's pop starts at 0.2 s, so it is 0.1 s into its half second here.
    t.runFor(0.3);
    // Without a pop really under way, the checks after the hide would pass without showing
    // anything.
    ASSERT_LT(sx(button), 1.0f);
    page.setActive(false);
    // No frame has run since the hide, so the full size has to be restored by the deactivation
    // itself.
    EXPECT_FLOAT_EQ(sx(button), 1.0f);
    EXPECT_FLOAT_EQ(riser.transform().position().y, 250.0f) << "back where it rises to";
    // The interrupted pop had 0.4 s left; a full second would let a surviving tween show itself by
    // moving the scale.
    t.runFor(1.0);
    EXPECT_FLOAT_EQ(sx(button), 1.0f) << "nothing left running while hidden";

    page.setActive(true);
    // Starting from 0 again while ending at 1 shows that the target size was not re-read from a
    // half-grown button.
    EXPECT_EQ(sx(button), 0.0f);
    t.runFor(1.0);
    EXPECT_FLOAT_EQ(sx(button), 1.0f) << "the full size again, not the size it was hidden at";
    EXPECT_FLOAT_EQ(riser.transform().position().y, 250.0f);
}

TEST_F(Motion, OnlyScaleUIPopsWhileTheGameIsPaused) {
    GameObject& page = object("page", nullptr, false);
    GameObject& gameTime = object("gameTime", &page);
    GameObject& realTime = object("realTime", &page);
    page.addComponent<ScaleMe>().buttons = {&gameTime};
    page.addComponent<ScaleUI>().buttons = {&realTime};

    // The pause comes before the show, so the game-time pop cannot get through even its opening
    // delay, and its button stays at exactly 0.
    engine::Time::setTimeScale(0.0);
    page.setActive(true);
    t.runFor(1.0);
    EXPECT_EQ(sx(gameTime), 0.0f);
    EXPECT_FLOAT_EQ(sx(realTime), 1.0f);
    engine::Time::setTimeScale(1.0);
    // One second of resumed game time covers the whole wait and pop, 0.2 + 0.5 s, which had not
    // advanced during the pause.
    t.runFor(1.0);
    EXPECT_FLOAT_EQ(sx(gameTime), 1.0f);
}

// ---- MoveUI ----

TEST_F(Motion, MoveUIFliesTheTopListInLocallyAndTheOthersInWorldCoordinatesThenFadesTheGroup) {
    GameObject& page = object("page", nullptr, false);
    // A parent that is moved and doubled tells local from world coordinates apart.
    GameObject& holder = object("holder", &page);
    // With this offset and the doubling below, local (10, 20) becomes world (100 + 2 * 10, 200 + 2
    // * 20) = (120, 240). An element flown in the wrong coordinates would miss its expected start.
    holder.transform().setLocalPosition({100.0f, 200.0f, 0.0f});
    holder.transform().setLocalScale(glm::vec3(2.0f));
    struct Case {
        const char* name;
        // A pointer to member lets one loop fill the four lists of the component and keeps each
        // list beside its expected start.
        std::vector<engine::Ref<GameObject>> MoveUI::*list;
        glm::vec3 from;  // where the flight starts: local for the top list, world for the others
        bool local;
    };
    // Each flight changes one axis and keeps the other at its resting value. The top list starts
    // at local y 1000, which is world y 200 + 2 * 1000 = 2200; the bottom list starts at world y
    // -1000, which is local y (-1000 - 200) / 2 = -600.
    const Case cases[] = {
        {"top", &MoveUI::top_UI, {10.0f, 1000.0f, 0.0f}, true},
        {"bottom", &MoveUI::bottom_UI, {120.0f, -1000.0f, 0.0f}, false},
        {"right", &MoveUI::right_UI, {1000.0f, 240.0f, 0.0f}, false},
        {"left", &MoveUI::left_UI, {-1000.0f, 240.0f, 0.0f}, false},
    };
    auto& move = page.addComponent<MoveUI>();
    // Filled in the order of the cases, so one index finds both an element and its expectations.
    std::vector<GameObject*> elements;
    for (const Case& c : cases) {
        GameObject& e = object(c.name, &holder);
        e.transform().setLocalPosition({10.0f, 20.0f, 0.0f});  // world (120, 240)
        (move.*c.list).push_back(&e);
        elements.push_back(&e);
    }
    // Reads a position in the coordinates its case is written in, so the start checks need no
    // conversion.
    auto at = [&](std::size_t i) {
        const engine::Transform& tr = elements[i]->transform();
        return cases[i].local ? tr.localPosition() : tr.position();
    };

    page.setActive(true);
    const double shown = now();
    ASSERT_NE(move.group(), nullptr) << "a group opacity was added when the component was created";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(at(i).x, cases[i].from.x, 1e-3f);
        EXPECT_NEAR(at(i).y, cases[i].from.y, 1e-3f);
    }
    runTo(shown, 0.45);
    for (std::size_t i = 0; i < elements.size(); ++i) EXPECT_NEAR(at(i).y, cases[i].from.y, 1e-3f) << "the delay";
    // Opacity does not wait for the flight's delay: 0.45 of 3 s gives 0.15 while the elements
    // still stand at their starts.
    EXPECT_NEAR(move.group()->alpha(), 0.15f, 0.02f) << "opacity climbs over 3 s from the show";
    // The flights are over just after 1.5 s. All four are now compared in local coordinates, since
    // local (10, 20) is the resting place whichever way an element flew.
    runTo(shown, 1.52);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(elements[i]->transform().localPosition().x, 10.0f, 1e-3f);
        EXPECT_NEAR(elements[i]->transform().localPosition().y, 20.0f, 1e-3f);
    }
    // The group is only half faded in when the elements land: 1.52 / 3 is about 0.507, inside the
    // tolerance.
    EXPECT_NEAR(move.group()->alpha(), 0.5f, 0.02f);
    runTo(shown, 3.1);
    EXPECT_FLOAT_EQ(move.group()->alpha(), 1.0f);
}

TEST_F(Motion, APageHiddenMidFlightHasItsElementsBackInPlaceAndFliesAgainWhenShown) {
    GameObject& page = object("page", nullptr, false);
    GameObject& box = object("box", &page);
    box.transform().setLocalPosition({0.0f, 50.0f, 0.0f});
    auto& move = page.addComponent<MoveUI>();
    move.top_UI = {&box};

    page.setActive(true);
    t.runFor(0.9);
    // More than 10 units above its resting 50, so the return checked after the hide is a real jump
    // and not the end of the flight.
    ASSERT_GT(box.transform().localPosition().y, 60.0f) << "mid-flight";
    page.setActive(false);
    EXPECT_FLOAT_EQ(box.transform().localPosition().y, 50.0f);

    page.setActive(true);
    // Checked before a frame runs: the second show has to place the box at the top and drop the
    // opacity at once.
    EXPECT_FLOAT_EQ(box.transform().localPosition().y, 1000.0f) << "from the top again";
    EXPECT_LT(move.group()->alpha(), 0.05f) << "and faded out again";
    t.runFor(1.6);
    EXPECT_FLOAT_EQ(box.transform().localPosition().y, 50.0f);
}

// ---- CrossFade ----

/// Opacity each frame over a span, and when fades in and out began.
struct Blinks {
    // Seconds since the watch began, in order; a fade is entered once, at the frame where the
    // opacity first moves that way.
    std::vector<double> ins, outs;
};
// Steps the engine frame by frame and turns the opacity curve into fade starts. For opacities 0,
// 0, 0.1, 0.2, 1, 1, 0.9 it records one fade in, at the frame showing 0.1, and one fade out, at
// the frame showing 0.9.
Blinks watch(enginetest::TestEngine& t, const engine::AlphaTarget& target, double seconds) {
    Blinks b;
    // Taken before the first frame, so a change made in that very frame is already noticed.
    float last = target.alpha();
    int direction = 0;
    const double start = t.engine.time().realtimeSinceStartup;
    // The small allowance keeps rounding in the summed clock from running one frame too many.
    while (t.engine.time().realtimeSinceStartup - start < seconds - 1e-9) {
        t.engine.frame();
        const float a = target.alpha();
        const int d = a > last ? 1 : a < last ? -1 : 0;
        // A fade is stepped in the frame it starts.
        const double began = t.engine.time().realtimeSinceStartup - start;
        if (d == 1 && direction != 1) b.ins.push_back(began);
        if (d == -1 && direction != -1) b.outs.push_back(began);
        // Level frames leave the direction alone, so a fade that pauses and then goes on the same
        // way is not counted as a second one.
        if (d != 0) direction = d;
        last = a;
    }
    return b;
}

void expectTimes(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    // A differing count ends this helper, not the calling test, and keeps the loop below from
    // indexing past the shorter list.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.015) << what << " " << i;
}

TEST_F(Motion, ALoopingCrossFadeShowsAgainAfterHalfASecondThenBlinksEveryOneAndAHalf) {
    GameObject& caption = object("caption", nullptr, false);
    auto& text = caption.addComponent<engine::ui::Text>();
    caption.addComponent<CrossFade>().loop = true;

    caption.setActive(true);
    EXPECT_EQ(text.alpha(), 0.0f);
    // The watch ends between the fade out at 4.5 s and the next fade in, due at 5.0 s, so the
    // lists hold exactly three entries each.
    const Blinks b = watch(t, text, 4.9);
    expectTimes(b.ins, {0.5, 2.0, 3.5}, "fade in");
    expectTimes(b.outs, {1.5, 3.0, 4.5}, "fade out");
}

TEST_F(Motion, ACrossFadeShownAgainRunsOneBlinkNotTwo) {
    GameObject& caption = object("caption", nullptr, false);
    auto& text = caption.addComponent<engine::ui::Text>();
    caption.addComponent<CrossFade>().loop = true;
    caption.setActive(true);
    // The fade out began at 1.5 s, so the caption is hidden 0.2 s into it.
    t.runFor(1.7);
    ASSERT_LT(text.alpha(), 1.0f) << "fading out";
    caption.setActive(false);
    t.runFor(0.5);
    EXPECT_FLOAT_EQ(text.alpha(), 1.0f) << "hidden, it is back to full opacity";

    caption.setActive(true);
    EXPECT_EQ(text.alpha(), 0.0f);
    // A blink left over from the first show would add fades at other times, and the count in
    // expectTimes would fail. The span takes in the fade in at 3.5 s and stops well before the
    // fade out at 4.5 s.
    const Blinks b = watch(t, text, 3.6);
    expectTimes(b.ins, {0.5, 2.0, 3.5}, "fade in");
    expectTimes(b.outs, {1.5, 3.0}, "fade out");
}

TEST_F(Motion, CrossFadeFadesOnRealTimeButWaitsOnGameTime) {
    GameObject& caption = object("caption", nullptr, false);
    auto& text = caption.addComponent<engine::ui::Text>();
    caption.addComponent<CrossFade>().loop = true;
    caption.setActive(true);
    // The fade in began at 0.5 s, so the pause falls 0.1 s into it.
    t.runFor(0.6);
    ASSERT_GT(text.alpha(), 0.0f);
    engine::Time::setTimeScale(0.0);
    t.runFor(0.5);
    EXPECT_FLOAT_EQ(text.alpha(), 1.0f) << "the fade in finished during the pause";
    // On a running game clock three seconds would hold two whole blinks, so an opacity still at 1
    // shows that the wait stands still.
    t.runFor(3.0);
    EXPECT_FLOAT_EQ(text.alpha(), 1.0f) << "the wait for the fade out holds";
    engine::Time::setTimeScale(1.0);
    // The fade out is due at 1.5 s of game time and 0.6 s had passed before the pause, so the
    // remaining 0.9 s fits in this second.
    t.runFor(1.0);
    EXPECT_LT(text.alpha(), 1.0f);
}

TEST_F(Motion, CrossFadeWorksOnTheTextWhenThereIsOneElseOnTheImage) {
    GameObject& both = object("both", nullptr, false);
    auto& bothImage = both.addComponent<engine::ui::Image>();
    auto& bothText = both.addComponent<engine::ui::Text>();
    both.addComponent<CrossFade>();
    GameObject& picture = object("picture", nullptr, false);
    auto& image = picture.addComponent<engine::ui::Image>();
    picture.addComponent<CrossFade>();

    both.setActive(true);
    picture.setActive(true);
    EXPECT_EQ(bothText.alpha(), 0.0f);
    // The image beside a text is left alone and stays opaque, while the image on its own, checked
    // next, is the one that fades.
    EXPECT_EQ(bothImage.alpha(), 1.0f);
    EXPECT_EQ(image.alpha(), 0.0f);
    t.runFor(1.1);
    EXPECT_FLOAT_EQ(bothText.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(image.alpha(), 1.0f) << "without loop it stays shown";
}

// ---- CrossFadeLogo ----

TEST_F(Motion, ALogoFadesInOnlyAfterItsFirstStartAndStaysOutWhenShownAgainWithoutALoop) {
    GameObject& logo = object("logo", nullptr, false);
    auto& image = logo.addComponent<engine::ui::Image>();
    auto& fade = logo.addComponent<CrossFadeLogo>();
    fade.alpha = 0.8f;

    logo.setActive(true);
    EXPECT_EQ(image.alpha(), 0.0f);
    // Just short of the one-second start delay, so the opacity must still be exactly 0.
    t.runFor(0.98);
    EXPECT_EQ(image.alpha(), 0.0f);
    t.runFor(1.1);
    // The fade in ends at the component's own alpha, not at full opacity.
    EXPECT_FLOAT_EQ(image.alpha(), 0.8f);

    logo.setActive(false);
    logo.setActive(true);
    EXPECT_EQ(image.alpha(), 0.0f);
    t.runFor(5.0);
    EXPECT_EQ(image.alpha(), 0.0f) << "the first start's fade in is not repeated";
}

TEST_F(Motion, ALoopingLogoPulsesAStartDelayApartAndARunningLoopBringsItBackAfterAShow) {
    GameObject& logo = object("logo", nullptr, false);
    auto& image = logo.addComponent<engine::ui::Image>();
    auto& fade = logo.addComponent<CrossFadeLogo>();
    fade.isLoopType = true;
    fade.duration = 0.5f;

    logo.setActive(true);
    // With a second between steps, the fades start at 1, 2, 3 and 4 s; the watch stops at 4.6 s,
    // before the fade in due at 5 s.
    const Blinks b = watch(t, image, 4.6);
    expectTimes(b.ins, {1.0, 3.0}, "fade in");
    expectTimes(b.outs, {2.0, 4.0}, "fade out");

    logo.setActive(false);
    logo.setActive(true);
    EXPECT_EQ(image.alpha(), 0.0f);
    // Hiding did not restart the loop: 4.6 + 0.6 = 5.2 s is past the fade in due at 5 s. A loop
    // begun afresh by the show would still be in its one-second delay.
    t.runFor(0.6);
    EXPECT_GT(image.alpha(), 0.0f) << "the loop's next fade in";
}

// ---- FadeIn ----

TEST_F(Motion, FadeInFallsFromOpaqueBlackOverItsTimeSinceTheSceneLoadedThenHides) {
    struct Case {
        float fadeInTime;
        double at;
        float opacity;  // < 0: hidden by then
    };
    // The expected opacity is 1 - at / fadeInTime: 0.5 s of 1 s and 1 s of 2 s both leave 0.5. A
    // time of 0 hides the object right away, and so does passing the end, as at 1.02 s of 1 s.
    const Case cases[] = {{0.0f, 0.01, -1.0f}, {1.0f, 0.0, 1.0f},   {1.0f, 0.5, 0.5f},
                          {1.0f, 0.99, 0.01f}, {1.0f, 1.02, -1.0f}, {2.0f, 1.0, 0.5f}};
    FadeIn* fade = nullptr;
    float fadeInTime = 0.0f;
    // The builder captures by reference and runs again at each load: it reads the fade time of the
    // current case and points fade at the component it has just made.
    t.engine.scenes().registerScene(1, "Fade", [&](engine::World& w) {
        w.beginBuild();
        GameObject& o = w.createObject("fade");
        o.addComponent<engine::ui::Image>();
        fade = &o.addComponent<FadeIn>();
        fade->fadeInTime = fadeInTime;
        w.endBuild();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE("fadeInTime " + std::to_string(c.fadeInTime) + " at " + std::to_string(c.at));
        // Must be set before the load, because the builder copies it into the component while the
        // scene is being built.
        fadeInTime = c.fadeInTime;
        t.engine.scenes().loadSceneNow("Fade");
        ASSERT_NE(fade, nullptr);
        GameObject& o = fade->gameObject();
        t.runFor(c.at);
        if (c.opacity < 0.0f) {
            EXPECT_FALSE(o.activeSelf());
            continue;
        }
        ASSERT_TRUE(o.activeSelf());
        const glm::vec4 colour = o.getComponent<engine::ui::Image>()->color();
        EXPECT_NEAR(colour.a, c.opacity, 0.011f);
        EXPECT_EQ(glm::vec3(colour), glm::vec3(0.0f)) << "black";
    }
}

// ---- PingPong ----

TEST_F(Motion, PingPongMultipliesTheScaleAndSwingsBackForEver) {
    GameObject& badge = object("badge", nullptr, false);
    badge.transform().setLocalScale({2.0f, 2.0f, 1.0f});
    auto& pulse = badge.addComponent<PingPong>();
    // A linear ease makes the values in between simple to work out.
    pulse.effectType = engine::Ease::Linear;
    badge.setActive(true);
    t.frames(1);  // its first start
    const double started = now();
    // The scale swings between 2.0 and 2.0 * 1.3 = 2.6, taking 0.3 s each way. At 0.45 s it is
    // halfway back, at 2.3; 3.0 s is five full swings of 0.6 s, so it is at 2.0 again.
    const struct {
        double at;
        float scale;
    } samples[] = {{0.15, 2.3f}, {0.3, 2.6f}, {0.45, 2.3f}, {0.6, 2.0f}, {0.9, 2.6f}, {3.0, 2.0f}};
    for (const auto& s : samples) {
        runTo(started, s.at);
        EXPECT_NEAR(badge.transform().localScale().x, s.scale, 0.05f) << s.at;
        EXPECT_NEAR(badge.transform().localScale().y, s.scale, 0.05f) << s.at;
        // The pulse leaves depth alone; only x and y are multiplied.
        EXPECT_FLOAT_EQ(badge.transform().localScale().z, 1.0f);
    }
}

// ---- LoadingPageA ----

TEST_F(Motion, TheLoadingCaptionGainsADotEveryIntervalAndStartsOverEverySecond) {
    GameObject& page = object("loading", nullptr, false);
    auto& caption = object("caption", &page).addComponent<engine::ui::Text>();
    auto& loading = page.addComponent<LoadingPageA>();
    loading.LoadingText = &caption;
    page.setActive(true);
    t.frames(1);
    const double started = now();  // the cycle began in that frame
    // Dots arrive at 0.2, 0.4 and 0.6 s, the full caption then holds, and the cycle restarts at 1
    // s. Each sample lies 0.05 s from an edge, so a frame of rounding cannot change the answer.
    const struct {
        double at;
        const char* caption;
    } samples[] = {{0.05, "Loading"},    {0.25, "Loading."}, {0.45, "Loading.."}, {0.65, "Loading..."},
                   {0.95, "Loading..."}, {1.05, "Loading"},  {1.25, "Loading."},  {2.05, "Loading"}};
    for (const auto& s : samples) {
        runTo(started, s.at);
        EXPECT_EQ(caption.text(), s.caption) << s.at;
    }

    page.setActive(false);
    // Blanked while hidden, so the caption found after the show must have been written by the new
    // cycle and not left over from the old one.
    caption.setText("");
    page.setActive(true);
    t.frames(2);
    EXPECT_EQ(caption.text(), "Loading") << "shown again, the caption cycles again";
    // Past the first dot at 0.2 s and before the second at 0.4 s, so the cycle began again from no
    // dots.
    t.runFor(0.25);
    EXPECT_EQ(caption.text(), "Loading.");
}

TEST_F(Motion, TheSpinnerTurnsFiveHundredDegreesASecondOfFrameTime) {
    GameObject& page = object("loading");
    GameObject& spinner = object("spinner", &page);
    auto& loading = page.addComponent<LoadingPageA>();
    loading.rotator = &spinner;
    t.frames(1);
    auto z = [&] { return spinner.transform().eulerAngles().z; };
    // Expected turn is -500 * timeScale * seconds: 0.4 s at half speed gives -100 degrees, and a
    // paused second gives none.
    const struct {
        double timeScale;
        double seconds;
        float turned;  // degrees, clockwise negative
    } cases[] = {{1.0, 0.1, -50.0f}, {1.0, 0.5, -250.0f}, {0.5, 0.4, -100.0f}, {0.0, 1.0, 0.0f}};
    for (const auto& c : cases) {
        engine::Time::setTimeScale(c.timeScale);
        const float before = z();
        t.runFor(c.seconds);
        // Euler angles wrap, so the plain difference may be off by whole turns: a reading that
        // goes from 0 to 310 becomes -50 here. The expected turn is folded the same way, -250
        // becoming 110, so the two can be compared.
        const float d = std::remainder(z() - before, 360.0f);
        EXPECT_NEAR(d, std::remainder(c.turned, 360.0f), 0.5f) << c.timeScale << " x " << c.seconds << " s";
    }
}

// ---- Utils ----

TEST_F(Motion, ResettingPlacementsUndoesWhatANewParentPassedOn) {
    GameObject& parent = object("parent");
    // The parent is moved and turned so that zeroing the item's local values alone would leave it
    // at (5, 6, 7) and facing 90 degrees away.
    parent.transform().setPosition({5.0f, 6.0f, 7.0f});
    parent.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    GameObject& item = object("item", &parent);
    item.transform().setLocalPosition({1.0f, 2.0f, 3.0f});
    item.transform().setLocalScale(glm::vec3(3.0f));
    item.transform().setLocalEulerAngles({10.0f, 20.0f, 30.0f});
    Utils::ResetPlacement(item.transform());
    // Position and rotation are checked in world space, the scale in local space: the item ends at
    // the world origin whatever its parent's placement.
    EXPECT_NEAR(glm::length(item.transform().position()), 0.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, so the absolute dot product with the
    // identity is 1 when nothing is turned.
    EXPECT_NEAR(std::abs(glm::dot(item.transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    EXPECT_EQ(item.transform().localScale(), glm::vec3(1.0f));

    GameObject& panel = object("panel");
    panel.addComponent<engine::ui::RectTransform>().setSize({400.0f, 300.0f});
    GameObject& element = object("element", &panel);
    auto& rect = element.addComponent<engine::ui::RectTransform>();
    rect.setAnchoredPosition({40.0f, -25.0f});
    element.transform().setLocalScale(glm::vec3(0.5f));
    element.transform().setLocalEulerAngles({0.0f, 0.0f, 45.0f});
    // The interface version resets relative to the parent instead: anchored position, local
    // rotation and local scale.
    Utils::ResetInterfacePlacement(rect);
    EXPECT_EQ(rect.anchoredPosition(), glm::vec2(0.0f));
    EXPECT_NEAR(std::abs(glm::dot(element.transform().localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    EXPECT_EQ(element.transform().localScale(), glm::vec3(1.0f));
}

}  // namespace
