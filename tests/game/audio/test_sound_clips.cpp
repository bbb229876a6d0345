// The clip table (assets/sounds/clips.json): checked at load with errors naming file and field,
// clips decoded from beside it, a missing WAV only silencing its slots; and the shipped table
// names only sounds the synthesiser makes.
#include "tandem/audio/SoundClips.h"

#include "Clips.h"
#include "Dsp.h"
#include "game/audio/SoundFixture.h"
#include "Wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using tandem::SoundClips;
using tandem::SoundClipTable;

namespace {

// Adds input files to the sound fixture. Each test gets an empty directory, so a table or clip
// exists only if the test writes it, and leaving one out is how the missing file cases are made.
class SoundClipsTest : public soundtest::SoundFixture {
protected:
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before load reads it.
    void writeTable(const std::string& text) { std::ofstream(dir / "clips.json") << text; }
    void writeClip(const std::string& name) {
        // The length matters, not the sound: the loading test expects the same 441 frames back. A
        // failed ASSERT here leaves only this helper, and the test goes on.
        const std::vector<float> s(441, 0.25f);
        ASSERT_TRUE(synth::writeWav(dir / (name + ".wav"), s, synth::kRate));
    }
};

}  // namespace

// Works on parsed JSON alone, with no files. The name given to parse serves as the label that
// opens each error.
TEST(SoundClipTable, BadTablesNameTheFieldAtFault) {
    struct Case {
        const char* json;
        // Text the error must contain. List positions count from zero, so the 3 in ["menu_music",
        // 3] is reported at scenes.MainMenu[1]. For the refused names "" and "../secret" only the
        // position is checked, not the wording.
        const char* field;
    };
    const Case cases[] = {
        {R"([1, 2])", "clips.json: expected an object, got a list"},
        {R"({"clips": {}})", "scenes: missing"},
        {R"({"scenes": [], "clips": {}})", "scenes: expected an object, got a list"},
        {R"({"scenes": {"MainMenu": "menu_music"}})", R"(scenes.MainMenu: expected a list, got "menu_music")"},
        {R"({"scenes": {"MainMenu": ["menu_music", 3]}})", "scenes.MainMenu[1]: expected a string, got 3"},
        {R"({"scenes": {"InGame": ["", "browse"]}})", "scenes.InGame[0]"},
        {R"({"scenes": {"InGame": ["../secret"]}})", "scenes.InGame[0]"},
        {R"({"scenes": {}, "clips": {"MenuSound": null}})", "clips.MenuSound: expected a string, got null"},
        {R"({"scenes": {}, "clips": ["menu_music"]})", "clips: expected an object, got a list"},
        {R"({"scenes": {}, "sounds": {}})", "sounds: unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        SoundClipTable t;
        std::string error;
        EXPECT_FALSE(SoundClipTable::parse(nlohmann::json::parse(c.json), "clips.json", t, error));
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(error.rfind("clips.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

TEST_F(SoundClipsTest, LoadsEachSceneSlotsAndNamedClips) {
    writeClip("menu_music");
    writeClip("button_press");
    writeTable(R"({"scenes": {"MainMenu": ["menu_music", null, "button_press"]},
                   "clips": {"MenuSound": "menu_music"}})");
    SoundClips clips;
    std::string error;
    ASSERT_TRUE(SoundClips::load(dir / "clips.json", clips, error)) << error;
    const auto slots = clips.slots("MainMenu");
    ASSERT_EQ(slots.size(), 3u);
    ASSERT_NE(slots[0], nullptr);
    EXPECT_EQ(slots[0]->name(), "menu_music");
    EXPECT_EQ(slots[0]->frames(), 441u);
    // A null entry keeps its place. Were it dropped, button_press would move from slot 2 to slot
    // 1, and slots are played by number.
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_EQ(slots[2]->name(), "button_press");
    EXPECT_EQ(clips.clip("MenuSound"), slots[0]);  // decoded once, shared
    // Asking for an unknown scene or name is no error: it gives an empty list or a null clip.
    EXPECT_TRUE(clips.slots("Boot").empty());
    EXPECT_EQ(clips.clip("nothing"), nullptr);
}

TEST_F(SoundClipsTest, AMissingWaveFileSilencesItsSlotsOnly) {
    writeClip("browse");
    writeTable(R"({"scenes": {"InGame": ["level_music", "browse"]}, "clips": {"playBgSound": "level_music"}})");
    SoundClips clips;
    std::string error;
    // level_music is named in the table but never written to disk. Loading still succeeds, and the
    // list keeps both entries, so browse stays in slot 1.
    ASSERT_TRUE(SoundClips::load(dir / "clips.json", clips, error)) << error;
    const auto slots = clips.slots("InGame");
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_NE(slots[1], nullptr);
    EXPECT_EQ(clips.clip("playBgSound"), nullptr);
}

TEST_F(SoundClipsTest, UnreadableTablesAreErrors) {
    SoundClips clips;
    std::string error;
    // The fixture's directory is still empty, so there is no table to open. The second attempt
    // finds one that breaks off in the middle.
    EXPECT_FALSE(SoundClips::load(dir / "clips.json", clips, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    writeTable("{ \"scenes\": ");
    EXPECT_FALSE(SoundClips::load(dir / "clips.json", clips, error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
}

TEST(ShippedSoundTable, NamesOnlySoundsTheSynthesiserMakes) {
    const std::string file = TD_SOURCE_ASSET_DIR "/sounds/clips.json";
    std::ifstream in(file);
    // Has to stop the test here, since parsing from a stream that did not open would throw instead
    // of naming the file.
    ASSERT_TRUE(in) << file;
    SoundClipTable t;
    std::string error;
    ASSERT_TRUE(SoundClipTable::parse(nlohmann::json::parse(in), file, t, error)) << error;
    const auto& made = synth::clipNames();
    auto known = [&](const std::string& n) {
        // An empty name is a slot without a clip, written as null in the table; the parser refuses
        // a written "" there.
        return n.empty() || std::find(made.begin(), made.end(), n) != made.end();
    };
    for (const auto& [scene, slots] : t.scenes) {
        SCOPED_TRACE(scene);
        for (const auto& n : slots) EXPECT_TRUE(known(n)) << n;
        // Every slot the game plays has a clip.
        ASSERT_GE(slots.size(), 9u);
        // The size check above makes index 8 valid. Slots 4 and 5 are left out because they may be
        // empty.
        for (int slot : {0, 1, 2, 3, 6, 7, 8}) EXPECT_FALSE(slots[static_cast<std::size_t>(slot)].empty()) << slot;
    }
    // The loop above passes on a table without scenes, so the two scenes are required by name. The
    // keys of the named clips are required below for the same reason.
    for (const char* scene : {"MainMenu", "InGame"}) EXPECT_TRUE(t.scenes.count(scene)) << scene;
    for (const auto& [key, n] : t.named) EXPECT_TRUE(known(n)) << key << " = " << n;
    for (const char* key : {"MenuSound", "playBgSound", "pedal", "engine"}) EXPECT_TRUE(t.named.count(key)) << key;
}
