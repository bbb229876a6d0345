/*
 * Fills one copied card from its table entry and keeps its references inside the copy. Each
 * reference is tested first, so a card lacking a part still shows the rest.
 */
#include "tandem/meta/DayItem.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tandem/meta/DailyRewardsConfig.h"

namespace tandem {

void DayItem::Initialize(const DailyRewardsConfigData& entry, const std::string& claimStatus,
                         std::shared_ptr<const engine::ui::Sprite> buttonSprite) {
    if (engine::ui::Text* t = dayText.get()) t->setKey("Day {0}", {std::to_string(entry.day)});
    rewards = entry.rewards;
    if (engine::ui::Image* i = iconImg.get()) i->setSprite(entry.icon);
    // The number is passed apart from the message id, so 100 coins use the same "{0} Coins" key as
    // any other amount.
    if (engine::ui::Text* t = rewardsText.get()) t->setKey("{0} Coins", {std::to_string(rewards)});
    if (engine::ui::Button* b = claimButton.get())
        if (auto* picture = b->gameObject().getComponent<engine::ui::Image>())
            picture->setSprite(std::move(buttonSprite));
    if (engine::ui::Text* t = claimText.get()) t->setKey(claimStatus);
}

// Without this a copied card would go on writing to the template's parts.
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
