#pragma once
#include <string>
#include "engine/core/Component.h"
#include "engine/core/Instance.h"
namespace tandem {
class AnalyticsController : public engine::Component {
public:
    static inline engine::InstanceSlot<AnalyticsController> instance;
    void LogAnalyticsEvent(const std::string&, const std::string&, const std::string&) {}
};
}  // namespace tandem
