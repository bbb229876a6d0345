/*
 * Brings the analytics service up and passes the game's events to it. Creation starts a routine
 * that finds the service, gives it the upload address and polls once a frame for the result of its
 * dependency check. Only a good result raises the event that turns collection on, and the
 * messaging subscriptions come after that. Logging an event depends on the init flag alone, not on
 * the routine having finished.
 */
#include "tandem/services/AnalyticsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "tandem/services/ServiceSettings.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <memory>
#include <optional>

namespace tandem {

using engine::analytics::Analytics;

void AnalyticsController::awake() {
    instance.set(this);
    runAsync(CheckAndFixDependencies());
}

void AnalyticsController::onDestroy() {
    // The messaging listeners capture this object, so they must come off a running service before
    // the object goes away.
    unsubscribeMessaging();
    instance.clearIf(this);
}

engine::Routine AnalyticsController::CheckAndFixDependencies() {
    co_await engine::NextFrame{};
    Analytics* service = Analytics::find();
    if (!service) {
        spdlog::error("analytics: no analytics service runs; events are not kept");
        co_return;
    }
    // Read now, a frame after creation, so whoever made the controller has set it.
    service->setCollectorUrl(collectorUrl);
    // Held by the check's callback too, so a late answer never touches a finished routine.
    auto status = std::make_shared<std::optional<int>>();
    // The answer may come within this call or in a later frame; the loop below handles both, since
    // it tests the shared status before it waits.
    service->checkAndFixDependencies([status](int s) { *status = s; });
    while (!status->has_value()) co_await engine::NextFrame{};
    if (**status != Analytics::kAvailable) {
        spdlog::error("analytics: the service's dependencies are not available (status {})", **status);
        co_return;
    }
    spdlog::info("analytics: the service's dependencies are available");
    onAnalyticsInitialized.raise();
    // The service may have gone while the listeners ran (the engine shutting down).
    if (Analytics* still = Analytics::find()) subscribeMessaging(*still);
}

void AnalyticsController::subscribeMessaging(Analytics& service) {
    // Drops earlier subscriptions first, so a second call cannot leave two listeners on one event
    // or lose the older ids.
    unsubscribeMessaging();
    messaging_ = &service;
    tokenListener_ = service.onTokenReceived.subscribe(
        [this](Analytics* sender, const std::string& token) { OnTokenReceived(sender, token); });
    messageListener_ = service.onMessageReceived.subscribe(
        [this](Analytics* sender, const Analytics::Message& message) { OnMessageReceived(sender, message); });
}

void AnalyticsController::unsubscribeMessaging() {
    // Only while that service still runs: at shutdown objects go before the subsystems.
    if (messaging_ && Analytics::find() == messaging_) {
        messaging_->onTokenReceived.unsubscribe(tokenListener_);
        messaging_->onMessageReceived.unsubscribe(messageListener_);
    }
    // Cleared even when the service is already gone, so no stale pointer stays behind and a
    // repeated call does nothing.
    messaging_ = nullptr;
    tokenListener_ = messageListener_ = 0;
}

std::string AnalyticsController::InitErrorEventName(const Analytics& service) {
    return service.productName() + "_Init_Error";
}

void AnalyticsController::InitializeAnalytics() {
    isAnalyticsInit = 0;
    try {
        Analytics* service = Analytics::find();
        if (!service) throw std::runtime_error("no analytics service runs");
        service->setAnalyticsCollectionEnabled(true);
        service->setCrashCollectionEnabled(true);
    } catch (const std::exception& e) {
        spdlog::error("analytics: collection could not be enabled: {}", e.what());
        // LogAnalyticsEvent swallows the service's errors, so the rethrow below still passes on
        // the original exception.
        if (isAnalyticsInit == 0)
            if (Analytics* service = Analytics::find()) LogAnalyticsEvent(InitErrorEventName(*service), "", "");
        throw;
    }
}

void AnalyticsController::LogAnalyticsEvent(const std::string& name, const std::string& parameterName,
                                            const std::string& value) {
    if (isAnalyticsInit != 0) return;
    // Traced before the service is looked up, so the trace shows the event even when no service
    // runs and the event is dropped.
    engine::Trace::emit("analytics", {{"name", name}, {"param", parameterName}, {"value", value}});
    try {
        if (Analytics* service = Analytics::find()) service->logEvent(name, {{parameterName, value}});
    } catch (const std::exception& e) {
        spdlog::error("analytics: event {} not logged: {}", name, e.what());
    } catch (...) {
        spdlog::error("analytics: event {} not logged", name);
    }
}

void AnalyticsController::OnTokenReceived(Analytics* /*sender*/, const std::string& /*token*/) {
    // The token is neither kept nor shown.
    spdlog::info("analytics: messaging registration token received");
}

void AnalyticsController::OnMessageReceived(Analytics* /*sender*/, const Analytics::Message& message) {
    spdlog::info("analytics: message received from {}", message.from);
}

AnalyticsController& AddAnalyticsController(engine::World& world) {
    engine::GameObject& object = world.createObject("AnalyticsController");
    object.setKeepAcrossScenes(true);
    AnalyticsController& controller = object.addComponent<AnalyticsController>();
    controller.collectorUrl = ServiceSettings::FromBuildSettings().collectorUrl;
    // The natural listener. Its failure has been logged (and the error event attempted); the
    // dependency check carries on to the messaging.
    controller.onAnalyticsInitialized.subscribe([&controller] {
        // An exception leaving this listener could travel through the raise in
        // CheckAndFixDependencies and keep that routine from subscribing to messaging.
        try {
            controller.InitializeAnalytics();
        } catch (const std::exception&) {}
    });
    return controller;
}

}  // namespace tandem
