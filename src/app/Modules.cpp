#include "app/Scenes.h"

#include "engine/ads/AdActions.h"
#include "engine/ads/MobileAds.h"
#include "engine/analytics/Analytics.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/core/Script.h"
#include "engine/core/Trace.h"
#include "engine/device/Settings.h"
#include "engine/events/EventSystem.h"
#include "engine/events/InputActions.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/PermissionDialog.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/web/WebClient.h"
#include "tandem/audio/SoundClips.h"
#include "tandem/frontend/UIInputHandler.h"
#include "tandem/game/PlayerManager.h"
#include "tandem/game/PlayerModel.h"
#include "tandem/meta/DailyRewardsConfig.h"
#include "tandem/meta/LanguageFlags.h"
#include "tandem/services/PromotionCards.h"
#include "vehicle/drive/DriveActions.h"

#include <spdlog/spdlog.h>
#include <chrono>
#include <thread>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>

namespace app {

struct RunContext::Modules {
    engine::KeyValueStore store;
    std::unique_ptr<engine::platform::Window> window;
    engine::input::Input* input = nullptr;
    engine::ui::EventSystem* events = nullptr;
    engine::ui::UiSystem* ui = nullptr;
    engine::render::RenderSystem* render = nullptr;
    engine::ui::UiOverlay* overlay = nullptr;
    std::string soundError;      ///< written by the sounds' worker: declared first, so it outlives it
    std::future<void> prepaint;  ///< pictures painted ahead of their first showing
    std::future<bool> sounds;    ///< the sound device and the sounds, made on a worker (its
                                 ///< destruction waits for the worker)
    bool soundsJoined = false;
    bool soundsLoaded = false;
};

RunContext::RunContext(engine::Engine& e, const Options& o, engine::Script& s) : engine(e), options(o), script(s) {}
RunContext::~RunContext() = default;

namespace {

// The program's own start, for the start-up figures of --stats (set before main runs).
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

double msSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
}

// --stats: the moment each of the first scenes is first on screen, printed (and flushed) as it
// happens so that a start-up benchmark reading the output times it from outside too.
class StartupReport : public engine::Subsystem {
public:
    StartupReport(engine::Engine& engine, engine::render::RenderSystem& render) : engine_(engine), render_(render) {}
    void sceneLoaded() override { waiting_ = true; }
    void endFrame() override {
        if (!render_.drawing() || render_.framesDrawn() == drawnBefore_) return;
        drawnBefore_ = render_.framesDrawn();
        if (waiting_ && reported_ < 3) {
            waiting_ = false;
            ++reported_;
            std::fprintf(stdout, "startup: scene %s on screen %.1f ms\n", engine_.scenes().activeSceneName().c_str(),
                         msSinceStart());
        }
        std::fflush(stdout);
    }

private:
    engine::Engine& engine_;
    engine::render::RenderSystem& render_;
    int drawnBefore_ = 0;
    int reported_ = 0;
    bool waiting_ = true;
};

// The sounds are joined at the end of the first frame: the boot scene is on screen by then,
// and sounds that cannot be loaded still stop the run at its start.
class SoundsJoin : public engine::Subsystem {
public:
    explicit SoundsJoin(RunContext& run) : run_(run) {}
    void endFrame() override {
        if (done_) return;
        done_ = true;
        requireSounds(run_);
    }

private:
    RunContext& run_;
    bool done_ = false;
};

// A cleared window shown before anything else is loaded or compiled (no shader needed).
void presentFirstFrame(engine::platform::Window& window, bool stats) {
    if (!window.presentCleared({0.0f, 0.0f, 0.0f, 1.0f})) return;
    if (stats) {
        std::fprintf(stdout, "startup: first frame presented %.1f ms\n", msSinceStart());
        std::fflush(stdout);
    }
}

void printStats(RunContext::Modules& m) {
    const engine::render::RenderSystem& r = *m.render;
    std::fprintf(stdout, "frame times: %s\n", r.frameTimes().summary().c_str());
    std::fprintf(stdout, "render times: %s\n", r.renderTimes().summary().c_str());
    std::fprintf(stdout, "frames drawn %d, left undrawn (unchanged) %d\n", r.framesDrawn(), r.framesSkipped());
    const engine::render::DrawCounters& c = r.lastFrame();
    std::fprintf(stdout,
                 "last drawn frame: cameras %d, draw calls %d, items %d, triangles %lld, particles %d, "
                 "3D fragments %lld",
                 c.cameras, c.drawCalls, c.items, static_cast<long long>(c.triangles), c.particles,
                 static_cast<long long>(c.fragments));
    if (m.overlay)
        std::fprintf(stdout, ", interface batches %u, triangles %u", m.overlay->renderer().lastBatches(),
                     m.overlay->renderer().lastTriangles());
    std::fprintf(stdout, "\n");
}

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

// The window: a real one under a display, SDL's offscreen driver (Mesa EGL) without one. A run
// that cannot open any carries on with the null renderer, as --headless does.
void openWindow(RunContext& run, std::function<void()> onVideoReady) {
    if (run.options.headless) return;
    engine::platform::WindowConfig config;
    config.onVideoReady = std::move(onVideoReady);
    config.title = engine::Settings::getString("productName", "Tandem Drive");
    config.size = {engine::Settings::getInt("window.width", 1280), engine::Settings::getInt("window.height", 720)};
    config.msaaSamples = engine::Settings::getInt("window.msaa", config.msaaSamples);
    config.vsync = engine::Settings::getBool("window.vsync", config.vsync);
    std::string error;
    run.modules->window = engine::platform::Window::create(config, &error);
    if (!run.modules->window) spdlog::warn("window: {}; running without drawing", error);
}

}  // namespace

