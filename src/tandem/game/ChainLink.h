#pragma once
// Watches the chain of the chained mode: the links are the chain object's direct children, each
// held to its neighbour by a character joint that the physics removes when it breaks. Any link
// without its joint fails the level 2 s later (unless the level is already complete).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace vehicle {
class ChainMonitor;
}

namespace tandem {

class ChainLink : public engine::Cloneable<ChainLink> {
public:
    /// The chain has been found broken and the failure scheduled; cleared when a watcher starts.
    static inline bool isLevelFail = false;

    std::vector<engine::Ref<engine::GameObject>> AllChild;
    int islinkedCount = 0;
    int checklinkCount = 0;
    bool startUpdate = false;
    engine::Ref<engine::GameObject> LevelFail_;  ///< optional; hidden when the watcher starts

protected:
    void onEnable() override;
    void update() override;

private:
    engine::Ref<vehicle::ChainMonitor> monitor_;  // the chain's own count of its links, when there
};

}  // namespace tandem
