/*
 * Records the number of links when enabled, then compares it each frame with the links that still
 * have a joint. The first shortfall schedules the level's failure, once.
 */
#include "tandem/game/ChainLink.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tandem/game/GameManager.h"
#include "vehicle/drive/Chain.h"

namespace tandem {

void ChainLink::onEnable() {
    isLevelFail = false;
    if (LevelFail_) LevelFail_->setActive(false);
    AllChild.clear();
    for (engine::Transform* child : gameObject().transform().children()) AllChild.emplace_back(&child->gameObject());
    islinkedCount = static_cast<int>(AllChild.size());
    monitor_ = gameObject().getComponent<vehicle::ChainMonitor>();
    startUpdate = false;
    invoke("StartUpdate", 0.5, [this] { startUpdate = true; });
}

void ChainLink::update() {
    if (!startUpdate) return;
    checklinkCount = 0;
    if (const vehicle::ChainMonitor* m = monitor_.get(); m && !m->isPendingDestroy()) {
        // The same links as AllChild: the chain's children, which the monitor keeps at hand.
        checklinkCount = m->linksWithJoint();
    } else {
        for (const auto& link : AllChild)
            if (link && vehicle::Chain::linkHasJoint(*link)) ++checklinkCount;
    }
    // With 20 links recorded, one lost joint counts 19 and goes on to the failure.
    if (checklinkCount == islinkedCount || isLevelFail) return;
    GameManager* gm = GameManager::instance.get();
    if (!gm || gm->isLevelComplete) return;  // asked again next frame
    gm->ScheduleLevelFail("chain", 2.0);
    // Set whatever ScheduleLevelFail answers: a refusal means the level has ended or another
    // failure is already on its way.
    isLevelFail = true;
}

}  // namespace tandem
