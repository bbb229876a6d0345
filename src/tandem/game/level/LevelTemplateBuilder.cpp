#include "tandem/game/level/LevelTemplateBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shapes.h"
#include "engine/render/Texture.h"
#include "tandem/game/TrackPath.h"
#include "tandem/game/level/AmbulanceLight.h"
#include "tandem/game/level/AnimationPlayer.h"
#include "tandem/game/level/BeamNG.h"
#include "tandem/game/level/BlastBarrel.h"
#include "tandem/game/level/CarDoor.h"
#include "tandem/game/level/CheckTrigger.h"
#include "tandem/game/level/DestroyInSec.h"
#include "tandem/game/level/DoorTrigger.h"
#include "tandem/game/level/LevelData.h"
#include "tandem/game/level/LevelsMergeHandler.h"
#include "tandem/game/level/LoopMoveTween.h"
#include "tandem/game/level/MaterialOffset.h"
#include "tandem/game/level/MoveTrain.h"
#include "tandem/game/level/Pingpong.h"
#include "tandem/game/level/Rotate.h"
#include "tandem/game/level/RotateObject.h"
#include "tandem/game/level/ThemeChanger.h"
#include "tandem/game/level/Traffic.h"
#include "tandem/game/level/WoodenBox.h"
#include "tandem/game/level/animstart.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>

namespace tandem {

namespace {

using engine::GameObject;
using engine::render::Color;
using engine::render::MaterialPtr;
using engine::render::Mesh;
using engine::render::MeshRenderer;
using engine::render::share;
namespace shapes = engine::render::shapes;
using Shading = shapes::Shading;

constexpr float kSceneryChunk = 150.0f;   // metres of road per merged scenery mesh
constexpr float kDeckChunk = 160.0f;      // metres of road per deck piece
constexpr float kDeckThickness = 0.8f;
constexpr float kKerbHeight = 0.3f;       // low enough to climb when driven badly, then fall off
constexpr float kKerbWidth = 0.5f;
constexpr float kRunUp = 30.0f;           // deck behind the start, where the vehicles are placed
constexpr float kRunOff = 60.0f;          // deck beyond the finish, to brake on
constexpr float kPierSpacing = 24.0f;

struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s & 0xffffff) / static_cast<float>(0x1000000);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
    int pick(int n) { return std::min(n - 1, static_cast<int>(next() * static_cast<float>(n))); }
};

glm::mat4 placeAt(const glm::vec3& pos, float yawDeg, const glm::vec3& scale = glm::vec3(1.0f)) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pos);
    m = glm::rotate(m, glm::radians(yawDeg), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

Mesh coloured(Mesh m, const Color& c) {
    m.setColor(c);
    return m;
}

// ---- shared looks ----

MaterialPtr sceneryMaterial() {
    static MaterialPtr m = [] {
        auto mat = engine::render::makeMaterial(Color(1.0f), "scenery");
        mat->flatShading = true;
        return mat;
    }();
    return m;
}

engine::render::TexturePtr roadTexture() {
    static engine::render::TexturePtr tex = [] {
        auto t = engine::render::Texture::asphalt(256);
        std::vector<std::uint8_t> px = t->pixels();
        const int w = t->width(), h = t->height();
        auto paint = [&](int x, int y, std::uint8_t v) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            px[i] = px[i + 1] = px[i + 2] = v;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                const bool edge = (u > 0.045f && u < 0.07f) || (u > 0.93f && u < 0.955f);
                const bool centre = u > 0.49f && u < 0.51f && v < 0.5f;  // dashed: half of each repeat
                if (edge || centre) paint(x, y, 235);
            }
        t->setPixels(std::move(px));
        t->name = "road";
        return t;
    }();
    return tex;
}

MaterialPtr roadMaterial(const Color& tint) {
    auto m = engine::render::makeMaterial(tint, "road");
    m->mainTexture = roadTexture();
    return m;
}

MaterialPtr chevronMaterial() {
    static MaterialPtr m = [] {
        auto mat = engine::render::makeMaterial(Color(1.0f, 0.85f, 0.1f, 0.85f), "chevrons");
        mat->mainTexture = engine::render::Texture::stripes(64, 4, Color(1.0f), Color(1.0f, 1.0f, 1.0f, 0.0f), false, 0.45f);
        mat->blend = engine::render::BlendMode::Transparent;
        mat->depthBias = -2.0f;
        mat->lit = false;
        return mat;
    }();
    return m;
}

MaterialPtr flatMaterial(const char* name) {
    // Props with their own transform share one vertex-coloured material per kind.
    static std::map<std::string, MaterialPtr> cache;
    auto& m = cache[name];
    if (!m) {
        m = engine::render::makeMaterial(Color(1.0f), name);
        m->flatShading = true;
    }
    return m;
}

// ---- low-poly props (built at the origin, standing on y = 0) ----

Mesh treeMesh(Rng& r) {
    Mesh m = coloured(shapes::cylinder(0.25f, 2.0f, 6, Shading::Flat), engine::render::hexColor(0x6b4a2b));
    m.transform(glm::translate(glm::mat4(1.0f), {0, 1.0f, 0}));
    const Color leaf = glm::mix(engine::render::hexColor(0x3f7f35), engine::render::hexColor(0x5c9e3c), r.next());
    if (r.next() < 0.5f) {
        Mesh crown = coloured(shapes::sphere(1.8f, 6, 4, Shading::Flat), leaf);
        m.append(crown, glm::translate(glm::mat4(1.0f), {0, 3.4f, 0}));
    } else {
        Mesh crown = coloured(shapes::cone(1.9f, 4.5f, 7), leaf);
        m.append(crown, glm::translate(glm::mat4(1.0f), {0, 4.0f, 0}));
    }
    return m;
}

Mesh pineMesh(bool snowy) {
    Mesh m = coloured(shapes::cylinder(0.25f, 1.6f, 6, Shading::Flat), engine::render::hexColor(0x5a3d24));
    m.transform(glm::translate(glm::mat4(1.0f), {0, 0.8f, 0}));
    const Color green = engine::render::hexColor(0x2f5d3a);
    const Color white = engine::render::hexColor(0xf4f7fb);
    for (int i = 0; i < 3; ++i) {
        const float y = 2.2f + 1.5f * static_cast<float>(i);
        const float rad = 2.0f - 0.5f * static_cast<float>(i);
        m.append(coloured(shapes::cone(rad, 2.4f, 7), snowy && i == 2 ? white : green), glm::translate(glm::mat4(1.0f), {0, y, 0}));
        if (snowy && i < 2)
            m.append(coloured(shapes::cone(rad * 0.55f, 0.8f, 7), white), glm::translate(glm::mat4(1.0f), {0, y + 0.85f, 0}));
    }
    return m;
}

Mesh cactusMesh(Rng& r) {
    const Color green = engine::render::hexColor(0x4f8a3c);
    const float h = r.range(2.5f, 4.5f);
    Mesh m = coloured(shapes::cylinder(0.35f, h, 6, Shading::Flat), green);
    m.transform(glm::translate(glm::mat4(1.0f), {0, h * 0.5f, 0}));
    for (int side = -1; side <= 1; side += 2) {
        const float ay = h * r.range(0.4f, 0.65f);
        Mesh arm = coloured(shapes::cylinder(0.22f, 1.0f, 6, Shading::Flat), green);
        m.append(arm, glm::translate(glm::mat4(1.0f), {0.55f * static_cast<float>(side), ay + 0.5f, 0}));
        Mesh elbow = coloured(shapes::box({0.7f, 0.3f, 0.3f}), green);
        m.append(elbow, glm::translate(glm::mat4(1.0f), {0.3f * static_cast<float>(side), ay, 0}));
    }
    return m;
}

