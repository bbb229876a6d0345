/*
 * Switches a gift box to its claimed look by showing and hiding its parts; unset references are
 * skipped, and calling it again changes nothing.
 */
#include "tandem/meta/GiftBoxController.h"

#include "engine/core/GameObject.h"

namespace tandem {

namespace {
void setShown(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->setActive(shown);
}
}  // namespace

void GiftBoxController::CheckClaim() {
    setShown(claimBtn, false);
    setShown(visitBtn, true);
    setShown(socialMediaIcionSmall, false);
    setShown(socialMediaIcionBig, true);
    setShown(coinsIcion, false);
    setShown(description, false);
    isClaimed = true;
}

}  // namespace tandem
