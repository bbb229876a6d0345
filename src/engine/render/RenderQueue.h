#pragma once
// What one camera sees this frame, worked out on the CPU: every enabled MeshRenderer on an
// active object, culled by the camera's layer mask, its per-layer distances, the renderer's own
// largest distance, the camera's frustum and the fog (an opaque, fogged renderer wholly beyond
// the distance where the fog hides everything would only draw the fog colour over the
// fog-coloured ground), then sorted (opaque grouped by material and mesh, near to far;
// transparent far to near). The GL renderer draws these lists; tests read them directly.

#include "engine/render/Bounds.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine::render {

class Camera;
class Material;
class Mesh;
class MeshRenderer;

struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    int world = 0;          ///< index into RenderQueue::worlds()
    float distance = 0.0f;  ///< camera to the box's centre
};

struct WorldEntry {
    glm::mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    Bounds bounds;
    int layer = 0;
};

class RenderQueue {
public:
    /// Takes this frame's transforms of all live renderers (once, shared by every camera).
    void beginFrame();
    /// Gives back the lists' storage, which keeps the size of the largest scene so far; the
    /// next beginFrame makes them for the scene then drawn.
    void releaseLists();
    /// Fills the two lists for a camera.
    /// The camera's draw lists; `viewLines`, the height of the view in pixels, stretches the
    /// renderers' maxDrawDistance for views taller than MeshRenderer::kDetailLines.
    void build(const Camera& camera, std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent,
               float viewLines = 0.0f) const;

    const std::vector<WorldEntry>& worlds() const { return worlds_; }
    /// The renderer of each entry of worlds().
    const std::vector<const MeshRenderer*>& renderers() const { return renderers_; }

    /// Leaves out renderers the fog hides wholly (on by default; off to compare pictures).
    void setFogCulling(bool on) { fogCulling_ = on; }

    /// Camera culling tests, shared with the particle and shadow code.
    static bool insideFrustum(const glm::mat4& viewProjection, const Bounds& b);
    /// Distance from p to the nearest point of b (0 inside).
    static float distanceToBox(const glm::vec3& p, const Bounds& b);

private:
    std::vector<WorldEntry> worlds_;
    std::vector<const MeshRenderer*> renderers_;
    bool fogCulling_ = true;
};

}  // namespace engine::render
