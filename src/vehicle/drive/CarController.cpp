#include "vehicle/drive/CarController.h"

#include "vehicle/Units.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"

#include <spdlog/spdlog.h>
#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {
constexpr float kReverseTopSpeed = 30.0f;  // km/h
constexpr float kReverseTorqueShare = 0.5f;
}  // namespace

CarController::CarController() = default;
CarController::CarController(const CarController& o)
    : engine::Cloneable<CarController>(o),
      chassis(o.chassis),
      canControl(o.canControl),
      power(o.power),
      onEngineSound(o.onEngineSound),
      wheels_(o.wheels_),
      states_(o.wheels_.size()),
      tuning_(o.tuning_),
      engineClip_(o.engineClip_) {}
CarController::~CarController() = default;

void CarController::addWheel(const WheelSetup& w) {
    wheels_.push_back(w);
    states_.emplace_back();
}

void CarController::remapReferences(const engine::CloneMap& map) {
    for (WheelSetup& w : wheels_) map.remap(w.visual);
}

engine::physics::RigidBody* CarController::body() const { return body_.get(); }

bool CarController::grounded() const {
    return std::any_of(states_.begin(), states_.end(), [](const WheelState& s) { return s.grounded; });
}

float CarController::steerLimit() const {
    const float speedShare = std::clamp(speedKmh_ / std::max(tuning_.topSpeed, 1.0f), 0.0f, 1.0f);
    return chassis.steerAngle + (chassis.highSpeedSteerAngle - chassis.steerAngle) * speedShare;
}

void CarController::holdInput(float throttle, float steer, float brake) {
    PlayerCommand p;
    p.throttle = std::clamp(throttle, -1.0f, 1.0f);
    p.steer = std::clamp(steer, -1.0f, 1.0f);
    held_ = p;
    heldBrake_ = std::clamp(brake, 0.0f, 1.0f);
}

void CarController::setEngineClip(std::shared_ptr<engine::AudioClip> clip) {
    engineClip_ = std::move(clip);
    voice_.reset();
}

void CarController::resetMotion() {
    powertrain_.reset();
    gasKey_.reset();
    steer_ = 0.0f;
    reversing_ = false;
    for (WheelState& s : states_) s = WheelState{};
    if (auto* b = body_.get()) {
        b->setVelocity(glm::vec3(0.0f));
        b->setAngularVelocity(glm::vec3(0.0f));
    }
}

void CarController::awake() {
    body_ = gameObject().getComponent<engine::physics::RigidBody>();
    if (!body_) spdlog::warn("vehicle: CarController on '{}' has no RigidBody; it will not drive", gameObject().name());
    powertrain_.setTuning(tuning_);
    powertrain_.reset();
}

void CarController::onEnable() {}

void CarController::onDisable() { voice_.reset(); }

DriveCommand CarController::fromPlayer(const PlayerCommand& p) {
    DriveCommand c;
    c.steer = p.steer;
    c.handbrake = p.handbrake;
    if (p.throttle > 0.0f) c.throttle = p.throttle;
    else c.brake = -p.throttle;
    return c;
}

// The drivers on the car's object in component order, found again only when its components
// change (a component being destroyed changes them at once, so none in the list is gone).
template <class Fn>
bool CarController::askDrivers(Fn&& ask) {
    for (CarDriver* d : drivers_.every(gameObject()))
        if (d->isActiveAndEnabled() && ask(*d)) return true;
    return false;
}

