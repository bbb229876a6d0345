#pragma once
// A four-wheel raycast car on an engine RigidBody: per wheel a ray cast for the suspension
// (spring, damper, anti-roll between the wheels of an axle), tyre forces within a friction
// circle, an engine and automatic gearbox (Powertrain), brakes, handbrake, down-force, drag and a
// hard top speed. Sits on the drivable body next to its RigidBody; built by VehicleFactory or by
// hand (addWheel). Inputs come, in order, from an enabled CarDriver on the same object (AI,
// autopilot), a held scripted input, or the player's input while canControl is on; a driver that
// only steers replaces the steering of the last two.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Raycast.h"
#include "vehicle/KitSettings.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/Powertrain.h"
#include "vehicle/Route.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class AudioClip;
class LoopVoice;
class GameObject;
}  // namespace engine
namespace engine::physics {
class PhysicsWorld;
class RigidBody;
}  // namespace engine::physics

namespace vehicle {

class CarController;

/// A component that drives a car instead of the player (AI, autopilot). The car asks its
/// enabled drivers each physics step; the first that answers true is obeyed.
class CarDriver : public engine::Component {
public:
    virtual bool driveCar(CarController& car, DriveCommand& out) = 0;
    /// A driver that only steers answers true here with the steer (-1..1); throttle and brake
    /// then stay the player's (held inputs, touch controls or keys). Asked when no driver drives.
    virtual bool steerCar(CarController& car, float& steer) {
        (void)car;
        (void)steer;
        return false;
    }
};

struct WheelSetup {
    glm::vec3 mount{0.0f};  ///< top of the suspension in the body's space
    float radius = 0.35f;
    bool steer = false;
    bool drive = false;
    bool handbrake = false;                ///< rear wheels: locked and loose with the handbrake
    bool leftSide = false;                 ///< for the anti-roll bar pairing
    engine::GameObject* visual = nullptr;  ///< turned and spun to show the wheel (optional)
};

struct WheelState {
    bool grounded = false;
    float compression = 0.0f;  ///< metres of spring compression
    float load = 0.0f;         ///< N pressed on the road
    float spin = 0.0f;         ///< radians turned (visual)
    float steerAngle = 0.0f;   ///< degrees
    float slip = 0.0f;         ///< m/s sideways
    glm::vec3 contact{0.0f};
};

class CarController : public engine::Cloneable<CarController> {
public:
    CarController();
    CarController(const CarController& other);
    ~CarController() override;

    // ---- set-up ----
    void addWheel(const WheelSetup& w);
    const std::vector<WheelSetup>& wheels() const { return wheels_; }
    const std::vector<WheelState>& wheelStates() const { return states_; }
    ChassisSettings chassis;

    // ---- tuning (every field takes effect on the next physics step) ----
    EngineTuning& tuning() { return tuning_; }
    const EngineTuning& tuning() const { return tuning_; }
    void setTuning(const EngineTuning& t) { tuning_ = t; }
    float gearShiftingDelay() const { return tuning_.gearShiftingDelay; }
    void setGearShiftingDelay(float s) { tuning_.gearShiftingDelay = s; }
    float gearShiftingThreshold() const { return tuning_.gearShiftingThreshold; }
    void setGearShiftingThreshold(float v) { tuning_.gearShiftingThreshold = v; }
    float clutchInertia() const { return tuning_.clutchInertia; }
    void setClutchInertia(float v) { tuning_.clutchInertia = v; }
    float downForce() const { return tuning_.downForce; }
    void setDownForce(float v) { tuning_.downForce = v; }
    float engineTorque() const { return tuning_.engineTorque; }
    void setEngineTorque(float v) { tuning_.engineTorque = v; }
    float brakeTorque() const { return tuning_.brakeTorque; }
    void setBrakeTorque(float v) { tuning_.brakeTorque = v; }
    float maxEngineRPM() const { return tuning_.maxEngineRPM; }
    void setMaxEngineRPM(float v) { tuning_.maxEngineRPM = v; }
    float minEngineRPM() const { return tuning_.minEngineRPM; }
    void setMinEngineRPM(float v) { tuning_.minEngineRPM = v; }
    bool useRevLimiter() const { return tuning_.useRevLimiter; }
    void setUseRevLimiter(bool on) { tuning_.useRevLimiter = on; }
    bool useNOS() const { return tuning_.useNOS; }
    void setUseNOS(bool on) { tuning_.useNOS = on; }
    bool useTurbo() const { return tuning_.useTurbo; }
    void setUseTurbo(bool on) { tuning_.useTurbo = on; }
    bool useExhaustFlame() const { return tuning_.useExhaustFlame; }
    void setUseExhaustFlame(bool on) { tuning_.useExhaustFlame = on; }
    bool useClutchMarginAtFirstGear() const { return tuning_.useClutchMarginAtFirstGear; }
    void setUseClutchMarginAtFirstGear(bool on) { tuning_.useClutchMarginAtFirstGear = on; }
    /// km/h; the car never goes faster on its own power, and is held to it downhill.
    float maxspeed() const { return tuning_.topSpeed; }
    void setMaxspeed(float kmh) { tuning_.topSpeed = kmh; }