bool setUpModules(RunContext& run, std::string& error) {
    run.modules = std::make_unique<RunContext::Modules>();
    RunContext::Modules& m = *run.modules;
    // Two workers start as soon as SDL's video is up, while the window and its context are made
    // here (a software rasteriser to load: the slow part of a start), and run on while the boot
    // scene comes up:
    // - the promotion pictures (the boot scene's exit and more-games pages) are painted, so that
    //   the page that first shows one finds it done; nothing draws them headless;
    // - the sound device opens and the sounds decode; the boot scene plays none, and the scenes
    //   that do wait for them (waitForSounds). Headless runs record what would have been played;
    //   a machine without a sound card falls back to the same silent device. Nothing touches the
    //   sound device before the join.
    // Not before: SDL's video start is not to run beside its audio start, and it may fork a
    // helper (to find a session bus), whose child can hang on a lock another thread held at the
    // fork.
    std::once_flag workersOnce;
    const auto startWorkers = [&] {
        std::call_once(workersOnce, [&] {
            if (!run.options.headless)
                m.prepaint = std::async(std::launch::async, [] {
                    for (const tandem::PromotionCard& card : tandem::PromotionCards()) card.picture->pixels();
                });
            m.sounds = std::async(std::launch::async, [&m, headless = run.options.headless] {
                engine::Audio::installDefault(headless);
                const bool ok = tandem::SoundClips::loadShared(engine::Paths::asset("sounds/clips.json"),
                                                               "sounds/clips.json", m.soundError);
                if (headless) tandem::SoundClips::dropSharedSamples();  // decoded only to check the files
                return ok;
            });
        });
    };
    // The window first, and a first (plain) frame on it at once: everything after this is
    // loaded while the player already sees the game's window.
    openWindow(run, startWorkers);
    startWorkers();  // headless, or no video at all
    if (m.window) presentFirstFrame(*m.window, run.options.stats);
    openStore(run);
    if (!tandem::DailyRewardsConfig::loadShared(engine::Paths::asset("meta/daily_rewards.json"),
                                                "meta/daily_rewards.json", error)) {
        m.sounds.wait();
        return false;
    }
    // After the languages (read with the startup files): each flag names one of them.
    if (!tandem::LanguageFlags::loadShared(engine::Paths::asset("meta/language_flags.json"), "meta/language_flags.json",
                                           error)) {
        m.sounds.wait();
        return false;
    }

    engine::Engine& e = run.engine;
    // Frame order of the subsystems: input first (after the script that injects into it), then
    // the pointer events, the interface layout, tweens, physics steps and finally drawing.
    // Downloads finish on the web client's worker; their results come back through the dispatcher.
    auto& web = e.addSubsystem<engine::web::WebClient>(e.dispatcher());
    // Events are kept in the data folder and uploaded through the web client.
    engine::analytics::Analytics::Config analytics;
    analytics.productName = engine::Settings::getString("productName", "Tandem Drive");
    e.addSubsystem<engine::analytics::Analytics>(e.dispatcher(), e.clock(), &web, analytics);
    m.input = &e.addSubsystem<engine::input::Input>();
    if (m.window) m.input->setWindow(m.window.get());
    m.events = &e.addSubsystem<engine::ui::EventSystem>(m.input);
    engine::ui::UiSystem::Config uiConfig;
    uiConfig.fontPath = engine::Settings::getString("ui.fontPath", uiConfig.fontPath);
    uiConfig.boldFontPath = engine::Settings::getString("ui.fontBoldPath", uiConfig.boldFontPath);
    m.ui = &e.addSubsystem<engine::ui::UiSystem>(e.dispatcher(), uiConfig);
    // The advertising SDK's video page is interface; its callbacks come from its own worker.
    e.addSubsystem<engine::ads::MobileAds>();
    e.addSubsystem<engine::TweenSystem>();
    e.addSubsystem<engine::physics::PhysicsWorld>();
    engine::render::RenderSystem::Config renderConfig;
    // A frame that would look like the one on screen is not drawn again (an idle menu).
    renderConfig.skipUnchangedFrames = engine::Settings::getBool("render.skipUnchangedFrames", true);
    renderConfig.sharpUpscale = engine::Settings::getBool("render.sharpUpscale", renderConfig.sharpUpscale);
    m.render = &e.addSubsystem<engine::render::RenderSystem>(m.window.get(), renderConfig);
    if (run.options.stats) m.render->setCountFragments(true);
    // The interface draws over the cameras; added last, it goes before the renderer at shutdown.
    m.overlay = &e.addSubsystem<engine::ui::UiOverlay>(*m.ui, *m.render);
    if (run.options.stats) e.addSubsystem<StartupReport>(e, *m.render);
    e.addSubsystem<SoundsJoin>(run);
    // Permission questions need someone to see them; headless runs leave them unanswered.
    if (m.window) engine::ui::PermissionDialog::install();
    for (const auto& [seconds, file] : run.options.screenshots) run.script.schedule({seconds, "screenshot", {file}, 0});
    return true;
}

