#include "vehicle/KitSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vehicle {

namespace {
using nlohmann::json;

// Reads optional fields of one section; the first bad one names itself in err.
struct Reader {
    const json& obj;
    std::string section;
    std::string err;
    template <class T>
    void num(const char* key, T& out) {
        if (!err.empty() || !obj.contains(key)) return;
        if (!obj[key].is_number()) err = section + key + " must be a number";
        else out = obj[key].get<T>();
    }
    void flag(const char* key, bool& out) {
        if (!err.empty() || !obj.contains(key)) return;
        if (!obj[key].is_boolean()) err = section + key + " must be true or false";
        else out = obj[key].get<bool>();
    }
};

const json& sectionOf(const json& doc, const char* key, std::string& err) {
    static const json empty = json::object();
    if (!doc.contains(key)) return empty;
    if (!doc[key].is_object()) {
        err = std::string(key) + " must be an object";
        return empty;
    }
    return doc[key];
}
}

bool KitSettings::load(const std::filesystem::path& file, KitSettings& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the kit settings";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file.string(), out, error);
}

bool KitSettings::parse(const std::string& text, const std::string& source, KitSettings& out, std::string& error) {
    const json doc = json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) {
        error = source + ": not a JSON object";
        return false;
    }
    KitSettings k = out;
    std::string err;
    auto fail = [&](const std::string& e) {
        error = source + ": " + e;
        return false;
    };

    Reader top{doc, "", ""};
    int mode = static_cast<int>(k.inputMode);
    top.num("inputMode", mode);
    top.num("steeringType", k.steeringType);
    top.num("tiltSensitivity", k.tiltSensitivity);
    top.num("tiltDeadZone", k.tiltDeadZone);
    top.num("steeringWheelMaxAngle", k.steeringWheelMaxAngle);
    top.num("steeringWheelReturnSpeed", k.steeringWheelReturnSpeed);
    if (!top.err.empty()) return fail(top.err);
    if (mode != 0 && mode != 1) return fail("inputMode must be 0 (keyboard) or 1 (touch screen)");
    if (k.steeringType < 0 || k.steeringType > 2) return fail("steeringType must be 0, 1 or 2");
    k.inputMode = static_cast<InputMode>(mode);

    const json& car = sectionOf(doc, "engine", err);
    if (!err.empty()) return fail(err);
    Reader e{car, "engine.", ""};
    EngineTuning& t = k.tuning;
    e.num("gearShiftingDelay", t.gearShiftingDelay);
    e.num("gearShiftingThreshold", t.gearShiftingThreshold);
    e.num("clutchInertia", t.clutchInertia);
    e.num("downForce", t.downForce);
    e.num("engineTorque", t.engineTorque);
    e.num("brakeTorque", t.brakeTorque);
    e.num("maxEngineRPM", t.maxEngineRPM);
    e.num("minEngineRPM", t.minEngineRPM);
    e.flag("useRevLimiter", t.useRevLimiter);
    e.flag("useNOS", t.useNOS);
    e.flag("useTurbo", t.useTurbo);
    e.flag("useExhaustFlame", t.useExhaustFlame);
    e.flag("useClutchMarginAtFirstGear", t.useClutchMarginAtFirstGear);
    e.num("gears", t.gears);
    if (!e.err.empty()) return fail(e.err);
    if (t.minEngineRPM <= 0.0f || t.maxEngineRPM <= t.minEngineRPM) return fail("engine.maxEngineRPM must exceed engine.minEngineRPM > 0");
    if (t.gears < 1 || t.gears > 10) return fail("engine.gears must be 1..10");

    const json& ch = sectionOf(doc, "chassis", err);
    if (!err.empty()) return fail(err);
    Reader c{ch, "chassis.", ""};
    ChassisSettings& s = k.chassis;
    c.num("suspensionTravel", s.suspensionTravel);
    c.num("springFrequency", s.springFrequency);
    c.num("dampingRatio", s.dampingRatio);
    c.num("antiRoll", s.antiRoll);
    c.num("grip", s.grip);
    c.num("lateralStiffness", s.lateralStiffness);
    c.num("handbrakeGrip", s.handbrakeGrip);
    c.num("steerAngle", s.steerAngle);
    c.num("highSpeedSteerAngle", s.highSpeedSteerAngle);
    c.num("steerSpeed", s.steerSpeed);
    c.num("dragCoefficient", s.dragCoefficient);
    c.num("rollingResistance", s.rollingResistance);
    c.num("centreOfMassHeight", s.centreOfMassHeight);
    c.num("referenceMass", s.referenceMass);
    if (!c.err.empty()) return fail(c.err);
    if (s.suspensionTravel <= 0.0f || s.springFrequency <= 0.0f || s.grip <= 0.0f)
        return fail("chassis.suspensionTravel, springFrequency and grip must be positive");

    const json& dr = sectionOf(doc, "ai", err);
    if (!err.empty()) return fail(err);
    Reader d{dr, "ai.", ""};
    DriverSettings& ds = k.driver;
    d.num("maxSpeed", ds.maxSpeed);
    d.num("lookAheadMin", ds.lookAheadMin);
    d.num("lookAheadPerMps", ds.lookAheadPerMps);
    d.num("lineGain", ds.lineGain);
    d.num("maxLateralAccel", ds.maxLateralAccel);
    d.num("brakeAhead", ds.brakeAhead);
    d.num("recoverDistance", ds.recoverDistance);
    d.num("recoverSpeed", ds.recoverSpeed);
    d.num("speedGain", ds.speedGain);
    if (!d.err.empty()) return fail(d.err);

    const json& cam = sectionOf(doc, "camera", err);
    if (!err.empty()) return fail(err);
    Reader cr{cam, "camera.", ""};
    cr.num("distance", k.camera.distance);
    cr.num("height", k.camera.height);
    cr.num("lookAhead", k.camera.lookAhead);
    cr.num("positionSmoothing", k.camera.positionSmoothing);
    cr.num("rotationSmoothing", k.camera.rotationSmoothing);
    cr.num("lookHeight", k.camera.lookHeight);
    if (!cr.err.empty()) return fail(cr.err);

    const json& chain = sectionOf(doc, "chain", err);
    if (!err.empty()) return fail(err);
    Reader cn{chain, "chain.", ""};
    ChainSettings& cs = k.chain;
    cn.num("links", cs.links);
    cn.num("linkLength", cs.linkLength);
    cn.num("linkRadius", cs.linkRadius);
    cn.num("linkMass", cs.linkMass);
    cn.num("slack", cs.slack);
    cn.num("breakForce", cs.breakForce);
    cn.num("breakTorque", cs.breakTorque);
    cn.num("linearDamping", cs.linearDamping);
    cn.num("angularDamping", cs.angularDamping);
    cn.num("swingLimit", cs.swingLimit);
    cn.num("maxStretch", cs.maxStretch);
    cn.num("solverIterations", cs.solverIterations);
    if (!cn.err.empty()) return fail(cn.err);
    if (cs.links < 2 || cs.linkLength <= 0.0f || cs.linkMass <= 0.0f || cs.breakForce <= 0.0f)
        return fail("chain.links must be at least 2 and linkLength, linkMass, breakForce positive");

    out = k;
    return true;
}

} // namespace vehicle
