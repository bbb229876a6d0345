#pragma once
// A headless engine with physics (one 0.02 s physics step per frame), the shipped kit settings
// and catalogues, flat ground and test tracks, and vehicles built by the kit's factory.

#include "engine/core/TestWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "vehicle/drive/VehicleFactory.h"
#include "vehicle/KitSettings.h"
#include "vehicle/Route.h"
#include "vehicle/VehicleSpec.h"

#include <vector>

namespace vehicletest {

struct DriveWorld {
    static constexpr double kStep = 0.02;

    DriveWorld();
    engine::World& world() { return test.world(); }
    /// A flat static slab whose top is y = 0, centred on the origin.
    engine::GameObject& ground(float size = 8000.0f);
    /// A catalogue vehicle at pos heading yawDeg (0 = +z, 90 = +x), settled on its wheels.
    vehicle::VehicleParts spawn(const vehicle::VehicleSpec& spec, const glm::vec3& pos, float yawDeg = 0.0f,
                                vehicle::VehicleOptions options = {});
    /// AI catalogue vehicle `index` at pos on `route`, at most `maxSpeed` km/h, held until
    /// released (options.ai is set here).
    vehicle::VehicleParts spawnAi(std::size_t index, const glm::vec3& pos, vehicle::Route route, float maxSpeed,
                                  float yawDeg = 0.0f, vehicle::VehicleOptions options = {});
    /// Garage vehicle `index` at pos with the autopilot attached (not engaged).
    vehicle::VehicleParts spawnPlayer(std::size_t index, const glm::vec3& pos, float yawDeg = 0.0f,
                                      vehicle::VehicleOptions options = {});
    /// Garage vehicle 0's body on the kit's standard drive: top speed 200 km/h, the tuning's own
    /// power and the chassis' own grip (the garage's figures are the game's balance, not the kit's).
    vehicle::VehicleSpec standardCar() const {
        vehicle::VehicleSpec s = garage.vehicles.at(0);
        s.topSpeed = 200.0f;
        s.power = s.grip = 1.0f;
        return s;
    }
    /// Whole physics steps covering `seconds`.
    void simulate(double seconds);
    template <class F>
    void simulate(double seconds, F&& eachStep) {
        const int steps = static_cast<int>(seconds / kStep + 0.5);
        for (int i = 0; i < steps; ++i) {
            eachStep();
            test.engine.frame();
        }
    }

    enginetest::TestEngine test;
    engine::physics::PhysicsWorld& physics;
    vehicle::KitSettings kit;
    vehicle::VehicleCatalogue garage;
    vehicle::VehicleCatalogue ai;
};

/// A closed stadium route: two straights joined by half circles, starting at the origin heading +z,
/// turning right.
vehicle::Route stadium(float straight, float radius, float spacing = 2.0f);
/// Speed in km/h of a vehicle's body.
float speedOf(const vehicle::VehicleParts& v);

}  // namespace vehicletest
