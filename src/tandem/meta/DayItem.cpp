#include "tandem/meta/DayItem.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tandem/meta/DailyRewardsConfig.h"

namespace tandem {

namespace {
// The card's words, in one place for a later translation.
constexpr const char* kDayPrefix = "Day ";
constexpr const char* kCoinsSuffix = " Coins";
}  // namespace

void DayItem::Initialize(const DailyRewardsConfigData& entry, const std::string& claimStatus,
                         std::shared_ptr<const engine::ui::Sprite> buttonSprite) {
    if (engine::ui::Text* t = dayText.get()) t->setText(kDayPrefix + std::to_string(entry.day));
    rewards = entry.rewards;
    if (engine::ui::Image* i = iconImg.get()) i->setSprite(entry.icon);
    if (engine::ui::Text* t = rewardsText.get()) t->setText(std::to_string(rewards) + kCoinsSuffix);
    if (engine::ui::Button* b = claimButton.get())
        if (auto* picture = b->gameObject().getComponent<engine::ui::Image>())
            picture->setSprite(std::move(buttonSprite));
    if (engine::ui::Text* t = claimText.get()) t->setText(claimStatus);
}

void DayItem::remapReferences(const engine::CloneMap& map) {
    map.remap(dayText);
    map.remap(rewardsText);
    map.remap(claimText);
    map.remap(iconImg);
    map.remap(claimButton);
    map.remap(glowObj);
    map.remap(tickObj);
}

}  // namespace tandem
