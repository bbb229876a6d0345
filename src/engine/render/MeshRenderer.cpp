/*
 * Pairs a mesh with its materials and tracks in ownMaterial_ whether the first one is private:
 * material() clones it once, and setSharedMaterial() returns to sharing.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine::render {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Registered<MeshRenderer>(other),
      mesh(other.mesh),
      materials(other.materials),
      maxDrawDistance(other.maxDrawDistance) {
    // A copied prop gets its own copy of an instanced material so edits stay apart.
    if (other.ownMaterial_ && !materials.empty() && materials[0]) materials[0] = materials[0]->clone();
    ownMaterial_ = other.ownMaterial_;
}

const MaterialPtr& MeshRenderer::sharedMaterial() const {
    // The return is by reference, so an empty list needs a null pointer that outlives the call.
    static const MaterialPtr none;
    return materials.empty() ? none : materials[0];
}

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
    if (materials.empty()) materials.push_back(std::move(m));
    else materials[0] = std::move(m);
    ownMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (materials.empty()) materials.push_back(std::make_shared<Material>());
    if (!ownMaterial_) {
        // Other holders of the old material don't see later edits. A null first slot gets a
        // default material instead of a clone.
        materials[0] = materials[0] ? materials[0]->clone() : std::make_shared<Material>();
        ownMaterial_ = true;
    }
    return *materials[0];
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {};
    return mesh->bounds().transformed(transform().localToWorld());
}

}  // namespace engine::render
