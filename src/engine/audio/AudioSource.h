#pragma once
// A sound an object keeps playing and steering: a looping engine hum whose pitch follows the
// engine speed, or a press sound that stops when its button is let go. Plays through the
// current device (engine::Audio). A disabled or inactive source is silent: play() on it waits
// for it to be enabled, and disabling stops it.

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundDevice.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioSource : public Cloneable<AudioSource> {
public:
    AudioSource() { setTicking(false); }
    /// A copy has the same settings and is not playing.
    AudioSource(const AudioSource& other);

    /// The clip play() starts; changing it does not affect a sound already playing.
    std::shared_ptr<AudioClip> clip;
    /// Repeat seamlessly until stopped; false plays once.
    bool loop = true;

    /// Starts the clip from its beginning (restarting it if playing).
    void play();
    void stop();
    /// True while sounding (a one-shot turns false when it has played out).
    bool isPlaying() const;

    /// 0..1 before the global volume; applies at once to a playing sound (gliding over one block).
    void setVolume(float volume);
    float volume() const { return volume_; }
    /// Speed ratio, 1 = the clip's own pitch; clamped to [LoopVoice::minPitch, maxPitch].
    void setPitch(float ratio);
    float pitch() const { return pitch_; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void start();

    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool wanted_ = false;  // play() asked while disabled
    std::unique_ptr<LoopVoice> voice_;
};

}  // namespace engine
