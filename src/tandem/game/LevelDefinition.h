#pragma once
// A level as data: what assets/levels/levelNN.json describes (docs/LEVELS.md), loaded and
// checked once at start. The level builder turns it into the level copy's objects.

#include "tandem/game/LevelRules.h"
#include "tandem/game/TrackItem.h"
#include "tandem/game/TrackPath.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tandem {

/// The five looks a stretch of road can have, in the order theme changers name them.
enum class NextThemeEnum { desert = 0, highway = 1, snow = 2, water = 3, city = 4 };

/// Colours and fog of one theme (assets/levels/themes.json).
struct ThemeLook {
    std::string name;
    glm::vec4 skyTop{0.4f, 0.6f, 0.9f, 1.0f};
    glm::vec4 skyHorizon{0.8f, 0.9f, 1.0f, 1.0f};
    glm::vec4 skyBottom{0.6f, 0.6f, 0.6f, 1.0f};
    glm::vec4 fogColor{0.8f, 0.9f, 1.0f, 1.0f};
    float fogStart = 80.0f;
    float fogEnd = 450.0f;
    glm::vec4 ambientColor{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 lightColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec3 lightDirection{-0.4f, -1.0f, 0.3f};
    glm::vec4 groundColor{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 roadColor{0.25f, 0.25f, 0.27f, 1.0f};
};

struct ThemeChange {
    float at = 0.0f;
    NextThemeEnum next = NextThemeEnum::desert;
    bool isRain = false;
};

struct LevelDefinition {
    std::string file;
    int number = 0;
    NextThemeEnum theme = NextThemeEnum::desert;
    float timeToReach = 30.0f;
    bool isRain = false, isSnow = false, isDust = false;
    float roadWidth = 12.0f;
    float deckHeight = 6.0f;
    std::vector<TrackSegment> segments;
    std::vector<float> checkpoints;
    std::vector<ThemeChange> themeChanges;
    std::vector<TrackItem> hazards;   ///< both modes
    std::vector<TrackItem> raceOnly;  ///< the level's `withoutChainObjs`
    float propDensity = 1.0f;

    TrackPath buildPath() const { return TrackPath::build(segments, roadWidth, deckHeight); }
};

/// What assets/levels holds: the level files in play order, their rewards and AI speeds, and the
/// themes. The program checks the catalogue and the themes at start (each of the catalogue's
/// lists has one entry per level, GameEnum::totalLevels); each level file is read when its
/// level is first played, so a bad file refuses that level only.
struct LevelCatalogue {
    std::string dir;                      ///< the levels folder
    std::vector<std::string> files;       ///< level n's file name at [n - 1]
    std::vector<LevelDefinition> levels;  ///< every level, filled by load() only
    std::vector<int> levelReward;         ///< coins for level n at [n - 1]
    std::vector<AiSpeedRow> aiSpeed;      ///< the AI's top speeds on level n at [n - 1]
    std::vector<ThemeLook> themes;        ///< indexed by NextThemeEnum

    /// Reads catalogue.json and themes.json; on failure `error` names the file, field and problem.
    static bool loadIndex(const std::string& levelsDir, LevelCatalogue& out, std::string& error);
    /// loadIndex and then every level file (tests, benchmarks, asset checks).
    static bool load(const std::string& levelsDir, LevelCatalogue& out, std::string& error);
    /// Reads level n's file (1-based); false with `error` naming the file, field and problem.
    bool loadLevel(int levelNumber, LevelDefinition& out, std::string& error) const;
    /// How messages name a file of this folder ("levels/level20.json").
    std::string displayName(const std::string& file) const;
    int count() const { return static_cast<int>(files.size()); }
    const ThemeLook& look(NextThemeEnum t) const { return themes.at(static_cast<std::size_t>(t)); }
};

/// Parses one level file's JSON (the fuzz target and tests); `file` is used in messages.
bool parseLevel(const nlohmann::json& doc, const std::string& file, LevelDefinition& out, std::string& error);
/// Same from the file's text.
bool parseLevelText(const std::string& text, const std::string& file, LevelDefinition& out, std::string& error);
/// Parses themes.json's JSON (the fuzz target and tests).
bool parseThemes(const nlohmann::json& doc, const std::string& file, std::vector<ThemeLook>& out, std::string& error);
const char* themeName(NextThemeEnum t);
bool themeFromName(const std::string& name, NextThemeEnum& out);

/// Largest road a level may have, in metres, and the most segments, items and volumes:
/// beyond them a level would take too long to build or draw.
inline constexpr float kMaxRoadLength = 6000.0f;
inline constexpr std::size_t kMaxSegments = 100, kMaxItems = 100, kMaxCheckpoints = 32, kMaxThemeChanges = 16;

}  // namespace tandem
