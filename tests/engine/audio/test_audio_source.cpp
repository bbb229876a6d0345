// AudioSource: the component that holds a steerable sound (an engine hum, a pedal press).
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/core/GameObject.h"

#include "engine/audio/AudioTestSupport.h"
#include "engine/core/TestWorld.h"

#include <gtest/gtest.h>

using engine::Audio;
using engine::AudioSource;
using engine::NullSoundDevice;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override { device = &Audio::install<NullSoundDevice>(); }
    void TearDown() override { Audio::shutdown(); }
    AudioSource& makeSource(const char* clipName) {
        auto& src = eng.world().createObject("car").addComponent<AudioSource>();
        src.clip = audiotest::clip(clipName);
        return src;
    }
    enginetest::TestEngine eng;
    NullSoundDevice* device = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, EngineLoopFollowsThePitchItIsGiven) {
    AudioSource& hum = makeSource("engine_loop");
    hum.setPitch(0.8f);
    hum.play();
    ASSERT_TRUE(hum.isPlaying());
    ASSERT_EQ(device->activeVoices().size(), 1u);
    EXPECT_TRUE(device->activeVoices()[0].loop);
    EXPECT_FLOAT_EQ(device->activeVoices()[0].pitch, 0.8f);
    // Every frame the car sets the pitch from its engine speed; the playing sound follows.
    for (float p : {1.0f, 1.6f, 2.4f}) {
        hum.setPitch(p);
        hum.setVolume(p / 3.0f);
        EXPECT_FLOAT_EQ(device->activeVoices()[0].pitch, p);
        EXPECT_FLOAT_EQ(device->activeVoices()[0].volume, p / 3.0f);
    }
    hum.play();  // restarting replaces the sound rather than adding a second one
    EXPECT_EQ(device->activeVoices().size(), 1u);
    hum.stop();
    EXPECT_FALSE(hum.isPlaying());
    EXPECT_TRUE(device->activeVoices().empty());
}

TEST_F(AudioSourceTest, PedalPressStartsOnEnableAndDisablingStopsIt) {
    // The pedal's pattern: set the clip, play once, enable; on release, disable.
    AudioSource& pedal = makeSource("pedal_press");
    pedal.setEnabled(false);
    pedal.loop = false;
    pedal.play();
    EXPECT_TRUE(device->activeVoices().empty());  // a disabled source waits
    pedal.setEnabled(true);
    ASSERT_EQ(device->activeVoices().size(), 1u);
    EXPECT_FALSE(device->activeVoices()[0].loop);
    pedal.setEnabled(false);
    EXPECT_TRUE(device->activeVoices().empty());
    pedal.setEnabled(true);  // enabling again does not replay a sound that was cut
    EXPECT_TRUE(device->activeVoices().empty());
}

TEST_F(AudioSourceTest, SwitchingTheObjectOffOrDestroyingItStopsTheSound) {
    AudioSource& a = makeSource("engine_loop");
    a.play();
    a.gameObject().setActive(false);
    EXPECT_TRUE(device->activeVoices().empty());

    AudioSource& b = makeSource("engine_loop");
    b.play();
    eng.world().destroy(b.gameObject());
    eng.frames(1);
    EXPECT_TRUE(device->activeVoices().empty());
}

TEST_F(AudioSourceTest, CopiesKeepTheSettingsButNotTheSound) {
    AudioSource& a = makeSource("engine_loop");
    a.setPitch(1.7f);
    a.setVolume(0.4f);
    a.play();
    auto& copy = *eng.world().instantiate(a.gameObject())->getComponent<AudioSource>();
    EXPECT_FALSE(copy.isPlaying());
    EXPECT_FLOAT_EQ(copy.pitch(), 1.7f);
    EXPECT_FLOAT_EQ(copy.volume(), 0.4f);
    EXPECT_EQ(copy.clip, a.clip);
    EXPECT_EQ(device->activeVoices().size(), 1u);
}
