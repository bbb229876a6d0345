#include "engine/render/gl/GpuMesh.h"

#include "engine/render/Mesh.h"

#include <cstddef>
#include <memory>

namespace engine::render {

GpuMesh::~GpuMesh() {
    if (!gl::Context::alive() || gl::Context::generation() != generation) return;
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
}

GpuMesh* GpuMesh::ensure(const Mesh& mesh, GLuint instanceBuffer) {
    GpuMesh* g = mesh.gpu();
    if (g && g->generation == gl::Context::generation() && g->revision == mesh.revision()) return g;
    if (!g || g->generation != gl::Context::generation()) {
        auto fresh = std::make_unique<GpuMesh>();
        fresh->generation = gl::Context::generation();
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ibo);
        glBindVertexArray(fresh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(attrib::kPosition);
        glVertexAttribPointer(attrib::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(attrib::kNormal);
        glVertexAttribPointer(attrib::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(attrib::kUv);
        glVertexAttribPointer(attrib::kUv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(attrib::kColor);
        glVertexAttribPointer(attrib::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint i = 0; i < 7; ++i) {
            glEnableVertexAttribArray(attrib::kModel + i);
            glVertexAttribDivisor(attrib::kModel + i, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
        g = fresh.get();
        mesh.setGpu(std::move(fresh));
    }
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    g->indexCount = static_cast<GLsizei>(mesh.indices().size());
    g->revision = mesh.revision();
    mesh.uploaded();
    return g;
}

}  // namespace engine::render
