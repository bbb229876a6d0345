/*
 * Finds the contact between a capsule and a mesh triangle by measuring the capsule's middle
 * segment against the triangle. install registers a create function with the dispatcher, which
 * then builds the algorithm for such pairs, and processCollision runs on it. That tries
 * capsuleContact first, which gets the closest points from closestSegmentTriangle and reports at
 * most one contact. When it returns false, Bullet's own convex test handles the pair. The geometry
 * helpers keep no state and are given world-space points.
 */
#include "engine/physics/TriangleContact.h"

#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

namespace engine::physics {

namespace {

/// The point of triangle abc nearest p, by the region of the triangle (corner, edge or face)
/// that p lies over.
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    // Neither edge leaving a leads toward p, so no point of the triangle is nearer than a.
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc is c's unnormalised weight; at or below zero, p lies on or outside edge ab. With a
    // (0,0,0), b (2,0,0), c (0,2,0) and p (1,-1,0), d1 is 2, d3 is -2 and vc is -8, so the answer
    // is halfway along ab, at (1,0,0).
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    // The two differences are p's progress along bc measured from b and from c; neither being
    // negative puts p between those corners.
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // p is over the face, so the three weights are scaled to add up to 1.
    const btScalar inv = 1 / (va + vb + vc);
    return a + ab * (vb * inv) + ac * (vc * inv);
}

/// The closest points of segments [p1, q1] and [p2, q2].
void closestSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                     btVector3& on1, btVector3& on2) {
    // Compared with squared lengths: a segment no longer than about 1e-6 counts as a point, which
    // keeps its length out of the divisions below.
    constexpr btScalar kTiny = btScalar(1e-12);
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) {
    } else if (a <= kTiny) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2);
            const btScalar denom = a * e - b * b;
            // Parallel segments give a zero denom and have no single nearest pair, so s starts at
            // p1 and t is worked out from it.
            s = denom > 0 ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            // Once t is clamped to an end, s must be found again for that end. For (0,0,0)-(4,0,0)
            // against (3,1,0)-(4,2,0), s is first 0.5 and t is -1; clamping t to 0 moves s to
            // 0.75, the point (3,0,0).
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    on1 = p1 + d1 * s;
    on2 = p2 + d2 * t;
}

}  // namespace

SegmentTriangleClosest closestSegmentTriangle(const btVector3& p, const btVector3& q, const btVector3& a,
                                              const btVector3& b, const btVector3& c) {
    SegmentTriangleClosest best;
    const btVector3 normal = (b - a).cross(c - a);
    const btScalar dp = normal.dot(p - a), dq = normal.dot(q - a);
    if ((dp <= 0 && dq >= 0) || (dp >= 0 && dq <= 0)) {
        // The segment meets the triangle's plane: through the triangle, or beside it.
        const btScalar span = dp - dq;
        // Signed distances of 3 and -1 put x three quarters of the way from p to q. A zero span
        // means the segment lies in the plane, where only p is tested here; one that enters from
        // outside gets distance 0 from the edge tests.
        const btVector3 x = span != 0 ? p + (q - p) * (dp / span) : p;
        // The normal's length is twice the triangle's area, so the squared tolerance grows with
        // the triangle.
        if (closestOnTriangle(x, a, b, c).distance2(x) <= btScalar(1e-12) * normal.length()) {
            best.crosses = true;
            return best;
        }
    }
    // Otherwise the closest points are an end of the segment over the triangle, or the segment
    // against one of the triangle's edges.
    btScalar bestSquared = BT_LARGE_FLOAT;
    auto consider = [&](const btVector3& onSegment, const btVector3& onTriangle) {
        const btScalar squared = onSegment.distance2(onTriangle);
        // On a tie the earlier candidate stays, so the segment's ends win over the edges.
        if (squared < bestSquared) {
            bestSquared = squared;
            best.onSegment = onSegment;
            best.onTriangle = onTriangle;
        }
    };
    consider(p, closestOnTriangle(p, a, b, c));
    consider(q, closestOnTriangle(q, a, b, c));
    const btVector3* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        btVector3 onSegment, onEdge;
        closestSegments(p, q, *corners[i], *corners[(i + 1) % 3], onSegment, onEdge);
        consider(onSegment, onEdge);
    }
    best.distance = btSqrt(bestSquared);
    return best;
}

