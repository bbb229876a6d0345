#pragma once
// The static access point to the current sound device, so any component can play a sound.
// The program installs a device at start (MixerSoundDevice, or NullSoundDevice when headless);
// with none installed, playing does nothing. The global output volume is kept here too, so it
// survives a change of device. Main thread only.

#include "engine/audio/SoundDevice.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Audio {
public:
    /// The current device, or nullptr.
    static SoundDevice* device() { return device_.get(); }
    /// Replaces the device (nullptr removes it) and gives it the current output volume.
    static void setDevice(std::unique_ptr<SoundDevice> device);
    /// Installs the program's device: NullSoundDevice when headless, else MixerSoundDevice; a
    /// mixer that cannot open an audio device (no sound card, CI) gives way to a NullSoundDevice
    /// with one log line, so the game runs the same either way.
    static SoundDevice& installDefault(bool headless);
    /// Removes the device (closes the mixer); call before SDL shuts down.
    static void shutdown() { setDevice(nullptr); }
    /// Installs a new device of type T and returns it.
    template <class T, class... Args>
    static T& install(Args&&... args) {
        auto d = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *d;
        setDevice(std::move(d));
        return ref;
    }

    /// Loads a clip; decoding needs no device, so clips load (for their names and lengths) even
    /// without one. Clips still held elsewhere are shared rather than decoded again.
    static std::shared_ptr<AudioClip> loadClip(const std::filesystem::path& path);

    static void playMusic(std::shared_ptr<AudioClip> clip, bool loop = true);
    static void stopMusic();
    static void playEffect(std::shared_ptr<AudioClip> clip, float volume = 1.0f);
    /// Never null; silent without a device.
    static std::unique_ptr<LoopVoice> startVoice(std::shared_ptr<AudioClip> clip, VoiceSettings settings = {});
    static std::unique_ptr<LoopVoice> startLoop(std::shared_ptr<AudioClip> clip, float volume = 1.0f,
                                                float pitch = 1.0f) {
        return startVoice(std::move(clip), VoiceSettings{volume, pitch, true});
    }

    /// Global output volume 0..1 (clamped); kept across devices and scene loads.
    static void setMasterVolume(float volume);
    static float masterVolume() { return master_; }

private:
    static inline std::unique_ptr<SoundDevice> device_;
    static inline float master_ = 1.0f;
    static inline std::unordered_map<std::string, std::weak_ptr<AudioClip>> clipCache_;
};

}  // namespace engine
