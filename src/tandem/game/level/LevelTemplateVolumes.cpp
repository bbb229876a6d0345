/*
 * Sets up what spans the road at given distances along the track: the finish trigger and its arch,
 * the checkpoints and the theme switches. Each takes its position, heading and width from a path
 * sample, so it fits the road where it stands. Checkpoints and theme switches share a helper for 2
 * m long gates, while the finish makes its own, 3 m long. The context must already hold the path,
 * the root object and the level definition.
 */
#include "tandem/game/level/LevelTemplateVolumes.h"

#include "engine/core/GameObject.h"
#include "engine/render/Shapes.h"
#include "tandem/game/level/CheckTrigger.h"
#include "tandem/game/level/LevelTemplateContext.h"
#include "tandem/game/level/ThemeChanger.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tandem::detail {

namespace {

/// Two posts beside a `width` road and a beam across, 7 m high: chequered `a` and `b` in two
/// rows, or one plain bar.
Mesh archMesh(float width, const Color& a, const Color& b, bool checkered) {
    const float h = 7.0f;
    // The post centres stand 0.8 m outside the road edges: a 12 m road gives x = 6.8, which leaves
    // 0.5 m between the edge and a 0.6 m thick post.
    const float x = width * 0.5f + 0.8f;
    Mesh m = coloured(shapes::box({0.6f, h, 0.6f}), a);
    m.transform(glm::translate(glm::mat4(1.0f), {-x, h * 0.5f, 0}));
    m.append(coloured(shapes::box({0.6f, h, 0.6f}), a), glm::translate(glm::mat4(1.0f), {x, h * 0.5f, 0}));
    const int cells = checkered ? 16 : 1;
    // The beam runs from post centre to post centre: for that 12 m road, 13.6 m in 16 cells of
    // 0.85 m, or one cell of the full length.
    const float cw = 2.0f * x / static_cast<float>(cells);
    for (int i = 0; i < cells; ++i)
        for (int row = 0; row < (checkered ? 2 : 1); ++row) {
            // Adding the row shifts the second row's colours by one cell, which makes the chequer.
            const Color c = ((i + row) % 2 == 0) ? a : b;
            const float cx = -x + cw * (static_cast<float>(i) + 0.5f);
            m.append(coloured(shapes::box({cw, checkered ? 0.6f : 1.2f, 0.3f}), c),
                     glm::translate(glm::mat4(1.0f), {cx, h - 0.3f - 0.6f * static_cast<float>(row), 0}));
        }
    return m;
}

/// A volume across the road at road distance `at`, 2 m long.
engine::GameObject& gateAt(TemplateContext& b, engine::GameObject& holder, const std::string& name, float at) {
    const TrackSample& s = b.path->at(at);
    engine::GameObject& o = b.child(holder, name, s.position, s.yaw);
    return b.roadGate(o, s.width, 2.0f);
}

}  // namespace

void buildFinish(TemplateContext& b) {
    const TrackSample& end = b.path->samples().back();
    engine::GameObject& finish = b.child(*b.root, LevelObjects::Finish, end.position, end.yaw);
    finish.setTag("LC");
    b.roadGate(finish, end.width, 3.0f);
    // This arch is merged into the scenery, unlike a checkpoint's arch, which stays an object of
    // its own so that it can be shown later.
    b.addScenery(end.distance, archMesh(end.width, Color(0.1f, 0.1f, 0.1f, 1.0f), Color(1.0f), true),
                 placeAt(end.position, end.yaw));
}

void buildCheckpoints(TemplateContext& b) {
    engine::GameObject& holder = b.child(*b.root, LevelObjects::Checkpoints);
    for (std::size_t i = 0; i < b.def.checkpoints.size(); ++i) {
        const float at = b.def.checkpoints[i];
        engine::GameObject& o = gateAt(b, holder, "Checkpoint_" + std::to_string(i), at);
        auto& check = o.addComponent<CheckTrigger>();
        engine::GameObject& marker = b.child(o, "LevelComplete_");
        auto mat = engine::render::makeMaterial(Color(0.2f, 0.9f, 0.35f, 1.0f), "checkpoint");
        mat->emission = Color(0.1f, 0.45f, 0.15f, 1.0f);
        b.addMesh(marker, archMesh(b.path->at(at).width, Color(1.0f), Color(1.0f), false), mat);
        // Takes the marker out of the draw item total.
        --b.stats.meshRenderers;  // hidden until reached
        marker.setActive(false);
        check.LevelComplete_ = &marker;
    }
}

void buildThemeChangers(TemplateContext& b) {
    engine::GameObject& holder = b.child(*b.root, LevelObjects::ThemeChangers);
    for (std::size_t i = 0; i < b.def.themeChanges.size(); ++i) {
        const ThemeChange& c = b.def.themeChanges[i];
        // File order matters: at each switch the merge handler takes the next entry of its lists,
        // and nextT and isRain only pick the weather.
        auto& t = gateAt(b, holder, "ThemeChanger_" + std::to_string(i), c.at).addComponent<ThemeChanger>();
        t.nextT = c.next;
        t.isRain = c.isRain;
    }
}

}  // namespace tandem::detail
