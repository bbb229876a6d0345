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
#include "engine/locale/Localization.h"

#include <spdlog/spdlog.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace app {

namespace fs = std::filesystem;

namespace {

// Exit codes: 1 a folder, file or module that cannot be used; 2 a bad asset folder, script or start.
constexpr int kCannotUse = 1;
constexpr int kBadStart = 2;

fs::path resolveDataDir(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tandem-drive";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "tandem-drive";
    return fs::path(".tandem-drive");
}

int refuse(int code, const std::string& error) {
    std::fprintf(stderr, "tandem-drive: %s\n", error.c_str());
    return code;
}

/// The data folder, the asset folder and the log (which lives in the data folder). 0 when all are usable.
int setUpFolders(const Options& o, const char* argv0) {
    const fs::path dataDir = resolveDataDir(o);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return refuse(kCannotUse, "cannot create the data folder " + dataDir.string() + ": " + ec.message());
    engine::Paths::setDataDir(dataDir);
    fs::path assets;
    std::string error;
    if (!resolveAssetRoot(o.assetsDir, argv0, assets, error)) return refuse(kBadStart, error);
    engine::Paths::setAssetRoot(assets);
    engine::log::init((dataDir / "tandem-drive.log").string(), o.verbose);
    spdlog::info("assets: {}", assets.string());
    return 0;
}

/// The trace, the build settings and the files the whole game needs: a bad one stops the start
/// with its file, field and problem. 0 when all are good.
int loadStartupFiles(const Options& o) {
    if (!o.traceFile.empty() && !engine::Trace::open(o.traceFile))
        return refuse(kCannotUse, "cannot write the trace file " + o.traceFile);
    std::string error;
    if (!engine::Settings::load(engine::Paths::asset("settings/build.json").string(), "settings/build.json", error) ||
        (!o.settingsFile.empty() && !engine::Settings::applyOverrides(o.settingsFile, error))) {
        refuse(kCannotUse, error);
        spdlog::error("settings: {}", error);
        return kCannotUse;
    }
    if (!checkStartupAssets(engine::Paths::assetRoot(), error) ||
        !engine::locale::Localization::instance().load(engine::Paths::asset("locale"), error)) {
        refuse(kCannotUse, error);
        spdlog::error("assets: {}", error);
        return kCannotUse;
    }
    if (!o.language.empty() && !engine::locale::Localization::instance().hasLanguage(o.language))
        return refuse(kBadStart, "--language: '" + o.language + "' is not a language of locale/languages.json");
    return 0;
}

/// The interface language once the store is open: --language as if the player had just chosen
/// it (so scripted runs never depend on the machine's locale), else the stored choice, the
/// device's preferred languages, the default.
void chooseLanguage(const Options& o) {
    engine::locale::Localization& package = engine::locale::Localization::instance();
    if (!o.language.empty()) {
        package.setCurrentLanguage(o.language);
        return;
    }
    const std::vector<std::string> preferred = engine::Device::preferredLanguages();
    package.restore(preferred);
}

/// What the device reports to the game: identity, date, network, and the random seed.
void configureDevice(const Options& o) {
    engine::Device::setIdentity(engine::Settings::getString("productName", "Tandem Drive"),
                                engine::Settings::getString("packageIdentifier", "com.tandemdrive.game"));
    if (!o.today.empty()) engine::Device::setTodayOverride(engine::Date::parse(o.today));
    engine::Device::setNetworkMode(o.network == "online"    ? engine::Device::Network::Online
                                   : o.network == "offline" ? engine::Device::Network::Offline
                                                            : engine::Device::Network::Auto);
    engine::Random::seed(o.seed ? *o.seed : std::random_device{}());
}

engine::Engine::Config engineConfig(const Options& o) {
    const int fps = engine::Settings::getInt("frame.targetFps", 60);
    return engine::Engine::Config{o.frameDt, fps > 0 ? 1.0 / fps : 0.0};
}

std::unique_ptr<engine::Clock> makeClock(const Options& o) {
    if (o.fast) return std::make_unique<engine::VirtualClock>();
    return std::make_unique<engine::RealClock>();
}

/// The modules, the script's actions and the script itself (checked against them). 0 when ready.
int setUpModulesAndScript(RunContext& run) {
    const Options& o = run.options;
    std::string error;
    if (!setUpModules(run, error)) {
        refuse(kCannotUse, error);
        spdlog::error("{}", error);
        return kCannotUse;
    }
    defineScriptActions(run);
    if (!o.scriptFile.empty() && !run.script.loadFile(o.scriptFile, error)) return refuse(kBadStart, error);
    if (o.quitAt) run.script.schedule({*o.quitAt, "quit", {}, 0});
    return 0;
}

int loadStartScene(RunContext& run) {
    registerScenes(run);
    std::string error;
    const std::string startScene = startSceneFor(run, error);
    if (startScene.empty()) {
        refuse(kBadStart, error);
        spdlog::error("{}", error);
        return kBadStart;
    }
    // Any scene but the boot scene plays sounds: a start straight into one waits for them here,
    // so that sounds that cannot be loaded stop it before it begins.
    if (startScene != "Boot" && !waitForSounds(run, error)) {
        refuse(kCannotUse, error);
        spdlog::error("{}", error);
        return kCannotUse;
    }
    run.engine.scenes().loadSceneNow(startScene);
    return 0;
}

void finishRun(RunContext& run) {
    engine::Trace::emit("quit");
    tearDownModules(run);
    engine::Trace::close();
    engine::log::shutdown();
}

}  // namespace

int runProgram(const Options& o, const char* argv0) {
    if (const int code = setUpFolders(o, argv0)) return code;
    if (const int code = loadStartupFiles(o)) return code;
    configureDevice(o);

    engine::Engine engine(makeClock(o), engineConfig(o));
    auto& script = engine.addSubsystem<engine::Script>();
    RunContext run{engine, o, script};
    if (const int code = setUpModulesAndScript(run)) return code;
    chooseLanguage(o);
    if (const int code = loadStartScene(run)) return code;
    engine.run();
    finishRun(run);
    return run.exitCode;
}

}  // namespace app
