/*
 * Turns shared mesh data into a Bullet shape: empty without vertices, a hull when convex, carried
 * by a body or short of one triangle, otherwise the exact triangles. The triangle shape reads
 * buffers held by this collider, so they must outlive it.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"

#include "engine/physics/Convert.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <spdlog/spdlog.h>

namespace engine::physics {

MeshCollider::MeshCollider() = default;
// The copy shares the mesh but starts without buffers; makeShape fills its own.
MeshCollider::MeshCollider(const MeshCollider& other)
    : Cloneable<MeshCollider, Collider>(other), mesh_(other.mesh_), convex_(other.convex_) {}
MeshCollider::~MeshCollider() = default;

void MeshCollider::setMesh(MeshShapeDataPtr mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const glm::vec3& scale) const {
    if (!mesh_ || mesh_->vertices.empty()) return std::make_unique<btEmptyShape>();
    // A kinematic body counts here too; a trigger on a body may keep its triangles.
    const bool onDynamicBody = attachedRigidBody() && !isTrigger();
    if (convex_ || onDynamicBody || mesh_->indices.size() < 3) {
        if (!convex_ && onDynamicBody)
            spdlog::warn("physics: mesh collider on '{}' is not convex but moves with a body; using its hull",
                         gameObject().name());
        auto hull = std::make_unique<btConvexHullShape>();
        // Scale is baked into the points; false puts off the bounds until all are added.
        for (const glm::vec3& v : mesh_->vertices) hull->addPoint(toBt(v * scale), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        return hull;
    }
    // Refilling these buffers invalidates an earlier triangle shape, so PhysicsWorld drops the old
    // shape before calling.
    vertexCopy_.clear();
    vertexCopy_.reserve(mesh_->vertices.size() * 3);
    for (const glm::vec3& v : mesh_->vertices) {
        const glm::vec3 s = v * scale;
        vertexCopy_.insert(vertexCopy_.end(), {s.x, s.y, s.z});
    }
    // Leftover indices are dropped: 8 indices give 2 triangles, using 6.
    const std::size_t triangles = mesh_->indices.size() / 3;
    indexCopy_.assign(mesh_->indices.begin(), mesh_->indices.begin() + static_cast<std::ptrdiff_t>(triangles * 3));
    for (int& i : indexCopy_)
        if (i < 0 || static_cast<std::size_t>(i) >= mesh_->vertices.size()) i = 0;  // bad index: degenerate triangle
    triangles_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangles), indexCopy_.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(mesh_->vertices.size()), vertexCopy_.data(), 3 * static_cast<int>(sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true);
}

// Volume of the scaled bounding box, not of the mesh; a flat mesh gives 0, which gatherParts
// raises to 1e-6 when sharing out mass.
float MeshCollider::volume(const glm::vec3& scale) const {
    if (!mesh_ || mesh_->vertices.empty()) return 0.0f;
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& v : mesh_->vertices) {
        lo = glm::min(lo, v * scale);
        hi = glm::max(hi, v * scale);
    }
    const glm::vec3 d = hi - lo;
    return d.x * d.y * d.z;
}

}  // namespace engine::physics
