#pragma once
// The 3D physics module (Bullet): steps the simulation once per engine physics step, keeps the
// bodies, colliders and joints of active objects in the world, syncs them with their Transforms,
// reports contacts to components, and answers ray casts. Created once by the program:
//   engine.addSubsystem<engine::physics::PhysicsWorld>();
// Add it before the first scene is built: components join it when they are enabled (through
// PhysicsWorld::get()) and stay inert without one. Touching surfaces use the average of their
// friction and of their bounciness.

#include "engine/core/Subsystem.h"
#include "engine/physics/Raycast.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btManifoldPoint;
class btMatrix3x3;
class btTransform;
class btVector3;

namespace engine::physics {

class RigidBody;
class Collider;
class CharacterJoint;
struct PairRecord;  // two colliders touching in a step (PhysicsWorld.cpp)

class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The running engine's physics module, or nullptr.
    static PhysicsWorld* get();

    /// Steps the simulation once by exactly dt, then reports contacts and broken joints.
    void fixedStep(double dt) override;
    /// Interpolated drawing poses.
    void update() override;

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g);  ///< default (0, −9.81, 0)
    int solverIterations() const { return solverIterations_; }
    void setSolverIterations(int n);  ///< default 10

    /// Layer collision matrix: with ignore, colliders on layers a and b neither touch nor
    /// report contacts. Symmetric; survives scene loads.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;

    /// Nearest hit along the ray within maxDistance; false when nothing is hit. A ray that starts
    /// inside a convex collider does not hit that collider.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 const RaycastOptions& options = {});
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask, QueryTriggers triggers = QueryTriggers::Collide) {
        return raycast(origin, direction, maxDistance, hit, RaycastOptions{layerMask, triggers, nullptr});
    }
    /// Nearest hits of several rays that lie close together (a car's wheels), each as raycast
    /// would answer it: hits[i].collider is null where rays[i] hits nothing. The objects whose
    /// bounds none of the rays come near are left out once for all of them. Both spans have
    /// the same size.
    void raycastEach(std::span<const Ray> rays, std::span<RaycastHit> hits, const RaycastOptions& options = {});
    /// Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       const RaycastOptions& options = {});

    /// Brings bodies, colliders and joints up to date now (steps and queries do this themselves).
    void flush();

    std::uint64_t stepCount() const { return steps_; }
    std::size_t bodyCount() const { return bodies_.size(); }
    btDiscreteDynamicsWorld& native();

private:
    friend class RigidBody;
    friend class Collider;
    friend class CharacterJoint;
    struct Impl;
    struct BodyPart;
    struct BodyParts;
    struct BodyMass;
    struct Motion;

    // registration by components (onEnable / onDisable / destruction)
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addJoint(CharacterJoint& j);
    void removeJoint(CharacterJoint& j);
    void markStructureDirty() { structureDirty_ = true; }
    /// Joins one component to its list; built on the next step.
    template <class T>
    void enrol(T& item, std::vector<T*>& list);

    void resolveColliders();
    /// (Re)builds a body's compound from its colliders, with mass shared out by their volumes.
    void buildBody(RigidBody& b);
    void prepareAttachedShape(Collider& c, const glm::vec3& scale);
    BodyParts gatherParts(RigidBody& b, const glm::vec3& pos, const glm::quat& rot);
    BodyMass composeShape(RigidBody& b, const BodyParts& parts, const glm::vec3& com);
    void addNativeBody(RigidBody& b, const BodyMass& total, const btTransform& start, const Motion& motion);
    void buildStandalone(Collider& c);
    void buildJoint(CharacterJoint& j);
    void createConstraint(CharacterJoint& j, RigidBody& a, RigidBody* other, const btMatrix3x3& basis,
                          const glm::vec3& anchorWorld);
    void addConstraint(CharacterJoint& j);
    /// Out of the Bullet world (takeOut), or out and its Bullet objects dropped too (release).
    void takeOut(RigidBody& b);
    void takeOut(Collider& c);
    void takeOut(CharacterJoint& j);
    void release(RigidBody& b);
    void release(Collider& c);
    void release(CharacterJoint& j);
    void pushTransforms(double dt);
    void writeBack();
    /// Contacts that began and ended this step, told to both sides' components.
    void reportContacts();
    void collectContacts(std::vector<PairRecord>& out) const;
    static PairRecord contactRecord(const btManifoldPoint& pt, const btCollisionObject* o0, Collider& c0,
                                    const btCollisionObject* o1, Collider& c1);
    static glm::vec3 velocityBeforeStep(const btCollisionObject* o, const btVector3& p);
    /// With broadphase, the broadphase's bounds are brought up to date first (Bullet's own ray
    /// test reads them); the nearest-hit cast reads refreshRayLists' instead.
    bool prepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, btVector3& from,
                    btVector3& to, bool broadphase);
    /// Brings the nearest-hit cast's lists up to date: the objects without a ray index (after
    /// any joined, left or lost its index) and their bounds (after anything moved).
    void refreshRayLists();
    /// Something moved since the bounds were last made.
    void boundsMoved();
    void checkJoints();
    void refilterPairs();
    void freshWorld();
    void checkReparenting();
    void takeOutJointsOf(const RigidBody& b);

    std::unique_ptr<Impl> impl_;
    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<CharacterJoint*> joints_;
    std::array<std::uint32_t, 32> layerMask_;  // bit b of [a]: a collides with b
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    int solverIterations_ = 10;
    std::uint64_t steps_ = 0;
    std::uint64_t nextSerial_ = 1;
    bool structureDirty_ = true;
    bool aabbsStale_ = false;
    bool usedSinceFresh_ = false;
    std::uint32_t staleLayers_ = 0;  // layers whose pairs must be filtered again
};

}  // namespace engine::physics
