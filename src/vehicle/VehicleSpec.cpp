/*
 * Reads a vehicle catalogue from a file or from text and checks it on the way. Both entry points
 * hand the document's root to readCatalogue(), which calls readVehicle() for each list entry. The
 * readers return plain values and no status; readOrReport() around them supplies the bool and the
 * error text. The catalogue is built in a local and assigned to out only once it has been read to
 * the end.
 */
#include "vehicle/VehicleSpec.h"

#include "engine/data/DataFile.h"

#include <iterator>

namespace vehicle {

namespace {

using engine::data::Array;
using engine::data::Object;
using engine::data::Value;

VehicleSpec readVehicle(const Value& v) {
    Object o = v.object();
    VehicleSpec s;
    s.name = o.required("name").string(64, true);
    o.read("cost", s.cost, 0, 100000000);
    if (auto m = o.optional("model")) {
        Object model = m->object();
        if (auto style = model.optional("style")) {
            s.style = style->string(32);
            bool known = false;
            for (const char* k : kVehicleStyles) known = known || s.style == k;
            if (!known) {
                // The message is built from kVehicleStyles, the same list the check uses, so a
                // style added there is accepted and named without an edit here.
                std::string names;
                for (const char* k : kVehicleStyles) names += (names.empty() ? "" : ", ") + std::string(k);
                style->expected("one of " + names);
            }
        }
        // Seeded with the default colours at alpha 1; the alpha is dropped on the way back into
        // the vec3 fields.
        glm::vec4 body(s.bodyColor, 1.0f), trim(s.trimColor, 1.0f);
        model.readColour("bodyColor", body);
        model.readColour("trimColor", trim);
        s.bodyColor = body;
        s.trimColor = trim;
        if (auto size = model.optional("size")) {
            // One range serves all three axes here, and the test below narrows each: 2 x 1.5 x 25
            // fits 0 to 30 but fails on its length.
            s.size = size->vec3(0.0f, 30.0f);
            if (s.size.x < 0.3f || s.size.y < 0.3f || s.size.z < 1.0f || s.size.x > 5.0f || s.size.y > 6.0f ||
                s.size.z > 20.0f)
                size->fail("should be a width of 0.3 to 5, a height of 0.3 to 6 and a length of 1 to 20 metres");
        }
        model.read("mass", s.mass, 100.0f, 100000.0f);
        model.read("topSpeed", s.topSpeed, 10.0f, 500.0f);
        model.read("power", s.power, 0.2f, 5.0f);
        model.read("grip", s.grip, 0.2f, 3.0f);
        // Stays after the last read of the object: a new key has to be read above it.
        model.rejectUnknownKeys();
    }
    o.rejectUnknownKeys();
    return s;
}

VehicleCatalogue readCatalogue(const Value& root) {
    Object doc = root.object();
    VehicleCatalogue cat;
    const Array list = doc.required("vehicles").array(1, 64);
    for (std::size_t i = 0; i < list.size(); ++i) cat.vehicles.push_back(readVehicle(list[i]));
    if (auto p = doc.optional("vehiclePower")) {
        const Array power = p->array(0, 64);
        for (std::size_t i = 0; i < power.size(); ++i) cat.vehiclePower.push_back(power[i].string(32));
    }
    if (auto z = doc.optional("zoomOutIndexArray")) {
        const Array zoom = z->array(0, 64);
        for (std::size_t i = 0; i < zoom.size(); ++i) cat.zoomOutIndexArray.push_back(zoom[i].integer(0, 64));
    }
    doc.rejectUnknownKeys();
    return cat;
}

}  // namespace

bool VehicleCatalogue::load(const std::filesystem::path& file, VehicleCatalogue& out, std::string& error) {
    return load(file, file.string(), out, error);
}

bool VehicleCatalogue::load(const std::filesystem::path& file, const std::string& name, VehicleCatalogue& out,
                            std::string& error) {
    return engine::data::readOrReport([&] { out = readCatalogue(engine::data::Document::read(file, name).root()); },
                                      error);
}

bool VehicleCatalogue::parse(const std::string& text, const std::string& source, VehicleCatalogue& out,
                             std::string& error) {
    return engine::data::readOrReport([&] { out = readCatalogue(engine::data::Document::parse(text, source).root()); },
                                      error);
}

}  // namespace vehicle
