// Capsules against mesh triangles: the exact closest points of a segment and a triangle, and the
// contacts a world makes with them, against the contacts Bullet's own convex test makes.
#include "engine/physics/TriangleContact.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using engine::physics::closestSegmentTriangle;

/// The nearest distance between the segment and the triangle by dense sampling of both.
btScalar sampledDistance(const btVector3& p, const btVector3& q, const btVector3& a, const btVector3& b,
                         const btVector3& c) {
    // Gives 61 points on the segment and 1891 on the triangle. Samples on the triangle's 2-unit
    // sides are 2/60 = 0.033 apart, so the result can lie a little above the true distance, but
    // not below it except for rounding.
    constexpr int kSteps = 60;
    btScalar best = BT_LARGE_FLOAT;
    for (int i = 0; i <= kSteps; ++i) {
        const btVector3 s = p + (q - p) * (btScalar(i) / kSteps);
        for (int u = 0; u <= kSteps; ++u)
            for (int v = 0; u + v <= kSteps; ++v) {
                // Keeping u + v within kSteps keeps the point inside the triangle: u = 60, v = 0
                // is the corner b, and u = v = 30 the middle of the edge from b to c.
                const btVector3 t = a + (b - a) * (btScalar(u) / kSteps) + (c - a) * (btScalar(v) / kSteps);
                best = std::min(best, s.distance(t));
            }
    }
    return best;
}

TEST(SegmentTriangle, ClosestPointsAgreeWithSamplingOverEveryRegion) {
    // A right triangle in the plane y = 0, whose long edge runs along x + z = 2. A point of the
    // plane with x and z positive is inside when their sum is below 2.
    const btVector3 a(0, 0, 0), b(2, 0, 0), c(0, 0, 2);
    struct Case {
        const char* what;
        btVector3 p, q;
    };
    // The cases put the nearest point on the face, an edge or a corner, from both sides of the
    // plane. The last has equal ends, a segment of length zero: its nearest point is (0.5, 0,
    // 0.5), at distance 0.3.
    const Case cases[] = {
        {"above the face, level", {0.3f, 0.5f, 0.3f}, {0.9f, 0.5f, 0.6f}},
        {"above the face, tilted", {0.3f, 0.2f, 0.3f}, {0.8f, 0.9f, 0.4f}},
        {"beside the long edge", {1.6f, 0.1f, 1.6f}, {2.0f, 0.3f, 1.1f}},
        {"across an edge, above", {-0.5f, 0.2f, 1.0f}, {0.5f, 0.2f, 1.0f}},
        {"beyond a corner", {2.5f, -0.3f, -0.4f}, {3.0f, 0.4f, -0.2f}},
        {"under the face", {0.2f, -0.4f, 0.2f}, {0.6f, -0.3f, 0.9f}},
        {"through the plane beside it", {2.0f, -1.0f, 2.0f}, {2.2f, 1.0f, 2.1f}},
        {"a point", {0.5f, 0.3f, 0.5f}, {0.5f, 0.3f, 0.5f}},
    };
    for (const Case& k : cases) {
        const auto closest = closestSegmentTriangle(k.p, k.q, a, b, c);
        ASSERT_FALSE(closest.crosses) << k.what;
        // The tolerance allows for the coarse sampling; the checks after it can be much tighter.
        EXPECT_NEAR(closest.distance, sampledDistance(k.p, k.q, a, b, c), 0.03f) << k.what;
        EXPECT_NEAR(closest.onSegment.distance(closest.onTriangle), closest.distance, 1e-5f) << k.what;
        // The points lie on their own shapes.
        const btVector3 n = (b - a).cross(c - a).normalized();
        EXPECT_NEAR(n.dot(closest.onTriangle - a), 0.0f, 1e-5f) << k.what;
        const btVector3 along = k.q - k.p;
        // The cross product's length grows with the distance from the segment's line. For the
        // zero-length segment it is 0 whatever the point, so this check says nothing there.
        EXPECT_NEAR(along.cross(closest.onSegment - k.p).length(), 0.0f, 1e-5f) << k.what;
    }
}

