#include "vehicle/VehicleSpec.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vehicle {

namespace {
using nlohmann::json;

bool readVec3(const json& j, const char* key, glm::vec3& out, std::string& err) {
    if (!j.contains(key)) return true;
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        err = std::string(key) + " must be an array of 3 numbers";
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

bool readNumber(const json& j, const char* key, float& out, float minValue, std::string& err) {
    if (!j.contains(key)) return true;
    if (!j.at(key).is_number() || j.at(key).get<float>() < minValue) {
        err = std::string(key) + " must be a number of at least " + std::to_string(minValue);
        return false;
    }
    out = j.at(key).get<float>();
    return true;
}
}

bool VehicleCatalogue::load(const std::filesystem::path& file, VehicleCatalogue& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the vehicle catalogue";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file.string(), out, error);
}

bool VehicleCatalogue::parse(const std::string& text, const std::string& source, VehicleCatalogue& out, std::string& error) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("vehicles") || !doc["vehicles"].is_array()) {
        error = source + ": expected an object with a \"vehicles\" array";
        return false;
    }
    VehicleCatalogue cat;
    int index = 0;
    for (const json& v : doc["vehicles"]) {
        const std::string where = source + ": vehicles[" + std::to_string(index++) + "].";
        VehicleSpec s;
        std::string err;
        if (!v.is_object()) {
            error = where.substr(0, where.size() - 1) + " must be an object";
            return false;
        }
        if (v.contains("name")) s.name = v["name"].is_string() ? v["name"].get<std::string>() : "";
        if (v.contains("cost") && v["cost"].is_number_integer()) s.cost = v["cost"].get<int>();
        const json model = v.value("model", json::object());
        if (model.contains("style")) {
            if (!model["style"].is_string()) {
                error = where + "model.style must be a string";
                return false;
            }
            s.style = model["style"].get<std::string>();
        }
        if (!readVec3(model, "bodyColor", s.bodyColor, err) || !readVec3(model, "trimColor", s.trimColor, err) ||
            !readVec3(model, "size", s.size, err) || !readNumber(model, "mass", s.mass, 1.0f, err) ||
            !readNumber(model, "topSpeed", s.topSpeed, 1.0f, err)) {
            error = where + "model." + err;
            return false;
        }
        if (s.size.x <= 0.3f || s.size.y <= 0.3f || s.size.z <= 1.0f) {
            error = where + "model.size must be at least 0.3 x 0.3 x 1 metres";
            return false;
        }
        cat.vehicles.push_back(std::move(s));
    }
    out = std::move(cat);
    return true;
}

} // namespace vehicle
