#pragma once
// Turns one level's data into its switched-off template object: the elevated road deck with its
// kerbs and piers, the "Ground" below, the finish volume "LC" with its arch, checkpoint and theme
// volumes, hazards and race-only items, scenery merged into a few meshes, and the LevelData.
// Used by LevelsInstantiate; exposed for tests and benchmarks. The pieces are built beside it:
// LevelTemplateRoad (deck, kerbs, piers), LevelTemplateScenery (ground, theme dressing),
// LevelTemplateVolumes (finish, checkpoints, theme changers) and LevelTemplateProps (items).

#include "tandem/game/LevelDefinition.h"

#include <string>

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace tandem {

/// What a build made (for tests, benchmarks and the log).
struct LevelTemplateStats {
    int meshRenderers = 0;  ///< renderers switched on when the copy is (the level's draw items)
    int sceneryProps = 0;   ///< trees, rocks, buildings... merged into the scenery meshes
    int triangles = 0;      ///< of the switched-on renderers
    int hazards = 0;
    int raceOnly = 0;
};

/// Object names used in every template (children of the root "LevelNN").
namespace LevelObjects {
inline constexpr const char* Road = "Road";                    ///< deck pieces "Deck_k" (mesh + collider)
inline constexpr const char* Ground = "Ground";                ///< tagged "Ground"
inline constexpr const char* Finish = "Finish";                ///< tagged "LC", trigger at the road's end
inline constexpr const char* Checkpoints = "Checkpoints";      ///< "Checkpoint_k" with CheckTrigger
inline constexpr const char* ThemeChangers = "ThemeChangers";  ///< "ThemeChanger_k"
inline constexpr const char* Hazards = "Hazards";              ///< items of both modes: "<type>_<k>"
inline constexpr const char* RaceOnly = "RaceOnly";            ///< race-mode items, LevelData.withoutChainObjs
inline constexpr const char* Scenery = "Scenery";              ///< merged static meshes "Scenery_k", "SceneryDetail_k"
}  // namespace LevelObjects

/// Builds level `def` under parent (switched off). Inside a build batch of its own.
engine::GameObject& BuildLevelTemplate(engine::World& world, const LevelCatalogue& catalogue,
                                       const LevelDefinition& def, engine::Transform* parent,
                                       LevelTemplateStats* stats = nullptr);

}  // namespace tandem
