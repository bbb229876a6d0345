/*
 * Holds the program's single set of look settings and evaluates its fog curve both ways: fog share
 * from distance, and the distance where fog hides everything.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::render {

RenderSettings& RenderSettings::current() {
    static RenderSettings s;
    return s;
}

// Assigns in place, so references from current() stay valid and read the defaults.
void RenderSettings::reset() { current() = RenderSettings{}; }

float RenderSettings::fogFactor(float d) const {
    if (!fog) return 0.0f;
    d = std::max(0.0f, d);
    switch (fogMode) {
        case FogMode::Linear: {
            // The floor avoids dividing by zero when end is not beyond start; fog then jumps to
            // full just past start.
            const float span = std::max(1e-4f, fogEndDistance - fogStartDistance);
            return std::clamp((d - fogStartDistance) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential: return 1.0f - std::exp(-fogDensity * d);
        case FogMode::ExponentialSquared: {
            const float k = fogDensity * d;
            return 1.0f - std::exp(-k * k);
        }
    }
    return 0.0f;
}

float RenderSettings::fogHidesBeyond() const {
    constexpr float kNone = std::numeric_limits<float>::infinity();
    if (!fog) return kNone;
    // 1 - factor below 1/512: the surface's own colour no longer reaches an 8-bit channel.
    constexpr float kClearLeft = 1.0f / 512.0f;
    switch (fogMode) {
        case FogMode::Linear: return std::max(fogStartDistance, fogEndDistance);
        case FogMode::Exponential: return fogDensity > 0.0f ? -std::log(kClearLeft) / fogDensity : kNone;
        case FogMode::ExponentialSquared:
            // Solves exp(-(density * d)^2) = 1/512: ln 512 is about 6.24, its root 2.5, so density
            // 0.01 gives about 250.
            return fogDensity > 0.0f ? std::sqrt(-std::log(kClearLeft)) / fogDensity : kNone;
    }
    return kNone;
}

}  // namespace engine::render
