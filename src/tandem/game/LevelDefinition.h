#pragma once
// A level as data: what assets/levels/levelNN.json describes (docs/LEVELS.md), loaded and
// checked once at start. The level builder turns it into the level copy's objects.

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

/// A hazard or prop placed along the road: `at` metres from the start, `offset` metres to the
/// right of the centre line (negative = left), with the component's own settings.
struct TrackItem {
    std::string type;
    float at = 0.0f;
    float offset = 0.0f;
    nlohmann::json settings = nlohmann::json::object();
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

/// Everything under assets/levels: the 35 levels, their rewards and the themes.
struct LevelCatalogue {
    std::vector<LevelDefinition> levels;  ///< levels[n - 1] is level n
    std::vector<int> levelReward;         ///< coins for level n at [n - 1]
    std::vector<ThemeLook> themes;        ///< indexed by NextThemeEnum

    /// Loads and checks every file; on failure `error` names the file and the field.
    static bool load(const std::string& levelsDir, LevelCatalogue& out, std::string& error);
    const ThemeLook& look(NextThemeEnum t) const { return themes.at(static_cast<std::size_t>(t)); }
};

/// Parses one level file's JSON (exposed for tests); `file` is used in messages.
bool parseLevel(const nlohmann::json& doc, const std::string& file, LevelDefinition& out, std::string& error);
const char* themeName(NextThemeEnum t);
bool themeFromName(const std::string& name, NextThemeEnum& out);

} // namespace tandem
