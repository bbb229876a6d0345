/*
 * Clamps volume and pitch before storing them and passing them to the device's hooks, so getters
 * and hooks see the same value.
 */
#include "engine/audio/SoundDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Non-finite input is caught first, since std::clamp would let NaN through; it becomes silence
// here.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float clampPitch(float p) { return std::isfinite(p) ? std::clamp(p, LoopVoice::minPitch, LoopVoice::maxPitch) : 1.0f; }
}  // namespace

LoopVoice::LoopVoice(float volume, float pitch) : volume_(clampVolume(volume)), pitch_(clampPitch(pitch)) {}

void LoopVoice::setPitch(float ratio) {
    pitch_ = clampPitch(ratio);
    applyPitch(pitch_);
}

void LoopVoice::setVolume(float volume) {
    volume_ = clampVolume(volume);
    applyVolume(volume_);
}

std::shared_ptr<AudioClip> SoundDevice::loadClip(const std::filesystem::path& path) { return AudioClip::loadWav(path); }

void SoundDevice::setMasterVolume(float volume) {
    master_ = clampVolume(volume);
    applyMasterVolume(master_);
}

}  // namespace engine
