/*
 * Turns the road's samples into a drawn, solid deck with its kerbs, piers and bridge posts.
 * deckSamples lengthens the path at both ends, while the two builders work from b.deck, which has
 * to be filled before they run. buildRoad cuts it into pieces that point into b.deck, so that
 * vector must not change until the pieces are done with. buildPiersAndRails walks the same samples
 * and adds only scenery.
 */
#include "tandem/game/level/LevelTemplateRoad.h"

#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Shapes.h"
#include "engine/render/Texture.h"
#include "tandem/game/level/LevelTemplateContext.h"

#include <memory>

namespace tandem::detail {

namespace {

constexpr float kDeckChunk = 160.0f;  // metres of road per deck piece
constexpr float kDeckThickness = 0.8f;
constexpr float kKerbHeight = 0.3f;  // low enough to climb when driven badly, then fall off
constexpr float kKerbWidth = 0.5f;
constexpr float kPierSpacing = 24.0f;

using Piece = std::vector<const TrackSample*>;

/// Asphalt with white edge lines and a dashed centre line, made once (when first drawn).
engine::render::TexturePtr roadTexture() {
    static engine::render::TexturePtr tex = [] {
        constexpr int w = 256, h = 256;
        auto t = std::make_shared<engine::render::Texture>(w, h, [] {
            std::vector<std::uint8_t> px = engine::render::Texture::asphalt(w)->pixels();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
                    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                    // Of the 256 columns, 12 to 17 and 238 to 243 become edge lines: six texels
                    // each, mirrored about the middle.
                    const bool edge = (u > 0.045f && u < 0.07f) || (u > 0.93f && u < 0.955f);
                    const bool centre = u > 0.49f && u < 0.51f && v < 0.5f;  // dashed: half of each repeat
                    if (!edge && !centre) continue;
                    const std::size_t i =
                        (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
                    px[i] = px[i + 1] = px[i + 2] = 235;
                }
            return px;
        });
        t->name = "road";
        return t;
    }();
    return tex;
}

engine::render::MaterialPtr roadMaterial(const Color& tint) {
    auto m = engine::render::makeMaterial(tint, "road");
    m->mainTexture = roadTexture();
    return m;
}

// Copies a sample and moves it `along` metres straight on (negative is backwards), keeping its
// width and heading. Clearing the bridge flag keeps bridgeRails from putting posts there.
TrackSample extended(const TrackSample& from, float along, float distance) {
    TrackSample t = from;
    t.distance = distance;
    t.position = from.position + from.forward() * along;
    t.bridge = false;
    return t;
}

/// Runs of deck between jump gaps, cut into pieces that share their end points.
std::vector<Piece> deckPieces(const std::vector<TrackSample>& deck) {
    std::vector<Piece> pieces;
    Piece cur;
    float pieceStart = 0.0f;
    for (const TrackSample& s : deck) {
        if (!s.deck) {
            // A single sample has no length to draw, so it is dropped; the same test below drops
            // the one left over when a piece closes on the last sample.
            if (cur.size() >= 2) pieces.push_back(cur);
            cur.clear();
            continue;
        }
        if (cur.empty()) pieceStart = s.distance;
        cur.push_back(&s);
        if (s.distance - pieceStart >= kDeckChunk) {
            pieces.push_back(cur);
            // The closing sample also opens the next piece, or there would be a hole between them:
            // with samples every 2 m from 0, one piece covers 0 to 160 and the next starts at 160.
            cur = {&s};
            pieceStart = s.distance;
        }
    }
    if (cur.size() >= 2) pieces.push_back(cur);
    return pieces;
}

Mesh deckMesh(const Piece& piece) {
    std::vector<glm::vec3> line;
    std::vector<float> widths;
    for (const TrackSample* s : piece) {
        line.push_back(s->position);
        widths.push_back(s->width);
    }
    shapes::RoadOptions opt;
    opt.thickness = kDeckThickness;
    opt.uvLength = 12.0f;
    return shapes::roadRibbon(line, widths, opt);
}

Mesh kerbMeshes(const Piece& piece) {
    Mesh out;
    const Color kerb = engine::render::hexColor(0xd9d4cc);
    const std::vector<glm::vec2> profile = {{-kKerbWidth * 0.5f, 0.0f},
                                            {-kKerbWidth * 0.5f, kKerbHeight},
                                            {kKerbWidth * 0.5f, kKerbHeight},
                                            {kKerbWidth * 0.5f, 0.0f}};
    for (int side = -1; side <= 1; side += 2) {
        std::vector<glm::vec3> edge;
        for (const TrackSample* s : piece)
            // Outside the deck's width, so the whole width is drivable (lanes at 3 m on a 9 m
            // narrow stretch keep half a metre to the edge).
            edge.push_back(s->position +
                           s->right() * (static_cast<float>(side) * (s->width * 0.5f + kKerbWidth * 0.5f)));
        shapes::ExtrudeOptions e;
        e.color = kerb;
        out.append(shapes::extrude(profile, edge, e));
    }
    return out;
}

/// One collision shape of the deck and its kerbs.
std::shared_ptr<engine::physics::MeshShapeData> collisionShape(const Mesh& deck, const Mesh& kerbs) {
    auto shape = std::make_shared<engine::physics::MeshShapeData>();
    for (const Mesh* src : {&deck, &kerbs}) {
        // Each mesh counts its indices from 0, so they are shifted by the vertices already stored:
        // after a deck of 100 vertices, kerb index 3 becomes 103.
        const auto base = static_cast<std::uint32_t>(shape->vertices.size());
        for (const auto& v : src->vertices()) shape->vertices.push_back(v.position);
        for (std::uint32_t i : src->indices()) shape->indices.push_back(base + i);
    }
    return shape;
}

void piers(TemplateContext& b) {
    const Mesh pier = coloured(shapes::box({1.4f, 1.0f, 1.4f}), engine::render::hexColor(0x9a968f));
    float next = -kRunUp + 6.0f;
    for (const TrackSample& s : b.deck) {
        if (!s.deck || s.distance < next) continue;
        // Moved on before the checks below, so a pier left out is not replaced by one a sample
        // later.
        next = s.distance + kPierSpacing;
        if (b.nearKeptClear(s.position, 14.0f)) continue;
        // The 1 m box is stretched to h and centred at h / 2: a road at y = 6 gives h = 5.2 and
        // centre 2.6, from the ground to the deck's underside.
        const float h = s.position.y - kDeckThickness;
        if (h <= 0.2f) continue;
        for (int side = -1; side <= 1; side += 2) {
            const glm::vec3 at = s.position + s.right() * (static_cast<float>(side) * s.width * 0.3f);
            b.addScenery(s.distance, pier, placeAt({at.x, h * 0.5f, at.z}, s.yaw, {1.0f, h, 1.0f}));
        }
    }
}

void bridgeRails(TemplateContext& b) {
    const Mesh rail = coloured(shapes::box({0.15f, 0.9f, 0.15f}), engine::render::hexColor(0x8c3b2e));
    for (const TrackSample& s : b.deck) {
        // The distance is cut to whole metres: samples at 8 and 12 get posts, one at 10 does not.
        if (!s.bridge || static_cast<int>(s.distance) % 4 != 0) continue;
        for (int side = -1; side <= 1; side += 2) {
            const glm::vec3 at =
                s.position + s.right() * (static_cast<float>(side) * (s.width * 0.5f + kKerbWidth * 0.5f));
            b.addScenery(s.distance, rail, placeAt(at + glm::vec3(0, kKerbHeight + 0.45f, 0), s.yaw));
        }
    }
}

}  // namespace

std::vector<TrackSample> deckSamples(const TrackPath& path) {
    std::vector<TrackSample> out;
    const auto& s = path.samples();
    if (s.empty()) return out;
    // Stops short of 0, where the path's own first sample takes over; the run-off likewise starts
    // at 2 so that the last sample is not repeated.
    for (float d = -kRunUp; d < 0.0f; d += 2.0f) out.push_back(extended(s.front(), d, d));
    out.insert(out.end(), s.begin(), s.end());
    for (float d = 2.0f; d <= kRunOff; d += 2.0f) out.push_back(extended(s.back(), d, s.back().distance + d));
    return out;
}

void buildRoad(TemplateContext& b) {
    engine::GameObject& road = b.child(*b.root, LevelObjects::Road);
    // Works out as 0.75 + 0.75 * roadColor in a colour channel, so 0.2 gives 0.9: a pale tint that
    // keeps the texture's markings readable.
    const auto mat = roadMaterial(glm::mix(Color(1.0f), b.cat.look(b.def.theme).roadColor * 3.0f, 0.25f));
    int k = 0;
    for (const Piece& piece : deckPieces(b.deck)) {
        Mesh m = deckMesh(piece);
        Mesh kerbs = kerbMeshes(piece);
        // Has to be built before the deck mesh is moved into addMesh below.
        auto shape = collisionShape(m, kerbs);
        b.addScenery(piece.front()->distance, kerbs, glm::mat4(1.0f));
        engine::GameObject& o = b.child(road, "Deck_" + std::to_string(k++));
        b.addMesh(o, std::move(m), mat);
        auto& col = o.addComponent<engine::physics::MeshCollider>();
        col.setMesh(shape);
        col.setFriction(0.8f);
    }
}

void buildPiersAndRails(TemplateContext& b) {
    piers(b);
    bridgeRails(b);
}

}  // namespace tandem::detail
