#include "tandem/game/level/LevelTemplateScenery.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Shapes.h"
#include "engine/render/Texture.h"
#include "tandem/game/level/LevelTemplateContext.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tandem::detail {

namespace {

using Shading = shapes::Shading;

/// A small deterministic generator, so a level's scenery is the same on every build.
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

glm::mat4 raised(float y) { return glm::translate(glm::mat4(1.0f), {0, y, 0}); }

// Faces no camera sees still cost vertex work every frame, so the props leave them out.
constexpr glm::vec3 kUp{0, 1, 0}, kDown{0, -1, 0};

/// A part standing on the ground or on another part: no underside.
Mesh standing(Mesh m) {
    m.removeFacing(kDown);
    return m;
}

/// A trunk whose top is inside the crown and whose foot is on the ground: no caps.
Mesh trunk(Mesh m) {
    m.removeFacing(kDown);
    m.removeFacing(kUp);
    return m;
}

// ---- low-poly props, built at the origin standing on y = 0 ----

/// A prop in two parts: its body, and the fine parts (trunks, thin arms) that are under a pixel
/// from a few hundred metres on, which the scenery draws only near the camera.
struct Prop {
    Mesh body;
    Mesh detail;
};

Prop treeMesh(Rng& r) {
    Prop p;
    p.detail = trunk(coloured(shapes::cylinder(0.25f, 2.0f, 6, Shading::Flat), hexColor(0x6b4a2b)));
    p.detail.transform(raised(1.0f));
    const Color leaf = glm::mix(hexColor(0x3f7f35), hexColor(0x5c9e3c), r.next());
    if (r.next() < 0.5f) p.body.append(coloured(shapes::sphere(1.8f, 6, 4, Shading::Flat), leaf), raised(3.4f));
    else p.body.append(coloured(shapes::cone(1.9f, 4.5f, 7), leaf), raised(4.0f));
    return p;
}

Prop pineMesh(bool snowy) {
    Prop p;
    p.detail = trunk(coloured(shapes::cylinder(0.25f, 1.6f, 6, Shading::Flat), hexColor(0x5a3d24)));
    p.detail.transform(raised(0.8f));
    Mesh& m = p.body;
    const Color green = hexColor(0x2f5d3a);
    const Color white = hexColor(0xf4f7fb);
    for (int i = 0; i < 3; ++i) {
        const float y = 2.2f + 1.5f * static_cast<float>(i);
        const float rad = 2.0f - 0.5f * static_cast<float>(i);
        m.append(coloured(shapes::cone(rad, 2.4f, 7), snowy && i == 2 ? white : green), raised(y));
        if (snowy && i < 2) m.append(coloured(shapes::cone(rad * 0.55f, 0.8f, 7), white), raised(y + 0.85f));
    }
    return p;
}

Prop cactusMesh(Rng& r) {
    const Color green = hexColor(0x4f8a3c);
    const float h = r.range(2.5f, 4.5f);
    Prop p;
    p.body = standing(coloured(shapes::cylinder(0.35f, h, 6, Shading::Flat), green));
    p.body.transform(raised(h * 0.5f));
    for (int side = -1; side <= 1; side += 2) {
        const float ay = h * r.range(0.4f, 0.65f);
        Mesh arm = coloured(shapes::cylinder(0.22f, 1.0f, 6, Shading::Flat), green);
        p.detail.append(arm, glm::translate(glm::mat4(1.0f), {0.55f * static_cast<float>(side), ay + 0.5f, 0}));
        Mesh elbow = coloured(shapes::box({0.7f, 0.3f, 0.3f}), green);
        p.detail.append(elbow, glm::translate(glm::mat4(1.0f), {0.3f * static_cast<float>(side), ay, 0}));
    }
    return p;
}

Prop rockMesh(Rng& r, const Color& c) {
    Prop p;
    p.body = coloured(shapes::sphere(1.0f, 6, 4, Shading::Flat), c);
    p.body.transform(glm::scale(glm::mat4(1.0f), {r.range(1.0f, 2.6f), r.range(0.6f, 1.5f), r.range(1.0f, 2.4f)}));
    return p;
}

Prop buildingMesh(Rng& r) {
    static const std::uint32_t palette[] = {0xb8a58c, 0x9aa3ad, 0xc9b79c, 0x7d8894, 0xa9826a, 0xd6d2c4};
    const float w = r.range(8.0f, 16.0f), d = r.range(8.0f, 16.0f), h = r.range(10.0f, 42.0f);
    const Color wall = hexColor(palette[r.pick(6)]);
    // Window bands: darker slabs standing slightly proud of the walls; their top and bottom are
    // slivers 5 cm deep, never a pixel, so only the four sides are kept. They come first, so
    // the wall behind them fails the depth test instead of being shaded and then covered.
    const Color glass = hexColor(0x34475c);
    const Mesh band = trunk(coloured(shapes::box({w + 0.1f, 1.2f, d + 0.1f}), glass));
    Mesh m;
    for (float y = 3.0f; y < h - 2.0f; y += 3.5f) m.append(band, raised(y));
    m.append(standing(coloured(shapes::box({w, h, d}), wall)), raised(h * 0.5f));
    m.append(standing(coloured(shapes::box({w * 0.4f, 1.5f, d * 0.4f}), wall * 0.8f)), raised(h + 0.75f));
    return {std::move(m), {}};
}

Prop lampMesh() {
    const Color metal = hexColor(0x5a5f66);
    Mesh m = standing(coloured(shapes::cylinder(0.12f, 6.0f, 5, Shading::Flat), metal));
    m.transform(raised(3.0f));
    m.append(coloured(shapes::box({1.6f, 0.15f, 0.3f}), metal), glm::translate(glm::mat4(1.0f), {0.7f, 6.0f, 0}));
    m.append(coloured(shapes::box({0.5f, 0.12f, 0.35f}), hexColor(0xfff2c0)),
             glm::translate(glm::mat4(1.0f), {1.3f, 5.9f, 0}));
    return {std::move(m), {}};  // by the road: always near
}

Prop palmIsland(Rng& r) {
    Prop p;
    Mesh& m = p.body;
    m = coloured(shapes::sphere(1.0f, 8, 4, Shading::Flat), hexColor(0xe2cf98));
    const float rad = r.range(4.0f, 8.0f);
    m.transform(glm::scale(glm::mat4(1.0f), {rad, 0.8f, rad}));
    p.detail.append(standing(coloured(shapes::cylinder(0.2f, 5.0f, 5, Shading::Flat), hexColor(0x8a6a42))),
                    raised(3.0f));
    for (int i = 0; i < 5; ++i) {
        Mesh leaf = coloured(shapes::box({3.0f, 0.1f, 0.7f}), hexColor(0x3f8f3a));
        glm::mat4 t = raised(5.5f);
        t = glm::rotate(t, glm::radians(72.0f * static_cast<float>(i)), {0, 1, 0});
        t = glm::rotate(t, glm::radians(-20.0f), {0, 0, 1});
        m.append(leaf, glm::translate(t, {1.4f, 0, 0}));
    }
    return p;
}

// ---- where props may stand ----

/// The deck's samples bucketed in the ground plane, to find how far a spot is from any road.
struct SampleGrid {
    float cell = 16.0f;
    std::unordered_map<std::int64_t, std::vector<int>> cells;
    const std::vector<TrackSample>* samples = nullptr;