Mesh rockMesh(Rng& r, const Color& c) {
    Mesh m = coloured(shapes::sphere(1.0f, 6, 4, Shading::Flat), c);
    m.transform(glm::scale(glm::mat4(1.0f), {r.range(1.0f, 2.6f), r.range(0.6f, 1.5f), r.range(1.0f, 2.4f)}));
    return m;
}

Mesh buildingMesh(Rng& r) {
    static const std::uint32_t palette[] = {0xb8a58c, 0x9aa3ad, 0xc9b79c, 0x7d8894, 0xa9826a, 0xd6d2c4};
    const float w = r.range(8.0f, 16.0f), d = r.range(8.0f, 16.0f), h = r.range(10.0f, 42.0f);
    const Color wall = engine::render::hexColor(palette[r.pick(6)]);
    Mesh m = coloured(shapes::box({w, h, d}), wall);
    m.transform(glm::translate(glm::mat4(1.0f), {0, h * 0.5f, 0}));
    // Window bands: darker slabs standing slightly proud of the walls.
    const Color glass = engine::render::hexColor(0x34475c);
    for (float y = 3.0f; y < h - 2.0f; y += 3.5f)
        m.append(coloured(shapes::box({w + 0.1f, 1.2f, d + 0.1f}), glass), glm::translate(glm::mat4(1.0f), {0, y, 0}));
    m.append(coloured(shapes::box({w * 0.4f, 1.5f, d * 0.4f}), wall * 0.8f), glm::translate(glm::mat4(1.0f), {0, h + 0.75f, 0}));
    return m;
}

Mesh lampMesh() {
    const Color metal = engine::render::hexColor(0x5a5f66);
    Mesh m = coloured(shapes::cylinder(0.12f, 6.0f, 5, Shading::Flat), metal);
    m.transform(glm::translate(glm::mat4(1.0f), {0, 3.0f, 0}));
    m.append(coloured(shapes::box({1.6f, 0.15f, 0.3f}), metal), glm::translate(glm::mat4(1.0f), {0.7f, 6.0f, 0}));
    m.append(coloured(shapes::box({0.5f, 0.12f, 0.35f}), engine::render::hexColor(0xfff2c0)), glm::translate(glm::mat4(1.0f), {1.3f, 5.9f, 0}));
    return m;
}

Mesh palmIsland(Rng& r) {
    Mesh m = coloured(shapes::sphere(1.0f, 8, 4, Shading::Flat), engine::render::hexColor(0xe2cf98));
    const float rad = r.range(4.0f, 8.0f);
    m.transform(glm::scale(glm::mat4(1.0f), {rad, 0.8f, rad}));
    Mesh trunk = coloured(shapes::cylinder(0.2f, 5.0f, 5, Shading::Flat), engine::render::hexColor(0x8a6a42));
    m.append(trunk, glm::translate(glm::mat4(1.0f), {0, 3.0f, 0}));
    for (int i = 0; i < 5; ++i) {
        Mesh leaf = coloured(shapes::box({3.0f, 0.1f, 0.7f}), engine::render::hexColor(0x3f8f3a));
        glm::mat4 t = glm::translate(glm::mat4(1.0f), {0, 5.5f, 0});
        t = glm::rotate(t, glm::radians(72.0f * static_cast<float>(i)), {0, 1, 0});
        t = glm::rotate(t, glm::radians(-20.0f), {0, 0, 1});
        m.append(leaf, glm::translate(t, {1.4f, 0, 0}));
    }
    return m;
}

Mesh carMesh(const Color& paint) {
    Mesh m = coloured(shapes::box({1.8f, 0.7f, 4.2f}), paint);
    m.transform(glm::translate(glm::mat4(1.0f), {0, 0.65f, 0}));
    m.append(coloured(shapes::box({1.6f, 0.6f, 2.2f}), engine::render::hexColor(0x2b3440)), glm::translate(glm::mat4(1.0f), {0, 1.3f, -0.2f}));
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? 0.85f : -0.85f, z = i < 2 ? 1.3f : -1.3f;
        Mesh wheel = coloured(shapes::cylinder(0.35f, 0.3f, 8, Shading::Flat), engine::render::hexColor(0x1b1b1b));
        glm::mat4 t = glm::translate(glm::mat4(1.0f), {x, 0.35f, z});
        m.append(wheel, glm::rotate(t, glm::radians(90.0f), {0, 0, 1}));
    }
    return m;
}

Mesh archMesh(float width, const Color& a, const Color& b, bool checkered) {
    const float h = 7.0f;
    const float x = width * 0.5f + 0.8f;
    Mesh m = coloured(shapes::box({0.6f, h, 0.6f}), a);
    m.transform(glm::translate(glm::mat4(1.0f), {-x, h * 0.5f, 0}));
    m.append(coloured(shapes::box({0.6f, h, 0.6f}), a), glm::translate(glm::mat4(1.0f), {x, h * 0.5f, 0}));
    const int cells = checkered ? 16 : 1;
    const float cw = 2.0f * x / static_cast<float>(cells);
    for (int i = 0; i < cells; ++i)
        for (int row = 0; row < (checkered ? 2 : 1); ++row) {
            const Color c = ((i + row) % 2 == 0) ? a : b;
            const float cx = -x + cw * (static_cast<float>(i) + 0.5f);
            m.append(coloured(shapes::box({cw, checkered ? 0.6f : 1.2f, 0.3f}), c),
                     glm::translate(glm::mat4(1.0f), {cx, h - 0.3f - 0.6f * static_cast<float>(row), 0}));
        }
    return m;
}

// ---- the road's geometry ----

/// Samples of the drawn deck: the road's own plus a run-up before the start and a run-off past
/// the finish, so vehicles are placed and brake on solid ground.
std::vector<TrackSample> deckSamples(const TrackPath& path) {
    std::vector<TrackSample> out;
    const auto& s = path.samples();
    if (s.empty()) return out;
    for (float d = -kRunUp; d < 0.0f; d += 2.0f) {
        TrackSample t = s.front();
        t.distance = d;
        t.position = s.front().position + s.front().forward() * d;
        t.bridge = false;
        out.push_back(t);
    }
    out.insert(out.end(), s.begin(), s.end());
    for (float d = 2.0f; d <= kRunOff; d += 2.0f) {
        TrackSample t = s.back();
        t.distance = s.back().distance + d;
        t.position = s.back().position + s.back().forward() * d;
        t.bridge = false;
        out.push_back(t);
    }
    return out;
}

struct SampleGrid {
    float cell = 16.0f;
    std::unordered_map<std::int64_t, std::vector<int>> cells;
    const std::vector<TrackSample>* samples = nullptr;

