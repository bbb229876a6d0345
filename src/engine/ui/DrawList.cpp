/*
 * Collects triangles into one vertex array and cuts it into batches by texture. Each add method
 * first drops input that would draw nothing, then has batchFor open or reuse the last batch, then
 * has append transform the vertices and extend that batch's count. The canvas-to-target matrix is
 * read at add time, so it must be set before a canvas's elements are added.
 */
#include "engine/ui/DrawList.h"

namespace engine::ui {

DrawBatch& DrawList::batchFor(const std::shared_ptr<const Sprite>& sprite, unsigned external) {
    // Only the last batch is compared, since joining an earlier one would change the drawing
    // order: sprites A, B, A give three batches.
    if (batches_.empty() || batches_.back().sprite != sprite || batches_.back().externalTexture != external) {
        DrawBatch b;
        b.sprite = sprite;
        b.externalTexture = external;
        b.first = static_cast<std::uint32_t>(vertices_.size());
        batches_.push_back(std::move(b));
    }
    return batches_.back();
}

void DrawList::append(const std::vector<UiVertex>& tris, const glm::mat4& m, glm::vec4 color) {
    for (const UiVertex& v : tris) {
        const glm::vec4 p = m * glm::vec4(v.pos, 0.0f, 1.0f);
        vertices_.push_back({{p.x, p.y}, v.uv, v.color * color});
    }
    // Relies on batchFor having run just before, so that back() exists and its range ends where
    // these vertices begin.
    batches_.back().count += static_cast<std::uint32_t>(tris.size());
}

void DrawList::add(std::shared_ptr<const Sprite> sprite, const std::vector<UiVertex>& tris,
                   const glm::mat4& localToCanvas, glm::vec4 color) {
    if (tris.empty() || color.a <= 0.0f) return;
    batchFor(sprite);
    append(tris, canvasToTarget_ * localToCanvas, color);
}

void DrawList::addExternal(unsigned texture, const std::vector<UiVertex>& tris, const glm::mat4& localToCanvas,
                           glm::vec4 color) {
    if (tris.empty() || color.a <= 0.0f || texture == 0) return;
    batchFor(nullptr, texture);
    append(tris, canvasToTarget_ * localToCanvas, color);
}

void DrawList::addTarget(std::shared_ptr<const Sprite> sprite, const std::vector<UiVertex>& tris, glm::vec4 color) {
    if (tris.empty() || color.a <= 0.0f) return;
    batchFor(sprite);
    // These positions are already target pixels, so the identity keeps the canvas matrix from
    // being applied.
    append(tris, glm::mat4(1.0f), color);
}

void DrawList::clear() {
    vertices_.clear();
    batches_.clear();
}

void appendQuad(std::vector<UiVertex>& out, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                glm::vec4 color) {
    // uv v grows downwards in the picture while y grows upwards on the canvas.
    const UiVertex bl{{min.x, min.y}, {uvMin.x, uvMax.y}, color};
    const UiVertex tl{{min.x, max.y}, {uvMin.x, uvMin.y}, color};
    const UiVertex tr{{max.x, max.y}, {uvMax.x, uvMin.y}, color};
    const UiVertex br{{max.x, min.y}, {uvMax.x, uvMax.y}, color};
    out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

}  // namespace engine::ui
