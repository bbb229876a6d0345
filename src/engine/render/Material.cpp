/*
 * Maps a texture property name to the one offset a material holds, with an empty name meaning the
 * main texture.
 */
#include "engine/render/Material.h"

#include <spdlog/spdlog.h>

namespace engine::render {

void Material::setTextureOffset(std::string_view property, const glm::vec2& offset) {
    if (property == "_MainTex" || property.empty()) {
        mainTextureOffset = offset;
        return;
    }
    // An unknown name changes nothing and is logged, while the getter quietly returns zero.
    spdlog::warn("render: material '{}' has no texture '{}'", name, property);
}

glm::vec2 Material::textureOffset(std::string_view property) const {
    return (property == "_MainTex" || property.empty()) ? mainTextureOffset : glm::vec2(0.0f);
}

}  // namespace engine::render
