/*
 * Wraps a Bullet body so game code can set it up, read its state and push it. Settings live in
 * plain fields that don't need a Bullet body; some setters also write straight to Bullet, while
 * others mark the body dirty for a rebuild by the world. State queries and forces go through
 * ensureBody, which flushes pending changes first, and without a body in a world they return a
 * fallback or do nothing. Bullet keeps a body's origin at its centre of mass, whereas the
 * Transform holds the object's origin, so pose code shifts by that offset.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Convert.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

RigidBody::RigidBody() = default;

// Copies settings only. The world pointer, Bullet body and pose history keep their defaults, so a
// copy starts dirty and outside any world.
RigidBody::RigidBody(const RigidBody& o)
    : Cloneable<RigidBody>(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      kinematic_(o.kinematic_),
      useGravity_(o.useGravity_),
      sleepEnabled_(o.sleepEnabled_),
      freezeRotation_(o.freezeRotation_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      interpolation_(o.interpolation_),
      customCom_(o.customCom_),
      com_(o.com_) {}

RigidBody::~RigidBody() {
    // Must run before the members are destroyed, while the world can still take out the Bullet
    // body that body_ owns.
    if (world_) world_->removeBody(*this);
}

void RigidBody::awake() { setTicking(false); }

void RigidBody::onEnable() {
    if (PhysicsWorld* w = PhysicsWorld::get()) w->addBody(*this);
}

void RigidBody::onDisable() {
    if (world_) world_->removeBody(*this);
}

btRigidBody* RigidBody::ensureBody() const {
    if (!world_) return nullptr;
    // The world's own flag counts too: a change elsewhere, such as another body's markDirty, can
    // leave this one out of date.
    if (dirty_ || !body_ || world_->structureDirty_) world_->flush();
    return inWorld_ ? body_.get() : nullptr;
}

void RigidBody::markDirty() {
    dirty_ = true;
    if (world_) world_->markStructureDirty();
}

void RigidBody::setMass(float kg) {
    // The floor matters because Bullet reads a mass of zero as an immovable body.
    mass_ = std::max(1e-6f, kg);
    if (body_ && !kinematic_) {
        // Keep the inertia proportional: scale the diagonal by the new/old mass ratio.
        const btScalar oldInv = body_->getInvMass();
        btVector3 inertia = body_->getLocalInertia();
        // oldInv is 1/old mass, so going from 2 kg to 6 kg gives 6 × 0.5 = 3 and triples each
        // inertia axis.
        if (oldInv > 0) inertia *= mass_ * oldInv;
        body_->setMassProps(mass_, inertia);
        // setMassProps changes only the local diagonal; the world-space tensor used by the solver
        // has to be refreshed from it.
        body_->updateInertiaTensor();
    }
}

void RigidBody::setDrag(float drag) {
    drag_ = std::max(0.0f, drag);
    // No valid step length equals -1, so the next applyDamping converts the drag again instead of
    // returning early.
    dampingDt_ = -1.0;
}

void RigidBody::setAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    dampingDt_ = -1.0;
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    markDirty();
}

void RigidBody::setUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    markDirty();
}

void RigidBody::setSleepEnabled(bool enabled) {
    sleepEnabled_ = enabled;
    if (body_ && !kinematic_) {
        // Forced because plain setActivationState won't leave DISABLE_DEACTIVATION. For the same
        // reason the activate call below can't undo that state; it only resets the idle timer.
        body_->forceActivationState(enabled ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        body_->activate(true);
    }
}

void RigidBody::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (body_) body_->setAngularFactor(freeze ? 0.0f : 1.0f);
}

void RigidBody::setMaxAngularVelocity(float radPerSecond) { maxAngularVelocity_ = std::max(0.0f, radPerSecond); }

void RigidBody::setInterpolation(Interpolation mode) { interpolation_ = mode; }

glm::vec3 RigidBody::centerOfMass() const {
    if (customCom_) return com_;
    ensureBody();  // the default comes from the colliders
    return autoCom_;
}

void RigidBody::setCenterOfMass(const glm::vec3& local) {
    customCom_ = true;
    com_ = local;
    markDirty();
}

void RigidBody::resetCenterOfMass() {
    customCom_ = false;
    markDirty();
}

glm::vec3 RigidBody::worldCenterOfMass() const {
    if (btRigidBody* b = ensureBody()) return toGlm(b->getCenterOfMassPosition());
    const Transform& t = gameObject().transform();
    return t.position() + t.rotation() * centerOfMass();
}

glm::vec3 RigidBody::inertiaTensor() const {
    if (btRigidBody* b = ensureBody()) {
        const btVector3 inv = b->getInvInertiaDiagLocal();
        // A zero inverse marks an axis that can't be turned, reported as 0: an inverse of (0.5, 0,
        // 4) gives (2, 0, 0.25).
        return {inv.x() > 0 ? 1.0f / inv.x() : 0.0f, inv.y() > 0 ? 1.0f / inv.y() : 0.0f,
                inv.z() > 0 ? 1.0f / inv.z() : 0.0f};
    }
    return glm::vec3(0.0f);
}

glm::vec3 RigidBody::velocity() const {
    if (btRigidBody* b = ensureBody()) return toGlm(b->getLinearVelocity());
    return glm::vec3(0.0f);
}

void RigidBody::setVelocity(const glm::vec3& v) {
    if (btRigidBody* b = ensureBody(); b && !kinematic_) {
        b->setLinearVelocity(toBt(v));
        // A sleeping body isn't integrated, so without waking it the new velocity would have no
        // effect.
        b->activate();
    }
}

glm::vec3 RigidBody::angularVelocity() const {
    if (btRigidBody* b = ensureBody()) return toGlm(b->getAngularVelocity());
    return glm::vec3(0.0f);
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    if (btRigidBody* b = ensureBody(); b && !kinematic_) {
        b->setAngularVelocity(toBt(w));
        b->activate();
    }
}

glm::vec3 RigidBody::pointVelocity(const glm::vec3& worldPoint) const {
    if (btRigidBody* b = ensureBody())
        return toGlm(b->getVelocityInLocalPoint(toBt(worldPoint) - b->getCenterOfMassPosition()));
    return glm::vec3(0.0f);
}

glm::vec3 RigidBody::position() const {
    if (btRigidBody* b = ensureBody()) {
        // The offset is multiplied on the right so that it turns with the body. With the centre of
        // mass at (0, 1, 0) and no rotation, a Bullet origin of (5, 1, 0) gives (5, 0, 0).
        const btTransform t = b->getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-centerOfMass()));
        return toGlm(t.getOrigin());
    }
    return gameObject().transform().position();
}

glm::quat RigidBody::rotation() const {
    if (btRigidBody* b = ensureBody()) return toGlm(b->getWorldTransform().getRotation());
    return gameObject().transform().rotation();
}

void RigidBody::setPosition(const glm::vec3& p) {
    Transform& t = gameObject().transform();
    t.setPosition(p);
    if (btRigidBody* b = ensureBody()) {
        const glm::quat r = t.rotation();
        const btTransform bt = toBt(p, r) * btTransform(btQuaternion::getIdentity(), toBt(centerOfMass()));
        b->setWorldTransform(bt);
        // Bullet derives a kinematic body's velocity from the move between its interpolation pose
        // and its world pose, so that older pose is left alone here.
        if (!kinematic_) b->setInterpolationWorldTransform(bt);
        b->activate();
        // Recording the pose keeps this move from looking like one made by someone else.
        lastPos_ = p;
        lastRot_ = r;
        world_->boundsMoved();
    }
}

void RigidBody::setRotation(const glm::quat& q) {
    Transform& t = gameObject().transform();
    t.setRotation(q);
    if (btRigidBody* b = ensureBody()) {
        const glm::vec3 p = t.position();
        // Turns about the object's origin, not the centre of mass: a centre at local (1, 0, 0)
        // swings to (0, 0, -1) after 90° about y.
        const btTransform bt =
            toBt(p, glm::normalize(q)) * btTransform(btQuaternion::getIdentity(), toBt(centerOfMass()));
        b->setWorldTransform(bt);
        if (!kinematic_) b->setInterpolationWorldTransform(bt);
        b->activate();
        lastPos_ = p;
        lastRot_ = t.rotation();
        world_->boundsMoved();
    }
}

bool RigidBody::isSleeping() const {
    if (btRigidBody* b = ensureBody()) return !b->isActive();
    return false;
}

void RigidBody::wakeUp() {
    // The force flag is needed to reach kinematic bodies, which a plain activate skips.
    if (btRigidBody* b = ensureBody()) b->activate(true);
}

void RigidBody::sleep() {
    // With sleeping disabled Bullet would ignore the state change below, so leaving early also
    // spares the velocities from being cleared.
    if (btRigidBody* b = ensureBody(); b && !kinematic_ && sleepEnabled_) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::addForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* b = ensureBody();
    if (!b || kinematic_) return;
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        // Bullet divides by the mass later, so multiplying here cancels it: 3 m/s² on 2 kg becomes
        // 6 N.
        case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f); break;
    }
    b->activate();
}

void RigidBody::addRelativeForce(const glm::vec3& localForce, ForceMode mode) {
    addForce(gameObject().transform().rotation() * localForce, mode);
}

void RigidBody::addTorque(const glm::vec3& torque, ForceMode mode) {
    btRigidBody* b = ensureBody();
    if (!b || kinematic_) return;
    const btVector3 t = toBt(torque);
    // Acceleration and velocity change ignore the inertia: turn them into torque through it.
    auto throughInertia = [&](const btVector3& a) {
        const btVector3 d = b->getInvInertiaDiagLocal();
        const btMatrix3x3& basis = b->getWorldTransform().getBasis();
        const btVector3 local = a * basis;  // into body axes
        // Dividing by the inverse inertia multiplies by the inertia: 3 rad/s² with an inverse of
        // 0.5 needs 6 N·m. Locked axes get no torque, which also avoids dividing by zero.
        const btVector3 scaled(d.x() > 0 ? local.x() / d.x() : 0, d.y() > 0 ? local.y() / d.y() : 0,
                               d.z() > 0 ? local.z() / d.z() : 0);
        return basis * scaled;
    };
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Acceleration: b->applyTorque(throughInertia(t)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            // Setting the velocity directly bypasses the angular factor that Bullet applies to
            // torques, so it is multiplied in to keep a frozen rotation frozen.
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate();
}

void RigidBody::addRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
    addTorque(gameObject().transform().rotation() * localTorque, mode);
}

void RigidBody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition, ForceMode mode) {
    btRigidBody* b = ensureBody();
    if (!b || kinematic_) return;
    const btVector3 rel = toBt(worldPosition) - b->getCenterOfMassPosition();
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: b->applyForce(f, rel); break;
        case ForceMode::Acceleration: b->applyForce(f * mass_, rel); break;
        case ForceMode::Impulse: b->applyImpulse(f, rel); break;
        // The centre of mass changes speed by exactly f; the spin added still depends on the
        // inertia and the lever arm.
        case ForceMode::VelocityChange: b->applyImpulse(f * mass_, rel); break;
    }
    b->activate();
}

void RigidBody::addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    btRigidBody* b = ensureBody();
    if (!b || kinematic_) return;
    // The blast acts on the point of the body nearest the centre (its bounds stand in for the
    // surface), so an off-centre blast also spins the body.
    btVector3 lo, hi;
    b->getAabb(lo, hi);
    // A centre inside the bounds clamps to itself, giving distance 0 and full strength.
    const glm::vec3 nearest = glm::clamp(centre, toGlm(lo), toGlm(hi));
    const float distance = glm::length(nearest - centre);
    if (radius > 0.0f && distance > radius) return;
    // With force 100, radius 10 and distance 4 the push is 100 × 0.6 = 60.
    const float magnitude = radius > 0.0f ? force * (1.0f - distance / radius) : force;
    const glm::vec3 com = toGlm(b->getCenterOfMassPosition());
    // Only the direction uses the lowered centre; range and fall-off were measured from the real
    // one.
    glm::vec3 from = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
    // From inside the bounds there is no nearest surface point, so the push goes through the
    // centre of mass and adds no spin.
    glm::vec3 dir = (distance > 1e-5f ? nearest : com) - from;
    const float len = glm::length(dir);
    // Straight up when the two points coincide and no direction exists.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    addForceAtPosition(dir * magnitude, distance > 1e-5f ? nearest : com, mode);
}

// Runs the conversion only when the step length or a drag value has changed. Without a body
// dampingDt_ stays as it is, so a later call still converts.
void RigidBody::applyDamping(double dt) {
    // Drag d removes the fraction d × dt of the velocity per step; Bullet's damping c removes
    // 1 − (1 − c)^dt, so c = 1 − (1 − d dt)^(1/dt).
    if (!body_ || dt <= 0.0 || dt == dampingDt_) return;
    dampingDt_ = dt;
    auto convert = [dt](float d) {
        // Drag 2 at dt 0.02 keeps 0.96 per step, and 0.96^50 ≈ 0.13 gives c ≈ 0.87. Once d × dt
        // reaches 1 the clamp holds keep at 0, so the velocity stops rather than reversing.
        const double keep = std::clamp(1.0 - static_cast<double>(d) * dt, 0.0, 1.0);
        return static_cast<btScalar>(std::clamp(1.0 - std::pow(keep, 1.0 / dt), 0.0, 1.0));
    };
    body_->setDamping(convert(drag_), convert(angularDrag_));
}

}  // namespace engine::physics
