#include "tandem/audio/SoundClips.h"

#include "engine/audio/Audio.h"

#include <spdlog/spdlog.h>

#include <fstream>
#include <system_error>

namespace tandem {

namespace {

using json = nlohmann::json;

// A clip name is a file stem in the sounds folder: no folders, nothing that climbs out of it.
bool validName(const std::string& n) {
    return !n.empty() && n.find_first_of("/\\") == std::string::npos && n != "." && n != "..";
}

bool fail(std::string& error, const std::string& file, const std::string& field, const std::string& what) {
    error = file + ": " + field + ": " + what;
    return false;
}

}  // namespace

bool SoundClipTable::parse(const json& doc, const std::string& file, SoundClipTable& out, std::string& error) {
    out = {};
    if (!doc.is_object()) return fail(error, file, "(top)", "must be an object");
    for (const auto& [key, value] : doc.items())
        if (key != "scenes" && key != "clips") return fail(error, file, key, "unknown field");
    const auto scenes = doc.find("scenes");
    if (scenes == doc.end()) return fail(error, file, "scenes", "missing");
    if (!scenes->is_object()) return fail(error, file, "scenes", "must be an object of scene name to slot list");
    for (const auto& [scene, slots] : scenes->items()) {
        const std::string field = "scenes." + scene;
        if (!slots.is_array()) return fail(error, file, field, "must be a list of clip names (null for an empty slot)");
        std::vector<std::string>& names = out.scenes[scene];
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const json& s = slots[i];
            const std::string at = field + "[" + std::to_string(i) + "]";
            if (s.is_null()) {
                names.emplace_back();
                continue;
            }
            if (!s.is_string()) return fail(error, file, at, "must be a clip name or null");
            const std::string name = s.get<std::string>();
            if (!validName(name))
                return fail(error, file, at, "'" + name + "' is not a clip name (a file stem, or null for no clip)");
            names.push_back(name);
        }
    }
    if (const auto clips = doc.find("clips"); clips != doc.end()) {
        if (!clips->is_object()) return fail(error, file, "clips", "must be an object of name to clip name");
        for (const auto& [key, value] : clips->items()) {
            const std::string field = "clips." + key;
            if (!value.is_string()) return fail(error, file, field, "must be a clip name");
            const std::string name = value.get<std::string>();
            if (!validName(name)) return fail(error, file, field, "'" + name + "' is not a clip name");
            out.named[key] = name;
        }
    }
    return true;
}

bool SoundClips::load(const std::filesystem::path& file, SoundClips& out, std::string& error) {
    out = {};
    const std::string fileName = file.string();
    std::ifstream in(file);
    if (!in) {
        error = fileName + ": cannot open";
        return false;
    }
    json doc;
    try {
        doc = json::parse(in);
    } catch (const json::parse_error& e) {
        error = fileName + ": not valid JSON: " + e.what();
        return false;
    }
    if (!SoundClipTable::parse(doc, fileName, out.table_, error)) return false;

    const std::filesystem::path dir = file.parent_path();
    std::map<std::string, std::shared_ptr<engine::AudioClip>> decoded;
    // Each clip is decoded once however many slots use it; a missing one is reported once.
    auto get = [&](const std::string& name) -> std::shared_ptr<engine::AudioClip> {
        if (name.empty()) return nullptr;
        if (auto it = decoded.find(name); it != decoded.end()) return it->second;
        const std::filesystem::path wav = dir / (name + ".wav");
        std::shared_ptr<engine::AudioClip> clip;
        std::error_code ec;
        if (std::filesystem::is_regular_file(wav, ec))
            clip = engine::Audio::loadClip(wav);
        else
            spdlog::warn("sounds: {} names clip '{}' but there is no {}; it stays silent", fileName, name,
                         wav.string());
        decoded[name] = clip;
        return clip;
    };
    for (const auto& [scene, names] : out.table_.scenes) {
        auto& slots = out.scenes_[scene];
        for (const std::string& n : names) slots.push_back(get(n));
    }
    for (const auto& [key, name] : out.table_.named) out.named_[key] = get(name);
    return true;
}

std::vector<std::shared_ptr<engine::AudioClip>> SoundClips::slots(const std::string& scene) const {
    if (auto it = scenes_.find(scene); it != scenes_.end()) return it->second;
    return {};
}

std::shared_ptr<engine::AudioClip> SoundClips::clip(const std::string& name) const {
    if (auto it = named_.find(name); it != named_.end()) return it->second;
    return nullptr;
}

namespace {
SoundClips& sharedSet() {
    static SoundClips set;
    return set;
}
}  // namespace

const SoundClips& SoundClips::shared() { return sharedSet(); }

bool SoundClips::loadShared(const std::filesystem::path& file, std::string& error) {
    SoundClips loaded;
    if (!load(file, loaded, error)) return false;
    sharedSet() = std::move(loaded);
    return true;
}

}  // namespace tandem
