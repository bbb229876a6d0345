#pragma once
// The look of the current scene: sky, fog and ambient light. One set for the whole program,
// changed at run time (a level applies its theme, blends towards the next, flashes the ambient
// for lightning); the RenderSystem puts it back to the defaults when a scene is unloaded.

#include "engine/render/Color.h"

#include <memory>
#include <string>

namespace engine::render {

/// A procedural sky: a vertical gradient from the bottom through the horizon to the top, with
/// an optional sun disc in the direction the sun light comes from. Shared like a material.
struct SkyMaterial {
    std::string name = "sky";
    Color topColor = hexColor(0x3d8fe0);
    Color horizonColor = hexColor(0xcfe8f7);
    Color bottomColor = hexColor(0x8fa4b3);
    /// Sharpness of the top blend (1 = linear in height, higher keeps the horizon band thin).
    float topExponent = 1.6f;
    float bottomExponent = 2.0f;
    /// Sun disc: size (0 = none) and brightness added on top.
    float sunSize = 0.035f;
    float sunIntensity = 0.8f;
    /// How far the fog colour tints the sky near the horizon, so fogged ground meets it cleanly.
    float horizonFog = 0.65f;
    /// Degrees below the horizon the sky is drawn to (-90: all the way down). A scene with
    /// ground all round that never shows the sky far below the horizon raises it, and those
    /// pixels cost nothing; below it the camera's clear colour would show.
    float lowestElevation = -90.0f;

    static std::shared_ptr<SkyMaterial> gradient(const Color& top, const Color& horizon, const Color& bottom,
                                                 std::string name = "sky") {
        auto s = std::make_shared<SkyMaterial>();
        s->topColor = top;
        s->horizonColor = horizon;
        s->bottomColor = bottom;
        s->name = std::move(name);
        return s;
    }
};

using SkyMaterialPtr = std::shared_ptr<SkyMaterial>;

enum class FogMode { Linear, Exponential, ExponentialSquared };
enum class AmbientMode {
    Flat,      ///< ambientSkyColor from every direction
    Trilight,  ///< sky colour from above, equator colour sideways, ground colour from below
};

struct RenderSettings {
    SkyMaterialPtr skybox =
        SkyMaterial::gradient(hexColor(0x3d8fe0), hexColor(0xcfe8f7), hexColor(0x8fa4b3), "default");

    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor = hexColor(0xc8dceb);
    float fogDensity = 0.01f;       ///< Exponential and ExponentialSquared
    float fogStartDistance = 0.0f;  ///< Linear
    float fogEndDistance = 300.0f;  ///< Linear

    AmbientMode ambientMode = AmbientMode::Flat;
    Color ambientSkyColor = hexColor(0x5a6270);  ///< the ambient light in Flat mode
    Color ambientEquatorColor = hexColor(0x4e5357);
    Color ambientGroundColor = hexColor(0x3a3630);
    float ambientIntensity = 1.0f;

    /// Fraction of fog at a distance (0 = clear, 1 = only fog), as the shaders compute it.
    float fogFactor(float distance) const;
    /// Distance beyond which a fogged surface shows the fog colour alone (to within half a step
    /// of an 8-bit channel); infinity without fog.
    float fogHidesBeyond() const;

    /// The settings in force.
    static RenderSettings& current();
    /// Back to the defaults (scene unload, tests).
    static void reset();
};

}  // namespace engine::render