    static std::int64_t key(int x, int z) { return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z); }
    void build(const std::vector<TrackSample>& s) {
        samples = &s;
        for (std::size_t i = 0; i < s.size(); ++i)
            cells[key(static_cast<int>(std::floor(s[i].position.x / cell)), static_cast<int>(std::floor(s[i].position.z / cell)))]
                .push_back(static_cast<int>(i));
    }
    /// Distance in the ground plane from p to the nearest sample's road edge (negative inside).
    float clearance(const glm::vec3& p, float reach = 80.0f) const {
        float best = reach;
        const int r = static_cast<int>(std::ceil(reach / cell));
        const int cx = static_cast<int>(std::floor(p.x / cell)), cz = static_cast<int>(std::floor(p.z / cell));
        for (int dx = -r; dx <= r; ++dx)
            for (int dz = -r; dz <= r; ++dz) {
                auto it = cells.find(key(cx + dx, cz + dz));
                if (it == cells.end()) continue;
                for (int i : it->second) {
                    const TrackSample& t = (*samples)[static_cast<std::size_t>(i)];
                    const float d = glm::length(glm::vec2(p.x - t.position.x, p.z - t.position.z)) - t.width * 0.5f;
                    best = std::min(best, d);
                }
            }
        return best;
    }
};

/// One theme per stretch: the level's own until the first theme volume, then each volume's.
NextThemeEnum themeAt(const LevelDefinition& def, float distance) {
    NextThemeEnum t = def.theme;
    std::vector<ThemeChange> changes = def.themeChanges;
    std::sort(changes.begin(), changes.end(), [](const ThemeChange& a, const ThemeChange& b) { return a.at < b.at; });
    for (const ThemeChange& c : changes)
        if (distance >= c.at) t = c.next;
    return t;
}

// ---- the builder ----

struct Builder {
    engine::World& world;
    const LevelCatalogue& cat;
    const LevelDefinition& def;
    LevelTemplateStats stats;
    std::shared_ptr<const TrackPath> path;
    std::vector<TrackSample> deck;
    SampleGrid grid;
    std::vector<Mesh> scenery;  // merged static meshes by road distance
    std::vector<glm::vec3> keepClear;  // ground spots with their own roads (traffic, trains): no piers
    GameObject* root = nullptr;
    LevelData* data = nullptr;

    Builder(engine::World& w, const LevelCatalogue& c, const LevelDefinition& d) : world(w), cat(c), def(d) {}

    GameObject& child(GameObject& parent, const std::string& name, const glm::vec3& pos = glm::vec3(0.0f), float yaw = 0.0f) {
        GameObject& o = world.createObject(name, &parent.transform());
        o.transform().setLocalPosition(pos);
        if (yaw != 0.0f) o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
        return o;
    }
    MeshRenderer& addMesh(GameObject& o, Mesh m, MaterialPtr mat) {
        stats.triangles += static_cast<int>(m.triangleCount());
        ++stats.meshRenderers;
        return o.addComponent<MeshRenderer>(share(std::move(m)), std::move(mat));
    }
    Mesh& sceneryAt(float distance) {
        const int k = std::clamp(static_cast<int>(std::floor((distance + kRunUp) / kSceneryChunk)), 0, 1000);
        if (static_cast<int>(scenery.size()) <= k) scenery.resize(static_cast<std::size_t>(k) + 1);
        return scenery[static_cast<std::size_t>(k)];
    }
    void addScenery(float distance, const Mesh& m, const glm::mat4& at) { sceneryAt(distance).append(m, at); }
    glm::vec3 itemPosition(const TrackItem& item) const {
        const TrackSample& s = path->at(item.at);
        return s.position + s.right() * item.offset;
    }
    GameObject& trigger(GameObject& o, const glm::vec3& size, const glm::vec3& centre = glm::vec3(0.0f)) {
        auto& box = o.addComponent<engine::physics::BoxCollider>();
        box.setSize(size);
        box.setCenter(centre);
        box.setTrigger(true);
        return o;
    }

    void build(engine::Transform* parent) {
        char name[16];
        std::snprintf(name, sizeof name, "Level%02d", def.number);
        root = &world.createObject(name, parent);
        root->setActive(false);
        path = std::make_shared<const TrackPath>(def.buildPath());
        deck = deckSamples(*path);
        grid.build(deck);

        buildLevelData();
        buildRoad();
        buildGround();
        buildFinish();
        buildCheckpoints();
        buildThemeChangers();
        GameObject& hazards = child(*root, LevelObjects::Hazards);
        GameObject& raceOnly = child(*root, LevelObjects::RaceOnly);
        for (std::size_t i = 0; i < def.hazards.size(); ++i)
            if (GameObject* o = buildItem(hazards, def.hazards[i], static_cast<int>(i))) {
                (void)o;
                ++stats.hazards;
            }
        for (std::size_t i = 0; i < def.raceOnly.size(); ++i)
            if (GameObject* o = buildItem(raceOnly, def.raceOnly[i], static_cast<int>(i))) {
                data->withoutChainObjs.emplace_back(o);
                ++stats.raceOnly;
            }
        buildPiersAndKerbs();
        buildScenery();
        GameObject& sceneryRoot = child(*root, LevelObjects::Scenery);
        for (std::size_t k = 0; k < scenery.size(); ++k) {
            if (scenery[k].vertexCount() == 0) continue;
            GameObject& o = child(sceneryRoot, "Scenery_" + std::to_string(k));
            addMesh(o, std::move(scenery[k]), sceneryMaterial());
        }
    }

    void buildLevelData() {
        const ThemeLook& look = cat.look(def.theme);
        LevelData& d = root->addComponent<LevelData>();
        data = &d;
        d.levelNumber = def.number;
        d.track = path;
        d.currentSkyBox = engine::render::SkyMaterial::gradient(look.skyTop, look.skyHorizon, look.skyBottom, look.name);
        d.ambientColor = look.ambientColor;
        d.currentFogColor = look.fogColor;
        d.fogStartDistance = look.fogStart;
        d.fogEndDistance = look.fogEnd;
        d.lightColor = look.lightColor;
        d.lightDirection = look.lightDirection;
        d.isRain = def.isRain;
        d.isSnow = def.isSnow;
        d.isDust = def.isDust;
        d.timeToReach = def.timeToReach;

        // The merge lists follow the theme volumes in the order a car meets them.
        LevelsMergeHandler& merge = root->addComponent<LevelsMergeHandler>();
        std::vector<ThemeChange> changes = def.themeChanges;
        std::sort(changes.begin(), changes.end(), [](const ThemeChange& a, const ThemeChange& b) { return a.at < b.at; });
        for (const ThemeChange& c : changes) {
            const ThemeLook& t = cat.look(c.next);
            merge.currentSkyBox.push_back(engine::render::SkyMaterial::gradient(t.skyTop, t.skyHorizon, t.skyBottom, t.name));
            merge.ambientColor.push_back(t.ambientColor);
            merge.fogColor.push_back(t.fogColor);
            merge.lightColor.push_back(t.lightColor);
        }
    }

