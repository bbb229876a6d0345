#pragma once
// GPU copy of a Mesh: a vertex array with its vertex and index buffers. The instance attributes
// (model and normal matrices, locations 4-10) are pointed at the renderer's instance buffer per draw.

#include "engine/render/gl/Gl.h"

#include <cstdint>

namespace engine::render {

class Mesh;

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    std::uint64_t generation = 0;
    std::uint64_t revision = 0;

    ~GpuMesh();
    /// Uploads (or re-uploads after an edit) in the current context; returns the buffers to draw.
    static GpuMesh* ensure(const Mesh& mesh, GLuint instanceBuffer);
};

namespace attrib {
inline constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kColor = 3, kModel = 4, kNormalMatrix = 8;
/// Floats per instance: model matrix (16) and normal matrix as three vec4 columns (12).
inline constexpr int kInstanceFloats = 28;
}  // namespace attrib

}  // namespace engine::render
