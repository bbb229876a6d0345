// The level scene's touch orbit and touch region fed with real SDL events (mouse buttons,
// motion and fingers pushed into SDL's queue and read by the game's own pump), and the camera's
// small-prop culling in the built scene, checked by pixel. Needs SDL's offscreen video driver;
// skipped when no window can be made on this machine.

#include "../../engine/events/RealInput.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shapes.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "tandem/game/CameraTouchMovementControl.h"
#include "tandem/game/GameManager.h"
#include "tandem/game/InGameScene.h"
#include "tandem/game/TouchRegion.h"
#include "tandem/state/SharedState.h"
#include "vehicle/controls/TouchControls.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using engine::GameObject;
using tandem::CameraTouchMovementControl;
using tandem::TouchRegion;

namespace {

// A level scene is built in a full engine on a virtual clock and stepped frame by frame, while
// tests queue SDL events and then read back what came of them. An event takes effect once a later
// engine frame reads the queue, so the helpers push first and step afterwards. Results are read
// from the orbit's transform, the active state of named objects, the touch control's finger ids
// and the camera's projection. enterLevel must come before any pitch, yaw or drag check, as it
// looks up the orbit they read. The window is shared by the whole suite, while the engine and the
// store are new for each test.
constexpr int kW = 1280, kH = 720;

class LevelSceneInput : public ::testing::Test {
protected:
    // Opened once for the suite. If no window can be made, window_ stays null and the reason is
    // kept, so that each test skips itself in SetUp instead of failing.
    static void SetUpTestSuite() { window_ = enginetest::openOffscreenWindow({kW, kH}, skipReason_); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        // GTEST_SKIP returns from SetUp, and the test body is then not run. TearDown still runs,
        // with engine_ never having been made.
        if (!window_) GTEST_SKIP() << skipReason_;
        spdlog::set_level(spdlog::level::warn);
        engine::Paths::setAssetRoot(TD_SOURCE_ASSETS);
        store_.openInMemory();
        engine::Store::bind(&store_);
        store_.setString("HELP", "true");
        tandem::ResetRunWideValues();
        engine::render::RenderSettings::reset();
        // SDL's queue belongs to the process, not to the engine. Events left by a test that
        // stopped half way through a drag would otherwise be read as this test's input.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(),
                                                   engine::Engine::Config{1.0 / 30.0, 0.0});
        input_ = &engine_->addSubsystem<engine::input::Input>();
        input_->setWindow(window_);
        // The event system is handed the Input pointer, so Input has to be added first.
        events_ = &engine_->addSubsystem<engine::ui::EventSystem>(input_);
        engine::ui::UiSystem::Config ui;
        ui.screenSize = {kW, kH};
        engine_->addSubsystem<engine::ui::UiSystem>(engine_->dispatcher(), ui);
        engine_->addSubsystem<engine::TweenSystem>();
        engine_->addSubsystem<engine::physics::PhysicsWorld>();
        engine::render::Camera::setScreenSize({kW, kH});
    }
    void TearDown() override {
        // The engine, with the scene in it, is destroyed while the store is still bound, so
        // objects being torn down can still reach it.
        engine_.reset();
        engine::Store::unbindIf(&store_);
        engine::render::RenderSettings::reset();
    }

