#pragma once
// The daily-rewards popup of the boot scene: a root canvas named after the hub's field
// `dailyRewardsPopup`, over the loading page and under the privacy notice, with the card
// template, the row the cards go into ("dailyRewardsPopup/panel/parent/Day1/claimButton" is
// the first card's claim) and the reward-collected panel. Hands the hub the reward table and
// the two steps it runs: the daily check at its creation and the dialog's build when it opens.

namespace engine {
class World;
}

namespace tandem {

class AdManager;

/// Call from BuildBootPopups. Without a loaded table (DailyRewardsConfig::shared(), as in tests
/// of other features) the hub gets nothing and no reward is ever due.
void BuildDailyRewards(engine::World& world, AdManager& hub);

}  // namespace tandem
