/*
 * Narrows the hub's general config to the daily reward table and hands it with the popup to a
 * manager; a null config is turned away like one of another type.
 */
#include "tandem/meta/DailyLoginRewardsController.h"

#include "tandem/meta/DailyLoginRewardsManager.h"
#include "tandem/meta/DailyRewardsConfig.h"

#include <spdlog/spdlog.h>

namespace tandem {

DailyLoginRewardsController::DailyLoginRewardsController() = default;
// Defined here because unique_ptr needs the manager's complete type to delete it, and the header
// only declares it.
DailyLoginRewardsController::~DailyLoginRewardsController() = default;

void DailyLoginRewardsController::Initialize(engine::GameObject* dialog, const std::shared_ptr<IConfig>& config) {
    auto table = std::dynamic_pointer_cast<DailyRewardsConfig>(config);
    if (!table) {
        spdlog::warn("daily: the hub's table is not a daily reward table; no check");
        return;
    }
    dailyLoginRewardsManager = std::make_unique<DailyLoginRewardsManager>();
    dailyLoginRewardsManager->CheckDailyLogin(dialog, std::move(table));
}

}  // namespace tandem
