/*
 * Builds a one-canvas menu in code and runs it through LevelPicker. The builder fills the picker's
 * vehicle names and widget references and binds each button to one of its methods. The mode and
 * vehicle methods change shared state, play a sound and call refresh(), which redraws labels and
 * button colours from that state, so the choice itself lives in shared state and not in the
 * picker. PlayLevel ends the path by storing the level number and loading the "InGame" scene.
 */
#include "tandem/frontend/PlaceholderMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Widgets.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/audio/SoundClips.h"
#include "tandem/frontend/CoinsUpdate.h"
#include "tandem/frontend/Palette.h"
#include "tandem/services/AdManager.h"
#include "tandem/state/GameEnum.h"
#include "tandem/state/SharedState.h"
#include "vehicle/VehicleSpec.h"

#include <spdlog/spdlog.h>

namespace tandem {

namespace ui = engine::ui;
namespace w = engine::ui::widgets;

namespace {
constexpr glm::vec4 kPanel = palette::panel, kIdle = palette::idle, kAction = palette::action, kGreen = palette::green,
                    kGold = palette::gold;
}  // namespace

void LevelPicker::start() {
    GameManagerShared::cameFromMenu = true;
    GameEnum::CreateMissingProgressKeys();
    AudioClipManager::Instance->Play(0);
    // Draws from shared state, so a mode or vehicle chosen earlier shows again when the menu
    // starts.
    refresh();
    // The main menu's page report: an event, and a rewarded video loaded ahead.
    if (AdManager* hub = AdManager::instance.get()) hub->RunActions(static_cast<int>(myPage::menu), 1);
}

void LevelPicker::refresh() {
    const int n = static_cast<int>(vehicleNames.size());
    // Wraps the index both ways. C++ keeps the sign of the dividend in %, hence the added n: with
    // 5 vehicles, -1 gives -1 + 5 = 4, the last one, and 5 gives 0, the first. With no vehicles
    // the index is left alone, which avoids a modulo by zero, and the label falls back to
    // "Vehicle".
    if (n > 0) UpgradeShared::carIndex = ((UpgradeShared::carIndex % n) + n) % n;
    if (vehicleName) vehicleName->setText(n > 0 ? vehicleNames[UpgradeShared::carIndex] : std::string("Vehicle"));
    if (modeText)
        modeText->setText(MenuShared::playWithoutChain ? "Race: be the first to the finish"
                                                       : "Chained: reach the finish together");
    if (chainedButton) chainedButton->setColor(MenuShared::playWithoutChain ? kIdle : kGreen);
    if (raceButton) raceButton->setColor(MenuShared::playWithoutChain ? kGreen : kIdle);
}

void LevelPicker::ChainedMode() {
    MenuShared::playWithoutChain = false;
    AudioClipManager::Instance->Play(2);
    refresh();
}

void LevelPicker::RaceMode() {
    MenuShared::playWithoutChain = true;
    AudioClipManager::Instance->Play(2);
    refresh();
}

void LevelPicker::PrevVehicle() {
    // The index may be -1 from here until refresh() wraps it, so refresh() has to follow each
    // step.
    --UpgradeShared::carIndex;
    AudioClipManager::Instance->Play(1);
    refresh();
}

void LevelPicker::NextVehicle() {
    ++UpgradeShared::carIndex;
    AudioClipManager::Instance->Play(1);
    refresh();
}

void LevelPicker::PlayLevel(int level) {
    // The choices are stored before the load is requested, so they are in place when the level
    // scene starts. Without a current engine they are kept but no scene is loaded.
    LevelSelectionShared::LevelNumber = level;
    GameManagerShared::cameFromMenu = true;
    AudioClipManager::Instance->Play(2);
    if (auto* e = engine::Engine::current()) e->scenes().loadScene("InGame");
}

void BuildPlaceholderMenu(engine::World& world) {
    world.beginBuild();
    auto& sound = world.createObject("AudioClipManager").addComponent<AudioClipManager>();
    sound.Sounds = SoundClips::shared().slots("MainMenu");

    ui::Canvas& canvas = w::canvas(world, "Canvas");
    engine::Transform& c = canvas.transform();
    auto& bg = w::fill(world, c, "background").gameObject().addComponent<ui::Image>();
    bg.setColor({0.16f, 0.42f, 0.72f, 1.0f});
    auto& picker = w::fill(world, c, "LevelPicker").gameObject().addComponent<LevelPicker>();
    vehicle::VehicleCatalogue garage;
    std::string error;
    // A failed load is logged and the menu is still built: the name list stays empty, and
    // refresh() copes with that.
    if (vehicle::VehicleCatalogue::load(engine::Paths::asset("vehicles/garage.json"), garage, error))
        for (const auto& v : garage.vehicles) picker.vehicleNames.push_back(v.name);
    else spdlog::error("menu: {}", error);

    w::text(world, c, "title", "TANDEM DRIVE", {{0, -70}, {1200, 130}, {0.5f, 1}}, 96, kGold);
    ui::Image& coins = w::panel(world, c, "coinBox", {{40, -40}, {300, 90}, {0, 1}}, kPanel, 45);
    w::image(world, coins.transform(), "coinIcon", ui::icons::coin(), {{50, 0}, {64, 64}, {0, 0.5f}});
    auto& coinText = w::text(world, coins.transform(), "totalCoins", "0", {{-30, 0}, {180, 70}, {1, 0.5f}}, 44, kGold,
                             ui::HAlign::Right);
    coins.gameObject().addComponent<CoinsUpdate>().totalCoinsTxt = &coinText;

    ui::Button& chained = w::button(world, c, "ChainedMode", "CHAINED", {{-170, -230}, {300, 100}, {0.5f, 1}}, kGreen);
    chained.onClick().addPersistentListener(picker, &LevelPicker::ChainedMode);
    ui::Button& race = w::button(world, c, "RaceMode", "RACE", {{170, -230}, {300, 100}, {0.5f, 1}}, kIdle);
    race.onClick().addPersistentListener(picker, &LevelPicker::RaceMode);
    // refresh() recolours these images to mark the chosen mode, so the green and idle colours
    // given above are only starting values.
    picker.chainedButton = chained.gameObject().getComponent<ui::Image>();
    picker.raceButton = race.gameObject().getComponent<ui::Image>();
    // Left empty here, as refresh() writes the text when the picker starts.
    picker.modeText = &w::text(world, c, "modeText", "", {{0, -345}, {1000, 60}, {0.5f, 1}}, 36);

    ui::Button& prev = w::button(world, c, "PrevVehicle", "<", {{-420, -440}, {100, 100}, {0.5f, 1}}, kAction);
    prev.onClick().addPersistentListener(picker, &LevelPicker::PrevVehicle);
    ui::Button& next = w::button(world, c, "NextVehicle", ">", {{420, -440}, {100, 100}, {0.5f, 1}}, kAction);
    next.onClick().addPersistentListener(picker, &LevelPicker::NextVehicle);
    ui::Image& nameBox = w::panel(world, c, "vehicleBox", {{0, -440}, {640, 100}, {0.5f, 1}}, kPanel, 30);
    picker.vehicleName = &w::text(world, nameBox.transform(), "vehicleName", "", {{0, 0}, {620, 90}}, 44);
    picker.vehicleName->setTraced(true);

    // Seven by five level cards.
    ui::RectTransform& grid = w::rect(world, c, "levels", {{0, 30}, {1500, 480}, {0.5f, 0}});
    for (int level = 1; level <= GameEnum::totalLevels; ++level) {
        // Levels count from 1, cells from 0. Level 8 gives col 0 and row 1, so its card sits at x
        // = -630, y = 100; level 35 gives col 6 and row 4, so x = 630, y = -200. Five rows of
        // 80-high cards at a pitch of 100 reach from 240 to -240, which is exactly the 480 height
        // of the grid.
        const int col = (level - 1) % 7, row = (level - 1) / 7;
        ui::Button& b =
            w::button(world, grid.transform(), "Level_" + std::to_string(level), std::to_string(level),
                      {{-630.0f + col * 210.0f, 200.0f - row * 100.0f}, {180, 80}}, kPanel, glm::vec4(1.0f), 44);
        // The level number is bound to the listener, so every card can share the one PlayLevel
        // method.
        b.onClick().addPersistentListener(picker, &LevelPicker::PlayLevel, level);
    }
    world.endBuild();
}

}  // namespace tandem