    void buildRoad() {
        GameObject& road = child(*root, LevelObjects::Road);
        const MaterialPtr mat = roadMaterial(glm::mix(Color(1.0f), cat.look(def.theme).roadColor * 3.0f, 0.25f));
        // Runs of deck between jump gaps, cut into pieces that share their end points.
        std::vector<std::vector<const TrackSample*>> pieces;
        std::vector<const TrackSample*> cur;
        float pieceStart = 0.0f;
        for (const TrackSample& s : deck) {
            if (!s.deck) {
                if (cur.size() >= 2) pieces.push_back(cur);
                cur.clear();
                continue;
            }
            if (cur.empty()) pieceStart = s.distance;
            cur.push_back(&s);
            if (s.distance - pieceStart >= kDeckChunk) {
                pieces.push_back(cur);
                cur = {&s};
                pieceStart = s.distance;
            }
        }
        if (cur.size() >= 2) pieces.push_back(cur);
        int k = 0;
        for (const auto& piece : pieces) {
            std::vector<glm::vec3> line;
            std::vector<float> widths;
            for (const TrackSample* s : piece) {
                line.push_back(s->position);
                widths.push_back(s->width);
            }
            shapes::RoadOptions opt;
            opt.thickness = kDeckThickness;
            opt.uvLength = 12.0f;
            Mesh m = shapes::roadRibbon(line, widths, opt);
            // Kerbs along both edges, part of the same collision shape.
            Mesh kerbs = buildKerbs(piece);
            auto shape = std::make_shared<engine::physics::MeshShapeData>();
            for (const Mesh* src : {&m, &kerbs}) {
                const auto base = static_cast<std::uint32_t>(shape->vertices.size());
                for (const auto& v : src->vertices()) shape->vertices.push_back(v.position);
                for (std::uint32_t i : src->indices()) shape->indices.push_back(base + i);
            }
            addScenery(piece.front()->distance, kerbs, glm::mat4(1.0f));
            GameObject& o = child(road, "Deck_" + std::to_string(k++));
            addMesh(o, std::move(m), mat);
            auto& col = o.addComponent<engine::physics::MeshCollider>();
            col.setMesh(shape);
            col.setFriction(0.8f);
        }
    }

    Mesh buildKerbs(const std::vector<const TrackSample*>& piece) {
        Mesh out;
        const Color kerb = engine::render::hexColor(0xd9d4cc);
        const std::vector<glm::vec2> profile = {
            {-kKerbWidth * 0.5f, 0.0f}, {-kKerbWidth * 0.5f, kKerbHeight}, {kKerbWidth * 0.5f, kKerbHeight}, {kKerbWidth * 0.5f, 0.0f}};
        for (int side = -1; side <= 1; side += 2) {
            std::vector<glm::vec3> edge;
            for (const TrackSample* s : piece)
                // Outside the deck's width, so the whole width is drivable (lanes at 3 m on a 9 m
                // narrow stretch keep half a metre to the edge).
                edge.push_back(s->position + s->right() * (static_cast<float>(side) * (s->width * 0.5f + kKerbWidth * 0.5f)));
            shapes::ExtrudeOptions e;
            e.color = kerb;
            out.append(shapes::extrude(profile, edge, e));
        }
        return out;
    }

    void buildPiersAndKerbs() {
        const Color concrete = engine::render::hexColor(0x9a968f);
        const Mesh pier = coloured(shapes::box({1.4f, 1.0f, 1.4f}), concrete);
        const Mesh rail = coloured(shapes::box({0.15f, 0.9f, 0.15f}), engine::render::hexColor(0x8c3b2e));
        float next = -kRunUp + 6.0f;
        for (const TrackSample& s : deck) {
            if (!s.deck || s.distance < next) continue;
            next = s.distance + kPierSpacing;
            bool clear = true;
            for (const glm::vec3& p : keepClear)
                if (glm::length(glm::vec2(p.x - s.position.x, p.z - s.position.z)) < 14.0f) clear = false;
            if (!clear) continue;
            const float h = s.position.y - kDeckThickness;
            if (h <= 0.2f) continue;
            for (int side = -1; side <= 1; side += 2) {
                const glm::vec3 at = s.position + s.right() * (static_cast<float>(side) * s.width * 0.3f);
                addScenery(s.distance, pier, placeAt({at.x, h * 0.5f, at.z}, s.yaw, {1.0f, h, 1.0f}));
            }
        }
        // Bridges get posts along the kerbs: they look guarded but stop nobody.
        for (const TrackSample& s : deck) {
            if (!s.bridge || static_cast<int>(s.distance) % 4 != 0) continue;
            for (int side = -1; side <= 1; side += 2) {
                const glm::vec3 at = s.position + s.right() * (static_cast<float>(side) * (s.width * 0.5f + kKerbWidth * 0.5f));
                addScenery(s.distance, rail, placeAt(at + glm::vec3(0, kKerbHeight + 0.45f, 0), s.yaw));
            }
        }
    }

    void buildGround() {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const TrackSample& s : deck) {
            lo = glm::min(lo, glm::vec2(s.position.x, s.position.z));
            hi = glm::max(hi, glm::vec2(s.position.x, s.position.z));
        }
        const float margin = 700.0f;  // beyond the fog, so the edge is never seen
        lo -= margin;
        hi += margin;
        const glm::vec2 size = hi - lo;
        const glm::vec2 centre = (lo + hi) * 0.5f;
        GameObject& ground = child(*root, LevelObjects::Ground, {centre.x, 0.0f, centre.y});
        ground.setTag("Ground");
        auto& box = ground.addComponent<engine::physics::BoxCollider>();
        box.setSize({size.x, 4.0f, size.y});
        box.setCenter({0.0f, -2.0f, 0.0f});

