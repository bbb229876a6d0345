#pragma once
// The trigger of an animated obstacle: its parent's animation stands still until the player
// enters this volume.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tandem {

class animstart : public engine::Cloneable<animstart> {
public:
    engine::Ref<engine::GameObject> obstscletoanimate;  ///< the parent, taken at the start

    void onTriggerEnter(const engine::Contact& contact) override;

protected:
    void start() override;
};

}  // namespace tandem
