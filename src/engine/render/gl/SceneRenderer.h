#pragma once
// The OpenGL drawing of cameras: opaque groups as instanced draws, the sky, transparent
// meshes far to near, then particles. Owned by the RenderSystem while a GL context lives.

#include "engine/render/Bounds.h"
#include "engine/render/DrawCounters.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/gl/Shader.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {
class Camera;
class Material;
struct RenderSettings;
} // namespace engine::render

namespace engine::render::gl {

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds shaders and buffers in the current context.
    bool init(std::string* error);
    /// Draws one camera into its texture or the screen target.
    void drawCamera(const Camera& camera, const RenderQueue& queue, const FrameTarget& screen);
    /// Stretches a colour texture over the whole of framebuffer (size pixels), filtered
    /// linearly (smooth) or to the nearest texel: the 3D drawn at a reduced scale shown at
    /// window size.
    void present(unsigned texture, unsigned framebuffer, glm::ivec2 size, bool smooth);
    DrawCounters& counters() { return counters_; }

private:
    enum Variant { kLit = 1, kFlat = 2, kTextured = 4, kPointLights = 8, kShadows = 16, kVariantCount = 32 };
    struct Frame;
    const ShaderProgram& litProgram(int variant);
    void setFrameUniforms(const ShaderProgram& p, const Frame& f);
    void drawItems(const std::vector<DrawItem>& items, const RenderQueue& queue, const Frame& f, bool transparent);
    void drawSky(const Frame& f);
    void drawParticles(const Frame& f);
    void bindMaterial(const ShaderProgram& p, const Material& m);
    static glm::ivec4 screenRect(const Frame& f, const Bounds& box);

    std::array<ShaderProgram, kVariantCount> lit_;
    std::array<bool, kVariantCount> litTried_{};
    ShaderProgram sky_;
    ShaderProgram particles_;
    ShaderProgram present_;
    unsigned instanceBuffer_ = 0;
    unsigned emptyVao_ = 0;
    unsigned skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    int skyIndexCount_ = 0;
    unsigned particleVao_ = 0, particleQuad_ = 0, particleBuffer_ = 0;
    std::vector<float> instanceData_;
    std::vector<float> particleData_;
    std::vector<DrawItem> opaque_, transparent_;
    DrawCounters counters_;
    glm::vec4 currentFog_{0.0f};
    int currentBlobs_ = 0;
};

} // namespace engine::render::gl
