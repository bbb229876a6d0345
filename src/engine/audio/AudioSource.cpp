/*
 * Holds at most one voice and applies volume and pitch both to the stored settings and to that
 * voice. A play request made while disabled is remembered and started by onEnable; stopping,
 * disabling or destroying the source cancels it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The voice and any waiting play request are left at their defaults, so enabling the copy starts
// nothing by itself.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable(other), clip(other.clip), loop(other.loop), volume_(other.volume_), pitch_(other.pitch_) {}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        wanted_ = true;
        return;
    }
    start();
}

void AudioSource::start() {
    wanted_ = false;
    if (voice_) voice_->stop();
    voice_ = Audio::startVoice(clip, VoiceSettings{volume_, pitch_, loop});
}

void AudioSource::stop() {
    wanted_ = false;
    if (voice_) voice_->stop();
    voice_.reset();
}

bool AudioSource::isPlaying() const { return voice_ && voice_->playing(); }

void AudioSource::setVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (voice_) voice_->setVolume(volume_);
}

void AudioSource::setPitch(float ratio) {
    pitch_ = std::isfinite(ratio) ? std::clamp(ratio, LoopVoice::minPitch, LoopVoice::maxPitch) : 1.0f;
    if (voice_) voice_->setPitch(pitch_);
}

void AudioSource::onEnable() {
    if (wanted_) start();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

}  // namespace engine
