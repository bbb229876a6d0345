#pragma once
// A decoded sound: mono float samples at the file's own rate, and a name (the file stem).
// Clips are immutable once made, so the audio thread may read them while the game holds them.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// samples in [-1, 1], one channel, at sampleRate frames per second.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    /// Decodes a WAV file (any PCM or float layout SDL reads; channels are averaged to mono).
    /// A missing or unreadable file logs a warning and gives nullptr.
    static std::shared_ptr<AudioClip> loadWav(const std::filesystem::path& path);

    /// File stem for loaded clips ("menu_music"), or the name given.
    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    /// Empty after dropSamples.
    std::span<const float> samples() const { return samples_; }
    /// Length in frames (kept by dropSamples).
    std::size_t frames() const { return frames_; }
    /// Length in seconds.
    double duration() const { return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0; }

    /// Frees the samples and keeps the name, rate and length: for a device that never plays them
    /// (a headless run still knows how long each sound would have lasted).
    void dropSamples();

private:
    std::string name_;
    std::vector<float> samples_;
    std::size_t frames_;
    int sampleRate_;
};

}  // namespace engine
