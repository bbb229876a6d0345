/*
 * Turns a track item into its object by choosing a builder from the item's kind, and supplies the
 * material and car mesh that builders share. buildItem gathers the parent, name, road sample and
 * offset position into one ItemSite, so the builders need no lookup of their own for these. Flat
 * materials are cached by name, while car meshes are made afresh for each call.
 */
#include "tandem/game/level/LevelTemplateProps.h"

#include "engine/render/Shapes.h"
#include "tandem/game/level/LevelTemplateContext.h"
#include "tandem/game/level/LevelTemplateDeckItems.h"
#include "tandem/game/level/LevelTemplateHazards.h"
#include "tandem/game/level/LevelTemplateRoadside.h"

#include <glm/gtc/matrix_transform.hpp>

#include <map>

namespace tandem::detail {

engine::GameObject* buildItem(TemplateContext& b, engine::GameObject& parent, const TrackItem& item, int index) {
    // The site carries both the road sample at the item's distance and the position moved sideways
    // by its offset; builders that span the road use the first.
    const ItemSite at{parent, item.type + "_" + std::to_string(index), item, b.path->at(item.at), b.itemPosition(item)};
    // One case per kind of the item table (TrackItem.h); the compiler names a missing one.
    switch (item.kind) {
        case TrackItemKind::barrel: return &barrel(b, at);
        case TrackItemKind::woodenBox: return &woodenBox(b, at);
        case TrackItemKind::traffic: return &traffic(b, at);
        case TrackItemKind::train: return &train(b, at);
        case TrackItemKind::slowMotion: return &slowMotion(b, at);
        case TrackItemKind::door: return &door(b, at);
        case TrackItemKind::policeLights: return &policeLights(b, at);
        case TrackItemKind::obstacle: return &obstacle(b, at);
        case TrackItemKind::spinner: return &spinner(b, at);
        case TrackItemKind::pendulum: return &pendulum(b, at);
        case TrackItemKind::bobber: return &bobber(b, at);
        case TrackItemKind::pulse: return &pulse(b, at);
        case TrackItemKind::scroller: return &scroller(b, at);
        case TrackItemKind::sign: return &sign(b, at);
    }
    // Reached only when kind holds a value outside the listed cases, so callers must allow for
    // null.
    return nullptr;
}

engine::render::MaterialPtr flatMaterial(const char* name) {
    static std::map<std::string, engine::render::MaterialPtr> cache;
    // A new name inserts an empty entry, which is filled below; later calls with that name share
    // the material. Its colour is white so that the meshes' vertex colours supply the paint.
    auto& m = cache[name];
    if (!m) {
        m = engine::render::makeMaterial(Color(1.0f), name);
        m->flatShading = true;
    }
    return m;
}

Mesh carMesh(const Color& paint) {
    Mesh m = coloured(shapes::box({1.8f, 0.7f, 4.2f}), paint);
    // The origin is at road level: the body spans 0.3 to 1.0 m, and the cabin sits on it up to 1.6
    // m.
    m.transform(glm::translate(glm::mat4(1.0f), {0, 0.65f, 0}));
    m.append(coloured(shapes::box({1.6f, 0.6f, 2.2f}), hexColor(0x2b3440)),
             glm::translate(glm::mat4(1.0f), {0, 1.3f, -0.2f}));
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? 0.85f : -0.85f, z = i < 2 ? 1.3f : -1.3f;
        Mesh wheel = coloured(shapes::cylinder(0.35f, 0.3f, 8, shapes::Shading::Flat), hexColor(0x1b1b1b));
        const glm::mat4 t = glm::translate(glm::mat4(1.0f), {x, 0.35f, z});
        // Lays the cylinder's axis along x as an axle; the 0.35 m radius at a height of 0.35 lets
        // the wheel touch y = 0.
        m.append(wheel, glm::rotate(t, glm::radians(90.0f), {0, 0, 1}));
    }
    return m;
}

}  // namespace tandem::detail
