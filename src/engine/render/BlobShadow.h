#pragma once
// A soft round shadow under an object (vehicles, barrels). Surfaces facing up below the blob's
// centre darken towards it, fading with the height above the surface, so the shadow follows
// ramps and the ground with no decal to z-fight. The nearest ones to the camera are drawn.

#include "engine/core/Component.h"
#include "engine/render/Registry.h"

#include <glm/glm.hpp>

namespace engine::render {

class BlobShadow : public Cloneable<BlobShadow> {
public:
    BlobShadow() = default;
    BlobShadow(const BlobShadow& other)
        : Cloneable<BlobShadow>(other), radius(other.radius), strength(other.strength), offset(other.offset),
          fadeHeight(other.fadeHeight) {}
    ~BlobShadow() override;

    float radius = 1.5f;          ///< world units of the shadow's soft disc
    float strength = 0.6f;        ///< darkening at the centre, 0..1
    glm::vec3 offset{0.0f};       ///< from the object's position to the blob's centre (its underside)
    float fadeHeight = 4.0f;      ///< height above a surface at which the shadow has faded out

    glm::vec3 center() const;

    /// At most this many blobs are drawn (the ones nearest the camera).
    static constexpr int kMaxDrawn = 8;

    int& registrySlot() { return slot_.index; }
    static Registry<BlobShadow>& registry();
    static const std::vector<BlobShadow*>& all() { return registry().items(); }

protected:
    void awake() override { setTicking(false); }
    void onEnable() override { registry().add(this, slot_.index); }
    void onDisable() override { registry().remove(this, slot_.index); }

private:
    RegistrySlot slot_;
};

} // namespace engine::render
