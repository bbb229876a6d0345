#pragma once
// The kit's settings asset (assets/vehicles/kit.json): the input mode and steering defaults of
// the touch-control panel, the car chassis defaults, the AI driver, the follow camera and the
// chain. Loaded once by whoever sets up a scene; every field has a working default that agrees
// with the shipped file, and every field read is checked for type and range (unknown keys are
// refused).

#include "vehicle/Powertrain.h"
#include "vehicle/Route.h"

#include <filesystem>
#include <string>

namespace vehicle {

/// How the player drives: keyboard or controller only, or the on-screen touch controls.
enum class InputMode { Keyboard = 0, TouchScreen = 1 };

/// The physical car beyond its engine: suspension, tyres, steering and air.
struct ChassisSettings {
    float suspensionTravel = 0.3f;      ///< metres of spring travel at rest length
    float springFrequency = 1.6f;       ///< Hz of the sprung mass on its springs
    float dampingRatio = 0.45f;         ///< share of critical damping
    float antiRoll = 0.5f;              ///< anti-roll bar stiffness as a share of the spring rate
    float grip = 1.2f;                  ///< tyre friction coefficient
    float lateralStiffness = 10.0f;     ///< 1/s: how fast the tyres cancel sideways slip
    float handbrakeGrip = 0.35f;        ///< share of rear grip left with the handbrake on
    float steerAngle = 35.0f;           ///< degrees of full steer at standstill
    float highSpeedSteerAngle = 8.0f;   ///< degrees of full steer at the top speed
    float steerSpeed = 4.0f;            ///< steer input change per second (keys and buttons ease in)
    float dragCoefficient = 0.3f;       ///< N per (m/s)² per tonne of mass
    float rollingResistance = 0.015f;   ///< share of the weight
    float centreOfMassHeight = -0.25f;  ///< below the body's centre, share of the height (stability)
    /// The gearing suits the mass: a body of this many kg gets the engine torque as tuned, a
    /// heavier one proportionally lower gearing, so every vehicle pulls alike on one tuning. 0 = off.
    float referenceMass = 1500.0f;
    /// Metres: the wheel radius the drive torque is meant for. The final drive matches the wheel,
    /// so a car on bigger wheels pulls as hard as one on small wheels; 0 leaves the torque on the
    /// wheel's own radius.
    float driveRadius = 0.0f;
};

/// Third-person camera behind the target.
struct CameraSettings {
    float distance = 8.0f;           ///< metres behind
    float height = 3.0f;             ///< metres above
    float lookAhead = 0.25f;         ///< seconds of the target's velocity the camera looks ahead
    float positionSmoothing = 6.0f;  ///< 1/s; higher follows tighter
    float rotationSmoothing = 5.0f;
    float lookHeight = 1.0f;  ///< metres above the target's origin the camera looks at
};

/// The chain of jointed links between two vehicles (defaults as shipped in kit.json).
struct ChainSettings {
    int links = 4;
    float linkLength = 0.45f;  ///< metres between joints
    float linkRadius = 0.06f;
    float linkMass = 4.0f;        ///< kg
    float slack = 1.15f;          ///< chain length / hook distance at set-up (sag)
    float breakForce = 10000.0f;  ///< N on a joint that breaks it (driving abreast loads one with about 200 N)
    float breakTorque = 1.0e9f;   ///< N·m; the links swing freely, so torque never breaks them
    float linearDamping = 0.35f;  ///< calms the links' swinging
    float angularDamping = 0.6f;
    float swingLimit = 70.0f;  ///< degrees each joint may bend
    float twistLimit = 45.0f;  ///< degrees each joint may twist either way about the chain
    /// Metres the chain may be pulled beyond its length (its joints' anchor drifts added up)
    /// before the most strained link snaps. Joints to bodies hundreds of times heavier than a
    /// link give way softly instead of carrying the whole pull, so the force they report
    /// under-reads a steady tug; the stretch does not.
    float maxStretch = 0.7f;
    int solverIterations = 10;  ///< the physics world runs at least this many while a chain exists
    /// Per second: how fast the links' motion relative to the two cars dies away, so a chain that
    /// hits the road at speed does not bounce and jolt its joints (the cars are not slowed).
    float relativeDamping = 4.0f;
};

struct KitSettings {
    InputMode inputMode = InputMode::TouchScreen;
    int steeringType = 0;          ///< 0 buttons, 1 tilt, 2 steering wheel
    float tiltSensitivity = 1.6f;  ///< steer per g of sideways tilt
    float tiltDeadZone = 0.05f;
    float steeringWheelMaxAngle = 270.0f;     ///< degrees the on-screen wheel turns for full steer
    float steeringWheelReturnSpeed = 540.0f;  ///< degrees per second back to centre when released
    EngineTuning tuning;
    ChassisSettings chassis;
    DriverSettings driver;
    CameraSettings camera;
    ChainSettings chain;

    /// Reads kit.json; missing fields keep their defaults. A bad file or field gives false with
    /// the file, the field and the problem named (`name` is how messages call the file).
    static bool load(const std::filesystem::path& file, KitSettings& out, std::string& error);
    static bool load(const std::filesystem::path& file, const std::string& name, KitSettings& out, std::string& error);
    static bool parse(const std::string& text, const std::string& source, KitSettings& out, std::string& error);
};

}  // namespace vehicle
