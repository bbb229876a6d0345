#pragma once
// Builds the hub's rate and share prompts (ratePopup, sharePopup), the store review dialog that
// stands in for the store's own (reviewDialog) and the review requester (PlayReviewManager).

namespace engine {
class World;
}

namespace tandem {

class AdManager;

void BuildPromptPopups(engine::World& world, AdManager& hub);

}  // namespace tandem
