#pragma once
// A capsule against one triangle of a static mesh (inside the physics module only).

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <memory>

class btCollisionDispatcher;
class btCollisionConfiguration;

namespace engine::physics {

/// The closest points of a segment [p, q] and a triangle abc, and their distance; `crosses`
/// when the segment passes through the triangle (the points are then not computed).
struct SegmentTriangleClosest {
    btVector3 onSegment;
    btVector3 onTriangle;
    btScalar distance = 0;
    bool crosses = false;
};
SegmentTriangleClosest closestSegmentTriangle(const btVector3& p, const btVector3& q, const btVector3& a,
                                              const btVector3& b, const btVector3& c);

/// A capsule against a mesh triangle, measured exactly: the capsule is a segment with a radius,
/// so its contact is the closest points of the segment and the triangle. Bullet runs its
/// general convex test (GJK) for each triangle a capsule overlaps, and the chain's links, which
/// drag on the road, made that the costliest test in a chained level. The contact is the one
/// GJK converges to, reported the same way: one point a triangle, its normal from the second
/// body toward the first, its depth the distance less both margins, nothing beyond the
/// manifold's breaking threshold. A segment through the triangle (a deep hit) goes to Bullet's
/// test, which measures penetration.
class TriangleContactAlgorithm final : public btConvexConvexAlgorithm {
public:
    TriangleContactAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& info,
                             const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                             btConvexPenetrationDepthSolver* depthSolver, int perturbations, int perturbationBelow)
        : btConvexConvexAlgorithm(manifold, info, body0, body1, depthSolver, perturbations, perturbationBelow),
          manifold_(manifold),
          exact_(perturbations == 0) {}

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    /// Makes the algorithm, with the same settings as the configuration's own convex one.
    struct CreateFunc final : btConvexConvexAlgorithm::CreateFunc {
        explicit CreateFunc(const btConvexConvexAlgorithm::CreateFunc& like);
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    /// Puts the algorithm in `dispatcher` for capsules against triangles, either way round,
    /// where `config` would run its convex test. The dispatcher uses what this returns until
    /// it is destroyed; nullptr when `config` has no convex algorithm of Bullet's kind.
    static std::unique_ptr<CreateFunc> install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);

private:
    /// Whether the exact contact was found (or found absent); false leaves it to GJK.
    bool capsuleContact(const btCollisionObjectWrapper& body0, const btCollisionObjectWrapper& body1,
                        btManifoldResult& result) const;

    btPersistentManifold* manifold_;  // the mesh pair's, shared by its triangles
    bool exact_;                      // off when Bullet is asked to perturb for more points
};

}  // namespace engine::physics
