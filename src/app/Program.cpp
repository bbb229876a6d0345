#include "app/Program.h"

#include "app/AssetCheck.h"
#include "app/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Script.h"
#include "engine/core/Trace.h"
#include "engine/device/Device.h"
#include "engine/device/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <spdlog/spdlog.h>

namespace app {

namespace fs = std::filesystem;

static fs::path resolveDataDir(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tandem-drive";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "tandem-drive";
    return fs::path(".tandem-drive");
}

int runProgram(const Options& o, const char* argv0) {
    // Folders first: the log lives in the data folder.
    const fs::path dataDir = resolveDataDir(o);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "tandem-drive: cannot create the data folder %s: %s\n", dataDir.c_str(), ec.message().c_str());
        return 1;
    }
    engine::Paths::setDataDir(dataDir);
    fs::path assets;
    std::string error;
    if (!resolveAssetRoot(o.assetsDir, argv0, assets, error)) {
        std::fprintf(stderr, "tandem-drive: %s\n", error.c_str());
        return 2;
    }
    engine::Paths::setAssetRoot(assets);
    engine::log::init((dataDir / "tandem-drive.log").string(), o.verbose);
    spdlog::info("assets: {}", assets.string());

    if (!o.traceFile.empty() && !engine::Trace::open(o.traceFile)) {
        std::fprintf(stderr, "tandem-drive: cannot write the trace file %s\n", o.traceFile.c_str());
        return 1;
    }

    if (!engine::Settings::load(engine::Paths::asset("settings/build.json").string(), "settings/build.json", error) ||
        (!o.settingsFile.empty() && !engine::Settings::applyOverrides(o.settingsFile, error))) {
        std::fprintf(stderr, "tandem-drive: %s\n", error.c_str());
        spdlog::error("settings: {}", error);
        return 1;
    }
    // Files the whole game needs: a bad one stops the start with its file, field and problem.
    if (!checkStartupAssets(assets, error)) {
        std::fprintf(stderr, "tandem-drive: %s\n", error.c_str());
        spdlog::error("assets: {}", error);
        return 1;
    }
    engine::Device::setIdentity(engine::Settings::getString("productName", "Tandem Drive"),
                                engine::Settings::getString("packageIdentifier", "com.tandemdrive.game"));
    if (!o.today.empty()) engine::Device::setTodayOverride(engine::Date::parse(o.today));
    engine::Device::setNetworkMode(o.network == "online"    ? engine::Device::Network::Online
                                   : o.network == "offline" ? engine::Device::Network::Offline
                                                            : engine::Device::Network::Auto);
    engine::Random::seed(o.seed ? *o.seed : std::random_device{}());

    std::unique_ptr<engine::Clock> clock;
    if (o.fast) clock = std::make_unique<engine::VirtualClock>();
    else clock = std::make_unique<engine::RealClock>();
    const int fps = engine::Settings::getInt("frame.targetFps", 60);
    engine::Engine engine(std::move(clock), engine::Engine::Config{o.frameDt, fps > 0 ? 1.0 / fps : 0.0});

    auto& script = engine.addSubsystem<engine::Script>();
    RunContext run{engine, o, script};
    if (!setUpModules(run, error)) {
        std::fprintf(stderr, "tandem-drive: %s\n", error.c_str());
        spdlog::error("{}", error);
        return 1;
    }
    defineScriptActions(run);
    if (!o.scriptFile.empty() && !script.loadFile(o.scriptFile, error)) {
        std::fprintf(stderr, "tandem-drive: %s\n", error.c_str());
        return 2;
    }
    if (o.quitAt) script.schedule({*o.quitAt, "quit", {}, 0});

    registerScenes(engine.scenes());
    std::string startScene = startSceneFor(run, error);
    if (startScene.empty()) {
        std::fprintf(stderr, "tandem-drive: %s\n", error.c_str());
        spdlog::error("{}", error);
        return 2;
    }
    engine.scenes().loadSceneNow(startScene);
    engine.run();

    engine::Trace::emit("quit");
    tearDownModules(run);
    engine::Trace::close();
    engine::log::shutdown();
    return 0;
}

} // namespace app
