/*
 * Builds a chain of small capsule bodies between two vehicle bodies and watches it until it
 * breaks. Chain::build lays the links along a sagging curve and joins each to the body before it,
 * with a second joint on the last link to reach the far end. From then on the ChainMonitor on the
 * parent object works from its child links: each physics step it damps their motion against the
 * two cars, adds up how far the joints have been pulled apart and snaps one link when the sum
 * passes the limit. The break event is raised later, from the frame update.
 */
#include "vehicle/drive/Chain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include "vehicle/model/VehicleModel.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace vehicle {

using engine::physics::CharacterJoint;
using engine::physics::RigidBody;

void ChainLinkBody::onJointBreak(float) {
    // The joint that broke removes itself; the link's other joint goes with it.
    snap();
}

// The flag is set before the joints go, so intactLinks stops counting this link even while a
// destroyed joint is still pending. Joints already broken are skipped because they remove
// themselves.
void ChainLinkBody::snap() {
    broken_ = true;
    for (CharacterJoint* j : gameObject().getComponents<CharacterJoint>())
        if (!j->isBroken()) gameObject().world().destroy(*j);
}

namespace {
// A component that is still there and not on its way out.
template <class T>
T* live(const engine::Ref<T>& r) {
    T* p = r.get();
    return p && !p->isPendingDestroy() ? p : nullptr;
}
}  // namespace

// Walks the raw component list because the link is const. A joint that is broken or waiting to be
// destroyed counts as gone.
bool Chain::linkHasJoint(const engine::GameObject& link) {
    for (const auto& c : link.components())
        if (const auto* j = dynamic_cast<const CharacterJoint*>(c.get()); j && !c->isPendingDestroy() && !j->isBroken())
            return true;
    return false;
}

// Looks up the parts of each link once and reuses them until the number of children changes. A
// joint added to an existing link is therefore not noticed by itself; one that is removed is
// filtered out by live() in the callers. The returned reference is to the cache itself, so a later
// rebuild changes its contents.
const std::vector<ChainMonitor::LinkParts>& ChainMonitor::links() const {
    if (cache_.children == transform().childCount()) return cache_.parts;
    cache_.parts.clear();
    for (engine::Transform* t : transform().children()) {
        LinkParts parts;
        engine::GameObject& link = t->gameObject();
        parts.body = link.getComponent<RigidBody>();
        parts.link = link.getComponent<ChainLinkBody>();
        for (CharacterJoint* j : link.getComponents<CharacterJoint>()) parts.joints.emplace_back(j);
        cache_.parts.push_back(std::move(parts));
    }
    cache_.children = transform().childCount();
    return cache_.parts;
}

int ChainMonitor::linksWithJoint() const {
    int n = 0;
    for (const auto& parts : links())
        for (const auto& r : parts.joints)
            if (const CharacterJoint* j = live(r); j && !j->isBroken()) {
                // Counts the link, not the joint: the last link starts with two.
                ++n;
                break;
            }
    return n;
}

int ChainMonitor::linkCount() const { return transform().childCount(); }

// Stricter than linksWithJoint: a link that has been snapped no longer counts, whatever joints it
// still lists.
int ChainMonitor::intactLinks() const {
    int n = 0;
    for (const LinkParts& parts : links()) {
        bool jointed = false;
        for (const auto& r : parts.joints)
            if (const CharacterJoint* j = live(r); j && !j->isBroken()) {
                jointed = true;
                break;
            }
        const ChainLinkBody* link = live(parts.link);
        if (jointed && !(link && link->broken())) ++n;
    }
    return n;
}

float ChainMonitor::maxJointForce() const {
    float m = 0.0f;
    for (const LinkParts& parts : links())
        for (const auto& r : parts.joints)
            if (const CharacterJoint* j = live(r)) m = std::max(m, j->currentForce());
    return m;
}

// The nearer of the two limits decides. With a force at 75% of breakForce and a stretch at 40% of
// maxStretch the result is 0.75. A limit of zero or less drops its term instead of dividing by it.
float ChainMonitor::tension() const {
    if (broken()) return 1.0f;
    const float byForce = breakForce > 0.0f ? maxJointForce() / breakForce : 0.0f;
    const float byStretch = maxStretch > 0.0f ? stretch_ / maxStretch : 0.0f;
    return std::clamp(std::max(byForce, byStretch), 0.0f, 1.0f);
}

