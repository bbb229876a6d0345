#pragma once
// The level catalogue of the level scene: loads assets/levels once and builds, on first request,
// the switched-off template of a level (road deck, ground, finish, checkpoints, theme volumes,
// hazards, scenery and its LevelData). The level controller copies the template it is given.
// Lives on a scene object made by the InGame builder; the templates are its children and die
// with the scene.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "tandem/game/LevelDefinition.h"
#include "tandem/game/level/LevelTemplateBuilder.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace tandem {

class LevelsInstantiate : public engine::Component {
public:
    LevelsInstantiate() { setTicking(false); }

    /// Loads assets/levels (engine::Paths::asset("levels")); false with `error` naming the file
    /// and field. levelTemplate() loads on first use when this was not called.
    bool load(std::string& error);
    /// Uses a catalogue made elsewhere (tests).
    void setCatalogue(LevelCatalogue catalogue);
    bool loaded() const { return loaded_; }
    const LevelCatalogue& catalogue() const { return catalogue_; }

    /// Number of levels (35 with the shipped catalogue; 0 when it failed to load).
    int levels() {
        ensureLoaded();
        return static_cast<int>(catalogue_.levels.size());
    }
    /// The switched-off template of level n (1-based), built on first request; nullptr for a
    /// number outside 1..levels() or when the catalogue cannot be loaded.
    engine::GameObject* levelTemplate(int levelNumber);
    /// What building level n's template made (zeros before it is built).
    LevelTemplateStats stats(int levelNumber) const {
        return levelNumber >= 1 && levelNumber <= static_cast<int>(stats_.size()) ? stats_[static_cast<std::size_t>(levelNumber - 1)]
                                                                                  : LevelTemplateStats{};
    }
    /// Coins per level, [n - 1] (the catalogue's levelReward).
    const std::vector<int>& levelReward() const { return catalogue_.levelReward; }

protected:
    void onDestroy() override;

private:
    bool ensureLoaded();
    LevelCatalogue catalogue_;
    bool loaded_ = false;
    bool loadFailed_ = false;
    std::vector<engine::Ref<engine::GameObject>> templates_;
    std::vector<LevelTemplateStats> stats_;
};

} // namespace tandem
