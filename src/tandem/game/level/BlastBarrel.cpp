/*
 * A car's hit starts a timed chain: onCollisionEnter shows the effect, hides the barrel and raises
 * the flags, fixedUpdate pushes the car, Stopexplode ends the push, and ResetGround lifts the
 * ground-test suspension. The two static flags are shared by the barrels, while exploded_ and
 * pushing_ belong to one barrel.
 */
#include "tandem/game/level/BlastBarrel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "tandem/game/level/ContactTags.h"
#include "vehicle/drive/CarController.h"

namespace tandem {

void BlastBarrel::onCollisionEnter(const engine::Contact& contact) {
    if (exploded_) return;
    engine::physics::RigidBody* body = ContactBody(contact);
    // Only cars set it off: a loose crate or a chain link bounces off like off any drum.
    if (!body || !body->gameObject().getComponent<vehicle::CarController>()) return;
    exploded_ = true;
    if (explosionEffect) explosionEffect->setActive(true);
    std::vector<engine::render::MeshRenderer*> meshes;
    gameObject().getComponentsInChildren(meshes, true);
    // Meshes under the explosion effect are skipped, otherwise the blast just switched on would be
    // hidden along with the barrel.
    for (auto* m : meshes)
        if (!explosionEffect || !m->gameObject().transform().isChildOf(explosionEffect->transform()))
            m->setEnabled(false);
    explodeObj = &body->gameObject();
    explodeNow = true;
    resetGroundCollision = true;
    pushing_ = true;
    invoke("Stopexplode", 0.5, [this] { Stopexplode(); });
}

void BlastBarrel::fixedUpdate() {
    // explodeNow is shared, so pushing_ is what keeps the other barrels from pushing as well.
    if (!explodeNow || !pushing_ || !explodeObj) return;
    if (auto* body = explodeObj->getComponent<engine::physics::RigidBody>())
        body->addExplosionForce(kForce, transform().position(), kRadius, kUpwardsModifier);
}

void BlastBarrel::Stopexplode() {
    explodeNow = false;
    pushing_ = false;
    // The 10 s count from the end of the push, 0.5 s after the hit, which makes 10.5 s in all.
    invoke("ResetGround", 10.0, [this] { ResetGround(); });
}

void BlastBarrel::ResetGround() { resetGroundCollision = false; }

void BlastBarrel::remapReferences(const engine::CloneMap& map) {
    map.remap(explosionEffect);
    map.remap(explodeObj);
}

}  // namespace tandem
