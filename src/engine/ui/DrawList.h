#pragma once
// Triangles of one interface frame in target pixels (lower-left origin), in drawing order,
// grouped into runs that share a texture. Built without GL (tests read it); UiRenderer
// draws it.

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::ui {

class Sprite;

struct UiVertex {
    glm::vec2 pos{0.0f};
    glm::vec2 uv{0.0f};  ///< 0,0 = the picture's top-left pixel
    glm::vec4 color{1.0f};
};

struct DrawBatch {
    std::shared_ptr<const Sprite> sprite;  ///< nullptr = plain colour (or the external texture)
    unsigned externalTexture = 0;          ///< a GL texture drawn as is (camera output), 0 = none
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

class DrawList {
public:
    /// Canvas coordinates to target pixels for the canvas being drawn.
    void setCanvasToTarget(const glm::mat4& m) { canvasToTarget_ = m; }
    const glm::mat4& canvasToTarget() const { return canvasToTarget_; }

    /// Appends triangles given in an element's local space.
    void add(std::shared_ptr<const Sprite> sprite, const std::vector<UiVertex>& localTriangles,
             const glm::mat4& localToCanvas, glm::vec4 color);
    /// Appends triangles already in target pixels.
    void addTarget(std::shared_ptr<const Sprite> sprite, const std::vector<UiVertex>& triangles, glm::vec4 color);
    /// Like add, sampling a GL texture made elsewhere (a camera's render texture).
    void addExternal(unsigned texture, const std::vector<UiVertex>& localTriangles, const glm::mat4& localToCanvas,
                     glm::vec4 color);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    void clear();

private:
    DrawBatch& batchFor(const std::shared_ptr<const Sprite>& sprite, unsigned external = 0);
    void append(const std::vector<UiVertex>& tris, const glm::mat4& m, glm::vec4 color);

    glm::mat4 canvasToTarget_{1.0f};
    std::vector<UiVertex> vertices_;
    std::vector<DrawBatch> batches_;
};

/// Two triangles covering a rectangle with the given UV corners (u0,v0 top-left of the picture).
void appendQuad(std::vector<UiVertex>& out, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin = {0.0f, 0.0f},
                glm::vec2 uvMax = {1.0f, 1.0f}, glm::vec4 color = glm::vec4(1.0f));

}  // namespace engine::ui
