#pragma once
// The chain between two vehicles: a row of link bodies, each held to the one before by a
// character joint; the first link hangs on vehicle A's hook, the last one also on vehicle B's.
// The chain object's direct children are the links, in order. A joint breaks when the force on
// it passes ChainSettings::breakForce; a link that loses one of its joints drops the other too,
// so "a link without a joint" is exactly "the chain is broken there".
// Built by the scene (Chain::build) once both vehicles are placed.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "vehicle/KitSettings.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace engine::physics {
class CharacterJoint;
class RigidBody;
}  // namespace engine::physics

namespace vehicle {

/// On every link: turns one broken joint into a link without joints.
class ChainLinkBody : public engine::Cloneable<ChainLinkBody> {
public:
    bool broken() const { return broken_; }
    void onJointBreak(float force) override;
    /// Breaks every joint of this link at once (an over-stretched link snaps).
    void snap();

protected:
    void awake() override { setTicking(false); }

private:
    bool broken_ = false;
};

/// On the chain object: how many links still hold, and a notice on the first break.
class ChainMonitor : public engine::Cloneable<ChainMonitor> {
public:
    int linkCount() const;
    int intactLinks() const;
    /// Links that still carry a character joint (Chain::linkHasJoint of each).
    int linksWithJoint() const;
    bool broken() const { return intactLinks() < linkCount(); }
    /// Largest joint force seen in the last physics step (N), for tuning and tests.
    float maxJointForce() const;
    /// How far the chain was stretched beyond its length in the last physics step: the joints'
    /// anchor drifts added up (m).
    float maxStretchSeen() const { return stretch_; }
    /// How near the chain is to breaking: the larger of maxJointForce / breakForce and
    /// maxStretchSeen / maxStretch, 0 (slack) to 1 (at a limit); 1 once broken.
    float tension() const;
    /// Raised once, in the update after the first joint broke.
    engine::Event<> onBroken;

    float maxStretch = 0.7f;      ///< copied from ChainSettings by Chain::build
    float breakForce = 10000.0f;  ///< N, copied from ChainSettings by Chain::build
    /// Per second: how fast the links' motion relative to the two cars dies away (copied from
    /// ChainSettings by Chain::build). A chain that hits the road at speed would otherwise bounce
    /// and jolt its joints; the cars' own motion is not damped, so the chain does not drag.
    float relativeDamping = 4.0f;
    /// The two cars the chain hangs between (set by Chain::build).
    void setEnds(engine::physics::RigidBody* a, engine::physics::RigidBody* b);
    void remapReferences(const engine::CloneMap& map) override;

protected:
    void update() override;
    void fixedUpdate() override;

private:
    /// One link's parts, looked up once: the chain is read every step and every frame.
    struct LinkParts {
        engine::Ref<engine::physics::RigidBody> body;
        engine::Ref<ChainLinkBody> link;
        std::vector<engine::Ref<engine::physics::CharacterJoint>> joints;  // in component order
    };
    /// The links' parts in child order, found again when the chain's children change; a copy
    /// starts empty (its links are other objects).
    struct LinkCache {
        std::vector<LinkParts> parts;
        int children = -1;
        LinkCache() = default;
        LinkCache(const LinkCache&) {}
        LinkCache& operator=(const LinkCache&) {
            parts.clear();
            children = -1;
            return *this;
        }
    };
    const std::vector<LinkParts>& links() const;

    engine::Ref<engine::physics::RigidBody> endA_, endB_;
    bool reported_ = false;
    float stretch_ = 0.0f;
    mutable LinkCache cache_;
};

class Chain {
public:
    /// Builds the chain between hookA (in bodyA's object space) and hookB (in bodyB's), sagging
    /// below the straight line between them. Links go on `layer`. Returns the chain object.
    static engine::GameObject& build(engine::World& world, const ChainSettings& settings,
                                     engine::physics::RigidBody& bodyA, const glm::vec3& hookA,
                                     engine::physics::RigidBody& bodyB, const glm::vec3& hookB, int layer = 0,
                                     const std::string& name = "chain");
    /// True while a link object still carries a character joint.
    static bool linkHasJoint(const engine::GameObject& link);
};

}  // namespace vehicle