        Mesh plane = shapes::plane(size, 40, size / 40.0f);
        const bool blend = !def.themeChanges.empty();
        auto& verts = plane.editVertices();
        for (auto& v : verts) {
            NextThemeEnum t = def.theme;
            if (blend) {
                // Each ground vertex takes the theme of the stretch nearest to it.
                const glm::vec3 p = v.position + glm::vec3(centre.x, 0.0f, centre.y);
                float best = 1e18f, bestD = 0.0f;
                for (std::size_t i = 0; i < deck.size(); i += 10) {
                    const glm::vec3& q = deck[i].position;
                    const float d = (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z);
                    if (d < best) {
                        best = d;
                        bestD = deck[i].distance;
                    }
                }
                t = themeAt(def, bestD);
            }
            v.color = engine::render::toBytes(cat.look(t).groundColor);
        }
        plane.markChanged();
        auto mat = engine::render::makeMaterial(Color(1.0f), "ground");
        mat->mainTexture = engine::render::Texture::noise(128, 8, Color(0.86f, 0.86f, 0.86f, 1.0f), Color(1.0f), 3);
        if (def.theme == NextThemeEnum::water) mat->specular = 0.6f;
        addMesh(ground, std::move(plane), mat);
    }

    void buildFinish() {
        const TrackSample& end = path->samples().back();
        GameObject& finish = child(*root, LevelObjects::Finish, end.position, end.yaw);
        finish.setTag("LC");
        trigger(finish, {end.width + 4.0f, 8.0f, 3.0f}, {0.0f, 3.0f, 0.0f});
        addScenery(end.distance, archMesh(end.width, Color(0.1f, 0.1f, 0.1f, 1.0f), Color(1.0f), true), placeAt(end.position, end.yaw));
    }

    void buildCheckpoints() {
        GameObject& holder = child(*root, LevelObjects::Checkpoints);
        for (std::size_t i = 0; i < def.checkpoints.size(); ++i) {
            const TrackSample& s = path->at(def.checkpoints[i]);
            GameObject& o = child(holder, "Checkpoint_" + std::to_string(i), s.position, s.yaw);
            trigger(o, {s.width + 4.0f, 8.0f, 2.0f}, {0.0f, 3.0f, 0.0f});
            auto& check = o.addComponent<CheckTrigger>();
            GameObject& marker = child(o, "LevelComplete_");
            auto mat = engine::render::makeMaterial(Color(0.2f, 0.9f, 0.35f, 1.0f), "checkpoint");
            mat->emission = Color(0.1f, 0.45f, 0.15f, 1.0f);
            auto& r = addMesh(marker, archMesh(s.width, Color(1.0f), Color(1.0f), false), mat);
            (void)r;
            --stats.meshRenderers;  // hidden until reached
            marker.setActive(false);
            check.LevelComplete_ = &marker;
        }
    }

    void buildThemeChangers() {
        GameObject& holder = child(*root, LevelObjects::ThemeChangers);
        for (std::size_t i = 0; i < def.themeChanges.size(); ++i) {
            const ThemeChange& c = def.themeChanges[i];
            const TrackSample& s = path->at(c.at);
            GameObject& o = child(holder, "ThemeChanger_" + std::to_string(i), s.position, s.yaw);
            trigger(o, {s.width + 4.0f, 8.0f, 2.0f}, {0.0f, 3.0f, 0.0f});
            auto& t = o.addComponent<ThemeChanger>();
            t.nextT = c.next;
            t.isRain = c.isRain;
        }
    }

    // ---- items ----

    GameObject* buildItem(GameObject& parent, const TrackItem& item, int index) {
        const std::string name = item.type + "_" + std::to_string(index);
        const TrackSample& s = path->at(item.at);
        const glm::vec3 pos = itemPosition(item);
        // One case per kind of the item table (TrackItem.h); the compiler names a missing one.
        switch (item.kind) {
        case TrackItemKind::barrel: return &barrel(parent, name, pos, s.yaw);
        case TrackItemKind::woodenBox: return &woodenBox(parent, name, pos, s.yaw);
        case TrackItemKind::traffic: return &traffic(parent, name, item, pos);
        case TrackItemKind::train: return &train(parent, name, item, pos, s);
        case TrackItemKind::slowMotion: return &slowMotion(parent, name, s);
        case TrackItemKind::door: return &door(parent, name, item, s);
        case TrackItemKind::policeLights: return &policeLights(parent, name, item, s);
        case TrackItemKind::obstacle: return &obstacle(parent, name, item, s);
        case TrackItemKind::spinner: return &spinner(parent, name, item, s);
        case TrackItemKind::pendulum: return &pendulum(parent, name, item, s);
        case TrackItemKind::bobber: return &bobber(parent, name, item, s);
        case TrackItemKind::pulse: return &pulse(parent, name, item, s);
        case TrackItemKind::scroller: return &scroller(parent, name, item);
        case TrackItemKind::sign: return &sign(parent, name, item, s);
        }
        return nullptr;
    }

    glm::vec3 besideRoad(const TrackItem& item, const TrackSample& s, float minOut) const {
        // Roadside props stand on the ground clear of the deck, on the side the offset names.
        float off = item.offset;
        const float edge = s.width * 0.5f + minOut;
        if (std::abs(off) < edge) off = off < 0.0f ? -edge : edge;
        const glm::vec3 p = s.position + s.right() * off;
        return {p.x, 0.0f, p.z};
    }

    GameObject& barrel(GameObject& parent, const std::string& name, const glm::vec3& pos, float yaw) {
        GameObject& o = child(parent, name, pos + glm::vec3(0.0f, 0.55f, 0.0f), yaw);
        Mesh m = coloured(shapes::cylinder(0.45f, 1.1f, 10, Shading::Flat), engine::render::hexColor(0xc62d1f));
        m.append(coloured(shapes::cylinder(0.47f, 0.15f, 10, Shading::Flat), engine::render::hexColor(0xf2c21b)),
                 glm::translate(glm::mat4(1.0f), {0, 0.2f, 0}));
        addMesh(o, std::move(m), flatMaterial("barrel"));
        o.addComponent<engine::physics::BoxCollider>().setSize({0.9f, 1.1f, 0.9f});
        auto& b = o.addComponent<BlastBarrel>();
        GameObject& fx = child(o, "Explosion");
        fx.addComponent<engine::render::ParticleSystem>(engine::render::ParticlePreset::Explosion);
        fx.addComponent<DestroyInSec>().sec = 3.0f;
        fx.setActive(false);
        b.explosionEffect = &fx;
        return o;
    }

    GameObject& woodenBox(GameObject& parent, const std::string& name, const glm::vec3& pos, float yaw) {
        GameObject& o = child(parent, name, pos + glm::vec3(0.0f, 0.65f, 0.0f), yaw);
        const Color wood = engine::render::hexColor(0xa8743f), frame = engine::render::hexColor(0x6e4623);
        Mesh m = coloured(shapes::box({1.2f, 1.2f, 1.2f}), wood);
        for (int i = 0; i < 4; ++i) {
            const float x = i % 2 ? 0.58f : -0.58f, y = i < 2 ? 0.58f : -0.58f;
            m.append(coloured(shapes::box({0.12f, 0.12f, 1.3f}), frame), glm::translate(glm::mat4(1.0f), {x, y, 0}));
        }
        auto& r = addMesh(o, std::move(m), flatMaterial("crate"));
        trigger(o, {1.3f, 1.3f, 1.3f});
        auto& box = o.addComponent<WoodenBox>();
        box.woodMesh.emplace_back(&r);
        GameObject& fx = child(o, "Splinters");
        fx.addComponent<engine::render::ParticleSystem>(engine::render::ParticlePreset::WoodSplinters);
        fx.setActive(false);
        box.blastEffect = &fx;
        return o;
    }

    GameObject& traffic(GameObject& parent, const std::string& name, const TrackItem& item, const glm::vec3& pos) {
        // A road on the ground running along the level's z axis (the cars turn round in world
        // axes), with a trigger at each end.
        const TrafficSettings& set = settingsOf<TrafficSettings>(item);
        const float length = set.length;
        const float speed = set.speed;
        const int cars = set.cars;
        GameObject& o = child(parent, name, {pos.x, 0.0f, pos.z});
        keepClear.push_back({pos.x, 0.0f, pos.z});
        for (float dz = -length * 0.5f; dz <= length * 0.5f; dz += 10.0f) keepClear.push_back({pos.x, 0.0f, pos.z + dz});
        Mesh strip = coloured(shapes::box({8.0f, 0.1f, length + 10.0f}), engine::render::hexColor(0x3a3b3e));
        addScenery(item.at, strip, glm::translate(glm::mat4(1.0f), {pos.x, 0.05f, pos.z}));
        GameObject& t1 = child(o, "TrafficTrigger1", {0.0f, 1.0f, length * 0.5f});
        t1.setTag("TrafficTrigger1");
        trigger(t1, {8.0f, 3.0f, 2.0f});
        GameObject& t2 = child(o, "TrafficTrigger2", {0.0f, 1.0f, -length * 0.5f});
        t2.setTag("TrafficTrigger2");
        trigger(t2, {8.0f, 3.0f, 2.0f});
        static const std::uint32_t paints[] = {0x2f6fd6, 0xe0b020, 0x30a050, 0xd04a3a, 0xeeeeee, 0x7a4fc9};
        for (int i = 0; i < cars; ++i) {
            const float z = -length * 0.4f + length * 0.8f * static_cast<float>(i) / static_cast<float>(std::max(1, cars));
            GameObject& car = child(o, "trafficCar_" + std::to_string(i), {i % 2 ? -2.0f : 2.0f, 0.1f, z});
            car.transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
            // The model lies nose down along -y, roof along +z, as the shuttle turns it.
            Mesh m = carMesh(engine::render::hexColor(paints[(index(item) + i) % 6]));
            m.transform(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {1, 0, 0}));
            addMesh(car, std::move(m), flatMaterial("traffic"));
            auto& tr = car.addComponent<Traffic>();
            tr.speed = speed;
            auto& body = car.addComponent<engine::physics::RigidBody>();
            body.setKinematic(true);
            auto& box = car.addComponent<engine::physics::BoxCollider>();
            box.setSize({1.8f, 4.2f, 1.6f});
            box.setCenter({0.0f, 0.0f, 0.8f});
        }
        return o;
    }
    static int index(const TrackItem& item) { return static_cast<int>(item.at) % 6; }

    GameObject& train(GameObject& parent, const std::string& name, const TrackItem& item, const glm::vec3& pos,
                      const TrackSample& s) {
        // The line crosses below the road at right angles; the train rolls in from one side and
        // stops short of the crossing once it has passed the barrier's cube.
        const float speed = settingsOf<TrainSettings>(item).speed;
        const glm::vec3 across = s.right();
        const float lineYaw = s.yaw + 90.0f;
        const glm::vec3 centre{pos.x, 0.0f, pos.z};
        GameObject& o = child(parent, name, centre);
        for (float d = -160.0f; d <= 160.0f; d += 10.0f) keepClear.push_back(centre + across * d);
        Mesh rails = coloured(shapes::box({4.0f, 0.12f, 340.0f}), engine::render::hexColor(0x6b5a48));
        rails.append(coloured(shapes::box({0.15f, 0.2f, 340.0f}), engine::render::hexColor(0x9aa0a6)), glm::translate(glm::mat4(1.0f), {-0.75f, 0.12f, 0}));
        rails.append(coloured(shapes::box({0.15f, 0.2f, 340.0f}), engine::render::hexColor(0x9aa0a6)), glm::translate(glm::mat4(1.0f), {0.75f, 0.12f, 0}));
        addScenery(item.at, rails, placeAt(centre + glm::vec3(0, 0.06f, 0), lineYaw));

        GameObject& trainObj = child(o, "Train", -across * 150.0f + glm::vec3(0.0f, 0.2f, 0.0f), lineYaw);
        Mesh m;
        for (int w = 0; w < 4; ++w) {
            const Color c = w == 0 ? engine::render::hexColor(0xc0392b) : engine::render::hexColor(0x34607a);
            m.append(coloured(shapes::box({2.8f, 3.2f, 12.0f}), c), glm::translate(glm::mat4(1.0f), {0, 1.8f, -13.0f * static_cast<float>(w)}));
        }
        addMesh(trainObj, std::move(m), flatMaterial("train"));
        auto& mover = trainObj.addComponent<MoveTrain>();
        mover.moveUnitsperSeccond = across * speed;
        mover.space = engine::Space::World;
        auto& body = trainObj.addComponent<engine::physics::RigidBody>();
        body.setKinematic(true);
        auto& box = trainObj.addComponent<engine::physics::BoxCollider>();
        box.setSize({2.8f, 3.2f, 12.0f});
        box.setCenter({0.0f, 1.8f, 0.0f});

        // The cube lies 5 s of travel plus a margin before the barrier beside the crossing.
        const float barrierAt = 22.0f;
        GameObject& cube = child(o, "TrainCube", -across * (barrierAt + speed * 5.0f) + glm::vec3(0, 2.0f, 0), lineYaw);
        cube.setTag("TrainCube");
        trigger(cube, {6.0f, 5.0f, 2.0f});
        GameObject& barrierPost = child(o, "Barrier", -across * barrierAt + s.forward() * 3.5f, lineYaw);
        Mesh post = coloured(shapes::box({0.4f, 1.4f, 0.4f}), engine::render::hexColor(0x444444));
        addScenery(item.at, post, placeAt(barrierPost.transform().localPosition() + centre + glm::vec3(0, 0.7f, 0), lineYaw));
        GameObject& arm = child(barrierPost, "trainStoperAnim", {0.0f, 1.3f, 0.0f});
        arm.transform().setLocalEulerAngles({0.0f, 0.0f, 80.0f});
        Mesh armMesh = coloured(shapes::box({6.0f, 0.25f, 0.25f}), engine::render::hexColor(0xe03030));
        armMesh.transform(glm::translate(glm::mat4(1.0f), {-3.0f, 0, 0}));
        addMesh(arm, std::move(armMesh), flatMaterial("barrier"));
        auto& anim = arm.addComponent<AnimationPlayer>();
        anim.to = {0.0f, 0.0f, 0.0f};
        anim.seconds = 1.5f;
        anim.setEnabled(false);
        mover.trainStoperAnim = &arm;
        return o;
    }

    GameObject& slowMotion(GameObject& parent, const std::string& name, const TrackSample& s) {
        GameObject& o = child(parent, name, s.position, s.yaw);
        trigger(o, {s.width + 4.0f, 8.0f, 2.0f}, {0.0f, 3.0f, 0.0f});
        auto& fx = o.addComponent<BeamNG>();
        GameObject& cam = child(o, "effectCam", {s.width * 0.5f + 10.0f, 4.0f, 14.0f});
        cam.transform().lookAt(s.position + glm::vec3(0.0f, 1.0f, 0.0f));
        auto& c = cam.addComponent<engine::render::Camera>();
        c.fieldOfView = 50.0f;
        cam.setActive(false);
        fx.effectCam = &cam;
        return o;
    }

    GameObject& door(GameObject& parent, const std::string& name, const TrackItem& item, const TrackSample& s) {
        // A garage beside the road whose door faces the road.
        const glm::vec3 at = besideRoad(item, s, 8.0f);
        const float side = item.offset < 0.0f ? -1.0f : 1.0f;
        const float faceYaw = s.yaw + (side > 0.0f ? -90.0f : 90.0f);
        Mesh shed = coloured(shapes::box({8.0f, 5.0f, 8.0f}), engine::render::hexColor(0xb9b2a6));
        shed.append(coloured(shapes::box({8.6f, 0.5f, 8.6f}), engine::render::hexColor(0x7a3b2e)), glm::translate(glm::mat4(1.0f), {0, 2.75f, 0}));
        addScenery(item.at, shed, placeAt(at + glm::vec3(0, 2.5f, 0), faceYaw));
        GameObject& o = child(parent, name, at, faceYaw);
        // Hinge on the left jamb of the front wall.
        GameObject& hinge = child(o, "Door", {-2.0f, 0.0f, 4.05f});
        Mesh panel = coloured(shapes::box({4.0f, 3.6f, 0.15f}), engine::render::hexColor(0x4d6e8c));
        panel.transform(glm::translate(glm::mat4(1.0f), {2.0f, 1.8f, 0.0f}));
        addMesh(hinge, std::move(panel), flatMaterial("door"));
        auto& cd = hinge.addComponent<CarDoor>();
        cd.rotatetype = RotateType::Y;
        GameObject& zone = child(parent, name + "_trigger", s.position, s.yaw);
        trigger(zone, {s.width + 4.0f, 8.0f, 30.0f}, {0.0f, 3.0f, 0.0f});
        zone.addComponent<DoorTrigger>().door = &cd;
        return o;
    }

    GameObject& policeLights(GameObject& parent, const std::string& name, const TrackItem& item, const TrackSample& s) {
        const glm::vec3 at = besideRoad(item, s, 5.0f);
        GameObject& o = child(parent, name, at, s.yaw + 20.0f);
        Mesh car = carMesh(engine::render::hexColor(0xf2f2f2));
        car.append(coloured(shapes::box({0.5f, 0.2f, 0.3f}), engine::render::hexColor(0xe02020)), glm::translate(glm::mat4(1.0f), {-0.5f, 1.7f, -0.2f}));
        car.append(coloured(shapes::box({0.4f, 0.2f, 0.3f}), Color(1.0f)), glm::translate(glm::mat4(1.0f), {0.0f, 1.7f, -0.2f}));
        car.append(coloured(shapes::box({0.5f, 0.2f, 0.3f}), engine::render::hexColor(0x2040e0)), glm::translate(glm::mat4(1.0f), {0.5f, 1.7f, -0.2f}));
        addMesh(o, std::move(car), flatMaterial("police"));
        auto& flash = o.addComponent<AmbulanceLight>();
        const Color colours[] = {Color(1.0f, 0.1f, 0.1f, 1.0f), Color(1.0f), Color(0.15f, 0.3f, 1.0f, 1.0f)};
        for (int i = 0; i < 3; ++i) {
            GameObject& l = child(o, i == 0 ? "red" : i == 1 ? "white" : "blue", {-0.5f + 0.5f * static_cast<float>(i), 2.2f, -0.2f});
            auto& light = l.addComponent<engine::render::Light>(engine::render::LightType::Point);
            light.color = colours[i];
            light.range = 14.0f;
            light.intensity = 0.0f;
            flash.lights.emplace_back(&light);
        }
        return o;
    }

    void gantry(float distance, const TrackSample& s, float height) {
        const Color steel = engine::render::hexColor(0x6d737a);
        const float x = s.width * 0.5f + 1.2f;
        Mesh g;
        for (int side = -1; side <= 1; side += 2) {
            const glm::vec3 foot = s.position + s.right() * (static_cast<float>(side) * x);
            const float top = s.position.y + height;
            g.append(coloured(shapes::box({0.5f, top, 0.5f}), steel), placeAt({foot.x, top * 0.5f, foot.z}, s.yaw));
        }
        g.append(coloured(shapes::box({2.0f * x + 0.5f, 0.5f, 0.5f}), steel), placeAt(s.position + glm::vec3(0, height, 0), s.yaw));
        addScenery(distance, g, glm::mat4(1.0f));
    }

    GameObject& obstacle(GameObject& parent, const std::string& name, const TrackItem& item, const TrackSample& s) {
        // A sign board hanging from a gantry, high over the lanes; it starts swinging across the
        // road as the player comes under it.
        const float height = 9.0f;
        gantry(item.at, s, height);
        GameObject& pivot = child(parent, name, s.position + glm::vec3(0, height, 0));
        pivot.transform().setLocalEulerAngles({0.0f, s.yaw, -25.0f});
        Mesh board = coloured(shapes::box({5.0f, 1.6f, 0.25f}), engine::render::hexColor(0x1f7a3d));
        board.append(coloured(shapes::box({0.1f, 2.0f, 0.1f}), engine::render::hexColor(0x555555)), glm::translate(glm::mat4(1.0f), {0, 0.9f, 0}));
        board.transform(glm::translate(glm::mat4(1.0f), {0, -2.6f, 0}));
        addMesh(pivot, std::move(board), flatMaterial("gantrySign"));
        auto& anim = pivot.addComponent<AnimationPlayer>();
        anim.to = {0.0f, s.yaw, 25.0f};
        anim.seconds = settingsOf<ObstacleSettings>(item).time;
        anim.loop = engine::LoopKind::PingPong;
        GameObject& zone = child(pivot, "animstart", {0.0f, -height + 2.0f, -12.0f});
        trigger(zone, {s.width + 6.0f, 8.0f, 30.0f});
        zone.addComponent<animstart>();
        return pivot;
    }

    GameObject& spinner(GameObject& parent, const std::string& name, const TrackItem& item, const TrackSample& s) {
        const glm::vec3 at = besideRoad(item, s, 6.0f);
        const float h = s.position.y + 6.0f;
        addScenery(item.at, coloured(shapes::cylinder(0.25f, h, 6, Shading::Flat), engine::render::hexColor(0x777777)),
                   glm::translate(glm::mat4(1.0f), at + glm::vec3(0, h * 0.5f, 0)));
        GameObject& o = child(parent, name, at + glm::vec3(0, h + 1.2f, 0), s.yaw);
        Mesh sign = coloured(shapes::box({4.0f, 2.2f, 0.2f}), engine::render::hexColor(0xf0a020));
        sign.append(coloured(shapes::box({3.4f, 1.6f, 0.25f}), engine::render::hexColor(0x20303a)));
        addMesh(o, std::move(sign), flatMaterial("spinner"));
        o.addComponent<Rotate>();
        return o;
    }

    GameObject& pendulum(GameObject& parent, const std::string& name, const TrackItem& item, const TrackSample& s) {
        // A wrecking ball swinging across the road well above the cars and the chain.
        const float height = 11.0f;
        gantry(item.at, s, height);
        GameObject& pivot = child(parent, name, s.position + glm::vec3(0, height, 0));
        pivot.transform().setLocalEulerAngles({0.0f, s.yaw, 0.0f});
        Mesh m = coloured(shapes::cylinder(0.08f, 3.5f, 5, Shading::Flat), engine::render::hexColor(0x444444));
        m.transform(glm::translate(glm::mat4(1.0f), {0, -1.75f, 0}));
        m.append(coloured(shapes::sphere(1.0f, 10, 7, Shading::Flat), engine::render::hexColor(0x2a2a2a)), glm::translate(glm::mat4(1.0f), {0, -4.2f, 0}));
        addMesh(pivot, std::move(m), flatMaterial("pendulum"));
        auto& rot = pivot.addComponent<RotateObject>();
        rot.r_type = Typee::Pendulum;
        rot.axis = RotationAxis::Z;
        rot.pendulum_dist = settingsOf<PendulumSettings>(item).angle;
        rot.pendumum_time = settingsOf<PendulumSettings>(item).time;
        return pivot;
    }

    GameObject& bobber(GameObject& parent, const std::string& name, const TrackItem& item, const TrackSample& s) {
        const glm::vec3 at = besideRoad(item, s, 4.0f);
        GameObject& o = child(parent, name, at + glm::vec3(0.0f, -1.4f, 0.0f));
        GameObject& buoy = child(o, "buoy");
        Mesh m = coloured(shapes::cylinder(0.8f, 1.6f, 8, Shading::Flat), engine::render::hexColor(0xe8452c));
        m.append(coloured(shapes::cone(0.6f, 1.2f, 8), Color(1.0f)), glm::translate(glm::mat4(1.0f), {0, 1.4f, 0}));
        addMesh(buoy, std::move(m), flatMaterial("buoy"));
        buoy.addComponent<LoopMoveTween>();
        return o;
    }

    GameObject& pulse(GameObject& parent, const std::string& name, const TrackItem& item, const TrackSample& s) {
        const glm::vec3 at = besideRoad(item, s, 3.0f);
        const float h = s.position.y + 2.5f;
        addScenery(item.at, coloured(shapes::box({0.2f, h, 0.2f}), engine::render::hexColor(0x666666)),
                   glm::translate(glm::mat4(1.0f), at + glm::vec3(0, h * 0.5f, 0)));
        GameObject& o = child(parent, name, at + glm::vec3(0, h + 0.8f, 0), s.yaw + 180.0f);
        Mesh board = coloured(shapes::box({2.4f, 1.6f, 0.15f}), engine::render::hexColor(0xffd21f));
        board.append(coloured(shapes::box({1.2f, 0.3f, 0.2f}), engine::render::hexColor(0x202020)));
        addMesh(o, std::move(board), flatMaterial("pulse"));
        o.addComponent<Pingpong>();
        return o;
    }

    GameObject& scroller(GameObject& parent, const std::string& name, const TrackItem& item) {
        // Chevrons lying on the deck, pitched with the road.
        const TrackSample& a = path->at(std::max(0.0f, item.at - 8.0f));
        const TrackSample& b = path->at(std::min(path->length(), item.at + 8.0f));
        const glm::vec3 pos = itemPosition(item) + glm::vec3(0.0f, 0.04f, 0.0f);
        GameObject& o = child(parent, name, pos);
        const glm::vec3 fwd = glm::normalize(b.position - a.position);
        o.transform().setLocalRotation(glm::quatLookAt(-fwd, glm::vec3(0, 1, 0)));
        const ScrollerSettings& set = settingsOf<ScrollerSettings>(item);
        const float len = set.length;
        Mesh m = shapes::plane({set.width, len}, 1, {1.0f, len / 4.0f});
        addMesh(o, std::move(m), chevronMaterial());
        o.addComponent<MaterialOffset>().scrollSpeed = set.speed;
        return o;
    }

    GameObject& sign(GameObject& parent, const std::string& name, const TrackItem& item, const TrackSample& s) {
        const glm::vec3 at = besideRoad(item, s, 3.0f);
        const float h = s.position.y + 3.0f;
        Mesh m = coloured(shapes::box({0.2f, h, 0.2f}), engine::render::hexColor(0x666666));
        m.transform(glm::translate(glm::mat4(1.0f), {0, h * 0.5f, 0}));
        m.append(coloured(shapes::box({2.6f, 1.4f, 0.12f}), engine::render::hexColor(0x2f5fb0)), glm::translate(glm::mat4(1.0f), {0, h + 0.5f, 0}));
        addScenery(item.at, m, placeAt(at, s.yaw + 180.0f));
        GameObject& o = child(parent, name, at, s.yaw + 180.0f);
        return o;
    }

    // ---- scenery ----

    void buildScenery() {
        Rng rng(static_cast<std::uint32_t>(def.number) * 7919u + 17u);
        const float density = def.propDensity;
        if (density <= 0.0f) return;
        const float step = 7.0f / density;
        std::vector<Mesh> protoTrees, protoPines, protoSnowPines, protoCacti;
        for (int i = 0; i < 4; ++i) {
            protoTrees.push_back(treeMesh(rng));
            protoCacti.push_back(cactusMesh(rng));
        }
        protoPines.push_back(pineMesh(false));
        protoSnowPines.push_back(pineMesh(true));
        const Mesh lamp = lampMesh();
        for (float d = -kRunUp; d < path->length() + kRunOff; d += step) {
            const TrackSample& s = d < 0.0f ? deck.front() : path->at(d);
            const NextThemeEnum theme = themeAt(def, d);
            for (int side = -1; side <= 1; side += 2) {
                if (rng.next() > 0.8f) continue;
                const bool near = rng.next() < 0.35f;
                const float out = near ? rng.range(4.0f, 14.0f) : rng.range(14.0f, 85.0f);
                glm::vec3 p = s.position + s.right() * (static_cast<float>(side) * (s.width * 0.5f + out)) + s.forward() * rng.range(-3.0f, 3.0f);
                p.y = 0.0f;
                if (grid.clearance(p, 30.0f) < 3.0f) continue;  // another stretch of road passes here
                bool blocked = false;
                for (const glm::vec3& k : keepClear)
                    if (glm::length(glm::vec2(k.x - p.x, k.z - p.z)) < 10.0f) blocked = true;
                if (blocked) continue;
                const float yaw = rng.range(0.0f, 360.0f);
                const float sc = rng.range(0.8f, 1.4f);
                const float r = rng.next();
                const Mesh* m = nullptr;
                Mesh temp;
                switch (theme) {
                case NextThemeEnum::desert:
                    if (r < 0.5f) m = &protoCacti[static_cast<std::size_t>(rng.pick(4))];
                    else temp = rockMesh(rng, glm::mix(engine::render::hexColor(0xb5835a), engine::render::hexColor(0xd1a36f), rng.next()));
                    break;
                case NextThemeEnum::highway:
                    if (r < 0.8f) m = &protoTrees[static_cast<std::size_t>(rng.pick(4))];
                    else temp = rockMesh(rng, engine::render::hexColor(0x8d8f8a));
                    break;
                case NextThemeEnum::snow:
                    if (r < 0.75f) m = &protoSnowPines[0];
                    else if (r < 0.85f) m = &protoPines[0];
                    else temp = rockMesh(rng, engine::render::hexColor(0xa7adb5));
                    break;
                case NextThemeEnum::water:
                    if (near) continue;  // open water beside the bridge
                    if (r < 0.25f) temp = palmIsland(rng);
                    else if (r < 0.5f) temp = rockMesh(rng, engine::render::hexColor(0x7f8a8c));
                    else continue;
                    break;
                case NextThemeEnum::city:
                    if (near) {
                        if (r < 0.4f) m = &lamp;
                        else continue;
                    } else if (out > 20.0f) {
                        temp = buildingMesh(rng);
                        if (grid.clearance(p, 40.0f) < 14.0f) continue;  // the block's corners
                    } else continue;
                    break;
                }
                addScenery(d, m ? *m : temp, placeAt(p, yaw, glm::vec3(sc)));
                ++stats.sceneryProps;
            }
        }
    }
};

} // namespace

engine::GameObject& BuildLevelTemplate(engine::World& world, const LevelCatalogue& catalogue, const LevelDefinition& def,
                                       engine::Transform* parent, LevelTemplateStats* stats) {
    world.beginBuild();
    Builder b(world, catalogue, def);
    b.build(parent);
    world.endBuild();
    if (stats) *stats = b.stats;
    return *b.root;
}

} // namespace tandem
