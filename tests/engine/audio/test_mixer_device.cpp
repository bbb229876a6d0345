// The SDL_mixer device: without an audio device it stays silent and the program falls back to
// the recording device; on SDL's "dummy" driver (no sound card needed) the mixed output is
// examined through the output tap: a voice's pitch comes out of the resampling effect, and a
// global volume of 0 silences everything.
#include "engine/audio/Audio.h"
#include "engine/audio/MixerSoundDevice.h"
#include "engine/audio/NullSoundDevice.h"

#include "engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

using engine::Audio;
using engine::MixerSoundDevice;

namespace {

/// Collects the left channel of the mixed output until `frames` have arrived (or a generous
/// time has passed, so a stalled driver fails the test instead of hanging it).
class OutputRecorder {
public:
    OutputRecorder(MixerSoundDevice& device, std::size_t skipFrames, std::size_t frames)
        : device_(device), skip_(skipFrames), want_(frames) {
        device_.setOutputTap([this](std::span<const std::int16_t> block) {
            std::lock_guard lock(m_);
            for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
                if (skip_ > 0) {
                    --skip_;
                    continue;
                }
                if (left_.size() < want_) left_.push_back(static_cast<float>(block[i]) / 32767.0f);
            }
            if (left_.size() >= want_) cv_.notify_all();
        });
    }
    ~OutputRecorder() { device_.setOutputTap({}); }
    std::vector<float> wait() {
        std::unique_lock lock(m_);
        cv_.wait_for(lock, std::chrono::seconds(20), [&] { return left_.size() >= want_; });
        return left_;
    }

private:
    MixerSoundDevice& device_;
    std::size_t skip_, want_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<float> left_;
};

class DummyMixer : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = std::make_unique<MixerSoundDevice>();
        if (!device->isOpen()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    }
    void TearDown() override {
        device.reset();
        unsetenv("SDL_AUDIODRIVER");
    }
    std::unique_ptr<MixerSoundDevice> device;
};

}  // namespace

TEST(MixerWithoutAudio, FailsSoftlyAndTheProgramFallsBackToRecording) {
    setenv("SDL_AUDIODRIVER", "td-no-such-driver", 1);
    {
        MixerSoundDevice mixer;
        EXPECT_FALSE(mixer.isOpen());
        EXPECT_EQ(mixer.outputRate(), 0);
        // Every call is harmless.
        mixer.playMusic(audiotest::clip("m"));
        mixer.playEffect(audiotest::clip("e"));
        mixer.stopMusic();
        mixer.setMasterVolume(0.5f);
        auto v = mixer.startLoop(audiotest::clip("v"));
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->playing());
    }
    engine::SoundDevice& chosen = Audio::installDefault(false);
    EXPECT_NE(dynamic_cast<engine::NullSoundDevice*>(&chosen), nullptr);
    Audio::shutdown();
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(DummyMixer, OnlyOneMixerDeviceOwnsTheMixer) {
    MixerSoundDevice second;
    EXPECT_FALSE(second.isOpen());
    EXPECT_TRUE(device->isOpen());
}

TEST_F(DummyMixer, VoicePitchComesOutAsAHigherTone) {
    const int rate = device->outputRate();
    // 441 Hz, a second long at 22050 Hz: whole cycles, so it loops cleanly.
    auto tone = std::make_shared<engine::AudioClip>("tone", audiotest::sine(441.0, 22050, 22050), 22050);
    for (float pitch : {1.0f, 2.0f}) {
        SCOPED_TRACE(pitch);
        auto voice = device->startLoop(tone, 1.0f, pitch);
        ASSERT_TRUE(voice->playing());
        OutputRecorder rec(*device, 4096, 8192);
        const auto out = rec.wait();
        ASSERT_EQ(out.size(), 8192u);
        EXPECT_NEAR(audiotest::toneHz(out, rate), 441.0 * pitch, 441.0 * pitch * 0.01);
        voice->stop();
    }
}

TEST_F(DummyMixer, GlobalVolumeZeroSilencesMusicEffectsAndVoices) {
    auto tone = std::make_shared<engine::AudioClip>("tone", audiotest::sine(441.0, 22050, 22050), 22050);
    device->setMasterVolume(0.0f);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    device->playMusic(tone);
    device->playEffect(tone, 1.0f);
    auto voice = device->startLoop(tone);
    {
        OutputRecorder rec(*device, 2048, 4096);
        const auto out = rec.wait();
        ASSERT_EQ(out.size(), 4096u);
        for (float s : out) ASSERT_EQ(s, 0.0f);
    }
    // Back to full volume, the same sounds are heard.
    device->setMasterVolume(1.0f);
    {
        OutputRecorder rec(*device, 2048, 4096);
        const auto out = rec.wait();
        ASSERT_EQ(out.size(), 4096u);
        float peak = 0.0f;
        for (float s : out) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.3f);
    }
}
