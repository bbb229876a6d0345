#pragma once
// The analytics, crash-report and push-messaging service as this desktop build provides it.
// Events go to the outbox in the data folder (one JSON line each, kept across runs) and, when a
// collector address is set, are uploaded from there in batches. The dependency check reports 0
// when the service can work (its folder takes files). Messaging: after a successful check the
// service raises its registration token once; the desktop receives no messages.
//
// The program adds it as a subsystem after the web client; results and events reach their
// listeners on the main thread, at the start of a later frame.

#include "engine/analytics/Outbox.h"
#include "engine/analytics/Uploader.h"
#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Clock;
class Dispatcher;
namespace web {
class WebClient;
}
}  // namespace engine

namespace engine::analytics {

class Analytics : public Subsystem {
public:
    struct Config {
        /// Where the outbox lives; empty: Paths::dataDir() / "analytics".
        std::filesystem::path folder;
        /// The product name under which the service knows the program (the build's productName).
        std::string productName;
        Outbox::Limits limits;
        Uploader::Settings upload;
    };
    /// A push message.
    struct Message {
        /// Who sent it.
        std::string from;
        std::string body;
    };
    /// Status values of the dependency check.
    static constexpr int kAvailable = 0;
    static constexpr int kFolderNotWritable = 1;
    /// Test hooks: make the service misbehave on purpose.
    struct Faults {
        /// Non-zero: the dependency check reports this status.
        int dependencyStatus = 0;
        /// logEvent throws.
        bool throwOnLog = false;
        /// The collection switches throw.
        bool throwOnEnable = false;
    };

    /// `web` may be null: events are kept in the outbox and never uploaded.
    Analytics(Dispatcher& dispatcher, Clock& clock, web::WebClient* web, Config config);
    ~Analytics() override;
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    /// Checks (creating the folder if need be) that the service can work; `done` runs on the
    /// main thread at the start of the next frame with 0 (available) or a failure status.
    void checkAndFixDependencies(std::function<void(int)> done);
    /// On by default. Off: logEvent keeps nothing. Throws std::runtime_error once shut down.
    void setAnalyticsCollectionEnabled(bool enabled);
    /// Crash reports are not collected on the desktop; the switch is kept. Throws as above.
    void setCrashCollectionEnabled(bool enabled);
    bool analyticsCollectionEnabled() const { return analyticsEnabled_; }
    bool crashCollectionEnabled() const { return crashEnabled_; }
    /// Keeps one event in the outbox. Throws std::runtime_error once shut down.
    void logEvent(const std::string& name, const std::vector<Parameter>& params);
    /// Where uploads go (http or https; this machine only as a settings address); empty: nowhere.
    void setCollectorUrl(std::string url);
    const std::string& productName() const { return config_.productName; }
    /// Stops the service: later calls throw, nothing more is uploaded.
    void shutDown();

    /// Raised once after a successful dependency check: (the service, the registration token).
    Event<Analytics*, const std::string&> onTokenReceived;
    /// Raised for each push message: (the service, the message).
    Event<Analytics*, const Message&> onMessageReceived;

    Faults faults;

    const Outbox& outbox() const { return outbox_; }
    const Uploader& uploader() const { return *uploader_; }
    const std::filesystem::path& folder() const { return config_.folder; }

    /// The running engine's service, or nullptr.
    static Analytics* find();

    void update() override;

private:
    int checkFolder();
    void throwIfShutDown(const char* what) const;

    Dispatcher& dispatcher_;
    Config config_;
    Outbox outbox_;
    std::unique_ptr<Uploader> uploader_;
    bool analyticsEnabled_ = true;
    bool crashEnabled_ = true;
    bool shutDown_ = false;
    bool tokenRaised_ = false;
    // Jobs still queued in the dispatcher check it before touching this service.
    std::shared_ptr<Analytics*> alive_;
};

}  // namespace engine::analytics
