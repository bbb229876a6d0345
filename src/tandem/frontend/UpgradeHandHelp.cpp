/*
 * Shows the hint at most once per store: start hides it, shows it again only while the flag is
 * missing, and leaves HideHand to take it down.
 */
#include "tandem/frontend/UpgradeHandHelp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "tandem/state/StoredFlag.h"

namespace tandem {

void UpgradeHandHelp::start() {
    engine::GameObject* root = handHelpObj.get();
    if (!root) return;
    const auto& children = root->transform().children();
    handImg = children.empty() ? nullptr : &children.front()->gameObject();
    root->setActive(false);
    if (StoredFlags::handhelp.exists()) return;

    root->setActive(true);
    // Stored as soon as the hint shows, so leaving before it is hidden still counts as seen.
    StoredFlags::handhelp.set(true);
    if (engine::GameObject* hand = handImg.get())
        engine::Tween::scaleTo(*hand, engine::Axes::xy(0.8f, 0.8f), 0.5f).loop(engine::LoopKind::PingPong);
    invoke("HideHand", kShowSeconds, [this] { HideHand(); });
}

void UpgradeHandHelp::HideHand() {
    if (engine::GameObject* root = handHelpObj.get()) root->setActive(false);
}

}  // namespace tandem
