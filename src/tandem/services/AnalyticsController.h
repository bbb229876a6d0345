#pragma once
// The game's door to the analytics and push-messaging service. It lives in the boot scene, kept
// across scenes, and is reached through `instance`. At creation it asks the service to check its
// dependencies (one frame later); when they are available it raises `onAnalyticsInitialized`
// (whose listener, set where the controller is made, is InitializeAnalytics) and listens to the
// messaging events. LogAnalyticsEvent never fails towards its caller. Every event it hands to
// the service is also traced ("analytics").

#include "engine/analytics/Analytics.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Instance.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class World;
}

namespace tandem {

class AnalyticsController : public engine::Component {
public:
    /// The current controller (set when it is created).
    static inline engine::InstanceSlot<AnalyticsController> instance;
    /// Raised when the service's dependencies are available.
    engine::Event<> onAnalyticsInitialized;
    /// 0 success, 1 failed for a missing dependency; while not 0, no event is logged.
    int isAnalyticsInit = 0;
    /// Where the service uploads events (the build's `collectorUrl`); empty: nowhere.
    std::string collectorUrl;

    /// Logs the event `name` with one string parameter; errors of the service are logged and
    /// swallowed. Does nothing while isAnalyticsInit is not 0.
    void LogAnalyticsEvent(const std::string& name, const std::string& parameterName, const std::string& value);
    /// Enables analytics and crash-report collection. On failure logs the initialisation-error
    /// event (while isAnalyticsInit is 0) and rethrows.
    void InitializeAnalytics();
    /// Started at creation: waits a frame, asks the service, and on success raises
    /// onAnalyticsInitialized and subscribes the messaging events; a failure is logged, no retry.
    engine::Routine CheckAndFixDependencies();
    /// A messaging registration token arrived; the game does not use it.
    void OnTokenReceived(engine::analytics::Analytics* sender, const std::string& token);
    /// A push message arrived; its sender is logged.
    void OnMessageReceived(engine::analytics::Analytics* sender, const engine::analytics::Analytics::Message& message);

    /// The initialisation-error event's name: the service's product name + "_Init_Error".
    static std::string InitErrorEventName(const engine::analytics::Analytics& service);

protected:
    void awake() override;
    void onDestroy() override;

private:
    void subscribeMessaging(engine::analytics::Analytics& service);
    void unsubscribeMessaging();

    // The service the messaging listeners are on, while they are.
    engine::analytics::Analytics* messaging_ = nullptr;
    engine::Event<engine::analytics::Analytics*, const std::string&>::Id tokenListener_ = 0;
    engine::Event<engine::analytics::Analytics*, const engine::analytics::Analytics::Message&>::Id messageListener_ = 0;
};

/// Creates the object "AnalyticsController" (kept across scenes) with its controller, the
/// collector address from the build's service settings, and InitializeAnalytics listening to
/// onAnalyticsInitialized. The boot scene's builder calls it.
AnalyticsController& AddAnalyticsController(engine::World& world);

}  // namespace tandem
