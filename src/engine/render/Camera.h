#pragma once
// A view into the world: perspective (or orthographic) projection, clear mode, 32 per-layer
// culling distances, a depth that orders cameras, and an optional RenderTexture target (the
// map camera). The RenderSystem draws every enabled camera of an active object each frame.

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Registry.h"
#include "engine/render/RenderTexture.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace engine::render {

enum class ClearFlags {
    Skybox,      ///< the scene's sky (RenderSettings::skybox), the background colour without one
    SolidColor,  ///< backgroundColor
    DepthOnly,   ///< keeps the colour of cameras drawn before (overlays, picture-in-picture)
    Nothing,
};

inline constexpr int kLayerCount = 32;

class Camera : public Registered<Camera> {
public:
    Camera();
    Camera(const Camera& other);

    // ---- projection ----
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  ///< half the view's height in world units
    /// Physical-camera mode switch. Kept for the game's settings; the projection stays fov-based.
    bool usePhysicalProperties = false;

    // ---- what is drawn ----
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t cullingMask = 0xffffffffu;  ///< bit n = layer n is drawn
    /// Objects on layer n further than layerCullDistances[n] are not drawn; 0 = the far plane.
    std::array<float, kLayerCount> layerCullDistances{};
    /// Cameras draw in increasing depth; later ones draw over earlier ones.
    float depth = 0.0f;
    /// Normalised viewport on the target (x, y from the bottom-left, width, height).
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Draw into this texture instead of the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    /// A camera drawing into a texture redraws it on every drawInterval-th frame drawn only; the
    /// texture keeps its last picture between (a map in a corner does not need every frame).
    /// Its first picture is drawn at once. Screen cameras draw every frame whatever it says.
    int drawInterval = 1;

    /// Sets all 32 distances at once (0 = far plane).
    void setLayerCullDistances(const std::array<float, kLayerCount>& d) { layerCullDistances = d; }
    /// Distance beyond which objects of `layer` are skipped.
    float cullDistanceFor(int layer) const;

    /// Pixel size of what this camera draws into (its texture, or the screen).
    glm::ivec2 targetSize() const;
    float aspect() const;
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    /// World point to viewport coordinates: x, y in 0..1 across the view (bottom-left origin),
    /// z = distance in front of the camera (negative behind it).
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    /// World point to target pixels (bottom-left origin), z as above.
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    /// Ray from the camera through a viewport point (0..1): origin and unit direction.
    void viewportPointToRay(const glm::vec2& viewport, glm::vec3& origin, glm::vec3& direction) const;

    /// The main camera: the enabled camera tagged "MainCamera" drawing to the screen, else the
    /// screen camera with the lowest depth; nullptr when there is none.
    static Camera* main();
    /// Every enabled camera of an active object.
    static const std::vector<Camera*>& allCameras() { return registry().items(); }

    /// Screen size used by cameras without a texture (the RenderSystem keeps it current).
    static void setScreenSize(const glm::ivec2& pixels) { screenSize_ = pixels; }
    static glm::ivec2 screenSize() { return screenSize_; }

protected:
    void awake() override;

private:
    static inline glm::ivec2 screenSize_{1280, 720};
};

}  // namespace engine::render
