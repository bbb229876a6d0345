// promo_demo: the more-games popup, the internal promotion popup and the permission dialog,
// each over a stand-in menu, as the boot scene will build them. Click the buttons in the
// window (links are written to the log); Escape quits.
//
//   promo_demo [--show more|internal|permission] [--screenshot FILE] [--frames N]

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/device/Permissions.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Icons.h"
#include "engine/ui/PermissionDialog.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "SampleApp.h"
#include "tandem/frontend/Palette.h"
#include "tandem/services/InternalAdHandler.h"
#include "tandem/services/PromotionPopups.h"
#include "tandem/services/StoreLinks.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace engine;
namespace w = engine::ui::widgets;

namespace {

// A main menu to sit behind the popups: title, coins and a column of buttons.
void buildMenu(World& world) {
    // Order 0 keeps the menu beneath the popup canvas, which main creates with order 200.
    ui::Canvas& canvas = w::canvas(world, "MenuCanvas", 0);
    Transform& root = canvas.transform();
    w::text(world, root, "title", "TANDEM DRIVE", {{0, -120}, {1400, 160}, {0.5f, 1}}, 130, tandem::palette::gold)
        .setBold(true);
    // The three buttons are 150 apart, at y = 120, -30 and -180; at 120 high that leaves 30
    // between them. Each label also serves as the name of its object.
    const char* labels[] = {"PLAY", "GARAGE", "MORE GAMES"};
    for (int i = 0; i < 3; ++i)
        w::button(world, root, labels[i], labels[i], {{0, 120.0f - i * 150.0f}, {560, 120}},
                  i == 0 ? tandem::palette::green : tandem::palette::action, glm::vec4(1.0f), 56);
    ui::Image& coins = w::panel(world, root, "coins", {{-60, -60}, {320, 90}, {1, 1}}, tandem::palette::panel, 45);
    w::image(world, coins.transform(), "coin", ui::icons::coin(), {{40, 0}, {64, 64}, {0, 0.5f}});
    w::text(world, coins.transform(), "totalCoins", "2 450", {{-30, 0}, {200, 70}, {1, 0.5f}}, 44,
            tandem::palette::gold, ui::HAlign::Right);
}

}  // namespace

// Sets things up in a fixed order: options, window, data folder, engine with its subsystems, then
// the menu and popups. The inner block ends the engine's life before the window it draws to is
// destroyed and before the data folder is removed.
int main(int argc, char** argv) {
    sample::Run run{"promo_demo"};
    std::string show = "more";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The shared options get the first look. If they take the argument, i has already moved to
        // its value and the rest of the loop body must be skipped.
        if (sample::takeCommonOption(argc, argv, i, run)) continue;
        if (a == "--show" && i + 1 < argc) show = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: promo_demo [--show more|internal|permission] [--screenshot FILE] [--frames N]\n");
            return 2;
        }
    }
    auto window = sample::openWindow(run);
    if (!window) return 1;
    // The permission service keeps its answers in the data folder: a throwaway one here.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "promo_demo";
    // Clears what an earlier run may have left behind, so that stored permission answers do not
    // carry over into this one.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    // Set ahead of the engine and of the permission request, so that both find the throwaway
    // folder in place.
    Paths::setDataDir(data);
    {
        auto enginePtr = sample::makeEngine(run);
        Engine& engine = *enginePtr;
        engine.addSubsystem<input::Input>(input::Input::Config{window->drawableSize(), 2.0f});
        engine.addSubsystem<ui::EventSystem>();
        // The interface is built on the engine's dispatcher, and the overlay below is handed both
        // this system and the renderer, so it has to be added after the two of them.
        auto& uiSystem = engine.addSubsystem<ui::UiSystem>(engine.dispatcher());
        engine.addSubsystem<TweenSystem>();
        auto& renderer = engine.addSubsystem<render::RenderSystem>(window.get());
        engine.addSubsystem<ui::UiOverlay>(uiSystem, renderer);

        World& world = engine.world();
        // The camera, the menu and both popups are created between beginBuild and endBuild,
        // whichever popup was asked for. The chosen one is activated after the build has ended.
        world.beginBuild();
        auto& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        auto& camera = cam.addComponent<render::Camera>();
        camera.clearFlags = render::ClearFlags::SolidColor;
        camera.backgroundColor = {0.16f, 0.36f, 0.58f, 1.0f};
        buildMenu(world);

        // The hub's popup canvas, above the scenes' own.
        ui::Canvas& popups = w::canvas(world, "PopupCanvas", 200);
        // Just the internal promotion popup is given these settings; the more-games popup is built
        // without them.
        tandem::ServiceSettings settings;
        settings.storeBase = "https://play.google.com";
        settings.publisherPackagePrefix = "com.example.";
        settings.PackageId = {"citycarchase"};
        auto more = tandem::BuildMoreGamesPopup(world, popups.transform());
        tandem::InternalAdHandler& internal = tandem::BuildInternalAdPopup(world, popups.transform(), settings);
        world.endBuild();

        // The value of --show is checked here, not while the options are read, so a wrong word is
        // reported after the window has opened.
        if (show == "more") more.popup->setActive(true);
        else if (show == "internal") internal.gameObject().setActive(true);
        else if (show == "permission") {
            // The dialog is installed before the request, so that the question has somewhere to
            // appear. The three callbacks capture nothing and can therefore run at whatever moment
            // the answer comes.
            ui::PermissionDialog::install();
            Permissions::request(
                "android.permission.POST_NOTIFICATIONS", [](const std::string& n) { spdlog::info("{} granted", n); },
                [](const std::string& n) { spdlog::info("{} denied", n); },
                [](const std::string& n) { spdlog::info("{} denied for good", n); });
        } else {
            std::fprintf(stderr, "promo_demo: --show more, internal or permission\n");
            return 2;
        }
        sample::runFrames(engine, renderer, window.get(), run);
        // Permissions is reached through static calls and outlives this block, so its presenter is
        // dropped while the engine still exists. Where no dialog was installed this merely sets
        // null.
        Permissions::setPresenter(nullptr);
    }
    std::filesystem::remove_all(data);
    return 0;
}
