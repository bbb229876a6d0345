#pragma once
// Build settings: one JSON document from the assets (settings/build.json), overlaid by an
// optional override file (--settings). Both files are checked when read: every key the program
// knows has its type and range, and an unknown key is refused. Values are read by dotted path
// ("window.width"); a missing one reads as the caller's default.

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

class Settings {
public:
    /// Loads the base file; on failure, error names the file, the field and the problem.
    static bool load(const std::string& baseFile, std::string& error);
    /// Same, with `name` as messages call the file ("settings/build.json").
    static bool load(const std::string& baseFile, const std::string& name, std::string& error);
    /// Merges an override file over the loaded settings (objects merge key by key).
    static bool applyOverrides(const std::string& file, std::string& error);
    static void set(const nlohmann::json& doc) { doc_ = doc; }
    static const nlohmann::json& document() { return doc_; }

    static int getInt(const std::string& path, int fallback);
    static double getNumber(const std::string& path, double fallback);
    static bool getBool(const std::string& path, bool fallback);
    static std::string getString(const std::string& path, const std::string& fallback);
    /// The JSON at a path, or null.
    static const nlohmann::json* find(const std::string& path);

private:
    static inline nlohmann::json doc_ = nlohmann::json::object();
};

}  // namespace engine