bool TriangleContactAlgorithm::capsuleContact(const btCollisionObjectWrapper& body0,
                                              const btCollisionObjectWrapper& body1,
                                              btManifoldResult& result) const {
    const bool capsuleFirst = body0.getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    // If body0 is not a capsule, body1 is taken to be one; install registers only capsule and
    // triangle pairs.
    const btCollisionObjectWrapper& capsuleSide = capsuleFirst ? body0 : body1;
    const btCollisionObjectWrapper& triangleSide = capsuleFirst ? body1 : body0;
    if (triangleSide.getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return false;
    const auto& capsule = static_cast<const btCapsuleShape&>(*capsuleSide.getCollisionShape());
    const auto& triangle = static_cast<const btTriangleShape&>(*triangleSide.getCollisionShape());

    const btTransform& pose = capsuleSide.getWorldTransform();
    // The segment joins the centres of the capsule's two round ends; the radius comes in later, as
    // the margin.
    const btVector3 halfAxis = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
    const btTransform& placed = triangleSide.getWorldTransform();
    const SegmentTriangleClosest closest =
        closestSegmentTriangle(pose.getOrigin() - halfAxis, pose.getOrigin() + halfAxis, placed * triangle.m_vertices1[0],
                               placed * triangle.m_vertices1[1], placed * triangle.m_vertices1[2]);
    // Through the triangle or touching its core: only a penetration test can say how deep.
    if (closest.crosses || closest.distance < btScalar(1e-5)) return false;

    const btScalar capsuleMargin = capsule.getMarginNonVirtual();
    const btScalar triangleMargin = triangle.getMarginNonVirtual();
    // Negative when the surfaces overlap: a distance of 0.5 with margins of 0.45 and 0.04 leaves a
    // gap of 0.01.
    const btScalar depth = closest.distance - capsuleMargin - triangleMargin;
    // True here means settled without a contact, so the convex test is not run for a pair too far
    // apart.
    if (depth > manifold_->getContactBreakingThreshold() + result.m_closestPointDistanceThreshold) return true;
    const btVector3 towardCapsule = (closest.onSegment - closest.onTriangle) / closest.distance;
    // Bullet wants the normal and the point on the second body. With the triangle second, the
    // point is on its margin surface; with the capsule second, the normal flips and the point is
    // on the capsule's surface.
    if (capsuleFirst)
        result.addContactPoint(towardCapsule, closest.onTriangle + towardCapsule * triangleMargin, depth);
    else
        result.addContactPoint(-towardCapsule, closest.onSegment - towardCapsule * capsuleMargin, depth);
    return true;
}

void TriangleContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                                btManifoldResult* result) {
    if (exact_ && manifold_) {
        // Must come before capsuleContact, because addContactPoint stores into the manifold set
        // here.
        result->setPersistentManifold(manifold_);
        if (capsuleContact(*body0, *body1, *result)) return;
    }
    btConvexConvexAlgorithm::processCollision(body0, body1, info, result);
}

TriangleContactAlgorithm::CreateFunc::CreateFunc(const btConvexConvexAlgorithm::CreateFunc& like)
    : btConvexConvexAlgorithm::CreateFunc(like.m_pdSolver) {
    // The base constructor takes only the depth solver, so these are copied by hand. A nonzero
    // iteration count also turns the exact test off in each algorithm made.
    m_numPerturbationIterations = like.m_numPerturbationIterations;
    m_minimumPointsPerturbationThreshold = like.m_minimumPointsPerturbationThreshold;
}

btCollisionAlgorithm* TriangleContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriangleContactAlgorithm));
    // Built in place in the dispatcher's memory, which the dispatcher also takes back, so it must
    // not be deleted directly.
    return new (memory) TriangleContactAlgorithm(info.m_manifold, info, body0, body1, m_pdSolver,
                                                 m_numPerturbationIterations, m_minimumPointsPerturbationThreshold);
}

std::unique_ptr<TriangleContactAlgorithm::CreateFunc> TriangleContactAlgorithm::install(btCollisionDispatcher& dispatcher,
                                                                                     btCollisionConfiguration& config) {
    btCollisionAlgorithmCreateFunc* convex =
        config.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE);
    const auto* like = dynamic_cast<const btConvexConvexAlgorithm::CreateFunc*>(convex);
    // Leaves the dispatcher as it was.
    if (!like) return nullptr;
    auto func = std::make_unique<CreateFunc>(*like);
    // The dispatcher holds a bare pointer; the returned unique_ptr is the owner.
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, func.get());
    // The swapped order is replaced only if the configuration uses the same convex function for
    // it.
    if (config.getCollisionAlgorithmCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE) == convex)
        dispatcher.registerCollisionCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, func.get());
    return func;
}

}  // namespace engine::physics
