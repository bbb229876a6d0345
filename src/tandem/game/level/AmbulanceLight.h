#pragma once
// Flashing police lights: red, white and blue in turn, one at full intensity and the other two
// dark, each for lightDelay game seconds, for ever from the start.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine::render {
class Light;
}

namespace tandem {

class AmbulanceLight : public engine::Cloneable<AmbulanceLight> {
public:
    std::vector<engine::Ref<engine::render::Light>> lights;  ///< red, white, blue
    float lightDelay = 0.2f;
    float intensityOfLights = 2.0f;
    /// Index of the light that is on now (-1 before the start).
    int current() const { return current_; }

    void remapReferences(const engine::CloneMap& map) override;

protected:
    void start() override;

private:
    engine::Routine Cycle();
    int current_ = -1;
};

}  // namespace tandem
