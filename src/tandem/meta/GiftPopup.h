#pragma once
// Builds the gift popup ("giftPopup", a root canvas kept across scenes, above the menu) with
// its three one-time boxes, the video gift and the close button, and the small gift button
// ("giftButton") that opens it from the menu scene.

namespace engine {
class World;
}

namespace tandem {

class AdManager;

/// The popup and its opener; the hub lends them its settings (the publisher pages).
void BuildGiftPopup(engine::World& world, AdManager& hub);

}  // namespace tandem
