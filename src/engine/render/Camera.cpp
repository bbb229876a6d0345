/*
 * Turns a camera's settings and transform into the matrices and limits used for drawing and
 * picking. The target's pixel size gives the aspect, the aspect shapes the projection, and
 * projection times view carries world points to the viewport or, inverted, viewport points back to
 * rays. Nothing is cached, so a changed field or screen size shows in the next call.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine::render {

Camera::Camera() = default;
Camera::Camera(const Camera& other) = default;
void Camera::awake() { setTicking(false); }

float Camera::cullDistanceFor(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return farClipPlane;
    const float d = layerCullDistances[static_cast<std::size_t>(layer)];
    // A layer distance can only shorten the view: with the far plane at 1000, 200 gives 200, 5000
    // gives 1000, and 0 or less gives 1000.
    return d > 0.0f ? std::min(d, farClipPlane) : farClipPlane;
}

glm::ivec2 Camera::targetSize() const {
    const glm::ivec2 full = targetTexture ? targetTexture->size() : screenSize_;
    // A rect of quarter width and height on 1280x720 gives 320x180; the floor of 1 keeps aspect()
    // above zero for an empty rect.
    return glm::max(glm::ivec2(glm::round(glm::vec2(full) * glm::vec2(rect.z, rect.w))), glm::ivec2(1));
}

float Camera::aspect() const {
    const glm::ivec2 s = targetSize();
    return static_cast<float>(s.x) / static_cast<float>(std::max(1, s.y));
}

glm::mat4 Camera::viewMatrix() const {
    // The camera looks along its +z (forward); GL view space looks along -z, so mirror z. Front
    // faces (clockwise seen from outside) stay clockwise on screen: the renderer culls with GL_CW.
    const glm::mat4 world = transform().localToWorld();
    // Unit axes drop the object's scale, which would otherwise stretch the view.
    glm::mat4 rigid = glm::mat4(glm::mat3(glm::normalize(glm::vec3(world[0])), glm::normalize(glm::vec3(world[1])),
                                          glm::normalize(glm::vec3(world[2]))));
    rigid[3] = world[3];
    glm::mat4 view = glm::inverse(rigid);
    view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * view;
    return view;
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    // Depth needs 0 < near < far: a near plane of 0 becomes 0.0001, and a far plane at or before
    // the near one moves to 1.001 times near.
    const float n = std::max(1e-4f, nearClipPlane);
    const float f = std::max(n * 1.001f, farClipPlane);
    if (orthographic) {
        const float h = orthographicSize;
        return glm::ortho(-h * a, h * a, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), a, n, f);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 v = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * v;
    // In perspective a point level with the camera has w = 0, which must not be divided by. Points
    // behind keep their negative w and land mirrored, so check z before using x and y.
    const float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -v.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = worldToViewportPoint(world);
    const glm::vec2 s(targetSize());
    return {v.x * s.x, v.y * s.y, v.z};
}

void Camera::viewportPointToRay(const glm::vec2& viewport, glm::vec3& origin, glm::vec3& direction) const {
    const glm::mat4 inv = glm::inverse(viewProjection());
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    // Unprojects the same point on the near and far planes, so the origin lies on the near plane,
    // not at the eye, and orthographic rays come out parallel.
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    origin = glm::vec3(a);
    direction = glm::normalize(glm::vec3(b - a));
}

Camera* Camera::main() {
    Camera* best = nullptr;
    // A tagged camera beats an untagged one whatever their depths; otherwise the lower depth wins,
    // and a tie keeps the one found first.
    for (Camera* c : registry().items()) {
        if (c->targetTexture) continue;
        if (c->gameObject().compareTag("MainCamera")) {
            if (!best || !best->gameObject().compareTag("MainCamera") || c->depth < best->depth) best = c;
        } else if (!best || (!best->gameObject().compareTag("MainCamera") && c->depth < best->depth)) {
            best = c;
        }
    }
    return best;
}

}  // namespace engine::render
