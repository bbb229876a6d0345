#include "engine/audio/Audio.h"

#include "engine/audio/MixerSoundDevice.h"
#include "engine/audio/NullSoundDevice.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace engine {

void Audio::setDevice(std::unique_ptr<SoundDevice> device) {
    // Release the old device first: SDL_mixer allows only one open mixer.
    device_.reset();
    // Clips are loaded through the device when there is one, so those prepared by the old device
    // are not handed out under the new.
    clipCache_.clear();
    device_ = std::move(device);
    if (device_) device_->setMasterVolume(master_);
}

SoundDevice& Audio::installDefault(bool headless) {
    if (headless) return install<NullSoundDevice>();
    // The old device goes first: the new mixer must not find the mixer still owned.
    setDevice(nullptr);
    auto mixer = std::make_unique<MixerSoundDevice>();
    if (!mixer->isOpen()) {
        spdlog::info("audio: no audio output; sounds are recorded but not heard");
        return install<NullSoundDevice>();
    }
    SoundDevice& ref = *mixer;
    setDevice(std::move(mixer));
    return ref;
}

std::shared_ptr<AudioClip> Audio::loadClip(const std::filesystem::path& path) {
    // "sounds/./a.wav" and "sounds/a.wav" share one key. The path is normalised as text only, so a
    // relative and an absolute spelling of one file stay separate entries.
    const std::string key = path.lexically_normal().string();
    if (auto it = clipCache_.find(key); it != clipCache_.end())
        if (auto clip = it->second.lock()) return clip;
    // Entries of released clips are swept on a miss, so the map does not keep growing. A failed
    // load is not stored, and the next call tries again.
    std::erase_if(clipCache_, [](auto& entry) { return entry.second.expired(); });
    auto clip = device_ ? device_->loadClip(path) : AudioClip::loadWav(path);
    if (clip) clipCache_[key] = clip;
    return clip;
}

void Audio::playMusic(std::shared_ptr<AudioClip> clip, bool loop) {
    if (device_) device_->playMusic(std::move(clip), loop);
}

void Audio::stopMusic() {
    if (device_) device_->stopMusic();
}

void Audio::playEffect(std::shared_ptr<AudioClip> clip, float volume) {
    if (device_) device_->playEffect(std::move(clip), volume);
}

std::unique_ptr<LoopVoice> Audio::startVoice(std::shared_ptr<AudioClip> clip, VoiceSettings settings) {
    if (device_) return device_->startVoice(std::move(clip), settings);
    return std::make_unique<SilentVoice>(settings);
}

void Audio::setMasterVolume(float volume) {
    // Clamp would let NaN through; any non-finite volume, infinity included, becomes 0.
    master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (device_) device_->setMasterVolume(master_);
}

}  // namespace engine