void ChainMonitor::setEnds(RigidBody* a, RigidBody* b) {
    endA_ = engine::Ref<RigidBody>(a);
    endB_ = engine::Ref<RigidBody>(b);
}

void ChainMonitor::remapReferences(const engine::CloneMap& map) {
    map.remap(endA_);
    map.remap(endB_);
}

void ChainMonitor::fixedUpdate() {
    const std::vector<LinkParts>& parts = links();
    if (RigidBody* a = endA_.get(), *b = endB_.get(); a && b && relativeDamping > 0.0f) {
        const glm::vec3 carsV = (a->velocity() + b->velocity()) * 0.5f;
        // Share of the link's velocity relative to the cars that survives this step: damping 2 at
        // a 0.02 s step keeps 0.96. The floor at zero stops a large damping from reversing the
        // motion.
        const float keep = std::max(0.0f, 1.0f - relativeDamping * static_cast<float>(engine::Time::fixedDeltaTime()));
        // Only the difference from the cars' mean velocity is damped, so the chain is not held
        // back while both cars travel together.
        for (const LinkParts& p : parts)
            if (RigidBody* link = live(p.body)) link->setVelocity(carsV + (link->velocity() - carsV) * keep);
    }
    // The joints give a little under load; added up over the chain, that is how far it has been
    // pulled beyond its length. Past the limit the link whose joint gave most snaps.
    stretch_ = 0.0f;
    float worstDrift = 0.0f;
    ChainLinkBody* worst = nullptr;
    for (const LinkParts& p : parts) {
        const RigidBody* own = live(p.body);
        if (!own) continue;
        for (const auto& r : p.joints) {
            const CharacterJoint* j = live(r);
            if (!j || j->isBroken() || !j->native()) continue;
            // Simulation poses, not the Transforms: an interpolated car is drawn a step behind.
            const RigidBody* other = j->connectedBody();
            const glm::vec3 a = own->position() + own->rotation() * j->anchor();
            // Without a connected body the joint hangs on the world, and its connected anchor is
            // already a world position.
            const glm::vec3 b =
                other ? other->position() + other->rotation() * j->connectedAnchor() : j->connectedAnchor();
            // The two anchors coincide in an unloaded joint, so their distance is the joint's
            // give. Each joint is listed by the one link that owns it and is added once.
            const float d = glm::distance(a, b);
            stretch_ += d;
            if (d > worstDrift) {
                worstDrift = d;
                worst = live(p.link);
            }
        }
    }
    // At most one link snaps per step. Its joints are gone from the next sum, as live() rejects
    // them.
    if (worst && stretch_ > maxStretch) worst->snap();
}

// Raises onBroken once. The flag is set first, so a handler that leads back here cannot raise it
// again.
void ChainMonitor::update() {
    if (reported_ || !broken()) return;
    reported_ = true;
    onBroken.raise();
}

