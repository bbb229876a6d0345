#pragma once
// Triangle mesh on the CPU (positions, normals, uvs, colours, 32-bit indices) with its bounds.
// Shared between renderers through std::shared_ptr; the renderer uploads it on first use and
// again after any edit. Front faces wind clockwise seen from outside (cross(b-a, c-a) points out).
// A mesh that nothing reads again once drawn (merged scenery) can give up its CPU copy when
// uploaded: it keeps its bounds and counts, and is drawn only in the context it went to.

#include "engine/render/Bounds.h"
#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::u8vec4 color{255, 255, 255, 255};
};

struct GpuMesh;  // the renderer's buffers for a mesh

class Mesh {
public:
    Mesh() = default;
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);
    Mesh(Mesh&&) noexcept;
    Mesh& operator=(Mesh&&) noexcept;
    ~Mesh();

    std::string name;

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    /// Replaces the contents; bounds are recomputed and the GPU copy refreshed on next draw.
    void set(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    /// Edit in place, then call markChanged().
    std::vector<Vertex>& editVertices() { return vertices_; }
    void markChanged();

    const Bounds& bounds() const { return bounds_; }
    std::size_t vertexCount() const { return vertexCount_; }
    std::size_t triangleCount() const { return indexCount_ / 3; }

    /// Lets the CPU copy go once it is uploaded (vertices() and indices() are empty from then
    /// on); for meshes read by nothing but the renderer. An edit brings a copy back.
    void setDropCopyOnUpload(bool drop) { dropOnUpload_ = drop; }
    /// Whether the vertices and indices are still held (they are, unless dropped on upload).
    bool hasCpuCopy() const { return vertices_.size() == vertexCount_ && indices_.size() == indexCount_; }
    /// Renderer use, after an upload: drops the copy when setDropCopyOnUpload asked for it.
    void uploaded() const;
    /// Changes with every edit, and no two meshes ever share one (so a mesh made where a deleted
    /// one lived is still told apart from it).
    std::uint64_t revision() const { return revision_; }

    /// Smooth normals from the triangles (area-weighted; shared vertices are averaged).
    void recalculateNormals();
    /// Every triangle gets its own three vertices with the face normal (faceted low-poly look).
    void makeFlat();
    /// Drops the triangles that face along `direction` (within a degree or so) and the vertices
    /// only they used: faces no camera can see, like the underside of a prop on the ground,
    /// which would still cost vertex work every frame.
    void removeFacing(const glm::vec3& direction);
    /// Bakes a transform into the vertices (normals by the inverse transpose).
    void transform(const glm::mat4& m);
    /// Sets every vertex colour.
    void setColor(const Color& c);
    /// Appends another mesh placed by m (building static batches and compound props).
    void append(const Mesh& other, const glm::mat4& m = glm::mat4(1.0f));

    /// Renderer-owned GPU buffers; opaque to everyone else.
    GpuMesh* gpu() const { return gpu_.get(); }
    void setGpu(std::unique_ptr<GpuMesh> g) const;

private:
    void recalculateBounds();

    // Mutable only so that the renderer can let an uploaded copy go (uploaded()).
    mutable std::vector<Vertex> vertices_;
    mutable std::vector<std::uint32_t> indices_;
    std::size_t vertexCount_ = 0;
    std::size_t indexCount_ = 0;
    bool dropOnUpload_ = false;
    Bounds bounds_;
    std::uint64_t revision_ = nextRevision();
    static std::uint64_t nextRevision();
    struct GpuDeleter {
        void operator()(GpuMesh* g) const;
    };
    mutable std::unique_ptr<GpuMesh, GpuDeleter> gpu_;
};

using MeshPtr = std::shared_ptr<Mesh>;

/// Wraps a mesh for sharing: `auto tree = share(shapes::cone(...));`
inline MeshPtr share(Mesh m) { return std::make_shared<Mesh>(std::move(m)); }

}  // namespace engine::render
