/*
 * Hands out one template per level, doing the costly work only when a level is first asked for.
 * The catalogue is loaded first, then the level's file is read into a definition, and from that
 * the template is built; each result is kept in lists indexed by level number minus one. A failed
 * catalogue load or a refused file is remembered too, so later requests do not repeat the read or
 * the log message.
 */
#include "tandem/game/level/LevelsInstantiate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"

#include <spdlog/spdlog.h>
#include <algorithm>

namespace tandem {

bool LevelsInstantiate::load(std::string& error) {
    LevelCatalogue cat;
    if (!LevelCatalogue::loadIndex(engine::Paths::asset("levels").string(), cat, error)) {
        // Stops ensureLoaded() from trying again on every call; a later successful load() or
        // setCatalogue() clears it.
        loadFailed_ = true;
        loadError_ = error;
        return false;
    }
    setCatalogue(std::move(cat));
    return true;
}

void LevelsInstantiate::setCatalogue(LevelCatalogue catalogue) {
    // Old templates belong to the old catalogue, so they go before the lists are replaced.
    for (auto& t : templates_)
        if (t) world().destroy(*t);
    catalogue_ = std::move(catalogue);
    // A catalogue made in memory may hold levels without a file list; the list is then taken from
    // the levels, since its length sizes all the per-level lists.
    if (catalogue_.files.empty())
        for (const LevelDefinition& l : catalogue_.levels) catalogue_.files.push_back(l.file);
    const std::size_t n = catalogue_.files.size();
    // Extra levels are dropped so that the copy into definitions_ below stays in range: with 2
    // files and 3 levels, the third goes.
    catalogue_.levels.resize(std::min(catalogue_.levels.size(), n));
    templates_.assign(n, nullptr);
    stats_.assign(n, LevelTemplateStats{});
    refusals_.assign(n, std::string());
    definitions_.assign(n, std::nullopt);
    for (std::size_t i = 0; i < catalogue_.levels.size(); ++i) definitions_[i] = catalogue_.levels[i];
    loaded_ = true;
    loadFailed_ = false;
    loadError_.clear();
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
        const std::size_t i = static_cast<std::size_t>(levelNumber - 1);
        // Levels are read one by one, on first play: a bad file refuses its own level only.
        if (!definitions_[i]) {
            // A kept reason means the file was already refused, so it is not read again.
            if (!refusals_[i].empty()) return nullptr;
            LevelDefinition read;
            std::string error;
            if (!catalogue_.loadLevel(levelNumber, read, error)) {
                refusals_[i] = error;
                spdlog::error("level: {}", error);
                return nullptr;
            }
            definitions_[i] = std::move(read);
        }
        // Points into definitions_, as does the result of definition(), so neither may be kept
        // across setCatalogue().
        const LevelDefinition* def = &*definitions_[i];
        LevelTemplateStats& stats = stats_[i];
        slot = &BuildLevelTemplate(world(), catalogue_, *def, &transform(), &stats);
        spdlog::info("level: built template {} ({} draw items, {} props, {} triangles)", levelNumber,
                     stats.meshRenderers, stats.sceneryProps, stats.triangles);
    }
    return slot.get();
}

// Loads nothing by itself. A level handed in through setCatalogue() answers here even before its
// template is built.
const LevelDefinition* LevelsInstantiate::definition(int levelNumber) const {
    if (levelNumber < 1 || levelNumber > static_cast<int>(definitions_.size())) return nullptr;
    const auto& d = definitions_[static_cast<std::size_t>(levelNumber - 1)];
    return d ? &*d : nullptr;
}

std::string LevelsInstantiate::refusal(int levelNumber) const {
    // A catalogue failure concerns every level, so it is reported before the number is checked.
    if (loadFailed_) return loadError_;
    if (levelNumber < 1 || levelNumber > static_cast<int>(refusals_.size())) return {};
    return refusals_[static_cast<std::size_t>(levelNumber - 1)];
}

void LevelsInstantiate::onDestroy() { templates_.clear(); }

}  // namespace tandem
