#pragma once
// One catalogue vehicle as the garage and AI lists describe it (assets/vehicles/garage.json and
// ai.json): name, model style, colours, size, mass, top speed, power and grip. The model builder and the car
// set-up derive everything else (wheel size, suspension, hook points) from these.

#include <glm/glm.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace vehicle {

struct VehicleSpec {
    std::string name;
    int cost = 0;
    std::string style = "sedan";  ///< sports, hyper, sedan, muscle, hatch, suv, monster, ambulance, towtruck,
                                  ///< tractor, jeep, truck, bus, taxi, van, mini, dumptruck, pickup, police,
                                  ///< coach, coupe
    glm::vec3 bodyColor{0.8f, 0.1f, 0.1f};
    glm::vec3 trimColor{0.15f, 0.15f, 0.15f};
    glm::vec3 size{1.9f, 1.4f, 4.5f};  ///< width, height, length in metres
    float mass = 1500.0f;              ///< kg
    float topSpeed = 200.0f;           ///< km/h
    float power = 1.0f;                ///< the engine's pull, a share of the kit's tuned drive torque
    float grip = 1.0f;                 ///< the tyres' grip, a share of the kit's chassis grip
};

/// The model styles the model builder knows.
inline constexpr const char* kVehicleStyles[] = {
    "sports", "hyper", "sedan", "muscle", "hatch", "suv",       "monster", "ambulance", "towtruck", "tractor", "jeep",
    "truck",  "bus",   "taxi",  "van",    "mini",  "dumptruck", "pickup",  "police",    "coach",    "coupe"};

struct VehicleCatalogue {
    std::vector<VehicleSpec> vehicles;
    std::vector<std::string> vehiclePower;  ///< the garage's power captions ("410 HP"), in garage order
    std::vector<int> zoomOutIndexArray;     ///< the garage's vehicles shown with the far camera

    /// Reads a catalogue file ({"vehicles":[{"name", "cost", "model":{...}}]}). On a bad file
    /// returns false with the file, the field and the problem named in error (`name` is how
    /// messages call the file; the path when not given).
    static bool load(const std::filesystem::path& file, VehicleCatalogue& out, std::string& error);
    static bool load(const std::filesystem::path& file, const std::string& name, VehicleCatalogue& out,
                     std::string& error);
    /// Same from text (tests); source names it in errors.
    static bool parse(const std::string& text, const std::string& source, VehicleCatalogue& out, std::string& error);
};

}  // namespace vehicle
