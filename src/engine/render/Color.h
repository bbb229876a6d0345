#pragma once
// Colours are RGBA in 0..1 and sRGB-encoded, as a designer picks them. The shaders light and
// fog them as they are (gamma space, the usual choice on phones); toLinear/toSrgb are for tools.

#include <glm/glm.hpp>

#include <cstdint>

namespace engine::render {

using Color = glm::vec4;

/// 0xRRGGBB to an opaque colour.
inline Color hexColor(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

/// The same approximation the shaders use (gamma 2.2).
inline glm::vec3 toLinear(const glm::vec3& srgb) { return glm::pow(glm::max(srgb, glm::vec3(0.0f)), glm::vec3(2.2f)); }
inline glm::vec3 toSrgb(const glm::vec3& linear) {
    return glm::pow(glm::max(linear, glm::vec3(0.0f)), glm::vec3(1.0f / 2.2f));
}

/// Colour to 8-bit RGBA (vertex colours, texture pixels).
inline glm::u8vec4 toBytes(const Color& c) {
    const glm::vec4 k = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return {static_cast<std::uint8_t>(k.x), static_cast<std::uint8_t>(k.y), static_cast<std::uint8_t>(k.z),
            static_cast<std::uint8_t>(k.w)};
}

}  // namespace engine::render