DriveCommand CarController::gatherCommand() {
    DriveCommand cmd;
    if (askDrivers([&](CarDriver& d) { return d.driveCar(*this, cmd); })) return cmd;
    if (!canControl) return DriveCommand{};
    PlayerCommand p;
    if (held_) {
        p = *held_;
    } else if (PlayerInputSource* s = PlayerInput::source()) {
        p = s->playerCommand();
    } else {
        if (auto* in = engine::input::Input::find()) {
            // The gas key climbs rather than floors (KeyPedal); brake keys and triggers as read.
            const bool gasKey = in->key(SDL_SCANCODE_W) || in->key(SDL_SCANCODE_UP);
            const float dt = static_cast<float>(engine::Time::fixedDeltaTime());
            p.throttle = std::clamp(in->throttle() - (gasKey ? 1.0f : 0.0f) + gasKey_.step(gasKey, dt), -1.0f, 1.0f);
            p.steer = in->steer();
            p.handbrake = in->handbrake();
        }
    }
    cmd = fromPlayer(p);
    if (held_) cmd.brake = std::max(cmd.brake, heldBrake_);
    cmd.boost = p.boost;
    // Only the throttle pulled back (not the plain brake) engages reverse once stopped.
    cmd.reverseWhenStopped = p.throttle < -0.05f;
    // Keys and buttons jump from 0 to 1: ease the steering in so the car does not twitch.
    const float dt = static_cast<float>(engine::Time::fixedDeltaTime());
    const float maxStep = chassis.steerSpeed * dt;
    steer_ += std::clamp(cmd.steer - steer_, -maxStep, maxStep);
    cmd.steer = steer_;
    // A steering-only driver steers as it means to (it eases its own steering).
    askDrivers([&](CarDriver& d) {
        float steer = 0.0f;
        if (!d.steerCar(*this, steer)) return false;
        cmd.steer = steer_ = std::clamp(steer, -1.0f, 1.0f);
        return true;
    });
    return cmd;
}

// One physics step, in the order a car works: read its motion, take the command, run the
// powertrain, then suspension, anti-roll, tyres and air. Each step reads what the earlier ones
// left in states_ and the step's buffers; nothing is allocated per step.
void CarController::fixedUpdate() {
    engine::physics::RigidBody* body = body_.get();
    auto* physics = engine::physics::PhysicsWorld::get();
    if (!body || !physics || wheels_.empty()) return;
    const float dt = static_cast<float>(engine::Time::fixedDeltaTime());
    if (dt <= 0.0f) return;

    powertrain_.setTuning(tuning_);  // cheap; makes every tuning change effective at once
    const StepFrame f = readMotion(*body, dt);
    const DriveCommand cmd = takeCommand();
    float brake = cmd.brake;
    const float driveTorque = powertrainStep(cmd, f, brake);
    const Springs springs = springsFor(f.mass);
    suspensionStep(*physics, *body, f, cmd, springs);
    antiRollStep(springs);
    tyreStep(*body, f, cmd, springs, driveTorque, brake);
    airStep(*body, f);
}

CarController::StepFrame CarController::readMotion(const engine::physics::RigidBody& body, float dt) {
    StepFrame f;
    f.dt = dt;
    f.rot = body.rotation();
    f.pos = body.position();
    f.up = f.rot * glm::vec3(0, 1, 0);
    f.fwd = f.rot * glm::vec3(0, 0, 1);
    f.vel = body.velocity();
    f.planar = f.vel - f.up * glm::dot(f.vel, f.up);
    f.mass = body.mass();
    speedKmh_ = toKmh(glm::length(f.planar));
    forwardKmh_ = toKmh(glm::dot(f.vel, f.fwd));
    return f;
}

DriveCommand CarController::takeCommand() {
    DriveCommand cmd = gatherCommand();
    cmd.throttle = std::clamp(cmd.throttle, 0.0f, 1.0f);
    cmd.brake = std::clamp(cmd.brake, 0.0f, 1.0f);
    cmd.steer = std::clamp(cmd.steer, -1.0f, 1.0f);
    // Reverse: the brake held at (near) standstill selects reverse; throttle leaves it.
    if (cmd.reverseWhenStopped && forwardKmh_ < 2.0f) reversing_ = true;
    if (!cmd.reverseWhenStopped) reversing_ = false;
    last_ = cmd;
    return cmd;
}

float CarController::powertrainStep(const DriveCommand& cmd, const StepFrame& f, float& brake) {
    float driveTorque = 0.0f;
    if (reversing_) {
        const float rev = std::clamp((kReverseTopSpeed + forwardKmh_) / 3.0f, 0.0f, 1.0f);
        powertrain_.step(f.dt, std::abs(forwardKmh_), cmd.brake, false);
        driveTorque = -tuning_.engineTorque * kReverseTorqueShare * cmd.brake * rev;
        brake = 0.0f;
    } else {
        driveTorque = powertrain_.step(f.dt, std::max(forwardKmh_, 0.0f), cmd.throttle, cmd.boost);
    }
    if (chassis.referenceMass > 0.0f) driveTorque *= f.mass / chassis.referenceMass;
    driveTorque *= power;
    return driveTorque;
}

