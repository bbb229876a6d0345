#pragma once
// What the pieces of one level template's build share: the world, the level's data and road,
// the scenery meshes merged by road distance, the ground spots kept clear, and the small helpers
// that add objects, meshes and trigger volumes. Made by BuildLevelTemplate for one build; the
// road, scenery, volume and prop builders beside it fill it in. Internal to those files.

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shapes.h"
#include "tandem/game/level/LevelTemplateBuilder.h"
#include "tandem/game/LevelDefinition.h"
#include "tandem/game/TrackPath.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
namespace render {
class MeshRenderer;
}
}  // namespace engine

namespace tandem {

class LevelData;

namespace detail {

// The mesh vocabulary every piece of the template uses.
using engine::render::Color;
using engine::render::hexColor;
using engine::render::Mesh;
namespace shapes = engine::render::shapes;

inline constexpr float kRunUp = 30.0f;   ///< deck behind the start, where the vehicles are placed
inline constexpr float kRunOff = 60.0f;  ///< deck beyond the finish, to brake on

struct TemplateContext {
    engine::World& world;
    const LevelCatalogue& cat;
    const LevelDefinition& def;
    LevelTemplateStats stats;
    std::shared_ptr<const TrackPath> path;  ///< the level's road
    std::vector<TrackSample> deck;          ///< the drawn deck: the road plus run-up and run-off
    std::vector<ThemeChange> themeOrder;    ///< def.themeChanges in the order a car meets them
    std::vector<Mesh> scenery;              ///< merged static meshes, one per 150 m of road
    std::vector<Mesh> sceneryDetail;        ///< their fine parts, drawn only near (same stretches)
    std::vector<glm::vec3> keepClear;       ///< ground spots with their own roads (traffic, trains)
    engine::GameObject* root = nullptr;     ///< "LevelNN"
    LevelData* data = nullptr;              ///< the root's LevelData

    /// Lays out the road, the deck and the theme order of `d`; builds no object yet.
    TemplateContext(engine::World& w, const LevelCatalogue& c, const LevelDefinition& d);

    /// A child object of `parent` at a local position, turned `yaw` degrees about y.
    engine::GameObject& child(engine::GameObject& parent, const std::string& name,
                              const glm::vec3& pos = glm::vec3(0.0f), float yaw = 0.0f);
    /// A renderer on `o`, counted in the stats as a draw item.
    engine::render::MeshRenderer& addMesh(engine::GameObject& o, Mesh m, engine::render::MaterialPtr mat);
    /// Appends `m` placed at `at` to the scenery mesh of the stretch at road distance `distance`.
    void addScenery(float distance, const Mesh& m, const glm::mat4& at);
    /// The same for fine parts (trunks, thin arms) that are under a pixel from afar.
    void addSceneryDetail(float distance, const Mesh& m, const glm::mat4& at);
    /// A trigger box on `o`.
    engine::GameObject& trigger(engine::GameObject& o, const glm::vec3& size,
                                const glm::vec3& centre = glm::vec3(0.0f));
    /// A trigger across the road: 2 m beyond each edge of a `width` deck, 8 m tall, `depth` long.
    engine::GameObject& roadGate(engine::GameObject& o, float width, float depth);

    /// Where an item stands: its road distance and its offset right of the centre line.
    glm::vec3 itemPosition(const TrackItem& item) const;
    /// The theme of the stretch at a road distance: the level's own until the first theme volume.
    NextThemeEnum themeAt(float distance) const;
    /// Whether a ground spot lies within `radius` metres (in the ground plane) of a keep-clear spot.
    bool nearKeptClear(const glm::vec3& p, float radius) const;
};

/// A placement: moved to `pos`, turned `yawDeg` about y, scaled.
glm::mat4 placeAt(const glm::vec3& pos, float yawDeg, const glm::vec3& scale = glm::vec3(1.0f));
/// `m` with every vertex coloured `c`.
Mesh coloured(Mesh m, const Color& c);

}  // namespace detail
}  // namespace tandem