    // ---- state ----
    /// Road speed in km/h (magnitude of the body's velocity along the ground).
    float speed() const { return speedKmh_; }
    /// Signed speed along the car's nose, km/h (negative when reversing).
    float forwardSpeed() const { return forwardKmh_; }
    float engineRPM() const { return powertrain_.rpm(); }
    int currentGear() const { return powertrain_.gear(); }
    bool reversing() const { return reversing_; }
    const Powertrain& powertrain() const { return powertrain_; }
    bool grounded() const;
    /// Degrees the steered wheels turn at full steer now: less at speed (highSpeedSteerAngle).
    float steerLimit() const;
    /// The command obeyed in the last physics step.
    const DriveCommand& lastCommand() const { return last_; }
    engine::physics::RigidBody* body() const;

    // ---- who drives ----
    /// The player's input drives the car only while this is on (StopCar / StartCar).
    bool canControl = true;
    /// The vehicle's own engine pull: the drive torque of the tuning is multiplied by it, so a
    /// game's fixed tuning still leaves the vehicles apart.
    float power = 1.0f;
    /// Holds inputs (throttle -1..1, steer -1..1, brake 0..1) until changed or cleared; they
    /// stand in for the player's input and obey canControl.
    void holdInput(float throttle, float steer, float brake);
    void clearHeldInput() { held_.reset(); }
    bool hasHeldInput() const { return held_.has_value(); }

    // ---- engine sound ----
    /// A looping engine clip; its pitch and volume follow rpm and throttle while the car is active.
    void setEngineClip(std::shared_ptr<engine::AudioClip> clip);
    /// Called every frame with (rpm share 0..1, throttle 0..1) for any other engine-sound set-up.
    std::function<void(float, float)> onEngineSound;

    /// Stops the car and returns the gearbox to first (after a teleport or a retry).
    void resetMotion();

    void remapReferences(const engine::CloneMap& map) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void update() override;

private:
    /// What one physics step knows of the body before any force is added.
    struct StepFrame {
        glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 pos{0.0f}, up{0.0f}, fwd{0.0f}, vel{0.0f}, planar{0.0f};
        float mass = 0.0f, dt = 0.0f;
    };
    /// Each wheel's share of the body as a spring (stiffness k, damping c).
    struct Springs {
        float wheelMass = 0.0f, k = 0.0f, c = 0.0f;
    };

    DriveCommand gatherCommand();
    template <class Fn>
    bool askDrivers(Fn&& ask);
    DriveCommand fromPlayer(const PlayerCommand& p);
    StepFrame readMotion(const engine::physics::RigidBody& body, float dt);
    DriveCommand takeCommand();
    float powertrainStep(const DriveCommand& cmd, const StepFrame& f, float& brake);
    Springs springsFor(float mass) const;
    void suspensionStep(engine::physics::PhysicsWorld& physics, engine::physics::RigidBody& body, const StepFrame& f,
                        const DriveCommand& cmd, const Springs& springs);
    void antiRollStep(const Springs& springs);
    void tyreStep(engine::physics::RigidBody& body, const StepFrame& f, const DriveCommand& cmd, const Springs& springs,
                  float driveTorque, float brake);
    void tyreForces(engine::physics::RigidBody& body, const StepFrame& f, const DriveCommand& cmd,
                    const Springs& springs, const WheelSetup& w, WheelState& s, const glm::vec3& nrm, float wheelTorque,
                    float brake);
    void airStep(engine::physics::RigidBody& body, const StepFrame& f);

    std::vector<WheelSetup> wheels_;
    std::vector<WheelState> states_;
    std::vector<float> springForce_;  // per wheel, this step (kept to avoid allocating)
    std::vector<glm::vec3> normals_;  // road normal under each wheel, this step
    std::vector<engine::physics::Ray> wheelRays_;  // this step's suspension rays
    std::vector<engine::physics::RaycastHit> wheelHits_;
    EngineTuning tuning_;
    Powertrain powertrain_;
    engine::Ref<engine::physics::RigidBody> body_;
    std::optional<PlayerCommand> held_;
    engine::ComponentLookup<CarDriver> drivers_;
    float heldBrake_ = 0.0f;
    DriveCommand last_;
    float steer_ = 0.0f;  // eased steering input
    KeyPedal gasKey_;     // the keyboard's gas when no input source is registered
    float speedKmh_ = 0.0f;
    float forwardKmh_ = 0.0f;
    bool reversing_ = false;
    std::shared_ptr<engine::AudioClip> engineClip_;
    std::unique_ptr<engine::LoopVoice> voice_;
};

}  // namespace vehicle
