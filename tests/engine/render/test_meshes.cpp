// Procedural meshes: normals, winding and the road ribbon's width.

#include "engine/render/Mesh.h"
#include "engine/render/Shapes.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>

using namespace engine::render;

namespace {

// Tests the shape builders and mesh operations by measuring the geometry they give. A table of
// shapes is checked for unit normals and outward faces, with face directions worked out again from
// the indices by faceNormal; mirroring, removal of faces and bounds are then checked on single
// shapes. The road ribbon is measured against its path by expectRibbonWidths, which counts on two
// vertices per path point, left then right. Each test builds its own meshes, so their order does
// not matter.
struct ShapeCase {
    std::string name;
    // A function and not a finished mesh, so the shape is built inside the test, under the trace
    // that names it.
    std::function<Mesh()> make;
    // False for the plane, which has no inside for its faces to point away from.
    bool convexAroundOrigin;
};

std::vector<ShapeCase> shapeCases() {
    using shapes::Shading;
    return {
        {"box",
         [] {
             return shapes::box({2, 1, 3});
         },
         true},
        {"plane",
         [] {
             return shapes::plane({4, 4}, 3);
         },
         false},
        {"cylinder smooth", [] { return shapes::cylinder(1, 2, 10, Shading::Smooth); }, true},
        {"cylinder flat", [] { return shapes::cylinder(1, 2, 10, Shading::Flat); }, true},
        {"cone", [] { return shapes::cone(1, 2, 7); }, true},
        {"cone smooth", [] { return shapes::cone(1, 2, 12, Shading::Smooth); }, true},
        {"sphere", [] { return shapes::sphere(1.5f, 12, 8); }, true},
        {"sphere flat", [] { return shapes::sphere(1.0f, 6, 4, Shading::Flat); }, true},
        {"capsule", [] { return shapes::capsule(0.5f, 2.0f, 12, 8); }, true},
    };
}

// Not normalised: the length is twice the triangle's area, and 0 for a collapsed one. The corners
// (0,0,0), (0,0,1), (1,0,0) give (0,1,0), so a front face has its corners counter-clockwise as
// seen by the viewer.
glm::vec3 faceNormal(const Mesh& m, std::size_t t) {
    const auto& v = m.vertices();
    const auto& i = m.indices();
    const glm::vec3 a = v[i[t * 3]].position, b = v[i[t * 3 + 1]].position, c = v[i[t * 3 + 2]].position;
    return glm::cross(b - a, c - a);
}

}  // namespace

TEST(RenderShapes, NormalsAreUnitAndAgreeWithWinding) {
    for (const auto& sc : shapeCases()) {
        SCOPED_TRACE(sc.name);
        const Mesh m = sc.make();
        // An empty mesh would pass every loop below without checking anything.
        ASSERT_GT(m.triangleCount(), 0u);
        for (const Vertex& v : m.vertices()) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        for (std::size_t t = 0; t < m.triangleCount(); ++t) {
            const glm::vec3 fn = faceNormal(m, t);
            // A triangle with next to no area has no direction worth testing.
            if (glm::length(fn) < 1e-8f) continue;
            // The front (cross(b-a, c-a)) must face the way the shading normals face, or the
            // renderer's back-face culling would show the inside.
            for (int k = 0; k < 3; ++k)
                ASSERT_GT(glm::dot(fn, m.vertices()[m.indices()[t * 3 + k]].normal), 0.0f) << "triangle " << t;
            // Catches what the check above cannot: normals and winding both turned inwards still
            // agree with each other. In a convex shape around the origin, the way from the origin
            // to a face's centre leads outwards.
            if (sc.convexAroundOrigin) {
                const glm::vec3 centroid =
                    (m.vertices()[m.indices()[t * 3]].position + m.vertices()[m.indices()[t * 3 + 1]].position +
                     m.vertices()[m.indices()[t * 3 + 2]].position) /
                    3.0f;
                ASSERT_GT(glm::dot(fn, centroid), 0.0f) << "triangle " << t << " faces inwards";
            }
        }
    }
}

