#pragma once
// How a surface looks: base colour, optional texture with scrolling offset, emission, blending.
// Shared by many MeshRenderers through std::shared_ptr; MeshRenderer::instanceMaterial() gives
// one renderer its own copy before it changes a value.

#include "engine/render/Color.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace engine::render {

enum class BlendMode {
    Opaque,       ///< depth-written, drawn front to back
    Transparent,  ///< alpha-blended, sorted back to front, no depth write
    Additive,     ///< glow: adds its colour, sorted with the transparent ones
};

class Material {
public:
    Material() = default;
    explicit Material(const Color& color, std::string name = "material") : name(std::move(name)), color(color) {}

    std::string name = "material";
    Color color{1.0f};       ///< multiplies the texture and vertex colours; alpha = opacity
    TexturePtr mainTexture;  ///< none = white
    glm::vec2 mainTextureScale{1.0f};
    glm::vec2 mainTextureOffset{0.0f};
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};  ///< added after lighting (lamps, signs), still fogged
    BlendMode blend = BlendMode::Opaque;
    bool lit = true;           ///< false: colour as is, no lights (sky props, markings)
    bool flatShading = false;  ///< facet normals from screen derivatives, whatever the mesh normals
    bool doubleSided = false;
    bool fog = true;
    /// Darkened by blob shadows above it (ground, road, ramps).
    bool receiveShadows = true;
    /// Strength of a soft highlight from the sun (0 = matte).
    float specular = 0.0f;
    /// Depth bias for decals lying on other surfaces (road markings): negative pulls towards the camera.
    float depthBias = 0.0f;
    /// Order among transparent materials at equal distance, and between opaque groups.
    int renderQueue = 0;

    bool transparent() const { return blend != BlendMode::Opaque; }

    /// Named texture offset: "_MainTex" is the main texture (the only one there is).
    void setTextureOffset(std::string_view property, const glm::vec2& offset);
    glm::vec2 textureOffset(std::string_view property) const;

    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr makeMaterial(const Color& color, std::string name = "material") {
    return std::make_shared<Material>(color, std::move(name));
}

}  // namespace engine::render
