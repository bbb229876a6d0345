// AudioClipManager: sound slots by number, slot 0 as looping music and the rest as one-shots,
// silence for slots without a clip, and the scene's player found again after a scene change.
#include "tandem/audio/AudioClipManager.h"

#include "engine/audio/AudioTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/audio/SoundFixture.h"

#include <gtest/gtest.h>

using tandem::AudioClipManager;
using Kind = engine::NullSoundDevice::Kind;

namespace {

class AudioClipManagerTest : public soundtest::SoundFixture {
protected:
    /// A player with slots named after their use; slots 4 and 5 hold no clip.
    AudioClipManager& makePlayer(engine::World& w, const std::string& prefix = "") {
        auto& p = w.createObject("AudioClipManager").addComponent<AudioClipManager>();
        for (const char* n :
             {"music", "browse", "button_press", "level_failed", "", "", "level_completed", "door_open", "door_close"})
            p.Sounds.push_back(*n ? audiotest::clip(prefix + n) : nullptr);
        return p;
    }
};

}  // namespace

TEST_F(AudioClipManagerTest, SlotZeroIsLoopingMusicAndEveryOtherSlotAFullVolumeEffect) {
    AudioClipManager& p = makePlayer(eng.world());
    struct Case {
        int slot;
        Kind kind;
        const char* clip;
        const char* channel;
    };
    const Case cases[] = {{0, Kind::Music, "music", "music"},
                          {1, Kind::Effect, "browse", "effects"},
                          {2, Kind::Effect, "button_press", "effects"},
                          {3, Kind::Effect, "level_failed", "effects"},
                          {6, Kind::Effect, "level_completed", "effects"},
                          {7, Kind::Effect, "door_open", "effects"},
                          {8, Kind::Effect, "door_close", "effects"}};
    for (const Case& c : cases) p.Play(c.slot);

    ASSERT_EQ(device->requests().size(), std::size(cases));
    const auto events = soundEvents();
    ASSERT_EQ(events.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].slot);
        const auto& r = device->requests()[i];
        EXPECT_EQ(r.kind, cases[i].kind);
        EXPECT_EQ(r.clip, cases[i].clip);
        EXPECT_EQ(r.loop, cases[i].kind == Kind::Music);
        EXPECT_FLOAT_EQ(r.volume, 1.0f);
        EXPECT_EQ(events[i], (std::pair<int, std::string>{cases[i].slot, cases[i].channel}));
    }
    EXPECT_EQ(device->music()->name(), "music");  // the effects left the music playing
}

TEST_F(AudioClipManagerTest, SlotsOutsideTheArrayOrWithoutAClipAreSilentAndUnreported) {
    AudioClipManager& p = makePlayer(eng.world());
    p.Sounds.resize(8);  // eight slots: 0..7
    for (int slot : {8, 9, 100, -1, 4, 5}) p.Play(slot);
    EXPECT_TRUE(device->requests().empty());
    EXPECT_TRUE(soundEvents().empty());

    AudioClipManager& empty = eng.world().createObject("empty").addComponent<AudioClipManager>();
    empty.Play(0);
    EXPECT_TRUE(device->requests().empty());
}

TEST_F(AudioClipManagerTest, WritingSlotZeroChangesTheMusicAndReplacesThePlayingOne) {
    AudioClipManager& p = makePlayer(eng.world());
    p.Play(0);
    // The level scene puts its own music into slot 0 before playing it.
    p.Sounds[0] = audiotest::clip("level_music");
    p.Play(0);
    EXPECT_EQ(device->music()->name(), "level_music");
    ASSERT_EQ(device->requests().size(), 2u);
    EXPECT_EQ(device->requests()[1].clip, "level_music");
    EXPECT_TRUE(device->requests()[1].loop);

    // SetSound does the same, and grows a player that has no slots yet.
    AudioClipManager& bare = eng.world().createObject("bare").addComponent<AudioClipManager>();
    bare.SetSound(0, audiotest::clip("menu_music"));
    bare.SetSound(-3, audiotest::clip("ignored"));
    ASSERT_EQ(bare.Sounds.size(), 1u);
    bare.Play(0);
    EXPECT_EQ(device->music()->name(), "menu_music");
}

TEST_F(AudioClipManagerTest, MutedOutputStillPlaysAndTracesTheSlots) {
    AudioClipManager& p = makePlayer(eng.world());
    engine::Audio::setMasterVolume(0.0f);
    p.Play(2);
    EXPECT_FLOAT_EQ(device->masterVolume(), 0.0f);
    EXPECT_EQ(device->requests().size(), 1u);
    EXPECT_EQ(soundEvents().size(), 1u);
}

TEST_F(AudioClipManagerTest, InstanceFindsTheScenePlayerAndAfterASceneChangeTheNewOne) {
    auto& scenes = eng.engine.scenes();
    scenes.registerScene(1, "MainMenu", [this](engine::World& w) { makePlayer(w, "menu_"); });
    scenes.registerScene(2, "InGame", [this](engine::World& w) { makePlayer(w, "level_"); });
    scenes.loadSceneNow("MainMenu");
    eng.frames(1);

    AudioClipManager* menu = AudioClipManager::Instance.get();
    ASSERT_NE(menu, nullptr);
    AudioClipManager::Instance->Play(1);
    EXPECT_EQ(device->requests().back().clip, "menu_browse");

    // A second player in the same scene does not take over: the cached one stays.
    makePlayer(eng.world(), "other_");
    EXPECT_EQ(AudioClipManager::Instance.get(), menu);

    scenes.loadScene("InGame");
    eng.frames(1);
    AudioClipManager::Instance->Play(2);
    EXPECT_EQ(device->requests().back().clip, "level_button_press");
    EXPECT_NE(AudioClipManager::Instance.get(), nullptr);
}

TEST_F(AudioClipManagerTest, WithoutAPlayerInTheSceneCallsAreSilent) {
    EXPECT_EQ(AudioClipManager::Instance.get(), nullptr);
    EXPECT_FALSE(AudioClipManager::Instance);
    // Callers need no check; what they write into the stand-in is dropped.
    AudioClipManager::Instance->SetSound(0, audiotest::clip("menu_music"));
    AudioClipManager::Instance->Play(0);
    EXPECT_TRUE(device->requests().empty());
    EXPECT_TRUE(soundEvents().empty());

    // An inactive player is not found; a destroyed one is never returned.
    AudioClipManager& p = makePlayer(eng.world());
    p.gameObject().setActive(false);
    EXPECT_EQ(AudioClipManager::Instance.get(), nullptr);
    p.gameObject().setActive(true);
    EXPECT_EQ(AudioClipManager::Instance.get(), &p);
    eng.world().destroy(p.gameObject());
    EXPECT_EQ(AudioClipManager::Instance.get(), nullptr);
    eng.frames(1);
    EXPECT_EQ(AudioClipManager::Instance.get(), nullptr);
}
