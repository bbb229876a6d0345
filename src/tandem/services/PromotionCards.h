#pragma once
// The pictures of the internal promotion and the more-games placeholders, painted in code (no
// picture files): one card per promoted game of the publisher, a scene from that game.

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Sprite;
}

namespace tandem {

/// One promoted game: its card and the line shown under it.
struct PromotionCard {
    std::shared_ptr<const engine::ui::Sprite> picture;
    std::string text;
};

/// The publisher's games in promotion order: 0 the city chase (the store page of AdClick),
/// 1 the off-road trucks, 2 this game, 3 the stunt jumps. 640x400 pixels each.
std::vector<PromotionCard> PromotionCards();
/// Index of this game in PromotionCards().
inline constexpr int kThisGameCard = 2;
/// A neutral card shown in a more-games slot until its downloaded picture arrives.
std::shared_ptr<const engine::ui::Sprite> PromotionPlaceholder(int slot);

}  // namespace tandem