// The hooks are in the local space of their bodies, which must already stand in place, since the
// chain's length is taken from the distance between them now.
engine::GameObject& Chain::build(engine::World& world, const ChainSettings& s, RigidBody& bodyA, const glm::vec3& hookA,
                                 RigidBody& bodyB, const glm::vec3& hookB, int layer, const std::string& name) {
    world.beginBuild();
    engine::GameObject& chain = world.createObject(name);
    auto& monitor = chain.addComponent<ChainMonitor>();
    monitor.maxStretch = s.maxStretch;
    monitor.breakForce = s.breakForce;
    monitor.relativeDamping = s.relativeDamping;
    monitor.setEnds(&bodyA, &bodyB);
    // Long rows of light links between heavy cars need more solver passes to stay straight.
    if (auto* physics = engine::physics::PhysicsWorld::get();
        physics && physics->solverIterations() < s.solverIterations)
        physics->setSolverIterations(s.solverIterations);

    const glm::vec3 a = bodyA.gameObject().transform().transformPoint(hookA);
    const glm::vec3 b = bodyB.gameObject().transform().transformPoint(hookB);
    const int n = std::max(s.links, 2);
    const float span = std::max(glm::distance(a, b), 0.05f);
    // Slack below 1 is treated as 1, so the chain is never shorter than the gap; each link gets at
    // least 2 cm. A 5 m gap with slack 1.1 gives 5.5 m, or 0.55 m for each of 10 links.
    const float length = std::max(span * std::max(s.slack, 1.0f), n * 0.02f);
    const float seg = length / static_cast<float>(n);
    // Sag of a parabola whose arc is `length` over `span`: arc ≈ span + 8h²/(3 span).
    const float sag = std::sqrt(std::max(0.0f, (length - span) * 3.0f * span / 8.0f));

    // Joint points along the sagging curve, re-spaced so each link is `seg` long.
    auto curve = [&](float t) { return glm::mix(a, b, t) - glm::vec3(0.0f, 4.0f * sag * t * (1.0f - t), 0.0f); };
    std::vector<glm::vec3> fine;
    for (int i = 0; i <= 400; ++i) fine.push_back(curve(static_cast<float>(i) / 400.0f));
    std::vector<glm::vec3> joints{a};
    float acc = 0.0f;
    // Walks the sampled curve and drops a joint point each time another seg of arc has passed. It
    // stops at n points, leaving the last place for b, so n links get n + 1 points.
    for (std::size_t i = 1; i < fine.size() && static_cast<int>(joints.size()) < n; ++i) {
        acc += glm::distance(fine[i - 1], fine[i]);
        if (acc >= seg * static_cast<float>(joints.size())) joints.push_back(fine[i]);
    }
    while (static_cast<int>(joints.size()) < n) joints.push_back(glm::mix(joints.back(), b, 0.5f));
    joints.push_back(b);

    RigidBody* prev = &bodyA;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p0 = joints[static_cast<std::size_t>(i)], p1 = joints[static_cast<std::size_t>(i) + 1];
        glm::vec3 dir = p1 - p0;
        // The floor avoids dividing by zero when two joint points coincide.
        const float len = std::max(glm::length(dir), 0.01f);
        dir /= len;
        engine::GameObject& link = world.createObject("link" + std::to_string(i), &chain.transform());
        link.setLayer(layer);
        link.transform().setPosition((p0 + p1) * 0.5f);
        link.transform().setRotation(glm::rotation(glm::vec3(0, 0, 1), dir));

        auto& body = link.addComponent<RigidBody>();
        body.setMass(s.linkMass);
        body.setDrag(s.linearDamping);
        body.setAngularDrag(s.angularDamping);
        body.setSleepEnabled(false);
        auto& col = link.addComponent<engine::physics::CapsuleCollider>();
        col.setDirection(engine::physics::CapsuleCollider::Axis::Z);
        col.setRadius(s.linkRadius);
        // A capsule cannot be shorter than its two round ends, so thick, short links overlap their
        // neighbours.
        col.setHeight(std::max(seg, 2.0f * s.linkRadius));
        link.addComponent<ChainLinkBody>();
        model::addChainLinkVisual(link, seg, s.linkRadius);

        // Adds a joint at one end of the link: -1 is the end towards bodyA, +1 the end towards
        // bodyB, half a seg from the centre along the link's Z axis.
        auto joinTo = [&](RigidBody* other, float end) {
            auto& j = link.addComponent<CharacterJoint>();
            j.setConnectedBody(other);
            j.setAnchor({0.0f, 0.0f, end * seg * 0.5f});
            j.setAxis({0.0f, 0.0f, 1.0f});
            j.setSwingAxis({0.0f, 1.0f, 0.0f});
            j.setTwistLimits(-s.twistLimit, s.twistLimit);
            j.setSwingLimits(std::min(s.swingLimit, 85.0f), s.swingLimit);
            j.setBreakForce(s.breakForce);
            j.setBreakTorque(s.breakTorque);
        };
        joinTo(prev, -1.0f);
        if (i == n - 1) joinTo(&bodyB, 1.0f);
        prev = &body;
    }
    world.endBuild();
    return chain;
}

}  // namespace vehicle