CarController::Springs CarController::springsFor(float mass) const {
    Springs s;
    const float n = static_cast<float>(wheels_.size());
    s.wheelMass = mass / n;
    const float omega = 6.2831853f * chassis.springFrequency;
    s.k = s.wheelMass * omega * omega;
    s.c = 2.0f * chassis.dampingRatio * std::sqrt(s.k * s.wheelMass);
    return s;
}

// One ray per wheel, the body itself ignored: compression, contact and spring force. The
// wheels' rays are cast together: they lie within the car's length.
void CarController::suspensionStep(engine::physics::PhysicsWorld& physics, engine::physics::RigidBody& body,
                                   const StepFrame& f, const DriveCommand& cmd, const Springs& springs) {
    engine::physics::RaycastOptions opts;
    opts.ignoreBody = &body;
    opts.triggers = engine::physics::QueryTriggers::Ignore;
    springForce_.assign(wheels_.size(), 0.0f);
    normals_.assign(wheels_.size(), f.up);
    wheelRays_.resize(wheels_.size());
    wheelHits_.resize(wheels_.size());
    for (std::size_t i = 0; i < wheels_.size(); ++i)
        wheelRays_[i] = {f.pos + f.rot * wheels_[i].mount, -f.up, chassis.suspensionTravel + wheels_[i].radius};
    physics.raycastEach(wheelRays_, wheelHits_, opts);
    const float steerMax = steerLimit();
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const WheelSetup& w = wheels_[i];
        WheelState& s = states_[i];
        const glm::vec3 mount = wheelRays_[i].origin;
        const engine::physics::RaycastHit& hit = wheelHits_[i];
        const float reach = wheelRays_[i].maxDistance;
        const float prevCompression = s.compression;
        s.steerAngle = w.steer ? cmd.steer * steerMax : 0.0f;
        if (hit.collider) {
            s.grounded = true;
            s.compression = std::clamp(reach - hit.distance, 0.0f, chassis.suspensionTravel);
            s.contact = hit.point;
            normals_[i] = hit.normal;
            const float compVel = (s.compression - prevCompression) / f.dt;
            springForce_[i] = std::max(0.0f, springs.k * s.compression + springs.c * compVel);
        } else {
            s.grounded = false;
            s.compression = 0.0f;
            s.contact = mount - f.up * reach;
        }
    }
}

// Each axle's left and right wheel share their compression difference.
void CarController::antiRollStep(const Springs& springs) {
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        if (!wheels_[i].leftSide) continue;
        for (std::size_t j = 0; j < wheels_.size(); ++j) {
            if (wheels_[j].leftSide || std::abs(wheels_[j].mount.z - wheels_[i].mount.z) > 0.05f) continue;
            const float roll = (states_[i].compression - states_[j].compression) * springs.k * chassis.antiRoll;
            if (states_[i].grounded) springForce_[i] += roll;
            if (states_[j].grounded) springForce_[j] -= roll;
        }
    }
}

void CarController::tyreStep(engine::physics::RigidBody& body, const StepFrame& f, const DriveCommand& cmd,
                             const Springs& springs, float driveTorque, float brake) {
    int driven = 0;
    for (const WheelSetup& w : wheels_) driven += w.drive ? 1 : 0;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const WheelSetup& w = wheels_[i];
        WheelState& s = states_[i];
        if (!s.grounded) {
            s.load = 0.0f;
            s.slip = 0.0f;
            if (w.drive && cmd.throttle > 0.0f) s.spin += cmd.throttle * 20.0f * f.dt;
            continue;
        }
        const glm::vec3 mount = f.pos + f.rot * w.mount;
        s.load = std::max(springForce_[i], 0.0f);
        body.addForceAtPosition(f.up * springForce_[i], mount);
        const float wheelTorque = w.drive && driven > 0 ? driveTorque / static_cast<float>(driven) : 0.0f;
        tyreForces(body, f, cmd, springs, w, s, normals_[i], wheelTorque, brake);
    }
}

