#pragma once
// Runs the daily check when the service hub is created: the hub hands over its popup and its
// reward table, and the controller checks at once through a new DailyLoginRewardsManager.

#include <memory>

namespace engine {
class GameObject;
}

namespace tandem {

class IConfig;
class DailyLoginRewardsManager;

/// A feature the hub starts with its popup and its data asset.
class IController {
public:
    virtual ~IController() = default;
    virtual void Initialize(engine::GameObject* dialog, const std::shared_ptr<IConfig>& config) = 0;
    virtual void AddListners() = 0;
    virtual void RemoveListners() = 0;
};

class DailyLoginRewardsController : public IController {
public:
    DailyLoginRewardsController();
    ~DailyLoginRewardsController() override;

    std::unique_ptr<DailyLoginRewardsManager> dailyLoginRewardsManager;

    /// Checks at once; a config that is not the daily reward table checks nothing.
    void Initialize(engine::GameObject* dialog, const std::shared_ptr<IConfig>& config) override;
    /// Do nothing.
    void AddListners() override {}
    void RemoveListners() override {}
};

}  // namespace tandem
