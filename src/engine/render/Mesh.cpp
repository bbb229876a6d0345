/*
 * Holds a mesh's vertex and index lists and derives the rest from them: bounds, counts, normals
 * and a revision number. Edits that can move or replace vertices end in markChanged(), directly or
 * through set(), which takes a new revision and recomputes bounds and counts; edits to normals or
 * colours alone take only the revision. uploaded() may then free the lists while bounds and counts
 * stay.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cstdint>

#include "engine/render/gl/GpuMesh.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace engine::render {

// Column j of the matrix adds its absolute value times half-size j to each output axis, which is
// the furthest any corner can reach. A quarter turn about y takes half-sizes (1, 2, 3) to (3, 2,
// 1). An empty box is returned as it is, since it has no centre to move.
Bounds Bounds::transformed(const glm::mat4& m) const {
    if (empty()) return *this;
    // Arvo: the box of a transformed box from the absolute matrix and the centre.
    const glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
    const glm::vec3 e = extents();
    glm::vec3 r;
    for (int i = 0; i < 3; ++i) r[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
    Bounds b;
    b.min = c - r;
    b.max = c + r;
    return b;
}

// Defined here because delete needs the complete GpuMesh; the header only declares it.
void Mesh::GpuDeleter::operator()(GpuMesh* g) const { delete g; }

// Relaxed order is enough: callers need distinct numbers, not ordering between other memory
// accesses.
std::uint64_t Mesh::nextRevision() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {
    recalculateBounds();
}

// A copy keeps the CPU copy's state: copying a mesh whose copy was dropped gives an empty one
// of the same bounds, which nothing draws.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      indices_(o.indices_),
      vertexCount_(o.vertices_.size()),
      indexCount_(o.indices_.size()),
      dropOnUpload_(o.dropOnUpload_),
      bounds_(o.bounds_) {}

// The GPU buffers already held stay in place; the new revision is what shows that they no longer
// match the contents.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this != &o) {
        name = o.name;
        vertices_ = o.vertices_;
        indices_ = o.indices_;
        dropOnUpload_ = o.dropOnUpload_;
        markChanged();
    }
    return *this;
}

Mesh::Mesh(Mesh&&) noexcept = default;
Mesh& Mesh::operator=(Mesh&&) noexcept = default;
Mesh::~Mesh() = default;

void Mesh::set(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    markChanged();
}

void Mesh::markChanged() {
    revision_ = nextRevision();
    recalculateBounds();
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity. The
// counts are left alone, so hasCpuCopy() turns false for a mesh that had contents.
void Mesh::uploaded() const {
    if (!dropOnUpload_) return;
    std::vector<Vertex>().swap(vertices_);
    std::vector<std::uint32_t>().swap(indices_);
}

// Moves ownership from the default deleter to GpuDeleter; reset() deletes the buffers held before.
void Mesh::setGpu(std::unique_ptr<GpuMesh> g) const { gpu_.reset(g.release()); }

void Mesh::recalculateBounds() {
    vertexCount_ = vertices_.size();
    indexCount_ = indices_.size();
    bounds_ = Bounds{};
    for (const Vertex& v : vertices_) bounds_.encapsulate(v.position);
}

// The cross product's length is twice the triangle's area, so adding it unnormalised weights large
// faces more. Vertices with no usable sum get an upward normal. Positions don't move, so the
// bounds stand.
void Mesh::recalculateNormals() {
    std::vector<glm::vec3> acc(vertices_.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const auto a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        const glm::vec3 n =
            glm::cross(vertices_[b].position - vertices_[a].position, vertices_[c].position - vertices_[a].position);
        acc[a] += n;
        acc[b] += n;
        acc[c] += n;
    }
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const float len = glm::length(acc[i]);
        vertices_[i].normal = len > 1e-12f ? acc[i] / len : glm::vec3(0, 1, 0);
    }
    revision_ = nextRevision();
}

// Corners are copied whole, so uv and colour survive. A cube of 8 shared vertices and 36 indices
// becomes 36 vertices indexed 0 to 35.
void Mesh::makeFlat() {
    std::vector<Vertex> out;
    std::vector<std::uint32_t> idx;
    out.reserve(indices_.size());
    idx.reserve(indices_.size());
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        Vertex a = vertices_[indices_[i]], b = vertices_[indices_[i + 1]], c = vertices_[indices_[i + 2]];
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        const float len = glm::length(n);
        if (len < 1e-12f) continue;  // degenerate: nothing to see
        n /= len;
        a.normal = b.normal = c.normal = n;
        for (const Vertex& v : {a, b, c}) {
            idx.push_back(static_cast<std::uint32_t>(out.size()));
            out.push_back(v);
        }
    }
    set(std::move(out), std::move(idx));
}

void Mesh::removeFacing(const glm::vec3& direction) {
    const glm::vec3 dir = glm::normalize(direction);
    std::vector<std::uint32_t> kept;
    kept.reserve(indices_.size());
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const glm::vec3 &a = vertices_[indices_[i]].position, &b = vertices_[indices_[i + 1]].position,
                        &c = vertices_[indices_[i + 2]].position;
        const glm::vec3 n = glm::cross(b - a, c - a);  // outwards, as makeFlat takes it
        const float len = glm::length(n);
        // 0.9998 is the cosine of about 1.15 degrees. Triangles without area have no direction to
        // test and are kept.
        if (len > 1e-12f && glm::dot(n / len, dir) > 0.9998f) continue;
        kept.insert(kept.end(), {indices_[i], indices_[i + 1], indices_[i + 2]});
    }
    // Renumber the vertices still used, in their old order.
    std::vector<std::uint32_t> remap(vertices_.size(), UINT32_MAX);
    // Zero marks a vertex as used until the next loop overwrites it with its new index. If only 1,
    // 3 and 4 are used, they become 0, 1 and 2.
    for (std::uint32_t k : kept) remap[k] = 0;
    std::vector<Vertex> out;
    out.reserve(vertices_.size());
    for (std::size_t v = 0; v < vertices_.size(); ++v)
        if (remap[v] == 0) {
            remap[v] = static_cast<std::uint32_t>(out.size());
            out.push_back(vertices_[v]);
        }
    for (std::uint32_t& k : kept) k = remap[k];
    set(std::move(out), std::move(kept));
}

void Mesh::transform(const glm::mat4& m) {
    // The inverse transpose keeps normals perpendicular to their faces under uneven scaling, where
    // the plain matrix would tilt them.
    const glm::mat3 nm = glm::inverseTranspose(glm::mat3(m));
    for (Vertex& v : vertices_) {
        v.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = nm * v.normal;
        const float len = glm::length(n);
        if (len > 1e-12f) v.normal = n / len;
    }
    // A mirroring transform turns the faces inside out; swap the winding back.
    if (glm::determinant(glm::mat3(m)) < 0.0f)
        for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) std::swap(indices_[i + 1], indices_[i + 2]);
    markChanged();
}

void Mesh::setColor(const Color& c) {
    const glm::u8vec4 b = toBytes(c);
    for (Vertex& v : vertices_) v.color = b;
    revision_ = nextRevision();
}

// Working on a copy leaves the other mesh untouched and lets a mesh be appended to itself. Indices
// shift by the old vertex count: with 4 vertices here, index 2 arrives as 6.
void Mesh::append(const Mesh& other, const glm::mat4& m) {
    Mesh copy = other;
    copy.transform(m);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), copy.vertices_.begin(), copy.vertices_.end());
    for (std::uint32_t i : copy.indices_) indices_.push_back(base + i);
    markChanged();
}

}  // namespace engine::render