bool waitForSounds(RunContext& run, std::string& error) {
    RunContext::Modules& m = *run.modules;
    if (!m.soundsJoined) {
        m.soundsJoined = true;
        m.soundsLoaded = m.sounds.valid() && m.sounds.get();
    }
    if (!m.soundsLoaded) error = m.soundError;
    return m.soundsLoaded;
}

void requireSounds(RunContext& run) {
    std::string error;
    if (waitForSounds(run, error)) return;
    std::fprintf(stderr, "tandem-drive: %s\n", error.c_str());
    spdlog::error("{}", error);
    run.exitCode = 1;
    run.engine.quit();
}

void tearDownModules(RunContext& run) {
    if (!run.modules) return;
    RunContext::Modules& m = *run.modules;
    if (m.prepaint.valid()) m.prepaint.wait();
    if (m.sounds.valid()) m.sounds.wait();
    if (run.options.stats && m.render) printStats(m);
    dumpStore(run);
    // Objects and subsystems go while the window's GL context still exists.
    run.engine.shutdown();
    m.window.reset();
    engine::Audio::shutdown();
    engine::Store::unbindIf(&m.store);
    m.store.close();
}

void defineScriptActions(RunContext& run) {
    engine::Engine& e = run.engine;
    RunContext::Modules& m = *run.modules;
    run.script.define("quit", 0, 0, [&e](const engine::Script::Args&) { e.quit(); });
    // Downloads run on real time while --fast runs the game on virtual time: a run that needs a
    // downloaded document before some step waits for the web client here, without a frame
    // passing, as a real start would have had the time. A finished download's callback may start
    // the next one (the promotion document starts the main one), so while the client is idle but
    // results wait to be handed over, they are handed over here and the wait goes on. The last
    // results arrive the next frame.
    run.script.define("downloads", 1, 1, [&e](const engine::Script::Args& a) {
        float cap = 0.0f;
        if (!engine::Script::toFloat(a[0], cap) || cap < 0.0f) {
            spdlog::warn("downloads: '{}' is not a number of seconds", a[0]);
            return;
        }
        engine::web::WebClient* web = engine::web::WebClient::find();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(cap);
        while (web && std::chrono::steady_clock::now() < end) {
            if (web->outstanding() > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            // Drained only if something is waiting: what is handed over now would otherwise be
            // handed over first thing next frame.
            if (e.dispatcher().pending() == 0) break;
            e.dispatcher().drain();
            if (web->outstanding() == 0) break;
        }
    });
    engine::input::defineInputActions(run.script, *m.input, *m.events);
    m.render->defineScriptActions(run.script);
    engine::ads::defineAdActions(run.script, *e.subsystem<engine::ads::MobileAds>());
    tandem::definePlayerModelAction(run.script);
    tandem::definePressAction(run.script);
    vehicle::defineDriveActions(run.script, [] {
        tandem::PlayerManager* player = tandem::PlayerManager::instance.get();
        return player ? player->car() : nullptr;
    });
}

}  // namespace app
