// The shipped asset folder loads clean: every file the program reads at start, every level and
// the sound table, with nothing refused. A refusal here names the file, field and problem.
#include "app/AssetCheck.h"
#include "engine/device/Settings.h"
#include "tandem/audio/SoundClips.h"
#include "tandem/game/LevelDefinition.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

// EXPECT rather than ASSERT lets every check run, so one refused file does not hide the result for
// the others.
TEST(ShippedAssets, EveryFileLoadsClean) {
    const std::filesystem::path root = TD_SOURCE_ASSET_DIR;
    std::string error;
    EXPECT_TRUE(engine::Settings::load((root / "settings/build.json").string(), "settings/build.json", error)) << error;
    EXPECT_TRUE(app::checkStartupAssets(root, error)) << error;
    tandem::LevelCatalogue levels;
    EXPECT_TRUE(tandem::LevelCatalogue::load((root / "levels").string(), levels, error)) << error;
    // The exact count catches a level that is missing as well as one that was added. It matches
    // the top of the --play range in the command-line tests, so both change together.
    EXPECT_EQ(levels.levels.size(), 35u);
    std::ifstream clips(root / "sounds/clips.json");
    tandem::SoundClipTable table;
    // json::parse throws on text that is not JSON, including the empty stream of a missing file.
    // That case fails the test as an exception, and `error` covers only what the table itself
    // refuses.
    EXPECT_TRUE(tandem::SoundClipTable::parse(nlohmann::json::parse(clips), "sounds/clips.json", table, error))
        << error;
}

TEST(ShippedAssets, BuildSettingsRefuseUnknownAndMistypedKeys) {
    const auto dir = std::filesystem::temp_directory_path() / "td_settings_check";
    std::filesystem::create_directories(dir);
    const std::pair<const char*, const char*> cases[] = {
        {R"({"window": {"widht": 800}})", R"(window.widht: unknown key (did you mean "width"?))"},
        {R"({"window": {"width": 800.5}})", "window.width: expected a whole number, got 800.5"},
        {R"({"frame": {"targetFps": -1}})", "frame.targetFps: expected a whole number from 0 to 1000, got -1"},
        {R"({"ui": {"font": "x.ttf"}})", "ui.font: unknown key"},
        {R"({"window": {"orientation": "sideways"}})",
         R"(window.orientation: expected one of landscape, portrait, got "sideways")"},
    };
    for (const auto& [text, message] : cases) {
        const auto file = dir / "override.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // applyOverrides opens the file. Truncating drops the previous case.
        std::ofstream(file, std::ios::trunc) << text;
        std::string error;
        EXPECT_FALSE(engine::Settings::applyOverrides(file.string(), error)) << text;
        EXPECT_EQ(error, file.string() + ": " + message);
    }
    std::filesystem::remove_all(dir);
}