TEST(SegmentTriangle, ASegmentThroughTheTriangleCrossesIt) {
    const btVector3 a(0, 0, 0), b(2, 0, 0), c(0, 0, 2);
    // Meets the plane 0.4 of the way along, at (0.54, 0, 0.46); the sum of 1 is inside the
    // triangle.
    EXPECT_TRUE(closestSegmentTriangle({0.5f, -0.2f, 0.5f}, {0.6f, 0.3f, 0.4f}, a, b, c).crosses);
    EXPECT_TRUE(closestSegmentTriangle({0.5f, 0.0f, 0.5f}, {0.5f, 0.4f, 0.5f}, a, b, c).crosses);  // an end on it
    // Passes through the plane at x = z = 1.5, where the sum of 3 is beyond the long edge.
    EXPECT_FALSE(closestSegmentTriangle({1.5f, -0.2f, 1.5f}, {1.5f, 0.3f, 1.5f}, a, b, c).crosses);
}

/// A collision world holding a small sloping ground mesh and one capsule (in a compound, as
/// the engine's bodies are), with or without the exact capsule test.
struct CapsuleOnMesh {
    explicit CapsuleOnMesh(bool exact) {
        // The returned function object is kept as a member declared before the world, so it
        // outlives the world that may use it.
        if (exact) triangleFunc = engine::physics::TriangleContactAlgorithm::install(dispatcher, config);
        const float heights[3][3] = {{0.0f, 0.1f, 0.3f}, {0.05f, 0.2f, 0.1f}, {0.0f, -0.1f, 0.4f}};
        for (int x = 0; x < 3; ++x)
            for (int z = 0; z < 3; ++z) vertices.insert(vertices.end(), {x * 1.0f, heights[x][z], z * 1.0f});
        for (int x = 0; x < 2; ++x)
            for (int z = 0; z < 2; ++z) {
                // Vertices are stored z first, so i + 1 is the next one in z and i + 3 the next in
                // x. Both triangles of a cell are wound to face up.
                const int i = x * 3 + z;
                indices.insert(indices.end(), {i, i + 1, i + 3, i + 1, i + 4, i + 3});
            }
        // Bullet keeps pointers into the two vectors, so they must be filled by now and not grow
        // afterwards. The strides are in bytes.
        mesh = std::make_unique<btTriangleIndexVertexArray>(8, indices.data(), 3 * int(sizeof(int)), 9,
                                                             vertices.data(), 3 * int(sizeof(float)));
        groundShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        ground.setCollisionShape(groundShape.get());
        world.addCollisionObject(&ground);
        link.addChildShape(btTransform::getIdentity(), &capsule);
        body.setCollisionShape(&link);
        world.addCollisionObject(&body);
    }
    ~CapsuleOnMesh() {
        // Both objects are declared after the world and destroyed before it, so they must be taken
        // out first.
        world.removeCollisionObject(&body);
        world.removeCollisionObject(&ground);
    }
    /// The deepest contact point after one collision pass with the capsule at `pose`.
    const btManifoldPoint* deepest(const btTransform& pose) {
        body.setWorldTransform(pose);
        world.performDiscreteCollisionDetection();
        // Stays null when nothing touches. The result points into a manifold, so it holds until
        // the next collision pass or forget().
        const btManifoldPoint* best = nullptr;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            for (int i = 0; i < manifold->getNumContacts(); ++i) {
                const btManifoldPoint& point = manifold->getContactPoint(i);
                // Distances are negative in penetration, so -0.02 counts as deeper than 0.01.
                if (!best || point.getDistance() < best->getDistance()) best = &point;
            }
            // Tells which way round the pair is, which decides the body the normal belongs to.
            // Without a manifold the old value stays.
            flipped = manifold->getBody0() == &ground;
        }
        return best;
    }
    // The hit point is set only when the ray hits, so x and z must lie over the mesh, between 0
    // and 2.
    btScalar surface(btScalar x, btScalar z) {
        btCollisionWorld::ClosestRayResultCallback down(btVector3(x, 5, z), btVector3(x, -5, z));
        world.rayTest(down.m_rayFromWorld, down.m_rayToWorld, down);
        return down.m_hitPointWorld.y();
    }
    // Manifolds keep points from one pass to the next; clearing them stops a contact of the last
    // pose from counting for the new one.
    void forget() {
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) dispatcher.getManifoldByIndexInternal(m)->clearManifold();
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<engine::physics::TriangleContactAlgorithm::CreateFunc> triangleFunc;
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    btCollisionObject ground;
    // The height is between the centres of the caps, so the capsule is 0.33 + 2 * 0.06 = 0.45
    // long, along z.
    btCapsuleShapeZ capsule{0.06f, 0.33f};
    btCompoundShape link{true, 1};
    btCollisionObject body;
    bool flipped = false;
};

