// The permission dialog under a finger: while it asks, the game's widgets below take no taps;
// a tap on one of its buttons answers.
#include "UiTest.h"

#include "engine/core/Paths.h"
#include "engine/device/Permissions.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/PermissionDialog.h"
#include "engine/ui/Widgets.h"

#include <filesystem>

using namespace engine;
using namespace engine::ui;
namespace w = engine::ui::widgets;

namespace {

// Sends injected taps through input, events and UI to see who receives them while the permission
// dialog asks. Test points are in units of a 1920 by 1080 canvas; they are turned into window
// positions, and frames run until the tap has played out. The test taps a spot on a big game
// button, answers with the dialog's Allow button, then taps the first spot again.
struct DialogByFinger : ::testing::Test {
    enginetest::TestEngine t{1.0 / 60.0};
    input::Input& in = t.engine.addSubsystem<input::Input>(input::Input::Config{{960, 540}, 2.0f});
    EventSystem& events = t.engine.addSubsystem<EventSystem>();
    UiSystem& ui = t.engine.addSubsystem<UiSystem>(t.engine.dispatcher(), uitest::UiFixture::config());
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("td_modal_" + std::to_string(::getpid()));

    DialogByFinger() {
        ui.setScreenSize({960, 540});
        std::filesystem::create_directories(dir);
        Paths::setDataDir(dir);
        Permissions::reload();
        PermissionDialog::install();
    }
    ~DialogByFinger() override {
        Permissions::setPresenter(nullptr);
        Permissions::reload();
        std::filesystem::remove_all(dir);
    }
    // Canvas y counts upwards and window y downwards, hence the flip: (100, 100) becomes about
    // (0.052, 0.907).
    static glm::vec2 norm(glm::vec2 canvasPoint) { return {canvasPoint.x / 1920.0f, 1.0f - canvasPoint.y / 1080.0f}; }
    void tap(glm::vec2 canvasPoint) {
        in.injectTap(norm(canvasPoint));
        // The limit of 120 frames, two seconds of game time, keeps a tap that never finishes from
        // hanging the test.
        for (int i = 0; i < 120 && in.injecting(); ++i) t.frames(1);
        t.frames(2);
    }
};

TEST_F(DialogByFinger, TheGameBelowWaitsForTheAnswer) {
    Canvas& game = w::canvas(t.world(), "GameCanvas", 100);
    int pressed = 0;
    // Centred on the canvas, it spans x 60 to 1860 and y 40 to 1040, so the tapped point (100,
    // 100) lies inside it.
    w::button(t.world(), game.transform(), "Play", "PLAY", {{0, 0}, {1800, 1000}}, glm::vec4(1.0f))
        .onClick()
        .addListener([&] { ++pressed; });
    t.frames(1);

    bool granted = false;
    Permissions::request(
        "android.permission.POST_NOTIFICATIONS", [&](const std::string&) { granted = true; }, nullptr, nullptr);
    tap({100, 100});  // the veil, over the game's button
    EXPECT_EQ(pressed, 0);

    const RectTransform* allow = t.world().find("PermissionDialog/Panel/Allow")->getComponent<RectTransform>();
    tap(allow->canvasCenter());
    EXPECT_TRUE(granted);
    tap({100, 100});
    EXPECT_EQ(pressed, 1) << "the game takes taps again once answered";
}

}  // namespace
