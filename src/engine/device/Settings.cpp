/*
 * Reads settings files, refuses any that break the expected layout, and keeps the result in one
 * static document shared by all callers. load and applyOverrides both go through readChecked,
 * which parses and checks into a local value, so the shared document changes only once a file has
 * passed in full. load replaces the document while applyOverrides patches it, so the override has
 * to come second. The getters look values up through find.
 */
#include "engine/device/Settings.h"

#include "engine/data/DataFile.h"

#include <spdlog/spdlog.h>
#include <sstream>

namespace engine {

namespace {

using engine::data::Named;
using engine::data::Object;

// The numbers only satisfy readEnum; checkSettings never uses the one it gets back.
constexpr Named<int> kOrientations[] = {{"landscape", 0}, {"portrait", 1}};

// The keys the program reads, with their types and ranges: a misspelt or mistyped key stops
// the start instead of quietly reading as a default.
void checkSettings(const engine::data::Value& root) {
    Object doc = root.object();
    // Scratch targets: the reads below are made for their checks, and what lands in these three is
    // dropped.
    std::string text;
    int number = 0;
    bool flag = false;
    if (auto v = doc.optional("productName")) v->string(128, true);
    if (auto v = doc.optional("packageIdentifier")) v->string(256, true);
    if (auto w = doc.optional("window")) {
        Object window = w->object();
        window.readEnum("orientation", number, kOrientations);
        window.read("width", number, 64, 16384);
        window.read("height", number, 64, 16384);
        window.read("msaa", number, 0, 16);
        window.read("vsync", flag);
        // Takes no list of names, so it can only accept the keys asked for above it; a new key
        // needs its read before this call.
        window.rejectUnknownKeys();
    }
    if (auto u = doc.optional("ui")) {
        Object ui = u->object();
        ui.read("referenceWidth", number, 1, 16384);
        ui.read("referenceHeight", number, 1, 16384);
        ui.read("fontPath", text, 4096);
        ui.read("fontBoldPath", text, 4096);
        ui.rejectUnknownKeys();
    }
    if (auto f = doc.optional("frame")) {
        Object frame = f->object();
        frame.read("targetFps", number, 0, 1000);
        frame.rejectUnknownKeys();
    }
    if (auto sv = doc.optional("services")) {
        // The game's service settings keep the names of the fields they fill.
        Object services = sv->object();
        // With atLeast left at 0 the length must be exact: ("menuAdHosts", 2) calls array(2, 2),
        // while ("PackageId", 16, 1) calls array(1, 16). An absent key passes.
        auto strings = [&](const char* key, std::size_t count, std::size_t atLeast = 0) {
            if (auto v = services.optional(key)) {
                const engine::data::Array list = v->array(atLeast ? atLeast : count, count);
                for (std::size_t i = 0; i < list.size(); ++i) list[i].string(2048);
            }
        };
        services.read("XMLLink", text, 2048);
        strings("menuAdHosts", 2);
        services.read("thirdPublisherPrefix", text, 128);
        services.read("account", number, 0, 99);
        services.read("game_Category", number, 0, 99);
        services.read("isPotrait", flag);
        services.read("isPelluvoGames", flag);
        services.read("rewardedAdUnitId", text, 256);
        strings("privacyPolicyLinks", 3);
        strings("termsOfUseLinks", 3);
        strings("developerNames", 3);
        services.read("collectorUrl", text, 2048);
        services.read("storeBase", text, 2048);
        services.read("publisherPackagePrefix", text, 256);
        strings("PackageId", 16, 1);
        services.read("gameOverAdPackage", text, 256);
        services.read("likePage", text, 2048);
        services.read("subscribePage", text, 2048);
        services.rejectUnknownKeys();
    }
    doc.rejectUnknownKeys();
}

// Turns a DataError into false plus its message; other exceptions go on to the caller. An empty
// name falls back to the file path in messages.
bool readChecked(const std::string& file, const std::string& name, nlohmann::json& out, std::string& error) {
    try {
        const engine::data::Document doc = engine::data::Document::read(file, name.empty() ? file : name);
        // Throws on the first bad key, before out is assigned, so a refused file leaves out
        // untouched.
        checkSettings(doc.root());
        out = doc.json();
        return true;
    } catch (const engine::data::DataError& e) {
        error = e.what();
        return false;
    }
}

}  // namespace

bool Settings::load(const std::string& baseFile, std::string& error) { return load(baseFile, baseFile, error); }

bool Settings::load(const std::string& baseFile, const std::string& name, std::string& error) {
    nlohmann::json doc;
    // Read into a local first: after a failure the settings loaded earlier still stand.
    if (!readChecked(baseFile, name, doc, error)) return false;
    doc_ = std::move(doc);
    return true;
}

bool Settings::applyOverrides(const std::string& file, std::string& error) {
    nlohmann::json patch;
    if (!readChecked(file, file, patch, error)) return false;
    // An override of {"window": {"width": 800}} changes the width and keeps the height. Arrays are
    // not merged but replaced whole.
    doc_.merge_patch(patch);
    return true;
}

// Walks one object level per dotted part. The pointer leads into the shared document, so don't
// keep it across load, applyOverrides or set.
const nlohmann::json* Settings::find(const std::string& path) {
    const nlohmann::json* node = &doc_;
    std::stringstream ss(path);
    // An empty path gives no parts and returns the whole document. Array elements can't be
    // addressed, since each step needs an object.
    for (std::string key; std::getline(ss, key, '.');) {
        if (!node->is_object()) return nullptr;
        auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node;
}

int Settings::getInt(const std::string& path, int fallback) {
    const auto* v = find(path);
    // Stricter than getNumber: 60 passes, but 60.0 is stored as a float and gives the fallback.
    if (v && v->is_number_integer()) return v->get<int>();
    // A missing key falls back silently; a key that is present with the wrong type, JSON null
    // included, also logs.
    if (v) spdlog::warn("settings: '{}' should be an integer; using {}", path, fallback);
    return fallback;
}

double Settings::getNumber(const std::string& path, double fallback) {
    const auto* v = find(path);
    if (v && v->is_number()) return v->get<double>();
    if (v) spdlog::warn("settings: '{}' should be a number; using {}", path, fallback);
    return fallback;
}

bool Settings::getBool(const std::string& path, bool fallback) {
    const auto* v = find(path);
    if (v && v->is_boolean()) return v->get<bool>();
    if (v) spdlog::warn("settings: '{}' should be true or false; using {}", path, fallback);
    return fallback;
}

std::string Settings::getString(const std::string& path, const std::string& fallback) {
    const auto* v = find(path);
    if (v && v->is_string()) return v->get<std::string>();
    if (v) spdlog::warn("settings: '{}' should be a string; using '{}'", path, fallback);
    return fallback;
}

}  // namespace engine
