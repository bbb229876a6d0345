#pragma once
// The daily check, run once per start by the controller: when the stored date text of the last
// claim equals today's, the boot goes on at once (XMLReader::OnCheckForMenuScene); otherwise
// today's text is kept in the table's `presentDay` and the hub is asked to show the popup
// (AdManager::ShowDailyRewardsPopup). Missed days change nothing: the cycle moves on claims only.

#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace tandem {

class DailyRewardsConfig;

class DailyLoginRewardsManager {
public:
    /// Today's date text, as the last check read it.
    std::string presentDay;
    /// The stored date text of the last claim, as the last check read it.
    std::string previousDay;
    std::shared_ptr<DailyRewardsConfig> dailyRewardConfig;

    /// The check: `dialog` is the popup object handed on to the hub when a reward is due.
    void CheckDailyLogin(engine::GameObject* dialog, std::shared_ptr<DailyRewardsConfig> config);
    /// Does nothing.
    void CheckRewards() {}
};

}  // namespace tandem
