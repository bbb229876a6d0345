#pragma once
// Keeps an object 2 units above the player's car, looking at a target (a map marker or an
// effect camera), after all movement of the frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tandem {

class LookAt : public engine::Cloneable<LookAt> {
public:
    engine::Ref<engine::GameObject> target;
    /// The object to stand above; when not set, the level controller's player body.
    engine::Ref<engine::GameObject> player;

    void remapReferences(const engine::CloneMap& map) override;

protected:
    void lateUpdate() override;
};

}  // namespace tandem
