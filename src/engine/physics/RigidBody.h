#pragma once
// A simulated body on its object. Its shape is the compound of every non-trigger collider on the
// object and on children without a body of their own (one collider centred on the body and
// turned with it is the shape itself, with no compound around it). The body is built by the PhysicsWorld at
// the next step (or on first use); changes made through the setters take effect at once.

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>
#include <memory>
#include <vector>

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace engine::physics {

class PhysicsWorld;
class Collider;

/// How addForce / addTorque values are read.
enum class ForceMode {
    Force,          ///< newtons (N·m), applied over the next step
    Acceleration,   ///< m/s² (rad/s²), applied over the next step, independent of mass
    Impulse,        ///< N·s, changes the velocity at once
    VelocityChange  ///< m/s (rad/s), changes the velocity at once, independent of mass
};

/// Drawing pose between physics steps.
enum class Interpolation { None, Interpolate };

class RigidBody : public Cloneable<RigidBody> {
public:
    RigidBody();
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    // ---- settings ----
    float mass() const { return mass_; }
    void setMass(float kg);  ///< > 0; default 1
    float drag() const { return drag_; }
    void setDrag(float drag);  ///< linear damping per second; default 0
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);  ///< default 0.05
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);  ///< moved by its Transform, not by forces
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool sleepEnabled() const { return sleepEnabled_; }
    void setSleepEnabled(bool enabled);  ///< false keeps the body awake (vehicles)
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radPerSecond);  ///< default 50 rad/s
    Interpolation interpolation() const { return interpolation_; }
    void setInterpolation(Interpolation mode);  ///< Interpolate smooths the drawn pose between steps

    /// Centre of mass in the object's own space. Defaults to the volume centre of its colliders.
    glm::vec3 centerOfMass() const;
    void setCenterOfMass(const glm::vec3& local);
    void resetCenterOfMass();
    glm::vec3 worldCenterOfMass() const;
    /// Diagonal inertia about the centre of mass (kg·m²), from the colliders.
    glm::vec3 inertiaTensor() const;

    // ---- state ----
    glm::vec3 velocity() const;  ///< world m/s of the centre of mass
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  ///< world rad/s
    void setAngularVelocity(const glm::vec3& w);
    glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;
    /// Pose of the object origin as the simulation holds it.
    glm::vec3 position() const;
    glm::quat rotation() const;
    /// Teleports the body (and its object); velocities are kept.
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    // ---- forces (accumulated until the next step ends) ----
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition, ForceMode mode = ForceMode::Force);
    /// A blast at `centre`: falls off linearly to 0 at `radius` (0 = no fall-off), measured to the
    /// nearest point of the body's bounds; upwardsModifier lowers the apparent centre to lift the body.
    void addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    /// The Bullet body (nullptr until built or while out of the world). For tools and benchmarks.
    btRigidBody* native() const { return body_.get(); }
    /// Colliders that make up the shape, in compound order (contacts report these).
    const std::vector<Collider*>& shapeColliders() const { return shapeColliders_; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    btRigidBody* ensureBody() const;  // builds pending structure; nullptr without a world
    void applyDamping(double dt);
    void markDirty();

    // settings (copied by instantiate)
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    bool sleepEnabled_ = true;
    bool freezeRotation_ = false;
    float maxAngularVelocity_ = 50.0f;
    Interpolation interpolation_ = Interpolation::None;
    bool customCom_ = false;
    glm::vec3 com_{0.0f};

    // simulation state, owned with the PhysicsWorld
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    btCollisionShape* single_ = nullptr;  // instead of the compound: the one collider's own shape
    std::vector<Collider*> shapeColliders_;
    glm::vec3 autoCom_{0.0f};
    glm::vec3 scaleUsed_{1.0f};
    bool inWorld_ = false;
    bool dirty_ = true;
    int layerUsed_ = -1;
    glm::vec3 lastPos_{0.0f};  // object pose last written or pushed, to spot moves by others
    glm::quat lastRot_{1, 0, 0, 0};
    glm::vec3 prevPos_{0.0f};  // pose before and after the last step (interpolation)
    glm::quat prevRot_{1, 0, 0, 0};
    glm::vec3 simPos_{0.0f};
    glm::quat simRot_{1, 0, 0, 0};
    glm::vec3 preStepVelocity_{0.0f};  // before the solver, for contact reports
    glm::vec3 preStepAngular_{0.0f};
    double dampingDt_ = -1.0;
    std::uint64_t serial_ = 0;
};

}  // namespace engine::physics
