#pragma once
// The wiring of one run: which engine modules are plugged in, which script actions exist, and
// which scenes the game has. Program.cpp calls these in order.

#include "app/Options.h"

#include <memory>
#include <string>

namespace engine {
class Engine;
class Script;
class SceneManager;
}  // namespace engine

namespace app {

struct RunContext {
    RunContext(engine::Engine& e, const Options& o, engine::Script& s);
    engine::Engine& engine;
    const Options& options;
    engine::Script& script;
    struct Modules;  ///< what setUpModules plugged in (Modules.cpp)
    std::unique_ptr<Modules> modules;
    int exitCode = 0;  ///< what the program returns after the frame loop
    ~RunContext();
};

/// Plugs in the store, sound, physics, tweens, input, interface and renderer (null ones when
/// headless). The sound device and the sounds are still being made on a worker on return.
bool setUpModules(RunContext& run, std::string& error);
/// Waits for the sound device and the sounds (once); false with the error when the sounds could
/// not be loaded.
bool waitForSounds(RunContext& run, std::string& error);
/// waitForSounds for a run already in its frame loop: sounds that could not be loaded stop it
/// with exit code 1, as a bad file at the start does. The boot scene plays none and is shown
/// first; the end of its first frame, and every scene that plays sounds, call this.
void requireSounds(RunContext& run);
/// Writes --dump-store, prints --stats and closes the store.
void tearDownModules(RunContext& run);
/// The script actions of the program (quit, press, screenshot...) and of each module.
void defineScriptActions(RunContext& run);
/// Boot scene 0, "MainMenu" 1, "InGame" 2. The two that play sounds wait for them first.
void registerScenes(RunContext& run);
/// The first scene: --scene, or "InGame" for --play (after setting the menu's shared values),
/// else the boot scene. Empty with an error for a scene that does not exist.
std::string startSceneFor(RunContext& run, std::string& error);

}  // namespace app
