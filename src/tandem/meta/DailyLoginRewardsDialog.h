#pragma once
// The daily-rewards popup (the hub's dailyRewardsPopup): a row of day cards built from the
// reward table each time it opens, the card of the current step claimable. A claim stores
// today's date text and the next step, pays the card's coins, shows the reward-collected panel,
// and 5 real seconds later hides the popup and hands the boot back through
// XMLReader::OnCheckForMenuScene. Nothing else closes it.
//
// One claim per opening: the panel covers the cards while it is up, and a second press of the
// claimed card (through code or anything the panel misses) pays nothing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class GameObject;
namespace ui {
class Sprite;
class Text;
}  // namespace ui
}  // namespace engine

namespace tandem {

class DailyRewardsConfig;
class DayItem;

class DailyLoginRewardsDialog : public engine::Component {
public:
    DailyLoginRewardsDialog() { setTicking(false); }

    /// The card template: an inactive card carrying a DayItem, outside `parent`.
    engine::Ref<engine::GameObject> dayItemTemplate;
    /// Receives the cards (a row that lays them out).
    engine::Ref<engine::GameObject> parent;
    engine::Ref<engine::ui::Text> title, description;
    /// The amount just collected, on the reward-collected panel.
    engine::Ref<engine::ui::Text> coisText;
    /// Today's date text, as the claim will store it.
    engine::Ref<engine::ui::Text> presentDayText;
    /// The table the cards were built from.
    std::shared_ptr<DailyRewardsConfig> dailyRewardsConfig;
    /// Shown after a claim, over the cards.
    engine::Ref<engine::GameObject> rewardCollectedObj;

    /// What the state rule gives one card.
    struct ClaimButtonStatus {
        DayItem* item = nullptr;
        std::string claimStatus;
        std::shared_ptr<const engine::ui::Sprite> buttonSprite;
    };

    /// Builds one card per entry of the table, in order, each in the state of its index.
    void Initialize(std::shared_ptr<DailyRewardsConfig> config);
    /// The state rule for card `index`: below the step claimed (tick), at it claimable (glow,
    /// the claim wired to its button), above it tomorrow's.
    ClaimButtonStatus SetClaimButtonStatus(const DailyRewardsConfig& config, std::uint8_t index,
                                           engine::GameObject& card);
    /// The claim of card `day` (1-based), storing `presentDay` as the day of the claim.
    void OnClaimButtonClick(int day, const std::string& presentDay);
    /// Hides the popup 5 real seconds later, then raises XMLReader::OnCheckForMenuScene.
    void DisableoObj();

    /// The step to claim: the stored index, or 0 when it lies outside the table (a store from
    /// before the table was shortened starts the cycle again instead of offering nothing).
    static int ClaimableIndex(const DailyRewardsConfig& config);
    /// A claim was made since the cards were built.
    bool claimed() const { return claimed_; }

private:
    engine::Routine DisableoObjRoutine();
    void clearCards();
    void fitRow(std::size_t cards);

    bool claimed_ = false;
};

}  // namespace tandem
