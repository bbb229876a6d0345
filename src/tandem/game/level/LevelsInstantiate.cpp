#include "tandem/game/level/LevelsInstantiate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"

#include <spdlog/spdlog.h>

namespace tandem {

bool LevelsInstantiate::load(std::string& error) {
    LevelCatalogue cat;
    if (!LevelCatalogue::load(engine::Paths::asset("levels").string(), cat, error)) {
        loadFailed_ = true;
        return false;
    }
    setCatalogue(std::move(cat));
    return true;
}

void LevelsInstantiate::setCatalogue(LevelCatalogue catalogue) {
    for (auto& t : templates_)
        if (t) world().destroy(*t);
    catalogue_ = std::move(catalogue);
    templates_.assign(catalogue_.levels.size(), nullptr);
    stats_.assign(catalogue_.levels.size(), LevelTemplateStats{});
    loaded_ = true;
    loadFailed_ = false;
}

bool LevelsInstantiate::ensureLoaded() {
    if (loaded_) return true;
    if (loadFailed_) return false;
    std::string error;
    if (!load(error)) {
        spdlog::error("level: {}", error);
        return false;
    }
    return true;
}

engine::GameObject* LevelsInstantiate::levelTemplate(int levelNumber) {
    if (!ensureLoaded() || levelNumber < 1 || levelNumber > levels()) return nullptr;
    auto& slot = templates_[static_cast<std::size_t>(levelNumber - 1)];
    if (!slot) {
        LevelTemplateStats& stats = stats_[static_cast<std::size_t>(levelNumber - 1)];
        slot = &BuildLevelTemplate(world(), catalogue_, catalogue_.levels[static_cast<std::size_t>(levelNumber - 1)],
                                   &transform(), &stats);
        spdlog::info("level: built template {} ({} draw items, {} props, {} triangles)", levelNumber, stats.meshRenderers,
                     stats.sceneryProps, stats.triangles);
    }
    return slot.get();
}

void LevelsInstantiate::onDestroy() { templates_.clear(); }

} // namespace tandem
