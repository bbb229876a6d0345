/*
 * Reacts to a contact tagged Player by disabling the collider and the wood meshes and activating
 * the effect; a part that is not set is skipped.
 */
#include "tandem/game/level/WoodenBox.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "tandem/game/level/ContactTags.h"

namespace tandem {

void WoodenBox::onTriggerEnter(const engine::Contact& contact) {
    if (!ContactHasTag(contact, "Player")) return;
    if (auto* box = gameObject().getComponent<engine::physics::BoxCollider>()) box->setEnabled(false);
    for (auto& m : woodMesh)
        if (m) m->setEnabled(false);
    if (blastEffect) blastEffect->setActive(true);
}

// Keeps a cloned crate from holding on to the source crate's meshes and effect.
void WoodenBox::remapReferences(const engine::CloneMap& map) {
    for (auto& m : woodMesh) map.remap(m);
    map.remap(blastEffect);
}

}  // namespace tandem
