#pragma once
// Mesh collider from triangle data in the object's own space. Convex: the hull of the vertices
// (works on moving bodies). Not convex: the exact triangles, for static level geometry only
// (a non-convex mesh on a dynamic body falls back to its hull, with a warning).

#include "engine/physics/Collider.h"

#include <cstdint>
#include <memory>
#include <vector>

class btTriangleIndexVertexArray;

namespace engine::physics {

/// Triangle soup shared between colliders (positions and 3 indices per triangle).
struct MeshShapeData {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
};
using MeshShapeDataPtr = std::shared_ptr<const MeshShapeData>;

class MeshCollider : public Cloneable<MeshCollider, Collider> {
public:
    MeshCollider();
    MeshCollider(const MeshCollider& other);
    ~MeshCollider() override;

    const MeshShapeDataPtr& mesh() const { return mesh_; }
    void setMesh(MeshShapeDataPtr mesh);
    bool convex() const { return convex_; }
    void setConvex(bool convex);  ///< default false

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;

private:
    MeshShapeDataPtr mesh_;
    bool convex_ = false;
    mutable std::unique_ptr<btTriangleIndexVertexArray> triangles_;  // view on mesh_ for Bullet
    mutable std::vector<int> indexCopy_;
    mutable std::vector<float> vertexCopy_;  // scaled positions
};

}  // namespace engine::physics
