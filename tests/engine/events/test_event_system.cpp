// The EventSystem: which element a finger presses, clicks, drags, several fingers at once, and
// the selected object.
#include "UiFixture.h"

#include "engine/ui/CanvasGroup.h"

#include <functional>

using namespace engine;
using namespace inputtest;
using ui::Button;

namespace {

/// Sets a flag on pointer down and clears it on up, like an on-screen area a game polls.
class PressArea : public Component, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
public:
    bool pressed = false;
    void onPointerDown(const ui::PointerEventData&) override { pressed = true; }
    void onPointerUp(const ui::PointerEventData&) override { pressed = false; }
};

/// In its update, notes whether the area was already pressed when a finger began.
class TouchWatcher : public Component {
public:
    // Not owned. The test sets it before it runs a frame with a finger in it, because update()
    // reads through it with no null check.
    PressArea* area = nullptr;
    // Gets one entry for each finger seen in its Began phase. For a finger on the area, false
    // would mean that update() ran before the pointer callback.
    std::vector<bool> seenAtBegin;

protected:
    void update() override {
        for (const input::Finger& f : input::Input::find()->fingers())
            if (f.phase == input::TouchPhase::Began) seenAtBegin.push_back(area->pressed);
    }
};

}  // namespace

// Suites are named after what they test.
using PointerEventSystem = UiFixture;

