#include "app/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/core/Script.h"
#include "engine/core/Trace.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <spdlog/spdlog.h>

namespace app {

struct RunContext::Modules {
    engine::KeyValueStore store;
};

RunContext::RunContext(engine::Engine& e, const Options& o, engine::Script& s) : engine(e), options(o), script(s) {}
RunContext::~RunContext() = default;

namespace {

// Names a store file that had to be moved aside. The program may read the wall clock; the
// store and the game never do.
std::string wallClockStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

void openStore(RunContext& run) {
    engine::KeyValueStore& store = run.modules->store;
    engine::KeyValueStore::Options options;
    options.timestamp = wallClockStamp;
    options.traceWrites = true;
    if (store.open(engine::Paths::dataDir() / "progress.sqlite", options).status ==
        engine::KeyValueStore::OpenStatus::InMemory)
        spdlog::error("store: no store file can be used; progress of this run will not be kept");
    engine::Store::bind(&store);
    for (const auto& [key, value] : run.options.storeInts) store.setInt(key, value);
    for (const auto& [key, value] : run.options.storeStrs) store.setString(key, value);
}

void dumpStore(RunContext& run) {
    const std::string& target = run.options.dumpStore;
    if (target.empty()) return;
    const std::string text = run.modules->store.toJson().dump() + "\n";
    if (target == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) spdlog::error("--dump-store: cannot write {}", target);
}

} // namespace

bool setUpModules(RunContext& run, std::string& error) {
    (void)error;
    run.modules = std::make_unique<RunContext::Modules>();
    openStore(run);
    return true;
}

void tearDownModules(RunContext& run) {
    if (!run.modules) return;
    dumpStore(run);
    engine::Store::unbindIf(&run.modules->store);
    run.modules->store.close();
}

void defineScriptActions(RunContext& run) {
    engine::Engine& e = run.engine;
    run.script.define("quit", 0, 0, [&e](const engine::Script::Args&) { e.quit(); });
}

} // namespace app
