// The sound device contract, on the recording device: music is one looping clip replaced by the
// next, effects are one-shots at a volume, voices can be steered, and the global output volume
// sits over all of them and outlives a change of device.
#include "engine/audio/Audio.h"
#include "engine/audio/NullSoundDevice.h"

#include "engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using engine::Audio;
using engine::NullSoundDevice;
using Kind = engine::NullSoundDevice::Kind;

namespace {

class AudioFacade : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::setMasterVolume(1.0f);
        device = &Audio::install<NullSoundDevice>();
    }
    void TearDown() override { Audio::shutdown(); }
    NullSoundDevice* device = nullptr;
};

}  // namespace

TEST_F(AudioFacade, MusicLoopsAndIsReplacedByTheNextMusic) {
    auto menu = audiotest::clip("menu_music");
    auto level = audiotest::clip("level_music");
    Audio::playMusic(menu);
    EXPECT_EQ(device->music(), menu);
    Audio::playMusic(level);
    EXPECT_EQ(device->music(), level);  // one music at a time
    ASSERT_EQ(device->requests().size(), 2u);
    EXPECT_EQ(device->requests()[1].kind, Kind::Music);
    EXPECT_EQ(device->requests()[1].clip, "level_music");
    EXPECT_TRUE(device->requests()[1].loop);

    Audio::playMusic(nullptr);  // no clip: the music playing goes on
    EXPECT_EQ(device->music(), level);
    Audio::stopMusic();
    EXPECT_EQ(device->music(), nullptr);
}

TEST_F(AudioFacade, EffectsAreOneShotsOnTheirOwnChannel) {
    auto press = audiotest::clip("button_press");
    Audio::playEffect(press, 1.0f);
    Audio::playEffect(press, 2.5f);  // clamped
    Audio::playEffect(nullptr, 1.0f);
    ASSERT_EQ(device->requests().size(), 2u);
    for (const auto& r : device->requests()) {
        EXPECT_EQ(r.kind, Kind::Effect);
        EXPECT_EQ(r.clip, "button_press");
        EXPECT_FALSE(r.loop);
        EXPECT_FLOAT_EQ(r.volume, 1.0f);
    }
    EXPECT_EQ(device->music(), nullptr);  // effects never touch the music
}

TEST_F(AudioFacade, VoicesFollowPitchAndVolumeUntilStoppedOrDropped) {
    auto engineLoop = audiotest::clip("engine_loop");
    auto voice = Audio::startLoop(engineLoop, 0.6f, 1.0f);
    ASSERT_EQ(device->activeVoices().size(), 1u);
    voice->setPitch(2.2f);
    voice->setVolume(0.3f);
    auto state = device->activeVoices().front();
    EXPECT_EQ(state.clip, "engine_loop");
    EXPECT_TRUE(state.loop);
    EXPECT_FLOAT_EQ(state.pitch, 2.2f);
    EXPECT_FLOAT_EQ(state.volume, 0.3f);

    voice->setPitch(10.0f);  // held to the resampler's range
    EXPECT_FLOAT_EQ(device->activeVoices().front().pitch, engine::LoopVoice::maxPitch);
    voice->setPitch(std::nanf(""));
    EXPECT_FLOAT_EQ(device->activeVoices().front().pitch, 1.0f);

    voice->stop();
    EXPECT_FALSE(voice->playing());
    EXPECT_TRUE(device->activeVoices().empty());

    auto dropped = Audio::startVoice(engineLoop, {1.0f, 1.0f, false});
    EXPECT_EQ(device->activeVoices().size(), 1u);
    dropped.reset();  // a handle let go stops its sound
    EXPECT_TRUE(device->activeVoices().empty());

    auto silent = Audio::startLoop(nullptr);
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->playing());
}

TEST_F(AudioFacade, GlobalVolumeIsClampedAndSurvivesANewDevice) {
    Audio::setMasterVolume(0.0f);
    EXPECT_FLOAT_EQ(device->masterVolume(), 0.0f);
    // Muted is still played (the sounds are there, only not heard).
    Audio::playEffect(audiotest::clip("browse"));
    EXPECT_EQ(device->requests().size(), 1u);

    auto& next = Audio::install<NullSoundDevice>();
    EXPECT_FLOAT_EQ(next.masterVolume(), 0.0f);

    for (auto [in, want] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {4.0f, 1.0f}, {std::nanf(""), 0.0f}}) {
        Audio::setMasterVolume(in);
        EXPECT_FLOAT_EQ(Audio::masterVolume(), want);
        EXPECT_FLOAT_EQ(next.masterVolume(), want);
    }
}

TEST(AudioWithoutDevice, EverythingIsSilentAndNothingFails) {
    Audio::shutdown();
    ASSERT_EQ(Audio::device(), nullptr);
    Audio::playMusic(audiotest::clip("m"));
    Audio::playEffect(audiotest::clip("e"));
    Audio::stopMusic();
    auto v = Audio::startLoop(audiotest::clip("v"), 0.5f, 2.0f);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->playing());
    EXPECT_FLOAT_EQ(v->pitch(), 2.0f);
}

TEST(AudioDefaultDevice, HeadlessGetsTheRecordingDevice) {
    EXPECT_NE(dynamic_cast<NullSoundDevice*>(&Audio::installDefault(true)), nullptr);
    Audio::shutdown();
}

TEST(AudioClipFiles, WavDecodesToMonoAtItsOwnRate) {
    const auto dir = std::filesystem::temp_directory_path() / "td_audio_clip_files";
    std::filesystem::create_directories(dir);
    // Stereo with opposite channels at a quarter and three quarters: mono is their mean.
    std::vector<float> stereo;
    for (int i = 0; i < 100; ++i) {
        stereo.push_back(0.25f);
        stereo.push_back(0.75f);
    }
    audiotest::writeWav16(dir / "door_open.wav", stereo, 11025, 2);
    auto c = engine::AudioClip::loadWav(dir / "door_open.wav");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "door_open");
    EXPECT_EQ(c->sampleRate(), 11025);
    ASSERT_EQ(c->frames(), 100u);
    EXPECT_NEAR(c->samples()[50], 0.5f, 1e-3f);
    EXPECT_NEAR(c->duration(), 100.0 / 11025.0, 1e-12);

    // A run that never plays its clips keeps their lengths only.
    auto kept = engine::AudioClip::loadWav(dir / "door_open.wav");
    kept->dropSamples();
    EXPECT_TRUE(kept->samples().empty());
    EXPECT_EQ(kept->frames(), 100u);
    EXPECT_NEAR(kept->duration(), 100.0 / 11025.0, 1e-12);

    EXPECT_EQ(engine::AudioClip::loadWav(dir / "absent.wav"), nullptr);
    std::ofstream(dir / "broken.wav") << "not a wave file";
    EXPECT_EQ(engine::AudioClip::loadWav(dir / "broken.wav"), nullptr);

    // Loading through the facade shares a clip still in use instead of decoding it again.
    Audio::shutdown();
    auto a = Audio::loadClip(dir / "door_open.wav");
    auto b = Audio::loadClip(dir / "." / "door_open.wav");
    EXPECT_EQ(a, b);
    std::filesystem::remove_all(dir);
}
