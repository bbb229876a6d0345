/*
 * Holds the settings of a joint and tells the physics world when they change. Enabling adds the
 * joint to the world, and disabling or destroying removes it. Setters only store values and call
 * changed(), which marks the joint dirty and, once it has a world, that world's structure too.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/World.h"
#include "engine/physics/JointNative.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace engine::physics {

CharacterJoint::CharacterJoint() = default;

// Copies settings only: world, native constraint, broken state and measured forces start fresh.
// configured_ survives only for a hand-set connected anchor; an automatic one is computed anew for
// the copy.
CharacterJoint::CharacterJoint(const CharacterJoint& o)
    : Cloneable<CharacterJoint>(o),
      connected_(o.connected_),
      wantsConnected_(o.wantsConnected_),
      anchor_(o.anchor_),
      connectedAnchor_(o.connectedAnchor_),
      autoConfigure_(o.autoConfigure_),
      configured_(o.configured_ && !o.autoConfigure_),
      axis_(o.axis_),
      swingAxis_(o.swingAxis_),
      lowTwist_(o.lowTwist_),
      highTwist_(o.highTwist_),
      swing1_(o.swing1_),
      swing2_(o.swing2_),
      breakForce_(o.breakForce_),
      breakTorque_(o.breakTorque_),
      enableCollision_(o.enableCollision_) {}

CharacterJoint::~CharacterJoint() {
    if (world_) world_->removeJoint(*this);
}

void CharacterJoint::awake() { setTicking(false); }

void CharacterJoint::onEnable() {
    // A broken joint must not come back by being enabled again.
    if (broken_) return;
    if (PhysicsWorld* w = PhysicsWorld::get()) w->addJoint(*this);
}

void CharacterJoint::onDisable() {
    if (world_) world_->removeJoint(*this);
}

void CharacterJoint::changed() {
    dirty_ = true;
    if (world_) world_->markStructureDirty();
}

void CharacterJoint::setConnectedBody(RigidBody* body) {
    connected_ = Ref<RigidBody>(body);
    // Remembers that a body was asked for, so a reference that is empty later can be told from a
    // joint meant for the world.
    wantsConnected_ = body != nullptr;
    if (autoConfigure_) configured_ = false;
    changed();
}

void CharacterJoint::setAnchor(const glm::vec3& local) {
    anchor_ = local;
    // The automatic connected anchor was derived from the old anchor, so it must be computed
    // again.
    if (autoConfigure_) configured_ = false;
    changed();
}

void CharacterJoint::setConnectedAnchor(const glm::vec3& local) {
    connectedAnchor_ = local;
    // An explicit point ends automatic mode; otherwise a later setAnchor or setConnectedBody would
    // discard it.
    autoConfigure_ = false;
    configured_ = true;
    changed();
}

void CharacterJoint::setAutoConfigureConnectedAnchor(bool on) {
    autoConfigure_ = on;
    // Switching off leaves configured_ alone, so a point already computed stays in use.
    if (on) configured_ = false;
    changed();
}

void CharacterJoint::setAxis(const glm::vec3& a) {
    axis_ = a;
    changed();
}

void CharacterJoint::setSwingAxis(const glm::vec3& a) {
    swingAxis_ = a;
    changed();
}

void CharacterJoint::setTwistLimits(float lowDeg, float highDeg) {
    // Takes the limits in either order: (70, -20) is stored as low -20 and high 70.
    lowTwist_ = std::clamp(std::min(lowDeg, highDeg), -177.0f, 177.0f);
    highTwist_ = std::clamp(std::max(lowDeg, highDeg), -177.0f, 177.0f);
    changed();
}

void CharacterJoint::setSwingLimits(float swing1Deg, float swing2Deg) {
    // The middle axis of the joint's angle decomposition cannot reach 90°.
    swing1_ = std::clamp(std::abs(swing1Deg), 0.0f, 85.0f);
    swing2_ = std::clamp(std::abs(swing2Deg), 0.0f, 177.0f);
    changed();
}

void CharacterJoint::setBreakForce(float newtons) {
    breakForce_ = newtons;
    changed();
}

void CharacterJoint::setBreakTorque(float newtonMetres) {
    breakTorque_ = newtonMetres;
    changed();
}

void CharacterJoint::setEnableCollision(bool on) {
    enableCollision_ = on;
    changed();
}

// Points a cloned joint at the clone of its connected body where the map has one.
void CharacterJoint::remapReferences(const CloneMap& map) { map.remap(connected_); }

btTypedConstraint* CharacterJoint::native() const {
    // Needs both a constraint object and its presence in the world, so one that exists but is not
    // inserted also gives nullptr.
    return native_ && native_->inWorld ? native_->constraint.get() : nullptr;
}

}  // namespace engine::physics
