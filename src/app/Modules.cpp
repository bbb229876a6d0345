#include "app/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/core/Script.h"

#include <spdlog/spdlog.h>

namespace app {

struct RunContext::Modules {};

RunContext::RunContext(engine::Engine& e, const Options& o, engine::Script& s) : engine(e), options(o), script(s) {}
RunContext::~RunContext() = default;

bool setUpModules(RunContext& run, std::string& error) {
    (void)run;
    (void)error;
    return true;
}

void tearDownModules(RunContext& run) { (void)run; }

void defineScriptActions(RunContext& run) {
    engine::Engine& e = run.engine;
    run.script.define("quit", 0, 0, [&e](const engine::Script::Args&) { e.quit(); });
}

} // namespace app
