/*
 * Turns the clip table into decoded clips in two stages. readTable checks the JSON and yields
 * names only, throwing DataError on bad content, which parse and load turn into false plus a
 * message; load then decodes the WAV files and fills the slot and named maps. loadShared puts a
 * finished set in the place that shared() reads, so it has to run before scene builders copy clips
 * from there.
 */
#include "tandem/audio/SoundClips.h"

#include "engine/audio/Audio.h"
#include "engine/data/DataFile.h"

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

}  // namespace

namespace {

std::string clipName(const engine::data::Value& v) {
    const std::string name = v.string(128);
    // A null slot is handled by the caller before this point, so an empty string in the file is an
    // error, not a way to say "no clip".
    if (!validName(name)) v.fail("'" + name + "' is not a clip name (a file stem, or null for no clip)");
    return name;
}

SoundClipTable readTable(const engine::data::Value& root) {
    engine::data::Object doc = root.object();
    SoundClipTable out;
    engine::data::Object scenes = doc.required("scenes").object();
    for (const std::string& scene : scenes.keys()) {
        const engine::data::Array slots = scenes.required(scene).array(0, 64);
        std::vector<std::string>& names = out.scenes[scene];
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const engine::data::Value s = slots[i];
            // Null is kept as an empty name so that later slots hold their positions: ["a", null,
            // "b"] leaves "b" in slot 2.
            names.push_back(s.isNull() ? std::string() : clipName(s));
        }
    }
    if (auto c = doc.optional("clips")) {
        engine::data::Object clips = c->object();
        for (const std::string& key : clips.keys()) out.named[key] = clipName(clips.required(key));
    }
    // Scene names and clip keys are free data, so only the top level is checked for unknown keys.
    doc.rejectUnknownKeys();
    return out;
}

}  // namespace

bool SoundClipTable::parse(const json& doc, const std::string& file, SoundClipTable& out, std::string& error) {
    out = {};
    try {
        // readTable builds its own table and returns it whole, so a failure leaves `out` empty,
        // not half filled.
        out = readTable(engine::data::Value(doc, std::make_shared<const std::string>(file), ""));
        return true;
    } catch (const engine::data::DataError& e) {
        error = e.what();
        return false;
    }
}

bool SoundClips::load(const std::filesystem::path& file, SoundClips& out, std::string& error) {
    return load(file, file.string(), out, error);
}

bool SoundClips::load(const std::filesystem::path& file, const std::string& name, SoundClips& out, std::string& error) {
    out = {};
    const std::string& fileName = name;
    try {
        const engine::data::Document doc = engine::data::Document::read(file, name);
        out.table_ = readTable(doc.root());
    } catch (const engine::data::DataError& e) {
        error = e.what();
        return false;
    }

    const std::filesystem::path dir = file.parent_path();
    std::map<std::string, std::shared_ptr<engine::AudioClip>> decoded;
    // Each clip is decoded once however many slots use it; a missing one is reported once.
    auto get = [&](const std::string& stem) -> std::shared_ptr<engine::AudioClip> {
        if (stem.empty()) return nullptr;
        if (auto it = decoded.find(stem); it != decoded.end()) return it->second;
        const std::filesystem::path wav = dir / (stem + ".wav");
        std::shared_ptr<engine::AudioClip> clip;
        // With an error code the check does not throw; a path that cannot be examined counts as
        // missing and gets the same warning.
        std::error_code ec;
        if (std::filesystem::is_regular_file(wav, ec)) clip = engine::Audio::loadClip(wav);
        else
            spdlog::warn("sounds: {} names clip '{}' but there is no {}; it stays silent", fileName, stem,
                         wav.string());
        // A null result is stored too, so the next use of that stem returns at the lookup without
        // touching the disk or logging again.
        decoded[stem] = clip;
        return clip;
    };
    for (const auto& [scene, names] : out.table_.scenes) {
        auto& slots = out.scenes_[scene];
        // Null clips are pushed as well, which keeps index i here equal to entry i of the table.
        for (const std::string& n : names) slots.push_back(get(n));
    }
    // Uses the same cache as the slots: a clip named in both places is one shared object.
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

void SoundClips::dropSharedSamples() {
    SoundClips& set = sharedSet();
    // Slots and named entries can point to the same clip, so it may be reached more than once;
    // pointers copied earlier by scenes see their samples dropped too.
    for (auto& [scene, clips] : set.scenes_)
        for (auto& clip : clips)
            if (clip) clip->dropSamples();
    for (auto& [name, clip] : set.named_)
        if (clip) clip->dropSamples();
}

bool SoundClips::loadShared(const std::filesystem::path& file, std::string& error) {
    return loadShared(file, file.string(), error);
}

bool SoundClips::loadShared(const std::filesystem::path& file, const std::string& name, std::string& error) {
    SoundClips loaded;
    // Loading into a local set means a failure leaves the current shared set untouched. After a
    // success, clips that scenes already copied live on through their own pointers.
    if (!load(file, name, loaded, error)) return false;
    sharedSet() = std::move(loaded);
    return true;
}

}  // namespace tandem
