/*
 * Reads the vehicle kit's tuning from a JSON-style document into KitSettings. Both load overloads
 * and parse end in readKit, which starts from the caller's current settings, reads the top-level
 * values and hands each section to its own reader. Every numeric value is read with its allowed
 * range. The result replaces the caller's settings only after the whole document has been read.
 */
#include "vehicle/KitSettings.h"

#include "engine/data/DataFile.h"

namespace vehicle {

namespace {

using engine::data::Object;

// Ranges keep each value where the kit's physics stays sound (no division by zero, no
// negative masses, no solver asked for a million iterations); the tuning lives in kit.json.
void readEngine(Object& e, EngineTuning& t) {
    e.read("gearShiftingDelay", t.gearShiftingDelay, 0.0f, 2.0f);
    e.read("gearShiftingThreshold", t.gearShiftingThreshold, 0.3f, 1.0f);
    e.read("clutchInertia", t.clutchInertia, 0.0f, 5.0f);
    e.read("downForce", t.downForce, 0.0f, 1000.0f);
    e.read("engineTorque", t.engineTorque, 0.0f, 100000.0f);
    e.read("brakeTorque", t.brakeTorque, 0.0f, 100000.0f);
    e.read("maxEngineRPM", t.maxEngineRPM, 500.0f, 20000.0f);
    // Its range overlaps that of maxEngineRPM, so both values can be in range and still be the
    // wrong way round, such as a maximum of 800 with a minimum of 1000. The pair check below
    // covers that.
    e.read("minEngineRPM", t.minEngineRPM, 100.0f, 20000.0f);
    e.read("useRevLimiter", t.useRevLimiter);
    e.read("useNOS", t.useNOS);
    e.read("useTurbo", t.useTurbo);
    e.read("useExhaustFlame", t.useExhaustFlame);
    e.read("useClutchMarginAtFirstGear", t.useClutchMarginAtFirstGear);
    e.read("gears", t.gears, 1, 10);
    // Has to follow both reads, since it compares the values they leave in t. Equal values are
    // refused as well; the failure is reported on the maxEngineRPM entry.
    if (t.maxEngineRPM <= t.minEngineRPM) e.required("maxEngineRPM").fail("should exceed minEngineRPM");
}

// Travel, spring frequency, grip, steering angle and steering speed have minimums above zero,
// while damping, anti-roll, drag and rolling resistance may be turned off with 0. The centre of
// mass height is the one value here that may be negative.
void readChassis(Object& c, ChassisSettings& s) {
    c.read("suspensionTravel", s.suspensionTravel, 0.05f, 2.0f);
    c.read("springFrequency", s.springFrequency, 0.1f, 10.0f);
    c.read("dampingRatio", s.dampingRatio, 0.0f, 3.0f);
    c.read("antiRoll", s.antiRoll, 0.0f, 5.0f);
    c.read("grip", s.grip, 0.05f, 5.0f);
    c.read("lateralStiffness", s.lateralStiffness, 0.0f, 100.0f);
    c.read("handbrakeGrip", s.handbrakeGrip, 0.0f, 1.0f);
    c.read("steerAngle", s.steerAngle, 1.0f, 80.0f);
    c.read("highSpeedSteerAngle", s.highSpeedSteerAngle, 0.0f, 80.0f);
    c.read("steerSpeed", s.steerSpeed, 0.1f, 100.0f);
    c.read("dragCoefficient", s.dragCoefficient, 0.0f, 10.0f);
    c.read("rollingResistance", s.rollingResistance, 0.0f, 1.0f);
    c.read("centreOfMassHeight", s.centreOfMassHeight, -1.0f, 1.0f);
    c.read("referenceMass", s.referenceMass, 0.0f, 100000.0f);
    c.read("driveRadius", s.driveRadius, 0.0f, 2.0f);
}

// Limits such as maxSpeed, maxLateralAccel and maxSteerAngle stay above zero, whereas the gains
// lineGain and speedGain may be 0. Each value is bounded alone; no two are compared, unlike the
// engine speeds.
void readDriver(Object& d, DriverSettings& s) {
    d.read("maxSpeed", s.maxSpeed, 1.0f, 500.0f);
    d.read("lookAheadMin", s.lookAheadMin, 0.5f, 100.0f);
    d.read("lookAheadPerMps", s.lookAheadPerMps, 0.0f, 10.0f);
    d.read("lineGain", s.lineGain, 0.0f, 50.0f);
    d.read("maxLateralAccel", s.maxLateralAccel, 0.5f, 50.0f);
    d.read("brakeAhead", s.brakeAhead, 0.0f, 20.0f);
    d.read("recoverDistance", s.recoverDistance, 0.5f, 100.0f);
    d.read("recoverSpeed", s.recoverSpeed, 1.0f, 300.0f);
    d.read("speedGain", s.speedGain, 0.0f, 10.0f);
    d.read("maxSteerAngle", s.maxSteerAngle, 1.0f, 80.0f);
    d.read("brakeDecel", s.brakeDecel, 0.0f, 30.0f);
    d.read("crestAccel", s.crestAccel, 0.0f, 30.0f);
    d.read("sagAccel", s.sagAccel, 0.0f, 50.0f);
}

// FollowCamera uses these as they are. A smoothing value is multiplied by the frame time and
// capped at 1: 5 at dt 0.02 closes 10% of the gap per frame, and 100 closes it at once from dt
// 0.01. At 0 that part moves only when the camera snaps. A lookAhead of 0.5 with the target moving
// at 20 units per second aims 10 units in front of it.
void readCamera(Object& c, CameraSettings& s) {
    c.read("distance", s.distance, 0.5f, 100.0f);
    c.read("height", s.height, -10.0f, 100.0f);
    c.read("lookAhead", s.lookAhead, 0.0f, 5.0f);
    c.read("positionSmoothing", s.positionSmoothing, 0.0f, 100.0f);
    c.read("rotationSmoothing", s.rotationSmoothing, 0.0f, 100.0f);
    c.read("lookHeight", s.lookHeight, -10.0f, 10.0f);
}

// A chain has at least two links, and length, radius and mass have minimums above zero, so no link
// can lose its size or weight. The link and solver iteration counts are capped because both add to
// the work of each physics step.
void readChain(Object& c, ChainSettings& s) {
    c.read("links", s.links, 2, 32);
    c.read("linkLength", s.linkLength, 0.05f, 5.0f);
    c.read("linkRadius", s.linkRadius, 0.01f, 1.0f);
    c.read("linkMass", s.linkMass, 0.1f, 1000.0f);
    c.read("slack", s.slack, 1.0f, 3.0f);
    c.read("breakForce", s.breakForce, 1.0f, 1.0e9f);
    c.read("breakTorque", s.breakTorque, 1.0f, 1.0e12f);
    c.read("linearDamping", s.linearDamping, 0.0f, 1.0f);
    c.read("angularDamping", s.angularDamping, 0.0f, 1.0f);
    c.read("swingLimit", s.swingLimit, 0.0f, 180.0f);
    c.read("twistLimit", s.twistLimit, 0.0f, 180.0f);
    c.read("maxStretch", s.maxStretch, 0.0f, 100.0f);
    c.read("solverIterations", s.solverIterations, 1, 1000);
    c.read("relativeDamping", s.relativeDamping, 0.0f, 100.0f);
}

// T ties a settings struct to the reader that fills it, so passing a reader for another struct
// does not compile. An absent section leaves out as it was.
template <class T>
void section(Object& doc, const char* key, T& out, void (*read)(Object&, T&)) {
    if (auto v = doc.optional(key)) {
        Object o = v->object();
        read(o, out);
        // Comes after the reader, whose calls name the keys the section knows. A new setting
        // therefore needs its own read line in that reader, or a file using it is rejected.
        o.rejectUnknownKeys();
    }
}

// Takes k by value and works on that copy, so a document that fails halfway leaves the caller's
// settings whole.
KitSettings readKit(const engine::data::Value& root, KitSettings k) {
    Object doc = root.object();
    // The enum goes through an int because the ranged read works on numbers; the range 0 to 1
    // limits what is cast back. Adding an input mode means raising that upper bound too.
    int mode = static_cast<int>(k.inputMode);
    doc.read("inputMode", mode, 0, 1);
    k.inputMode = static_cast<InputMode>(mode);
    doc.read("steeringType", k.steeringType, 0, 2);
    doc.read("tiltSensitivity", k.tiltSensitivity, 0.0f, 10.0f);
    doc.read("tiltDeadZone", k.tiltDeadZone, 0.0f, 0.5f);
    doc.read("steeringWheelMaxAngle", k.steeringWheelMaxAngle, 30.0f, 1080.0f);
    doc.read("steeringWheelReturnSpeed", k.steeringWheelReturnSpeed, 0.0f, 5000.0f);
    // Section names in the file are not always the field names: "engine" fills tuning and "ai"
    // fills driver.
    section(doc, "engine", k.tuning, readEngine);
    section(doc, "chassis", k.chassis, readChassis);
    section(doc, "ai", k.driver, readDriver);
    section(doc, "camera", k.camera, readCamera);
    section(doc, "chain", k.chain, readChain);
    // Must stay last, after every top-level read and section, so that their keys already count as
    // known.
    doc.rejectUnknownKeys();
    return k;
}

}  // namespace

// Uses the path itself as the document's name; the other overload lets the caller give a different
// one.
bool KitSettings::load(const std::filesystem::path& file, KitSettings& out, std::string& error) {
    return load(file, file.string(), out, error);
}

bool KitSettings::load(const std::filesystem::path& file, const std::string& name, KitSettings& out,
                       std::string& error) {
    // The assignment to out runs only once readKit has returned, so an exception on the way leaves
    // out unchanged. Passing out in as the starting point lets a second file be laid over settings
    // loaded earlier: sections it omits keep their values.
    return engine::data::readOrReport([&] { out = readKit(engine::data::Document::read(file, name).root(), out); },
                                      error);
}

// Takes the same route as load, with the text already in memory and source as its name, so ranges
// and unknown keys are treated alike.
bool KitSettings::parse(const std::string& text, const std::string& source, KitSettings& out, std::string& error) {
    return engine::data::readOrReport([&] { out = readKit(engine::data::Document::parse(text, source).root(), out); },
                                      error);
}

}  // namespace vehicle
