/*
 * Runs one endless routine that steps through the light list and rewrites the intensity of the
 * whole list at each step.
 */
#include "tandem/game/level/AmbulanceLight.h"

#include "engine/core/World.h"
#include "engine/render/Light.h"

namespace tandem {

void AmbulanceLight::start() {
    // With an empty list Cycle would never reach its co_await and would spin for ever inside one
    // frame.
    if (!lights.empty()) startRoutine(Cycle());
}

engine::Routine AmbulanceLight::Cycle() {
    for (;;) {
        for (std::size_t i = 0; i < lights.size(); ++i) {
            current_ = static_cast<int>(i);
            for (std::size_t k = 0; k < lights.size(); ++k)
                if (engine::render::Light* l = lights[k].get()) l->intensity = k == i ? intensityOfLights : 0.0f;
            co_await engine::WaitForSeconds{lightDelay};
        }
    }
}

void AmbulanceLight::remapReferences(const engine::CloneMap& map) {
    for (auto& l : lights) map.remap(l);
}

}  // namespace tandem
