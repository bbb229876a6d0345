#pragma once
// The level catalogue of the level scene: loads assets/levels' catalogue and themes once, and on
// the first request for a level reads its file and builds its switched-off template (road deck,
// ground, finish, checkpoints, theme volumes, hazards, scenery and its LevelData). A bad level
// file refuses that level only, with the reason kept for the refusal page. The level controller
// copies the template it is given.
// Lives on a scene object made by the InGame builder; the templates are its children and die
// with the scene.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "tandem/game/level/LevelTemplateBuilder.h"
#include "tandem/game/LevelDefinition.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace tandem {

class LevelsInstantiate : public engine::Component {
public:
    LevelsInstantiate() { setTicking(false); }

    /// Loads the catalogue and themes of assets/levels (engine::Paths::asset("levels")); false
    /// with `error` naming the file, field and problem. levelTemplate() loads on first use when
    /// this was not called.
    bool load(std::string& error);
    /// Uses a catalogue made elsewhere (tests); levels it already holds are not read again.
    void setCatalogue(LevelCatalogue catalogue);
    bool loaded() const { return loaded_; }
    const LevelCatalogue& catalogue() const { return catalogue_; }

    /// Number of levels (35 with the shipped catalogue; 0 when it failed to load).
    int levels() {
        ensureLoaded();
        return catalogue_.count();
    }
    /// The switched-off template of level n (1-based), built on first request; nullptr for a
    /// number outside 1..levels(), when the catalogue cannot be loaded or when the level's file
    /// is refused (refusal() then says why).
    engine::GameObject* levelTemplate(int levelNumber);
    /// Why level n cannot be played ("levels/level20.json: segments[3].length: expected a
    /// number, got \"abc\""); empty when it can, or before it was asked for.
    std::string refusal(int levelNumber) const;
    /// The data level n was built from; nullptr before its template is built.
    const LevelDefinition* definition(int levelNumber) const;
    /// What building level n's template made (zeros before it is built).
    LevelTemplateStats stats(int levelNumber) const {
        return levelNumber >= 1 && levelNumber <= static_cast<int>(stats_.size())
                   ? stats_[static_cast<std::size_t>(levelNumber - 1)]
                   : LevelTemplateStats{};
    }
    /// Coins per level, [n - 1] (the catalogue's levelReward).
    const std::vector<int>& levelReward() const { return catalogue_.levelReward; }
    /// The AI's top speeds per level, [n - 1] (the catalogue's aiSpeed; empty when it failed to load).
    const std::vector<AiSpeedRow>& aiSpeed() {
        ensureLoaded();
        return catalogue_.aiSpeed;
    }

protected:
    void onDestroy() override;

private:
    bool ensureLoaded();
    LevelCatalogue catalogue_;
    bool loaded_ = false;
    bool loadFailed_ = false;
    std::string loadError_;
    std::vector<std::string> refusals_;
    std::vector<std::optional<LevelDefinition>> definitions_;
    std::vector<engine::Ref<engine::GameObject>> templates_;
    std::vector<LevelTemplateStats> stats_;
};

}  // namespace tandem
