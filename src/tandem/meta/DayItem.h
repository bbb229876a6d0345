#pragma once
// One card of the daily-rewards popup, copied from the popup's card template once per card:
// "Day " and its number, its icon and coins, and a claim button whose picture and caption show
// the card's state ("CLAIMED", "CLAIM" or "TOMORROW"), with a glow on the card that can be
// claimed and a tick on the cards claimed in this cycle.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace ui
}  // namespace engine

namespace tandem {

struct DailyRewardsConfigData;

class DayItem : public engine::Cloneable<DayItem> {
public:
    DayItem() { setTicking(false); }
    DayItem(const DayItem&) = default;

    engine::Ref<engine::ui::Text> dayText, rewardsText, claimText;
    engine::Ref<engine::ui::Image> iconImg;
    /// Its own Image shows the state picture.
    engine::Ref<engine::ui::Button> claimButton;
    /// Shown on the card that can be claimed.
    engine::Ref<engine::GameObject> glowObj;
    /// Shown on the cards already claimed in this cycle.
    engine::Ref<engine::GameObject> tickObj;
    /// The card's coins.
    std::int32_t rewards = 0;

    /// Fills the card from its entry with the state caption (an English message id) and picture.
    void Initialize(const DailyRewardsConfigData& entry, const std::string& claimStatus,
                    std::shared_ptr<const engine::ui::Sprite> buttonSprite);

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace tandem