// One wheel on the road: drive and brake along it, side grip across it, both inside the
// friction circle of its load.
void CarController::tyreForces(engine::physics::RigidBody& body, const StepFrame& f, const DriveCommand& cmd,
                               const Springs& springs, const WheelSetup& w, WheelState& s, const glm::vec3& nrm,
                               float wheelTorque, float brake) {
    const glm::quat steerRot = glm::angleAxis(glm::radians(s.steerAngle), f.up);
    glm::vec3 wf = steerRot * f.fwd;
    wf = glm::normalize(wf - nrm * glm::dot(wf, nrm));
    const glm::vec3 ws = glm::normalize(glm::cross(nrm, wf));  // to the wheel's right
    const glm::vec3 pv = body.pointVelocity(s.contact);
    const float vLong = glm::dot(pv, wf);
    const float vLat = glm::dot(pv, ws);
    s.slip = vLat;

    float fx = 0.0f;
    fx += wheelTorque / (chassis.driveRadius > 0.0f ? chassis.driveRadius : w.radius);
    const bool lock = cmd.handbrake && w.handbrake;
    float brakeForce = brake * tuning_.brakeTorque / w.radius + (lock ? tuning_.brakeTorque * 2.0f / w.radius : 0.0f);
    brakeForce += chassis.rollingResistance * s.load;
    // Brakes stop the wheel, never push it backwards: at most what cancels vLong this step.
    brakeForce = std::min(brakeForce, springs.wheelMass * std::abs(vLong) / f.dt);
    fx -= brakeForce * (vLong >= 0.0f ? 1.0f : -1.0f);

    float fy = -vLat * springs.wheelMass * chassis.lateralStiffness;
    fy = std::clamp(fy, -springs.wheelMass * std::abs(vLat) / f.dt, springs.wheelMass * std::abs(vLat) / f.dt);

    // Friction circle: what the road can take at this load.
    const float gripShare = lock ? chassis.handbrakeGrip : 1.0f;
    const float maxF = chassis.grip * s.load;
    const float maxLat = maxF * gripShare;
    fy = std::clamp(fy, -maxLat, maxLat);
    const float total = std::sqrt(fx * fx + fy * fy);
    if (total > maxF && total > 0.0f) {
        fx *= maxF / total;
        fy *= maxF / total;
    }
    // Applied a little above the road so hard cornering does not roll the body over.
    const glm::vec3 at = s.contact + f.up * (w.radius * 0.7f);
    body.addForceAtPosition(wf * fx + ws * fy, at);

    s.spin += (lock ? 0.0f : vLong / w.radius) * f.dt;
}

// Down-force grows with speed, drag with its square; a car pushed past its top speed (downhill,
// by a tow) is held at it.
void CarController::airStep(engine::physics::RigidBody& body, const StepFrame& f) {
    const float mps = toMps(speedKmh_);
    if (grounded()) body.addForce(-f.up * tuning_.downForce * mps);
    const float dragK = chassis.dragCoefficient * f.mass / 1000.0f;
    body.addForce(-f.planar * glm::length(f.planar) * dragK);

    const float top = toMps(reversing_ ? kReverseTopSpeed : tuning_.topSpeed);
    const float planarSpeed = glm::length(f.planar);
    if (planarSpeed > top && planarSpeed > 0.0f) body.setVelocity(f.vel - f.planar * (1.0f - top / planarSpeed));
}

void CarController::update() {
    // Wheels: visual steer, spin and suspension travel.
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        engine::GameObject* v = wheels_[i].visual;
        if (!v) continue;
        const WheelSetup& w = wheels_[i];
        const WheelState& s = states_[i];
        engine::Transform& t = v->transform();
        const float drop = chassis.suspensionTravel - s.compression;
        t.setLocalPosition(w.mount - glm::vec3(0.0f, drop, 0.0f));
        t.setLocalRotation(glm::angleAxis(glm::radians(s.steerAngle), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(s.spin, glm::vec3(1, 0, 0)));
    }
    const float rpmShare =
        (powertrain_.rpm() - tuning_.minEngineRPM) / std::max(tuning_.maxEngineRPM - tuning_.minEngineRPM, 1.0f);
    if (onEngineSound) onEngineSound(rpmShare, last_.throttle);
    if (engineClip_) {
        if (!voice_) voice_ = engine::Audio::startLoop(engineClip_, 0.0f, 1.0f);
        voice_->setPitch(0.7f + 1.3f * rpmShare);
        voice_->setVolume(0.35f + 0.45f * last_.throttle);
    }
}

}  // namespace vehicle
