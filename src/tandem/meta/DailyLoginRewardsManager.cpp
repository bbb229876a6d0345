#include "tandem/meta/DailyLoginRewardsManager.h"

#include "tandem/meta/DailyDateText.h"
#include "tandem/meta/DailyRewardsConfig.h"
#include "tandem/meta/StaticVariables.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/XMLReader.h"

namespace tandem {

void DailyLoginRewardsManager::CheckDailyLogin(engine::GameObject* dialog, std::shared_ptr<DailyRewardsConfig> config) {
    dailyRewardConfig = std::move(config);
    presentDay = TodayDateText();
    previousDay = StaticVariables::PREVIOUS_DAY();
    if (dailyRewardConfig) dailyRewardConfig->presentDay.clear();
    // Plain text equality: any other text, an earlier date or another culture's form of the
    // same date, is a new day.
    if (previousDay == presentDay) {
        XMLReader::OnCheckForMenuScene.raise();
        return;
    }
    if (dailyRewardConfig) dailyRewardConfig->presentDay = presentDay;
    AdManager::ShowDailyRewardsPopup.raise(dialog);
}

}  // namespace tandem