    static std::int64_t key(int x, int z) {
        return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z);
    }
    static int cellOf(float v, float cell) { return static_cast<int>(std::floor(v / cell)); }
    explicit SampleGrid(const std::vector<TrackSample>& s) : samples(&s) {
        for (std::size_t i = 0; i < s.size(); ++i)
            cells[key(cellOf(s[i].position.x, cell), cellOf(s[i].position.z, cell))].push_back(static_cast<int>(i));
    }
    /// Distance in the ground plane from p to the nearest sample's road edge (negative inside).
    float clearance(const glm::vec3& p, float reach) const {
        float best = reach;
        const int r = static_cast<int>(std::ceil(reach / cell));
        const int cx = cellOf(p.x, cell), cz = cellOf(p.z, cell);
        for (int dx = -r; dx <= r; ++dx)
            for (int dz = -r; dz <= r; ++dz) {
                auto it = cells.find(key(cx + dx, cz + dz));
                if (it == cells.end()) continue;
                for (int i : it->second) {
                    const TrackSample& t = (*samples)[static_cast<std::size_t>(i)];
                    best =
                        std::min(best, glm::length(glm::vec2(p.x - t.position.x, p.z - t.position.z)) - t.width * 0.5f);
                }
            }
        return best;
    }
};

/// A place beside the road drawn for one prop.
struct Spot {
    glm::vec3 p;
    bool near;  ///< within 14 m of the edge
    float out;  ///< metres beyond the edge
};