    /// Enters the level scene as the menu would, and runs until the instruction is up.
    void enterLevel(int level, bool race) {
        // These shared values are set ahead of the load, so that the scene's builder and the
        // start-up of its objects find them in place.
        tandem::MenuShared::playWithoutChain = race;
        tandem::LevelSelectionShared::LevelNumber = level;
        tandem::UpgradeShared::carIndex = 0;
        tandem::GameManagerShared::cameFromMenu = true;
        engine_->scenes().registerScene(2, "InGame", tandem::BuildInGameScene);
        engine_->scenes().loadSceneNow("InGame");
        // Stops at the first frame that shows the instruction. After 120 frames without it the
        // assertion below reports the failure, so a broken scene can't hang the test.
        for (int i = 0; i < 120 && !shown("Canvas/instruction_1"); ++i) engine_->frame();
        ASSERT_TRUE(shown("Canvas/instruction_1"));
        // Borrowed from the loaded scene's world: the pointer is good only as long as that object
        // lives.
        orbit_ = &engine_->world().find("FollowCamera/CameraOrbit")->transform();
    }
    // An object that doesn't exist counts as hidden, and so does an active one under an inactive
    // parent. Tests can therefore ask about controls that this level may not have built.
    bool shown(const std::string& path) const {
        const GameObject* o = engine_->world().find(path);
        return o && o->activeInHierarchy();
    }
    // Counts on realtimeSinceStartup, so the loop still ends if the game's own time is held, as it
    // may be on the pause page. The 1e-9 keeps rounding in the summed frame times from adding one
    // frame too many.
    void run(double seconds) {
        const double end = engine_->time().realtimeSinceStartup + seconds;
        while (engine_->time().realtimeSinceStartup + 1e-9 < end) engine_->frame();
    }
    /// Window points of an element's centre.
    glm::vec2 centreOf(const std::string& path) const {
        const GameObject* o = engine_->world().find(path);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A missing element records a failure and gives (0, 0).
        EXPECT_NE(o, nullptr) << path;
        glm::vec2 at{0.0f};
        if (o) {
            EXPECT_TRUE(events_->screenCenterOf(*o, at)) << path;
        }
        return at;
    }

    // ---- real SDL events, through SDL's queue ----
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void mouseButton(bool down, glm::vec2 at) {
        enginetest::pushMouseButton(*window_, down, at);
        // Remembered because each later motion event has to say whether the button is down; this
        // is what tells a drag from a hover.
        mouseHeld_ = down;
    }
    void mouseMove(glm::vec2 at) { enginetest::pushMouseMove(*window_, at, mouseHeld_); }
    // Press and release are queued with no frame between them, so the game reads both in the same
    // frame. The 0.2 seconds afterwards let the button's action show.
    void click(glm::vec2 at) {
        mouseButton(true, at);
        mouseButton(false, at);
        run(0.2);
    }
    static void finger(Uint32 type, SDL_FingerID id, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window, not in points: the free point
        // (640, 302.4) becomes (0.5, 0.42).
        e.tfinger.x = at.x / kW;
        e.tfinger.y = at.y / kH;
        push(e);
    }
    /// A mouse drag (fingerId 0) or a finger drag: down, `steps` frames of motion, up.
    void drag(glm::vec2 from, glm::vec2 to, int steps, SDL_FingerID fingerId = 0) {
        // Id 0 is taken to mean the mouse, so a real finger needs a non-zero id here.
        if (fingerId) finger(SDL_FINGERDOWN, fingerId, from);
        else mouseButton(true, from);
        // The press gets a frame of its own, so that whatever lies under it has taken the pointer
        // before the first motion comes.
        engine_->frame();
        for (int i = 1; i <= steps; ++i) {
            // Starting at 1 makes the first motion a real move and puts the last one exactly on
            // `to`. A drag of 300 points in 8 steps moves 37.5 points a frame.
            const glm::vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            if (fingerId) finger(SDL_FINGERMOTION, fingerId, at);
            else mouseMove(at);
            engine_->frame();
        }
        if (fingerId) finger(SDL_FINGERUP, fingerId, to);
        else mouseButton(false, to);
        engine_->frame();
    }

