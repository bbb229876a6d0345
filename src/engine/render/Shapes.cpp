/*
 * Generates indexed triangle meshes for simple solids and for profiles swept along a path. Each
 * generator fills a Builder with vertices and indices, then moves them into a Mesh. Sphere and
 * capsule differ only in the rows they hand to latLong(), and both road ribbons and extrude() end
 * in extrudeScaled(). Triangles a, b, c are wound so that cross(b-a, c-a) points out of the
 * visible side, and the normals must agree with that. Vertices are duplicated wherever a normal or
 * a texture coordinate has to jump.
 */
#include "engine/render/Shapes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render::shapes {

namespace {

// Collects the geometry of one mesh, with one colour converted up front and stamped on each
// vertex. The index returned by add() is what tri() and quad() take, so vertices come before the
// triangles that use them.
struct Builder {
    std::vector<Vertex> v;
    std::vector<std::uint32_t> i;
    glm::u8vec4 color;

    explicit Builder(const Color& c) : color(toBytes(c)) {}
    std::uint32_t add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        v.push_back(Vertex{p, n, uv, color});
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        i.push_back(a);
        i.push_back(b);
        i.push_back(c);
    }
    /// Quad a,b,c,d with cross(b-a, c-a) pointing out of the front.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // Moves both arrays out, so a Builder makes one mesh and is finished afterwards.
    Mesh finish(const char* name) {
        Mesh m(std::move(v), std::move(i));
        m.name = name;
        return m;
    }
};

constexpr float kTau = glm::two_pi<float>();

}  // namespace

Mesh box(const glm::vec3& size, const Color& color) {
    Builder b(color);
    const glm::vec3 h = size * 0.5f;
    // For each face: normal n and two axes u, v with cross(u, v) = n.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& f : faces) {
        const glm::vec3 n = f[0], u = f[1], w = f[2];
        // Picks a corner in the cube from -1 to 1, then scales it per axis by the half size. For
        // size (2, 4, 6) the +x face's corner(-1, -1) is (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
        auto corner = [&](float su, float sw) { return (n + u * su + w * sw) * h; };
        // Four fresh vertices per face, 24 in total, keep the normals and uv of neighbouring faces
        // apart.
        const auto a = b.add(corner(-1, -1), n, {0, 0});
        const auto c1 = b.add(corner(1, -1), n, {1, 0});
        const auto c2 = b.add(corner(1, 1), n, {1, 1});
        const auto d = b.add(corner(-1, 1), n, {0, 1});
        b.quad(a, c1, c2, d);
    }
    return b.finish("box");
}

Mesh plane(const glm::vec2& size, int cells, const glm::vec2& uvRepeat, const Color& color) {
    Builder b(color);
    cells = std::max(1, cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(cells);
            const float fz = static_cast<float>(z) / static_cast<float>(cells);
            b.add({(fx - 0.5f) * size.x, 0.0f, (fz - 0.5f) * size.y}, {0, 1, 0}, {fx * uvRepeat.x, fz * uvRepeat.y});
        }
    // A row holds one vertex more than it has cells. With 2 cells a row is 3 long, and the first
    // cell uses vertices 0, 1, 3 and 4.
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
            const std::uint32_t p00 = z * row + x, p10 = p00 + 1, p01 = p00 + row, p11 = p01 + 1;
            // Goes along +z before +x, since cross(z, x) is +y; the opposite order would make the
            // plane face down.
            b.quad(p00, p01, p11, p10);
        }
    return b.finish("plane");
}