/// The props a theme picks from, made once per level.
struct Prototypes {
    std::vector<Prop> trees, cacti;
    Prop pine = pineMesh(false), snowPine = pineMesh(true), lamp = lampMesh();
    explicit Prototypes(Rng& rng) {
        for (int i = 0; i < 4; ++i) {
            trees.push_back(treeMesh(rng));
            cacti.push_back(cactusMesh(rng));
        }
    }
};

/// The prop a theme puts at a spot, given the draw `r`: a prototype, or a mesh made into `temp`,
/// or nullptr for none. Each theme draws further numbers from rng only for what it makes.
const Prop* themeProp(NextThemeEnum theme, const Spot& at, float r, Rng& rng, const Prototypes& kit,
                      const SampleGrid& grid, Prop& temp) {
    switch (theme) {
        case NextThemeEnum::desert:
            if (r < 0.5f) return &kit.cacti[static_cast<std::size_t>(rng.pick(4))];
            temp = rockMesh(rng, glm::mix(hexColor(0xb5835a), hexColor(0xd1a36f), rng.next()));
            return &temp;
        case NextThemeEnum::highway:
            if (r < 0.8f) return &kit.trees[static_cast<std::size_t>(rng.pick(4))];
            temp = rockMesh(rng, hexColor(0x8d8f8a));
            return &temp;
        case NextThemeEnum::snow:
            if (r < 0.75f) return &kit.snowPine;
            if (r < 0.85f) return &kit.pine;
            temp = rockMesh(rng, hexColor(0xa7adb5));
            return &temp;
        case NextThemeEnum::water:
            if (at.near || r >= 0.5f) return nullptr;  // open water beside the bridge
            temp = r < 0.25f ? palmIsland(rng) : rockMesh(rng, hexColor(0x7f8a8c));
            return &temp;
        case NextThemeEnum::city:
            if (at.near) return r < 0.4f ? &kit.lamp : nullptr;
            if (at.out <= 20.0f) return nullptr;
            temp = buildingMesh(rng);
            return grid.clearance(at.p, 40.0f) < 14.0f ? nullptr : &temp;  // the block's corners
    }
    return nullptr;
}

/// Draws a spot on one side of the road at sample s; false when the draw leaves it empty.
bool drawSpot(const TrackSample& s, int side, Rng& rng, Spot& out) {
    if (rng.next() > 0.8f) return false;
    out.near = rng.next() < 0.35f;
    out.out = out.near ? rng.range(4.0f, 14.0f) : rng.range(14.0f, 85.0f);
    out.p = s.position + s.right() * (static_cast<float>(side) * (s.width * 0.5f + out.out)) +
            s.forward() * rng.range(-3.0f, 3.0f);
    out.p.y = 0.0f;
    return true;
}

Color groundColourAt(const TemplateContext& b, const glm::vec3& p) {
    if (b.def.themeChanges.empty()) return b.cat.look(b.def.theme).groundColor;
    // Each ground vertex takes the theme of the stretch nearest to it.
    float best = 1e18f, bestD = 0.0f;
    for (std::size_t i = 0; i < b.deck.size(); i += 10) {
        const glm::vec3& q = b.deck[i].position;
        const float d = (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z);
        if (d < best) {
            best = d;
            bestD = b.deck[i].distance;
        }
    }
    return b.cat.look(b.themeAt(bestD)).groundColor;
}

engine::render::MaterialPtr groundMaterial(NextThemeEnum theme) {
    auto mat = engine::render::makeMaterial(Color(1.0f), "ground");
    mat->mainTexture = engine::render::Texture::noise(128, 8, Color(0.86f, 0.86f, 0.86f, 1.0f), Color(1.0f), 3);
    if (theme == NextThemeEnum::water) mat->specular = 0.6f;
    return mat;
}

}  // namespace

