#pragma once
// A wooden crate on the road that bursts into splinters when the player drives through it.
// Its box collider is a trigger; the burst switches it off, hides the wood and leaves the
// effect on.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine::render {
class MeshRenderer;
}

namespace tandem {

class WoodenBox : public engine::Cloneable<WoodenBox> {
public:
    std::vector<engine::Ref<engine::render::MeshRenderer>> woodMesh;
    engine::Ref<engine::GameObject> blastEffect;

    void onTriggerEnter(const engine::Contact& contact) override;
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace tandem