namespace {

// Adds a disc as a triangle fan around a centre vertex. It has its own rim vertices because its
// normals point along y, unlike those of the side wall.
void cap(Builder& b, float radius, float y, int segments, bool top) {
    const glm::vec3 n(0, top ? 1.0f : -1.0f, 0);
    const auto c = b.add({0, y, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(b.v.size());
    for (int s = 0; s < segments; ++s) {
        const float t = kTau * static_cast<float>(s) / static_cast<float>(segments);
        b.add({radius * std::cos(t), y, radius * std::sin(t)}, n,
              {0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
    }
    for (int s = 0; s < segments; ++s) {
        const auto p0 = first + static_cast<std::uint32_t>(s);
        // The last segment wraps to the first rim vertex; the disc's uv is continuous there, so no
        // seam vertex is needed.
        const auto p1 = first + static_cast<std::uint32_t>((s + 1) % segments);
        // Growing angles turn from +x towards +z, which winds a triangle downwards, so the top cap
        // swaps its rim points.
        if (top) b.tri(c, p1, p0);
        else b.tri(c, p0, p1);
    }
}

}  // namespace

Mesh cylinder(float radius, float height, int segments, Shading shading, const Color& color) {
    Builder b(color);
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    const auto first = static_cast<std::uint32_t>(b.v.size());
    // Runs one step past the last segment: the final pair repeats the first position but carries u
    // = 1, otherwise the last quad would squeeze the texture back to 0.
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const float t = kTau * u;
        const glm::vec3 n(std::cos(t), 0, std::sin(t));
        b.add({radius * n.x, -h, radius * n.z}, n, {u, 0});
        b.add({radius * n.x, h, radius * n.z}, n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // Vertices alternate bottom and top, so segment s starts at 2 * s and its neighbour's pair
        // is at +2 and +3.
        const auto bot = first + static_cast<std::uint32_t>(2 * s);
        b.quad(bot, bot + 1, bot + 3, bot + 2);
    }
    cap(b, radius, h, segments, true);
    cap(b, radius, -h, segments, false);
    Mesh m = b.finish("cylinder");
    if (shading == Shading::Flat) m.makeFlat();
    return m;
}

Mesh cone(float radius, float height, int segments, Shading shading, const Color& color) {
    Builder b(color);
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    // Gives the normal perpendicular to the slanted side. With radius 3 and height 4, at angle 0
    // it is (4, 3, 0) / 5, and its dot product with the edge (-3, 4, 0) to the tip is zero.
    auto slopeNormal = [&](float t) {
        return glm::normalize(glm::vec3(height * std::cos(t), radius, height * std::sin(t)));
    };
    for (int s = 0; s < segments; ++s) {
        const float t0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const float t1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
        const float tm = 0.5f * (t0 + t1);
        const auto a = b.add({radius * std::cos(t0), -h, radius * std::sin(t0)}, slopeNormal(t0), {t0 / kTau, 0});
        // Each segment has its own tip vertex with the normal and u of its middle angle, as a
        // single shared tip could hold only one direction.
        const auto tip = b.add({0, h, 0}, slopeNormal(tm), {tm / kTau, 1});
        const auto c = b.add({radius * std::cos(t1), -h, radius * std::sin(t1)}, slopeNormal(t1), {t1 / kTau, 0});
        b.tri(a, tip, c);
    }
    cap(b, radius, -h, segments, false);
    Mesh m = b.finish("cone");
    if (shading == Shading::Flat) m.makeFlat();
    return m;
}

namespace {

/// Rows of a lat-long surface from the north pole down; each row has an angle phi and a y shift.
Mesh latLong(float radius, int segments, const std::vector<std::pair<float, float>>& rows, const Color& color,
             const char* name) {
    // Needs at least two rows, since v is divided by their count minus one; both callers supply
    // more. Each row has segments + 1 vertices so that the seam has both u = 0 and u = 1. The y
    // shift moves positions only and leaves the normals as on a sphere. v falls evenly by row
    // number, not by distance along the surface.
    Builder b(color);
    const auto cols = static_cast<std::uint32_t>(segments + 1);
    float totalV = static_cast<float>(rows.size() - 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const float phi = rows[r].first;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float t = kTau * u;
            const glm::vec3 n(std::sin(phi) * std::cos(t), std::cos(phi), std::sin(phi) * std::sin(t));
            b.add(n * radius + glm::vec3(0, rows[r].second, 0), n, {u, 1.0f - static_cast<float>(r) / totalV});
        }
    }
    const auto last = static_cast<std::uint32_t>(rows.size() - 1);
    for (std::uint32_t r = 0; r < last; ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t up0 = r * cols + s, up1 = up0 + 1, lo0 = up0 + cols, lo1 = lo0 + 1;
            if (r != 0) b.tri(lo0, up0, up1);         // the north pole row has coincident upper points
            if (r + 1 != last) b.tri(lo0, up1, lo1);  // and the south pole row coincident lower points
        }
    return b.finish(name);
}

}  // namespace

Mesh sphere(float radius, int segments, int rings, Shading shading, const Color& color) {
    segments = std::max(3, segments);
    // Two rings is the smallest solid: pole, equator, pole.
    rings = std::max(2, rings);
    std::vector<std::pair<float, float>> rows;
    for (int r = 0; r <= rings; ++r)
        rows.emplace_back(glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings), 0.0f);
    Mesh m = latLong(radius, segments, rows, color, "sphere");
    if (shading == Shading::Flat) m.makeFlat();
    return m;
}

Mesh capsule(float radius, float height, int segments, int rings, const Color& color) {
    segments = std::max(3, segments);
    const int half = std::max(1, rings / 2);
    // Half the length of the straight part. Radius 0.5 and height 2 give 0.5, putting the top at
    // 0.5 + 0.5 = 1, half the height. When the height is below twice the radius this is 0 and the
    // shape is a sphere.
    const float shift = std::max(0.0f, height * 0.5f - radius);
    std::vector<std::pair<float, float>> rows;
    for (int r = 0; r <= half; ++r)
        rows.emplace_back(glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(half), shift);
    // The equator row appears again with the opposite shift, and the band between the two equator
    // rows is the cylinder wall.
    for (int r = 0; r <= half; ++r)
        rows.emplace_back(glm::half_pi<float>() * (1.0f + static_cast<float>(r) / static_cast<float>(half)), -shift);
    return latLong(radius, segments, rows, color, "capsule");
}

namespace {

// Declared ahead because extrude() calls it. lateral holds a factor per path point for the
// profile's x; an empty list means 1 throughout.
Mesh extrudeScaled(const std::vector<glm::vec2>& profile, const std::vector<glm::vec3>& path, const ExtrudeOptions& o,
                   const std::vector<float>& lateral);

}  // namespace

Mesh extrude(const std::vector<glm::vec2>& profile, const std::vector<glm::vec3>& path, const ExtrudeOptions& o) {
    return extrudeScaled(profile, path, o, {});
}

namespace {

// Builds a frame and a mitre factor at each path point, places the profile in every frame as a
// ring, and joins neighbouring rings with triangles. Too few points in either list give a mesh
// without geometry.
Mesh extrudeScaled(const std::vector<glm::vec2>& profile, const std::vector<glm::vec3>& path, const ExtrudeOptions& o,
                   const std::vector<float>& lateral) {
    Builder b(o.color);
    if (profile.size() < 2 || path.size() < 2) return b.finish("extrusion");
    const std::size_t n = path.size();
    // Two points cannot enclose anything, so such a path stays open even when closedPath is set.
    const bool loop = o.closedPath && n > 2;

    // Frames along the path: tangent, right, up; lateral offsets are mitred through corners.
    std::vector<glm::vec3> right(n), up(n);
    std::vector<float> mitre(n, 1.0f), along(n, 0.0f);
    auto segDir = [&](std::size_t i) {  // direction of segment i -> i+1
        const glm::vec3 d = path[(i + 1) % n] - path[i];
        const float len = glm::length(d);
        return len > 1e-6f ? d / len : glm::vec3(0, 0, 1);
    };
    // With up = +y and t = +z this yields +x. Where the path runs parallel to o.up the cross
    // product vanishes, and the fallback keeps the previous side direction.
    auto sideOf = [&](const glm::vec3& t, const glm::vec3& fallback) {
        const glm::vec3 r = glm::cross(o.up, t);
        const float len = glm::length(r);
        return len > 1e-5f ? r / len : fallback;
    };
    glm::vec3 prevRight(1, 0, 0);
    for (std::size_t i = 0; i < n; ++i) {
        glm::vec3 dIn, dOut;
        if (loop) {
            dIn = segDir((i + n - 1) % n);
            dOut = segDir(i);
        } else {
            // The ends of an open path have one neighbouring segment, which serves as both
            // directions and leaves the mitre at 1.
            dIn = segDir(i == 0 ? 0 : i - 1);
            dOut = segDir(i + 1 < n ? i : n - 2);
        }
        glm::vec3 t = dIn + dOut;
        // A path that doubles straight back cancels the sum, so the outgoing direction is used.
        t = glm::length(t) > 1e-6f ? glm::normalize(t) : dOut;
        right[i] = sideOf(t, prevRight);
        prevRight = right[i];
        up[i] = glm::normalize(glm::cross(t, right[i]));
        const float c = glm::dot(right[i], sideOf(dOut, right[i]));
        // c is the cosine of half the turn on a level path. A 90 degree corner gives 0.707 and a
        // stretch of 1.414, which keeps the strip's width through the bend. The cap of 2, reached
        // at 120 degrees, stops sharp corners from growing long spikes.
        mitre[i] = c > 0.5f ? 1.0f / c : 2.0f;
        if (i > 0) along[i] = along[i - 1] + glm::length(path[i] - path[i - 1]);
    }
    const std::size_t rings = loop ? n + 1 : n;  // a loop repeats the first ring with its own v
    const float loopLen = loop ? along[n - 1] + glm::length(path[0] - path[n - 1]) : 0.0f;

    // Profile segments with their left normals and u coordinates.
    const std::size_t pc = profile.size();
    const std::size_t segs = o.closedProfile ? pc : pc - 1;
    std::vector<float> u(pc + 1, 0.0f);
    // Sums profile lengths; the extra last entry is the closing segment. An open profile (0,0),
    // (3,0), (3,1) gives 0, 3, 4 and so u = 0, 0.75, 1.
    for (std::size_t k = 1; k <= pc; ++k) u[k] = u[k - 1] + glm::length(profile[k % pc] - profile[k - 1]);
    const float total = o.closedProfile ? u[pc] : u[pc - 1];
    for (float& x : u) x = total > 0.0f ? x / total : 0.0f;
    auto leftNormal = [&](std::size_t k) {
        const glm::vec2 d = profile[(k + 1) % pc] - profile[k];
        const glm::vec2 nn(-d.y, d.x);
        const float len = glm::length(nn);
        return len > 1e-9f ? nn / len : glm::vec2(0, 1);
    };
    auto place = [&](std::size_t ring, const glm::vec2& p) {
        const std::size_t i = ring % n;
        // Only x is mitred and scaled, so heights in the profile stay as given. Path points beyond
        // the end of lateral reuse its last value.
        const float scale = lateral.empty() ? 1.0f : lateral[std::min(i, lateral.size() - 1)];
        return path[i] + right[i] * (p.x * mitre[i] * scale) + up[i] * p.y;
    };
    auto dirOf = [&](std::size_t ring, const glm::vec2& nn) {
        const std::size_t i = ring % n;
        return glm::normalize(right[i] * nn.x + up[i] * nn.y);
    };
    // On a square loop with sides of 10 and uvLength 5, the rings get v = 0, 2, 4, 6 and 8; the
    // last one sits on the first point but uses the full loop length.
    auto vOf = [&](std::size_t ring) { return (ring == n ? loopLen : along[ring]) / std::max(1e-6f, o.uvLength); };

    if (o.shading == Shading::Flat) {
        for (std::size_t k = 0; k < segs; ++k) {
            const glm::vec2 nn = leftNormal(k);
            const auto base = static_cast<std::uint32_t>(b.v.size());
            for (std::size_t r = 0; r < rings; ++r) {
                // Each profile segment gets its own two vertices per ring, giving hard edges
                // across the profile, while sharing rings between path steps keeps the shading
                // smooth lengthwise.
                b.add(place(r, profile[k]), dirOf(r, nn), {u[k], vOf(r)});
                b.add(place(r, profile[(k + 1) % pc]), dirOf(r, nn), {u[k + 1], vOf(r)});
            }
            for (std::uint32_t r = 0; r + 1 < rings; ++r) {
                const std::uint32_t A = base + 2 * r, B = A + 1, D = A + 2, C = A + 3;
                b.tri(A, D, C);
                b.tri(A, C, B);
            }
        }
    } else {
        // A closed profile repeats its first point as an extra column, so u can reach 1 there.
        const std::size_t cols = o.closedProfile ? pc + 1 : pc;
        const auto base = static_cast<std::uint32_t>(b.v.size());
        for (std::size_t r = 0; r < rings; ++r)
            for (std::size_t k = 0; k < cols; ++k) {
                const std::size_t kk = k % pc;
                glm::vec2 nn;
                // Adding the normals of the two adjoining segments gives their average direction
                // once dirOf() normalizes it; the ends of an open profile have just one segment to
                // use.
                if (o.closedProfile) nn = leftNormal(kk) + leftNormal((kk + pc - 1) % pc);
                else if (kk == 0) nn = leftNormal(0);
                else if (kk == pc - 1) nn = leftNormal(pc - 2);
                else nn = leftNormal(kk) + leftNormal(kk - 1);
                b.add(place(r, profile[kk]), dirOf(r, nn), {u[k], vOf(r)});
            }
        const auto c = static_cast<std::uint32_t>(cols);
        for (std::uint32_t r = 0; r + 1 < rings; ++r)
            for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(segs); ++k) {
                const std::uint32_t A = base + r * c + k, B = A + 1, D = A + c, C = D + 1;
                b.tri(A, D, C);
                b.tri(A, C, B);
            }
    }
    return b.finish("extrusion");
}

}  // namespace

Mesh roadRibbon(const std::vector<glm::vec3>& path, float width, const RoadOptions& o) {
    ExtrudeOptions e;
    e.closedPath = o.closedPath;
    // Defaulting to the width makes one texture repeat as long as the road is wide.
    e.uvLength = o.uvLength > 0.0f ? o.uvLength : width;
    e.color = o.color;
    const float h = width * 0.5f;
    Mesh road = extrude({{-h, 0.0f}, {h, 0.0f}}, path, e);
    if (o.thickness > 0.0f) {
        // The skirts are separate sweeps, one running up and one running down, so that both face
        // away from the road. The underside stays open.
        road.append(extrude({{-h, -o.thickness}, {-h, 0.0f}}, path, e));
        road.append(extrude({{h, 0.0f}, {h, -o.thickness}}, path, e));
    }
    road.name = "road";
    return road;
}

Mesh roadRibbon(const std::vector<glm::vec3>& path, const std::vector<float>& widths, const RoadOptions& o) {
    // A unit-wide profile scaled per ring by half the local width.
    std::vector<float> half;
    half.reserve(path.size());
    float maxWidth = 0.0f;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const float w = widths.empty() ? 1.0f : widths[std::min(i, widths.size() - 1)];
        // Stores the full width, because the profile spans -0.5 to 0.5: a width of 6 puts the
        // edges at -3 and 3. Negative widths become 0.
        half.push_back(std::max(0.0f, w));
        maxWidth = std::max(maxWidth, w);
    }
    ExtrudeOptions e;
    e.closedPath = o.closedPath;
    // v needs one scale for the whole road, so the widest point sets it; the floor covers roads
    // whose widths are all zero.
    e.uvLength = o.uvLength > 0.0f ? o.uvLength : std::max(1e-3f, maxWidth);
    e.color = o.color;
    Mesh road = extrudeScaled({{-0.5f, 0.0f}, {0.5f, 0.0f}}, path, e, half);
    if (o.thickness > 0.0f) {
        // The factors act on x alone, so the skirt depth is the same at wide and narrow points.
        road.append(extrudeScaled({{-0.5f, -o.thickness}, {-0.5f, 0.0f}}, path, e, half));
        road.append(extrudeScaled({{0.5f, 0.0f}, {0.5f, -o.thickness}}, path, e, half));
    }
    road.name = "road";
    return road;
}

}  // namespace engine::render::shapes
