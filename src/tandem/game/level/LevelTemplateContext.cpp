/*
 * Holds what one template build shares and the small steps its builders are made of. The
 * constructor lays out the road first, then derives the deck samples and the sorted theme changes.
 * Builders create objects through child, addMesh and trigger, while static dressing is merged into
 * meshes grouped by road distance. Builders fill the keep-clear list as they go, so a query sees
 * just the spots added before it.
 */
#include "tandem/game/level/LevelTemplateContext.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "tandem/game/level/LevelTemplateRoad.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace tandem::detail {

namespace {

constexpr float kSceneryChunk = 150.0f;  // metres of road per merged scenery mesh

std::vector<ThemeChange> inRoadOrder(std::vector<ThemeChange> changes) {
    std::sort(changes.begin(), changes.end(), [](const ThemeChange& a, const ThemeChange& b) { return a.at < b.at; });
    return changes;
}

}  // namespace

// Members initialise in the order the header declares them, so path must stay declared before
// deck, which samples it. World, catalogue and definition are held by reference and must outlive
// the context.
TemplateContext::TemplateContext(engine::World& w, const LevelCatalogue& c, const LevelDefinition& d)
    : world(w),
      cat(c),
      def(d),
      path(std::make_shared<const TrackPath>(d.buildPath())),
      deck(deckSamples(*path)),
      themeOrder(inRoadOrder(d.themeChanges)) {}

engine::GameObject& TemplateContext::child(engine::GameObject& parent, const std::string& name, const glm::vec3& pos,
                                           float yaw) {
    engine::GameObject& o = world.createObject(name, &parent.transform());
    o.transform().setLocalPosition(pos);
    if (yaw != 0.0f) o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    return o;
}

engine::render::MeshRenderer& TemplateContext::addMesh(engine::GameObject& o, engine::render::Mesh m,
                                                       engine::render::MaterialPtr mat) {
    // Counted before m is moved into the shared mesh below.
    stats.triangles += static_cast<int>(m.triangleCount());
    ++stats.meshRenderers;
    return o.addComponent<engine::render::MeshRenderer>(engine::render::share(std::move(m)), std::move(mat));
}

namespace {

void appendToStretch(std::vector<engine::render::Mesh>& stretches, float distance, const engine::render::Mesh& m,
                     const glm::mat4& at) {
    // The run-up starts at -30 m, so kRunUp shifts it to zero: at 130 m, (130 + 30) / 150 falls in
    // stretch 1. The clamp keeps anything further back in stretch 0. The resize below can leave
    // empty meshes for stretches without scenery.
    const int k = std::clamp(static_cast<int>(std::floor((distance + kRunUp) / kSceneryChunk)), 0, 1000);
    if (static_cast<int>(stretches.size()) <= k) stretches.resize(static_cast<std::size_t>(k) + 1);
    stretches[static_cast<std::size_t>(k)].append(m, at);
}

}  // namespace

void TemplateContext::addScenery(float distance, const engine::render::Mesh& m, const glm::mat4& at) {
    appendToStretch(scenery, distance, m, at);
}

void TemplateContext::addSceneryDetail(float distance, const engine::render::Mesh& m, const glm::mat4& at) {
    appendToStretch(sceneryDetail, distance, m, at);
}

engine::GameObject& TemplateContext::trigger(engine::GameObject& o, const glm::vec3& size, const glm::vec3& centre) {
    auto& box = o.addComponent<engine::physics::BoxCollider>();
    box.setSize(size);
    box.setCenter(centre);
    box.setTrigger(true);
    return o;
}

engine::GameObject& TemplateContext::roadGate(engine::GameObject& o, float width, float depth) {
    // Centred 3 m up, the box reaches from 1 m below the object's origin to 7 m above it.
    return trigger(o, {width + 4.0f, 8.0f, depth}, {0.0f, 3.0f, 0.0f});
}

glm::vec3 TemplateContext::itemPosition(const TrackItem& item) const {
    const TrackSample& s = path->at(item.at);
    return s.position + s.right() * item.offset;
}

NextThemeEnum TemplateContext::themeAt(float distance) const {
    NextThemeEnum t = def.theme;
    // The changes are sorted, so the last one reached wins: with changes at 100 and 300, a
    // distance of 250 takes the first.
    for (const ThemeChange& c : themeOrder)
        if (distance >= c.at) t = c.next;
    return t;
}

bool TemplateContext::nearKeptClear(const glm::vec3& p, float radius) const {
    for (const glm::vec3& k : keepClear)
        if (glm::length(glm::vec2(k.x - p.x, k.z - p.z)) < radius) return true;
    return false;
}

glm::mat4 placeAt(const glm::vec3& pos, float yawDeg, const glm::vec3& scale) {
    // Each step multiplies on the right, so a vertex is scaled first, then turned, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pos);
    m = glm::rotate(m, glm::radians(yawDeg), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

engine::render::Mesh coloured(engine::render::Mesh m, const engine::render::Color& c) {
    m.setColor(c);
    return m;
}

}  // namespace tandem::detail
