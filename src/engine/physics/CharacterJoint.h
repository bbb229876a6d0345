#pragma once
// A ball joint with twist and swing limits between this object's RigidBody and connectedBody
// (or a fixed point in the world when none). It breaks when the force or torque it carries in a
// step exceeds breakForce / breakTorque: it leaves the world, every component on its object
// hears onJointBreak(force), and the joint component is destroyed.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <limits>
#include <memory>

class btTypedConstraint;
struct btJointFeedback;

namespace engine::physics {

class PhysicsWorld;
class RigidBody;

class CharacterJoint : public Cloneable<CharacterJoint> {
public:
    CharacterJoint();
    CharacterJoint(const CharacterJoint& other);
    ~CharacterJoint() override;

    RigidBody* connectedBody() const { return connected_.get(); }
    void setConnectedBody(RigidBody* body);
    /// Joint point in this object's own space.
    const glm::vec3& anchor() const { return anchor_; }
    void setAnchor(const glm::vec3& local);
    /// Joint point in the connected object's space (or world without a connected body). With
    /// autoConfigure (the default) it is computed when the joint is first made, so the two
    /// points coincide at that moment.
    const glm::vec3& connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(const glm::vec3& local);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void setAutoConfigureConnectedAnchor(bool on);
    /// Twist axis and first swing axis in this object's space.
    const glm::vec3& axis() const { return axis_; }
    void setAxis(const glm::vec3& a);  ///< default (1, 0, 0)
    const glm::vec3& swingAxis() const { return swingAxis_; }
    void setSwingAxis(const glm::vec3& a);  ///< default (0, 1, 0)

    /// Limits in degrees: twist about axis in [low, high], swings about the two other axes.
    float lowTwistLimit() const { return lowTwist_; }
    float highTwistLimit() const { return highTwist_; }
    void setTwistLimits(float lowDeg, float highDeg);  ///< default −20, 70
    float swing1Limit() const { return swing1_; }
    float swing2Limit() const { return swing2_; }
    void setSwingLimits(float swing1Deg, float swing2Deg);  ///< default 40, 40 (swing1 at most 85)

    float breakForce() const { return breakForce_; }
    void setBreakForce(float newtons);  ///< default infinity
    float breakTorque() const { return breakTorque_; }
    void setBreakTorque(float newtonMetres);  ///< default infinity
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);  ///< the two bodies collide with each other; default false

    /// Force and torque the joint carried in the last step (measured only with a finite break limit).
    float currentForce() const { return lastForce_; }
    float currentTorque() const { return lastTorque_; }
    bool isBroken() const { return broken_; }

    void remapReferences(const CloneMap& map) override;
    /// The Bullet constraint (nullptr while out of the world).
    btTypedConstraint* native() const;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    void changed();

    Ref<RigidBody> connected_;
    bool wantsConnected_ = false;  // a connected body was given: never fall back to the world
    glm::vec3 anchor_{0.0f};
    glm::vec3 connectedAnchor_{0.0f};
    bool autoConfigure_ = true;
    bool configured_ = false;  // connected anchor computed once
    glm::vec3 axis_{1.0f, 0.0f, 0.0f};
    glm::vec3 swingAxis_{0.0f, 1.0f, 0.0f};
    float lowTwist_ = -20.0f;
    float highTwist_ = 70.0f;
    float swing1_ = 40.0f;
    float swing2_ = 40.0f;
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    bool enableCollision_ = false;

    PhysicsWorld* world_ = nullptr;
    struct Native;
    std::unique_ptr<Native> native_;
    bool dirty_ = true;
    bool broken_ = false;
    float lastForce_ = 0.0f;
    float lastTorque_ = 0.0f;
    std::uint64_t serial_ = 0;
};

}  // namespace engine::physics