    // ---- what the player sees ----
    float pitch() const {
        const float x = orbit_->localEulerAngles().x;
        // Euler angles may come back in 0 to 360, so an upward tilt of 10 degrees reads as 350.
        // Folding it to -10 lets the limits be checked with plain comparisons.
        return x > 180.0f ? x - 360.0f : x;
    }
    float yaw() const { return orbit_->localEulerAngles().y; }
    /// Degrees the yaw has turned from `yaw0`, either way round.
    float turnedFrom(float yaw0) const {
        // Takes the shorter way round: from 350 to 10 the plain difference is 340, and the result
        // is 20. It can't exceed 180, and a full turn reads as 0.
        const float d = std::fmod(std::abs(yaw() - yaw0), 360.0f);
        return std::min(d, 360.0f - d);
    }
    /// The player's car projected into the main camera's view.
    ::testing::AssertionResult carInView() const {
        const engine::render::Camera* cam = engine::render::Camera::main();
        const tandem::GameManager* gm = tandem::GameManager::instance.get();
        const GameObject* body = gm ? gm->PlayerBody() : nullptr;
        if (!cam || !body) return ::testing::AssertionFailure() << "no main camera or player body";
        const glm::vec3 v = cam->worldToViewportPoint(body->transform().position());
        // The depth test is needed as well as the two ranges, since a point behind the camera can
        // still project to x and y between 0 and 1.
        if (v.z > 0.0f && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the car is at viewport (" << v.x << ", " << v.y << ") depth " << v.z
                                             << " with pitch " << pitch() << " and yaw " << yaw();
    }
    ::testing::AssertionResult pitchInLimits() const {
        const float p = pitch();
        if (p >= 10.0f - 1e-3f && p <= 80.0f + 1e-3f) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pitch " << p;
    }
    /// A point on the free part of the screen: the touch region takes presses there.
    glm::vec2 freePoint() const { return {kW * 0.5f, kH * 0.42f}; }

    static inline engine::platform::Window* window_ = nullptr;
    static inline std::string skipReason_;
    engine::KeyValueStore store_;
    std::unique_ptr<engine::Engine> engine_;
    engine::input::Input* input_ = nullptr;
    engine::ui::EventSystem* events_ = nullptr;
    engine::Transform* orbit_ = nullptr;
    bool mouseHeld_ = false;
};

}  // namespace

TEST_F(LevelSceneInput, MouseClicksOnButtonsAndHoverNeverTurnTheCamera) {
    enterLevel(3, true);
    const float pitch0 = pitch(), yaw0 = yaw();
    // Each step is compared with the pose from before the first click, not with the step before
    // it, so small turns that add up are caught too.
    auto unturned = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_NEAR(pitch(), pitch0, 1e-3f);
        EXPECT_NEAR(yaw(), yaw0, 1e-3f);
        EXPECT_TRUE(carInView());
    };

    click(centreOf("Canvas/instruction_1/box/HideInstruction_1"));
    EXPECT_FALSE(shown("Canvas/instruction_1")) << "START took the click";
    unturned("click on START");

    for (int i = 0; i <= 10; ++i) {
        // Sweeps x from 64 to 1216 while y jumps between 576 and 144, all with no button held, so
        // the pointer passes over both buttons and free screen.
        mouseMove({kW * 0.05f + kW * 0.09f * static_cast<float>(i), kH * (i % 2 ? 0.2f : 0.8f)});
        engine_->frame();
    }
    unturned("hover across the screen");

    run(4.0);  // the countdown, then the driving controls
    ASSERT_TRUE(shown("Canvas/controls"));
    click(centreOf("Canvas/PauseClick"));
    ASSERT_TRUE(shown("Canvas/pausePage"));
    unturned("click on pause");
    mouseMove(freePoint());
    engine_->frame();
    click(centreOf("Canvas/pausePage/box/ResumeClick"));
    EXPECT_FALSE(shown("Canvas/pausePage"));
    unturned("click on resume");
    EXPECT_FALSE(input_->finger(engine::input::Input::kMouseFingerId)) << "a release frees the mouse's finger";
}

