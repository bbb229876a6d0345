#pragma once
// Which clip each scene puts in its sound slots, and the clips other components hold (the menu's
// and the level's music, the pedal press, the engine hum): assets/sounds/clips.json, read and
// checked once at start, its WAV files decoded beside it. The program loads the shared set;
// scene builders copy from it.
//
//   { "scenes": { "MainMenu": ["menu_music", "browse", null, ...], ... },
//     "clips":  { "MenuSound": "menu_music", ... } }
//
// A slot is a clip name (the file stem of a WAV beside clips.json) or null for no clip.

#include "engine/audio/AudioClip.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tandem {

/// The file's content, by name only.
struct SoundClipTable {
    /// Per scene name, the clip name of each slot ("" = no clip).
    std::map<std::string, std::vector<std::string>> scenes;
    /// Clips held by name outside the slots.
    std::map<std::string, std::string> named;

    /// Checks the JSON; on failure `error` names the file, the field and the problem.
    static bool parse(const nlohmann::json& doc, const std::string& file, SoundClipTable& out, std::string& error);
};

class SoundClips {
public:
    /// Reads the table and decodes every clip it names from the file's folder. A bad file is an
    /// error (false, `error` names the file and field); a missing or unreadable WAV only logs a
    /// warning and leaves its slots without a clip, so they stay silent.
    static bool load(const std::filesystem::path& file, SoundClips& out, std::string& error);
    /// Same, with `name` as messages call the file ("sounds/clips.json").
    static bool load(const std::filesystem::path& file, const std::string& name, SoundClips& out, std::string& error);

    /// The clips of a scene's slots, index = slot; empty for a scene the table does not list.
    std::vector<std::shared_ptr<engine::AudioClip>> slots(const std::string& scene) const;
    /// A clip held by name ("MenuSound", "playBgSound", "pedal", "engine"); nullptr if absent.
    std::shared_ptr<engine::AudioClip> clip(const std::string& name) const;
    const SoundClipTable& table() const { return table_; }

    /// The program's set (empty until loadShared succeeds, so everything is silent).
    static const SoundClips& shared();
    static bool loadShared(const std::filesystem::path& file, std::string& error);
    static bool loadShared(const std::filesystem::path& file, const std::string& name, std::string& error);
    /// Frees the shared clips' samples and keeps their lengths, for a run whose sound device
    /// never plays them (headless).
    static void dropSharedSamples();

private:
    SoundClipTable table_;
    std::map<std::string, std::vector<std::shared_ptr<engine::AudioClip>>> scenes_;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> named_;
};

}  // namespace tandem
