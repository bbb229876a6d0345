// The script driver's input actions: tap, drag, click, type, key and tilt, run from script text.
#include "UiFixture.h"

#include "engine/core/Script.h"
#include "engine/events/InputActions.h"
#include "engine/ui/InputField.h"

using namespace engine;
using namespace inputtest;

namespace {

// The UiEnv base is built first, then script, so in and events already exist when the constructor
// hands all three to defineInputActions().
struct ActionsEnv : UiEnv {
    Script& script = t.engine.addSubsystem<Script>();
    ActionsEnv() { input::defineInputActions(script, in, events); }

    /// Parses the script text and runs `seconds` of frames.
    void run(const std::string& text, double seconds = 1.0) {
        std::string error;
        // In a void helper, ASSERT_TRUE returns from run() alone: after a parse error no frames
        // run, but the calling test goes on to its own checks.
        ASSERT_TRUE(script.parse(text, "test.script", error)) << error;
        t.runFor(seconds);
    }
};

struct ActionsTest : ::testing::Test, ActionsEnv {};

}  // namespace

TEST_F(ActionsTest, ClickPressesTheElementByPathOrByItsOnlyName) {
    GameObject& page = element("menuPage", canvasObject, {0, 0}, {1920, 1080});
    int play = 0, settings = 0;
    button("Play", page, {800, 400}, {300, 120}, &play);
    button("SettingsOpen", page, {100, 900}, {100, 100}, &settings);
    run("0 click Canvas/menuPage/Play\n0.3 click SettingsOpen\n");
    EXPECT_EQ(play, 1);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(events.currentSelectedGameObject(), t.world().find("SettingsOpen"));
}

TEST_F(ActionsTest, ClickAmongSameNamedElementsTakesTheOneAFingerCanReach) {
    // Two pages with a "Back" button each; the upper page covers the lower one's button.
    GameObject& lower = element("garage", canvasObject, {0, 0}, {1920, 1080});
    // The two Back buttons have the same rectangle. The upper page has an Image, which covers the
    // lower button, while the lower page has none, so a finger on the shared spot can reach just
    // the upper one.
    GameObject& upper = image("levelSelection", canvasObject, {0, 0}, {1920, 1080});
    int lowerBack = 0, upperBack = 0;
    button("Back", lower, {50, 950}, {100, 100}, &lowerBack);
    button("Back", upper, {50, 950}, {100, 100}, &upperBack);
    run("0 click Back\n");
    EXPECT_EQ(upperBack, 1);
    EXPECT_EQ(lowerBack, 0);
}