TEST(RenderShapes, MirroringTransformKeepsFacesOutward) {
    Mesh m = shapes::box(glm::vec3(1.0f));
    // Mirroring turns the winding round. The box's face at x = 0.5 lands at x = -0.5, but with its
    // indices in the old order it would still face +x, into the box, so transform has to reverse
    // the triangles.
    m.transform(glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)));
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        const glm::vec3 c = (m.vertices()[m.indices()[t * 3]].position + m.vertices()[m.indices()[t * 3 + 1]].position +
                             m.vertices()[m.indices()[t * 3 + 2]].position) /
                            3.0f;
        EXPECT_GT(glm::dot(faceNormal(m, t), c), 0.0f);
        // The stored normals are checked apart from the winding, since either could be wrong
        // alone.
        EXPECT_GT(glm::dot(m.vertices()[m.indices()[t * 3]].normal, c), 0.0f);
    }
}

// The hidden faces of props go, and only they: the rest of the mesh and its vertices stay as
// they were, renumbered.
TEST(RenderShapes, RemoveFacingDropsOnlyThoseFacesAndTheirVertices) {
    struct Case {
        const char* name;
        Mesh mesh;
        glm::vec3 direction;
        std::size_t triangles, vertices;
    };
    // The box loses 2 of 12 triangles and 4 of 24 vertices. The cylinder keeps 12 side triangles
    // and the 6 of its lower cap, with three vertices each: 18 * 3 = 54. The plane has one side,
    // so from below nothing goes, and from above everything does.
    const Case cases[] = {
        {"box underside", shapes::box({2, 1, 3}), {0, -1, 0}, 10, 20},
        {"flat cylinder caps", shapes::cylinder(1, 2, 6, shapes::Shading::Flat), {0, 1, 0}, 18, 54},
        {"plane seen from below", shapes::plane({4, 4}, 2), {0, -1, 0}, 8, 9},
        {"plane's top", shapes::plane({4, 4}, 2), {0, 1, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m = c.mesh;
        m.removeFacing(c.direction);
        EXPECT_EQ(m.triangleCount(), c.triangles);
        EXPECT_EQ(m.vertexCount(), c.vertices);
        // An index left with its old number could point past the shortened vertex list.
        for (std::uint32_t i : m.indices()) ASSERT_LT(i, m.vertexCount());
        for (std::size_t t = 0; t < m.triangleCount(); ++t)
            EXPECT_LT(glm::dot(glm::normalize(faceNormal(m, t)), c.direction), 0.99f) << "triangle " << t;
    }
    // The box's sides keep their exact corners.
    Mesh box = shapes::box({2, 1, 3});
    box.removeFacing({0, -1, 0});
    // The lowest y is still -0.5 because the four sides have their own vertices at the bottom
    // corners.
    EXPECT_EQ(box.bounds().min, glm::vec3(-1.0f, -0.5f, -1.5f));
    EXPECT_EQ(box.bounds().max, glm::vec3(1.0f, 0.5f, 1.5f));
}

TEST(RenderShapes, BoundsFollowTransforms) {
    const Mesh m = shapes::box({2, 2, 2});
    EXPECT_EQ(m.bounds().min, glm::vec3(-1));
    EXPECT_EQ(m.bounds().max, glm::vec3(1));
    // A 45 degree turn about y widens the box to the diagonal.
    const Bounds b =
        m.bounds().transformed(glm::rotate(glm::translate(glm::mat4(1.0f), {5, 0, 0}), glm::radians(45.0f), {0, 1, 0}));
    // The half width becomes cos 45 + sin 45 = 1.414. The turn comes before the move by 5, which
    // is why 5 is taken off again.
    EXPECT_NEAR(b.max.x - 5.0f, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.max.y, 1.0f, 1e-5f);
}

namespace {

// The road ribbon has two vertices per ring (left, right) for its top surface.
void expectRibbonWidths(const Mesh& road, const std::vector<glm::vec3>& path, const std::vector<float>& widths) {
    // Holds for a ribbon without thickness. The path needs at least two points, or path.size() - 2
    // below would wrap round.
    ASSERT_EQ(road.vertexCount(), path.size() * 2);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const glm::vec3 l = road.vertices()[2 * i].position, r = road.vertices()[2 * i + 1].position;
        // Measured square to each segment that meets the point, the width is the one asked for
        // (mitred corners keep the road equally wide through bends).
        for (std::size_t s : {i == 0 ? 0 : i - 1, std::min(i, path.size() - 2)}) {
            // Point i is measured against the segments before and after it: of five points, point
            // 2 uses segments 1 and 2. The first and last points have one segment, which is
            // measured twice.
            glm::vec3 d = path[s + 1] - path[s];
            // Drops the slope, so directions are taken in the ground plane.
            d.y = 0;
            d = glm::normalize(d);
            // Removes the part that runs along the road. At a right-angled bend 8 wide, left to
            // right is 11.3 along the mitre, but 8 square to either segment.
            const glm::vec3 across = r - l - d * glm::dot(r - l, d);
            EXPECT_NEAR(glm::length(across), widths[i], 1e-3f) << "point " << i;
        }
        EXPECT_NEAR(glm::length((l + r) * 0.5f - path[i]), 0.0f, 1e-3f) << "centred on the path at " << i;
        EXPECT_GT(road.vertices()[2 * i].normal.y, 0.99f);
    }
}

}  // namespace

TEST(RenderShapes, RoadRibbonKeepsItsWidthThroughBends) {
    const std::vector<glm::vec3> path = {{0, 0, 0}, {0, 0, 10}, {6, 0, 18}, {16, 0, 20}, {26, 0, 14}};
    expectRibbonWidths(shapes::roadRibbon(path, 8.0f), path, std::vector<float>(path.size(), 8.0f));
    // One width per path point; at the bends each must hold against both segments that meet there.
    const std::vector<float> widths = {6, 8, 10, 8, 4};
    expectRibbonWidths(shapes::roadRibbon(path, widths), path, widths);
}

TEST(RenderShapes, RoadRibbonTexturesAlongItsLength) {
    const std::vector<glm::vec3> path = {{0, 0, 0}, {0, 0, 10}, {0, 0, 25}};
    shapes::RoadOptions o;
    o.uvLength = 5.0f;
    const Mesh road = shapes::roadRibbon(path, 4.0f, o);
    // Across the road u runs from 0 at the left vertex to 1 at the right.
    EXPECT_NEAR(road.vertices()[0].uv.x, 0.0f, 1e-6f);
    EXPECT_NEAR(road.vertices()[1].uv.x, 1.0f, 1e-6f);
    EXPECT_NEAR(road.vertices()[4].uv.y, 5.0f, 1e-5f);  // 25 units at 5 per repeat
    shapes::RoadOptions thick;
    thick.thickness = 0.5f;
    const Mesh slab = shapes::roadRibbon(path, 4.0f, thick);
    // The path lies at y = 0, so the thickness is added below the surface and the top stays on the
    // path.
    EXPECT_NEAR(slab.bounds().min.y, -0.5f, 1e-5f);
    // The surplus is twice the top's count, as much as two side walls with two triangles per
    // segment need.
    EXPECT_EQ(slab.triangleCount(), road.triangleCount() * 3);
}

TEST(RenderShapes, DegenerateInputGivesAnEmptyMesh) {
    // One point or none makes no segment, so there is nothing to draw.
    EXPECT_EQ(shapes::roadRibbon({{0, 0, 0}}, 4.0f).triangleCount(), 0u);
    EXPECT_EQ(shapes::roadRibbon({}, std::vector<float>{}).triangleCount(), 0u);
    // Repeated points along a path do not produce NaNs.
    const Mesh m = shapes::roadRibbon({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}}, 2.0f);
    // The first segment has length zero, and normalising its direction would divide 0 by 0.
    for (const Vertex& v : m.vertices()) EXPECT_FALSE(glm::any(glm::isnan(v.position)));
}
