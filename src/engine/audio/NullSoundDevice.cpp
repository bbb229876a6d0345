/*
 * Stands in for a real device by recording requests instead of producing sound. Music and effects
 * leave an entry in a request list, and a voice also gets a state object that its handle updates.
 * The handle owns that state and the device only watches it through a weak pointer, so dropping
 * the handle ends the voice.
 */
#include "engine/audio/NullSoundDevice.h"

#include <algorithm>

namespace engine {

namespace {

class RecordedVoice final : public LoopVoice {
public:
    RecordedVoice(std::shared_ptr<NullSoundDevice::VoiceState> state, VoiceSettings s)
        : LoopVoice(s.volume, s.pitch), state_(std::move(state)) {
        // Copies the clamped values, because the apply hooks run only on later changes.
        state_->volume = volume();
        state_->pitch = pitch();
    }
    void stop() override { state_->stopped = true; }
    // Nothing plays out here, so a one-shot counts as playing until stopped.
    bool playing() const override { return !state_->stopped; }

private:
    void applyPitch(float ratio) override { state_->pitch = ratio; }
    void applyVolume(float volume) override { state_->volume = volume; }
    std::shared_ptr<NullSoundDevice::VoiceState> state_;
};

}  // namespace

void NullSoundDevice::playMusic(std::shared_ptr<AudioClip> clip, bool loop) {
    if (!clip) return;
    requests_.push_back({Kind::Music, clip->name(), 1.0f, loop});
    music_ = std::move(clip);
}

void NullSoundDevice::stopMusic() { music_.reset(); }

void NullSoundDevice::playEffect(std::shared_ptr<AudioClip> clip, float volume) {
    if (!clip) return;
    // Records the volume as clamped: a request for 1.5 is stored as 1.0.
    requests_.push_back({Kind::Effect, clip->name(), std::clamp(volume, 0.0f, 1.0f), false});
}

std::unique_ptr<LoopVoice> NullSoundDevice::startVoice(std::shared_ptr<AudioClip> clip, VoiceSettings settings) {
    if (!clip) return std::make_unique<SilentVoice>(settings);
    auto state = std::make_shared<VoiceState>();
    state->clip = clip->name();
    state->loop = settings.loop;
    auto voice = std::make_unique<RecordedVoice>(state, settings);
    requests_.push_back({Kind::Voice, clip->name(), voice->volume(), settings.loop});
    // Drops states whose handles are gone, so the list does not grow with each voice ever started.
    std::erase_if(voices_, [](const std::weak_ptr<VoiceState>& w) { return w.expired(); });
    voices_.push_back(state);
    return voice;
}

// Returns copies, so later changes through a handle do not show in an earlier result.
std::vector<NullSoundDevice::VoiceState> NullSoundDevice::activeVoices() const {
    std::vector<VoiceState> out;
    for (auto& w : voices_)
        if (auto s = w.lock(); s && !s->stopped) out.push_back(*s);
    return out;
}

}  // namespace engine