TEST_F(LevelSceneInput, MouseDragOnTheFreeScreenSwingsTheCameraRoundTheCar) {
    enterLevel(3, true);
    click(centreOf("Canvas/instruction_1/box/HideInstruction_1"));
    run(4.0);
    // Guards the rest of the test: if some other element covered this point, the drags below would
    // never reach the touch region.
    ASSERT_EQ(events_->pressTargetAt(freePoint()).target, &TouchRegion::Instance->gameObject());

    struct Case {
        const char* name;
        glm::vec2 by;  // window points
    };
    // The drags with a vertical part go down, up, then down again. None pushes on against a limit
    // the one before may have reached, where the pitch couldn't change and the EXPECT_NE below
    // would fail. The upward one ends at y = -97.6, beyond the window's edge.
    const Case cases[] = {
        {"right", {300, 0}},    {"left, far", {-600, 0}}, {"down hard", {0, 400}},
        {"up hard", {0, -400}}, {"diagonal", {250, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each case, since a case starts from wherever the one before left the
        // camera.
        const float yaw0 = yaw(), pitch0 = pitch();
        drag(freePoint(), freePoint() + c.by, 8);
        if (c.by.x != 0.0f) {
            EXPECT_GT(turnedFrom(yaw0), 2.0f) << "a sideways drag turns the camera";
        }
        if (c.by.y != 0.0f) {
            EXPECT_NE(pitch(), pitch0) << "an upward or downward drag pitches it";
        }
        EXPECT_TRUE(pitchInLimits());
        EXPECT_TRUE(carInView());
        // The turn runs out after the lift; the car stays in view all the while.
        for (int i = 0; i < 60; ++i) {
            engine_->frame();
            ASSERT_TRUE(pitchInLimits()) << "frame " << i;
            ASSERT_TRUE(carInView()) << "frame " << i;
        }
    }
    // -1 stands for no finger.
    EXPECT_EQ(CameraTouchMovementControl::Instance->rotationFingerId, -1) << "the lift freed the turning finger";
}

TEST_F(LevelSceneInput, PressesOnButtonsPanelsAndDrivingControlsNeverTurnTheCamera) {
    enterLevel(3, true);
    click(centreOf("Canvas/instruction_1/box/HideInstruction_1"));
    run(4.0);
    const char* elements[] = {"Canvas/PauseClick",
                              "Canvas/CameraChange",
                              "Canvas/coinBox",
                              "Canvas/timerBox",
                              "Canvas/mapFrame",
                              "Canvas/controls/TouchControls/Gas",
                              "Canvas/controls/TouchControls/Brake",
                              "Canvas/controls/TouchControls/ButtonControls/Left",
                              "Canvas/controls/TouchControls/ButtonControls/Right"};
    for (const char* path : elements) {
        SCOPED_TRACE(path);
        if (!shown(path)) continue;  // a steering type not chosen
        const glm::vec2 at = centreOf(path);
        // Asks the hit test directly first, so a failure shows whether the wrong element took the
        // press or the orbit turned in spite of the right one taking it.
        EXPECT_NE(events_->pressTargetAt(at).target, &TouchRegion::Instance->gameObject());
        const float yaw0 = yaw();
        drag(at, at + glm::vec2(200.0f, -60.0f), 6, 5);  // a finger
        // A turn goes on for a while after the lift, so time is given for it to show before the
        // yaw is compared.
        run(0.5);
        drag(at, at + glm::vec2(-200.0f, 60.0f), 6);  // the mouse
        run(0.5);
        EXPECT_LT(turnedFrom(yaw0), 1e-3f);
        EXPECT_TRUE(carInView());
        // A press on the pause button may have opened the pause page. It is closed so that the
        // next element is tried in a running level.
        if (shown("Canvas/pausePage")) click(centreOf("Canvas/pausePage/box/ResumeClick"));
    }
}

TEST_F(LevelSceneInput, ThumbsOnTheControlsAndAFingerTurningTheCameraWorkTogether) {
    enterLevel(3, true);
    click(centreOf("Canvas/instruction_1/box/HideInstruction_1"));
    run(4.0);
    const std::string gasPath = "Canvas/controls/TouchControls/Gas";
    // The second thumb takes the left steering button if that steering type is on screen,
    // otherwise the brake. Either one must carry a HoldButton, which `held` reads.
    const std::string steerPath = shown("Canvas/controls/TouchControls/ButtonControls/Left")
                                      ? "Canvas/controls/TouchControls/ButtonControls/Left"
                                      : "Canvas/controls/TouchControls/Brake";
    auto held = [&](const std::string& path) {
        return engine_->world().find(path)->getComponent<vehicle::HoldButton>()->pressed();
    };
    const glm::vec2 gas = centreOf(gasPath), steer = centreOf(steerPath);
    CameraTouchMovementControl& orbit = *CameraTouchMovementControl::Instance.get();

    // Both thumbs stay down while one finger after another turns the camera.
    finger(SDL_FINGERDOWN, 1, gas);
    // With thumbs on ids 1 and 9, the turning fingers 2 to 4 are neither the lowest nor the
    // highest id down, so picking a finger by id order would not pass.
    finger(SDL_FINGERDOWN, 9, steer);
    run(0.5);
    EXPECT_TRUE(held(gasPath) && held(steerPath)) << "the thumbs hold their controls";
    for (SDL_FingerID turning : {2, 3, 4}) {
        SCOPED_TRACE(turning);
        const float yaw0 = yaw();
        drag(freePoint(), freePoint() + glm::vec2(250.0f, 0.0f), 6, turning);
        EXPECT_GT(turnedFrom(yaw0), 2.0f) << "every new finger on the free screen turns the camera";
        EXPECT_TRUE(carInView());
        EXPECT_TRUE(held(gasPath) && held(steerPath)) << "the thumbs still hold their controls";
        // Lets the last turn run out, so that it isn't counted in the next finger's yaw.
        run(1.0);
    }
    finger(SDL_FINGERUP, 1, gas);
    finger(SDL_FINGERUP, 9, steer);
    run(0.5);

    // Two fingers landing in one frame, the pedal's first: only the other one turns the camera.
    finger(SDL_FINGERDOWN, 7, gas);
    finger(SDL_FINGERDOWN, 8, freePoint());
    engine_->frame();
    // The pedal's finger was queued first and still isn't the one that turns. Where a finger
    // landed decides its role, not the order of arrival.
    EXPECT_EQ(orbit.rotationFingerId, 8);
    EXPECT_EQ(orbit.positionFingerId, 7);
    finger(SDL_FINGERUP, 7, gas);
    finger(SDL_FINGERUP, 8, freePoint());
    run(0.5);
    EXPECT_EQ(orbit.rotationFingerId, -1);
    EXPECT_EQ(orbit.positionFingerId, -1);
}

TEST_F(LevelSceneInput, SmallPropsBeyondFiftyUnitsAreCulledInTheBuiltScene) {
    // Only this test needs pixels, so the renderer is added here and not in SetUp, and before the
    // scene is built.
    auto& renderer = engine_->addSubsystem<engine::render::RenderSystem>(window_);
    if (!renderer.drawing()) GTEST_SKIP() << "renderer could not start";
    enterLevel(1, false);
    const engine::render::Camera* cam = engine::render::Camera::main();
    ASSERT_NE(cam, nullptr);
    for (int layer = 0; layer < engine::render::kLayerCount; ++layer) {
        const bool small = layer == 13 || layer == 19 || layer == 28;
        // Layers 13, 19 and 28 are cut off at 50 units; the others are drawn as far as the
        // camera's far plane.
        EXPECT_FLOAT_EQ(cam->cullDistanceFor(layer), small ? 50.0f : cam->farClipPlane) << "layer " << layer;
    }

    // A magenta block 70 units away near the top of the view, where nothing stands before it.
    glm::vec3 origin, direction;
    cam->viewportPointToRay({0.5f, 0.95f}, origin, direction);
    GameObject& block = engine_->world().createObject("block");
    // The 12-unit box reaches about 10.4 units from its centre to a corner, so it stays more than
    // 59 units from the ray's origin, well past the 50-unit limit.
    block.transform().setPosition(origin + direction * 70.0f);
    auto material = engine::render::makeMaterial(engine::render::Color(1.0f, 0.0f, 1.0f, 1.0f));
    // Without light and fog the block shows its own colour, which the fixed thresholds in
    // magentaAt depend on.
    material->lit = false;
    material->fog = false;
    block.addComponent<engine::render::MeshRenderer>(
        engine::render::share(engine::render::shapes::box(glm::vec3(12.0f))), material);
    auto magentaAt = [&] {
        for (int i = 0; i < 3; ++i) engine_->frame();
        const std::vector<std::uint8_t> px = renderer.readScreen();
        // Projected after the frames have run, because the scene is live and its camera may have
        // moved.
        const glm::vec3 v = cam->worldToViewportPoint(block.transform().position());
        // Viewport y grows upwards but the image's rows are counted from the top, hence the flip:
        // y = 0.95 falls on row 36.
        const int x = static_cast<int>(v.x * kW), y = static_cast<int>((1.0f - v.y) * kH);
        // Four bytes to a pixel, row by row: x = 640, y = 36 gives (36 * 1280 + 640) * 4 = 186880.
        // The size check below also turns an empty read into "not magenta".
        const std::size_t o = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
        return px.size() > o + 2 && px[o] > 200 && px[o + 1] < 60 && px[o + 2] > 200;
    };
    // Layer 0 is the control: seeing the block there shows that it is in view and uncovered, so
    // its absence on the other layers can only come from culling.
    for (int layer : {0, 13, 19, 28}) {
        block.setLayer(layer);
        EXPECT_EQ(magentaAt(), layer == 0) << "layer " << layer;
    }
}
