#include "app/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "tandem/frontend/PlaceholderMenu.h"
#include "tandem/services/BootScene.h"

namespace app {

void registerScenes(engine::SceneManager& scenes) {
    scenes.registerScene(0, "Boot", tandem::BuildBootScene);
    scenes.registerScene(1, "MainMenu", tandem::BuildPlaceholderMenu);
}

std::string startSceneFor(RunContext& run, std::string& error) {
    const Options& o = run.options;
    std::string scene = !o.scene.empty() ? o.scene : o.playLevel ? "InGame" : "Boot";
    if (!run.engine.scenes().hasScene(scene)) {
        error = o.playLevel ? "--play: the level scene \"InGame\" is not part of this build yet"
                            : "--scene: there is no scene named '" + scene + "' (scenes: Boot, MainMenu)";
        return {};
    }
    return scene;
}

} // namespace app
