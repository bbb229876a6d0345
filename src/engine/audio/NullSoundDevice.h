#pragma once
// A sound device that plays nothing and remembers what it was asked: for tests and --headless.

#include "engine/audio/SoundDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class NullSoundDevice final : public SoundDevice {
public:
    enum class Kind { Music, Effect, Voice };
    /// One request, in the order made.
    struct Request {
        Kind kind;
        std::string clip;
        float volume;
        bool loop;
    };
    /// What a live voice currently asks for.
    struct VoiceState {
        std::string clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = true;
        bool stopped = false;
    };

    void playMusic(std::shared_ptr<AudioClip> clip, bool loop = true) override;
    void stopMusic() override;
    void playEffect(std::shared_ptr<AudioClip> clip, float volume = 1.0f) override;
    std::unique_ptr<LoopVoice> startVoice(std::shared_ptr<AudioClip> clip, VoiceSettings settings = {}) override;

    const std::vector<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    /// The music that would be playing now, or nullptr.
    const std::shared_ptr<AudioClip>& music() const { return music_; }
    /// The voices whose handles are alive and not stopped.
    std::vector<VoiceState> activeVoices() const;

private:
    std::vector<Request> requests_;
    std::shared_ptr<AudioClip> music_;
    std::vector<std::weak_ptr<VoiceState>> voices_;
};

}  // namespace engine
