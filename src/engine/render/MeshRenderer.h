#pragma once
// Draws a Mesh with one or more Materials at its object's transform. Its layer is the object's
// layer; disabling the component (or switching the object off) hides it. Each material draws
// the whole mesh, in list order (a second material is an overlay pass).

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Registry.h"

#include <vector>

namespace engine::render {

class MeshRenderer : public Registered<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh(std::move(mesh)) {
        materials.push_back(std::move(material));
    }
    MeshRenderer(const MeshRenderer& other);

    MeshPtr mesh;
    std::vector<MaterialPtr> materials;
    /// Not drawn by a camera further than this from its box (0: as far as the camera sees), in a
    /// view kDetailLines tall; a taller view draws it as much further, so it leaves at the same
    /// size on screen. For fine detail that far away would be under a pixel: its triangles
    /// still cost the vertex stage and the rasteriser.
    float maxDrawDistance = 0.0f;
    static constexpr float kDetailLines = 360.0f;

    /// The first material, shared with other renderers (nullptr when there is none).
    const MaterialPtr& sharedMaterial() const;
    void setSharedMaterial(MaterialPtr m);
    /// This renderer's own copy of its first material, made on first call; edit it freely.
    Material& material();

    /// World-space box of the mesh (empty without a mesh).
    Bounds worldBounds() const;

protected:
    void awake() override { setTicking(false); }

private:
    bool ownMaterial_ = false;
};

}  // namespace engine::render
