#pragma once
// A soft round shadow under an object (vehicles, barrels). Surfaces facing up below the blob's
// centre darken towards it, fading with the height above the surface, so the shadow follows
// ramps and the ground with no decal to z-fight. The nearest ones to the camera are drawn.

#include "engine/core/Component.h"
#include "engine/render/Registry.h"

#include <glm/glm.hpp>

namespace engine::render {

class BlobShadow : public Registered<BlobShadow> {
public:
    BlobShadow() = default;
    BlobShadow(const BlobShadow& other)
        : Registered<BlobShadow>(other),
          radius(other.radius),
          strength(other.strength),
          offset(other.offset),
          fadeHeight(other.fadeHeight) {}

    float radius = 1.5f;      ///< world units of the shadow's soft disc
    float strength = 0.6f;    ///< darkening at the centre, 0..1
    glm::vec3 offset{0.0f};   ///< from the object's position to the blob's centre (its underside)
    float fadeHeight = 4.0f;  ///< height above a surface at which the shadow has faded out

    glm::vec3 center() const;

    /// At most this many blobs are drawn (the ones nearest the camera).
    static constexpr int kMaxDrawn = 8;

protected:
    void awake() override { setTicking(false); }

private:
};

}  // namespace engine::render
