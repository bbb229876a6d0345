#pragma once
// Sound output through SDL_mixer. Music, effects and voices are all mixer channels, so the
// mixer's master volume covers every sound. Voices change pitch inside a channel effect that
// resamples the clip (SDL_mixer itself has no pitch control). Initialises only SDL's audio
// subsystem. If the device cannot be opened it logs a warning and plays nothing.

#include "engine/audio/SoundDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace engine {

class MixerSoundDevice final : public SoundDevice {
public:
    struct Options {
        int frequency = 44100;    ///< output rate; clips are converted to it once, when first played
        int bufferFrames = 1024;  ///< mixing block (about 23 ms at 44100)
        int voices = 6;           ///< controllable voices at once (engine hums, pedal presses)
        int effectChannels = 16;  ///< one-shots at once; the oldest is cut when all are busy
    };

    MixerSoundDevice();
    explicit MixerSoundDevice(Options options);
    ~MixerSoundDevice() override;
    MixerSoundDevice(const MixerSoundDevice&) = delete;
    MixerSoundDevice& operator=(const MixerSoundDevice&) = delete;

    /// False when the audio device could not be opened (then every call is silent).
    bool isOpen() const;
    /// Output frames per second (0 when not open). Output is 16-bit stereo.
    int outputRate() const;

    void playMusic(std::shared_ptr<AudioClip> clip, bool loop = true) override;
    void stopMusic() override;
    void playEffect(std::shared_ptr<AudioClip> clip, float volume = 1.0f) override;
    std::unique_ptr<LoopVoice> startVoice(std::shared_ptr<AudioClip> clip, VoiceSettings settings = {}) override;

    /// Diagnostics: receives every mixed output block (interleaved stereo) on the audio thread.
    /// An empty function removes the tap.
    void setOutputTap(std::function<void(std::span<const std::int16_t>)> tap);

    struct Impl;

private:
    void applyMasterVolume(float volume) override;
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine
