/*
 * Connects scene names to the functions that build them and picks the scene a run starts with.
 * registerScenes has to run first, since startSceneFor looks its choice up among the registered
 * names. Choices made on the command line reach the level scene through the shared values the menu
 * uses.
 */
#include "app/Scenes.h"

#include "app/BootScene.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "tandem/frontend/GaragePage.h"
#include "tandem/frontend/LevelSelectionPage.h"
#include "tandem/frontend/MenuScene.h"
#include "tandem/frontend/SettingsPage.h"
#include "tandem/game/InGameScene.h"
#include "engine/platform/Allocator.h"
#include "tandem/state/SharedState.h"

namespace app {

// The menu and level builders hold a reference to run, so it must outlive any scene load.
void registerScenes(RunContext& run) {
    engine::SceneManager& scenes = run.engine.scenes();
    scenes.registerScene(0, "Boot", BuildBootScene);
    scenes.registerScene(1, "MainMenu", [&run](engine::World& world) {
        requireSounds(run);
        engine::platform::returnFreedMemory();
        tandem::MenuPageBuilders pages;
        pages.garage = [](engine::World& w, engine::Transform& canvas) { return tandem::BuildGaragePage(w, canvas); };
        pages.levelSelection = tandem::BuildLevelSelectionPage;
        pages.settings = tandem::BuildSettingsPage;
        tandem::BuildMenuScene(world, pages);
    });
    scenes.registerScene(2, "InGame", [&run](engine::World& world) {
        requireSounds(run);
        engine::platform::returnFreedMemory();
        tandem::BuildInGameScene(world);
    });
}

std::string startSceneFor(RunContext& run, std::string& error) {
    const Options& o = run.options;
    if (o.playLevel) {
        // As if the menu had chosen: the level scene reads these after the menu is gone.
        tandem::MenuShared::playWithoutChain = o.mode == "race";
        tandem::LevelSelectionShared::LevelNumber = *o.playLevel;
        // Without --vehicle the level starts with index 0.
        tandem::UpgradeShared::carIndex = o.vehicle.value_or(0);
        tandem::GameManagerShared::cameFromMenu = true;
    }
    // parseOptions refuses --play with --scene, so at most one of the two decides here.
    std::string scene = !o.scene.empty() ? o.scene : o.playLevel ? "InGame" : "Boot";
    // "InGame" and "Boot" are registered above, so only a name from --scene can fail, which is why
    // the error names that option.
    if (!run.engine.scenes().hasScene(scene)) {
        error = "--scene: there is no scene named '" + scene + "' (scenes: Boot, MainMenu, InGame)";
        return {};
    }
    return scene;
}

}  // namespace app
