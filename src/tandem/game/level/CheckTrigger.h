#pragma once
// A checkpoint volume of the chained mode: the player reaching it with the chain whole shows
// its marker and sets CheckTrigger::isLevelComplete. It does not complete the level.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tandem {

class CheckTrigger : public engine::Cloneable<CheckTrigger> {
public:
    /// A checkpoint has been reached in this level.
    static inline bool isLevelComplete = false;

    engine::Ref<engine::GameObject> LevelComplete_;  ///< shown when the checkpoint is reached

    void onTriggerEnter(const engine::Contact& contact) override;
    void remapReferences(const engine::CloneMap& map) override;

protected:
    void start() override;
};

}  // namespace tandem