TEST(InputActions, ClickThatCannotPressWarnsAndPressesNothing) {
    struct Case {
        const char* script;
        const char* warning;
    };
    const Case cases[] = {
        {"0 click Canvas/Nowhere\n", "no object 'Canvas/Nowhere'"},
        {"0 click Hidden\n", "'Canvas/Hidden' is not active"},
        {"0 click Covered\n", "'Canvas/Covered' is covered by 'Canvas/Popup'"},
        {"0 click Outside\n", "is off the screen"},
        {"0 click Ghost\n", "takes no presses"},
        {"0 click Thing\n", "'Thing' is not an interface element"},
        {"0 click Twin\n", "several active elements are named 'Twin'"},
        {"0 tap 1.5 0.5\n", "off the screen"},
        {"0 tap x 0.5\n", "'x' is not a number"},
        {"0 key NoSuchKey\n", "unknown key 'NoSuchKey'"},
        {"0 tilt 2\n", "is not a tilt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ActionsEnv f;
        int clicks = 0;
        f.button("Hidden", f.canvasObject, {0, 0}, {100, 100}, &clicks).gameObject().setActive(false);
        f.button("Covered", f.canvasObject, {200, 200}, {100, 100}, &clicks);
        // Popup covers 150 to 550 on both axes, so it hides Covered at 200 to 300. Outside starts
        // at x 2500, past the 1920 wide screen.
        f.image("Popup", f.canvasObject, {150, 150}, {400, 400});
        f.button("Outside", f.canvasObject, {2500, 200}, {100, 100}, &clicks);
        f.button("Ghost", f.canvasObject, {1000, 200}, {100, 100}, &clicks)
            .gameObject()
            .getComponent<ui::Image>()
            ->setRaycastTarget(false);
        f.t.world().createObject("Thing");
        f.button("Twin", f.canvasObject, {1200, 800}, {100, 100}, &clicks);
        f.button("Twin", f.canvasObject, {1400, 800}, {100, 100}, &clicks);
        // Spans x 1150 to 1650 and y 750 to 950, over the twins at y 800 to 900. With neither one
        // reachable, the name can't be settled by what a finger can hit and stays ambiguous.
        f.image("Blanket", f.canvasObject, {1150, 750}, {500, 200});  // covers both twins

        // Takes over the default logger until the end of this round. It is declared after the
        // elements are made, so what it holds comes from the script run.
        LogCapture log;
        f.run(c.script, 0.5);
        EXPECT_NE(log.text().find(c.warning), std::string::npos) << log.text();
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(f.in.touchCount(), 0);
    }
}

TEST_F(ActionsTest, ClickOnAGreyedOutButtonWarnsAndTheButtonIgnoresIt) {
    int clicks = 0;
    button("Buy", canvasObject, {100, 100}, {200, 100}, &clicks).setInteractable(false);
    LogCapture log;
    run("0 click Buy\n");
    EXPECT_NE(log.text().find("not interactable"), std::string::npos) << log.text();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ActionsTest, TapAndDragUseNormalisedScreenPositionsFromTheTopLeft) {
    int clicks = 0;
    button("TopLeft", canvasObject, {0, 980}, {200, 100}, &clicks);  // top-left corner of the screen
    GameObject& area = image("Orbit", canvasObject, {960, 0}, {960, 1080});
    auto& drag = area.addComponent<DragRecorder>();
    // The tap is at canvas (96,1026), inside the button at x 0 to 200 and y 980 to 1080. The drag
    // runs at y 540 from x 1152 to 1728, within Orbit, and ends at 0.6 s, before run() stops at 1
    // s.
    run("0 tap 0.05 0.05\n0.2 drag 0.6 0.5 0.9 0.5 0.4\n");
    EXPECT_EQ(clicks, 1);
    ASSERT_FALSE(drag.calls.empty());
    EXPECT_EQ(drag.count("begin"), 1);
    EXPECT_EQ(drag.count("end"), 1);
    EXPECT_NEAR(drag.events.back().canvasPosition.x, 0.9f * 1920.0f, 1e-2f);
    EXPECT_NEAR(drag.events.back().canvasPosition.y, 540.0f, 1e-2f);
}

TEST_F(ActionsTest, TypeSelectsTheFieldAndTypesAfterWhatItHolds) {
    GameObject& field = image("inputFieldObj", canvasObject, {700, 500}, {500, 80});
    auto& f = field.addComponent<ui::InputField>();
    std::string ended;
    f.onEndEdit().addListener([&](const std::string& s) { ended = s; });
    run("0 type Canvas/inputFieldObj Road King\n");
    EXPECT_EQ(f.text(), "Road King") << "the rest of the line, blanks included";
    EXPECT_EQ(events.currentSelectedGameObject(), &field);
    // Both due on the same frame: the key waits for the text, which waits for the tap.
    run("0 type inputFieldObj !\n0 key Return\n");
    EXPECT_EQ(f.text(), "Road King!");
    EXPECT_EQ(ended, "Road King!") << "Return ends the edit";

    LogCapture log;
    image("NotAField", canvasObject, {0, 0}, {50, 50});
    run("0 type NotAField hello\n");
    EXPECT_NE(log.text().find("not an input field"), std::string::npos);
}

TEST_F(ActionsTest, KeyBackPressesTheBackKeyForOneFrame) {
    struct BackCounter : Component {
        int presses = 0;
        // Adds one for each frame in which back reads as pressed, so a key held for two frames
        // would count twice. The total of 2 below thus means one frame for each of the two key
        // lines.
        void update() override { presses += input::Input::find()->backPressed() ? 1 : 0; }
    };
    auto& counter = t.world().createObject("Hub").addComponent<BackCounter>();
    run("0.25 key back\n0.5 key Escape\n", 1.0);
    EXPECT_EQ(counter.presses, 2);
}

TEST_F(ActionsTest, TiltSetsTheSimulatedAccelerometer) {
    run("0 tilt -0.5\n", 0.2);
    EXPECT_FLOAT_EQ(in.acceleration().x, -0.5f);
    // Runs another second with no script line left to do, so a value that sprang back to rest
    // would show up here.
    t.runFor(1.0);
    EXPECT_FLOAT_EQ(in.acceleration().x, -0.5f) << "it stays where the script put it";
}