TEST(TriangleContact, ACapsuleTouchesTheMeshWhereBulletsConvexTestSaysAndAsDeep) {
    CapsuleOnMesh exact(true), bullet(false);
    std::mt19937 rng(11);
    // Half the capsule's length is 0.225, so staying 0.3 from the mesh's rim keeps it from hanging
    // over the edge.
    std::uniform_real_distribution<float> across(0.3f, 1.7f), height(-0.01f, 0.25f), angle(-3.1f, 3.1f),
        tilt(-0.6f, 0.6f);
    int touching = 0;
    for (int i = 0; i < 600; ++i) {
        const float x = across(rng), z = across(rng);
        // The capsule a little above (or just into) the surface under its centre.
        btTransform pose(btQuaternion(angle(rng), tilt(rng), tilt(rng)), btVector3(x, bullet.surface(x, z), z));
        // The 0.06 is the capsule's radius: lying level on flat ground, it would sit between 0.01
        // deep and 0.25 clear.
        pose.getOrigin() += btVector3(0, 0.06f + height(rng), 0);
        exact.forget();
        bullet.forget();
        const btManifoldPoint* mine = exact.deepest(pose);
        const btManifoldPoint* theirs = bullet.deepest(pose);
        ASSERT_EQ(mine != nullptr, theirs != nullptr) << "pose " << i;
        if (!mine) continue;
        ++touching;
        EXPECT_NEAR(mine->getDistance(), theirs->getDistance(), 2e-3f) << "pose " << i;
        // A dot product of 0.99 allows the normals to differ by about 8 degrees.
        EXPECT_GT(mine->m_normalWorldOnB.dot(theirs->m_normalWorldOnB), 0.99f) << "pose " << i;
        EXPECT_EQ(exact.flipped, bullet.flipped);
    }
    EXPECT_GT(touching, 100);  // the table reaches the surface often enough to mean something
}

// A quarter turn about x stands the capsule upright with its centre on the surface, so its core
// runs 0.165 above and below it.
TEST(TriangleContact, ADeepCapsuleIsLeftToBulletsPenetrationTest) {
    CapsuleOnMesh exact(true), bullet(false);
    // The core passes through the mesh: the same contact as Bullet's, from Bullet's own test.
    const btTransform pose(btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI),
                           btVector3(0.8f, bullet.surface(0.8f, 0.9f), 0.9f));
    const btManifoldPoint* mine = exact.deepest(pose);
    const btManifoldPoint* theirs = bullet.deepest(pose);
    ASSERT_TRUE(mine && theirs);
    // Much stricter than the 2e-3 used above, since both depths should come from the same
    // computation.
    EXPECT_FLOAT_EQ(mine->getDistance(), theirs->getDistance());
}

}  // namespace