// A plain TEST, since each row builds a UiEnv of its own; canvases, groups and selection left by
// one row can't affect the next.
TEST(EventSystem, OverlappingElementsTopmostTakesThePressUnlessItLetsItThrough) {
    // lower at (100,100) 200x100, upper at (200,120) 200x100, upper added later (drawn on top);
    // the tap lands where they overlap.
    struct Case {
        const char* name;
        std::function<void(UiEnv&, Button& lower, Button& upper)> setup;
        int lowerClicks, upperClicks;
    };
    const Case cases[] = {
        {"later sibling is on top", [](UiEnv&, Button&, Button&) {}, 0, 1},
        {"upper not a raycast target passes through",
         [](UiEnv&, Button&, Button& u) { u.gameObject().getComponent<ui::Image>()->setRaycastTarget(false); }, 1, 0},
        {"upper group not blocking passes through",
         [](UiEnv&, Button&, Button& u) { u.gameObject().addComponent<ui::CanvasGroup>().setBlocksRaycasts(false); }, 1,
         0},
        {"upper not interactable blocks", [](UiEnv&, Button&, Button& u) { u.setInteractable(false); }, 0, 0},
        {"upper in a non-interactable group blocks",
         [](UiEnv&, Button&, Button& u) { u.gameObject().addComponent<ui::CanvasGroup>().setInteractable(false); }, 0,
         0},
        {"upper hidden", [](UiEnv&, Button&, Button& u) { u.gameObject().setActive(false); }, 1, 0},
        {"upper's button switched off: its picture still covers",
         [](UiEnv&, Button&, Button& u) { u.setEnabled(false); }, 0, 0},
        {"plain panel on top blocks",
         [](UiEnv& f, Button&, Button&) {
             // Created after both buttons under the same canvas, so it lies over them. It has an
             // Image but no handler, and the press still stops there.
             f.image("Panel", f.canvasObject, {0, 0}, {1920, 1080});
         },
         0, 0},
        {"panel in a group that does not block lets presses reach the buttons",
         [](UiEnv& f, Button&, Button&) {
             GameObject& p = f.image("Panel", f.canvasObject, {0, 0}, {1920, 1080});
             p.addComponent<ui::CanvasGroup>().setBlocksRaycasts(false);
             // Covers x 240 to 260 and y 140 to 160, so the tap at (250,150) lands on it as well
             // as on the panel. The group that lets it through is its parent's.
             f.image("Child", p, {240, 140}, {20, 20});  // inside the group: transparent too
         },
         0, 1},
        {"a group that ignores its parents blocks again inside a non-blocking one",
         [](UiEnv& f, Button&, Button&) {
             // Made with element() and so without an Image: Page can't be what stops the tap,
             // which leaves Cover as the one thing under test.
             GameObject& p = f.element("Page", f.canvasObject, {0, 0}, {1920, 1080});
             p.addComponent<ui::CanvasGroup>().setBlocksRaycasts(false);
             GameObject& cover = f.image("Cover", p, {0, 0}, {1920, 1080});
             cover.addComponent<ui::CanvasGroup>().setIgnoreParentGroups(true);
         },
         0, 0},
        {"canvas with the higher sort order is on top",
         [](UiEnv& f, Button& l, Button&) { l.transform().setParent(&f.makeCanvas("Top", 5).transform()); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiEnv f;
        int lowerClicks = 0, upperClicks = 0;
        // Lower covers x 100 to 300 and y 100 to 200, upper x 200 to 400 and y 120 to 220. They
        // share x 200 to 300 and y 120 to 200, which holds the tap at (250,150).
        Button& lower = f.button("Lower", f.canvasObject, {100, 100}, {200, 100}, &lowerClicks);
        Button& upper = f.button("Upper", f.canvasObject, {200, 120}, {200, 100}, &upperClicks);
        c.setup(f, lower, upper);
        f.tapAt({250, 150});
        EXPECT_EQ(lowerClicks, c.lowerClicks);
        EXPECT_EQ(upperClicks, c.upperClicks);
    }
}

TEST_F(PointerEventSystem, PressOnALabelGoesToItsButton) {
    int clicks = 0;
    Button& b = button("Play", canvasObject, {100, 100}, {300, 100}, &clicks);
    // The label is the button's child and covers the tap point, so its Image is what the finger
    // hits. It has no pointer handler, and the press goes up to the parent that has one.
    image("Label", b.gameObject(), {120, 120}, {260, 60});
    tapAt({250, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events.currentSelectedGameObject(), &b.gameObject());
    tapAt({50, 50});  // outside everything
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventSystem, TwoFingersOnTwoElementsArePressedAndReleasedApart) {
    GameObject& gas = image("Gas", canvasObject, {1600, 100}, {200, 200});
    GameObject& brake = image("Brake", canvasObject, {100, 100}, {200, 200});
    auto& gasRec = gas.addComponent<Recorder>();
    auto& brakeRec = brake.addComponent<Recorder>();

    // Both events wait in Input's queue until the next frames() call, so the two presses arrive in
    // the same frame and must be kept apart by finger id.
    finger(SDL_FINGERDOWN, 1, {1700, 200});
    finger(SDL_FINGERDOWN, 2, {200, 200});
    t.frames(1);
    EXPECT_EQ(gasRec.calls, std::vector<std::string>{"down"});
    EXPECT_EQ(brakeRec.calls, std::vector<std::string>{"down"});
    EXPECT_EQ(gasRec.events[0].pointerId, 1);
    EXPECT_EQ(brakeRec.events[0].pointerId, 2);
    EXPECT_NEAR(brakeRec.events[0].canvasPosition.x, 200.0f, 1e-2f);
    EXPECT_NEAR(brakeRec.events[0].canvasPosition.y, 200.0f, 1e-2f);
    EXPECT_TRUE(events.isPointerOverGameObject(1));
    EXPECT_EQ(events.pressedObject(2), &brake);

    finger(SDL_FINGERUP, 2, {200, 200});
    t.frames(1);
    EXPECT_EQ(brakeRec.calls, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(gasRec.calls, std::vector<std::string>{"down"}) << "the other finger still holds the gas";
    EXPECT_FALSE(events.isPointerOverGameObject(2));

    // The gas finger slides off before lifting: released, not clicked.
    finger(SDL_FINGERMOTION, 1, {1000, 600});
    // Queued together with the motion, so one frame handles both. The lift is at (1000,600),
    // outside the gas at x 1600 to 1800 and y 100 to 300, so "up" arrives without "click".
    finger(SDL_FINGERUP, 1, {1000, 600});
    t.frames(1);
    EXPECT_EQ(gasRec.calls, (std::vector<std::string>{"down", "up"}));
    EXPECT_NEAR(gasRec.events.back().screenPosition.x, 1000.0f, 1e-2f);
    EXPECT_NEAR(gasRec.events.back().screenPosition.y, 1080.0f - 600.0f, 1e-2f);
}

TEST_F(PointerEventSystem, DragInsideAPanelTakesThePressFromTheButtonUnderTheFinger) {
    GameObject& panel = image("Scroll", canvasObject, {0, 0}, {1000, 500});
    auto& drag = panel.addComponent<DragRecorder>();
    int clicks = 0;
    Button& b = button("Card", panel, {100, 100}, {200, 100}, &clicks);

    // injectDrag takes positions from 0 to 1 with y down, hence 1 - 150/1080 for canvas y 150. The
    // finger goes from x 200 to x 900, past the button's right edge at 300 but still on the panel.
    in.injectDrag({200.0f / 1920, 1 - 150.0f / 1080}, {900.0f / 1920, 1 - 150.0f / 1080}, 0.5);
    t.frames(8);
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    EXPECT_FALSE(b.pressed()) << "the button let go when the drag began";
    ASSERT_GE(drag.calls.size(), 4u);
    EXPECT_EQ(drag.calls.front(), "begin");
    EXPECT_EQ(drag.calls.back(), "end");
    EXPECT_EQ(drag.count("begin"), 1);
    EXPECT_EQ(drag.count("end"), 1);
    EXPECT_EQ(drag.count("down"), 0) << "the press went to the button";
    float lastX = 0.0f, summed = 0.0f;
    for (std::size_t i = 0; i < drag.calls.size(); ++i)
        if (drag.calls[i] == "drag") {
            EXPECT_GT(drag.events[i].canvasPosition.x, lastX);
            lastX = drag.events[i].canvasPosition.x;
            summed += drag.events[i].canvasDelta.x;
            EXPECT_TRUE(drag.events[i].dragging);
        }
    EXPECT_FLOAT_EQ(drag.events.back().canvasPosition.x, 900.0f);
    // The finger travels 900 - 200 = 700. A first delta measured from where the drag was
    // recognised, not from the press, would make the sum fall short.
    EXPECT_NEAR(summed, 700.0f, 1e-2f) << "drag deltas add up to the whole way from the press";
}

TEST_F(PointerEventSystem, DraggingTheObjectPressedKeepsItsPressAndEndsAfterTheLift) {
    GameObject& handle = image("Handle", canvasObject, {0, 0}, {1000, 500});
    auto& rec = handle.addComponent<DragRecorder>();
    // y 0.9 from the top is canvas y 108, and x runs from 100 to 400, so the whole path stays on
    // the handle. The lift is therefore on the object pressed and still gives a click.
    in.injectDrag({100.0f / 1920, 0.9f}, {400.0f / 1920, 0.9f}, 0.3);
    t.frames(6);
    // down, begin, up, click and end make five, with the drags in between not counted. The check
    // also keeps end() - 3 within the vector.
    ASSERT_GE(rec.calls.size(), 5u);
    EXPECT_EQ(rec.calls[0], "down");
    EXPECT_EQ(rec.calls[1], "begin");
    const std::vector<std::string> tail(rec.calls.end() - 3, rec.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"up", "click", "end"}));
}

TEST_F(PointerEventSystem, SmallMovesBelowTheThresholdStillClick) {
    int clicks = 0;
    button("Ok", canvasObject, {100, 100}, {200, 100}, &clicks);
    in.injectDrag({150.0f / 1920, 1 - 150.0f / 1080}, {155.0f / 1920, 1 - 150.0f / 1080}, 0.2);
    t.frames(5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventSystem, PressSelectsTheSelectableAndElsewhereClearsIt) {
    Button& a = button("A", canvasObject, {100, 100}, {100, 100});
    Button& b = button("B", canvasObject, {300, 100}, {100, 100});
    Button& off = button("Off", canvasObject, {500, 100}, {100, 100});
    off.setInteractable(false);
    image("Picture", canvasObject, {700, 100}, {100, 100});
    // Filled in by the listener during the click, because a check after tapAt() couldn't tell
    // whether the selection came before the click or after it.
    GameObject* selectedAtClick = nullptr;
    b.onClick().addListener([&] { selectedAtClick = events.currentSelectedGameObject(); });

    tapAt({150, 150});
    EXPECT_EQ(events.currentSelectedGameObject(), &a.gameObject());
    EXPECT_TRUE(a.selected());
    tapAt({350, 150});
    EXPECT_EQ(events.currentSelectedGameObject(), &b.gameObject());
    EXPECT_EQ(selectedAtClick, &b.gameObject()) << "the click's listeners see the pressed button selected";
    EXPECT_FALSE(a.selected());

    struct Case {
        const char* where;
        glm::vec2 at;
    };
    for (const Case& c :
         {Case{"nothing", {1500, 900}}, Case{"a greyed-out button", {550, 150}}, Case{"a picture", {750, 150}}}) {
        SCOPED_TRACE(c.where);
        tapAt({150, 150});
        ASSERT_EQ(events.currentSelectedGameObject(), &a.gameObject());
        tapAt(c.at);
        EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
        EXPECT_FALSE(a.selected());
    }

    events.setSelectedGameObject(&b.gameObject());
    EXPECT_TRUE(b.selected());
    // b must not be used after this, so the check goes through the event system alone. No frame
    // runs in between, which means the selection has to read as none at once.
    t.world().destroyImmediate(b.gameObject());
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr) << "a destroyed selection reads as none";
}

TEST_F(PointerEventSystem, PointerDownReachesAnElementBeforeUpdatesSeeTheFingerBegin) {
    GameObject& region = image("TouchRegion", canvasObject, {960, 0}, {960, 1080});
    auto& area = region.addComponent<PressArea>();
    auto& watcher = t.world().createObject("Orbit").addComponent<TouchWatcher>();
    watcher.area = &area;

    finger(SDL_FINGERDOWN, 4, {1500, 500});
    t.frames(1);
    // Finger 5 begins at x 200, outside the region that starts at x 960. The watcher notes true a
    // second time because finger 4 has not lifted, not because this finger pressed anything.
    finger(SDL_FINGERDOWN, 5, {200, 500});  // outside the region
    t.frames(1);
    EXPECT_EQ(watcher.seenAtBegin, (std::vector<bool>{true, true})) << "the first finger still holds the region";
    finger(SDL_FINGERUP, 4, {1500, 500});
    t.frames(1);
    EXPECT_FALSE(area.pressed);
    EXPECT_EQ(events.pressedObject(5), nullptr);
    EXPECT_FALSE(events.isPointerOverGameObject(5));
}

TEST_F(PointerEventSystem, AButtonThatRemovesItselfOnClickLeavesTheElementBelowPressable) {
    int lowerClicks = 0, closeClicks = 0;
    button("Below", canvasObject, {100, 100}, {200, 200}, &lowerClicks);
    Button& close = button("Close", canvasObject, {100, 100}, {200, 200}, &closeClicks);
    // The listener runs inside the button's own click, so it asks for destroy() and not
    // destroyImmediate(), which the selection test uses outside callbacks.
    close.onClick().addListener([&] { t.world().destroy(close.gameObject()); });
    tapAt({200, 200});
    EXPECT_EQ(closeClicks, 1);
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
    tapAt({200, 200});
    EXPECT_EQ(lowerClicks, 1);
}

TEST_F(PointerEventSystem, CanvasFittedToMorePixelsThanTheWindowHasPointsStillHitsUnderTheFinger) {
    // A high-density screen: the canvas is fitted to 3840x2160 pixels, fingers come in points.
    canvasObject.getComponent<ui::Canvas>()->setReferenceResolution({1920, 1080});
    // 3840x2160 against a reference of 1920x1080 is a scale of 2, so canvas coordinates keep their
    // 1920x1080 range while the fitted pixels are double the window points.
    canvasObject.getComponent<ui::Canvas>()->applyScreen({3840, 2160});
    int clicks = 0;
    button("Corner", canvasObject, {1800, 0}, {120, 100}, &clicks);
    in.injectTap({1860.0f / 1920, 1 - 50.0f / 1080});
    t.frames(2);
    EXPECT_EQ(clicks, 1);
    glm::vec2 centre;
    ASSERT_TRUE(events.screenCenterOf(*t.world().find("Canvas/Corner"), centre));
    // The result is in window points with y down. The button's centre is canvas (1860,50), giving
    // (1860,1030); a result in pixels would be (3720,2060).
    EXPECT_NEAR(centre.x, 1860.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 1080.0f - 50.0f, 1e-3f);
}

TEST_F(PointerEventSystem, SceneChangeReleasesPressesOnObjectsThatSurviveIt) {
    t.engine.scenes().registerScene(1, "MainMenu", [](World&) {});
    // Keeping the canvas keeps its child Popup too, and the popup reference below is valid after
    // the load for that reason. The new scene itself builds nothing.
    canvasObject.setKeepAcrossScenes(true);
    auto& popup = image("Popup", canvasObject, {0, 0}, {500, 500}).addComponent<Recorder>();
    finger(SDL_FINGERDOWN, 1, {100, 100});
    t.frames(1);
    t.engine.scenes().loadScene("MainMenu");
    t.frames(1);
    EXPECT_EQ(popup.calls, (std::vector<std::string>{"down", "up"})) << "released, not clicked";
    finger(SDL_FINGERUP, 1, {100, 100});
    t.frames(1);
    EXPECT_EQ(popup.calls.size(), 2u) << "the old finger's lift is no press of the new scene";
}
