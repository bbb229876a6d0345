#pragma once
// A light: the scene's directional sun, or a point light with a range (flashing lamps).
// Colour is sRGB like every colour; intensity multiplies it. Games change both at run time.

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Registry.h"

namespace engine::render {

enum class LightType { Directional, Point };

class Light : public Registered<Light> {
public:
    Light() = default;
    explicit Light(LightType type) : type(type) {}
    Light(const Light& other)
        : Registered<Light>(other),
          type(other.type),
          color(other.color),
          intensity(other.intensity),
          range(other.range) {}

    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    /// Point lights reach this far (world units) and fade smoothly to nothing at the rim.
    float range = 10.0f;

    /// The direction the light travels (the object's forward).
    glm::vec3 direction() const;

    /// The brightest enabled directional light, or nullptr.
    static Light* sun();

protected:
    void awake() override { setTicking(false); }

private:
};

}  // namespace engine::render
