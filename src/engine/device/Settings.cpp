#include "engine/device/Settings.h"

#include <fstream>
#include <spdlog/spdlog.h>
#include <sstream>

namespace engine {

static bool readJson(const std::string& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot open";
        return false;
    }
    try {
        out = nlohmann::json::parse(in, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        error = file + ": not valid JSON: " + e.what();
        return false;
    }
    if (!out.is_object()) {
        error = file + ": the top level must be an object";
        return false;
    }
    return true;
}

bool Settings::load(const std::string& baseFile, std::string& error) {
    nlohmann::json doc;
    if (!readJson(baseFile, doc, error)) return false;
    doc_ = std::move(doc);
    return true;
}

bool Settings::applyOverrides(const std::string& file, std::string& error) {
    nlohmann::json patch;
    if (!readJson(file, patch, error)) return false;
    doc_.merge_patch(patch);
    return true;
}

const nlohmann::json* Settings::find(const std::string& path) {
    const nlohmann::json* node = &doc_;
    std::stringstream ss(path);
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
    if (v && v->is_number_integer()) return v->get<int>();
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

} // namespace engine
