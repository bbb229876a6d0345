#pragma once
// The sound output the game talks to: a music channel (one looping clip, replaced by the next),
// an effects channel (one-shot clips at a volume), controllable voices (engine hum, pedal press)
// and the global output volume over all of them. MixerSoundDevice plays through SDL_mixer;
// NullSoundDevice plays nothing and records what it was asked. Main thread only.

#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <memory>

namespace engine {

/// A sound the caller keeps control of. Pitch and volume may change every frame; they glide over
/// one mixing block so changes do not click. Destroying the handle stops the sound.
class LoopVoice {
public:
    static constexpr float minPitch = 0.5f;
    static constexpr float maxPitch = 3.0f;

    virtual ~LoopVoice() = default;
    /// Playback speed ratio, 1 = the clip's own pitch; clamped to [0.5, 3].
    void setPitch(float ratio);
    /// 0..1 (clamped), before the global output volume.
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    float volume() const { return volume_; }
    /// Stops with a very short fade; a stopped voice stays stopped.
    virtual void stop() = 0;
    /// False once stopped, or once a one-shot voice has played out.
    virtual bool playing() const = 0;

protected:
    LoopVoice(float volume, float pitch);
    virtual void applyPitch(float /*ratio*/) {}
    virtual void applyVolume(float /*volume*/) {}

private:
    float volume_;
    float pitch_;
};

struct VoiceSettings {
    float volume = 1.0f;
    float pitch = 1.0f;
    /// false: play once, and playing() turns false at the end (a press sound that a release cuts).
    bool loop = true;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    /// Decodes a WAV file for this device. A missing file logs a warning and gives nullptr.
    virtual std::shared_ptr<AudioClip> loadClip(const std::filesystem::path& path);
    /// Plays clip as the music, replacing the music playing. A null clip changes nothing.
    virtual void playMusic(std::shared_ptr<AudioClip> clip, bool loop = true) = 0;
    virtual void stopMusic() = 0;
    /// Plays clip once on the effects channel at volume 0..1. A null clip plays nothing.
    virtual void playEffect(std::shared_ptr<AudioClip> clip, float volume = 1.0f) = 0;
    /// Starts a voice. Never null: without a clip (or without a free voice) the handle is silent.
    virtual std::unique_ptr<LoopVoice> startVoice(std::shared_ptr<AudioClip> clip, VoiceSettings settings = {}) = 0;
    /// A looping voice at the given volume and pitch.
    std::unique_ptr<LoopVoice> startLoop(std::shared_ptr<AudioClip> clip, float volume = 1.0f, float pitch = 1.0f) {
        return startVoice(std::move(clip), VoiceSettings{volume, pitch, true});
    }

    /// Global output volume 0..1 (clamped) over music, effects and voices.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

protected:
    virtual void applyMasterVolume(float /*volume*/) {}

private:
    float master_ = 1.0f;
};

/// A voice that makes no sound: what devices hand out when they cannot play.
class SilentVoice final : public LoopVoice {
public:
    explicit SilentVoice(VoiceSettings s = {}) : LoopVoice(s.volume, s.pitch) {}
    void stop() override {}
    bool playing() const override { return false; }
};

}  // namespace engine
