/*
 * Takes named events into an outbox opened on a folder and polls an uploader that works from that
 * outbox. checkAndFixDependencies() probes the folder and reports through the dispatcher, followed
 * by a one-time token. Collection switches and logging throw once shutDown() has been called, and
 * update() then stops polling. The faults fields let tests force the failures.
 */
#include "engine/analytics/Analytics.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"

#include <spdlog/spdlog.h>

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace engine::analytics {

namespace {
// The desktop has no push service; the token only has to be there.
constexpr const char* kDesktopToken = "desktop";
}  // namespace

Analytics::Analytics(Dispatcher& dispatcher, Clock& clock, web::WebClient* web, Config config)
    : dispatcher_(dispatcher), config_(std::move(config)), alive_(std::make_shared<Analytics*>(this)) {
    if (config_.folder.empty()) config_.folder = Paths::dataDir() / "analytics";
    outbox_.open(config_.folder, config_.limits);
    // Built after the outbox has been opened, since it works on that same object.
    uploader_ = std::make_unique<Uploader>(outbox_, clock, web, config_.upload);
}

Analytics::~Analytics() = default;

Analytics* Analytics::find() { return Engine::find<Analytics>(); }

// Can the service keep its files? Creates the folder and writes a probe; reopens the outbox if
// it could not be opened before.
int Analytics::checkFolder() {
    std::error_code ec;
    // The error code is not examined: a folder that could not be made shows up when the probe
    // fails to open.
    std::filesystem::create_directories(config_.folder, ec);
    const std::filesystem::path probe = config_.folder / ".probe";
    bool writable = false;
    {
        // The inner block closes the stream before the remove below, as Windows will not delete a
        // file that is open this way. The flush pushes the bytes out, so a full disk counts as not
        // writable.
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        writable = out && (out << "ok") && out.flush();
    }
    std::filesystem::remove(probe, ec);
    if (!writable) return kFolderNotWritable;
    if (!outbox_.isOpen() && !outbox_.open(config_.folder, config_.limits)) return kFolderNotWritable;
    return kAvailable;
}

void Analytics::checkAndFixDependencies(std::function<void(int)> done) {
    // Queued jobs hold a weak pointer: if the service is destroyed before they run, they find
    // nothing to lock and return without calling done.
    std::weak_ptr<Analytics*> alive = alive_;
    dispatcher_.post([alive, done = std::move(done)] {
        const auto self = alive.lock();
        if (!self) return;
        Analytics& service = **self;
        const int status =
            service.faults.dependencyStatus != 0 ? service.faults.dependencyStatus : service.checkFolder();
        if (done) done(status);
        // A failed check leaves tokenRaised_ unset, so a later successful one can still raise the
        // token.
        if (status != kAvailable || service.tokenRaised_) return;
        service.tokenRaised_ = true;
        // The token follows the result, so a listener subscribed in `done` hears it.
        service.dispatcher_.post([alive] {
            if (const auto s = alive.lock()) (*s)->onTokenReceived.raise(*s, kDesktopToken);
        });
    });
}

void Analytics::throwIfShutDown(const char* what) const {
    if (shutDown_) throw std::runtime_error(std::string("analytics: ") + what + " after shutdown");
}

void Analytics::setAnalyticsCollectionEnabled(bool enabled) {
    throwIfShutDown("setAnalyticsCollectionEnabled");
    // Thrown before the flag changes, so a failed switch keeps the old setting.
    if (faults.throwOnEnable) throw std::runtime_error("analytics: collection cannot be switched (test hook)");
    analyticsEnabled_ = enabled;
}

void Analytics::setCrashCollectionEnabled(bool enabled) {
    throwIfShutDown("setCrashCollectionEnabled");
    if (faults.throwOnEnable) throw std::runtime_error("analytics: crash collection cannot be switched (test hook)");
    crashEnabled_ = enabled;
}

void Analytics::logEvent(const std::string& name, const std::vector<Parameter>& params) {
    throwIfShutDown("logEvent");
    if (faults.throwOnLog) throw std::runtime_error("analytics: logging failed (test hook)");
    // With collection off the event is dropped, not kept for later. The shutdown check comes
    // first, so logging after shutdown throws even then.
    if (!analyticsEnabled_) return;
    outbox_.append(name, params);
}

void Analytics::setCollectorUrl(std::string url) { uploader_->setCollectorUrl(std::move(url)); }

void Analytics::shutDown() { shutDown_ = true; }

void Analytics::update() {
    if (!shutDown_) uploader_->poll();
}

}  // namespace engine::analytics
