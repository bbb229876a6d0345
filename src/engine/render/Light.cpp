/*
 * Reads the direction from the transform and finds the sun in the registry, both on demand.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"

namespace engine::render {

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

Light* Light::sun() {
    Light* best = nullptr;
    // The strict comparison keeps the first of equally bright lights.
    for (Light* l : registry().items())
        if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

}  // namespace engine::render
