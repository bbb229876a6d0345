#pragma once
// The hazards and race-only items of a level template, one builder per item kind (the kinds of
// TrackItem.h): on the deck (LevelTemplateDeckItems), moving hazards (LevelTemplateHazards) and
// roadside props (LevelTemplateRoadside). Each makes its object with its component and adds its
// static parts (poles, sheds, rails, gantries) to the scenery.

#include "tandem/game/level/LevelTemplateContext.h"
#include "tandem/game/TrackItem.h"
#include "tandem/game/TrackPath.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
}

namespace tandem::detail {

/// Where one item is built: its holder, its object's name "<type>_<k>", the item, the road
/// sample at its distance and its point on the road (offset included).
struct ItemSite {
    engine::GameObject& parent;
    std::string name;
    const TrackItem& item;
    const TrackSample& s;
    glm::vec3 pos;
};

/// The object of item number `index` under `parent`, as its kind builds it.
engine::GameObject* buildItem(TemplateContext& b, engine::GameObject& parent, const TrackItem& item, int index);

/// One vertex-coloured, flat-shaded material per kind of prop, shared by all props of that kind.
engine::render::MaterialPtr flatMaterial(const char* name);
/// A low-poly car (1.8 m wide, 4.2 m long) standing on y = 0 along z.
Mesh carMesh(const Color& paint);

}  // namespace tandem::detail