namespace {

constexpr int kGroundCells = 40;  // a side of the ground's grid of vertex colours
constexpr int kGroundTiles = 4;   // a side of its grid of tiles

/// The cells of one tile of a shapes::plane of kGroundCells a side, with their vertices.
Mesh groundTile(const Mesh& plane, int tx, int tz) {
    static_assert(kGroundCells % kGroundTiles == 0);
    constexpr int kCells = kGroundCells / kGroundTiles;
    std::vector<engine::render::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<std::int64_t> local(plane.vertexCount(), -1);
    for (int z = tz * kCells; z < (tz + 1) * kCells; ++z)
        for (int x = tx * kCells; x < (tx + 1) * kCells; ++x) {
            const auto first = static_cast<std::size_t>(z * kGroundCells + x) * 6;  // two triangles a cell
            for (std::size_t k = first; k < first + 6; ++k) {
                const std::uint32_t i = plane.indices()[k];
                if (local[i] < 0) {
                    local[i] = static_cast<std::int64_t>(vertices.size());
                    vertices.push_back(plane.vertices()[i]);
                }
                indices.push_back(static_cast<std::uint32_t>(local[i]));
            }
        }
    Mesh tile(std::move(vertices), std::move(indices));
    tile.name = "ground";
    return tile;
}

}  // namespace

void buildGround(TemplateContext& b) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const TrackSample& s : b.deck) {
        lo = glm::min(lo, glm::vec2(s.position.x, s.position.z));
        hi = glm::max(hi, glm::vec2(s.position.x, s.position.z));
    }
    const float margin = 700.0f;  // beyond the fog, so the edge is never seen
    lo -= margin;
    hi += margin;
    const glm::vec2 size = hi - lo;
    const glm::vec2 centre = (lo + hi) * 0.5f;
    engine::GameObject& ground = b.child(*b.root, LevelObjects::Ground, {centre.x, 0.0f, centre.y});
    ground.setTag("Ground");
    auto& box = ground.addComponent<engine::physics::BoxCollider>();
    box.setSize({size.x, 4.0f, size.y});
    box.setCenter({0.0f, -2.0f, 0.0f});

    Mesh plane = shapes::plane(size, kGroundCells, size / static_cast<float>(kGroundCells));
    for (auto& v : plane.editVertices())
        v.color = engine::render::toBytes(groundColourAt(b, v.position + glm::vec3(centre.x, 0.0f, centre.y)));
    // In tiles, so that the camera's view and the fog leave out the land they cannot show (most
    // of it) rather than shading every vertex of the whole plane each frame. Each tile keeps the
    // plane's own vertices and triangles, so the picture is the same.
    const engine::render::MaterialPtr material = groundMaterial(b.def.theme);
    for (int tz = 0; tz < kGroundTiles; ++tz)
        for (int tx = 0; tx < kGroundTiles; ++tx)
            b.addMesh(b.child(ground, "GroundTile"), groundTile(plane, tx, tz), material);
}

void scatterScenery(TemplateContext& b) {
    Rng rng(static_cast<std::uint32_t>(b.def.number) * 7919u + 17u);
    const float density = b.def.propDensity;
    if (density <= 0.0f) return;
    const float step = 7.0f / density;
    const Prototypes kit(rng);
    const SampleGrid grid(b.deck);
    for (float d = -kRunUp; d < b.path->length() + kRunOff; d += step) {
        const TrackSample& s = d < 0.0f ? b.deck.front() : b.path->at(d);
        const NextThemeEnum theme = b.themeAt(d);
        for (int side = -1; side <= 1; side += 2) {
            Spot at;
            if (!drawSpot(s, side, rng, at)) continue;
            if (grid.clearance(at.p, 30.0f) < 3.0f) continue;  // another stretch of road passes here
            if (b.nearKeptClear(at.p, 10.0f)) continue;
            const float yaw = rng.range(0.0f, 360.0f);
            const float sc = rng.range(0.8f, 1.4f);
            const float r = rng.next();
            Prop temp;
            const Prop* m = themeProp(theme, at, r, rng, kit, grid, temp);
            if (!m) continue;
            const glm::mat4 place = placeAt(at.p, yaw, glm::vec3(sc));
            b.addScenery(d, m->body, place);
            if (m->detail.vertexCount() > 0) b.addSceneryDetail(d, m->detail, place);
            ++b.stats.sceneryProps;
        }
    }
}

}  // namespace tandem::detail
