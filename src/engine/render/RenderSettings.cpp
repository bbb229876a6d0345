#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

RenderSettings& RenderSettings::current() {
    static RenderSettings s;
    return s;
}

void RenderSettings::reset() { current() = RenderSettings{}; }

float RenderSettings::fogFactor(float d) const {
    if (!fog) return 0.0f;
    d = std::max(0.0f, d);
    switch (fogMode) {
        case FogMode::Linear: {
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

}  // namespace engine::render
